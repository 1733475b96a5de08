/*
 * Checks how the translator turns C expressions into intermediate trees, in two ways. The fixture
 * tests declare variables in a unit, call the tree builders on them directly and look at the
 * opcode, type and operands of the returned node and at the messages posted for a source line. The
 * remaining tests translate whole pieces of source text and compare the message numbers, the
 * message text or the printed trees. The fixture tests share the unit and its integer promotion
 * switch, so a name must be declared before it is read, and the switch is put back after each
 * test.
 */
#include <cstdio>
#include "unit.h"
#include <string>

#include "pcodell.h"
#include "trn_source_testutil.h"
#include "trn_testutil.h"

namespace {

// Tests may flip the unit's promotion switch in the middle, even more than once. The fixture saves
// it before the test body and restores it afterwards, so a test that stops early at a failed
// ASSERT leaves no changed switch behind.
class TrnExprTest : public TrnTest {
protected:
    void SetUp() override
    {
        // The base prepares first, so that the flag saved next is the one the test body starts
        // with.
        TrnTest::SetUp();
        saved_promotion_ = u.opt.suppress_integer_promotion_flag;
    }
    void TearDown() override
    {
        // Restored before the base tears down, in the reverse order of SetUp, while the unit is
        // still as the test left it.
        u.opt.suppress_integer_promotion_flag = saved_promotion_;
        TrnTest::TearDown();
    }

    // Compares base, signedness and size, and leaves qualifiers such as volatile out. A null or
    // non-basic t gives false, so a failed build shows as a failed expectation. The wanted type w
    // is not checked and must be a basic type.
    bool same_basic(const type_t *t, const type_t *w)
    {
        return t != nullptr && t->type == BASIC_TYPE && t->data.basic.base == w->data.basic.base &&
               t->data.basic.is_signed == w->data.basic.is_signed && ll_sizeof_type(u, t) == ll_sizeof_type(u, w);
    }

    // Reads the constant through the type code stored beside it, as an unsigned number, so a char
    // holding -2 comes back as 0xFE. It doesn't check the node's kind: the caller must pass a
    // constant, and tests assert that first where folding itself is in doubt.
    static uint32_t value(const pcodell_t *p)
    {
        return get_unsigned_constant_value(p->data.expr.cnst.value.type, p->data.expr.cnst.value.value.word);
    }

