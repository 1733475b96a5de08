// Intermediate-tree builders: operator choice and constant folding.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "diag.h"
#include "ll.h"
#include "sym.h"
#include "trn_unit_testutil.h"
#include "type_testutil.h"

namespace ll_tests {

namespace {

// The file name given to the builders as source position. Tests that check where a position comes
// from use a different name beside it.
const char *const F = "t.c";

using LlFold = TrnUnitTest;
using LlBuild = TrnUnitTest;
using LlConstants = TrnUnitTest;
using LlCast = TrnUnitTest;
using LlMember = TrnUnitTest;
using LlDump = TrnUnitTest;

// An integer type of a size and signedness.
type_t *int_type(unit_t &u, int size, bool sign)
{
    // Sizes other than 1 to 3 end up as long, so callers pass 4 for a 32-bit type and nothing
    // larger.
    switch (size) {
    case 1: return tt_char(u, sign);
    case 2: return tt_int(u, sign);
    case 3: return tt_short_long(u, sign);
    default: return tt_long(u, sign);
    }
}

// Constant codes come in pairs by size, signed before unsigned: a signed char is 0, an unsigned
// char 1, a signed 3-byte value 2 * 2 + 0 = 4 and an unsigned long 7. An even code therefore means
// signed, which the cast test also relies on.
int32_t int_code(int size, bool sign)
{
    return 2 * (size - 1) + (sign ? 0 : 1);
}

// A typed integer constant holding `value` cut to the size.
pcodell_t *cnst(unit_t &u, int size, bool sign, int64_t value)
{
    // The conversion to 32 bits wraps negative values before the cut: -1 becomes 0xFFFFFFFF and
    // then 0xFFFF at size 2. A 4-byte value keeps the whole word.
    uint32_t w = static_cast<uint32_t>(value);
    if (size == 1)
        w &= 0xFF;
    else if (size == 2)
        w &= 0xFFFF;
    else if (size == 3)
        w &= 0xFFFFFF;
    // ll_constant leaves the node's type null, while the operator builders choose width and
    // signedness from the operands' types. The type has to be set here before the node can serve
    // as an operand.
    pcodell_t *p = ll_constant(u, int_code(size, sign), w, 1, F);
    p->type = int_type(u, size, sign);
    return p;
}

// A float constant keeps its bit pattern in the same word that integer constants use, so the value
// is converted with const_float_bits first and read back with const_bits_float.
pcodell_t *fcnst(unit_t &u, float f)
{
    pcodell_t *p = ll_constant(u, CT_FLOAT, const_float_bits(f), 1, F);
    p->type = tt_float(u);
    return p;
}

// A non-constant operand of a type.
pcodell_t *value(unit_t &u, type_t *t)
{
    // The node is an I_IND8RAM16 whatever type it is given. When a test then sees a 32-bit or
    // float operator above it, the builder must have gone by the type and not by the operand's
    // opcode.
    pcodell_t *p = pcodell_create(u, I_IND8RAM16, pcodell_create(u, I_IDRAM16, nullptr, nullptr, 1, F), nullptr, 1, F);
    p->type = t;
    return p;
}

// Reads the word by the constant's own code, and the caller says whether to take it as signed. The
// result is 64 bits wide so that both INT32_MIN and 4294967295 can be compared without wrapping.
int64_t read(const pcodell_t *p, bool sign)
{
    const constant_t &c = p->data.expr.cnst.value;
    return sign ? int64_t(get_signed_constant_value(c.type, c.value.word))
                : int64_t(get_unsigned_constant_value(c.type, c.value.word));
}

using builder_t = pcodell_t *(*)(unit_t &, pcodell_t *, pcodell_t *, long, const char *);

// One row of the folding table. Both operands get the same size and signedness, and `op` serves
// just the trace message.
struct FoldCase {
    const char *op;
    builder_t build;
    int size;
    bool sign;
    // Held in 64 bits so that signed and unsigned 32-bit values fit the same columns. The operands
    // are cut to `size` by cnst, so -7 in an unsigned 2-byte row means 65529.
    int64_t a, b, expect;
};

// Folds two constants per row and compares the result with the arithmetic wrapped at the operand
// width. It also pins down what the folded node looks like: a new node, at the operator's line,
// without a type.
TEST_F(LlFold, EveryOperatorAtEveryWidth)
{
    // Results wrap at the row's width. Unsigned 1-byte 200 + 100 is 300, which leaves 300 - 256 =
    // 44; signed 3-byte 3000 * 3000 is 9000000, which reads as 9000000 - 16777216 = -7777216.
    // Signed division truncates toward zero, so -7 / 2 is -3 and -7 % 3 is -1. The lowest value
    // divided by -1 wraps back to itself with remainder 0, a case that would overflow in plain
    // 32-bit C++ arithmetic.
    const FoldCase cases[] = {
        {"+", ll_add, 1, false, 200, 100, 44},
        {"+", ll_add, 1, true, 100, 100, -56},
        {"+", ll_add, 2, true, 200, 100, 300},
        {"+", ll_add, 2, true, 32767, 1, -32768},
        {"+", ll_add, 2, false, 65535, 2, 1},
        {"+", ll_add, 3, true, 8388607, 1, -8388608},
        {"+", ll_add, 3, false, 16777215, 1, 0},
        {"+", ll_add, 4, true, INT32_MAX, 1, INT32_MIN},
        {"+", ll_add, 4, false, 4294967295, 1, 0},
        {"-", ll_sub, 1, false, 1, 2, 255},
        {"-", ll_sub, 1, true, -128, 1, 127},
        {"-", ll_sub, 2, true, -32768, 1, 32767},
        {"-", ll_sub, 2, false, 0, 1, 65535},
        {"-", ll_sub, 3, true, -8388608, 1, 8388607},
        {"-", ll_sub, 3, false, 0, 1, 16777215},
        {"-", ll_sub, 4, true, INT32_MIN, 1, INT32_MAX},
        {"-", ll_sub, 4, false, 0, 1, 4294967295},
        {"*", ll_mul, 1, true, 16, 16, 0},
        {"*", ll_mul, 1, true, -3, 5, -15},
        {"*", ll_mul, 1, false, 15, 17, 255},
        {"*", ll_mul, 2, true, 300, 300, 24464},
        {"*", ll_mul, 2, false, 256, 256, 0},
        {"*", ll_mul, 3, true, 3000, 3000, -7777216},
        {"*", ll_mul, 3, false, 4096, 4097, 4096},
        {"*", ll_mul, 4, true, -2, 3, -6},
        {"*", ll_mul, 4, true, 65536, 65536, 0},
        {"*", ll_mul, 4, false, 4294967295, 2, 4294967294},
        {"/", ll_div, 1, true, -7, 2, -3},
        {"/", ll_div, 1, true, -128, -1, -128},
        {"/", ll_div, 1, false, 250, 3, 83},
        {"/", ll_div, 2, true, -7, 2, -3},
        {"/", ll_div, 2, true, -32768, -1, -32768},
        {"/", ll_div, 2, false, -7, 2, 32764},
        {"/", ll_div, 3, true, -1, 2, 0},
        {"/", ll_div, 3, true, -8388608, -1, -8388608},
        {"/", ll_div, 3, false, 16777215, 16, 1048575},
        {"/", ll_div, 4, true, INT32_MIN, -1, INT32_MIN},
        {"/", ll_div, 4, true, -9, 4, -2},
        {"/", ll_div, 4, false, 4294967295, 2, 2147483647},
        {"%", ll_mod, 1, true, -7, 3, -1},
        {"%", ll_mod, 1, true, -128, -1, 0},
        {"%", ll_mod, 1, false, 250, 7, 5},
        {"%", ll_mod, 2, true, -7, 3, -1},
        {"%", ll_mod, 2, true, -32768, -1, 0},
        {"%", ll_mod, 2, false, 65535, 10, 5},
        {"%", ll_mod, 3, true, -10, 3, -1},
        {"%", ll_mod, 3, true, -8388608, -1, 0},
        {"%", ll_mod, 3, false, 16777215, 1000, 215},
        {"%", ll_mod, 4, true, INT32_MIN, -1, 0},
        {"%", ll_mod, 4, true, -7, 2, -1},
        {"%", ll_mod, 4, false, 4294967295, 10, 5},
        {"&", ll_bitwise_and, 1, false, 0xF0, 0x3C, 0x30},
        {"&", ll_bitwise_and, 1, true, -1, 0x0F, 15},
        {"&", ll_bitwise_and, 2, true, -1, 0x1234, 0x1234},
        {"&", ll_bitwise_and, 3, false, 0xFF00FF, 0x00FFFF, 0x0000FF},
        {"&", ll_bitwise_and, 2, false, 0xFF0F, 0x0FF0, 0x0F00},
        {"&", ll_bitwise_and, 3, true, -1, -256, -256},
        {"&", ll_bitwise_and, 4, true, -1, INT32_MIN, INT32_MIN},
        {"&", ll_bitwise_and, 4, false, 0xFFFF0000, 0x00FFFF00, 0x00FF0000},
        {"|", ll_bitwise_or, 1, false, 0xF0, 0x0C, 0xFC},
        {"|", ll_bitwise_or, 2, false, 0xF0F0, 0x0F0F, 0xFFFF},
        {"|", ll_bitwise_or, 3, true, 0x800000, 1, -8388607},
        {"|", ll_bitwise_or, 4, true, 0xFFFF0000, 0x0000FFFF, -1},
        {"|", ll_bitwise_or, 1, true, -128, 1, -127},
        {"|", ll_bitwise_or, 2, true, -32768, 0x00FF, -32513},
        {"|", ll_bitwise_or, 3, false, 0xF00000, 0x0F0000, 0xFF0000},
        {"|", ll_bitwise_or, 4, false, 0x80000000, 1, 0x80000001},
        {"^", ll_bitwise_xor, 1, true, 0x0F, -1, -16},
        {"^", ll_bitwise_xor, 2, false, 0xFFFF, 0x00FF, 0xFF00},
        {"^", ll_bitwise_xor, 3, false, 0xFF00FF, 0x00FFFF, 0xFFFF00},
        {"^", ll_bitwise_xor, 4, false, 0x80000001, 1, 0x80000000},
        {"^", ll_bitwise_xor, 1, false, 0xAA, 0xFF, 0x55},
        {"^", ll_bitwise_xor, 2, true, -1, 1, -2},
        {"^", ll_bitwise_xor, 3, true, 0x7FFFFF, -1, -8388608},
        {"^", ll_bitwise_xor, 4, true, -1, INT32_MAX, INT32_MIN},
        {"<", ll_less_than, 1, true, -1, 1, 1},
        {"<", ll_less_than, 1, false, -1, 1, 0},
        {"<", ll_less_than, 2, true, -1, 1, 1},
        {"<", ll_less_than, 2, false, -1, 1, 0},
        {"<", ll_less_than, 3, true, -8388608, 8388607, 1},
        {"<", ll_less_than, 3, false, 16777215, 1, 0},
        {"<", ll_less_than, 4, true, INT32_MIN, 0, 1},
        {"<", ll_less_than, 4, false, 4294967295, 0, 0},
        {">", ll_greater_than, 1, true, -1, 1, 0},
        {">", ll_greater_than, 1, false, -1, 1, 1},
        {">", ll_greater_than, 2, true, 5, 5, 0},
        {">", ll_greater_than, 2, false, 40000, 1, 1},
        {">", ll_greater_than, 3, true, 1, -1, 1},
        {">", ll_greater_than, 3, false, 1, 16777215, 0},
        {">", ll_greater_than, 4, true, 0, INT32_MIN, 1},
        {">", ll_greater_than, 4, false, 0, 4294967295, 0},
        {"==", ll_equal, 1, true, -1, -1, 1},
        {"==", ll_equal, 1, false, 255, 254, 0},
        {"==", ll_equal, 2, true, -300, -300, 1},
        {"==", ll_equal, 2, false, 1, 2, 0},
        {"==", ll_equal, 3, true, -1, -1, 1},
        {"==", ll_equal, 3, false, 16777215, 16777215, 1},
        {"==", ll_equal, 4, true, INT32_MIN, INT32_MAX, 0},
        {"==", ll_equal, 4, false, 4294967295, 4294967295, 1},
    };
    for (const FoldCase &c : cases) {
        // Names the row in a failure message, since the assertions below are shared by the whole
        // table.
        SCOPED_TRACE(testing::Message() << c.a << " " << c.op << " " << c.b << " at " << c.size
                                        << (c.sign ? " signed" : " unsigned"));
        pcodell_t *l = cnst(u, c.size, c.sign, c.a);
        pcodell_t *r = cnst(u, c.size, c.sign, c.b);
        // Taken before the build, so the later comparison does not depend on what the builder does
        // to its left operand.
        const int left_opcode = l->opcode;
        pcodell_t *p = c.build(u, l, r, 7, F);
        ASSERT_TRUE(is_pcodell_constant(p));
        // Binary folding produces a node of its own, unlike ll_bitwise_not and ll_cast, which
        // change the constant they are given.
        EXPECT_NE(p, l);
        // The folded node has no type yet. A caller that wants to use it as an operand must set
        // one, as the dump test does.
        EXPECT_EQ(p->type, nullptr);
        EXPECT_EQ(p->line, 7);
        // Comparisons are recognised by their builder because their result does not follow the
        // operand width: it is an unsigned char holding 0 or 1 even for 4-byte operands.
        bool compare = c.build == ll_less_than || c.build == ll_greater_than || c.build == ll_equal;
        if (compare) {
            EXPECT_EQ(p->opcode, I_CNST8);
            EXPECT_EQ(p->data.expr.cnst.value.type, CT_UCHAR);
            EXPECT_EQ(read(p, false), c.expect);
        } else {
            EXPECT_EQ(p->data.expr.cnst.value.type, int_code(c.size, c.sign));
            // Arithmetic keeps the left operand's opcode, and with it the constant's width.
            EXPECT_EQ(p->opcode, left_opcode);
            EXPECT_EQ(read(p, c.sign), c.expect);
            if (c.size == 3) {
                // Checked on the raw word, since there is no 3-byte machine integer to do the cut.
                // 16777215 + 1 gives 0x1000000, and that carry into bit 24 must not stay.
                EXPECT_EQ(p->data.expr.cnst.value.value.word >> 24, 0u) << "top byte";
            }
        }
    }
}

// Covers how the count is taken and what moves in from the left. The count is reduced modulo 32
// but not to the operand width: a 1-byte 1 << 9 gives 0, while a 4-byte 1 << 33 gives 2, the same
// as a shift by one.
TEST_F(LlFold, ShiftsAtEveryWidth)
{
    struct Case {
        bool left;
        int size;
        bool sign;
        int64_t a;
        unsigned count;
        int64_t expect;
    };
    // Right shifts fill with zeros for signed types too. A signed char -8 is 0xF8, and shifting it
    // by one gives 0x7C, which is 124 and not -4. The same holds at 2 bytes, where 0xFFF8 becomes
    // 0x7FFC = 32764.
    const Case cases[] = {
        {true, 1, true, 1, 9, 0},           {true, 1, true, 1, 7, -128},
        {true, 1, false, 0x81, 1, 2},       {true, 2, true, -8, 1, -16},
        {true, 2, false, 0x8001, 1, 2},     {true, 3, true, 1, 23, -8388608},
        {true, 3, false, 0xFFFFFF, 4, 0xFFFFF0}, {true, 4, true, 1, 33, 2},
        {true, 4, false, 0x80000001, 1, 2}, {true, 4, false, 1, 31, 0x80000000},
        {false, 1, true, -8, 1, 124},       {false, 1, false, 255, 4, 15},
        {false, 2, true, -8, 1, 32764},     {false, 2, false, 0x8000, 15, 1},
        {false, 3, true, -1, 1, 8388607},   {false, 3, false, 0xFFFFFF, 23, 1},
        {false, 4, true, -1, 1, 2147483647}, {false, 4, false, 0x80000000, 33, 0x40000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << (c.left ? " << " : " >> ") << c.count << " at "
                                        << c.size << (c.sign ? " signed" : " unsigned"));
        pcodell_t *l = cnst(u, c.size, c.sign, c.a);
        // The count is made an unsigned char for both directions and all left widths. A 2-byte
        // count makes ll_shift_left abort, as checked below.
        pcodell_t *r = cnst(u, 1, false, c.count);
        pcodell_t *p = c.left ? ll_shift_left(u, l, r, 1, F) : ll_shift_right(u, l, r, 1, F);
        ASSERT_TRUE(is_pcodell_constant(p));
        EXPECT_EQ(read(p, c.sign), c.expect);
    }
    // Two operands that abort: a 2-byte count and a float on the left. EXPECT_DEATH runs its
    // statement in a child process, so the unit used here is not affected by the abort.
    EXPECT_DEATH(ll_shift_left(u, cnst(u, 2, true, 1), cnst(u, 2, true, 1), 1, F), "Internal compiler error");
    EXPECT_DEATH(ll_shift_left(u, fcnst(u, 1.0f), cnst(u, 1, false, 1), 1, F), "Internal compiler error");
}

// At 1 and 2 bytes the fold replaces just the low part of the left operand's word. A constant's
// raw word can therefore hold bits above its width, and a value should be read through the
// accessor for its code.
TEST_F(LlFold, HigherBitsOfTheLeftWordStay)
{
    // The low byte is 0xC8 = 200, and 200 + 100 = 300 = 0x12C. The byte 0x2C goes back under the
    // untouched 0xAB0000, without the carry reaching it.
    pcodell_t *l = ll_constant(u, CT_UCHAR, 0xAB0000C8u, 1, F);
    l->type = tt_char(u, 0);
    pcodell_t *p = ll_add(u, l, cnst(u, 1, false, 100), 1, F);
    EXPECT_EQ(p->data.expr.cnst.value.value.word, 0xAB00002Cu);
    // The same at 2 bytes: 0x0005 | 0x0100 = 0x0105 below an upper half of 0x1234.
    pcodell_t *l16 = ll_constant(u, CT_SINT, 0x12340005u, 1, F);
    l16->type = tt_int(u);
    p = ll_bitwise_or(u, l16, cnst(u, 2, true, 0x100), 1, F);
    EXPECT_EQ(p->data.expr.cnst.value.value.word, 0x12340105u);
}

// The complement of a constant is written into the node itself and cut to its width; a
// non-constant operand gets a complement node above it.
TEST_F(LlFold, Complement)
{
    struct Case {
        int size;
        bool sign;
        int64_t a;
        // The raw word and not the read value, so that stray bits above the width would show: the
        // complement of a 1-byte 0 must be 0xFF and not 0xFFFFFFFF.
        uint32_t word;
    };
    const Case cases[] = {
        {1, false, 0, 0xFF},        {1, true, 0, 0xFF},                {2, false, 0x00FF, 0xFF00},
        {2, true, -1, 0x0000},      {3, true, 0, 0xFFFFFF},            {3, false, 0xFF0000, 0x00FFFF},
        {4, false, 0, 0xFFFFFFFF},  {4, true, INT32_MIN, 0x7FFFFFFF},
    };
    for (const Case &c : cases) {
        pcodell_t *k = cnst(u, c.size, c.sign, c.a);
        EXPECT_EQ(ll_bitwise_not(u, k, 1, F), k) << c.size; // folded in place
        EXPECT_EQ(k->data.expr.cnst.value.value.word, c.word) << c.size;
    }
    // Without a constant there is nothing to fold. The 3-byte type selects I_COM24, although the
    // operand itself is a 1-byte indirection node.
    pcodell_t *v = value(u, tt_short_long(u));
    pcodell_t *n = ll_bitwise_not(u, v, 1, F);
    EXPECT_EQ(n->opcode, I_COM24);
    EXPECT_EQ(n->left, v);
}

// Float constants fold in float arithmetic and give another CT_FLOAT constant, while comparing
// them gives an integer 0 or 1.
TEST_F(LlFold, Floats)
{
    struct Case {
        builder_t build;
        float a, b, expect;
    };
    // The operands and results are exact in binary, so rounding plays no part. The divisors 0.5
    // and 0.25 would become zero if they were converted to integers before the zero check.
    const Case cases[] = {
        {ll_add, 1.5f, 2.25f, 3.75f},
        {ll_sub, 1.5f, 2.25f, -0.75f},
        {ll_mul, 1.5f, -2.0f, -3.0f},
        {ll_div, 1.5f, 0.5f, 3.0f}, // a divisor below one is not zero
        {ll_div, 1.0f, 0.25f, 4.0f},
    };
    for (const Case &c : cases) {
        pcodell_t *p = c.build(u, fcnst(u, c.a), fcnst(u, c.b), 1, F);
        ASSERT_TRUE(is_pcodell_constant(p));
        EXPECT_EQ(p->data.expr.cnst.value.type, CT_FLOAT);
        EXPECT_FLOAT_EQ(const_bits_float(p->data.expr.cnst.value.value.word), c.expect) << c.a << " " << c.b;
    }
    // Both operands would truncate to 0 as integers, so a result of 1 shows that the comparison is
    // made on the float values.
    EXPECT_EQ(read(ll_less_than(u, fcnst(u, -0.5f), fcnst(u, 0.25f), 1, F), false), 1);
    EXPECT_EQ(read(ll_greater_than(u, fcnst(u, -0.5f), fcnst(u, 0.25f), 1, F), false), 0);
    // The two zeros differ in their sign bit yet compare equal, so the bit patterns cannot be what
    // is compared.
    EXPECT_EQ(read(ll_equal(u, fcnst(u, 0.0f), fcnst(u, -0.0f), 1, F), false), 1);
    // Unequal as floats, although both would be 0 once truncated.
    EXPECT_EQ(read(ll_equal(u, fcnst(u, 0.1f), fcnst(u, 0.2f), 1, F), false), 0);
}

// A zero divisor reports one error, and the builder then returns the ordinary division or
// remainder node with both constants below it. Callers must not take it for granted that two
// constant operands give a constant.
TEST_F(LlFold, DivisionByZeroIsDiagnosedAndNotFolded)
{
    struct Case {
        builder_t build;
        int size;
        bool sign;
        int opcode;
    };
    const Case cases[] = {
        {ll_div, 1, true, I_DIV8S},   {ll_div, 2, false, I_DIV16U}, {ll_div, 3, true, I_DIV24S},
        {ll_div, 4, false, I_DIV32U}, {ll_mod, 1, false, I_MOD8U},  {ll_mod, 2, true, I_MOD16S},
        {ll_mod, 3, false, I_MOD24U}, {ll_mod, 4, true, I_MOD32S},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << (c.sign ? " signed" : " unsigned"));
        // Read anew for each row, because the count keeps growing as the rows report their errors.
        unsigned before = get_error_count(u.diag);
        pcodell_t *l = cnst(u, c.size, c.sign, 7);
        pcodell_t *r = cnst(u, c.size, c.sign, 0);
        // The message goes to standard output. Capture ends before the assertions run, so a
        // failure report is not swallowed with it.
        testing::internal::CaptureStdout();
        pcodell_t *p = c.build(u, l, r, 1, F);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(get_error_count(u.diag), before + 1);
        EXPECT_NE(out.find("[1104] division by zero in constant expression"), std::string::npos);
        EXPECT_EQ(p->opcode, c.opcode);
        // The operands are kept as they were and in their order.
        EXPECT_EQ(p->left, l);
        EXPECT_EQ(p->right, r);
    }
    // A divisor that is zero only at the operation's width.
    unsigned before = get_error_count(u.diag);
    // The word is 0x10000 with a long's code, but the type is int, and the division is done at 16
    // bits. The low 16 bits are 0, so this counts as a division by zero even though the whole word
    // is not.
    pcodell_t *wide = ll_constant(u, CT_SLONG, 0x10000, 1, F);
    wide->type = tt_int(u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ll_div(u, cnst(u, 2, true, 5), wide, 1, F)->opcode, I_DIV16S);
    // Negative zero is a zero divisor too, although its bit pattern is not zero.
    pcodell_t *fz = ll_div(u, fcnst(u, 1.0f), fcnst(u, -0.0f), 1, F);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fz->opcode, I_DIVF);
    // Two more errors: one for the int division and one for the float division.
    EXPECT_EQ(get_error_count(u.diag), before + 2);
}

