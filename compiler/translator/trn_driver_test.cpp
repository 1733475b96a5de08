#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "driver.h"
#include "hl.h"
#include "sym.h"
#include "diag.h"
#include "trn_driver.h"
#include "sym_testutil.h"
#include "unit_testutil.h"

namespace {

class TrnDriverTest : public CompilerUnitTest {
protected:
    void SetUp() override
    {
        CompilerUnitTest::SetUp();
        trnResetTranslation(u);
    }

    void TearDown() override
    {
        trnResetTranslation(u);
        CompilerUnitTest::TearDown();
    }

    pcodehl_t *node(int kind, pcodehl_t *a = nullptr, pcodehl_t *b = nullptr, long line = 1)
    {
        return new_pcodehl(u, kind, a, b, line, "t.c");
    }

    unit_t &u = u_;
};

// Pre-order: node, first subtree, second subtree; the last thread word null.
TEST_F(TrnDriverTest, FlattenThreadsInPreOrder)
{
    pcodehl_t *a = node(H_IDENT), *b = node(H_CNST), *c = node(H_IDENT), *d = node(H_CNST);
    pcodehl_t *add = node(H_ADD, a, b);
    pcodehl_t *mul = node(H_MUL, c, d);
    pcodehl_t *root = node(H_STMTLST, add, mul);
    trnFlattenAST(u, root);
    std::vector<pcodehl_t *> order;
    for (pcodehl_t *n = root; n; n = n->thread)
        order.push_back(n);
    std::vector<pcodehl_t *> want = {root, add, a, b, mul, c, d};
    EXPECT_EQ(order, want);
    EXPECT_EQ(d->thread, nullptr);
    hl_free_ast(root);
}

// A null tree yields a null list without parsing.
TEST_F(TrnDriverTest, NullTreeGivesNoStatements)
{
    trnBeginModule(u);
    EXPECT_EQ(trnTranslateAST(u, nullptr), nullptr);
    sym_end_module(u);
}

// A definition node is no token of the grammar: a syntax error, no list.
TEST_F(TrnDriverTest, DefinitionNodeIsASyntaxError)
{
    unsigned errors = get_error_count(u.diag);
    testing::internal::CaptureStdout();
    trnBeginModule(u);
    stmt_t *list = trnTranslateAST(u, node(H_DEF));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(get_error_count(u.diag), errors + 1);
    EXPECT_NE(out.find("syntax error"), std::string::npos) << out;
    sym_end_module(u);
}

// int v; at file scope: v is entered as a tentative definition.
TEST_F(TrnDriverTest, FileScopeDeclaration)
{
    pcodehl_t *ident = identifier(u, hl_strdup("v"), 1, "t.c");
    pcodehl_t *decl = node(H_DECL, ident, node(H_NOP));
    typehl_t *words = new_typehl(u);
    typehl_append(words, new_typenodehl(u, HT_INT));
    decl->data[0].p = words;
    trnBeginModule(u);
    trnTranslateAST(u, decl);
    symbol_t *v = sym_lookup_sym(u, "v", 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->data.var.is_tentative, 1);
    sym_end_module(u);
}

} // namespace
