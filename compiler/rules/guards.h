// The guards, costs and penalties of the selection grammar: named functions
// of the node p. A guard is a predicate that a rule's cost holds only when
// true (`guard right_is(0xFF)`); a cost gives the rule's own cost in program
// words when it depends on the node (`cost step_cost(7, 8)`); a penalty is a
// predicate that adds its price when true (`penalty bitf_stale_not(RIGHT)`).
// A constant kid is read at its own width (brg_costs.h).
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

// Bit-fields. An address fixed when the program is linked: a variable in
// RAM, a member of a structure at such an address or of a call's result
// (the result's copy), or either plus a constant.
inline bool fixed_ram_address(const pcodell_t *a)
{
    if (a->opcode == I_IDRAM8 || a->opcode == I_IDRAM16)
        return true;
    if (isPcodellMember(a))
        return isPcodellCall(LEFT_CHILD(a)) ||
               (isPcodellIndirection(LEFT_CHILD(a)) && fixed_ram_address(LEFT_CHILD(LEFT_CHILD(a))));
    if ((a->opcode == I_cop8 || a->opcode == I_cop16) && brg_cop(a) == B_ADD)
        return (fixed_ram_address(LEFT_CHILD(a)) && is_pcodell_constant(RIGHT_CHILD(a))) ||
               (is_pcodell_constant(LEFT_CHILD(a)) && fixed_ram_address(RIGHT_CHILD(a)));
    return false;
}
// The structure of the bit-field member node p can be addressed in place:
// it is not loaded through a computed address (a pointer, a variable
// index). Such a structure is reached through FSR0; taken as a value, it
// would be a copy in a temporary, and a write to the field would be lost.
inline bool field_in_place(const pcodell_t *p)
{
    const pcodell_t *s = LEFT_CHILD(p);
    return !isPcodellIndirection(s) || fixed_ram_address(LEFT_CHILD(s));
}
// The same for a one-bit field.
inline bool one_bit_field_in_place(const pcodell_t *p)
{
    return p->data.expr.member.bit_size == 1 && field_in_place(p);
}

// Shifts, aggregates and assignments (genzx-shift, genzx-aggregate,
// genzx-assign).
// The node's own member offset is v (a member of a pointed-to struct).
inline bool member_is(const pcodell_t *p, int32_t v) { return p->data.expr.member.offset == v; }
// The member offset of the first I_MEMBERRAM16 on the left spine, read
// unsigned, is at most v: the offset still fits the PLUSW0 index.
inline bool member_at_most(const pcodell_t *p, uint32_t v)
{
    for (const pcodell_t *n = p; n != nullptr; n = LEFT_CHILD(n))
        if (n->opcode == I_MEMBERRAM16)
            return static_cast<uint32_t>(n->data.expr.member.offset) <= v;
    return false;
}
// The same, and the 16-bit constant right kid is k.
inline bool member_at_most_right16_is(const pcodell_t *p, uint32_t v, uint32_t k)
{
    return member_at_most(p, v) && right16_is(p, k);
}
// The 16-bit constant right kid is below v.
inline bool right16_below(const pcodell_t *p, uint32_t v) { return brg_u16(RIGHT_CHILD(p)) < v; }
// The node's (its left kid's) bit-field is n bits wide.
inline bool bit_size_is(const pcodell_t *p, int32_t n) { return p->data.expr.member.bit_size == n; }
inline bool left_bit_size_is(const pcodell_t *p, int32_t n)
{
    return LEFT_CHILD(p)->data.expr.member.bit_size == n;
}
// The node's bit-field is n bits wide at member offset v.
inline bool bit_size_member_is(const pcodell_t *p, int32_t n, int32_t v)
{
    return bit_size_is(p, n) && member_is(p, v);
}