// The left operand is unsigned and the right one signed, and the division is carried out signed.
// Shown by a value whose two readings give different quotients.
TEST_F(LlFold, SignednessOfEitherOperandMakesDivisionSigned)
{
    pcodell_t *l = cnst(u, 2, false, -8); // 65528 unsigned
    pcodell_t *r = cnst(u, 2, true, 2);
    // As a signed 2-byte value 65528 is -8, and -8 / 2 = -4. The result keeps the left's unsigned
    // code, so it reads as 65536 - 4 = 65532.
    EXPECT_EQ(read(ll_div(u, l, r, 1, F), false), 65532u); // -4 under the left's unsigned code
    // With both operands unsigned the same bits are 65528, and half of that is 32764.
    EXPECT_EQ(read(ll_div(u, cnst(u, 2, false, -8), cnst(u, 2, false, 2), 1, F), false), 32764);
}

// ---------------------------------------------------------- operator choice

struct OpCase {
    // Shown on failure to tell which row it was.
    const char *what;
    builder_t build;
    // Given to both operands, so a row does not mix types.
    type_t *type;
    int opcode;
    // The operator kept in the node beside the opcode, or -1 where the opcode alone says which
    // operation it is; the field is then not checked.
    int cop;
};

// Uses non-constant operands so that nothing folds, and checks which opcode each builder derives
// from size, signedness and kind of the operand type.
TEST_F(LlBuild, BinaryOperatorCodes)
{
    // A pointer to an ordinary int takes 16 bits, and the one to far program memory on the next
    // line takes 24. The rows show them treated as integers of those sizes.
    type_t *ptr16 = tt_pointer(u, tt_int(u));
    type_t *ptr24 = tt_pointer(u, tt_basic(u, BT_CHAR, 1, 0, 0, ROM_LOC, FAR_RANGE));
    // Addition and the bitwise operators share one opcode per width and differ by the stored
    // operator. Multiplication, division, remainder and ordering have signed and unsigned opcodes;
    // subtraction, shifts and equality do not. Pointers are ordered as unsigned numbers, and
    // double shares the float opcode.
    const OpCase cases[] = {
        {"char +", ll_add, tt_char(u), I_cop8, B_ADD},
        {"int +", ll_add, tt_int(u), I_cop16, B_ADD},
        {"short long +", ll_add, tt_short_long(u), I_cop24, B_ADD},
        {"long +", ll_add, tt_long(u), I_cop32, B_ADD},
        {"float +", ll_add, tt_float(u), I_ADDF, -1},
        {"pointer +", ll_add, ptr16, I_cop16, B_ADD},
        {"far pointer +", ll_add, ptr24, I_cop24, B_ADD},
        {"char -", ll_sub, tt_char(u), I_SUB8, -1},
        {"long -", ll_sub, tt_long(u), I_SUB32, -1},
        {"float -", ll_sub, tt_float(u), I_SUBF, -1},
        {"far pointer -", ll_sub, ptr24, I_SUB24, -1},
        {"signed char *", ll_mul, tt_char(u), I_MUL8S, -1},
        {"unsigned int *", ll_mul, tt_int(u, 0), I_MUL16U, -1},
        {"short long *", ll_mul, tt_short_long(u), I_MUL24S, -1},
        {"unsigned long *", ll_mul, tt_long(u, 0), I_MUL32U, -1},
        {"float *", ll_mul, tt_float(u), I_MULF, -1},
        {"unsigned char /", ll_div, tt_char(u, 0), I_DIV8U, -1},
        {"int /", ll_div, tt_int(u), I_DIV16S, -1},
        {"unsigned short long /", ll_div, tt_short_long(u, 0), I_DIV24U, -1},
        {"long /", ll_div, tt_long(u), I_DIV32S, -1},
        {"float /", ll_div, tt_float(u), I_DIVF, -1},
        {"char %", ll_mod, tt_char(u), I_MOD8S, -1},
        {"unsigned int %", ll_mod, tt_int(u, 0), I_MOD16U, -1},
        {"short long %", ll_mod, tt_short_long(u), I_MOD24S, -1},
        {"unsigned long %", ll_mod, tt_long(u, 0), I_MOD32U, -1},
        {"char <<", ll_shift_left, tt_char(u), I_SHL8, -1},
        {"long <<", ll_shift_left, tt_long(u), I_SHL32, -1},
        {"int >>", ll_shift_right, tt_int(u), I_SHR16, -1},
        {"short long >>", ll_shift_right, tt_short_long(u), I_SHR24, -1},
        {"char &", ll_bitwise_and, tt_char(u), I_cop8, B_AND},
        {"int |", ll_bitwise_or, tt_int(u), I_cop16, B_OR},
        {"long ^", ll_bitwise_xor, tt_long(u), I_cop32, B_XOR},
        {"char <", ll_less_than, tt_char(u), I_LT8S, -1},
        {"unsigned int <", ll_less_than, tt_int(u, 0), I_LT16U, -1},
        {"short long <", ll_less_than, tt_short_long(u), I_LT24S, -1},
        {"unsigned long <", ll_less_than, tt_long(u, 0), I_LT32U, -1},
        {"float <", ll_less_than, tt_float(u), I_LTF, -1},
        {"pointer <", ll_less_than, ptr16, I_LT16U, -1},
        {"unsigned char >", ll_greater_than, tt_char(u, 0), I_GT8U, -1},
        {"int >", ll_greater_than, tt_int(u), I_GT16S, -1},
        {"unsigned short long >", ll_greater_than, tt_short_long(u, 0), I_GT24U, -1},
        {"long >", ll_greater_than, tt_long(u), I_GT32S, -1},
        {"float >", ll_greater_than, tt_float(u), I_GTF, -1},
        {"far pointer >", ll_greater_than, ptr24, I_GT24U, -1},
        {"char ==", ll_equal, tt_char(u), I_EQ8, -1},
        {"int ==", ll_equal, tt_int(u), I_EQ16, -1},
        {"far pointer ==", ll_equal, ptr24, I_EQ24, -1},
        {"long ==", ll_equal, tt_long(u), I_EQ32, -1},
        {"float ==", ll_equal, tt_float(u), I_EQF, -1},
        {"double ==", ll_equal, tt_basic(u, BT_DOUBLE), I_EQF, -1},
        {"char +=", ll_add_assign, tt_char(u), I_cop8A, B_ADD},
        {"pointer +=", ll_add_assign, ptr24, I_cop24A, B_ADD},
        {"float +=", ll_add_assign, tt_float(u), I_ADDFA, -1},
        {"int -=", ll_sub_assign, tt_int(u), I_SUB16A, -1},
        {"float -=", ll_sub_assign, tt_float(u), I_SUBFA, -1},
        {"char *=", ll_mul_assign, tt_char(u), I_MUL8AS, -1},
        {"unsigned long *=", ll_mul_assign, tt_long(u, 0), I_MUL32AU, -1},
        {"float *=", ll_mul_assign, tt_float(u), I_MULFA, -1},
        {"unsigned int /=", ll_div_assign, tt_int(u, 0), I_DIV16AU, -1},
        {"short long /=", ll_div_assign, tt_short_long(u), I_DIV24AS, -1},
        {"float /=", ll_div_assign, tt_float(u), I_DIVFA, -1},
        {"char %=", ll_mod_assign, tt_char(u), I_MOD8AS, -1},
        {"unsigned long %=", ll_mod_assign, tt_long(u, 0), I_MOD32AU, -1},
        {"int <<=", ll_shift_left_assign, tt_int(u), I_SHL16A, -1},
        {"long >>=", ll_shift_right_assign, tt_long(u), I_SHR32A, -1},
        {"short long &=", ll_and_assign, tt_short_long(u), I_cop24A, B_AND},
        {"char |=", ll_or_assign, tt_char(u), I_cop8A, B_OR},
        {"long ^=", ll_xor_assign, tt_long(u), I_cop32A, B_XOR},
    };
    for (const OpCase &c : cases) {
        pcodell_t *l = value(u, c.type);
        pcodell_t *r = value(u, c.type);
        pcodell_t *p = c.build(u, l, r, 9, F);
        // Opcode names are compared instead of numbers, so a failure prints something readable.
        EXPECT_STREQ(pcodell_get_opcode_name(p->opcode), pcodell_get_opcode_name(c.opcode)) << c.what;
        // The operands stay on their own sides: a greater-than, for instance, is not turned into a
        // less-than with its operands swapped.
        EXPECT_EQ(p->left, l) << c.what;
        EXPECT_EQ(p->right, r) << c.what;
        EXPECT_EQ(p->line, 9) << c.what;
        if (c.cop >= 0) {
            EXPECT_EQ(p->data.expr.cop, c.cop) << c.what;
        }
    }
    // Compound assignments never fold.
    pcodell_t *p = ll_add_assign(u, cnst(u, 1, true, 1), cnst(u, 1, true, 2), 1, F);
    EXPECT_EQ(p->opcode, I_cop8A);
}

