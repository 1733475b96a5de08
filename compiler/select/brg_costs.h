// What the selection grammar's cost terms read: a constant node's value at
// the constant's own width, the case count of a switch node, an
// identifier's frame offset and volatility (through sym.h), the commutative
// operation of an I_cop node, and the cost functions of the
// code-generation routines (log2, count_set_bits, the in-place shift costs).
#ifndef COMPILER_BRG_COSTS_H
#define COMPILER_BRG_COSTS_H

#include <cstdint>

#include "ozx.h"
#include "pcodell.h"
#include "sym.h"
#include "type.h"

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

// Bytes of a 16-bit constant that are not zero (each needs a compare of its
// own), and bytes that are neither 0x00 nor 0xFF (each is loaded into W,
// where the others take one CLRF or SETF).
inline int brg_nonzero_bytes16(const pcodell_t *n)
{
    uint32_t v = brg_u16(n);
    return ((v & 0x00FFu) != 0) + ((v & 0xFF00u) != 0);
}
inline int brg_literal_bytes16(const pcodell_t *n)
{
    uint32_t lo = brg_u16(n) & 0xFFu, hi = brg_u16(n) >> 8;
    return (lo != 0x00 && lo != 0xFF) + (hi != 0x00 && hi != 0xFF);
}

// The operation of an I_cop node or its compound assignment: B_ADD, B_AND,
// B_OR or B_XOR.
inline int32_t brg_cop(const pcodell_t *n)
{
    return n->data.expr.cop;
}

// A cost that depends on the operation alone.
inline int32_t brg_by_cop(const pcodell_t *n, int32_t add, int32_t and_, int32_t or_, int32_t xor_)
{
    switch (brg_cop(n)) {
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

// True when the identifier node names a variable of volatile type.
inline bool brg_volatile_var(const pcodell_t *n)
{
    const symbol_t *sym = n->data.expr.var.sym;
    return sym != nullptr && sym->data.var.type != nullptr && sym->data.var.type->is_volatile;
}

// True when the one-bit field value the subtree at n stands for is signed:
// the member node's sign, found down the left children (an assignment's
// destination); a logical not makes it unsigned.
inline bool brg_bitf_signed(const pcodell_t *n)
{
    for (; n != nullptr; n = n->left) {
        if (pcodell_op_family(n->opcode) == PCODELL_FAM_BITF)
            return n->data.expr.member.is_signed != 0;
        if (n->opcode == I_LNOT)
            return false;
    }
    return false;
}

// The member node of the one-bit field in RAM that the value at n reads,
// through negations, tests and the byte conversions; null when n is no
// such read. `nested` is set when the way down meets an assignment, whose
// value may be its destination or its source.
inline const pcodell_t *brg_bitf_ram_member(const pcodell_t *n, bool &nested)
{
    for (; n != nullptr; n = n->left) {
        switch (n->opcode) {
        case I_LNOT:
        case I_TST8:
        case I_COM8:
        case I_C16TO8:
        case I_C8TO16S:
        case I_C8TO16U: break;
        case I_MOV8: nested = true; return nullptr;
        case I_IND8RAM8:
        case I_IND8RAM16: {
            const pcodell_t *m = n->left;
            return m != nullptr && (m->opcode == I_BITFRAM8 || m->opcode == I_BITFRAM16) ? m : nullptr;
        }
        default: return nullptr;
        }
    }
    return nullptr;
}

// The variable whose byte the member node's structure is, when the
// structure is a variable named directly; null for one reached through a
// pointer, an index or a nested member.
inline const symbol_t *brg_bitf_variable(const pcodell_t *member)
{
    const pcodell_t *s = member->left;
    if (s == nullptr || (s->opcode != I_IND8RAM8 && s->opcode != I_IND8RAM16) || s->left == nullptr)
        return nullptr;
    const pcodell_t *id = s->left;
    if (id->opcode != I_IDRAM8 && id->opcode != I_IDRAM16 && id->opcode != I_IDSTK)
        return nullptr;
    return id->data.expr.var.sym;
}

// True when n assigns a one-bit field in RAM the negation of a one-bit
// field that may be the destination itself: the same bit of the same
// variable, or either reached through a pointer. The store (one BTG when
// they are the same) changes the source, so the negated source read after
// it is the old value, not the assignment's: a rule that reads the value
// of such a node gets this penalty, and the value is computed in W before
// the store. A statement that drops the value keeps the store alone.
inline bool brg_bitf_stale_not(const pcodell_t *n)
{
    if (n == nullptr || n->opcode != I_MOV8)
        return false;
    bool nested = false;
    const pcodell_t *to = brg_bitf_ram_member(n->left, nested);
    const pcodell_t *from = brg_bitf_ram_member(n->right, nested);
    if (to == nullptr)
        return false;
    if (nested)
        return true;
    if (from == nullptr)
        return false;
    const symbol_t *a = brg_bitf_variable(to), *b = brg_bitf_variable(from);
    if (a == nullptr || b == nullptr)
        return true;
    return a == b && to->data.expr.member.offset == from->data.expr.member.offset &&
           to->data.expr.member.bit_offset == from->data.expr.member.bit_offset;
}

// True when the switch node's case list has exactly one entry.
bool brg_switch_one_case(const pcodell_t *p);

#endif
