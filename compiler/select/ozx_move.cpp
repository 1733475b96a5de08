// Moves, literal loads and stores, bank selection, address loads, frame-slot
// accesses and list clean-up.
#include "ozx.h"
#include "unit.h"

#include "const.h"
#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "options.h"
#include "ozx_list.h"
#include "regsym.h"
#include "sym.h"

namespace {

// These are the values of the d bit in byte-oriented instructions: 0 leaves the result in W, 1
// writes it back to the register that was read.
constexpr int DEST_W = 0;
constexpr int DEST_F = 1;

// Gives the low register of FSR 0, 1 or 2; callers reach the high register as offset 1 from it.
symbol_t *s_fsr_low(const regsyms_t &R, int fsr)
{
    KV_ASSERT(fsr >= 0 && fsr <= 2);
    return fsr == 0 ? R.FSR0Lsym : fsr == 1 ? R.FSR1Lsym : R.FSR2Lsym;
}

// MOVFF takes two words, so the two entries must stay next to each other and in this order. The
// copy uses neither W nor the selected bank, which the frame-slot code below depends on when W
// holds an index.
void s_movff(ozx_list_t &out, symbol_t *src, int32_t src_offset, symbol_t *dst, int32_t dst_offset)
{
    out.inst(izx_MOVFF(src, src_offset));
    out.inst(izx_MOVFF2(src, src_offset, dst, dst_offset));
}

// Integer byte k of a constant that is not relocatable (floats by pattern).
uint32_t s_int_byte(const gcnst_t *c, int k)
{
    // The cast to unsigned comes before the shift, so a negative integer yields its two's
    // complement bytes: for -2 byte 0 is 0xFE and byte 3 is 0xFF.
    uint32_t v = c->type == FLOAT_CONST ? c->value.bits : static_cast<uint32_t>(c->value.ival);
    return (v >> (8 * k)) & 0xFF;
}

// Byte k of a relocatable constant as a MOVLW.
inst_t *s_address_byte(symbol_t *sym, int32_t offset, int k)
{
    // An address has three bytes at most, so asking for byte 3 of a relocatable constant stops
    // here.
    KV_ASSERT(k >= 0 && k <= 2);
    if (k == 0)
        return izx_LADDRL(sym, offset);
    if (k == 1)
        return izx_LADDRH(sym, offset);
    return izx_LADDRU(sym, offset);
}

// Appends a single instruction that puts byte k of the constant in W. The tail is noted first so
// that the return value covers just what this call added.
ocode_t *s_load_literal_byte(ozx_list_t &out, const gcnst_t *c, int k)
{
    // Floats are turned away here; they are loaded by ozxMovLiteralFloat, which rewraps the bit
    // pattern as an integer constant.
    KV_ASSERT(c != nullptr && c->type != FLOAT_CONST);
    ocode_t *mark = out.tail;
    if (c->type == RELOC_CONST) {
        out.inst(s_address_byte(c->value.sym, c->offset, k));
    } else {
        KV_ASSERT(c->type == INT_CONST);
        out.inst(izx_MOVLW(static_cast<int32_t>(s_int_byte(c, k))));
    }
    return out.since(mark);
}

// A literal operation on W with the constant's low byte, or with the low
// byte of a relocatable constant's address.
ocode_t *s_literal_op(ozx_list_t &out, const gcnst_t *c, inst_t *(*int_form)(int32_t),
                      inst_t *(*reloc_form)(symbol_t *, int32_t))
{
    KV_ASSERT(c != nullptr && c->type != FLOAT_CONST);
    ocode_t *mark = out.tail;
    // The value of a relocatable constant is not known yet, so its symbol and offset go into the
    // instruction; an integer is cut to 0..255 at once.
    if (c->type == RELOC_CONST)
        out.inst(reloc_form(c->value.sym, c->offset));
    else
        out.inst(int_form(static_cast<int32_t>(s_int_byte(c, 0))));
    return out.since(mark);
}

// Recognises MOVF reg,F. On a POSTINC or POSTDEC register such a read and write-back leaves the
// data as it was and serves to step the pointer. Each operand's type is tested before its data is
// read as a symbol or a literal.
bool s_is_movf_to_f(const ocode_t *n, symbol_t *reg)
{
    if (n->type != OC_INST || n->data.inst.ins == nullptr)
        return false;
    const inst_t *ins = n->data.inst.ins;
    return ins->opcode == INST_MOVF && ins->operand[0].type == SYMBOL_OP &&
           ins->operand[0].data.symbol.sym == reg && ins->operand[1].type == LITERAL_OP &&
           ins->operand[1].data.literal == DEST_F;
}

bool s_is_opcode(const ocode_t *n, int opcode)
{
    return n->type == OC_INST && n->data.inst.ins != nullptr && n->data.inst.ins->opcode == opcode;
}

// Frees matching nodes from the end of the list backwards and stops at the first that does not
// match, so matches further in stay. The count receives the number of nodes left, not the number
// removed: for A, P, P with P matching, A is returned and the count is 1.
template <typename Pred> ocode_t *s_remove_trailing(unit_t &u, ocode_t *list, int *count, Pred matches)
{
    if (list == nullptr) {
        if (count)
            *count = 0;
        return nullptr;
    }
    ocode_t *last = list;
    while (last->next != nullptr)
        last = last->next;
    while (last != nullptr && matches(last)) {
        ocode_t *prev = last->prev;
        // The link to the node must be cut before it is freed, or the remaining list would end in
        // a dangling pointer.
        if (prev != nullptr)
            prev->next = nullptr;
        ocodeFree(u, last);
        last = prev;
    }
    // When every node matched, the old head has been freed too, so null has to be returned in its
    // place.
    ocode_t *head = last == nullptr ? nullptr : list;
    if (count) {
        int n = 0;
        for (ocode_t *p = head; p != nullptr; p = p->next)
            n++;
        *count = n;
    }
    return head;
}

} // namespace