// Checks builders whose opcode follows the width of a single operand, and the statements built the
// same way.
TEST_F(LlBuild, UnaryAndStatementCodes)
{
    struct Case {
        const char *what;
        type_t *type;
        int tst;
    };
    // A test against zero does not depend on signedness, but float has an opcode of its own. The
    // pointer is 16 bits wide and is tested like an int.
    const Case tests[] = {
        {"char", tt_char(u), I_TST8},           {"int", tt_int(u), I_TST16},
        {"short long", tt_short_long(u), I_TST24}, {"long", tt_long(u), I_TST32},
        {"pointer", tt_pointer(u, tt_int(u)), I_TST16}, {"float", tt_float(u), I_TSTF},
    };
    for (const Case &c : tests)
        EXPECT_EQ(ll_test(u, value(u, c.type), 1, F)->opcode, c.tst) << c.what;

    // The opcodes for 8, 16, 24 and 32 bits are consecutive, so size - 1 is the distance from the
    // 8-bit one: size 3 gives I_COM8 + 2. Inserting an opcode into such a group breaks this
    // arithmetic.
    for (int size = 1; size <= 4; size++) {
        EXPECT_EQ(ll_bitwise_not(u, value(u, int_type(u, size, true)), 1, F)->opcode, I_COM8 + size - 1);
        pcodell_t *sw = ll_switch_statement(u, value(u, int_type(u, size, false)), nullptr, 1, F);
        EXPECT_EQ(sw->opcode, I_SWITCH8 + size - 1);
        pcodell_t *ret = ll_return_statement(u, value(u, int_type(u, size, true)), 6, nullptr, 1, F);
        EXPECT_EQ(ret->opcode, I_RET8 + size - 1);
        // The size comes from the returned value's type, the frame size from the argument 6.
        EXPECT_EQ(ret->data.jmp.size, size);
        EXPECT_EQ(ret->data.jmp.frame_size, 6);
    }
    // Logical not has a single opcode, without a variant per width.
    EXPECT_EQ(ll_logical_not(u, value(u, tt_int(u)), 1, F)->opcode, I_LNOT);
    // A 6-byte operand has no switch opcode, and the builder aborts instead of choosing the
    // nearest width.
    EXPECT_DEATH(ll_switch_statement(u, value(u, tt_array(u, tt_char(u), 6)), nullptr, 1, F),
                 "Internal compiler error");
}

