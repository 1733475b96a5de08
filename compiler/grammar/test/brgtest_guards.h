// The costs, guards and penalties that the test grammar names.
#ifndef BRGTEST_GUARDS_H
#define BRGTEST_GUARDS_H

#include <cstdint>

#include "brg.h"
#include "pcodell.h"

// The 8-bit constant right or left kid is v.
inline bool test_right8_is(const pcodell_t *p, int32_t v) { return RIGHT_CHILD(p)->data.expr.cnst.value.value.int8 == v; }
inline bool test_left8_is(const pcodell_t *p, int32_t v) { return LEFT_CHILD(p)->data.expr.cnst.value.value.int8 == v; }
// The node's member offset is at most v; its bit-field is (is not) n bits wide.
inline bool test_offset_at_most(const pcodell_t *p, int32_t v) { return p->data.expr.member.offset <= v; }
inline bool test_bits_are(const pcodell_t *p, int32_t n) { return p->data.expr.member.bit_size == n; }
inline bool test_bits_are_not(const pcodell_t *p, int32_t n) { return p->data.expr.member.bit_size != n; }
// Never holds.
inline bool test_never(const pcodell_t *) { return false; }

// base plus the node's member offset; the value of the 16-bit constant node.
inline int32_t test_offset_cost(const pcodell_t *p, int32_t base) { return base + p->data.expr.member.offset; }
inline int32_t test_value_cost(const pcodell_t *p) { return p->data.expr.cnst.value.value.int16; }

#endif
