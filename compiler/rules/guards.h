// The guards of the selection grammar: named predicates on the node p that
// a rule's cost holds only when true (`guard right_is(0xFF)`). A constant
// kid is read at its own width (brg_costs.h).
#ifndef COMPILER_RULES_GUARDS_H
#define COMPILER_RULES_GUARDS_H

#include <cstdint>

#include "brg.h"
#include "brg_costs.h"
#include "ozx.h"
#include "pcodell.h"

namespace brg {

// The 8-bit constant right or left kid is v.
inline bool right_is(const pcodell_t *p, uint32_t v) { return brg_u8(RIGHT_CHILD(p)) == v; }
inline bool left_is(const pcodell_t *p, uint32_t v) { return brg_u8(LEFT_CHILD(p)) == v; }
// The 16- and 32-bit constant kid is v.
inline bool right16_is(const pcodell_t *p, uint32_t v) { return brg_u16(RIGHT_CHILD(p)) == v; }
inline bool left16_is(const pcodell_t *p, uint32_t v) { return brg_u16(LEFT_CHILD(p)) == v; }
inline bool right32_is(const pcodell_t *p, uint32_t v) { return brg_u32(RIGHT_CHILD(p)) == v; }
inline bool left32_is(const pcodell_t *p, uint32_t v) { return brg_u32(LEFT_CHILD(p)) == v; }
// The 8-bit constant right kid is at least v, below v.
inline bool right_at_least(const pcodell_t *p, uint32_t v) { return brg_u8(RIGHT_CHILD(p)) >= v; }
inline bool right_below(const pcodell_t *p, uint32_t v) { return brg_u8(RIGHT_CHILD(p)) < v; }
// The 8-bit constant right kid is a power of two, 2^n or more.
inline bool right_log2_at_least(const pcodell_t *p, int n) { return log2(brg_u8(RIGHT_CHILD(p))) >= n; }

// The node's commutative operation is (is not) cop: B_ADD, B_AND, B_OR, B_XOR.
inline bool cop_is(const pcodell_t *p, int32_t cop) { return brg_cop(p) == cop; }
inline bool cop_is_not(const pcodell_t *p, int32_t cop) { return brg_cop(p) != cop; }
// The operation is cop and the constant kid is v.
inline bool cop_right_is(const pcodell_t *p, int32_t cop, uint32_t v) { return cop_is(p, cop) && right_is(p, v); }
inline bool cop_left_is(const pcodell_t *p, int32_t cop, uint32_t v) { return cop_is(p, cop) && left_is(p, v); }
inline bool cop_right16_is(const pcodell_t *p, int32_t cop, uint32_t v) { return cop_is(p, cop) && right16_is(p, v); }
inline bool cop_left16_is(const pcodell_t *p, int32_t cop, uint32_t v) { return cop_is(p, cop) && left16_is(p, v); }
// The operation is cop and the 8-bit constant right kid a power of two.
inline bool cop_right_pow2(const pcodell_t *p, int32_t cop) { return cop_is(p, cop) && right_log2_at_least(p, 0); }

// The node's increment step is v.
inline bool step_is(const pcodell_t *p, int32_t v) { return p->data.expr.step == v; }

// Arithmetic (genzx-arith).
// The 8-bit constant right kid is 1 or 255 (one step up or down), odd.
inline bool right_is_1_or_255(const pcodell_t *p) { return right_is(p, 1) || right_is(p, 255); }
inline bool right_is_odd(const pcodell_t *p) { return (brg_u8(RIGHT_CHILD(p)) & 1) != 0; }
// The negated 8-bit constant right kid is a power of two; one of at most 2^n.
inline bool right_neg_pow2(const pcodell_t *p) { return log2((256 - brg_u8(RIGHT_CHILD(p))) & 255) >= 0; }
inline bool right_neg_pow2_at_most(const pcodell_t *p, int n)
{
    return right_neg_pow2(p) && log2((256 - brg_u8(RIGHT_CHILD(p))) & 255) <= n;
}
// The 16-bit constant right kid is below v.
inline bool right16_below(const pcodell_t *p, uint32_t v) { return brg_u16(RIGHT_CHILD(p)) < v; }
// The operation is cop and the complement of the 8-bit constant right kid
// a power of two (an AND that clears one bit).
inline bool cop_right_inv_pow2(const pcodell_t *p, int32_t cop)
{
    return cop_is(p, cop) && log2(brg_u8(RIGHT_CHILD(p)) ^ 0xFF) >= 0;
}
// The operation is one of two.
inline bool cop_is_either(const pcodell_t *p, int32_t a, int32_t b) { return cop_is(p, a) || cop_is(p, b); }
// Of the operation under a conversion (the left kid): its 16-bit constant
// right kid is v; its operation is cop and its constant right (left) kid v,
// or the low byte of its 32-bit constant right kid v.
inline bool inner_right16_is(const pcodell_t *p, uint32_t v) { return right16_is(LEFT_CHILD(p), v); }
inline bool inner_cop_right16_is(const pcodell_t *p, int32_t cop, uint32_t v)
{
    return cop_right16_is(LEFT_CHILD(p), cop, v);
}
inline bool inner_cop_left16_is(const pcodell_t *p, int32_t cop, uint32_t v)
{
    return cop_left16_is(LEFT_CHILD(p), cop, v);
}
inline bool inner_cop_right_low_is(const pcodell_t *p, int32_t cop, uint32_t v)
{
    return cop_is(LEFT_CHILD(p), cop) && (brg_u32(RIGHT_CHILD(LEFT_CHILD(p))) & 0xFF) == v;
}
// A rule kept for its number that no tree selects.
inline bool never(const pcodell_t *) { return false; }

} // namespace brg

#endif