TEST_F(LlBuild, Returns)
{
    symbol_t exit_label{};
    // With no value to return, the node still gets a left child, an I_NOP, and the size 0. Code
    // that walks the tree finds a node there either way.
    pcodell_t *r = ll_return_statement(u, nullptr, 4, &exit_label, 3, F);
    EXPECT_EQ(r->opcode, I_RET);
    ASSERT_NE(r->left, nullptr);
    EXPECT_EQ(r->left->opcode, I_NOP);
    EXPECT_EQ(r->data.jmp.size, 0);
    EXPECT_EQ(r->data.jmp.label, &exit_label);
    EXPECT_EQ(r->data.jmp.frame_size, 4);

    // Puts together a structure type by hand: the type points to its tag, the tag to the
    // definition, and the size of 6 is read from there. These are locals, so they must live as
    // long as the type is used.
    tagdef_t def{};
    def.size = 6;
    tag_t tag{};
    tag.type = &def;
    type_t *st = type_create(u);
    st->type = SUE_TYPE;
    st->data.sue.tag = &tag;
    // Six bytes fit none of the I_RET8 to I_RET32 forms, so the general I_RETX is used.
    EXPECT_EQ(ll_return_statement(u, value(u, st), 0, nullptr, 1, F)->opcode, I_RETX);
    // A value of type void gives the plain I_RET, as if there were no value.
    EXPECT_EQ(ll_return_statement(u, value(u, tt_basic(u, BT_VOID)), 0, nullptr, 1, F)->opcode, I_RET);
}

// The four step builders use opcode groups laid out alike, so one loop checks them by distance
// from the group's first opcode.
TEST_F(LlBuild, IncrementsAndDecrements)
{
    using step_t = pcodell_t *(*)(unit_t &, pcodell_t *, int32_t, long, const char *);
    struct Case {
        step_t build;
        // First opcode of the group, for a 1-byte operand in RAM. Sizes 1 to 4 are at +0 to +3,
        // float is at +4, and the program-memory forms begin at +20.
        int ram8;
    };
    const Case cases[] = {
        {ll_pre_increment, I_PREINC8RAM},
        {ll_post_increment, I_PSTINC8RAM},
        {ll_pre_decrement, I_PREDEC8RAM},
        {ll_post_decrement, I_PSTDEC8RAM},
    };
    for (const Case &c : cases) {
        for (int size = 1; size <= 4; size++) {
            pcodell_t *p = c.build(u, value(u, int_type(u, size, true)), 1, 1, F);
            EXPECT_EQ(p->opcode, c.ram8 + size - 1);
            EXPECT_EQ(p->data.expr.step, 1);
            type_t *rom = int_type(u, size, false);
            // The location on the operand's type decides between the RAM and program-memory
            // opcodes. The operand node is the same RAM indirection in both cases, so its opcode
            // does not count.
            rom->location = ROM_LOC;
            // Size 2 in program memory, for example, gives ram8 + 20 + 1.
            EXPECT_EQ(c.build(u, value(u, rom), 1, 1, F)->opcode, c.ram8 + 20 + size - 1);
        }
        EXPECT_EQ(c.build(u, value(u, tt_float(u)), 1, 1, F)->opcode, c.ram8 + 4);
        pcodell_t *ptr = c.build(u, value(u, tt_pointer(u, tt_long(u))), 4, 1, F);
        // The pointer itself is 2 bytes, hence +1, although it points to a 4-byte long. The step
        // of 4 comes from the caller and is stored unscaled.
        EXPECT_EQ(ptr->opcode, c.ram8 + 1);
        EXPECT_EQ(ptr->data.expr.step, 4);
    }
    // Checked by name as well, which ties the distance of +4 to a definite float opcode.
    EXPECT_STREQ(pcodell_get_opcode_name(ll_post_decrement(u, value(u, tt_float(u)), 1, 1, F)->opcode), "I_PSTDECFRAM");
}

// Makes a symbol without linkage. The storage class matters to the tests because an automatic
// variable is addressed through the stack, whatever its range.
symbol_t *var(unit_t &u, const char *name, type_t *t, int sclass = SC_STATIC)
{
    return sym_create_symbol(u, name, t, NO_LINKAGE, sclass);
}

// Covers the path from symbol to address node to indirection, and back through ll_reference.
TEST_F(LlBuild, IdentifiersAndIndirections)
{
    struct IdCase {
        int location, range, sclass, opcode;
    };
    // A static or extern symbol takes its address form from location and range: program memory
    // needs 16 or 24 bits, RAM 8 or 16. For SC_AUTO both ranges give I_IDSTK.
    const IdCase ids[] = {
        {ROM_LOC, NEAR_RANGE, SC_STATIC, I_IDROM16}, {ROM_LOC, FAR_RANGE, SC_EXTERN, I_IDROM24},
        {RAM_LOC, NEAR_RANGE, SC_STATIC, I_IDRAM8},  {RAM_LOC, FAR_RANGE, SC_STATIC, I_IDRAM16},
        {RAM_LOC, FAR_RANGE, SC_AUTO, I_IDSTK},      {RAM_LOC, NEAR_RANGE, SC_AUTO, I_IDSTK},
    };
    for (const IdCase &c : ids) {
        // Each round makes another symbol called "v"; the node must point to the one from its own
        // round.
        symbol_t *s = var(u, "v", tt_basic(u, BT_INT, 1, 0, 0, c.location, c.range), c.sclass);
        pcodell_t *p = ll_ident(u, s, 2, F);
        EXPECT_EQ(p->opcode, c.opcode);
        EXPECT_EQ(p->data.expr.var.sym, s);
        // An identifier node comes without a type, which is left for the caller to set.
        EXPECT_EQ(p->type, nullptr);
        // The answer depends on the identifier being in program memory and not on its type: these
        // symbols are ints, and the ROM ones are still returned.
        EXPECT_EQ(ll_get_function_sym(p), c.location == ROM_LOC ? s : nullptr);
    }

    struct IndCase {
        // Opcode of the 1-byte indirection for this space; the other widths follow it.
        int location, range, base;
    };
    const IndCase inds[] = {
        {RAM_LOC, NEAR_RANGE, I_IND8RAM8},
        {RAM_LOC, FAR_RANGE, I_IND8RAM16},
        {ROM_LOC, NEAR_RANGE, I_IND8ROM16},
        {ROM_LOC, FAR_RANGE, I_IND8ROM24},
    };
    for (const IndCase &c : inds) {
        // Sizes 1 to 4 select the four fixed widths. Sizes 0, 5 and 12 have none and share the
        // fifth opcode, at base + 4, so the exact size must be taken from the node's size field.
        for (int size : {1, 2, 3, 4, 0, 5, 12}) {
            // The address gets a position of its own, different from the one passed to ll_indir,
            // to show which of the two the new node takes over.
            pcodell_t *addr = pcodell_create(u, I_IDRAM16, nullptr, nullptr, 11, "a.c");
            pcodell_t *p = ll_indir(u, addr, size, c.location, c.range, 99, F);
            int width = size >= 1 && size <= 4 ? size - 1 : 4;
            EXPECT_EQ(p->opcode, c.base + width) << size;
            EXPECT_EQ(p->left, addr);
            EXPECT_EQ(p->line, 11); // position of the address
            EXPECT_STREQ(p->file, "a.c");
            EXPECT_EQ(p->data.expr.size, size);
            EXPECT_EQ(p->access_size, size);
            EXPECT_EQ(p->data.expr.is_lvalue, 1u);
        }
    }

    pcodell_t *addr = pcodell_create(u, I_IDRAM16, nullptr, nullptr, 1, F);
    pcodell_t *ind = ll_indir(u, addr, 2, RAM_LOC, FAR_RANGE, 1, F);
    // Taking the reference of an indirection undoes it and gives back the very address node below,
    // with no new node made.
    EXPECT_EQ(ll_reference(ind, RAM_LOC, FAR_RANGE, 1, F), addr);
    // A node that is not an indirection is already an address and is returned unchanged.
    EXPECT_EQ(ll_reference(addr, ROM_LOC, NEAR_RANGE, 1, F), addr);
    // Both the location and the range must be known; leaving out either one aborts.
    EXPECT_DEATH(ll_reference(addr, NO_LOC, FAR_RANGE, 1, F), "Internal compiler error");
    EXPECT_DEATH(ll_reference(addr, RAM_LOC, NO_RANGE, 1, F), "Internal compiler error");
}

