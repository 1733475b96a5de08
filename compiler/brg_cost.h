// What the selection grammar's guards and dynamic costs read of a node:
// constants at their own width, the commutative operation, member offsets
// and bit-field widths, an identifier's volatility. Each is a small pure
// function of the node that a rule's cost clause names; the generated
// labelers include this file.
#ifndef COMPILER_BRG_COST_H
#define COMPILER_BRG_COST_H

#include <cstdint>

#include "ozx.h"
#include "pcodell.h"
#include "sym.h"
#include "type.h"

// The value of a constant leaf at its width: the byte of an I_CNST8 and the
// word of an I_CNST16 unsigned, the 24- and 32-bit values whole.
inline uint8_t cnst8(const pcodell_t *p)
{
    return (uint8_t)p->data.expr.cnst.value.value.int8;
}
inline uint16_t cnst16(const pcodell_t *p)
{
    return (uint16_t)p->data.expr.cnst.value.value.int16;
}
inline int32_t cnst24(const pcodell_t *p)
{
    return p->data.expr.cnst.value.value.int24;
}
inline int32_t cnst32(const pcodell_t *p)
{
    return p->data.expr.cnst.value.value.int32;
}

// Bytes of a 16-bit constant that are not zero (each needs its own compare).
inline int nonzero_bytes16(const pcodell_t *p)
{
    uint16_t v = cnst16(p);
    return ((v & 0x00FF) != 0) + ((v & 0xFF00) != 0);
}

// Bytes of a 16-bit constant that are neither 0x00 nor 0xFF: each is loaded
// into W, where the others take one CLRF or SETF.
inline int literal_bytes16(const pcodell_t *p)
{
    uint16_t v = cnst16(p);
    uint8_t lo = (uint8_t)v, hi = (uint8_t)(v >> 8);
    return (lo != 0x00 && lo != 0xFF) + (hi != 0x00 && hi != 0xFF);
}

// Exactly one of the byte's bits is set.
inline bool power_of_two8(uint8_t v)
{
    return log2((uint32_t)v) >= 0;
}

// The operation of an I_cop node: B_ADD, B_AND, B_OR or B_XOR.
inline int32_t cop(const pcodell_t *p)
{
    return p->data.expr.cop;
}

// A cost that depends on the operation alone.
inline int32_t by_cop(const pcodell_t *p, int32_t add, int32_t and_, int32_t or_, int32_t xor_)
{
    switch (cop(p)) {
    case B_ADD:
        return add;
    case B_AND:
        return and_;
    case B_OR:
        return or_;
    default:
        return xor_;
    }
}

// The byte offset of a member or bit-field node.
inline int32_t member_offset(const pcodell_t *p)
{
    return p->data.expr.member.offset;
}

// The offset, read as unsigned, is at most limit: a negative one fails.
inline bool member_offset_at_most(const pcodell_t *p, uint32_t limit)
{
    return (uint32_t)member_offset(p) <= limit;
}

// The bit-field node is one bit wide.
inline bool one_bit_field(const pcodell_t *p)
{
    return p->data.expr.member.bit_size == 1;
}

// The identifier node names a variable of volatile type.
inline bool volatile_var(const pcodell_t *p)
{
    const symbol_t *sym = p->data.expr.var.sym;
    return sym != nullptr && sym->data.var.type != nullptr && sym->data.var.type->is_volatile;
}

#endif
