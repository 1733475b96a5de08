// Emitting helpers shared by the arithmetic, shift and comparison routines:
// the instruction of an operator code, one file-register operand (a symbol
// plus offset, or a frame slot in the indexed form) and the kinds of operand
// location.
#ifndef COMPILER_SELECT_OZX_EMIT_H
#define COMPILER_SELECT_OZX_EMIT_H

#include <cstdint>

#include "attrib.h"
#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "ozx_list.h"
#include "pcodell.h"
#include "regsym.h"

constexpr int OZX_W = 0; // destination bit: W
constexpr int OZX_F = 1; // destination bit: the file register

// ------------------------------------------------------------ operators

struct ozx_cop_row_t {
    int cop;
    int literal_form; // on W with a literal
    int file_form;    // on a file register, lowest byte
    int next_form;    // on a file register, higher bytes (the carry for addition)
};

inline const ozx_cop_row_t &ozx_cop_row(int cop)
{
    static const ozx_cop_row_t rows[] = {
        {B_ADD, INST_ADDLW, INST_ADDWF, INST_ADDWFC},
        {B_AND, INST_ANDLW, INST_ANDWF, INST_ANDWF},
        {B_OR, INST_IORLW, INST_IORWF, INST_IORWF},
        {B_XOR, INST_XORLW, INST_XORWF, INST_XORWF},
    };
    KV_ASSERT(cop >= B_ADD && cop <= B_XOR);
    return rows[cop];
}

inline int ozx_cop_file_form(int cop, bool higher_byte)
{
    return higher_byte ? ozx_cop_row(cop).next_form : ozx_cop_row(cop).file_form;
}

// The byte that leaves an operand unchanged: 255 for AND, else 0.
inline uint32_t ozx_cop_identity_byte(int cop)
{
    return ozx_cop_row(cop).cop == B_AND ? 0xFF : 0;
}

// Bit number of the one bit set (power of two) or clear, else -1.
inline int ozx_single_bit(uint32_t byte)
{
    for (int b = 0; b < 8; b++)
        if ((byte & 0xFF) == (1u << b))
            return b;
    return -1;
}
inline int ozx_single_clear_bit(uint32_t byte)
{
    return ozx_single_bit(~byte & 0xFF);
}

// ------------------------------------------------------------ one operand

// A file-register operand: sym + offset, or the frame slot at `offset`
// (indexed literal-offset form) when sym is null.
struct ozx_reg_t {
    symbol_t *sym;
    int32_t offset;
};

inline uint8_t ozx_slot(int32_t offset)
{
    return static_cast<uint8_t>(offset);
}

// The instruction with a destination bit (ADDWF, MOVF, RLCF ...).
inline void ozx_wf(ozx_list_t &out, int opcode, ozx_reg_t r, int dest)
{
    out.inst(r.sym ? izx_opWF(opcode, r.sym, r.offset, dest) : izx_opWF_idx(opcode, ozx_slot(r.offset), dest));
}

// The instructions on a file register without a destination bit (MOVWF,
// CLRF, NEGF ...), by their rows.
inline void ozx_f(ozx_list_t &out, int opcode, ozx_reg_t r)
{
    for (int i = 0; i < izxgen::kFileFormCount; ++i) {
        const izxgen::file_form_t &form = izxgen::kFileForms[i];
        if (form.opcode == opcode) {
            out.inst(r.sym ? form.on_sym(r.sym, r.offset) : form.on_slot(ozx_slot(r.offset)));
            return;
        }
    }
    KV_ASSERT(!"file instruction without destination");
}

// The bit instructions (BCF, BSF, BTG ...), by their rows.
inline void ozx_bit(ozx_list_t &out, int opcode, ozx_reg_t r, int bit)
{
    for (int i = 0; i < izxgen::kBitFormCount; ++i) {
        const izxgen::bit_form_t &form = izxgen::kBitForms[i];
        if (form.opcode == opcode) {
            out.inst(r.sym ? form.on_sym(r.sym, r.offset, bit) : form.on_slot(ozx_slot(r.offset), bit));
            return;
        }
    }
    KV_ASSERT(!"bit instruction");
}

inline void ozx_movff(ozx_list_t &out, symbol_t *src, int32_t src_offset, symbol_t *dst, int32_t dst_offset)
{
    out.inst(izx_MOVFF(src, src_offset));
    out.inst(izx_MOVFF2(src, src_offset, dst, dst_offset));
}

inline void ozx_banksel(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked)
{
    if (banked)
        out.inst(izx_BANKSEL(sym, offset));
}

// The carry bit of STATUS.
constexpr int OZX_CARRY = 0;

// ------------------------------------------------------------ locations

// An operand location (symbol, offset, banked flag) of the wider routines.
struct ozx_loc_t {
    symbol_t *sym;
    int32_t offset;
    int banked;
};

enum ozx_kind_t {
    OZX_VAR,    // a variable or register: byte i at sym + offset + i
    OZX_SLOT,   // no symbol: the frame slot at offset + i (indexed forms)
    OZX_STACK,  // INDF2sym: the frame slot through INDF2 / PLUSW2
    OZX_FSR0,   // INDF0sym: the value that FSR0 addresses
    OZX_ROM,    // program memory at TBLPTR through TABLAT
    OZX_WREG,   // WREGsym as a source: the value already in W
};