// ------------------------------------------------------------ moves, banking

ocode_t *ozxBanksel(ozx_list_t &out, symbol_t *sym, int32_t offset)
{
    ocode_t *mark = out.tail;
    out.inst(izx_BANKSEL(sym, offset));
    return out.since(mark);
}

// The unnamed last argument is ignored and no BANKSEL is emitted; a caller that needs one for this
// destination must append it first, for example with ozxBanksel.
ocode_t *ozxMovWF(ozx_list_t &out, symbol_t *sym, int32_t offset, int)
{
    ocode_t *mark = out.tail;
    out.inst(izx_MOVWF(sym, offset));
    return out.since(mark);
}

// Brings one byte into W, choosing the access by what the symbol stands for. A null result means
// that nothing was emitted because the byte is in W already.
ocode_t *ozxLoadW(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    if (sym == R.WREGsym)
        return nullptr; // already in W
    if (sym == R.INDF0sym) {
        out.inst(izx_opWF(INST_MOVF, R.INDF0sym, 0, DEST_W));
    } else if (sym == R.TBLPTRLsym) {
        // TBLPTRL as a source means the program memory byte the table pointer addresses, not the
        // register's own contents. TBLRD fetches that byte into TABLAT, from where it is moved to
        // W.
        out.inst(izx_TBLRD());
        out.inst(izx_opWF(INST_MOVF, R.TABLATsym, 0, DEST_W));
    } else if (sym == R.INDF2sym) {
        if (offset == 0) {
            out.inst(izx_opWF(INST_MOVF, R.INDF2sym, 0, DEST_W));
        } else {
            // W serves first as the index and then as the destination: for offset 5, MOVLW 5 is
            // followed by a read of PLUSW2, the byte at FSR2 + 5. The hardware takes the index in
            // W as signed.
            out.inst(izx_MOVLW(offset));
            out.inst(izx_opWF(INST_MOVF, R.PLUSW2sym, 0, DEST_W));
        }
    } else {
        if (banked)
            out.inst(izx_BANKSEL(sym, offset));
        out.inst(izx_opWF(INST_MOVF, sym, offset, DEST_W));
    }
    return out.since(mark);
}