// Checks assignments of different sizes, then an argument chain and its call, then the call
// opcodes by return type.
TEST_F(LlBuild, AssignmentsCallsAndArguments)
{
    for (int size : {1, 2, 3, 4, 7}) {
        // The operands are ints in each round, so it is the size argument and not their type that
        // selects the opcode. Size 7 exceeds the widest move and gives I_MOVX.
        pcodell_t *p = ll_assign(u, value(u, tt_int(u)), value(u, tt_int(u)), size, 1, F);
        EXPECT_EQ(p->opcode, size <= 4 ? I_MOV8 + size - 1 : I_MOVX);
        EXPECT_EQ(p->data.expr.size, size);
        EXPECT_EQ(p->access_size, size);
    }

    // f(char, long, <no-bytes slot>, int) returning long, through a pointer.
    pcodell_t *a4 = ll_arg(u, value(u, tt_int(u)), 0, 1, F);
    // The flag set to 1 makes this an I_ARGNOP: it keeps its place in the chain but adds no bytes
    // to the call.
    pcodell_t *a3 = ll_arg(u, value(u, tt_int(u)), 1, 1, F);
    pcodell_t *a2 = ll_arg(u, value(u, tt_long(u)), 0, 1, F);
    pcodell_t *a1 = ll_arg(u, value(u, tt_char(u)), 0, 1, F);
    // Arguments are chained through `left` from the first to the last, and an I_NOP ends the
    // chain. The links have to be in place before ll_call, which works out the byte count from the
    // chain it is given.
    a1->left = a2;
    a2->left = a3;
    a3->left = a4;
    a4->left = ll_nop_statement(u, 1, F);
    EXPECT_EQ(a1->opcode, I_ARG8);
    EXPECT_EQ(a2->opcode, I_ARG32);
    EXPECT_EQ(a3->opcode, I_ARGNOP);
    EXPECT_EQ(a4->opcode, I_ARG16);
    EXPECT_EQ(a2->access_size, 4);
    type_t *fn = tt_derived(u, FUNCTION_TYPE, tt_long(u), ROM_LOC, NEAR_RANGE);
    pcodell_t *callee = value(u, tt_pointer(u, fn));
    pcodell_t *call = ll_call(u, callee, a1, 1, F);
    // The callee is a pointer, so the return type is reached through it to the function type and
    // from there to long.
    EXPECT_EQ(call->opcode, I_CALL32);
    EXPECT_EQ(call->left, callee);
    EXPECT_EQ(call->right, a1);
    // char 1 + long 4 + skipped slot 0 + int 2 = 7, although the skipped slot holds an int
    // operand.
    EXPECT_EQ(call->data.call.arg_bytes, 7);
    EXPECT_EQ(call->access_size, 4);

    struct Case {
        type_t *ret;
        int opcode;
    };
    // A 5-byte structure, too large for the fixed call and argument opcodes.
    tagdef_t def{};
    def.size = 5;
    tag_t tag{};
    tag.type = &def;
    type_t *st = type_create(u);
    st->type = SUE_TYPE;
    st->data.sue.tag = &tag;
    // A float is returned like another 4-byte value, without a float call opcode. Void gives the
    // plain I_CALL and the structure I_CALLX.
    const Case rets[] = {
        {tt_basic(u, BT_VOID), I_CALL}, {tt_char(u), I_CALL8}, {tt_int(u), I_CALL16},
        {tt_short_long(u), I_CALL24}, {tt_float(u), I_CALL32}, {st, I_CALLX},
    };
    for (const Case &c : rets) {
        type_t *f = tt_derived(u, FUNCTION_TYPE, c.ret, ROM_LOC, FAR_RANGE);
        // A call without arguments may pass null for the chain, and its byte count is then 0.
        pcodell_t *p = ll_call(u, value(u, tt_pointer(u, f)), nullptr, 1, F);
        EXPECT_EQ(p->opcode, c.opcode);
        EXPECT_EQ(p->data.call.arg_bytes, 0);
    }
    pcodell_t *big = ll_arg(u, value(u, st), 0, 1, F);
    EXPECT_EQ(big->opcode, I_ARGX);
    // The access size is the structure's real size, read from its definition, since I_ARGX does
    // not tell it.
    EXPECT_EQ(big->access_size, 5);
    // A void value has no bytes to pass, and the builder aborts on it.
    EXPECT_DEATH(ll_arg(u, value(u, tt_basic(u, BT_VOID)), 0, 1, F), "Internal compiler error");
}

// The tree has the shape COND(test, LEFT(CONDSEP(e2, RIGHT(LABEL else, e3)), LABEL end)). Taken in
// order, that is the test, the first arm, the else label, the second arm and the end label.
TEST_F(LlBuild, ConditionalShape)
{
    symbol_t else_label{}, end_label{};
    struct Case {
        type_t *type;
        int opcode;
    };
    // The opcode follows the type of the arms and not that of the test, which is a char in each
    // round. Void arms give I_COND, and a 6-byte value gives I_CONDX.
    const Case cases[] = {
        {tt_basic(u, BT_VOID), I_COND}, {tt_char(u), I_COND8},   {tt_int(u), I_COND16},
        {tt_short_long(u), I_COND24}, {tt_long(u), I_COND32}, {tt_array(u, tt_char(u), 6), I_CONDX},
    };
    for (const Case &c : cases) {
        pcodell_t *test = value(u, tt_char(u));
        pcodell_t *e2 = value(u, c.type);
        pcodell_t *e3 = value(u, c.type);
        pcodell_t *p = ll_conditional(u, test, e2, e3, &else_label, &end_label, 1, F);
        EXPECT_EQ(p->opcode, c.opcode);
        EXPECT_EQ(p->left, test);
        EXPECT_EQ(p->data.expr.cond.else_label, &else_label);
        EXPECT_EQ(p->data.expr.cond.end_label, &end_label);
        pcodell_t *seq = p->right;
        ASSERT_EQ(seq->opcode, I_LEFT);
        pcodell_t *sep = seq->left;
        // The separator stands between the two arms and carries both labels, the same pair as the
        // top node.
        ASSERT_EQ(sep->opcode, I_CONDSEP);
        EXPECT_EQ(sep->data.expr.cond.else_label, &else_label);
        EXPECT_EQ(sep->data.expr.cond.end_label, &end_label);
        EXPECT_EQ(sep->left, e2);
        // The else label is the left child of this sequence, so it comes directly before the
        // second arm.
        ASSERT_EQ(sep->right->opcode, I_RIGHT);
        EXPECT_EQ(sep->right->left->opcode, I_LABEL);
        EXPECT_EQ(sep->right->left->data.label.sym, &else_label);
        EXPECT_EQ(sep->right->right, e3);
        // The end label follows both arms, as the last thing in the sequence.
        EXPECT_EQ(seq->right->opcode, I_LABEL);
        EXPECT_EQ(seq->right->data.label.sym, &end_label);
    }
}

// Checks which fields the simple statement and sequence nodes fill. The labels are compared by
// address, since the nodes point at the caller's symbol.
TEST_F(LlBuild, StatementNodes)
{
    symbol_t label{};
    EXPECT_EQ(ll_nop_statement(u, 1, F)->opcode, I_NOP);
    pcodell_t *l = ll_label(u, &label, 1, F);
    EXPECT_EQ(l->opcode, I_LABEL);
    EXPECT_EQ(l->data.label.sym, &label);
    pcodell_t *body = ll_nop_statement(u, 1, F);
    // Unlike a plain label node, an enum label keeps the statement it labels as its left child.
    pcodell_t *el = ll_enum_label(u, body, &label, 1, F);
    EXPECT_EQ(el->opcode, I_ENUM_LABEL);
    EXPECT_EQ(el->left, body);
    EXPECT_EQ(el->data.label.sym, &label);
    pcodell_t *j = ll_jump_statement(u, &label, 1, F);
    EXPECT_EQ(j->opcode, I_JMP);
    EXPECT_EQ(j->data.jmp.label, &label);
    pcodell_t *test = value(u, tt_char(u));
    pcodell_t *i = ll_if_statement(u, test, &label, 1, F);
    EXPECT_EQ(i->opcode, I_IF);
    EXPECT_EQ(i->left, test);
    EXPECT_EQ(i->data.jmp.label, &label);
    pcodell_t *a = value(u, tt_int(u)), *b = value(u, tt_int(u));
    EXPECT_EQ(ll_right(u, a, b, 1, F)->opcode, I_RIGHT);
    // The logical operators carry a label in the node, in a different field from the one jumps and
    // if statements use.
    pcodell_t *lo = ll_logical_or(u, a, b, &label, 1, F);
    EXPECT_EQ(lo->opcode, I_LOR);
    EXPECT_EQ(lo->data.expr.logic.label, &label);
    EXPECT_EQ(ll_logical_and(u, a, b, &label, 1, F)->opcode, I_LAND);
    pcodell_t *left = ll_left(u, a, b, 1, F);
    EXPECT_EQ(left->opcode, I_LEFT);
    EXPECT_EQ(left->left, a);
    EXPECT_EQ(left->right, b);

    // Returns a 3-byte value, so the return size can be told from the sizes a 2- or 4-byte default
    // would give.
    type_t *fn = tt_derived(u, FUNCTION_TYPE, tt_short_long(u), ROM_LOC, NEAR_RANGE);
    symbol_t *f = var(u, "f", fn);
    pcodell_t *bf = ll_function_begin(u, f, 3, 10, 1, F);
    EXPECT_EQ(bf->opcode, I_BFUNCT);
    EXPECT_EQ(bf->data.func.sym, f);
    EXPECT_EQ(bf->data.func.param_size, 3);
    EXPECT_EQ(bf->data.func.stack_size, 10);
    // Not passed in but worked out from the symbol's function type; the parameter and stack sizes
    // are the caller's arguments 3 and 10.
    EXPECT_EQ(bf->data.func.return_size, 3);
    symbol_t *v = var(u, "v", tt_derived(u, FUNCTION_TYPE, tt_basic(u, BT_VOID), ROM_LOC, NEAR_RANGE));
    pcodell_t *ef = ll_function_end(u, v, 0, 2, 1, F);
    EXPECT_EQ(ef->opcode, I_EFUNCT);
    // A function returning void has the return size 0.
    EXPECT_EQ(ef->data.func.return_size, 0);
}

