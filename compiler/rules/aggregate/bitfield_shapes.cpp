// Shapes of the bit-field rules.
#include "bitfield_shapes.h"

#include <cstdint>

#include "../arith/field_shapes.h"
#include "../seq/seq.h"
#include "main/stack_shapes.h"
#include "attrib.h"
#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "obj.h"
#include "ozx.h"
#include "ozx_list.h"
#include "ozx_ops.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"
#include "sym.h"
#include "type.h"

namespace {

// The destination operand of the byte instructions: 0 leaves the result in W, 1 writes it back to
// the register operated on.
constexpr int DEST_W = 0;
constexpr int DEST_F = 1;

// Bit 0 of the flags is the sign.
bool s_is_signed(const attrib_t &field)
{
    return (field.bitf_flags & 1) != 0;
}

// For these places the kid's code leaves FSR0 or TBLPTR at the field's byte, so no code that may
// change the pointer can come between that code and the access.
bool s_through_pointer(bitf_place_t place)
{
    return place == BITF_FSR0 || place == BITF_TBLPTR;
}

bool s_in_ram(bitf_place_t place)
{
    return place == BITF_RAM8 || place == BITF_RAM16;
}

// m: the field's width of ones.
int32_t s_mask(const attrib_t &field)
{
    // The field must lie within one byte. A 3-bit field at bit 2 gives 7, which callers shift to
    // 28 to get its place in the byte.
    KV_ASSERT(field.bit_offset >= 0 && field.bit_width >= 1 && field.bit_offset + field.bit_width <= 8);
    return (1 << field.bit_width) - 1;
}

// The byte the field lies in, as the read-modify-write shapes name it.
field_byte_t s_byte(const regsyms_t &R, const attrib_t &field, bitf_place_t place)
{
    // The last member of the result tells that the byte lies in program memory and has to go
    // through TABLAT, with a TBLRD before the access and a TBLWT after a change. The two frame
    // places have no such byte; `s_bit` and `s_write_bits` deal with them before coming here.
    switch (place) {
    case BITF_RAM8:
    case BITF_RAM16: return {field.sym, field.offset, false};
    case BITF_FSR0: return {R.INDF0sym, 0, false};
    case BITF_TBLPTR: return {R.TABLATsym, 0, true};
    case BITF_STK:
    case BITF_FRAME: break;
    }
    KV_ASSERT(!"a field byte in RAM, at FSR0 or at TBLPTR");
    return {nullptr, 0, false};
}

// A field in banked RAM has its bank selected.
void s_banksel(brg_ctx_t &c, const attrib_t &field, bitf_place_t place)
{
    if (place == BITF_RAM16)
        ozxBanksel(c.out, field.sym, field.offset);
}

// BSF, BCF or BTG on bit `bit` of the field's byte (a frame slot in the
// indexed form).
void s_bit(brg_ctx_t &c, int opcode, const attrib_t &field, bitf_place_t place, int bit)
{
    const regsyms_t &R = regsyms(c.u);
    // Answered first, because `s_byte` asserts on a stack slot. Bank selection, TBLRD and TBLWT
    // are left to the callers, which can then change several bits between one read and one write.
    if (place == BITF_STK) {
        const uint8_t slot = seq_slot(field.offset);
        c.out.inst(opcode == INST_BSF ? izx_BSF_idx(slot, bit)
                   : opcode == INST_BCF ? izx_BCF_idx(slot, bit)
                                        : izx_BTG_idx(slot, bit));
        return;
    }
    const field_byte_t f = s_byte(R, field, place);
    c.out.inst(opcode == INST_BSF ? izx_BSF(f.sym, f.offset, bit)
               : opcode == INST_BCF ? izx_BCF(f.sym, f.offset, bit)
                                    : izx_BTG(f.sym, f.offset, bit));
}

// The field's byte into W. A banked byte gets BANKSEL twice: one before
// and one with the load, as every read of a banked field does.
void s_load(brg_ctx_t &c, const attrib_t &field, bitf_place_t place)
{
    const regsyms_t &R = regsyms(c.u);
    s_banksel(c, field, place);
    // TABLAT holds the field's byte only after the table read.
    if (place == BITF_TBLPTR)
        c.out.inst(izx_TBLRD());
    const field_byte_t f = s_byte(R, field, place);
    ozxLoadW(c.out, f.sym, f.offset, place == BITF_RAM16 ? 1 : 0);
}

// Tells the callers when a bit must not pass through a value the program did not assign, as
// happens when it is cleared first and then set. The type is taken from the variable's symbol, so
// the answer is true for fields in RAM alone.
bool s_volatile(const attrib_t &field, bitf_place_t place)
{
    const symbol_t *s = field.sym;
    return s_in_ram(place) && s != nullptr && s->type == VARIABLE && s->data.var.type != nullptr &&
           s->data.var.type->is_volatile;
}

// The value a field reads back after the constant x is stored: x cut to
// the width, sign-extended within the byte for a signed field.
int32_t s_stored_value(const attrib_t &field, uint32_t x)
{
    // With a 3-bit field and x = 13, the cut gives 5. An unsigned field reads back 5; in a signed
    // one the top bit is set, so 5 | 0xF8 gives 0xFD, which is -3 as a byte. The result lies in 0
    // to 255.
    const int32_t m = s_mask(field);
    int32_t v = static_cast<int32_t>(x) & m;
    if (s_is_signed(field) && (v >> (field.bit_width - 1)) != 0)
        v |= 0xFF ^ m;
    return v & 0xFF;
}

// The w bits of x into the field, lowest first, each by BSF or BCF. A
// frame byte's MOVLW offset comes once: the bit instructions keep W.
void s_write_bits(brg_ctx_t &c, const attrib_t &field, bitf_place_t place, uint32_t x)
{
    // The frame has a path of its own because `s_bit` takes no frame byte. The address is formed
    // once, before the loop, so nothing that changes W may be put between the bit instructions.
    if (place == BITF_FRAME) {
        symbol_t *byte = stk_byte(c.out, field.offset);
        for (int32_t i = 0; i < field.bit_width; i++) {
            const int bit = field.bit_offset + i;
            c.out.inst(((x >> i) & 1) != 0 ? izx_BSF(byte, 0, bit) : izx_BCF(byte, 0, bit));
        }
        return;
    }
    if (place == BITF_TBLPTR)
        c.out.inst(izx_TBLRD());
    // For example, x = 5 in a 3-bit field at bit 4 gives BSF 4, BCF 5, BSF 6. In program memory
    // the bits change in TABLAT, and the single TBLWT afterwards stores them together.
    for (int32_t i = 0; i < field.bit_width; i++)
        s_bit(c, ((x >> i) & 1) != 0 ? INST_BSF : INST_BCF, field, place, field.bit_offset + i);
    if (place == BITF_TBLPTR)
        c.out.inst(izx_TBLWT());
}

void s_check_one_bit(const pcodell_t *member, const char *text)
{
    // `_assert` is called directly so that the message shows the caller's text and not this
    // helper's own condition.
    if (member->data.expr.member.bit_size != 1)
        _assert(text, __FILE__, __LINE__);
}

// The member node's bit offset, width and sign into the own frame.
void s_describe(brg_ctx_t &c, const pcodell_t *member)
{
    c.self.bit_offset = member->data.expr.member.bit_offset;
    c.self.bit_width = member->data.expr.member.bit_size;
    // Replaces the sign bit alone and keeps the other flags already in the frame.
    c.self.bitf_flags = static_cast<uint8_t>((c.self.bitf_flags & ~1) | (member->data.expr.member.is_signed & 1));
}

} // namespace