namespace {

// Where a byte lies for the overlap test of a copy: its symbol and offset;
// in the non-extended build the A registers (with the remainder registers
// on their low four) are one run of bytes at rising addresses from
// __AARGB7, so a value named by one of them is placed by its distance from
// __AARGB7.
struct s_place_t {
    // Two places are compared by offset only when this symbol is the same for both.
    const symbol_t *base;
    int32_t offset;
};

// Maps a register of the run to its distance from __AARGB7: __AARGB5 with offset 0 becomes offset
// 2, and __AARGB4 and REMB0sym both become offset 3. Other symbols keep their own base and offset.
s_place_t s_place(const regsyms_t &R, const symbol_t *sym, int32_t offset)
{
    if (sym == nullptr || R.AARGB7sym == nullptr) // a frame slot; no math registers
        return {sym, offset};
    const symbol_t *const run[] = {R.AARGB7sym, R.AARGB6sym, R.AARGB5sym, R.AARGB4sym,
                                   R.AARGB3sym, R.AARGB2sym, R.AARGB1sym, R.AARGB0sym};
    const symbol_t *const rem[] = {R.REMB3sym, R.REMB2sym, R.REMB1sym, R.REMB0sym};
    // The test i < 4 must come before rem[i], since that table has only four entries.
    for (int i = 0; i < 8; i++)
        if (sym == run[i] || (i < 4 && sym == rem[i]))
            return {R.AARGB7sym, offset + i};
    return {sym, offset};
}

} // namespace

// Tells whether an ascending copy of n bytes would overwrite source bytes before reading them. For
// 3 bytes from __AARGB5 to __AARGB3 the offsets are 2 and 4, and 4 lies above 2 and below 5, so
// the answer is true. Equal places, or a destination below the source, give false because rising
// order works there. A null source symbol also gives false.
bool ozxBeginsInsideAbove(const regsyms_t &R, int n, const symbol_t *src, int32_t src_offset,
                          const symbol_t *dst, int32_t dst_offset)
{
    const s_place_t from = s_place(R, src, src_offset), to = s_place(R, dst, dst_offset);
    return from.base != nullptr && from.base == to.base && to.offset > from.offset && to.offset < from.offset + n;
}

ocode_t *ozxMovFFX(ozx_list_t &out, int n, symbol_t *src, int32_t src_offset, symbol_t *dst,
                   int32_t dst_offset)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    // A destination that begins inside the source, above its first byte,
    // is filled from the top down (a 3-byte product in __AARGB5 moved to
    // __AARGB3, a 32-bit operand).
    const bool down = ozxBeginsInsideAbove(R, n, src, src_offset, dst, dst_offset);
    // With source offsets 2..4 and destination offsets 4..6, rising order would write offset 4
    // before reading it as the third source byte. Going down copies 4 to 6, 3 to 5 and then 2 to
    // 4, so each byte is read in time.
    for (int k = 0; k < n; k++) {
        const int i = down ? n - 1 - k : k;
        s_movff(out, src, src_offset + i, dst, dst_offset + i);
    }
    return out.since(mark);
}

// Copies one frame byte to another with the two-word MOVSS of the extended instruction set. Both
// slots count from FSR2, and W is not needed.
ocode_t *ozxMovSS(ozx_list_t &out, int32_t src_slot, int32_t dst_slot)
{
    ocode_t *mark = out.tail;
    out.inst(izx_MOVSS(src_slot));
    out.inst(izx_MOVSS2(src_slot, dst_slot));
    return out.since(mark);
}

