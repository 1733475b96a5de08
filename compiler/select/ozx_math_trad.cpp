// The non-extended build's multiplication, division and modulo through the
// math registers.
//
// A library call takes its operands in the A and B registers of the width
// and leaves a product in the A registers (twice the width), a quotient in
// A and a remainder in the remainder registers (regsym.h). A constant
// operand is worked inline where a shift, a mask or a negation does it and
// is otherwise stored into the B registers for the library.
//
// Unsigned constants whose negation is a power of two (0x10000 - 2^e,
// 2^32 - 2^e) are divided and reduced by the library like any other
// unsigned constant: negating and shifting, or masking, gives the result of
// the signed constant -2^e, not the unsigned one.
#include "ozx_ops.h"

#include "ozx_emit.h"
#include "sym.h"

namespace {

// ------------------------------------------------------------ registers

// The math registers of one width: the first operand and quotient (A), the
// second operand (B), the remainder and the low bytes of the product.
struct s_regs_t {
    symbol_t *a, *b, *rem, *product;
};

s_regs_t s_regs(const regsyms_t &R, int n)
{
    switch (n) {
    case 2: return {R.AARGB1sym, R.BARGB1sym, R.REMB1sym, R.AARGB3sym};
    case 3: return {R.AARGB2sym, R.BARGB2sym, R.REMB2sym, R.AARGB5sym};
    case 4: return {R.AARGB3sym, R.BARGB3sym, R.REMB3sym, R.AARGB7sym};
    }
    KV_ASSERT(!"math register width");
    return {};
}

symbol_t *s_multiply_routine(const regsyms_t &R, int n)
{
    switch (n) {
    case 2: return R.FXM1616Usym;
    case 3: return R.FXM2424Usym;
    }
    return R.FXM3232sym;
}

symbol_t *s_divide_routine(const regsyms_t &R, int n, int is_signed)
{
    switch (n) {
    case 2: return is_signed ? R.FXD1616Ssym : R.FXD1616Usym;
    case 3: return is_signed ? R.FXD2424Ssym : R.FXD2424Usym;
    }
    return is_signed ? R.FXD3232Ssym : R.FXD3232Usym;
}

bool s_is(const symbol_t *sym, int32_t offset, const symbol_t *reg)
{
    return ozx_same(sym, offset, reg, 0);
}

// The value's bytes of a constant, and its value as a signed number of n
// bytes.
uint32_t s_mask(int n)
{
    return n >= 4 ? 0xFFFFFFFFu : (1u << (8 * n)) - 1;
}

int64_t s_signed_value(int n, uint32_t k)
{
    uint32_t sign = 1u << (8 * n - 1);
    k &= s_mask(n);
    return (k & sign) ? static_cast<int64_t>(k) - (static_cast<int64_t>(s_mask(n)) + 1) : static_cast<int64_t>(k);
}

gcnst_t s_int_const(uint32_t value)
{
    gcnst_t c{};
    c.type = INT_CONST;
    c.value.ival = static_cast<int32_t>(value);
    return c;
}

// n bytes of a constant into a location.
void s_store_const(ozx_list_t &out, int n, symbol_t *sym, int32_t offset, int banked, uint32_t value)
{
    gcnst_t c = s_int_const(value);
    if (n == 2)
        ozxMOV16_Gconst(out, sym, offset, banked, &c);
    else
        ozxMOVLong_Gconst(out, n, sym, offset, banked, &c);
}

// n zero bytes into a location; a value at FSR0 or in program memory is
// cleared upwards and the pointer walked back to its low byte.
void s_clear(ozx_list_t &out, int n, symbol_t *sym, int32_t offset, int banked)
{
    const regsyms_t &R = regsyms(out.u);
    switch (ozx_kind(R, sym)) {
    case OZX_FSR0:
        for (int i = 0; i < n; i++)
            out.inst(izx_CLRF(i < n - 1 ? R.POSTINC0sym : R.INDF0sym, 0));
        for (int i = 1; i < n; i++)
            ozx_wf(out, INST_MOVF, {R.POSTDEC0sym, 0}, OZX_F);
        break;
    case OZX_ROM:
        out.inst(izx_CLRF(R.TABLATsym, 0));
        for (int i = 0; i < n; i++)
            out.inst(i < n - 1 ? izx_TBLWTPOSTINC() : izx_TBLWT());
        for (int i = 1; i < n; i++)
            out.inst(izx_TBLRDPOSTDEC());
        break;
    default: s_store_const(out, n, sym, offset, banked, 0); break;
    }
}

void s_copy(ozx_list_t &out, int n, symbol_t *dst, int32_t dst_offset, symbol_t *src, int32_t src_offset)
{
    if (n == 2)
        ozxMOV16(out, dst, dst_offset, src, src_offset);
    else
        ozxMOVLong(out, n, dst, dst_offset, src, src_offset);
}

// The n bytes of a compound destination into a register and back. A value
// at FSR0 or in program memory is loaded upwards and stored downwards, so
// that the pointer ends at its low byte.
void s_load(ozx_list_t &out, int n, symbol_t *reg, symbol_t *sym, int32_t offset)
{
    const regsyms_t &R = regsyms(out.u);
    switch (ozx_kind(R, sym)) {
    case OZX_FSR0:
        for (int i = 0; i < n; i++)
            ozx_movff(out, i < n - 1 ? R.POSTINC0sym : R.INDF0sym, 0, reg, i);
        break;
    case OZX_ROM:
        for (int i = 0; i < n; i++) {
            out.inst(i < n - 1 ? izx_TBLRDPOSTINC() : izx_TBLRD());
            ozx_movff(out, R.TABLATsym, 0, reg, i);
        }
        break;
    default: s_copy(out, n, reg, 0, sym, offset); break;
    }
}

void s_store(ozx_list_t &out, int n, symbol_t *sym, int32_t offset, symbol_t *reg)
{
    const regsyms_t &R = regsyms(out.u);
    switch (ozx_kind(R, sym)) {
    case OZX_FSR0:
        for (int i = n - 1; i >= 0; i--)
            ozx_movff(out, reg, i, i > 0 ? R.POSTDEC0sym : R.INDF0sym, 0);
        break;
    case OZX_ROM:
        for (int i = n - 1; i >= 0; i--) {
            ozx_movff(out, reg, i, R.TABLATsym, 0);
            out.inst(i > 0 ? izx_TBLWTPOSTDEC() : izx_TBLWT());
        }
        break;
    default: s_copy(out, n, sym, offset, reg, 0); break;
    }
}

// The remainder negated in place when the saved divisor's top byte in
// TABLAT is negative (sign mode 0) or always (2): the one's complement,
// then one added through the carry.
void s_negate_remainder(ozx_list_t &out, int n, int sign_mode)
{
    const regsyms_t &R = regsyms(out.u);
    symbol_t *r = s_regs(R, n).rem;
    if (sign_mode == 0)
        out.node(objBTFBCLiteral(R.TABLATsym, 0, 0, 7, 2 * n + 2, out.line, out.file));
    for (int i = 0; i < n; i++)
        ozx_wf(out, INST_COMF, {r, i}, OZX_F);
    ozx_wf(out, INST_INCF, {r, 0}, OZX_F);
    out.inst(izx_MOVLW(0));
    for (int i = 1; i < n; i++)
        ozx_wf(out, INST_ADDWFC, {r, i}, OZX_F);
}

// x = x % y with the destination loaded and stored through `load` and
// `store` (n = 2 copies, wider values walk their pointer back).
template <typename Load, typename Store>
ocode_t *s_mod_assign(ozx_list_t &out, int is_signed, int n, int sign_mode, symbol_t *src, int32_t src_offset, Load load,
                      Store store)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    s_regs_t r = s_regs(R, n);
    if (!s_is(src, src_offset, r.b))
        s_copy(out, n, r.b, 0, src, src_offset);
    load();
    // The divisor's top byte, for the sign of the remainder; a divisor read
    // from program memory left it in TABLAT already.
    if (is_signed && sign_mode == 0 && src != R.TBLPTRDEREFsym)
        ozx_movff(out, r.b, n - 1, R.TABLATsym, 0);
    ozxCallCMATHZX(out, s_divide_routine(R, n, is_signed));
    if (is_signed && sign_mode != 1)
        s_negate_remainder(out, n, sign_mode);
    store(r.rem);
    return out.since(mark);
}