// The builders that take a bare value pick the narrowest code themselves and set a type to match.
// ll_constant takes the code from the caller and leaves the type null.
TEST_F(LlConstants, Builders)
{
    struct UCase {
        uint32_t v;
        int32_t code;
        int opcode;
    };
    // The largest value of a width already moves to the next one: 254 is an unsigned char but 255
    // an unsigned int, and 65535 needs three bytes. At four bytes there is nothing wider, so
    // 4294967295 stays there.
    const UCase us[] = {
        {0, CT_UCHAR, I_CNST8},          {254, CT_UCHAR, I_CNST8},
        {255, CT_UINT, I_CNST16},        {65534, CT_UINT, I_CNST16},
        {65535, CT_USHORTLONG, I_CNST24}, {16777214, CT_USHORTLONG, I_CNST24},
        {16777215, CT_ULONG, I_CNST32},  {4294967295u, CT_ULONG, I_CNST32},
    };
    for (const UCase &c : us) {
        pcodell_t *p = ll_new_unsigned_const(u, c.v, 1, F);
        EXPECT_EQ(p->data.expr.cnst.value.type, c.code) << c.v;
        EXPECT_EQ(p->opcode, c.opcode) << c.v;
        EXPECT_EQ(get_unsigned_constant_value(c.code, p->data.expr.cnst.value.value.word), c.v);
        ASSERT_NE(p->type, nullptr);
        // The attached type must have the same width as the chosen code.
        EXPECT_EQ(ll_sizeof_type(u, p->type), nbits_in_type(c.code) / 8);
    }
    struct SCase {
        int32_t v;
        int32_t code;
    };
    // For signed values both ends of a width move up: -127 and 126 are chars, while -128 and 127
    // are ints. The same happens at 2 and 3 bytes.
    const SCase ss[] = {
        {-127, CT_SCHAR},          {126, CT_SCHAR},          {-128, CT_SINT},
        {127, CT_SINT},            {-32767, CT_SINT},        {32766, CT_SINT},
        {-32768, CT_SSHORTLONG},   {32767, CT_SSHORTLONG},   {-8388607, CT_SSHORTLONG},
        {8388606, CT_SSHORTLONG},  {-8388608, CT_SLONG},     {8388607, CT_SLONG},
        {INT32_MIN, CT_SLONG},     {INT32_MAX, CT_SLONG},
    };
    for (const SCase &c : ss) {
        pcodell_t *p = ll_new_signed_const(u, c.v, 1, F);
        EXPECT_EQ(p->data.expr.cnst.value.type, c.code) << c.v;
        EXPECT_EQ(get_signed_constant_value(c.code, p->data.expr.cnst.value.value.word), c.v);
        EXPECT_TRUE(type_is_signed(p->type));
    }
    // At 1 and 2 bytes the word is cut to the code's width: -1 is stored as 0xFF, and -32767 below
    // as 0x8001.
    EXPECT_EQ(ll_new_signed_const(u, -1, 1, F)->data.expr.cnst.value.value.word, 0xFFu);
    EXPECT_EQ(ll_new_signed_const(u, -32767, 1, F)->data.expr.cnst.value.value.word, 0x8001u);
    EXPECT_EQ(ll_new_signed_const(u, -2, 1, F)->opcode, I_CNST8);
    // Three-byte negative values keep their sign bits in the top byte: -40000 is stored as
    // 0xFFFF63C0. A raw word of this width is therefore not comparable with one that was masked to
    // 24 bits.
    EXPECT_EQ(ll_new_signed_const(u, -40000, 1, F)->data.expr.cnst.value.value.word, uint32_t(-40000));

    pcodell_t *f = ll_new_float_const(u, const_float_bits(2.5f), 1, F);
    EXPECT_EQ(f->opcode, I_CNSTF);
    EXPECT_TRUE(type_is_float(f->type));
    // Gives the code and the word together, so a caller can read a constant without knowing the
    // node's layout.
    constant_t got = ll_get_constant_value(f);
    EXPECT_EQ(got.type, CT_FLOAT);
    EXPECT_EQ(got.value.word, const_float_bits(2.5f));

    pcodell_t *k = ll_constant(u, CT_SSHORTLONG, 5, 1, F);
    EXPECT_EQ(k->opcode, I_CNST24);
    EXPECT_EQ(k->type, nullptr);
    // An unknown constant code aborts.
    EXPECT_DEATH(ll_constant(u, 9, 0, 1, F), "Internal compiler error");
}

// ------------------------------------------------------------------- casts

TEST_F(LlCast, Constants)
{
    struct Case {
        const char *what;
        // Built while the table is filled, and changed by the cast, so a row's tree can be used
        // once.
        pcodell_t *tree;
        type_t *target;
        int32_t code;
        int opcode;
        int64_t value; // read by the new code (signed for signed codes)
    };
    // Widening follows the sign of the source: int -1 becomes 4294967295 as an unsigned long.
    // Narrowing keeps the low bits: 300 is 0x12C, and 0x2C is 44. A float is truncated toward zero
    // before the cut, so -2.7 gives -2, or 256 - 2 = 254 as an unsigned char. Pointer targets take
    // the unsigned code of their size.
    const Case cases[] = {
        {"int -1 to long", cnst(u, 2, true, -1), tt_long(u), CT_SLONG, I_CNST32, -1},
        {"int -1 to unsigned long", cnst(u, 2, true, -1), tt_long(u, 0), CT_ULONG, I_CNST32, 4294967295},
        {"long 300 to char", cnst(u, 4, true, 300), tt_char(u), CT_SCHAR, I_CNST8, 44},
        {"char -1 to unsigned short long", cnst(u, 1, true, -1), tt_short_long(u, 0), CT_USHORTLONG, I_CNST24, 16777215},
        {"float -2.7 to signed char", fcnst(u, -2.7f), tt_char(u), CT_SCHAR, I_CNST8, -2},
        {"float -2.7 to unsigned char", fcnst(u, -2.7f), tt_char(u, 0), CT_UCHAR, I_CNST8, 254},
        {"float 70000.5 to long", fcnst(u, 70000.5f), tt_long(u), CT_SLONG, I_CNST32, 70000},
        {"int to pointer", cnst(u, 1, false, 0x12), tt_pointer(u, tt_int(u)), CT_UINT, I_CNST16, 0x12},
        {"long to far pointer", cnst(u, 4, true, 0x123456),
         tt_pointer(u, tt_basic(u, BT_CHAR, 1, 0, 0, ROM_LOC, FAR_RANGE)), CT_USHORTLONG, I_CNST24, 0x123456},
    };
    for (const Case &c : cases) {
        pcodell_t *p = ll_cast(u, c.tree, c.target, 1, F);
        EXPECT_EQ(p, c.tree) << c.what; // converted in place
        EXPECT_EQ(p->data.expr.cnst.value.type, c.code) << c.what;
        EXPECT_EQ(p->opcode, c.opcode) << c.what;
        // Even codes are the signed ones, the same numbering int_code uses.
        bool sign = c.code % 2 == 0;
        EXPECT_EQ(read(p, sign), c.value) << c.what;
        ASSERT_NE(p->type, nullptr);
        // The node gets a compatible type record of its own, so a later change to one of the two
        // does not reach the other.
        EXPECT_NE(p->type, c.target) << c.what; // a copy
        EXPECT_TRUE(are_types_compatible(p->type, c.target, 1)) << c.what;
    }
    pcodell_t *f = ll_cast(u, cnst(u, 2, true, -3), tt_float(u), 1, F);
    EXPECT_EQ(f->opcode, I_CNSTF);
    EXPECT_FLOAT_EQ(const_bits_float(f->data.expr.cnst.value.value.word), -3.0f);

    // A pointer constant to another size and to an integer.
    pcodell_t *p16 = cnst(u, 2, false, 0x1234);
    // The word stays a 2-byte integer constant; the pointer type is what sends the next cast down
    // the pointer path.
    p16->type = tt_pointer(u, tt_int(u));
    type_t *far = tt_pointer(u, tt_basic(u, BT_CHAR, 1, 0, 0, ROM_LOC, FAR_RANGE));
    pcodell_t *p24 = ll_cast(u, p16, far, 1, F);
    EXPECT_EQ(p24->opcode, I_CNST24);
    EXPECT_EQ(p24->data.expr.cnst.value.type, CT_USHORTLONG);
    pcodell_t *i32 = ll_cast(u, p24, tt_long(u), 1, F);
    // A pointer cast to a signed long gets the unsigned code CT_ULONG. Here the constant's code
    // and the signedness of the target type do not agree.
    EXPECT_EQ(i32->data.expr.cnst.value.type, CT_ULONG);
    EXPECT_EQ(read(i32, false), 0x1234);
}

