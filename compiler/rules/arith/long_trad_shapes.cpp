// Shapes of the non-extended build's 24- and 32-bit multiplication,
// division and modulo through the math registers.
#include "long_trad_shapes.h"

#include "attrib.h"
#include "diag.h"
#include "izx.h"
#include "ozx.h"
#include "ozx_emit.h"
#include "ozx_ops.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"

namespace {

enum long_op_t { LONG_MUL, LONG_DIV, LONG_MOD };

long_op_t s_op(int opcode)
{
    const int width = pcodell_op_width(opcode);
    if ((width == PCODELL_W24 || width == PCODELL_W32) && !pcodell_op_is_compound(opcode)) {
        switch (pcodell_op_family(opcode)) {
        case PCODELL_FAM_MUL: return LONG_MUL;
        case PCODELL_FAM_DIV: return LONG_DIV;
        case PCODELL_FAM_MOD: return LONG_MOD;
        default: break;
        }
    }
    _assert("24- or 32-bit multiply, divide or modulo expected", __FILE__, __LINE__);
}

int s_bytes(const brg_ctx_t &c)
{
    int n = pcodell_op_bytes(c.p->opcode);
    if (n != 3 && n != 4)
        _assert("24- or 32-bit operator expected", __FILE__, __LINE__);
    return n;
}

int s_signed(const brg_ctx_t &c)
{
    return pcodell_op_sign(c.p->opcode) == PCODELL_SIGNED ? 1 : 0;
}

// The A or B operand registers of an n-byte operation.
symbol_t *s_register(const regsyms_t &R, int n, int which)
{
    if (which == LONG_B)
        return n == 3 ? R.BARGB2sym : R.BARGB3sym;
    return n == 3 ? R.AARGB2sym : R.AARGB3sym;
}

// The other operand's location as the math routines read it: a frame value
// through FSR2, a variable at its location.
ozx_loc_t s_other(const regsyms_t &R, const attrib_t &other, int at)
{
    if (at == LONG_STK)
        return {R.INDF2sym, other.offset, 0};
    return {other.sym, other.offset, 0};
}

void s_two_values(brg_ctx_t &c, const attrib_t &reg, int which, const attrib_t &other, int at)
{
    const regsyms_t &R = regsyms(c.u);
    int n = s_bytes(c);
    // The register operand's code last: nothing after it may overwrite the
    // math registers.
    c.out.node(other.ilist);
    c.out.node(reg.ilist);
    symbol_t *r = s_register(R, n, which);
    ozx_loc_t o = s_other(R, other, at);
    long_op_t op = s_op(c.p->opcode);
    if (op == LONG_MUL) {
        ozxMULLong(c.out, n, r, 0, o.sym, o.offset);
    } else {
        // A register operand in A is the dividend, one in B the divisor.
        ozx_loc_t dividend = which == LONG_A ? ozx_loc_t{r, 0, 0} : o;
        ozx_loc_t divisor = which == LONG_A ? o : ozx_loc_t{r, 0, 0};
        (op == LONG_DIV ? ozxDIVLong : ozxMODLong)(c.out, s_signed(c), n, dividend.sym, dividend.offset, divisor.sym,
                                                   divisor.offset);
    }
}

// The in-place forms: kid 1's code, then kid 0's, then the operation on
// the own destination.
template <typename Op>
void s_in_place(brg_ctx_t &c, const attrib_t &cnst, Op op)
{
    c.out.node(c.kid[1].ilist);
    c.out.node(c.kid[0].ilist);
    op(s_bytes(c), cnst.icnst);
}

// Four bytes of a general constant into a math register: an address by its
// low, high and upper bytes with a zero top byte, any other constant as
// the move of a 32-bit constant stores it.
void s_store_const32(ozx_list_t &out, symbol_t *reg, const gcnst_t &k)
{
    if (k.type != RELOC_CONST) {
        ozxLoadLiteral32(out, reg, 0, 0, &k);
        return;
    }
    for (int i = 0; i < 3; i++)
        ozxStoreLiteralF(out, reg, i, 0, &k, i);
    out.inst(izx_CLRF(reg, 3));
}

} // namespace

void long_multiply(brg_ctx_t &c, const attrib_t &reg, int which, const attrib_t &other, int at)
{
    s_two_values(c, reg, which, other, at);
}

void long_divide(brg_ctx_t &c, const attrib_t &reg, int which, const attrib_t &other, int at)
{
    s_two_values(c, reg, which, other, at);
}

void long_modulo(brg_ctx_t &c, const attrib_t &reg, int which, const attrib_t &other, int at)
{
    s_two_values(c, reg, which, other, at);
}

void long_multiply_by(brg_ctx_t &c, const attrib_t &, const attrib_t &cnst, int banked)
{
    s_in_place(c, cnst, [&](int n, int32_t k) { ozxMULLongA_Iconst(c.out, n, c.self.sym, c.self.offset, banked, k); });
}

void long_divide_by(brg_ctx_t &c, const attrib_t &, const attrib_t &cnst, int banked)
{
    s_in_place(c, cnst, [&](int n, int32_t k) {
        ozxDIVLongA_Iconst(c.out, s_signed(c), n, c.self.sym, c.self.offset, banked, k);
    });
}

void long_modulo_by(brg_ctx_t &c, const attrib_t &, const attrib_t &cnst, int banked)
{
    s_in_place(c, cnst, [&](int n, int32_t k) {
        ozxMODLongA_Iconst(c.out, s_signed(c), n, nullptr, 0, 0, c.self.sym, c.self.offset, banked, k);
    });
}

void long_math_const(brg_ctx_t &c, const attrib_t &value, int which, const attrib_t &cnst, int integer)
{
    const regsyms_t &R = regsyms(c.u);
    if (s_bytes(c) != 4)
        _assert("32-bit operator expected", __FILE__, __LINE__);
    c.out.node(cnst.ilist);
    c.out.node(value.ilist);
    gcnst_t k = cnst.gcnst;
    if (integer) {
        k = gcnst_t{};
        k.type = INT_CONST;
        k.value.ival = cnst.icnst;
    }
    s_store_const32(c.out, s_register(R, 4, which == LONG_A ? LONG_B : LONG_A), k);
    int is_signed = s_signed(c);
    long_op_t op = s_op(c.p->opcode);
    if (op == LONG_MUL)
        ozxCallCMATHZX(c.out, R.FXM3232sym);
    else
        ozxCallCMATHZX(c.out, is_signed ? R.FXD3232Ssym : R.FXD3232Usym);
    // A signed remainder by a negative constant: C's remainder takes the
    // dividend's sign, the library's the opposite one here.
    if (op == LONG_MOD && is_signed && k.type == INT_CONST && k.value.ival < 0) {
        c.out.inst(izx_NEGF(R.REMB3sym, 0));
        for (int i = 1; i < 4; i++)
            ozx_wf(c.out, INST_COMF, {R.REMB3sym, i}, OZX_F);
        c.out.inst(izx_MOVLW(0));
        for (int i = 1; i < 4; i++)
            ozx_wf(c.out, INST_ADDWFC, {R.REMB3sym, i}, OZX_F);
    }
}