// The 1-byte AND of a location with a mask byte; the number of program
// words it emitted.
int s_and(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, uint32_t mask)
{
    int words = 0;
    ozxcop8A_Iconst(out, B_AND, sym, offset, banked, static_cast<int32_t>(mask & 0xFF), &words);
    return words;
}

uint32_t s_mask_byte(uint32_t m, int i)
{
    return (m >> (8 * i)) & 0xFF;
}

} // namespace

// ------------------------------------------------------------ 16 bits

ocode_t *ozxLoadLW(ozx_list_t &out, int32_t literal)
{
    ocode_t *mark = out.tail;
    out.inst(izx_MOVLW(literal));
    return out.since(mark);
}

ocode_t *ozxMUL16A(ozx_list_t &out, symbol_t *dst, int32_t dst_offset, symbol_t *src, int32_t src_offset)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    bool src_in_a = s_is(src, src_offset, R.AARGB1sym);
    if (!src_in_a && !s_is(src, src_offset, R.BARGB1sym))
        ozxMOV16(out, R.BARGB1sym, 0, src, src_offset);
    // The product does not depend on the order of the factors.
    ozxMOV16(out, src_in_a ? R.BARGB1sym : R.AARGB1sym, 0, dst, dst_offset);
    ozxCallCMATHZX(out, R.FXM1616Usym);
    ozxMOV16(out, dst, dst_offset, R.AARGB3sym, 0);
    return out.since(mark);
}

