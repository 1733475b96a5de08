// Intermediate trees of the non-extended build: floating-point addition is
// one of the commutative operations there.
#include <gtest/gtest.h>

#include <string>

#include "const.h"
#include "ll.h"
#include "pcodell.h"
#include "trn_unit_testutil.h"
#include "type_testutil.h"

namespace ll_trad_tests {

namespace {

using LlTraditional = TrnUnitTest;

// Builds float additions through ll_add and ll_add_assign and checks the opcode, the operator
// field, the classification and the first dump line of each result. Two helpers make the float
// operands, one a memory read and one a constant, on the unit the fixture supplies.
const char *const F = "t.c";

// Reads an identifier through an indirection, so the operand is no constant and the addition has
// to stay a node.
pcodell_t *float_value(unit_t &u)
{
    pcodell_t *p = pcodell_create(u, I_IND32RAM16, pcodell_create(u, I_IDRAM16, nullptr, nullptr, 1, F), nullptr, 1, F);
    p->type = tt_float(u);
    return p;
}

pcodell_t *float_constant(unit_t &u, float f)
{
    pcodell_t *p = ll_constant(u, CT_FLOAT, const_float_bits(f), 1, F);
    p->type = tt_float(u);
    return p;
}

TEST_F(LlTraditional, FloatAdditionIsACommutativeOperation)
{
    struct Case {
        const char *what;
        pcodell_t *(*build)(unit_t &, pcodell_t *, pcodell_t *, long, const char *);
        int opcode;
    } cases[] = {{"+", ll_add, 145}, {"+=", ll_add_assign, 150}};
    for (const Case &c : cases) {
        pcodell_t *p = c.build(u, float_value(u), float_value(u), 3, F);
        EXPECT_EQ(p->opcode, c.opcode) << c.what;
        EXPECT_EQ(p->data.expr.cop, B_ADD) << c.what;
        EXPECT_TRUE(is_pcodell_commutativeOperator(p)) << c.what;
        testing::internal::CaptureStdout();
        pcodell_dbg_dump_tree(p);
        std::string dump = testing::internal::GetCapturedStdout();
        std::string first = dump.substr(0, dump.find('\n'));
        EXPECT_NE(first.find("(B_ADD)"), std::string::npos) << c.what << dump;
    }
    // Sweeps past both ends of the range: 140 and 151 must be refused, 141 and 150 accepted.
    for (int op = 99; op <= 379; op++) {
        pcodell_t n{};
        n.opcode = op;
        EXPECT_EQ(is_pcodell_commutativeOperator(&n), op >= 141 && op <= 150) << op;
    }
    // Two float constants still fold.
    pcodell_t *sum = ll_add(u, float_constant(u, 1.5f), float_constant(u, 2.25f), 1, F);
    ASSERT_TRUE(is_pcodell_constant(sum));
    // Comparing bit patterns is exact here because 1.5, 2.25 and 3.75 all have exact binary forms.
    EXPECT_EQ(sum->data.expr.cnst.value.value.word, const_float_bits(3.75f));
}

} // namespace

} // namespace ll_trad_tests