// Emits no code: it adds the member's offset to the structure's and hands the structure's
// instruction list up, to be emitted by the rule that uses the field.
void bitf_locate(brg_ctx_t &c, const attrib_t &structure, bool slot, bitf_check_t check)
{
    if (check == BITF_ONE_BIT)
        s_check_one_bit(c.p, slot ? "p->data.expr.member.bit_size==1" : "p->data.expr.member.bit_size == 1");
    if (check == BITF_FIRST_BYTE && c.p->data.expr.member.offset != 0)
        _assert("p->data.expr.member.offset == 0", __FILE__, __LINE__);
    // A stack slot is found by its offset alone, so there is no symbol to pass on.
    if (!slot)
        c.self.sym = structure.sym;
    c.self.offset = structure.offset + c.p->data.expr.member.offset;
    s_describe(c, c.p);
    c.self.ilist = structure.ilist;
}

// Emits the code that loads the pointer, then moves the pointer on by the member's offset. The
// field's byte is afterwards at FSR0 or TBLPTR itself, which is why `s_byte` uses offset 0 for
// both places.
void bitf_through_pointer(brg_ctx_t &c, const attrib_t &structure, bool one_bit)
{
    const regsyms_t &R = regsyms(c.u);
    const pcodell_t *member = LEFT_CHILD(c.p);
    if (one_bit)
        s_check_one_bit(member, "LEFT_CHILD(p)->data.expr.member.bit_size == 1");
    const int32_t k = member->data.expr.member.offset;
    c.out.node(structure.ilist);
    switch (pcodell_op_space(member->opcode)) {
    case PCODELL_ROM16: ozxBumpNearRomPointer(c.out, k); break;
    case PCODELL_ROM24: ozxBumpFarRomPointer(c.out, k); break;
    default:
        // Up to three bytes on: one MOVF POSTINC0 each; further, a 16-bit
        // addition to FSR0.
        if (k >= 1 && k <= 3) {
            // Each access through POSTINC0 moves FSR0 on by one, and W is kept because the byte
            // goes back to where it came from.
            for (int32_t i = 0; i < k; i++)
                c.out.inst(izx_opWF(INST_MOVF, R.POSTINC0sym, 0, DEST_F));
        } else if (k != 0) {
            // At offset 4 this adds 4 to FSR0L and then 0 plus the carry to the high byte. MOVLW
            // leaves the carry alone, so the second addition still sees it. W is lost here, one
            // reason why `bitf_store` saves it before loading a pointer.
            c.out.inst(izx_MOVLW(k & 0xFF));
            c.out.inst(izx_opWF(INST_ADDWF, R.FSR0Lsym, 0, DEST_F));
            c.out.inst(izx_MOVLW((k >> 8) & 0xFF));
            c.out.inst(izx_opWF(INST_ADDWFC, R.FSR0Lsym, 1, DEST_F));
        }
        break;
    }
    s_describe(c, member);
}