// The first word names the frame slot and the second the destination register, so the pair must
// not be split.
ocode_t *ozxMovSF(ozx_list_t &out, int32_t src_slot, symbol_t *dst, int32_t dst_offset)
{
    ocode_t *mark = out.tail;
    out.inst(izx_MOVSF(src_slot));
    out.inst(izx_MOVSF2(src_slot, dst, dst_offset));
    return out.since(mark);
}

// ------------------------------------------------------------ literals

ocode_t *ozxLoadLiteralW(ozx_list_t &out, const gcnst_t *c)
{
    return s_load_literal_byte(out, c, 0);
}

ocode_t *ozxLoadLiteralHighW(ozx_list_t &out, const gcnst_t *c)
{
    return s_load_literal_byte(out, c, 1);
}

ocode_t *ozxLoadLiteralUpperW(ozx_list_t &out, const gcnst_t *c)
{
    return s_load_literal_byte(out, c, 2);
}

ocode_t *ozxLoadLiteralVeryUpperW(ozx_list_t &out, const gcnst_t *c)
{
    // Only a plain integer has a byte 3; an address ends at byte 2.
    KV_ASSERT(c != nullptr && c->type == INT_CONST);
    return s_load_literal_byte(out, c, 3);
}

// SUBLW computes the literal minus W, not W minus the literal: with 3 in W and the constant 10, W
// becomes 7.
ocode_t *ozxSubLiteralW(ozx_list_t &out, const gcnst_t *c)
{
    return s_literal_op(out, c, izx_SUBLW, izx_SUBADDRL);
}

ocode_t *ozxAddLiteralW(ozx_list_t &out, const gcnst_t *c)
{
    return s_literal_op(out, c, izx_ADDLW, izx_ADDLWADDRL);
}

ocode_t *ozxAndLiteralW(ozx_list_t &out, const gcnst_t *c)
{
    return s_literal_op(out, c, izx_ANDLW, izx_ANDLWADDRL);
}

ocode_t *ozxORLiteralW(ozx_list_t &out, const gcnst_t *c)
{
    return s_literal_op(out, c, izx_IORLW, izx_IORLWADDRL);
}

ocode_t *ozxXORLiteralW(ozx_list_t &out, const gcnst_t *c)
{
    return s_literal_op(out, c, izx_XORLW, izx_XORLWADDRL);
}

// Stores byte k of the constant at the given offset; the caller advances the offset itself. The
// unnamed argument is ignored, so no bank is selected here.
ocode_t *ozxStoreLiteralF(ozx_list_t &out, symbol_t *dst, int32_t offset, int, const gcnst_t *c, int k)
{
    const regsyms_t &R = regsyms(out.u);
    KV_ASSERT(c != nullptr);
    ocode_t *mark = out.tail;
    if (c->type == RELOC_CONST) {
        out.inst(s_address_byte(c->value.sym, c->offset, k));
        // The MOVLW has already put the byte in W, so a destination of W needs no store.
        if (dst != R.WREGsym)
            out.inst(izx_MOVWF(dst, offset));
        return out.since(mark);
    }
    KV_ASSERT(k >= 0 && k <= 3);
    uint32_t b = s_int_byte(c, k);
    // CLRF and SETF need one instruction and leave W alone, while other values pass through W.
    // Whether W survives therefore depends on the constant, and callers cannot count on it.
    if (b == 0) {
        out.inst(izx_CLRF(dst, offset));
    } else if (b == 255) {
        out.inst(izx_SETF(dst, offset));
    } else {
        out.inst(izx_MOVLW(static_cast<int32_t>(b)));
        if (dst != R.WREGsym)
            out.inst(izx_MOVWF(dst, offset));
    }
    return out.since(mark);
}

