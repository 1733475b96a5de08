// Shapes of the non-extended build's 2- to 4-byte compound assignments
// (see the header).
#include "compound_trad_shapes.h"

#include <cstdint>

#include "attrib.h"
#include "brg_costs.h"
#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "ozx.h"
#include "ozx_emit.h"
#include "ozx_list.h"
#include "ozx_ops.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"

namespace {

// The kids' code in the order the target asks for: a variable's first, a
// pointer's (which loads FSR0 or TBLPTR) just before the operation.
void s_kids(brg_ctx_t &c, cmp_target_t t)
{
    // Emitting a pointer's code last means that nothing in kid 1's code can overwrite FSR0 or
    // TBLPTR between the load and its use.
    if (t == CMP_VAR) {
        c.out.node(c.kid[0].ilist);
        c.out.node(c.kid[1].ilist);
    } else {
        c.out.node(c.kid[1].ilist);
        c.out.node(c.kid[0].ilist);
    }
}

// The target's location: kid 0's, or the pseudo-location of a pointer.
struct s_loc {
    symbol_t *sym;
    int32_t offset;
};
s_loc s_target(const brg_ctx_t &c, cmp_target_t t)
{
    const regsyms_t &R = regsyms(c.u);
    switch (t) {
    case CMP_FSR0: return {R.INDF0sym, 0};
    case CMP_ROM: return {R.TBLPTRDEREFsym, 0};
    case CMP_VAR: break;
    }
    // Reached for CMP_VAR alone; the two pointer targets have returned above with offset 0, since
    // the pointer already addresses byte 0.
    return {c.kid[0].sym, c.kid[0].offset};
}

// A variable target is the rule's result: its location is the own one.
void s_result(brg_ctx_t &c, cmp_target_t t)
{
    // A pointer target has no fixed location to report, so the own one stays as it was.
    if (t != CMP_VAR)
        return;
    c.self.sym = c.kid[0].sym;
    c.self.offset = c.kid[0].offset;
}

// A given math register wins over src, which is then ignored. A frame slot is expressed as INDF2
// with the slot's offset, everything else as kid 1's own location.
s_loc s_source(const brg_ctx_t &c, symbol_t *reg, cmp_src_t src)
{
    const regsyms_t &R = regsyms(c.u);
    if (reg != nullptr)
        return {reg, 0};
    if (src == CMP_SRC_STK)
        return {R.INDF2sym, c.kid[1].offset};
    return {c.kid[1].sym, c.kid[1].offset};
}

} // namespace

void cmp_math(brg_ctx_t &c, cmp_op_t op, int n, int is_signed, cmp_target_t t, symbol_t *reg, cmp_src_t src)
{
    s_kids(c, t);
    s_loc d = s_target(c, t), s = s_source(c, reg, src);
    switch (op) {
    case CMP_MUL:
        if (n == 2)
            ozxMUL16A(c.out, d.sym, d.offset, s.sym, s.offset);
        else
            ozxMULLongA(c.out, n, d.sym, d.offset, s.sym, s.offset);
        break;
    case CMP_DIV:
        if (n == 2)
            ozxDIV16A(c.out, is_signed, d.sym, d.offset, s.sym, s.offset);
        else
            ozxDIVLongA(c.out, is_signed, n, d.sym, d.offset, s.sym, s.offset);
        break;
    case CMP_MOD:
        // The divisor's sign is known only at run time.
        if (n == 2)
            ozxMOD16A(c.out, is_signed, 0, d.sym, d.offset, s.sym, s.offset);
        else
            ozxMODLongA(c.out, is_signed, n, 0, d.sym, d.offset, s.sym, s.offset);
        break;
    }
    s_result(c, t);
}

void cmp_math_const(brg_ctx_t &c, cmp_op_t op, int n, int is_signed, cmp_target_t t, int banked, cmp_copy_t copy)
{
    s_kids(c, t);
    s_loc d = s_target(c, t);
    // For n = 2 just the low 16 bits count: 65535 and -1 both reach the library helpers as -1.
    int32_t k = c.kid[1].icnst;
    // A 16-bit constant word is passed on sign-extended.
    if (n == 2)
        k = static_cast<int16_t>(static_cast<uint16_t>(k));
    // The copy location is handed to ozxMODLongA_Iconst alone, so in another operation or at 2
    // bytes a requested copy would be dropped silently.
    KV_ASSERT(copy == CMP_NO_COPY || (op == CMP_MOD && n > 2));
    switch (op) {
    case CMP_MUL:
        if (n == 2)
            ozxMUL16A_Iconst(c.out, d.sym, d.offset, banked, k);
        else
            ozxMULLongA_Iconst(c.out, n, d.sym, d.offset, banked, k);
        break;
    case CMP_DIV:
        if (n == 2)
            ozxDIV16A_Iconst(c.out, is_signed, d.sym, d.offset, banked, k);
        else
            ozxDIVLongA_Iconst(c.out, is_signed, n, d.sym, d.offset, banked, k);
        break;
    case CMP_MOD:
        if (n == 2) {
            ozxMOD16A_Iconst(c.out, is_signed, d.sym, d.offset, banked, k);
        } else {
            symbol_t *r = copy == CMP_NO_COPY ? nullptr : c.self.sym;
            ozxMODLongA_Iconst(c.out, is_signed, n, r, c.self.offset, copy == CMP_COPY_BANKED ? 1 : 0, d.sym, d.offset,
                               banked, k);
        }
        break;
    }
    // This must follow the emission: for a variable target it overwrites the own location, which
    // the %= branch above still reads as the copy's destination.
    s_result(c, t);
}