// Control, calls and statements (genzx-control, genzx-main).
// The node, a 16-bit constant, is below v.
inline bool cnst16_below(const pcodell_t *p, uint32_t v) { return brg_u16(p) < v; }
// The 24-bit constant right or left kid is v.
inline bool right24_is(const pcodell_t *p, uint32_t v) { return brg_u24(RIGHT_CHILD(p)) == v; }
inline bool left24_is(const pcodell_t *p, uint32_t v) { return brg_u24(LEFT_CHILD(p)) == v; }
// The tested node (the left kid) is an AND whose 16-bit constant right or
// left kid has no bit of mask set: one byte decides the test.
inline bool and_right16_clear(const pcodell_t *p, uint32_t mask)
{
    return brg_cop(LEFT_CHILD(p)) == B_AND && (brg_u16(RIGHT_CHILD(LEFT_CHILD(p))) & mask) == 0;
}
inline bool and_left16_clear(const pcodell_t *p, uint32_t mask)
{
    return brg_cop(LEFT_CHILD(p)) == B_AND && (brg_u16(LEFT_CHILD(LEFT_CHILD(p))) & mask) == 0;
}
// The right kid tests a banked identifier (I_TST8(I_IND8RAM16(I_IDRAM16)))
// that is not volatile: its read may be merged into an OR chain.
inline bool right_tested_not_volatile(const pcodell_t *p)
{
    return !brg_volatile_var(LEFT_CHILD(LEFT_CHILD(RIGHT_CHILD(p))));
}
// The node, an identifier of the frame, has frame offset v, v or more.
inline bool frame_offset_is(const pcodell_t *p, int32_t v) { return p->data.expr.var.sym->data.var.offset == v; }
inline bool frame_offset_at_least(const pcodell_t *p, int32_t v)
{
    return p->data.expr.var.sym->data.var.offset >= v;
}
// The general constant n stands for (through assignments, conversions and
// comma nodes down to its constant) is no float constant: the integer
// comparisons read it as an integer or an address.
inline bool brg_gcnst_not_float(const pcodell_t *n)
{
    while (n != nullptr) {
        if (n->opcode == I_RIGHT || (n->opcode >= I_MOV8 && n->opcode <= I_MOV32))
            n = RIGHT_CHILD(n);
        else if (pcodell_op_from_bytes(n->opcode) > 0)
            n = LEFT_CHILD(n);
        else
            return n->opcode != I_CNSTF;
    }
    return true;
}
inline bool right_not_float(const pcodell_t *p) { return brg_gcnst_not_float(RIGHT_CHILD(p)); }
inline bool left_not_float(const pcodell_t *p) { return brg_gcnst_not_float(LEFT_CHILD(p)); }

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
// Arithmetic with a general constant (genzx-arith): of the operation under
// a conversion (the left kid), the constant right or left kid is no float.
inline bool inner_right_not_float(const pcodell_t *p) { return right_not_float(LEFT_CHILD(p)); }
inline bool inner_left_not_float(const pcodell_t *p) { return left_not_float(LEFT_CHILD(p)); }

// A rule kept for its number that no tree selects.
inline bool never(const pcodell_t *) { return false; }

// ------------------------------------------------------------------ costs
// The node of the rule's pattern that a cost or penalty reads: the rule's
// own node, its left or right kid, or the left kid's left kid.
enum node_at_t { NODE, LEFT, RIGHT, LEFT_LEFT };
inline const pcodell_t *node_at(const pcodell_t *p, node_at_t at)
{
    switch (at) {
    case LEFT: return LEFT_CHILD(p);
    case RIGHT: return RIGHT_CHILD(p);
    case LEFT_LEFT: return LEFT_CHILD(LEFT_CHILD(p));
    default: return p;
    }
}

// By the node's increment step: `one` for a step of 1, `other` for any
// other (the step then takes a literal).
inline int32_t step_cost(const pcodell_t *p, int32_t one, int32_t other)
{
    return p->data.expr.step == 1 ? one : other;
}
// By the node's commutative operation.
inline int32_t cop_cost(const pcodell_t *p, int32_t add, int32_t and_, int32_t or_, int32_t xor_)
{
    return brg_by_cop(p, add, and_, or_, xor_);
}