// Wraps the pattern in an integer constant so that the byte store can handle it, low byte first.
// For bits 0x3F800000 the bytes are 0x00, 0x00, 0x80 and 0x3F: two CLRFs, then two MOVLW and MOVWF
// pairs.
ocode_t *ozxMovLiteralFloat(ozx_list_t &out, symbol_t *dst, int32_t offset, int banked, uint32_t bits)
{
    gcnst_t c{};
    c.type = INT_CONST;
    c.value.ival = static_cast<int32_t>(bits);
    ocode_t *mark = out.tail;
    for (int k = 0; k < 4; k++)
        ozxStoreLiteralF(out, dst, offset + k, banked, &c, k);
    return out.since(mark);
}

ocode_t *ozxLoadLiteral32(ozx_list_t &out, symbol_t *dst, int32_t offset, int banked, const gcnst_t *c)
{
    // Four bytes are stored, one more than an address can supply, so relocatable constants are not
    // accepted.
    KV_ASSERT(c != nullptr && c->type != RELOC_CONST);
    if (c->type == FLOAT_CONST)
        return ozxMovLiteralFloat(out, dst, offset, banked, c->value.bits);
    ocode_t *mark = out.tail;
    for (int k = 0; k < 4; k++)
        ozxStoreLiteralF(out, dst, offset + k, banked, c, k);
    return out.since(mark);
}

// ------------------------------------------------------------ addresses

ocode_t *ozxLoadAddressF(ozx_list_t &out, int size, symbol_t *dst, int32_t dst_offset, int, symbol_t *src,
                         int32_t src_offset)
{
    const regsyms_t &R = regsyms(out.u);
    // An FSR as destination goes to ozxLoadFSR, which can use LFSR. That path works on the whole
    // register pair, so the size must be 2 and dst_offset plays no part.
    int fsr = regsym_fsr_number(R, dst);
    if (fsr >= 0) {
        KV_ASSERT(size == 2);
        return ozxLoadFSR(out, fsr, src, src_offset);
    }
    KV_ASSERT(size == 2 || size == 3);
    ocode_t *mark = out.tail;
    // Each byte goes through W, low byte first, so the old contents of W are lost.
    for (int k = 0; k < size; k++) {
        out.inst(s_address_byte(src, src_offset, k));
        out.inst(izx_MOVWF(dst, dst_offset + k));
    }
    return out.since(mark);
}

// Points an FSR at a symbol. LFSR is a two-word instruction that does not use W, but the fallback
// builds the address in W byte by byte, so callers should treat W as lost unless they know which
// form is chosen.
ocode_t *ozxLoadFSR(ozx_list_t &out, int fsr, symbol_t *sym, int32_t offset)
{
    const regsyms_t &R = regsyms(out.u);
    symbol_t *low = s_fsr_low(R, fsr);
    ocode_t *mark = out.tail;
    if (out.u.opt.lfsr_valid) {
        out.inst(izx_LFSR(sym, offset, fsr));
        out.inst(izx_LFSR2(sym, offset));
    } else {
        out.inst(izx_LADDRL(sym, offset));
        out.inst(izx_MOVWF(low, 0));
        out.inst(izx_LADDRH(sym, offset));
        out.inst(izx_MOVWF(low, 1));
    }
    return out.since(mark);
}

ocode_t *ozxLoadScnEndFSR(ozx_list_t &out, symbol_t *section, int32_t offset, int fsr)
{
    const regsyms_t &R = regsyms(out.u);
    // The symbol must be that of a section, recognised by the leading dot of its name.
    KV_ASSERT(section != nullptr && section->name != nullptr && section->name[0] == '.');
    symbol_t *low = s_fsr_low(R, fsr);
    ocode_t *mark = out.tail;
    if (out.u.opt.lfsr_valid) {
        out.inst(izx_LFSRSCNEND(section, offset, fsr));
        out.inst(izx_LFSRSCNEND2(section, offset));
    } else {
        out.inst(izx_LSCNENDL(section, offset));
        out.inst(izx_MOVWF(low, 0));
        out.inst(izx_LSCNENDH(section, offset));
        out.inst(izx_MOVWF(low, 1));
    }
    return out.since(mark);
}