void cmp_cop(brg_ctx_t &c, int sub, int n, cmp_target_t t, int banked, cmp_src_t src, cmp_copy_t copy)
{
    s_kids(c, t);
    s_loc d = s_target(c, t), s = s_source(c, nullptr, src);
    // A null symbol means no copy. The own location is read here and in the calls below, before
    // s_result replaces it with the target's.
    symbol_t *r = copy == CMP_NO_COPY ? nullptr : c.self.sym;
    int rb = copy == CMP_COPY_BANKED ? 1 : 0;
    if (sub)
        ozxSUBLongA(c.out, n, r, c.self.offset, rb, d.sym, d.offset, banked, s.sym, s.offset, 0);
    else
        ozxcopLongA(c.out, brg_cop(c.p), n, r, c.self.offset, rb, d.sym, d.offset, banked, s.sym, s.offset, 0);
    s_result(c, t);
}

// Both kids' code is emitted before the walk, and byte 0 goes first because ozxcopWFNext continues
// from the byte before it. The MOVF that loads each byte leaves the carry intact for an addition.
void cmp_walk(brg_ctx_t &c, int n, int walk_target)
{
    const regsyms_t &R = regsyms(c.u);
    c.out.node(c.kid[0].ilist);
    c.out.node(c.kid[1].ilist);
    const attrib_t &var = c.kid[walk_target ? 1 : 0];
    int cop = brg_cop(c.p);
    for (int i = 0; i < n; i++) {
        // The last byte steps back instead of on. After n bytes FSR2 has moved by (n - 1) - 1 = n
        // - 2, which is 0 for two bytes.
        symbol_t *walk = i + 1 < n ? R.POSTINC2sym : R.POSTDEC2sym;
        if (walk_target) {
            c.out.inst(izx_opWF(INST_MOVF, var.sym, var.offset + i, OZX_W));
            (i == 0 ? ozxcopWF : ozxcopWFNext)(c.out, cop, walk, 0, OZX_F, 0);
        } else {
            c.out.inst(izx_opWF(INST_MOVF, walk, 0, OZX_W));
            (i == 0 ? ozxcopWF : ozxcopWFNext)(c.out, cop, var.sym, var.offset + i, OZX_F, 0);
        }
    }
    // These n - 2 steps bring FSR2 back to the frame's start, on which later slot offsets depend:
    // for n = 4 it stands at 2 and two steps return it to 0. Each MOVF writes the byte back onto
    // itself, so the frame values and W do not change.
    for (int i = 2; i < n; i++)
        c.out.inst(izx_opWF(INST_MOVF, R.POSTDEC2sym, 0, OZX_F));
}

// Kid 1's code leaves the byte in W. The high byte of the operand is 0, so an addition passes on
// just the carry (0x01F0 + 0x20: byte 0 is 0x10 with a carry, byte 1 becomes 2), an and clears
// byte 1, and or and exclusive or leave it alone.
void cmp_wze_slot0(brg_ctx_t &c)
{
    const regsyms_t &R = regsyms(c.u);
    c.out.node(c.kid[0].ilist);
    c.out.node(c.kid[1].ilist);
    c.self.offset = c.kid[0].offset;
    switch (brg_cop(c.p)) {
    case B_ADD:
        c.out.inst(izx_opWF(INST_ADDWF, R.POSTINC2sym, 0, OZX_F));
        c.out.inst(izx_MOVLW(0));
        c.out.inst(izx_opWF(INST_ADDWFC, R.POSTDEC2sym, 0, OZX_F));
        break;
    case B_AND:
        c.out.inst(izx_opWF(INST_ANDWF, R.POSTINC2sym, 0, OZX_F));
        // The CLRF also steps FSR2 back, undoing the POSTINC2 before it.
        c.out.inst(izx_CLRF(R.POSTDEC2sym, 0));
        break;
    // Byte 1 is not visited, so INDF2 is used and FSR2 stays put.
    case B_OR: c.out.inst(izx_opWF(INST_IORWF, R.INDF2sym, 0, OZX_F)); break;
    case B_XOR: c.out.inst(izx_opWF(INST_XORWF, R.INDF2sym, 0, OZX_F)); break;
    default: KV_ASSERT(!"compound operator of a zero-extended byte"); break;
    }
}