// TBLPTRDEREFsym is program memory; the 1-byte routines also take
// TBLPTRLsym for it.
inline ozx_kind_t ozx_kind(const regsyms_t &R, const symbol_t *sym, bool byte_routine = false)
{
    if (sym == nullptr)
        return OZX_SLOT;
    if (sym == R.INDF2sym)
        return OZX_STACK;
    if (sym == R.INDF0sym)
        return OZX_FSR0;
    if (sym == R.TBLPTRDEREFsym || (byte_routine && sym == R.TBLPTRLsym))
        return OZX_ROM;
    if (sym == R.WREGsym)
        return OZX_WREG;
    return OZX_VAR;
}

inline bool ozx_same(const symbol_t *a, int32_t a_offset, const symbol_t *b, int32_t b_offset)
{
    return a == b && a_offset == b_offset;
}

// Nodes of a list (a two-word instruction counts two).
inline int ozx_count_nodes(const ocode_t *list)
{
    int n = 0;
    for (; list != nullptr; list = list->next)
        n++;
    return n;
}

// A pointer register (POSTINC0, POSTDEC1 ...) moves by itself: its bytes
// keep the operand's offset.
inline bool ozx_is_moving_pointer(const regsyms_t &R, const symbol_t *sym)
{
    return sym == R.POSTINC0sym || sym == R.POSTDEC0sym || sym == R.PREINC0sym || sym == R.POSTINC1sym ||
           sym == R.POSTDEC1sym || sym == R.PREINC1sym || sym == R.POSTINC2sym || sym == R.POSTDEC2sym ||
           sym == R.PREINC2sym;
}
inline int32_t ozx_byte_offset(const regsyms_t &R, const symbol_t *sym, int32_t offset, int i)
{
    return ozx_is_moving_pointer(R, sym) ? offset : offset + i;
}

// Byte i of a source into W. A value through FSR0 or in program memory is
// walked upwards (POSTINC0, TBLRD*+); WREGsym is already there.
inline void ozx_load_byte(ozx_list_t &out, const ozx_loc_t &src, int i)
{
    const regsyms_t &R = regsyms(out.u);
    switch (ozx_kind(R, src.sym)) {
    case OZX_WREG: break;
    case OZX_FSR0: ozx_wf(out, INST_MOVF, {R.POSTINC0sym, 0}, OZX_W); break;
    case OZX_ROM:
        out.inst(izx_TBLRDPOSTINC());
        ozx_wf(out, INST_MOVF, {R.TABLATsym, 0}, OZX_W);
        break;
    case OZX_STACK:
        if (src.offset + i == 0) {
            ozx_wf(out, INST_MOVF, {R.INDF2sym, 0}, OZX_W);
        } else {
            out.inst(izx_MOVLW(src.offset + i));
            ozx_wf(out, INST_MOVF, {R.PLUSW2sym, 0}, OZX_W);
        }
        break;
    case OZX_SLOT: ozx_wf(out, INST_MOVF, {nullptr, src.offset + i}, OZX_W); break;
    case OZX_VAR: {
        int32_t off = ozx_byte_offset(R, src.sym, src.offset, i);
        ozx_banksel(out, src.sym, off, src.banked);
        ozx_wf(out, INST_MOVF, {src.sym, off}, OZX_W);
        break;
    }
    }
}

// Byte i of an ordinary location (variable or frame slot) as an operand.
inline ozx_reg_t ozx_byte(const regsyms_t &R, const ozx_loc_t &loc, int i)
{
    return {loc.sym, ozx_byte_offset(R, loc.sym, loc.offset, i)};
}

// A byte copied from one ordinary location to another: MOVFF, or MOVSF /
// MOVSS from a frame slot (MOVFF cannot address one).
inline void ozx_copy_byte(ozx_list_t &out, ozx_reg_t from, ozx_reg_t to)
{
    if (to.sym == nullptr) {
        KV_ASSERT(from.sym == nullptr);
        out.inst(izx_MOVSS(from.offset));
        out.inst(izx_MOVSS2(from.offset, to.offset));
    } else if (from.sym == nullptr) {
        out.inst(izx_MOVSF(from.offset));
        out.inst(izx_MOVSF2(from.offset, to.sym, to.offset));
    } else {
        ozx_movff(out, from.sym, from.offset, to.sym, to.offset);
    }
}

// The end label of a comparison: a fresh compiler label.
symbol_t *ozx_end_label(const ozx_list_t &out);

// Byte i of a location as an instruction's operand, the value walked
// upwards through FSR0 (POSTINC0) or TBLPTR (TBLRD*+ first, then TABLAT).
ozx_reg_t ozx_walked_byte(ozx_list_t &out, const ozx_loc_t &loc, int i);
// The top byte of an n-byte value for a sign test; through FSR0 MOVLW n-1
// and PLUSW0 (FSR0 stays at the low byte). Program memory cannot take part.
ozx_reg_t ozx_top_byte(ozx_list_t &out, const ozx_loc_t &loc, int n);
// The top byte as an operand that stays valid while W changes: through
// FSR0 first copied into PRODL (PLUSW0 reads at the offset in W).
ozx_reg_t ozx_held_top_byte(ozx_list_t &out, const ozx_loc_t &loc, int n);

// x op= constant byte by byte (the 2-byte and n-byte compound assignments
// with a constant). `sub`: subtraction instead of `cop`. `up`: the n-byte
// walk (FSR0 and TBLPTR move upwards and trailing steps are dropped);
// otherwise the 2-byte walk, which returns the pointer to the low byte.
// `copy` (symbol null: none) receives every result byte as well.
ocode_t *ozx_const_assign(ozx_list_t &out, bool sub, int cop, int n, bool up, const ozx_loc_t &loc, uint32_t literal,
                          const ozx_loc_t &copy);

// The n-byte equality of a location with a general constant.
ocode_t *ozx_equal_gconst(ozx_list_t &out, int n, const ozx_loc_t &loc, const gcnst_t *c);

#endif
