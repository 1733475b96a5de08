// The guards on a general constant kid: a float constant fails them, an
// integer holds them, seen through a truncation of the operation. The cost
// functions and penalties, each on the constants and nodes it reads.
#include "guards.h"

#include <gtest/gtest.h>

#include "pcodell.h"
#include "trn_stmt.h"

namespace guards_tests {

namespace {

struct NotFloatCase {
    const char *what;
    int left, right; // the operation's kids' opcodes
    bool right_holds, left_holds;
};

const NotFloatCase kCases[] = {
    {"an integer constant on the right", I_IDRAM16, I_CNST16, true, true},
    {"a float constant on the right", I_IDRAM16, I_CNSTF, false, true},
    {"a float constant on the left", I_CNSTF, I_IDRAM16, true, false},
};

} // namespace

TEST(Guards, NotFloatUnderATruncationLooksAtTheOperationsConstant)
{
    for (const NotFloatCase &k : kCases) {
        SCOPED_TRACE(k.what);
        pcodell_t left{}, right{}, op{}, conv{};
        left.opcode = k.left;
        right.opcode = k.right;
        op.opcode = I_cop16;
        op.left = &left;
        op.right = &right;
        conv.opcode = I_C16TO8;
        conv.left = &op;
        EXPECT_EQ(brg::inner_right_not_float(&conv), k.right_holds);
        EXPECT_EQ(brg::inner_left_not_float(&conv), k.left_holds);
        EXPECT_EQ(brg::right_not_float(&op), k.right_holds);
        EXPECT_EQ(brg::left_not_float(&op), k.left_holds);
    }
}

// ------------------------------------------------------------------ costs

namespace {

// A node with kids, its constants set per width.
struct Tree {
    pcodell_t node{}, left{}, right{}, left_left{};
    Tree()
    {
        node.left = &left;
        node.right = &right;
        left.left = &left_left;
    }
    // The constant's value word; the costs read it at their own width.
    Tree &right_value(int32_t v)
    {
        right.data.expr.cnst.value.value.int32 = v;
        return *this;
    }
};

} // namespace

TEST(Costs, StepAndOperation)
{
    Tree t;
    for (int32_t step : {1, 2, -1}) {
        t.node.data.expr.step = step;
        EXPECT_EQ(brg::step_cost(&t.node, 7, 8), step == 1 ? 7 : 8) << step;
    }
    const struct {
        int32_t cop, cost;
    } cops[] = {{B_ADD, 11}, {B_AND, 10}, {B_OR, 9}, {B_XOR, 8}};
    for (auto &k : cops) {
        t.node.data.expr.cop = k.cop;
        EXPECT_EQ(brg::cop_cost(&t.node, 11, 10, 9, 8), k.cost) << k.cop;
    }
}

// The in-place shift of one byte by a count: 2 words for 1; 4 for 2, 3, 5
// and 6; 3 for 4 and 7; none for any other count. The count is the
// constant, its power of two or that of its negation, and only the
// constant's own byte is read.
TEST(Costs, InPlaceShifts)
{
    using Fn = int32_t (*)(const pcodell_t *, int32_t);
    const struct {
        const char *what;
        Fn fn;
        int32_t constant, base, cost;
    } cases[] = {
        {"shl by 1", brg::shl_cost, 1, 1, 1 + 2},
        {"shr by 4, only the low byte", brg::shr_cost, 0x104, 2, 2 + 3},
        {"shl of a slot by 3", brg::shl_slot_cost, 3, 0, 4},
        {"shr of a slot by 8", brg::shr_slot_cost, 8, 6, 6},
        {"mul by 8", brg::mul_pow2_cost, 8, 1, 1 + 4},
        {"mul by 3, no power", brg::mul_pow2_cost, 3, 1, 1},
        {"div by 16", brg::div_pow2_cost, 16, 2, 2 + 3},
        {"mul of a slot by 2", brg::mul_pow2_slot_cost, 2, 0, 2},
        {"div of a slot by 128", brg::div_pow2_slot_cost, 128, 0, 3},
        {"mul by -4", brg::mul_neg_pow2_cost, 0xFC, 1, 1 + 4},
        {"mul by -1", brg::mul_neg_pow2_cost, 0xFF, 3, 3},
    };
    for (auto &k : cases) {
        Tree t;
        t.right_value(k.constant);
        EXPECT_EQ(k.fn(&t.node, k.base), k.cost) << k.what;
    }
}

TEST(Costs, BitsAndBytesOfTheConstant)
{
    using Fn = int32_t (*)(const pcodell_t *, int32_t);
    const struct {
        const char *what;
        Fn fn;
        int32_t constant, base, cost;
    } cases[] = {
        {"log2 of 32, only the low byte", brg::log2_cost, 0x120, 1, 1 + 5},
        {"log2 of 6, no power", brg::log2_cost, 6, 1, 0},
        {"bits set", brg::set_bits_cost, 0xA5, 0, 4},
        {"bits clear", brg::clear_bits_cost, 0xF1, 0, 3},
        {"nonzero bytes of 0x0100", brg::nonzero_bytes_cost, 0x0100, 3, 4},
        {"nonzero bytes of 0x1201", brg::nonzero_bytes_cost, 0x1201, 4, 6},
        {"literal bytes of 0xFF00", brg::literal_bytes_cost, 0xFF00, 2, 2},
        {"literal bytes of 0x12FF, only the low 16 bits", brg::literal_bytes_cost, 0x3412FF, 2, 3},
    };
    for (auto &k : cases) {
        Tree t;
        t.right_value(k.constant);
        EXPECT_EQ(k.fn(&t.node, k.base), k.cost) << k.what;
    }
    Tree t;
    EXPECT_EQ(brg::right16_zero_cost(&t.right_value(0x10000).node, 6, 8), 6) << "only the low 16 bits";
    EXPECT_EQ(brg::right16_zero_cost(&t.right_value(0x100).node, 6, 8), 8);
}

// Member offsets are read at the place named: the left kid, the left kid's
// left kid.
TEST(Costs, MemberOffsetAndSwitchCases)
{
    Tree t;
    t.left.data.expr.member.offset = 5;
    t.left_left.data.expr.member.offset = 0;
    EXPECT_EQ(brg::offset_cost(&t.node, brg::LEFT), 5);
    EXPECT_EQ(brg::offset_zero_cost(&t.node, brg::LEFT_LEFT, 8, 10), 8);
    EXPECT_EQ(brg::offset_zero_cost(&t.node, brg::LEFT, 8, 10), 10);

    switch_case_t second{}, first{};
    first.next = &second;
    switch_record_t sw{};
    pcodell_t s{};
    s.opcode = I_SWITCH8; // the record is a switch's field
    s.data.sw = &sw;
    EXPECT_EQ(brg::one_case_cost(&s, 12), 10000) << "no case";
    sw.cases = &second;
    EXPECT_EQ(brg::one_case_cost(&s, 12), 12) << "one case";
    sw.cases = &first;
    EXPECT_EQ(brg::one_case_cost(&s, 12), 10000) << "two cases";
}

// A penalty reads the node at its place: a one-bit field assigned the
// negation of a field reached through a pointer may read stale at the right
// kid, and nowhere else.
TEST(Penalties, ReadTheNodeAtTheirPlace)
{
    pcodell_t to_field{}, to{}, from_field{}, from{}, negated{}, store{}, other{}, top{};
    to_field.opcode = from_field.opcode = I_BITFRAM16;
    to.opcode = from.opcode = I_IND8RAM16;
    to.left = &to_field;
    from.left = &from_field;
    negated.opcode = I_LNOT;
    negated.left = &from;
    store.opcode = I_MOV8;
    store.left = &to;
    store.right = &negated;
    other.opcode = I_NOP;
    top.left = &other;
    top.right = &store;
    EXPECT_TRUE(brg::bitf_stale_not(&top, brg::RIGHT));
    EXPECT_FALSE(brg::bitf_stale_not(&top, brg::LEFT));
    EXPECT_FALSE(brg::bitf_stale_not(&top, brg::NODE));
    EXPECT_TRUE(brg::bitf_stale_not(&store, brg::NODE));

    // The field's sign, found down the left kids.
    to_field.data.expr.member.is_signed = 1;
    EXPECT_TRUE(brg::bitf_signed(&store, brg::LEFT));
    EXPECT_FALSE(brg::bitf_unsigned(&store, brg::LEFT));
    EXPECT_FALSE(brg::bitf_signed(&negated, brg::LEFT)) << "the other field";
    EXPECT_TRUE(brg::bitf_unsigned(&negated, brg::LEFT));

    to_field.data.expr.member.bit_size = 1;
    EXPECT_FALSE(brg::bit_size_is_not(&to_field, 1));
    EXPECT_TRUE(brg::bit_size_is_not(&to_field, 2));
    pcodell_t wide{};
    wide.opcode = I_CNST32;
    EXPECT_TRUE(brg::wider_than(&wide, 2));
    wide.opcode = I_CNST16;
    EXPECT_FALSE(brg::wider_than(&wide, 2));
}

} // namespace guards_tests