    // SetUp overwrites this before a test body runs; the initial value only keeps the field
    // defined.
    int saved_promotion_ = 1;
};

TEST_F(TrnExprTest, BasicTypes)
{
    EXPECT_EQ(ll_sizeof_type(u, char_type), 1);
    EXPECT_EQ(ll_sizeof_type(u, short_int_type), 2);
    EXPECT_EQ(ll_sizeof_type(u, int_type), 2);
    // Three bytes, strictly between int and long, so it needs its own step in the conversions
    // tested below.
    EXPECT_EQ(ll_sizeof_type(u, short_long_int_type), 3);
    EXPECT_TRUE(type_is_signed(short_long_int_type));
    EXPECT_EQ(ll_sizeof_type(u, long_int_type), 4);
    EXPECT_EQ(ll_sizeof_type(u, double_type), 4);
    EXPECT_EQ(double_type->data.basic.base, BT_FLOAT);
    EXPECT_FALSE(type_is_signed(unsigned_char_type));
    EXPECT_EQ(default_function_type->location, ROM_LOC);
    // CallsCheckTheirArguments copies this type and has to set the prototype flag itself for that
    // reason.
    EXPECT_FALSE(default_function_type->data.func.has_prototype);
    EXPECT_TRUE(void_function_type->data.func.has_prototype);
    EXPECT_STREQ(u.trn->types.void_sym->name, "__VoidSym");
    // The size constants are those of the types.
    const struct {
        const type_t *type;
        int32_t size;
    } sizes[] = {
        {char_type, CharSize},          {unsigned_char_type, UCharSize},
        {int_type, IntSize},            {short_int_type, ShortIntSize},
        {short_long_int_type, ShortLongIntSize}, {long_int_type, LongIntSize},
        {float_type, FloatSize},        {double_type, DoubleSize},
        {long_double_type, LongDoubleSize},
    };
    // The types are read from the unit when the table is built, inside the test body, because they
    // exist only once the fixture has set the unit up.
    for (const auto &s : sizes)
        EXPECT_EQ(ll_sizeof_type(u, s.type), s.size) << s.size;
}

TEST_F(TrnExprTest, UsualArithmeticConversions)
{
    type_t *uint_type = basic(int_type);
    // Only the type that basic returned is changed; int_type still serves as the signed operand in
    // the cases below.
    uint_type->data.basic.is_signed = 0;
    // The wider type wins, and at equal width the unsigned one does. Unsigned int with int is 2
    // bytes against 2, so the result is unsigned; unsigned char with int is 1 against 2, so it is
    // int; the 3-byte short long with unsigned int stays signed. A floating operand wins over an
    // integer.
    struct {
        const type_t *a, *b, *result;
    } cases[] = {
        {uint_type, int_type, uint_type},
        {unsigned_char_type, int_type, int_type},
        {long_int_type, uint_type, long_int_type},
        {unsigned_char_type, char_type, unsigned_char_type},
        {char_type, long_int_type, long_int_type},
        {int_type, float_type, float_type},
        {short_long_int_type, uint_type, short_long_int_type},
    };
    int k = 0;
    for (auto &c : cases) {
        // Declarators are evaluated from left to right, so both names take the same number before
        // k moves on: a0 with b0, then a1 with b1. Each case thus has variables of its own.
        std::string an = "a" + std::to_string(k), bn = "b" + std::to_string(k++);
        variable(an.c_str(), basic(c.a));
        variable(bn.c_str(), basic(c.b));
        // Built again below with the operands swapped, since the result type must not depend on
        // which side an operand stands. Each build gets freshly made operands rather than nodes
        // that are already part of a tree.
        pcodell_t *sum = trnAdd(u, rv(an.c_str()), rv(bn.c_str()), 1, 3, "main.c");
        EXPECT_TRUE(same_basic(sum->type, c.result)) << an;
        sum = trnAdd(u, rv(bn.c_str()), rv(an.c_str()), 1, 3, "main.c");
        EXPECT_TRUE(same_basic(sum->type, c.result)) << bn;
    }
    EXPECT_EQ(new_errors(), 0u);
}

TEST_F(TrnExprTest, IntegerPromotionSwitch)
{
    variable("c", basic(char_type));
    variable("d", basic(char_type));
    pcodell_t *sum = trnAdd(u, rv("c"), rv("d"), 1, 3, "main.c");
    // This half relies on the flag being set when the test starts: two chars are then added in 8
    // bits and the sum stays a char.
    EXPECT_EQ(sum->opcode, I_cop8);
    EXPECT_TRUE(same_basic(sum->type, char_type));
    // A comparison's result type follows the same switch as the sum, not a fixed int.
    EXPECT_TRUE(same_basic(trnEqual(u, rv("c"), rv("d"), 3, "main.c")->type, char_type));

    // The flag suppresses promotion, so zero turns promotion on. It is read when a tree is built,
    // which is why the same two variables now give a 16-bit addition.
    u.opt.suppress_integer_promotion_flag = 0;
    sum = trnAdd(u, rv("c"), rv("d"), 1, 3, "main.c");
    EXPECT_EQ(sum->opcode, I_cop16);
    EXPECT_TRUE(same_basic(sum->type, int_type));
    EXPECT_TRUE(same_basic(trnEqual(u, rv("c"), rv("d"), 3, "main.c")->type, int_type));
}

TEST_F(TrnExprTest, ComparisonsAndTests)
{
    variable("uc", basic(unsigned_char_type));
    type_t *sc = basic(char_type);
    // Set explicitly, so that the mixed-sign comparison below doesn't depend on the sign of plain
    // char.
    sc->data.basic.is_signed = 1;
    variable("sc", sc);
    variable("f", basic(float_type));
    variable("x", basic(int_type));

    // The tree is dropped; only the message about operands of different signedness matters here.
    // It doesn't count as an error, as the last check of the test shows.
    trnLessThan(u, rv("uc"), rv("sc"), 4, "main.c");
    EXPECT_TRUE(posted(3002, 4));

    // Comparing with a constant zero builds no comparison: x == 0 becomes the logical not of a
    // test of x.
    pcodell_t *t = trnEqual(u, rv("x"), cnst(CT_SCHAR, 0), 6, "main.c");
    EXPECT_EQ(t->opcode, I_LNOT);
    ASSERT_NE(t->left, nullptr);
    // Only the first five letters are compared, so an opcode such as I_TST16 passes and the width
    // of the test is left open.
    EXPECT_EQ(std::string(pcodell_get_opcode_name(t->left->opcode)).substr(0, 5), "I_TST");

    trnEqual(u, rv("f"), cnst(CT_FLOAT, const_float_bits(1.0f)), 7, "main.c");
    EXPECT_TRUE(posted(3000, 7));

    // Constant operands fold.
    EXPECT_EQ(value(trnLogicalNot(u, cnst(CT_SCHAR, 0), 8, "main.c")), 1u);
    // The left constant alone settles the result: 3 || x is 1 and, in the next line, 0 && x is 0,
    // although x is not a constant.
    EXPECT_EQ(value(trn_logical_or(u, cnst(CT_SCHAR, 3), rv("x"), 8, "main.c")), 1u);
    EXPECT_EQ(value(trnLogicalAnd(u, cnst(CT_SCHAR, 0), rv("x"), 8, "main.c")), 0u);
    // The condition is 0, so the third operand is taken and the result is the constant 5.
    pcodell_t *c = trnConditional(u, cnst(CT_SCHAR, 0), cnst(CT_SCHAR, 4), cnst(CT_SCHAR, 5), 8, "main.c");
    EXPECT_EQ(value(c), 5u);
    // A comparison of constants is a constant of the test type's code, so
    // ~(2 > 1) is ~1 in plain char, -2, and not 254; int with -Oi+.
    for (int promote : {0, 1}) {
        // The flag has the opposite sense of promote: the first pass suppresses promotion and
        // expects char, the second allows it and expects int.
        u.opt.suppress_integer_promotion_flag = promote ? 0 : 1;
        const int32_t code = promote ? CT_SINT : CT_SCHAR;
        // One comparison has char operands and the other int operands, yet both must give the same
        // code: the type of a folded comparison comes from the switch, not from its operands.
        for (pcodell_t *k : {trnGreaterThan(u, cnst(CT_SCHAR, 2), cnst(CT_SCHAR, 1), 9, "main.c"),
                             trnEqual(u, cnst(CT_SINT, 7), cnst(CT_SINT, 7), 9, "main.c")}) {
            ASSERT_TRUE(is_pcodell_constant(k));
            EXPECT_EQ(k->data.expr.cnst.value.type, code);
            EXPECT_EQ(value(k), 1u);
        }
        // 1 < 2 folds to 1 and the complement is taken in that constant's own width, giving 0xFE
        // in a char and 0xFFFE in an int. Both are -2, which value shows unsigned.
        pcodell_t *n = trnBitwiseNot(u, trnLessThan(u, cnst(CT_SCHAR, 1), cnst(CT_SCHAR, 2), 9, "main.c"), 9, "main.c");
        ASSERT_TRUE(is_pcodell_constant(n));
        EXPECT_EQ(n->data.expr.cnst.value.type, code);
        EXPECT_EQ(value(n), promote ? 0xFFFEu : 0xFEu);
    }
    // The last pass left promotion on.
    u.opt.suppress_integer_promotion_flag = 1;
    EXPECT_EQ(new_errors(), 0u);
}

TEST_F(TrnExprTest, PointerArithmeticScalesByElementSize)
{
    // A 1-byte char and a 2-byte int without padding make 3 bytes, the scale expected in the sum
    // and in the difference below.
    type_t *s = aggregate(STRUCT_TAG, {{"a", basic(char_type), -1, 0}, {"b", basic(int_type), -1, 0}});
    variable("p", pointer_to(s));
    // q points to a copy of the structure type, so the subtraction has to accept two separate type
    // objects that describe the same structure.
    variable("q", pointer_to(type_copy(u, s)));
    pcodell_t *sum = trnAdd(u, rv("p"), cnst(CT_SCHAR, 1), 1, 3, "main.c");
    ASSERT_NE(sum->right, nullptr);
    ASSERT_TRUE(is_pcodell_constant(sum->right));
    // p + 1 moves by one element: the constant 1 has been multiplied by the size 3 while the tree
    // was built.
    EXPECT_EQ(value(sum->right), 3u);
    EXPECT_EQ(sum->type->type, POINTER_TYPE);

    pcodell_t *diff = trnSub(u, rv("p"), rv("q"), 3, "main.c");
    EXPECT_EQ(diff->type->type, BASIC_TYPE);
    // The difference must be signed, since p may lie below q.
    EXPECT_TRUE(type_is_signed(diff->type));
    ASSERT_NE(diff->right, nullptr);
    EXPECT_TRUE(is_pcodell_constant(diff->right));
    // The byte distance is divided by the element size, so the top node carries the constant 3 on
    // its right. For addresses 6 bytes apart the result is 2.
    EXPECT_EQ(value(diff->right), 3u);
    EXPECT_NE(diff->opcode, I_SUB16); // the difference is divided

    // Pointer plus pointer is refused.
    trnAdd(u, rv("p"), rv("q"), 1, 9, "main.c");
    EXPECT_TRUE(posted(1141, 9));
}

TEST_F(TrnExprTest, UnaryMinus)
{
    type_t *ut = basic(int_type);
    ut->data.basic.is_signed = 0;
    variable("u", ut);
    pcodell_t *m = trnUnaryMinus(u, rv("u"), 4, "main.c");
    // Negating an unsigned operand is reported but still builds a tree.
    EXPECT_TRUE(posted(2059, 4));
    // The negation of a variable is a node with two operands, the right one a constant.
    ASSERT_NE(m->right, nullptr);
    EXPECT_TRUE(is_pcodell_constant(m->right));

    pcodell_t *five = trnUnaryMinus(u, cnst(CT_SCHAR, 5), 4, "main.c");
    ASSERT_TRUE(is_pcodell_constant(five));
    // Read as signed because value would return the unsigned pattern of the same bits.
    EXPECT_EQ(get_signed_constant_value(five->data.expr.cnst.value.type, five->data.expr.cnst.value.value.word), -5);
}

TEST_F(TrnExprTest, CompoundAssignmentsWithZero)
{
    type_t *v = basic(int_type);
    v->is_volatile = 1;
    variable("vx", v);
    variable("x", basic(int_type));
    // Pointer identity tells the outcomes apart: getting lv itself back means that no assignment
    // was built around it. A fresh lvalue is made for each call.
    pcodell_t *lv = id("vx");
    // The variable is volatile, so adding zero must not vanish: the result is a new node and not
    // the operand.
    EXPECT_NE(trnAddAssign(u, lv, cnst(CT_SCHAR, 0), 3, "main.c"), lv);
    lv = id("vx");
    EXPECT_EQ(trnSubAssign(u, lv, cnst(CT_SCHAR, 0), 3, "main.c"), lv);
    lv = id("x");
    EXPECT_EQ(trnShiftLeft_assign(u, lv, cnst(CT_SCHAR, 0), 5, "main.c"), lv);
    // The shift by zero drops out and is reported as well.
    EXPECT_TRUE(posted(2060, 5));
}

// x /= y and x %= y divide unsigned when either side is: a signed x with an
// unsigned y at least as wide takes both as unsigned; a narrower unsigned y
// is converted to x's type and the division stays signed.
TEST_F(TrnExprTest, CompoundDivisionSignedness)
{
    // Makes both signs explicit for every width, so that the table below doesn't depend on the
    // sign of plain char.
    auto with_sign = [this](const type_t *t, int is_signed) {
        type_t *c = basic(t);
        c->data.basic.is_signed = is_signed;
        return c;
    };
    variable("sc", with_sign(char_type, 1));
    variable("uc", with_sign(char_type, 0));
    variable("si", with_sign(int_type, 1));
    variable("ui", with_sign(int_type, 0));
    variable("ul", with_sign(long_int_type, 0));
    variable("sl", with_sign(long_int_type, 1));
    // The opcode's width is the destination's, whatever the value's width: signed char with signed
    // long is still an 8-bit division. The final U or S is the signedness: si with ul is unsigned
    // because 4 bytes are at least 2, while sl with ui stays signed because 2 bytes are fewer than
    // 4.
    struct {
        pcodell_t *(*build)(unit_t &, pcodell_t *, pcodell_t *, long, const char *);
        const char *dest, *value;
        int opcode;
    } cases[] = {
        {trnDivAssign, "sc", "uc", I_DIV8AU},  {trnModAssign, "sc", "uc", I_MOD8AU},
        {trnDivAssign, "si", "ul", I_DIV16AU}, {trnModAssign, "si", "ui", I_MOD16AU},
        {trnDivAssign, "si", "uc", I_DIV16AS}, {trnModAssign, "sl", "ui", I_MOD32AS},
        {trnDivAssign, "sc", "sl", I_DIV8AS},  {trnDivAssign, "uc", "sc", I_DIV8AU},
    };
    for (const auto &c : cases) {
        // The destination goes in as an lvalue and the value as an rvalue, as in a real
        // assignment.
        pcodell_t *p = c.build(u, id(c.dest), rv(c.value), 3, "main.c");
        // Names are compared instead of numbers, so that a failure prints readable opcodes.
        EXPECT_STREQ(pcodell_get_opcode_name(p->opcode), pcodell_get_opcode_name(c.opcode))
            << c.dest << " with " << c.value;
        // The result has the destination's type even where the operation was done unsigned.
        EXPECT_TRUE(same_basic(p->type, id(c.dest)->type)) << c.dest << " with " << c.value;
    }
}

TEST_F(TrnExprTest, MembersAndAddresses)
{
    type_t *s = aggregate(STRUCT_TAG, {{"bf", basic(char_type), 0, 3}, {"m", basic(int_type), -1, 0}});
    variable("s", s);
    variable("p", pointer_to(type_copy(u, s)));

    // A bit-field has no address of its own, so taking a reference to one is an error.
    trnReference(u, trnMemberAccess(u, id("s"), "bf", 1, 3, "main.c"), 3, "main.c");
    EXPECT_TRUE(posted(1200, 3));

    // The fourth argument is 1 for a dot and 0 for an arrow. A dot on a pointer is reported, but
    // the member is still found and read through the pointer, as the next checks show.
    pcodell_t *m = trnMemberAccess(u, rv("p"), "m", 1, 4, "main.c");
    EXPECT_TRUE(posted(2062, 4));
    EXPECT_TRUE(isPcodellIndirection(m));
    EXPECT_TRUE(same_basic(m->type, int_type));

    trnMemberAccess(u, id("s"), "nope", 1, 5, "main.c");
    EXPECT_TRUE(posted(1205, 5));
    trnMemberAccess(u, rv("p"), "m", 0, 6, "main.c");
    // The same access with an arrow is the proper form, so nothing may be posted. The reverse
    // slip, an arrow on a structure, is reported below.
    EXPECT_FALSE(posted(2063, 6));
    trnMemberAccess(u, id("s"), "m", 0, 7, "main.c");
    EXPECT_TRUE(posted(2063, 7));

    // Zero says that the name is not being called. An undeclared name then gives this error,
    // whereas a called one gets 2058, as the test of calls shows.
    trnIdent(u, "missing", 0, 8, "main.c");
    EXPECT_TRUE(posted(1105, 8));
}

TEST_F(TrnExprTest, CallsCheckTheirArguments)
{
    // int f(char c); int printf(rom char *, ...);
    type_t *f = type_copy(u, default_function_type);
    f->data.func.has_prototype = 1;
    // calloc zeroes the record, so the fields not set below are zero or null.
    param_t *p = static_cast<param_t *>(calloc(1, sizeof(param_t)));
    p->type = basic(char_type);
    p->sclass = SC_AUTO;
    // The parameter record now belongs to the function's type, and p is still passed to trnArg
    // below as the declared parameter to check against.
    f->data.func.params = p;
    variable("f", f, SC_EXTERN);
    // Copied after the parameter has been attached, so printf starts from the same signature and
    // only adds the ellipsis.
    type_t *pf = type_copy(u, f);
    pf->data.func.has_ellipsis = 1;
    variable("printf", pf, SC_EXTERN);
    variable("c", basic(char_type));
    variable("s", aggregate(STRUCT_TAG, {{"m", basic(int_type), -1, 0}}));

    pcodell_t *callee = rv("f");
    pcodell_t *arg = trnArg(u, rv("c"), p, callee, 1, 0, 3, "main.c");
    EXPECT_EQ(arg->opcode, I_ARG8);
    // A null parameter means that the prototype has run out. Without an ellipsis the second
    // argument is one too many.
    trnArg(u, rv("c"), nullptr, callee, 2, 0, 4, "main.c");
    EXPECT_TRUE(posted(1204, 4));
    // A structure can't become a char. The error still yields an argument node, an I_ARGNOP, so
    // the caller has something to put into the list.
    EXPECT_EQ(trnArg(u, id("s"), p, callee, 1, 0, 5, "main.c")->opcode, I_ARGNOP);
    EXPECT_TRUE(posted(1146, 5));

    // printf's extra char arguments pass as int even without promotion.
    pcodell_t *extra = trnArg(u, rv("c"), nullptr, rv("printf"), 2, 1, 6, "main.c");
    EXPECT_EQ(extra->opcode, I_ARG16);

    // Uses the good argument built above, with the callee it was checked against.
    pcodell_t *call = trn_call(u, callee, arg, 7, "main.c");
    EXPECT_TRUE(isPcodellCall(call));
    EXPECT_TRUE(same_basic(call->type, int_type));
    trn_call(u, rv("c"), nullptr, 8, "main.c");
    EXPECT_TRUE(posted(1202, 8));
    // One as the third argument marks the name as called: an undeclared function is reported with
    // 2058 and can still be called.
    trn_call(u, trnLvalueToRvalue(u, trnIdent(u, "undeclared", 1, 9, "main.c"), 9, "main.c"), nullptr, 9, "main.c");
    EXPECT_TRUE(posted(2058, 9));
}

TEST_F(TrnExprTest, SizesAndTypeCodes)
{
    variable("a", array_of(basic(int_type), 5));
    // The array is not reduced to a pointer under sizeof: 5 ints of 2 bytes make 10.
    EXPECT_EQ(value(trnSizeofExpression(u, rv("a"), 3, "main.c")), 10u);
    pcodell_t *comma = trnCommaExpression(u, cnst(CT_SCHAR, 0), rv("a"), 3, "main.c");
    // As the right operand of a comma the array has become a pointer, so the size is 2 and not 10.
    EXPECT_EQ(value(trnSizeofExpression(u, comma, 3, "main.c")), 2u);
    EXPECT_EQ(value(trnSizeofExpression(u, trnCast(u, rv("a"), pointer_to(basic(char_type)), 3, "main.c"), 3,
                                        "main.c")),
              2u);

    // With integer promotion a char read is an int, but sizeof still takes
    // the char, also as a comma's right operand; a cast to int is an int.
    u.opt.suppress_integer_promotion_flag = 0;
    variable("c", basic(unsigned_char_type));
    variable("n", basic(int_type));
    EXPECT_EQ(value(trnSizeofExpression(u, rv("c"), 3, "main.c")), 1u);
    EXPECT_EQ(value(trnSizeofExpression(u, trnCommaExpression(u, cnst(CT_SCHAR, 0), rv("c"), 3, "main.c"), 3,
                                        "main.c")),
              1u);
    // The left operand is now a variable's read and not a constant, so the comma can't be dropped
    // by folding, and the char must still be found.
    EXPECT_EQ(value(trnSizeofExpression(u, trnCommaExpression(u, rv("n"), rv("c"), 3, "main.c"), 3, "main.c")), 1u);
    EXPECT_EQ(value(trnSizeofExpression(u, trnCast(u, rv("c"), basic(int_type), 3, "main.c"), 3, "main.c")), 2u);
    // The arms of a conditional are converted to a common type, so with promotion on the result is
    // an int of 2 bytes, unlike the comma's char.
    EXPECT_EQ(value(trnSizeofExpression(u, trnConditional(u, cnst(CT_SCHAR, 1), rv("c"), rv("c"), 3, "main.c"), 3,
                                        "main.c")),
              2u);
    u.opt.suppress_integer_promotion_flag = 1;

    variable("l", basic(long_int_type));
    variable("f", basic(float_type));
    variable("uc", basic(unsigned_char_type));
    variable("p", pointer_to(basic(char_type)));
    // These operands are lvalues, so the declared type is what gets coded and not a promoted one.
    // The codes are written as plain numbers here, so a change in the numbering makes these checks
    // fail.
    EXPECT_EQ(value(trnITTYPEExpression(u, id("l"), 3, "main.c")), 3u);
    EXPECT_EQ(value(trnITTYPEExpression(u, id("f"), 3, "main.c")), 11u);
    EXPECT_EQ(value(trnITTYPEExpression(u, id("uc"), 3, "main.c")), 16u);
    EXPECT_EQ(value(trnITTYPEExpression(u, id("p"), 3, "main.c")), 33u);
    EXPECT_EQ(new_errors(), 0u);
}

TEST_F(TrnExprTest, IllTypedOperandsReportTheirNumbers)
{
    type_t *s = aggregate(STRUCT_TAG, {{"m", basic(int_type), -1, 0}});
    variable("s", s);
    variable("x", basic(int_type));
    variable("f", basic(float_type));
    struct {
        pcodell_t *(*op)(unit_t &, pcodell_t *, pcodell_t *, long, const char *);
        int number;
    } cases[] = {
        {trnMul, 1134}, {trnDiv, 1158}, {trnMod, 1135}, {trnBitwiseAnd, 1137},
        {trnBitwiseOr, 1138}, {trnBitwiseXor, 1139}, {trnShiftLeft, 1136}, {trnLessThan, 1128},
    };
    // Each case reports on a line of its own, 10 to 17 for the eight cases, so a message left by
    // an earlier one can't satisfy a later check. The checks after the loop start at 30 for the
    // same reason.
    long line = 10;
    for (auto &c : cases) {
        pcodell_t *left = id("s");
        // On an error the builder hands back its left operand, so translation can go on with a
        // valid tree.
        EXPECT_EQ(c.op(u, left, rv("x"), line, "main.c"), left) << c.number;
        EXPECT_TRUE(posted(c.number, line)) << c.number;
        line++;
    }
    trnMod(u, rv("f"), rv("x"), 30, "main.c");
    EXPECT_TRUE(posted(1135, 30));
    trnIndir(u, rv("x"), 31, "main.c");
    EXPECT_TRUE(posted(1130, 31));
    trnAssign(u, id("x"), id("s"), 1, 32, "main.c");
    EXPECT_TRUE(posted(1131, 32));
    trnCast(u, id("s"), int_type, 33, "main.c");
    EXPECT_TRUE(posted(1152, 33));
    // Returns 1 without a message for a variable; the sum in the next line is no place to store
    // into and gives 0 and an error.
    EXPECT_EQ(trnConfirmLval(u, id("x"), 34, "main.c"), 1);
    EXPECT_EQ(trnConfirmLval(u, trnAdd(u, rv("x"), cnst(CT_SCHAR, 1), 1, 35, "main.c"), 35, "main.c"), 0);
    EXPECT_TRUE(posted(1101, 35));
    // Eight from the table and five after it: 1135 again, 1130, 1131, 1152 and 1101. The accepted
    // lvalue adds none, so a duplicate or stray error would show here.
    EXPECT_EQ(new_errors(), 13u);
}

// 2066 exactly when the value's pointed-to type has a qualifier that the
// target's lacks: assignments, initialisations and arguments alike.
TEST(TrnExprUnits, QualifierMismatchWhenAQualifierIsLost)
{
    // Put in front of every case, so each source is a complete unit of its own.
    const std::string decls = "char *p; const char *cp; int *ip; volatile int *vip;\n"
                              "void takes_c(const char *); void takes_v(volatile int *); void takes_i(int *);\n";
    // The expected text lists the message numbers in brackets and ends with the count of errors;
    // 2066 leaves that count at 0. The strings behind c_str() are temporaries that live until this
    // whole call ends, so the pointers are valid only during it.
    trntest::expect_units({
        {"adding const", (decls + "void f(void) { cp = p; }\n").c_str(), " =0"},
        {"initialising with const added", (decls + "void f(void) { const char *q = p; }\n").c_str(), " =0"},
        {"literal to const char *", (decls + "void f(void) { takes_c(\"ab\"); }\n").c_str(), " =0"},
        {"adding volatile in an argument", (decls + "void f(void) { takes_v(ip); }\n").c_str(), " =0"},
        {"dropping const", (decls + "void f(void) { p = cp; }\n").c_str(), " [2066] =0"},
        {"dropping volatile", (decls + "void f(void) { ip = vip; }\n").c_str(), " [2066] =0"},
        {"initialising with const dropped", (decls + "void f(void) { char *q = cp; }\n").c_str(), " [2066] =0"},
        {"dropping volatile in an argument", (decls + "void f(void) { takes_i(vip); }\n").c_str(), " [2066] =0"},
    });
}

// A void pointer meets a pointer to an object when the target keeps the
// value's const: void * goes into a const long *, const void * not into a
// long *.
TEST(TrnExprUnits, VoidPointersIntoPointersToConst)
{
    const std::string decls = "long g; const long *cp; long *p; void *v; const void *cv;\n"
                              "void takes_c(const long *); void takes_p(long *);\n";
    // The same loss of const is an error in an assignment, 1131 with a count of 1, but for an
    // argument it is 2054, which leaves the count at 0.
    trntest::expect_units({
        {"void * into a pointer to const", (decls + "void f(void) { cp = v; }\n").c_str(), " =0"},
        {"(void *)0 into a pointer to const", (decls + "void f(void) { cp = (void *)0; }\n").c_str(), " =0"},
        {"a pointer to const into a const void *", (decls + "void f(void) { cv = cp; }\n").c_str(), " =0"},
        {"void * as an argument for a pointer to const", (decls + "void f(void) { takes_c(v); }\n").c_str(),
         " =0"},
        {"const void * into a pointer without const", (decls + "void f(void) { p = cv; }\n").c_str(),
         " [1131] =1"},
        {"a pointer to const into a void *", (decls + "void f(void) { v = cp; }\n").c_str(), " [1131] =1"},
        {"const void * as an argument for a pointer without const",
         (decls + "void f(void) { takes_p(cv); }\n").c_str(), " [2054] =0"},
    });
}

// Every statement's tree in prefix form, one a line:
// "I_MOV8(I_IND8RAM16(I_IDSTK),I_CNST8)".
void s_prefix(const pcodell_t *p, std::string &out)
{
    const char *name = pcodell_get_opcode_name(p->opcode);
    // An opcode without a name prints as a question mark instead of passing null to the string.
    out += name != nullptr ? name : "?";
    if (p->left == nullptr && p->right == nullptr)
        return;
    out += "(";
    if (p->left != nullptr)
        s_prefix(p->left, out);
    // The comma is written whenever there is a right operand, so a node with only that one prints
    // as "X(,Y)" and can't be mistaken for one with only a left operand.
    if (p->right != nullptr) {
        out += ",";
        s_prefix(p->right, out);
    }
    out += ")";
}

std::string trees_of(const std::string &source)
{
    // The callback prints to standard output, and the tests look for the trees in the string that
    // translate returns, together with the messages and the error count.
    return trntest::translate(source, {}, [](stmt_t *list) {
        for (stmt_t *s = list; s != nullptr; s = s->next) {
            std::string line;
            s_prefix(s->tree, line);
            std::printf("%s\n", line.c_str());
        }
    });
}

// The trees the selection grammar reduces, for what it once could not.
TEST(TrnExprUnits, TreesTheGrammarReduces)
{
    // Two unsigned longs make a structure of 8 bytes, too wide for any of the sized opcodes, so
    // its moves and calls appear in the X forms.
    const std::string pair = "struct S { unsigned long a, b; } g; int y; struct S f(void);\n"
                             "void take(struct S);\n";
    struct {
        const char *what;
        // A string and not a pointer: the sources are concatenated while the table is built, and
        // the loop reads them after those temporaries are gone.
        std::string source;
        const char *tree; // one line of the translation
    } cases[] = {
        // A structure that a call computes goes only into a place its
        // consumer gives, so the comma's left operand runs first.
        {"a comma's structure assigned", pair + "void m(void) { g = (y, f()); }\n",
         "I_RIGHT(I_IND16RAM16(I_IDRAM16),I_MOVX(I_INDXRAM16(I_IDRAM16),I_CALLX(I_IDROM16,I_NOP)))"},
        {"a comma's structure as an argument", pair + "void m(void) { take((y, f())); }\n",
         "I_CALL(I_IDROM16,I_ARGX(I_ARGNOP(I_NOP,I_IND16RAM16(I_IDRAM16)),I_CALLX(I_IDROM16,I_NOP)))"},
        {"a member of a comma's structure", pair + "unsigned long r; void m(void) { r = (y, f()).a; }\n",
         "I_MOV32(I_IND32RAM16(I_IDRAM16),"
         "I_RIGHT(I_IND16RAM16(I_IDRAM16),I_IND32RAM16(I_MEMBERRAM16(I_CALLX(I_IDROM16,I_NOP)))))"},
        {"a comma's structure returned: the left operand a statement before the return",
         pair + "struct S m(void) { return (y, f()); }\n",
         "I_IND16RAM16(I_IDRAM16)\nI_RETX(I_CALLX(I_IDROM16,I_NOP))"},
        {"nested commas", pair + "void m(void) { g = (y, (y, f())); }\n",
         "I_RIGHT(I_RIGHT(I_IND16RAM16(I_IDRAM16),I_IND16RAM16(I_IDRAM16)),"
         "I_MOVX(I_INDXRAM16(I_IDRAM16),I_CALLX(I_IDROM16,I_NOP)))"},
        // A conditional's structure arm is a comma ending in a call: the
        // call's structure is taken whole into a temporary that the arm
        // reads, and the left operand stays in the arm.
        {"a comma ending in a call in a conditional's arm", pair + "void m(void) { g = y ? (y, f()) : g; }\n",
         "I_MOVX(I_INDXRAM16(I_IDRAM16),I_CONDX(I_TST16(I_IND16RAM16(I_IDRAM16)),I_LEFT(I_CONDSEP("
         "I_RIGHT(I_IND16RAM16(I_IDRAM16),I_INDXRAM16(I_MEMBERRAM16(I_CALLX(I_IDROM16,I_NOP)))),"
         "I_RIGHT(I_LABEL,I_INDXRAM16(I_IDRAM16))),I_LABEL)))"},
        // ... or in another conditional: the left operand runs first in
        // that conditional's test.
        {"a comma ending in a conditional in a conditional's arm",
         pair + "void m(void) { g = y ? g : (y, y ? f() : g); }\n",
         "I_MOVX(I_INDXRAM16(I_IDRAM16),I_CONDX(I_TST16(I_IND16RAM16(I_IDRAM16)),I_LEFT(I_CONDSEP("
         "I_INDXRAM16(I_IDRAM16),I_RIGHT(I_LABEL,I_CONDX("
         "I_TST16(I_RIGHT(I_IND16RAM16(I_IDRAM16),I_IND16RAM16(I_IDRAM16))),"
         "I_LEFT(I_CONDSEP(I_CALLX(I_IDROM16,I_NOP),I_RIGHT(I_LABEL,I_INDXRAM16(I_IDRAM16))),I_LABEL)))),"
         "I_LABEL)))"},
        {"a comma ending in a comparison's conditional in a conditional's arm",
         pair + "void m(void) { g = y ? g : (y, y < 3 ? f() : g); }\n",
         "I_MOVX(I_INDXRAM16(I_IDRAM16),I_CONDX(I_TST16(I_IND16RAM16(I_IDRAM16)),I_LEFT(I_CONDSEP("
         "I_INDXRAM16(I_IDRAM16),I_RIGHT(I_LABEL,I_CONDX("
         "I_TST8(I_RIGHT(I_IND16RAM16(I_IDRAM16),I_LT16S(I_IND16RAM16(I_IDRAM16),I_CNST16))),"
         "I_LEFT(I_CONDSEP(I_CALLX(I_IDROM16,I_NOP),I_RIGHT(I_LABEL,I_INDXRAM16(I_IDRAM16))),I_LABEL)))),"
         "I_LABEL)))"},
        // A structure conditional whose value goes unused has no place to
        // put it in: it is a conditional of no value, an arm ending in
        // another such conditional too.
        {"a structure conditional as a statement", pair + "void m(void) { y ? f() : g; }\n",
         "I_COND(I_TST16(I_IND16RAM16(I_IDRAM16)),I_LEFT(I_CONDSEP("
         "I_CALLX(I_IDROM16,I_NOP),I_RIGHT(I_LABEL,I_INDXRAM16(I_IDRAM16))),I_LABEL))"},
        {"a structure conditional ending an arm, a comma's left operand",
         pair + "void m(void) { y = (y ? (y, y ? g : f()) : g, 1); }\n",
         "I_MOV16(I_IND16RAM16(I_IDRAM16),I_C8TO16S(I_RIGHT(I_COND(I_TST16(I_IND16RAM16(I_IDRAM16)),I_LEFT(I_CONDSEP("
         "I_COND(I_TST16(I_RIGHT(I_IND16RAM16(I_IDRAM16),I_IND16RAM16(I_IDRAM16))),"
         "I_LEFT(I_CONDSEP(I_INDXRAM16(I_IDRAM16),I_RIGHT(I_LABEL,I_CALLX(I_IDROM16,I_NOP))),I_LABEL)),"
         "I_RIGHT(I_LABEL,I_INDXRAM16(I_IDRAM16))),I_LABEL)),I_CNST8)))"},
        // An automatic union's first member is stored at its own width.
        {"a union through a narrower first member",
         "union U { signed char c; long l; }; void m(void) { union U u = {-3}; }\n",
         "I_MOV8(I_IND8RAM16(I_IDSTK),I_CNST8)"},
        {"a union through an int first member",
         "union U { int i; long l; }; void m(void) { union U u = {-300}; }\n",
         "I_MOV16(I_IND16RAM16(I_IDSTK),I_CNST16)"},
        // A frame slot is reached through a banked indirection only (an
        // auto variable is far, near or not), so the float steps' frame
        // rules take I_IND32RAM16 over the slot's address.
        {"a step of a float in a frame slot", "void m(void) { float l; ++l; }\n",
         "I_PREINCFRAM(I_IND32RAM16(I_IDSTK))"},
        {"a step of a near float in a frame slot", "void m(void) { near float l; l--; }\n",
         "I_PSTDECFRAM(I_IND32RAM16(I_IDSTK))"},
        {"a step of a float in access RAM", "near float n; void m(void) { ++n; }\n",
         "I_PREINCFRAM(I_IND32RAM8(I_IDRAM8))"},
    };
    for (const auto &c : cases) {
        const std::string printed = trees_of(c.source);
        // The added newline makes the tree match up to the end of its line, so a longer tree that
        // merely begins the same way fails. A case that expects two statements has a newline
        // inside its text and needs them next to each other.
        EXPECT_NE(printed.find(std::string(c.tree) + "\n"), std::string::npos)
            << c.what << "\n" << c.source << printed;
        // A matching tree is not enough: the unit must also finish without errors.
        EXPECT_NE(printed.find("=0\n"), std::string::npos) << c.what << "\n" << printed;
    }
}

// (void *)0 is a null pointer for every pointer, a string literal in
// program memory too, as the constant zero is.
TEST(TrnExprUnits, ComparisonWithTheNullPointer)
{
    // Only a zero value makes a void pointer null. With (void *)1 two messages appear but one
    // error is counted: 1128, since 2054 alone leaves the count at 0 in the tests above.
    trntest::expect_units({
        {"literal == (void *)0", "int f(void) { if (\"ab\" == (void *)0) return 1; return 0; }\n", " =0"},
        {"(void *)0 != literal", "int f(void) { return (void *)0 != \"ab\"; }\n", " =0"},
        {"array == (void *)0", "char a[3]; int f(void) { return a == (void *)0; }\n", " =0"},
        {"literal == 0", "int f(void) { return \"ab\" == 0; }\n", " =0"},
        {"literal == (char *)0", "int f(void) { return \"ab\" == (char *)0; }\n", " =0"},
        {"a non-zero void pointer is no null pointer",
         "int f(void) { return \"ab\" == (void *)1; }\n", " [1128] [2054] =1"},
    });
}

// Messages name a structure or union as the program wrote it, never by the
// name made for an unnamed one.
TEST(TrnExprUnits, UnknownMemberNamesTheTypeAsWritten)
{
    // A named structure appears by its bare name, 'S', while an unnamed one gets its keyword and
    // <unnamed>. Each case asks for a different member, so the message can be tied to its source.
    struct {
        const char *source;
        const char *text;
    } cases[] = {
        {"struct { int a; } s; int f(void) { return s.b1; }\n", "unknown member 'b1' in 'struct <unnamed>'"},
        {"union { int a; } u; int f(void) { return u.b2; }\n", "unknown member 'b2' in 'union <unnamed>'"},
        {"struct S { int a; } s; int f(void) { return s.b3; }\n", "unknown member 'b3' in 'S'"},
        {"struct { struct { int a; } in; } o; int f(void) { return o.in.b4; }\n",
         "unknown member 'b4' in 'struct <unnamed>'"},
    };
    for (const auto &c : cases) {
        std::string printed = trntest::translate(c.source);
        EXPECT_NE(printed.find(std::string("Error [1205] ") + c.text + "\n"), std::string::npos)
            << c.source << printed;
        // Searched for in the whole output, so the made-up name may not slip into another message
        // either.
        EXPECT_EQ(printed.find("__tag_"), std::string::npos) << printed;
    }
}

} // namespace