// Checks which conversion node a cast puts above a non-constant operand, and when it just gives
// the operand another type.
TEST_F(LlCast, ConversionNodes)
{
    type_t *ptr16 = tt_pointer(u, tt_int(u));
    type_t *ptr24 = tt_pointer(u, tt_basic(u, BT_CHAR, 1, 0, 0, ROM_LOC, FAR_RANGE));
    struct Case {
        const char *what;
        type_t *from;
        type_t *to;
        int opcode; // 0: retyped in place
    };
    // The S or U of a widening comes from the source: int to unsigned short long is I_C16TO24S.
    // Narrowing drops bits and has no such distinction. Pointers widen as unsigned, and so does a
    // signed char on its way to a pointer. Conversions between integers and pointers of equal size
    // need no node, and float to integer has one opcode per size for signed and unsigned targets.
    const Case cases[] = {
        {"char to int", tt_char(u), tt_int(u), I_C8TO16S},
        {"unsigned char to int", tt_char(u, 0), tt_int(u), I_C8TO16U},
        {"char to short long", tt_char(u), tt_short_long(u), I_C8TO24S},
        {"unsigned char to long", tt_char(u, 0), tt_long(u), I_C8TO32U},
        {"int to short long", tt_int(u), tt_short_long(u, 0), I_C16TO24S},
        {"unsigned int to long", tt_int(u, 0), tt_long(u), I_C16TO32U},
        {"short long to long", tt_short_long(u), tt_long(u), I_C24TO32S},
        {"unsigned short long to long", tt_short_long(u, 0), tt_long(u), I_C24TO32U},
        {"int to char", tt_int(u), tt_char(u), I_C16TO8},
        {"short long to char", tt_short_long(u), tt_char(u), I_C24TO8},
        {"long to char", tt_long(u), tt_char(u), I_C32TO8},
        {"short long to int", tt_short_long(u), tt_int(u), I_C24TO16},
        {"long to int", tt_long(u), tt_int(u), I_C32TO16},
        {"long to short long", tt_long(u), tt_short_long(u), I_C32TO24},
        {"int to unsigned int", tt_int(u), tt_int(u, 0), 0},
        {"pointer to far pointer", ptr16, ptr24, I_C16TO24U},
        {"far pointer to pointer", ptr24, ptr16, I_C24TO16},
        {"pointer to pointer", ptr16, tt_pointer(u, tt_char(u)), 0},
        {"far pointer to int", ptr24, tt_int(u), I_C24TO16},
        {"far pointer to char", ptr24, tt_char(u), I_C24TO8},
        {"far pointer to long", ptr24, tt_long(u), I_C24TO32U},
        {"pointer to short long", ptr16, tt_short_long(u), I_C16TO24U},
        {"pointer to char", ptr16, tt_char(u), I_C16TO8},
        {"pointer to long", ptr16, tt_long(u), I_C16TO32U},
        {"pointer to int", ptr16, tt_int(u), 0},
        {"char to pointer", tt_char(u), ptr16, I_C8TO16U},
        {"char to far pointer", tt_char(u), ptr24, I_C8TO24U},
        {"int to far pointer", tt_int(u), ptr24, I_C16TO24U},
        {"short long to pointer", tt_short_long(u), ptr16, I_C24TO16},
        {"long to pointer", tt_long(u), ptr16, I_C32TO16},
        {"long to far pointer", tt_long(u), ptr24, I_C32TO24},
        {"unsigned int to pointer", tt_int(u, 0), ptr16, 0},
        {"float to char", tt_float(u), tt_char(u), I_CFTO8},
        {"float to int", tt_float(u), tt_int(u, 0), I_CFTO16},
        {"float to short long", tt_float(u), tt_short_long(u), I_CFTO24},
        {"float to long", tt_float(u), tt_long(u), I_CFTO32},
        {"char to float", tt_char(u), tt_float(u), I_C8STOF},
        {"unsigned char to float", tt_char(u, 0), tt_float(u), I_C8UTOF},
        {"int to float", tt_int(u), tt_float(u), I_C16STOF},
        {"unsigned int to float", tt_int(u, 0), tt_float(u), I_C16UTOF},
        {"short long to float", tt_short_long(u), tt_float(u), I_C24STOF},
        {"unsigned short long to float", tt_short_long(u, 0), tt_float(u), I_C24UTOF},
        {"long to float", tt_long(u), tt_float(u), I_C32STOF},
        {"unsigned long to float", tt_long(u, 0), tt_float(u), I_C32UTOF},
    };
    for (const Case &c : cases) {
        pcodell_t *tree = value(u, c.from);
        pcodell_t *p = ll_cast(u, tree, c.to, 4, F);
        if (c.opcode == 0) {
            // With equal sizes the operand comes back as the same node, so its previous type is
            // replaced.
            EXPECT_EQ(p, tree) << c.what;
        } else {
            EXPECT_STREQ(pcodell_get_opcode_name(p->opcode), pcodell_get_opcode_name(c.opcode)) << c.what;
            EXPECT_EQ(p->left, tree) << c.what;
            // The conversion node takes the position of the cast and not the operand's.
            EXPECT_EQ(p->line, 4) << c.what;
        }
        ASSERT_NE(p->type, nullptr);
        // Holds for the retyped node as well as for a new one: the type is compatible with the
        // target but is not the same record.
        EXPECT_NE(p->type, c.to) << c.what;
        EXPECT_TRUE(are_types_compatible(p->type, c.to, 1)) << c.what;
    }
    // Float to float: unchanged, not retyped.
    pcodell_t *fl = value(u, tt_float(u));
    // Kept so that the check after the cast can show that the very same type record is still
    // attached.
    type_t *old = fl->type;
    EXPECT_EQ(ll_cast(u, fl, tt_basic(u, BT_FLOAT, 0), 1, F), fl);
    EXPECT_EQ(fl->type, old);
}

TEST_F(LlCast, SharedTargetIsTheResultType)
{
    // A retyped constant, a retyped node and a new conversion node: each
    // takes the target's records themselves, and the same tree as ll_cast.
    struct Case {
        const char *what;
        pcodell_t *tree;
        type_t *target;
        int opcode; // of the result
    };
    // The expected opcode is that of the returned node. The int to unsigned int row expects
    // I_IND8RAM16 because the node is just retyped and stays what value() made it.
    const Case cases[] = {
        {"constant int to long", cnst(u, 2, true, -1), tt_long(u), I_CNST32},
        {"int to unsigned int", value(u, tt_int(u)), tt_int(u, 0), I_IND8RAM16},
        {"char to int", value(u, tt_char(u)), tt_int(u), I_C8TO16S},
        {"pointer to far pointer", value(u, tt_pointer(u, tt_int(u))),
         tt_pointer(u, tt_basic(u, BT_INT, 1, 0, 0, ROM_LOC, FAR_RANGE)), I_C16TO24U},
    };
    for (const Case &c : cases) {
        pcodell_t *p = ll_cast_shared(u, c.tree, c.target, 1, F);
        EXPECT_STREQ(pcodell_get_opcode_name(p->opcode), pcodell_get_opcode_name(c.opcode)) << c.what;
        // Same record, where ll_cast would attach a copy. A target passed here must not be changed
        // afterwards unless the tree's type is meant to change with it.
        EXPECT_EQ(p->type, c.target) << c.what;
        EXPECT_EQ(p->type->next, c.target->next) << c.what;
    }
}

// The two directions differ: pointer to float reports an error and carries on, while float to
// pointer aborts, as does an array operand.
TEST_F(LlCast, PointerToFloatAndBadPairs)
{
    pcodell_t *p = value(u, tt_pointer(u, tt_int(u)));
    type_t *old = p->type;
    unsigned before = get_error_count(u.diag);
    testing::internal::CaptureStdout();
    // The operand is returned unchanged and with its old type, so after this error the caller
    // holds a tree that is still a pointer.
    EXPECT_EQ(ll_cast(u, p, tt_float(u), 1, F), p);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(p->type, old);
    EXPECT_EQ(get_error_count(u.diag), before + 1);
    EXPECT_NE(out.find("[1514] cast of a pointer to floating point is undefined"), std::string::npos);

    EXPECT_DEATH(ll_cast(u, value(u, tt_float(u)), tt_pointer(u, tt_int(u)), 1, F), "Internal compiler error");
    EXPECT_DEATH(ll_cast(u, value(u, tt_array(u, tt_int(u), 2)), tt_int(u), 1, F), "Internal compiler error");
}

// ll_can_cast answers whether a conversion is allowed, and its last argument turns warnings on.
// Each pair is asked both ways to show that the answer is the same and that the quiet form adds no
// warning.
TEST_F(LlCast, Castability)
{
    type_t *pc = tt_pointer(u, tt_char(u));
    type_t *puc = tt_pointer(u, tt_char(u, 0));
    type_t *pi = tt_pointer(u, tt_int(u));
    struct Case {
        const char *what;
        type_t *from;
        type_t *to;
        int ok;
        int warns;
    };
    // Allowed and suspicious are separate results. Pointer to integer, integer to pointer, and
    // pointers to types of different size are allowed with one warning; signed and unsigned char
    // pointers mix without one. Refused pairs give 0 and no warning, so the return value has to be
    // checked.
    const Case cases[] = {
        {"int to char", tt_int(u), tt_char(u), 1, 0},
        {"float to long", tt_float(u), tt_long(u), 1, 0},
        {"char to float", tt_char(u), tt_float(u), 1, 0},
        {"float to float", tt_float(u), tt_float(u), 1, 0},
        {"pointer to int", pi, tt_int(u), 1, 1},
        {"int to pointer", tt_int(u), pi, 1, 1},
        {"char pointers", puc, pc, 1, 0},
        {"int pointer to char pointer", pi, pc, 1, 1},
        {"char pointer to int pointer", pc, pi, 1, 1},
        {"pointer to float", pi, tt_float(u), 0, 0},
        {"float to pointer", tt_float(u), pi, 0, 0},
        {"array to int", tt_array(u, tt_int(u), 2), tt_int(u), 0, 0},
        {"int to void", tt_int(u), tt_basic(u, BT_VOID), 0, 0},
    };
    for (const Case &c : cases) {
        unsigned before = get_warning_count(u.diag);
        // Asked quietly first, with the warning count read beforehand, so that a stray warning
        // would show in the next check.
        EXPECT_EQ(ll_can_cast(u, c.from, c.to, 0), c.ok) << c.what;
        EXPECT_EQ(get_warning_count(u.diag), before) << c.what;
        testing::internal::CaptureStdout();
        EXPECT_EQ(ll_can_cast(u, c.from, c.to, 1), c.ok) << c.what;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(get_warning_count(u.diag), before + unsigned(c.warns)) << c.what;
        if (c.warns) {
            EXPECT_NE(out.find("[2054] suspicious pointer conversion"), std::string::npos) << c.what;
        }
    }
}

// ----------------------------------------------------------------- members