void bitf_address(brg_ctx_t &c, const attrib_t &field)
{
    const regsyms_t &R = regsyms(c.u);
    // A far program-memory pointer needs all three bytes of TBLPTR, a near one the lower two.
    const int size = pcodell_op_space(c.p->opcode) == PCODELL_ROM24 ? 3 : 2;
    c.out.node(field.ilist);
    ozxLoadAddressF(c.out, size, R.TBLPTRLsym, 0, 0, field.sym, field.offset);
    c.self = field;
}

// The result of ! is 0 or 1, never -1, so the sign is dropped. The bit itself is not inverted
// here: `bitf_read_bit` and `bitf_copy` do that when asked with `negated`.
void bitf_not(brg_ctx_t &c, const attrib_t &field)
{
    c.self = field;
    c.self.bitf_flags &= static_cast<uint8_t>(~1);
}

void bitf_test(brg_ctx_t &c, const attrib_t &field, bitf_place_t place)
{
    c.out.node(field.ilist);
    s_load(c, field, place);
    // Sets the zero flag for the branch that follows. W is left with the bit in its place, so bit
    // 7 gives 128 and not 1.
    c.out.inst(izx_ANDLW(1 << field.bit_offset));
}

void bitf_read_bit(brg_ctx_t &c, const attrib_t &field, bitf_place_t place, bool negated)
{
    const int32_t bit = 1 << field.bit_offset;
    c.out.node(field.ilist);
    s_load(c, field, place);
    c.out.inst(izx_ANDLW(bit));
    // W holds nothing but the masked bit, so this swaps the two cases: for bit 3, 8 becomes 0 and
    // 0 becomes 8. The zero flag follows the new value.
    if (negated)
        c.out.inst(izx_XORLW(bit));
    // W holds the bit in place or 0: 1 (0xFF when signed) unless 0. An
    // unsigned bit 0 is its own value.
    if (field.bit_offset != 0 || s_is_signed(field)) {
        // The literal counts from the BZ itself, so 2 passes just the MOVLW and leaves the 0 in W.
        c.out.node(objBZLiteral(2, c.out.line, c.out.file));
        c.out.inst(izx_MOVLW(s_is_signed(field) ? 0xFF : 1));
    }
}

