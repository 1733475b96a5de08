// What the selection grammar's cost terms read: a constant node's value at
// the constant's own width, the case count of a switch node, an
// identifier's frame offset (through sym.h), and the cost functions of the
// code-generation routines (log2, count_set_bits, the in-place shift costs).
#ifndef COMPILER_BRG_COSTS_H
#define COMPILER_BRG_COSTS_H

#include <cstdint>

#include "ozx.h"
#include "pcodell.h"
#include "sym.h"

// The value of an I_CNST8, I_CNST16, I_CNST24 or I_CNST32 node, unsigned at
// that width: nothing beyond the constant's own bytes is read.
inline uint32_t brg_u8(const pcodell_t *n)
{
    return (uint8_t)n->data.expr.cnst.value.value.int8;
}
inline uint32_t brg_u16(const pcodell_t *n)
{
    return (uint16_t)n->data.expr.cnst.value.value.int16;
}
inline uint32_t brg_u24(const pcodell_t *n)
{
    return (uint32_t)n->data.expr.cnst.value.value.int24 & 0xffffffu;
}
inline uint32_t brg_u32(const pcodell_t *n)
{
    return (uint32_t)n->data.expr.cnst.value.value.int32;
}

// True when the switch node's case list has exactly one entry.
bool brg_switch_one_case(const pcodell_t *p);

#endif