ocode_t *ozxDIV16A(ozx_list_t &out, int is_signed, symbol_t *dst, int32_t dst_offset, symbol_t *src, int32_t src_offset)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    if (!s_is(src, src_offset, R.BARGB1sym))
        ozxMOV16(out, R.BARGB1sym, 0, src, src_offset);
    ozxMOV16(out, R.AARGB1sym, 0, dst, dst_offset);
    ozxCallCMATHZX(out, s_divide_routine(R, 2, is_signed));
    ozxMOV16(out, dst, dst_offset, R.AARGB1sym, 0);
    return out.since(mark);
}

ocode_t *ozxMOD16A(ozx_list_t &out, int is_signed, int sign_mode, symbol_t *dst, int32_t dst_offset, symbol_t *src,
                   int32_t src_offset)
{
    const regsyms_t &R = regsyms(out.u);
    return s_mod_assign(
        out, is_signed, 2, sign_mode, src, src_offset, [&] { ozxMOV16(out, R.AARGB1sym, 0, dst, dst_offset); },
        [&](symbol_t *reg) { ozxMOV16(out, dst, dst_offset, reg, 0); });
}

ocode_t *ozxDIV16A_Iconst(ozx_list_t &out, int is_signed, symbol_t *sym, int32_t offset, int banked, int32_t k)
{
    const regsyms_t &R = regsyms(out.u);
    uint32_t x = static_cast<uint32_t>(k) & 0xFFFF;
    if (x == 0)
        return nullptr;
    int e = brg::log2(x);
    if (!is_signed && e >= 0)
        return ozxSHR16A_Iconst(out, 0, sym, offset, banked, e);
    if (is_signed && x == 0xFFFF)
        return ozxNegate16(out, sym, offset, banked);
    ocode_t *mark = out.tail;
    s_store_const(out, 2, R.BARGB1sym, 0, 0, x);
    ozxDIV16A(out, is_signed, sym, offset, R.BARGB1sym, 0);
    return out.since(mark);
}

