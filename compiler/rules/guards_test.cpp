// The guards on a general constant kid: a float constant fails them, an
// integer holds them, seen through a truncation of the operation.
#include "guards.h"

#include <gtest/gtest.h>

#include "pcodell.h"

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