// Stores the address FSR2 + slot in the two bytes at dst, low byte first.
ocode_t *ozxLoadStackSymAddress(ozx_list_t &out, int32_t slot, symbol_t *dst, int32_t dst_offset, int banked)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    // With nothing to add, two MOVFFs are enough; they need neither W nor a bank selection, so
    // banked does not matter here.
    if (slot == 0) {
        s_movff(out, R.FSR2Lsym, 0, dst, dst_offset);
        s_movff(out, R.FSR2Hsym, 0, dst, dst_offset + 1);
        return out.since(mark);
    }
    if (banked)
        out.inst(izx_BANKSEL(dst, dst_offset));
    out.inst(izx_opWF(INST_MOVF, R.FSR2Lsym, 0, DEST_W));
    // The carry from this addition must reach the ADDWFC below; the MOVWF and MOVLW between them
    // do not change it. With FSR2 at 0x01F0 and slot 0x20, the low byte becomes 0x10 with carry 1,
    // and the high byte 1 + 0 + 1 = 2, giving 0x0210. Negative slots work as well, since their
    // high byte is 0xFF.
    out.inst(izx_ADDLW(slot & 0xFF));
    out.inst(izx_MOVWF(dst, dst_offset));
    if (out.u.opt.stack_multi_bank_flag) {
        out.inst(izx_MOVLW((slot >> 8) & 0xFF));
        out.inst(izx_opWF(INST_ADDWFC, R.FSR2Hsym, 0, DEST_W));
        out.inst(izx_MOVWF(dst, dst_offset + 1));
    } else {
        // The high byte is copied without the carry, so this form depends on the slot's address
        // having the same high byte as FSR2.
        s_movff(out, R.FSR2Hsym, 0, dst, dst_offset + 1);
    }
    return out.since(mark);
}

// ------------------------------------------------------------ frame slots

ocode_t *ozx_initialize_stack_block_idx(ozx_list_t &out, int32_t first_slot, const ozx_init_byte_t *list)
{
    // Writes the bytes through the indexed instruction forms, which name the slot directly, so no
    // FSR has to be set up.
    ocode_t *mark = out.tail;
    int32_t slot = first_slot;
    // The slot advances for each entry, even one of a kind that stores nothing, so later bytes
    // keep their places.
    for (const ozx_init_byte_t *e = list; e != nullptr; e = e->next, slot++) {
        uint8_t s = static_cast<uint8_t>(slot);
        if (e->kind == OZX_INIT_VALUE) {
            int32_t v = e->value & 0xFF;
            if (v == 0) {
                out.inst(izx_CLRF_idx(s));
            } else if (v == 255) {
                out.inst(izx_SETF_idx(s));
            } else {
                out.inst(izx_MOVLW(v));
                out.inst(izx_MOVWF_idx(s));
            }
        } else if (e->kind == OZX_INIT_ADDRESS) {
            out.inst(s_address_byte(e->sym, e->offset, e->selector));
            out.inst(izx_MOVWF_idx(s));
        }
    }
    return out.since(mark);
}