ocode_t *ozxMOD16A_Iconst(ozx_list_t &out, int is_signed, symbol_t *sym, int32_t offset, int banked, int32_t k)
{
    const regsyms_t &R = regsyms(out.u);
    uint32_t x = static_cast<uint32_t>(k) & 0xFFFF;
    if (x == 0)
        return nullptr;
    int e = brg::log2(x);
    if (e < 0 && is_signed)
        e = brg::log2((0x10000 - x) & 0xFFFF);
    if (e == 0) {
        ocode_t *mark = out.tail;
        s_store_const(out, 2, sym, offset, banked, 0);
        return out.since(mark);
    }
    if (e < 0 || is_signed) {
        ocode_t *mark = out.tail;
        s_store_const(out, 2, R.BARGB1sym, 0, 0, x);
        ozxMOD16A(out, is_signed, s_signed_value(2, x) >= 0 ? 1 : 2, sym, offset, R.BARGB1sym, 0);
        return out.since(mark);
    }
    // Unsigned by 2^e: the low e bits stay.
    uint32_t m = (1u << e) - 1, ml = s_mask_byte(m, 0), mh = s_mask_byte(m, 1);
    ocode_t *mark = out.tail;
    switch (ozx_kind(R, sym)) {
    case OZX_FSR0:
        if (s_and(out, R.POSTINC0sym, 0, 0, ml) == 0)
            ozx_wf(out, INST_MOVF, {R.POSTINC0sym, 0}, OZX_F);
        s_and(out, R.POSTDEC0sym, 0, 0, mh);
        break;
    case OZX_ROM:
        if (e <= 7) {
            out.inst(izx_TBLRD());
            s_and(out, R.TABLATsym, 0, 0, ml);
            out.inst(izx_TBLWTPOSTINC());
            out.inst(izx_CLRF(R.TABLATsym, 0));
        } else {
            out.inst(izx_TBLRDPOSTINC());
            if (mh == 0) {
                out.inst(izx_CLRF(R.TABLATsym, 0));
            } else {
                out.inst(izx_TBLRD());
                s_and(out, R.TABLATsym, 0, 0, mh);
            }
        }
        out.inst(izx_TBLWTPOSTDEC());
        break;
    default: {
        ozx_list_t ands(out.u, out.line, out.file);
        int words = s_and(ands, sym, offset + 1, banked, mh);
        words += s_and(ands, sym, offset, banked, ml);
        if (words > 0)
            out.inst(izx_BANKSEL(sym, offset));
        out.node(ands.head);
        break;
    }
    }
    return out.since(mark);
}

// ------------------------------------------------------------ 3 and 4 bytes

ocode_t *ozxMULLong(ozx_list_t &out, int n, symbol_t *a, int32_t a_offset, symbol_t *b, int32_t b_offset)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    s_regs_t r = s_regs(R, n);
    bool a_in_a = s_is(a, a_offset, r.a), a_in_b = s_is(a, a_offset, r.b);
    bool b_in_a = s_is(b, b_offset, r.a), b_in_b = s_is(b, b_offset, r.b);
    // Each operand goes into the registers the other does not hold.
    if (!a_in_a && !a_in_b)
        ozxMOVLong(out, n, b_in_a ? r.b : r.a, 0, a, a_offset);
    if (!b_in_a && !b_in_b)
        ozxMOVLong(out, n, a_in_b ? r.a : r.b, 0, b, b_offset);
    ozxCallCMATHZX(out, s_multiply_routine(R, n));
    return out.since(mark);
}

