// The code notation's helpers that the generated calls share (seq.h).
#include "seq.h"

#include <cstdint>

#include "attrib.h"
#include "const.h"
#include "ozx.h"
#include "pcodell.h"

namespace {

// Bytes of the window that indexed literal-offset operands reach.
constexpr long kSlotWindow = 96;

} // namespace

// A null node gives the zero-initialised constant. Opcodes without a case in the switch keep all
// 32 bits of the value.
gcnst_t seq_node_constant(const pcodell_t *p)
{
    gcnst_t g{};
    if (p == nullptr)
        return g;
    const constant_t &k = p->data.expr.cnst.value;
    if (p->opcode == I_CNSTF) {
        g.type = FLOAT_CONST;
        g.value.bits = get_float_representation(k.value.word);
        return g;
    }
    g.type = INT_CONST;
    uint32_t v = get_unsigned_constant_value(k.type, k.value.word);
    // Clears the bits above the node's width, so that a value of 0xFFFFFFFF under I_CNST8 becomes
    // 255 and its bytes 1 to 3 read as 0.
    switch (p->opcode) {
    case I_CNST8: v &= 0xFF; break;
    case I_CNST16: v &= 0xFFFF; break;
    case I_CNST24: v &= 0xFFFFFF; break;
    default: break;
    }
    g.value.ival = static_cast<int32_t>(v);
    return g;
}

int32_t seq_member_offset(const pcodell_t *p)
{
    for (; p != nullptr; p = p->left)
        if (p->opcode == I_MEMBERRAM16)
            return p->data.expr.member.offset;
    return 0;
}

unsigned char seq_slot(long offset)
{
    // The remainder takes the sign of the offset, so negative offsets need one window added: 100
    // gives 4, while -3 gives -3 and then 93.
    long r = offset % kSlotWindow;
    if (r < 0)
        r += kSlotWindow;
    return static_cast<unsigned char>(r);
}

const pcodell_t *seq_constant_node(const pcodell_t *p)
{
    // The range test relies on the constant opcodes being numbered consecutively from I_CNST8 to
    // I_CNSTF.
    auto is_const = [](const pcodell_t *n) { return n != nullptr && n->opcode >= I_CNST8 && n->opcode <= I_CNSTF; };
    if (is_const(p) || p == nullptr)
        return p;
    if (is_const(p->right))
        return p->right;
    if (is_const(p->left))
        return p->left;
    return p;
}

const pcodell_t *seq_operator_node(const pcodell_t *p)
{
    if (p != nullptr && p->left != nullptr && pcodell_op_from_bytes(p->opcode) > 0)
        return p->left;
    // A test is passed through only when it looks at an I_cop operation; with another operand the
    // test node itself is the operator node.
    if (p != nullptr && (p->opcode == I_TST8 || p->opcode == I_TST16) && p->left != nullptr &&
        p->left->opcode >= I_cop8 && p->left->opcode <= I_cop32)
        return p->left;
    return p;
}