TEST_F(LlMember, NodesByKindAndSpace)
{
    // The plain member is an unsigned int and the bit-field a signed char, so the signedness
    // recorded in the nodes comes out as 0 for one and 1 for the other.
    member_t m{};
    m.offset = 3;
    m.type = tt_int(u, 0);
    member_t bf{};
    bf.offset = 1;
    bf.is_bitfield = 1;
    bf.bit_offset = 2;
    bf.bit_size = 3;
    bf.type = tt_char(u);
    struct Case {
        int location, range, member_op, bitfield_op;
    };
    // The opcode follows the memory space of the structure and not of the member. In each space a
    // bit-field has an opcode of its own.
    const Case cases[] = {
        {RAM_LOC, NEAR_RANGE, I_MEMBERRAM8, I_BITFRAM8},
        {RAM_LOC, FAR_RANGE, I_MEMBERRAM16, I_BITFRAM16},
        {ROM_LOC, NEAR_RANGE, I_MEMBERROM16, I_BITFROM16},
        {ROM_LOC, FAR_RANGE, I_MEMBERROM24, I_BITFROM24},
    };
    for (const Case &c : cases) {
        type_t *st = tt_basic(u, BT_CHAR, 0, 0, 0, c.location, c.range); // stands for the structure
        // Reads the space from the operand's type, as the operand node is the same RAM indirection
        // for the ROM rows too.
        pcodell_t *s = value(u, st);
        pcodell_t *p = ll_member_access(u, s, &m, 1, F);
        EXPECT_EQ(p->opcode, c.member_op);
        EXPECT_EQ(p->left, s);
        EXPECT_EQ(p->data.expr.member.offset, 3);
        EXPECT_EQ(p->data.expr.member.is_signed, 0);
        pcodell_t *b = ll_member_access(u, value(u, st), &bf, 1, F);
        EXPECT_EQ(b->opcode, c.bitfield_op);
        EXPECT_EQ(b->data.expr.member.offset, 1);
        // Bit position and width are copied from the member into the node, beside the byte offset.
        EXPECT_EQ(b->data.expr.member.bit_offset, 2);
        EXPECT_EQ(b->data.expr.member.bit_size, 3);
        EXPECT_EQ(b->data.expr.member.is_signed, 1);
    }
    // A bare address node is not accepted as the structure operand and aborts.
    EXPECT_DEATH(ll_member_access(u, pcodell_create(u, I_IDRAM16, nullptr, nullptr, 1, F), &m, 1, F),
                 "Internal compiler error");
}

// A member of a structure at a constant address needs no member node: the offset is added to the
// address, and the result is a constant of type pointer to the member.
TEST_F(LlMember, ConstantAddressFolds)
{
    member_t m{};
    m.offset = 5;
    m.type = tt_long(u);
    for (int size : {2, 3}) {
        type_t *st = tt_basic(u, BT_CHAR, 0, 0, 0, RAM_LOC, FAR_RANGE);
        // Both addresses lie two below the end of their range, so adding the offset 5 must wrap:
        // 0xFFFE + 5 = 0x10003 leaves 3 in 16 bits, and 0xFFFFFE + 5 = 0x1000003 leaves 3 in 24.
        pcodell_t *addr =
            size == 2 ? ll_constant(u, CT_UINT, 0xFFFE, 1, F) : ll_constant(u, CT_USHORTLONG, 0xFFFFFE, 1, F);
        addr->type = size == 2 ? tt_pointer(u, tt_int(u))
                               : tt_pointer(u, tt_basic(u, BT_CHAR, 1, 0, 0, ROM_LOC, FAR_RANGE));
        // The constant has to be below an indirection, which is the form a dereferenced constant
        // pointer has.
        pcodell_t *s = ll_indir(u, addr, 6, RAM_LOC, FAR_RANGE, 1, F);
        s->type = st;
        pcodell_t *p = ll_member_access(u, s, &m, 1, F);
        ASSERT_TRUE(is_pcodell_constant(p)) << size;
        // The offset is added at the address width and wraps there.
        EXPECT_EQ(p->data.expr.cnst.value.value.word, 3u) << size;
        ASSERT_NE(p->type, nullptr);
        EXPECT_EQ(p->type->type, POINTER_TYPE);
        EXPECT_TRUE(are_types_compatible(p->type->next, m.type, 1));
        // The pointer refers to a copy of the member's type, so the structure's own definition is
        // not shared with the tree.
        EXPECT_NE(p->type->next, m.type);
    }
    // A constant pointer below some other kind of node is not enough: with I_MOVX in the
    // indirection's place the builder aborts.
    pcodell_t *bad = pcodell_create(u, I_MOVX, ll_constant(u, CT_UINT, 0, 1, F), nullptr, 1, F);
    bad->type = tt_char(u);
    bad->left->type = tt_pointer(u, tt_int(u));
    EXPECT_DEATH(ll_member_access(u, bad, &m, 1, F), "Internal compiler error");
}

// Whether the final indirection is an lvalue depends on what the member was taken from. The two
// halves differ in the structure operand: an indirection in one, a call in the other.
TEST_F(LlMember, LvaluesThroughMembers)
{
    member_t m{};
    m.type = tt_int(u);
    type_t *st = tt_basic(u, BT_CHAR, 0, 0, 0, RAM_LOC, FAR_RANGE);
    // A member of a structure reached through a pointer is an lvalue.
    pcodell_t *s = ll_indir(u, value(u, tt_pointer(u, st)), 6, RAM_LOC, FAR_RANGE, 1, F);
    // Set by hand, since the member builder takes the memory space from the structure's type.
    s->type = st;
    pcodell_t *ind = ll_indir(u, ll_member_access(u, s, &m, 1, F), 2, RAM_LOC, FAR_RANGE, 1, F);
    // ll_indir marks the node by looking through the member node to the structure below it.
    EXPECT_EQ(ind->data.expr.is_lvalue, 1u);
    // A member of a function's returned structure is not.
    type_t *fn = tt_derived(u, FUNCTION_TYPE, st, ROM_LOC, NEAR_RANGE);
    pcodell_t *call = ll_call(u, value(u, tt_pointer(u, fn)), nullptr, 1, F);
    // The call gets the structure as its type, which lets the member builder accept it like the
    // indirection above.
    call->type = st;
    pcodell_t *ind2 = ll_indir(u, ll_member_access(u, call, &m, 1, F), 2, RAM_LOC, FAR_RANGE, 1, F);
    EXPECT_EQ(ind2->data.expr.is_lvalue, 0u);
}

// ------------------------------------------------------------------- dump

TEST_F(LlDump, BuiltExpression)
{
    // x = (char)(y + 3) * ((char)1 + 1), with x and y far data-memory ints;
    // the constant operand of the product folds.
    symbol_t *x = var(u, "x", tt_int(u));
    symbol_t *y = var(u, "y", tt_int(u));
    // An identifier is an address, so reading or assigning the variable takes an indirection of
    // its size above it, and its type is set by hand.
    pcodell_t *xi = ll_indir(u, ll_ident(u, x, 5, F), 2, RAM_LOC, FAR_RANGE, 5, F);
    xi->type = tt_int(u);
    pcodell_t *yi = ll_indir(u, ll_ident(u, y, 5, F), 2, RAM_LOC, FAR_RANGE, 5, F);
    yi->type = tt_int(u);
    // The constant 3 is built as a 1-byte constant and is not widened here. The sum is 16 bits
    // wide from its left operand, which is why the dump shows I_CNST8(3) below I_cop16.
    pcodell_t *sum = ll_add(u, yi, ll_new_signed_const(u, 3, 5, F), 5, F);
    sum->type = tt_int(u);
    pcodell_t *narrow = ll_cast(u, sum, tt_char(u), 5, F);
    pcodell_t *two = ll_cast(u, ll_new_signed_const(u, 1, 5, F), tt_char(u), 5, F);
    // Both operands are constants, so this becomes the constant 2, and no addition shows in the
    // dump. The folded node has no type, so one is set before the product uses it.
    pcodell_t *folded = ll_add(u, two, ll_new_signed_const(u, 1, 5, F), 5, F);
    folded->type = tt_char(u);
    pcodell_t *prod = ll_mul(u, narrow, folded, 5, F);
    prod->type = tt_char(u);
    // The product is a signed char, so it is widened with its sign before the 2-byte assignment.
    pcodell_t *widened = ll_cast(u, prod, tt_int(u), 5, F);
    pcodell_t *assign = ll_assign(u, xi, widened, 2, 5, F);
    stmt_t *list = stmtCreate(u, assign);

    testing::internal::CaptureStdout();
    // Dumps the tree held by the statement, with the source line before each node and four more
    // spaces for each level down.
    pcodell_dbg_dump_tree(list->tree);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "   5: I_MOV16\n"
              "   5:     I_IND16RAM16\n"
              "   5:         I_IDRAM16(x)\n"
              "   5:     I_C8TO16S\n"
              "   5:         I_MUL8S\n"
              "   5:             I_C16TO8\n"
              "   5:                 I_cop16(B_ADD)\n"
              "   5:                     I_IND16RAM16\n"
              "   5:                         I_IDRAM16(y)\n"
              "   5:                     I_CNST8(3)\n"
              "   5:             I_CNST8(2)\n");
    stmtFreeList(list);
}

// The dump of a tree that cannot be reduced shows its top levels, however
// deep the tree: of a chain of a thousand sums, three levels and what is
// cut below them.
TEST_F(LlDump, BoundedDepth)
{
    symbol_t *g = var(u, "g", tt_char(u));
    // Makes a new subtree per call, so no leaf hangs below two sums. The tree can then be freed
    // node by node.
    auto leaf = [&] {
        pcodell_t *n = ll_indir(u, ll_ident(u, g, 7, F), 1, RAM_LOC, FAR_RANGE, 7, F);
        n->type = tt_char(u);
        return n;
    };
    pcodell_t *chain = leaf();
    for (int i = 0; i < 1000; i++) {
        // The chain so far goes on the left and a new leaf on the right, so the tree becomes 1000
        // sums deep along its left side.
        chain = ll_add(u, chain, leaf(), 7, F);
        // Set before the next round, which uses this sum as an operand and chooses its opcode by
        // type.
        chain->type = tt_char(u);
    }
    stmt_t *list = stmtCreate(u, chain);
    testing::internal::CaptureStdout();
    // The second argument limits the levels printed. The dump with one argument above prints six
    // levels without a cut.
    pcodell_dbg_dump_tree(list->tree, 3);
    std::string out = testing::internal::GetCapturedStdout();
    // Three levels are written, and each child below the third becomes one line of dots: two for a
    // sum, one for an indirection. The leaf of the top sum is shown whole because its identifier
    // is still on the third level.
    EXPECT_EQ(out,
              "   7: I_cop8(B_ADD)\n"
              "   7:     I_cop8(B_ADD)\n"
              "   7:         I_cop8(B_ADD)\n"
              "   7:             ...\n"
              "   7:             ...\n"
              "   7:         I_IND8RAM16\n"
              "   7:             ...\n"
              "   7:     I_IND8RAM16\n"
              "   7:         I_IDRAM16(g)\n");
    stmtFreeList(list);
}

} // namespace

} // namespace ll_tests