ocode_t *ozxDIVLong(ozx_list_t &out, int is_signed, int n, symbol_t *a, int32_t a_offset, symbol_t *b, int32_t b_offset)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    s_regs_t r = s_regs(R, n);
    if (!s_is(a, a_offset, r.a))
        ozxMOVLong(out, n, r.a, 0, a, a_offset);
    if (!s_is(b, b_offset, r.b))
        ozxMOVLong(out, n, r.b, 0, b, b_offset);
    ozxCallCMATHZX(out, s_divide_routine(R, n, is_signed));
    return out.since(mark);
}

ocode_t *ozxMODLong(ozx_list_t &out, int is_signed, int n, symbol_t *a, int32_t a_offset, symbol_t *b, int32_t b_offset)
{
    const regsyms_t &R = regsyms(out.u);
    if (!is_signed)
        return ozxDIVLong(out, 0, n, a, a_offset, b, b_offset);
    ocode_t *mark = out.tail;
    s_regs_t r = s_regs(R, n);
    if (!s_is(a, a_offset, r.a))
        ozxMOVLong(out, n, r.a, 0, a, a_offset);
    if (!s_is(b, b_offset, r.b))
        ozxMOVLong(out, n, r.b, 0, b, b_offset);
    ozx_movff(out, r.b, n - 1, R.TABLATsym, 0);
    ozxCallCMATHZX(out, s_divide_routine(R, n, 1));
    out.node(objBTFBCLiteral(R.TABLATsym, 0, 0, 7, 2 * n + 1, out.line, out.file));
    ozxNegateLong(out, n, r.rem, 0, 0);
    return out.since(mark);
}

namespace {

// dst = dst * src, dst / src and dst % src on 3 or 4 bytes; with `loaded`
// the destination's value is in its math register already.
ocode_t *s_mul_long(ozx_list_t &out, int n, symbol_t *dst, int32_t dst_offset, symbol_t *src, int32_t src_offset,
                    bool loaded)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    s_regs_t r = s_regs(R, n);
    bool src_in_a = s_is(src, src_offset, r.a);
    if (!src_in_a && !s_is(src, src_offset, r.b))
        ozxMOVLong(out, n, r.b, 0, src, src_offset);
    if (!loaded)
        s_load(out, n, src_in_a ? r.b : r.a, dst, dst_offset);
    ozxCallCMATHZX(out, s_multiply_routine(R, n));
    s_store(out, n, dst, dst_offset, r.product);
    return out.since(mark);
}

ocode_t *s_div_long(ozx_list_t &out, int is_signed, int n, symbol_t *dst, int32_t dst_offset, symbol_t *src,
                    int32_t src_offset, bool loaded)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    s_regs_t r = s_regs(R, n);
    if (!s_is(src, src_offset, r.b))
        ozxMOVLong(out, n, r.b, 0, src, src_offset);
    if (!loaded)
        s_load(out, n, r.a, dst, dst_offset);
    ozxCallCMATHZX(out, s_divide_routine(R, n, is_signed));
    s_store(out, n, dst, dst_offset, r.a);
    return out.since(mark);
}

ocode_t *s_mod_long(ozx_list_t &out, int is_signed, int n, int sign_mode, symbol_t *dst, int32_t dst_offset,
                    symbol_t *src, int32_t src_offset, bool loaded)
{
    const regsyms_t &R = regsyms(out.u);
    return s_mod_assign(
        out, is_signed, n, sign_mode, src, src_offset,
        [&] {
            if (!loaded)
                s_load(out, n, s_regs(R, n).a, dst, dst_offset);
        },
        [&](symbol_t *reg) { s_store(out, n, dst, dst_offset, reg); });
}

// The constant of a Long operation on the value at sym + offset, stored
// into B, the second operand, before the operation loads the value into
// A. A value that is in B already (the divisor of an outer division) is
// not overwritten: a product, whose factors may come either way round,
// takes the constant in A; a quotient or a remainder has the value moved
// to A first. In both the value is then in its register (`loaded`).
struct s_const_operand_t {
    symbol_t *reg; // the constant's register
    bool loaded;
};