// In-place 8-bit shifts: `base` words and the shift, whose count is the
// 8-bit constant right kid (shl, shr), its power of two (a multiplication
// or division by it: mul_pow2, div_pow2) or the power of two of its
// negation (mul_neg_pow2). The slot forms shift a frame slot.
inline int32_t shl_cost(const pcodell_t *p, int32_t base)
{
    return base + ozxSHL8InPlaceByConstCost(brg_u8(RIGHT_CHILD(p)));
}
inline int32_t shr_cost(const pcodell_t *p, int32_t base)
{
    return base + ozxSHR8InPlaceByConstCost(brg_u8(RIGHT_CHILD(p)));
}
inline int32_t shl_slot_cost(const pcodell_t *p, int32_t base)
{
    return base + ozxSHL8InPlaceByConstCost_idx(brg_u8(RIGHT_CHILD(p)));
}
inline int32_t shr_slot_cost(const pcodell_t *p, int32_t base)
{
    return base + ozxSHR8InPlaceByConstCost_idx(brg_u8(RIGHT_CHILD(p)));
}
inline int32_t mul_pow2_cost(const pcodell_t *p, int32_t base)
{
    return base + ozxSHL8InPlaceByConstCost(log2(brg_u8(RIGHT_CHILD(p))));
}
inline int32_t div_pow2_cost(const pcodell_t *p, int32_t base)
{
    return base + ozxSHR8InPlaceByConstCost(log2(brg_u8(RIGHT_CHILD(p))));
}
inline int32_t mul_pow2_slot_cost(const pcodell_t *p, int32_t base)
{
    return base + ozxSHL8InPlaceByConstCost_idx(log2(brg_u8(RIGHT_CHILD(p))));
}
inline int32_t div_pow2_slot_cost(const pcodell_t *p, int32_t base)
{
    return base + ozxSHR8InPlaceByConstCost_idx(log2(brg_u8(RIGHT_CHILD(p))));
}
inline int32_t mul_neg_pow2_cost(const pcodell_t *p, int32_t base)
{
    return base + ozxSHL8InPlaceByConstCost(log2((256 - brg_u8(RIGHT_CHILD(p))) & 255));
}

// By the bits of the 8-bit constant right kid: `base` and its power of two
// (-1 when it is none), its bits set, its bits clear (one instruction each).
inline int32_t log2_cost(const pcodell_t *p, int32_t base) { return base + log2(brg_u8(RIGHT_CHILD(p))); }
inline int32_t set_bits_cost(const pcodell_t *p, int32_t base)
{
    return base + count_set_bits(brg_u8(RIGHT_CHILD(p)));
}
inline int32_t clear_bits_cost(const pcodell_t *p, int32_t base)
{
    return base + 8 - count_set_bits(brg_u8(RIGHT_CHILD(p)));
}
// By the bytes of the 16-bit constant right kid: `base` and its bytes that
// are not zero (a compare each), its bytes neither 0x00 nor 0xFF (a literal
// each); `zero` when it is 0, else `other`.
inline int32_t nonzero_bytes_cost(const pcodell_t *p, int32_t base)
{
    return base + brg_nonzero_bytes16(RIGHT_CHILD(p));
}
inline int32_t literal_bytes_cost(const pcodell_t *p, int32_t base)
{
    return base + brg_literal_bytes16(RIGHT_CHILD(p));
}
inline int32_t right16_zero_cost(const pcodell_t *p, int32_t zero, int32_t other)
{
    return brg_u16(RIGHT_CHILD(p)) == 0 ? zero : other;
}
// By the member offset of the member node at `at`: the offset itself (an
// address step per byte); `zero` when it is 0, else `other`.
inline int32_t offset_cost(const pcodell_t *p, node_at_t at) { return node_at(p, at)->data.expr.member.offset; }
inline int32_t offset_zero_cost(const pcodell_t *p, node_at_t at, int32_t zero, int32_t other)
{
    return node_at(p, at)->data.expr.member.offset == 0 ? zero : other;
}
// A switch of one case costs `words`; of more, the failed-guard price, so
// that the rule is only ever chosen when nothing else matches.
inline int32_t one_case_cost(const pcodell_t *p, int32_t words) { return brg_switch_one_case(p) ? words : 10000; }

// -------------------------------------------------------------- penalties
// The one-bit field value at `at` may be stale after its own store, is
// signed, is unsigned (brg_costs.h).
inline bool bitf_stale_not(const pcodell_t *p, node_at_t at) { return brg_bitf_stale_not(node_at(p, at)); }
inline bool bitf_signed(const pcodell_t *p, node_at_t at) { return brg_bitf_signed(node_at(p, at)); }
inline bool bitf_unsigned(const pcodell_t *p, node_at_t at) { return !brg_bitf_signed(node_at(p, at)); }
// The node's bit-field is not n bits wide.
inline bool bit_size_is_not(const pcodell_t *p, int32_t n) { return p->data.expr.member.bit_size != n; }
// The node's value is wider than n bytes.
inline bool wider_than(const pcodell_t *p, int32_t n) { return pcodell_op_bytes(p->opcode) > n; }

} // namespace brg

#endif