// Reads a field of any width within its byte. For a signed 3-bit field at bit 2 holding 5, the
// mask 28 leaves 20, two rotations give 5, and the sign extension makes it 0xFD.
void bitf_read(brg_ctx_t &c, const attrib_t &field, bitf_place_t place)
{
    const regsyms_t &R = regsyms(c.u);
    c.out.node(field.ilist);
    s_banksel(c, field, place);
    field_extract(c, field, s_byte(R, field, place));
}

void bitf_set_from_w(brg_ctx_t &c, const attrib_t &field, const attrib_t &value, bitf_place_t place)
{
    const regsyms_t &R = regsyms(c.u);
    const int bit = field.bit_offset;
    c.out.node(field.ilist);
    // The value's code comes after the field's, so that W holds the value when its bit 0 is tested
    // below.
    c.out.node(value.ilist);
    s_banksel(c, field, place);
    if (s_volatile(field, place)) {
        // Each bit test skips the next instruction: the first unless W's bit 0 is set, the second
        // unless it is clear. Exactly one of BSF and BCF runs, so a volatile bit is written once,
        // with its final value.
        c.out.node(objBTFBCLiteral(R.WREGsym, 0, izx_access(R.WREGsym), 0, 2, c.out.line, c.out.file));
        s_bit(c, INST_BSF, field, place, bit);
        c.out.node(objBTFBSLiteral(R.WREGsym, 0, izx_access(R.WREGsym), 0, 2, c.out.line, c.out.file));
        s_bit(c, INST_BCF, field, place, bit);
    } else {
        // One instruction shorter: clear the bit, then set it if W's bit 0 is 1. A stored 1 is
        // briefly 0 on the way, which is why volatile fields take the other path.
        s_bit(c, INST_BCF, field, place, bit);
        c.out.node(objBTFBCLiteral(R.WREGsym, 0, izx_access(R.WREGsym), 0, 2, c.out.line, c.out.file));
        s_bit(c, INST_BSF, field, place, bit);
    }
    c.self = field;
}

void bitf_set_constant(brg_ctx_t &c, const attrib_t &field, const attrib_t &value, bitf_place_t place)
{
    // Only the lowest bit fits into the field, so storing 2 writes 0 and storing 3 writes 1.
    const bool odd = (value.icnst & 1) != 0;
    c.out.node(value.ilist);
    c.out.node(field.ilist);
    s_banksel(c, field, place);
    s_write_bits(c, field, place, odd ? 1 : 0);
    // The assignment's value is what the field reads back: a set bit is -1 in a signed field and 1
    // in an unsigned one.
    c.self.icnst = !odd ? 0 : s_is_signed(field) ? -1 : 1;
}

void bitf_set_literal(brg_ctx_t &c, const attrib_t &field, bitf_place_t place)
{
    // The constant comes from the tree node itself and not from a kid's attributes, so there is no
    // value code to emit. What does not fit the field is dropped bit by bit in `s_write_bits` and
    // cut from the result in `s_stored_value`.
    const uint32_t x = RIGHT_CHILD(c.p)->data.expr.cnst.value.value.int8 & 0xFF;
    c.out.node(field.ilist);
    s_banksel(c, field, place);
    s_write_bits(c, field, place, x);
    c.self.icnst = s_stored_value(field, x);
}