s_const_operand_t s_const_operand(ozx_list_t &out, int n, symbol_t *sym, int32_t offset, uint32_t x,
                                  bool either_way)
{
    const regsyms_t &R = regsyms(out.u);
    s_regs_t r = s_regs(R, n);
    const bool in_b = s_is(sym, offset, r.b);
    if (in_b && !either_way)
        s_copy(out, n, r.a, 0, r.b, 0);
    symbol_t *reg = in_b && either_way ? r.a : r.b;
    s_store_const(out, n, reg, 0, 0, x);
    return {reg, in_b};
}

} // namespace

ocode_t *ozxMULLongA(ozx_list_t &out, int n, symbol_t *dst, int32_t dst_offset, symbol_t *src, int32_t src_offset)
{
    return s_mul_long(out, n, dst, dst_offset, src, src_offset, false);
}

ocode_t *ozxDIVLongA(ozx_list_t &out, int is_signed, int n, symbol_t *dst, int32_t dst_offset, symbol_t *src,
                     int32_t src_offset)
{
    return s_div_long(out, is_signed, n, dst, dst_offset, src, src_offset, false);
}

ocode_t *ozxMODLongA(ozx_list_t &out, int is_signed, int n, int sign_mode, symbol_t *dst, int32_t dst_offset, symbol_t *src,
                     int32_t src_offset)
{
    return s_mod_long(out, is_signed, n, sign_mode, dst, dst_offset, src, src_offset, false);
}

ocode_t *ozxMULLongA_Iconst(ozx_list_t &out, int n, symbol_t *sym, int32_t offset, int banked, int32_t k)
{
    uint32_t mask = s_mask(n), x = static_cast<uint32_t>(k) & mask;
    ocode_t *mark = out.tail;
    int e = brg::log2(x), f = brg::log2((0u - x) & mask);
    if (x == 0) {
        s_clear(out, n, sym, offset, banked);
    } else if (e >= 0) {
        ozxSHLLongA_Iconst(out, n, sym, offset, banked, e);
    } else if (f >= 0) {
        ozxNegateLong(out, n, sym, offset, banked);
        ozxSHLLongA_Iconst(out, n, sym, offset, banked, f);
    } else {
        const s_const_operand_t operand = s_const_operand(out, n, sym, offset, x, true);
        s_mul_long(out, n, sym, offset, operand.reg, 0, operand.loaded);
    }
    return out.since(mark);
}

ocode_t *ozxDIVLongA_Iconst(ozx_list_t &out, int is_signed, int n, symbol_t *sym, int32_t offset, int banked, int32_t k)
{
    uint32_t x = static_cast<uint32_t>(k) & s_mask(n);
    if (x == 0)
        return nullptr;
    int e = brg::log2(x);
    if (!is_signed && e >= 0)
        return ozxSHRLongA_Iconst(out, 0, n, sym, offset, banked, e);
    ocode_t *mark = out.tail;
    const s_const_operand_t operand = s_const_operand(out, n, sym, offset, x, false);
    s_div_long(out, is_signed, n, sym, offset, operand.reg, 0, operand.loaded);
    return out.since(mark);
}

