// Operands of inline-assembly instructions: a symbol plus an offset, or a
// number computed from a constant expression.
#include <cstdint>

#include "const.h"
#include "diag.h"
#include "parse.h"

// Signed 32-bit arithmetic throughout; wrapping is done on the unsigned
// patterns so that overflow stays defined.
static int32_t s_compute_asm_constant(diag_t &d, const pcodehl_t *e)
{
    // Each case calls these to evaluate a child on demand, so the case decides whether and in what
    // order the operands are visited.
    auto l = [&d, e] { return s_compute_asm_constant(d, e->child1); };
    auto r = [&d, e] { return s_compute_asm_constant(d, e->child2); };
    auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    auto s = [](uint32_t v) { return static_cast<int32_t>(v); };
    switch (e->opcode) {
    case H_CNST:
        return get_signed_constant_value(static_cast<int32_t>(e->data[0].i),
                                         static_cast<uint32_t>(e->data[1].i));
    // Separate initialisers fix the order, left before right, and so the order of any diagnostics.
    // The sum wraps: INT32_MAX + 1 gives INT32_MIN.
    case H_ADD: { int32_t a = l(), b = r(); return s(u(a) + u(b)); }
    case H_SUB: { int32_t a = l(), b = r(); return s(u(a) - u(b)); }
    case H_MUL: { int32_t a = l(), b = r(); return s(u(a) * u(b)); }
    case H_DIV:
    case H_MOD: {
        int32_t a = l(), b = r();
        // A zero divisor yields the left operand so evaluation can go on: 7 / 0 and 7 % 0 both
        // give 7.
        if (b == 0) {
            post_error(d, 1104);
            return a;
        }
        // The true quotient, 2^31, does not fit in 32 bits and the division would be undefined;
        // the wrapped quotient is INT32_MIN again, the remainder 0.
        if (a == INT32_MIN && b == -1)
            return e->opcode == H_DIV ? a : 0;
        return e->opcode == H_DIV ? a / b : a % b;
    }
    case H_MINUS: return s(0u - u(l()));
    case H_PLUS: return l();
    case H_BNOT: return ~l();
    case H_LNOT: return l() == 0 ? 1 : 0;
    case H_EQ: { int32_t a = l(), b = r(); return a == b; }
    case H_NE: { int32_t a = l(), b = r(); return a != b; }
    case H_LT: { int32_t a = l(), b = r(); return a < b; }
    case H_GT: { int32_t a = l(), b = r(); return a > b; }
    case H_LTE: { int32_t a = l(), b = r(); return a <= b; }
    case H_GTE: { int32_t a = l(), b = r(); return a >= b; }
    // The right side is evaluated only when the left is nonzero, so 0 && 1 / 0 reports nothing.
    case H_LAND: return l() == 0 ? 0 : (r() != 0 ? 1 : 0);
    case H_LOR: return l() != 0 ? 1 : (r() != 0 ? 1 : 0);
    case H_BAND: { int32_t a = l(), b = r(); return a & b; }
    case H_BOR: { int32_t a = l(), b = r(); return a | b; }
    case H_BXOR: { int32_t a = l(), b = r(); return a ^ b; }
    // Masking keeps the count in 0..31, since a larger one is undefined in C++; 1 << 33 shifts by
    // 1 and gives 2.
    case H_SHL: { int32_t a = l(), b = r(); return s(u(a) << (u(b) & 31)); }
    case H_SHR: {
        // Arithmetic shift: the sign is kept.
        int32_t a = l();
        uint32_t n = u(r()) & 31;
        // A negative value is complemented, shifted and complemented back, which fills with ones:
        // -8 >> 1 goes 7, 3, -4.
        return a >= 0 ? s(u(a) >> n) : s(~(~u(a) >> n));
    }
    case H_CAST: return l();
    default:
        // An identifier that the caller has not taken as the symbol also ends here and counts as
        // 0.
        post_error(d, 1253);
        return 0;
    }
}

asm_operand_t *resolve_asm_constant_expression(unit_t &u, pcodehl_t *e)
{
    asm_operand_t *op = static_cast<asm_operand_t *>(hl_alloc(sizeof(asm_operand_t)));
    // One outer cast is stepped over so that a symbol beneath it is still recognised.
    if (e->opcode == H_CAST)
        e = e->child1;
    if (e->opcode == H_IDENT) {
        // The name moves into the operand; the node goes.
        op->symbol_name = e->data[0].s;
        // The operand holds the name now, so the node must not refer to it when freed. The offset
        // stays 0 from the zero-filled block.
        e->data[0].s = nullptr;
        hl_free_ast(e);
        return op;
    }
    // Matches a symbol only as the direct left operand; 4 + sym goes to the evaluator instead.
    if ((e->opcode == H_ADD || e->opcode == H_SUB) && e->child1->opcode == H_IDENT) {
        op->symbol_name = e->child1->data[0].s;
        int32_t v = s_compute_asm_constant(u.diag, e->child2);
        // Subtraction is stored as a negative offset, so sym - 4 gives -4; negating unsigned keeps
        // INT32_MIN defined.
        op->value = e->opcode == H_SUB ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
        return op;
    }
    // The symbol name stays null, which marks a plain number.
    op->value = s_compute_asm_constant(u.diag, e);
    return op;
}