void bitf_copy(brg_ctx_t &c, const attrib_t &to, const attrib_t &from, bitf_place_t to_place,
               bitf_place_t from_place, bool negated)
{
    const regsyms_t &R = regsyms(c.u);
    const int db = to.bit_offset;
    // The kid that leaves a pointer at its byte comes last.
    if (s_through_pointer(to_place)) {
        c.out.node(from.ilist);
        c.out.node(to.ilist);
    } else {
        c.out.node(to.ilist);
        c.out.node(from.ilist);
    }
    // Bank selection: a banked source first, the destination's bank after
    // its load; else a banked destination first.
    if (from_place == BITF_TBLPTR && !negated)
        c.out.inst(izx_TBLRD());
    if (from_place == BITF_RAM16)
        s_banksel(c, from, from_place);
    else
        s_banksel(c, to, to_place);
    // Means something for two fields in RAM only. Behind a pointer, symbol and offset do not say
    // which object is meant, so the tests below also ask for the place.
    const bool same = to.sym == from.sym && to.offset == from.offset && to.bit_offset == from.bit_offset;
    if (!negated && s_in_ram(to_place) && s_in_ram(from_place) && same) {
        // A field assigned to itself.
    } else if (negated && s_in_ram(to_place) && to_place == from_place && same) {
        // A bit assigned its own negation is a toggle and needs neither a load nor a branch.
        s_bit(c, INST_BTG, to, to_place, db);
    } else {
        if (from_place == BITF_TBLPTR && !negated)
            c.out.inst(izx_opWF(INST_MOVF, R.TABLATsym, 0, DEST_W));
        else {
            if (from_place == BITF_TBLPTR)
                c.out.inst(izx_TBLRD());
            const field_byte_t s = s_byte(R, from, from_place);
            ozxLoadW(c.out, s.sym, s.offset, from_place == BITF_RAM16 ? 1 : 0);
        }
        // Not before the load, which needs the source's bank selected.
        if (from_place == BITF_RAM16)
            s_banksel(c, to, to_place);
        c.out.inst(izx_ANDLW(1 << from.bit_offset));
        // Fetches the byte around the destination bit, so that the final TBLWT writes its other
        // bits back unchanged. The zero flag from the ANDLW has to survive until the BZ, and a
        // table read does not touch it.
        if (to_place == BITF_TBLPTR)
            c.out.inst(izx_TBLRD());
        const int set = negated ? INST_BCF : INST_BSF;
        const int clear = negated ? INST_BSF : INST_BCF;
        if (!negated && s_in_ram(to_place) && !s_volatile(to, to_place)) {
            // The bit is cleared only after the source is read: the source
            // may be the destination reached another way.
            s_bit(c, INST_BCF, to, to_place, db);
            // Still tests the ANDLW's result, since BCF changes no flags. If the source bit was 0,
            // the BZ passes the BSF and the bit stays cleared.
            c.out.node(objBZLiteral(2, c.out.line, c.out.file));
            s_bit(c, INST_BSF, to, to_place, db);
        } else {
            // A zero source bit takes the BZ over the first write and the branch, to the second
            // write; otherwise the first write runs and the branch passes the second. The
            // destination bit is written once either way. Negation merely exchanges the two
            // writes.
            c.out.node(objBZLiteral(3, c.out.line, c.out.file));
            s_bit(c, set, to, to_place, db);
            c.out.node(objBranchLiteral(2, c.out.line, c.out.file));
            s_bit(c, clear, to, to_place, db);
        }
        if (to_place == BITF_TBLPTR)
            c.out.inst(izx_TBLWT());
    }
    // The assignment's value is the source's bit read as the destination.
    c.self = from;
    // The sign is the destination's: a source bit of 1 assigned to a signed one-bit field has the
    // value -1, even if the source is unsigned.
    c.self.bitf_flags = static_cast<uint8_t>((from.bitf_flags & ~1) | (to.bitf_flags & 1));
}

// Adding or subtracting 1 both invert a one-bit field: 1 + 1 = 2 is cut to 0, and 0 - 1 is cut to
// 1. The wanted value is loaded before the BTG for the old bit and after it for the new one.
void bitf_toggle(brg_ctx_t &c, const attrib_t &field, bitf_place_t place, bitf_value_t value)
{
    const regsyms_t &R = regsyms(c.u);
    const int bit = field.bit_offset;
    const field_byte_t f = s_byte(R, field, place);
    c.out.node(field.ilist);
    if (f.table)
        c.out.inst(izx_TBLRD());
    if (value == BITF_OLD)
        c.out.inst(izx_opWF(INST_MOVF, f.sym, f.offset, DEST_W));
    s_bit(c, INST_BTG, field, place, bit);
    if (value == BITF_NEW)
        c.out.inst(izx_opWF(INST_MOVF, f.sym, f.offset, DEST_W));
    // Leaves the bit in its place and the zero flag set to match. The TBLWT that may follow
    // changes neither, so a branch can come directly after it.
    if (value != BITF_NONE)
        c.out.inst(izx_ANDLW(1 << bit));
    if (f.table)
        c.out.inst(izx_TBLWT());
}