ocode_t *ozxMODLongA_Iconst(ozx_list_t &out, int is_signed, int n, symbol_t *copy, int32_t copy_offset, int copy_banked,
                            symbol_t *sym, int32_t offset, int banked, int32_t k)
{
    const regsyms_t &R = regsyms(out.u);
    uint32_t mask = s_mask(n), x = static_cast<uint32_t>(k) & mask;
    if (ozx_same(copy, copy_offset, sym, offset))
        copy = nullptr;
    if (x == 0)
        return nullptr;
    ocode_t *mark = out.tail;
    int e = brg::log2(x);
    if (e < 0 && is_signed)
        e = brg::log2((0u - x) & mask);
    if (e == 0) {
        s_clear(out, n, sym, offset, banked);
        if (copy != nullptr)
            s_store_const(out, n, copy, copy_offset, copy_banked, 0);
        return out.since(mark);
    }
    if (e < 0 || is_signed) {
        const int sign_mode = s_signed_value(n, x) >= 0 ? 1 : 2;
        const s_const_operand_t operand = s_const_operand(out, n, sym, offset, x, false);
        s_mod_long(out, is_signed, n, sign_mode, sym, offset, operand.reg, 0, operand.loaded);
        if (copy != nullptr)
            ozxMOVLong(out, n, copy, copy_offset, s_regs(R, n).rem, 0);
        return out.since(mark);
    }
    // Unsigned by 2^e: each byte keeps its bits of the low e, and the copy
    // receives every byte of the result.
    uint32_t m = (e >= 32 ? 0xFFFFFFFFu : (1u << e) - 1) & mask;
    auto clear_copy = [&](ozx_list_t &list, int i) {
        ozx_banksel(list, copy, copy_offset, copy_banked);
        list.inst(izx_CLRF(copy, copy_offset + i));
    };
    // When no byte changes, only the copy is left.
    auto copy_only = [&](symbol_t *from, bool rom) {
        if (copy == nullptr)
            return;
        for (int i = 0; i < n; i++) {
            if (rom)
                out.inst(izx_TBLRDPOSTINC());
            ozx_movff(out, from, from == sym ? offset + i : 0, copy, copy_offset + i);
        }
    };
    ozx_list_t body(out.u, out.line, out.file);
    switch (ozx_kind(R, sym)) {
    case OZX_FSR0: {
        for (int i = 0; i < n; i++) {
            uint32_t mi = s_mask_byte(m, i);
            if (copy == nullptr) {
                if (s_and(body, R.POSTINC0sym, 0, 0, mi) == 0)
                    ozx_wf(body, INST_MOVF, {R.POSTINC0sym, 0}, OZX_F);
            } else if (mi != 0) {
                s_and(body, R.INDF0sym, 0, 0, mi);
                ozx_movff(body, R.POSTINC0sym, 0, copy, copy_offset + i);
            } else {
                body.inst(izx_CLRF(R.POSTINC0sym, 0));
                clear_copy(body, i);
            }
        }
        ocode_t *left = ozxRemoveTrailingPOSTINCs(body.u, body.head, nullptr);
        if (left == nullptr)
            copy_only(R.POSTINC0sym, false);
        out.node(left);
        break;
    }
    case OZX_ROM: {
        for (int i = 0; i < n; i++) {
            uint32_t mi = s_mask_byte(m, i);
            if (mi == 0xFF) {
                body.inst(izx_TBLRDPOSTINC());
            } else if (mi == 0) {
                body.inst(izx_CLRF(R.TABLATsym, 0));
                body.inst(izx_TBLWTPOSTINC());
            } else {
                body.inst(izx_TBLRD());
                s_and(body, R.TABLATsym, 0, 0, mi);
                body.inst(izx_TBLWTPOSTINC());
            }
            if (copy != nullptr && mi != 0)
                ozx_movff(body, R.TABLATsym, 0, copy, copy_offset + i);
            else if (copy != nullptr)
                clear_copy(body, i);
        }
        ocode_t *left = ozxRemoveTrailingTBLRDPOSTINCs(body.u, body.head, nullptr);
        if (left == nullptr)
            copy_only(R.TABLATsym, true);
        out.node(left);
        break;
    }
    default: {
        int words = 0;
        for (int i = 0; i < n; i++) {
            uint32_t mi = s_mask_byte(m, i);
            words += s_and(body, sym, offset + i, banked, mi);
            if (copy != nullptr && mi != 0)
                ozx_movff(body, sym, offset + i, copy, copy_offset + i);
            else if (copy != nullptr)
                clear_copy(body, i);
        }
        if (words == 0) {
            objFree(body.u, body.head);
            copy_only(sym, false);
        } else {
            ozx_banksel(out, sym, offset, banked);
            out.node(body.head);
        }
        break;
    }
    }
    return out.since(mark);
}