// Does the same job without indexed instructions. A single byte is written through FSR2, while a
// longer list is written through FSR0, whose old contents are then lost.
ocode_t *ozx_initialize_stack_block(ozx_list_t &out, int32_t first_slot, const ozx_init_byte_t *list)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    if (list == nullptr)
        return nullptr;
    if (list->next == nullptr) {
        const ozx_init_byte_t *e = list;
        int32_t v = e->value & 0xFF;
        if (e->kind == OZX_INIT_VALUE && (v == 0 || v == 255)) {
            inst_t *(*op)(symbol_t *, int32_t) = v == 0 ? izx_CLRF : izx_SETF;
            if (first_slot == 0) {
                out.inst(op(R.INDF2sym, 0));
            } else {
                // Clearing and setting take no value from W, so W is free to hold the slot index.
                out.inst(izx_MOVLW(first_slot));
                out.inst(op(R.PLUSW2sym, 0));
            }
            return out.since(mark);
        }
        if (e->kind == OZX_INIT_VALUE)
            out.inst(izx_MOVLW(v));
        else if (e->kind == OZX_INIT_ADDRESS)
            out.inst(s_address_byte(e->sym, e->offset, e->selector));
        else
            return nullptr;
        if (first_slot == 0) {
            out.inst(izx_MOVWF(R.INDF2sym, 0));
        } else {
            // W holds the value but is also needed as the index. The value is parked at INDF1, the
            // free byte above which pushed data lies, and copied from there once W holds the slot.
            // FSR1 does not move, so nothing stays pushed.
            out.inst(izx_MOVWF(R.INDF1sym, 0));
            out.inst(izx_MOVLW(first_slot));
            s_movff(out, R.INDF1sym, 0, R.PLUSW2sym, 0);
        }
        return out.since(mark);
    }
    ozxLoadStackSymAddress(out, first_slot, R.FSR0Lsym, 0, 0);
    // Each access through POSTINC0 steps FSR0 by one, which keeps list and slots in step without
    // an index. The values 0, 5, 255 become CLRF, MOVLW 5 with MOVWF, and SETF; FSR0 ends one past
    // the last slot.
    for (const ozx_init_byte_t *e = list; e != nullptr; e = e->next) {
        int32_t v = e->value & 0xFF;
        if (e->kind == OZX_INIT_VALUE && v == 0) {
            out.inst(izx_CLRF(R.POSTINC0sym, 0));
        } else if (e->kind == OZX_INIT_VALUE && v == 255) {
            out.inst(izx_SETF(R.POSTINC0sym, 0));
        } else if (e->kind == OZX_INIT_VALUE || e->kind == OZX_INIT_ADDRESS) {
            out.inst(e->kind == OZX_INIT_VALUE ? izx_MOVLW(v) : s_address_byte(e->sym, e->offset, e->selector));
            out.inst(izx_MOVWF(R.POSTINC0sym, 0));
        } else {
            // Nothing to store, but the byte keeps its place.
            out.inst(izx_opWF(INST_MOVF, R.POSTINC0sym, 0, DEST_F));
        }
    }
    return out.since(mark);
}

// Slot 0 leaves W intact. Any other slot replaces W with the slot number, after the value has been
// parked in the free byte at FSR1.
ocode_t *ozxMoveWToStack(ozx_list_t &out, int32_t slot)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    if (slot == 0) {
        out.inst(izx_MOVWF(R.INDF2sym, 0));
    } else {
        out.inst(izx_MOVWF(R.INDF1sym, 0));
        out.inst(izx_MOVLW(slot));
        s_movff(out, R.INDF1sym, 0, R.PLUSW2sym, 0);
    }
    return out.since(mark);
}

ocode_t *ozxMoveFToStack(ozx_list_t &out, symbol_t *src, int32_t src_offset, int32_t slot)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    if (slot == 0) {
        s_movff(out, src, src_offset, R.INDF2sym, 0);
    } else {
        // W is overwritten with the index before the copy, so for a nonzero slot the source must
        // not be W itself; ozxMoveWToStack covers that case.
        out.inst(izx_MOVLW(slot));
        s_movff(out, src, src_offset, R.PLUSW2sym, 0);
    }
    return out.since(mark);
}