void bitf_store_constant(brg_ctx_t &c, const attrib_t &field, const attrib_t &value, bitf_place_t place)
{
    const regsyms_t &R = regsyms(c.u);
    const int32_t m = s_mask(field);
    const int32_t v = s_stored_value(field, static_cast<uint32_t>(value.icnst) & 0xFF);
    const field_byte_t f = s_byte(R, field, place);
    c.out.node(value.ilist);
    c.out.node(field.ilist);
    s_banksel(c, field, place);
    // Storing 5 into a 3-bit field at bit 2: the mask is 0xFF ^ 28 = 227, which clears the field
    // in the copy in W; the IORLW then adds 5 << 2 = 20, and the byte is written back once.
    c.out.inst(izx_MOVLW(0xFF ^ ((m << field.bit_offset) & 0xFF)));
    if (f.table)
        c.out.inst(izx_TBLRD());
    c.out.inst(izx_opWF(INST_ANDWF, f.sym, f.offset, DEST_W));
    c.out.inst(izx_IORLW(((v & m) << field.bit_offset) & 0xFF));
    c.out.inst(izx_MOVWF(f.sym, f.offset));
    if (f.table)
        c.out.inst(izx_TBLWT());
    // W ends up with the whole byte and not the field's value, so the value is passed on as a
    // constant, in the range 0 to 255.
    c.self.icnst = v;
}

void bitf_store(brg_ctx_t &c, const attrib_t &field, const attrib_t &value, bitf_place_t place, bool keep_value,
                bitf_temp_t temp)
{
    const regsyms_t &R = regsyms(c.u);
    const field_byte_t f = s_byte(R, field, place);
    if (s_through_pointer(place)) {
        // W waits in a temporary while kid 0 loads the pointer: that code
        // may call a function or multiply, which changes PRODL and PRODH.
        attrib_t t{};
        sAllocTempStorage(c.u, &t, 1);
        c.out.node(value.ilist);
        if (temp == BITF_TEMP_BANKED)
            ozxBanksel(c.out, t.sym, t.offset);
        c.out.inst(izx_MOVWF(t.sym, t.offset));
        c.out.node(field.ilist);
        // The bank is selected again because the code that loaded the pointer may have selected
        // another.
        if (temp == BITF_TEMP_BANKED)
            ozxBanksel(c.out, t.sym, t.offset);
        c.out.inst(izx_opWF(INST_MOVF, t.sym, t.offset, DEST_W));
    } else {
        // Here the value's code comes last and leaves it in W, so no temporary is needed.
        c.out.node(field.ilist);
        c.out.node(value.ilist);
        s_banksel(c, field, place);
    }
    // Storing 5 into a 3-bit field at bit 1 makes the byte (byte & 241) | 10. If the value is
    // wanted, a copy of the cut value is kept during the merge and returned in W.
    field_insert(c, field, f, true, keep_value ? FIELD_KEEP_W : FIELD_KEEP_NONE);
}

// The field is brought down to bit 0, stepped as a byte and merged back. The cut to the width
// makes it wrap: an unsigned 2-bit field goes from 3 to 4, stored as 0, and from 0 down to 255,
// stored as 3.
void bitf_step(brg_ctx_t &c, const attrib_t &field, bitf_place_t place, bitf_value_t value, bool down)
{
    const regsyms_t &R = regsyms(c.u);
    const field_byte_t f = s_byte(R, field, place);
    const int step = down ? INST_DECF : INST_INCF;
    c.out.node(field.ilist);
    s_banksel(c, field, place);
    field_extract(c, field, f);
    if (value == BITF_OLD) {
        // The old value waits at the stack top, which is not advanced.
        c.out.inst(izx_MOVWF(R.INDF1sym, 0));
        c.out.inst(izx_opWF(step, R.WREGsym, 0, DEST_F));
        field_insert(c, field, f, false, FIELD_KEEP_NONE);
        // The merge has used W, so the old value is fetched again. It is still there only because
        // nothing in between pushes onto the stack.
        c.out.inst(izx_opWF(INST_MOVF, R.INDF1sym, 0, DEST_W));
    } else {
        c.out.inst(izx_opWF(step, R.WREGsym, 0, DEST_F));
        c.out.inst(izx_MOVWF(R.PRODLsym, 0));
        c.out.inst(izx_opWF(INST_MOVF, R.PRODLsym, 0, DEST_W));
        // The kept value is cut and extended like a stored one: a signed 3-bit field stepped up
        // from 3 yields -4, not 4.
        field_insert(c, field, f, false, value == BITF_NEW ? FIELD_KEEP_W : FIELD_KEEP_NONE);
    }
}