ocode_t *ozxLoadStack(ozx_list_t &out, int32_t slot, symbol_t *dst, int32_t dst_offset, int n)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    // Two bytes at slot 0 can be read without W: POSTINC2 reads the first and steps FSR2 up,
    // POSTDEC2 reads the second and steps it back. Both copies are needed to restore the frame
    // pointer.
    if (slot == 0 && n == 2) {
        s_movff(out, R.POSTINC2sym, 0, dst, dst_offset);
        s_movff(out, R.POSTDEC2sym, 0, dst, dst_offset + 1);
        return out.since(mark);
    }
    for (int i = 0; i < n; i++) {
        // The index is loaded afresh for each byte, and W is skipped where the sum is zero. For
        // slot -1 and n = 3 the accesses use index -1, INDF2 and index 1.
        if (slot + i == 0) {
            s_movff(out, R.INDF2sym, 0, dst, dst_offset + i);
        } else {
            out.inst(izx_MOVLW(slot + i));
            s_movff(out, R.PLUSW2sym, 0, dst, dst_offset + i);
        }
    }
    return out.since(mark);
}

// Pushes in rising order through POSTDEC1, so the stack grows downwards, byte 0 lies at the
// highest address and FSR1 ends at the next free byte.
ocode_t *ozxPush(ozx_list_t &out, symbol_t *sym, int32_t offset, int n)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    for (int i = 0; i < n; i++)
        s_movff(out, sym, offset + i, R.POSTDEC1sym, 0);
    return out.since(mark);
}

ocode_t *ozxPop(ozx_list_t &out, symbol_t *sym, int32_t offset, int n)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    // The bytes come back last first, the reverse of ozxPush, and PREINC1 steps up to each byte
    // before reading it. Push and pop must use the same n, or FSR1 ends up displaced.
    for (int i = n - 1; i >= 0; i--)
        s_movff(out, R.PREINC1sym, 0, sym, offset + i);
    return out.since(mark);
}

// ------------------------------------------------------------ list clean-up

ocode_t *ozxRemoveTrailingPOSTINCs(unit_t &u, ocode_t *list, int *count)
{
    const regsyms_t &R = regsyms(u);
    // Each removed node would have moved FSR0 up by one, so this suits only callers that do not
    // need the final value of FSR0.
    return s_remove_trailing(u, list, count, [&R](const ocode_t *n) { return s_is_movf_to_f(n, R.POSTINC0sym); });
}

// The same clean-up for steps downwards: without the removed nodes FSR0 ends higher by one for
// each.
ocode_t *ozxRemoveTrailingPOSTDECs(unit_t &u, ocode_t *list, int *count)
{
    const regsyms_t &R = regsyms(u);
    return s_remove_trailing(u, list, count, [&R](const ocode_t *n) { return s_is_movf_to_f(n, R.POSTDEC0sym); });
}

// The opcode alone decides here. Besides stepping the table pointer, the instruction loads TABLAT,
// so neither result of the removed reads may be needed afterwards.
ocode_t *ozxRemoveTrailingTBLRDPOSTINCs(unit_t &u, ocode_t *list, int *count)
{
    return s_remove_trailing(u, list, count, [](const ocode_t *n) { return s_is_opcode(n, INST_TBLRDPOSTINC); });
}

// ------------------------------------------------------------ helpers

int brg::log2(uint32_t value)
{
    // Zero has no set bit, and the loop below would never end on it.
    if (value == 0)
        return -1;
    int n = 0;
    while ((value & 1) == 0) {
        value >>= 1;
        n++;
    }
    // Only exact powers of two leave 1 after the trailing zeros are shifted out: 8 gives 3, while
    // 12 ends at 3 and gives -1.
    return value == 1 ? n : -1;
}

int brg::count_set_bits(uint32_t value)
{
    int n = 0;
    for (int i = 0; i < 32; i++)
        n += (value >> i) & 1;
    return n;
}

// An unsigned argument is taken as a finished bit pattern and is not converted as a number, so 1u
// yields 1; a float argument selects the overload below.
uint32_t get_float_representation(uint32_t bits)
{
    return bits;
}

uint32_t get_float_representation(float value)
{
    return const_float_bits(value);
}
