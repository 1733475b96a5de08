// The extended build's generated selector: tables and chain-rule closures
// of the grammar in compiler/grammar.
#include <gtest/gtest.h>
#include "unit.h"

#include <unistd.h>

#include <string>

#include "genzx.h"
#include "genzx_label_testutil.h"
#include "pcodell.h"

namespace {

// Name table indexes start at 1: entry 0 is null, and so is entry 136, just past the last of the
// 135 nonterminals. A rule's kid list ends with 0, so rule 12 (stmt: label) reads as label, then
// 0.
TEST(GenzxTables, NonterminalsAndChainRules)
{
    EXPECT_EQ(brg_nt_count, 135);
    EXPECT_EQ(brg::_ntname[0], nullptr);
    EXPECT_STREQ(brg::_ntname[1], "stmt");
    EXPECT_STREQ(brg::_ntname[78], "dontcare8");
    EXPECT_STREQ(brg::_ntname[135], "builtin");
    EXPECT_EQ(brg::_ntname[136], nullptr);
    EXPECT_STREQ(brg::_string[12], "stmt: label");
    EXPECT_STREQ(brg::dbg_brg_rule_string(4110), "stmt: builtin");
    EXPECT_EQ(brg::_nts[12][0], brg_nt_label);
    EXPECT_EQ(brg::_nts[12][1], 0);
    EXPECT_EQ(brg::_nts[99], brg::_nts[127]); // equal kid lists share one array
    EXPECT_NE(brg::_nts[99], brg::_nts[107]);
}

TEST(GenzxClosures, OnePassMatchesTheChainRulesOneAtATime)
{
    expect_one_pass_closures_match_chains({I_RET, I_CNST8, I_CNST32});
}

TEST_F(ClosureFixture, ConstantChainReachesEveryTargetInOrder)
{
    offer(brg_nt_icnst, 0, brg::_closure_icnst);
    EXPECT_EQ(rule(brg_nt_gcnst), 107);
    EXPECT_EQ(rule(brg_nt_stmt), 99);
    EXPECT_EQ(rule(brg_nt_wreg), 127);
    EXPECT_EQ(cost(brg_nt_wreg), 1);
    // Tried before wreg's own chain rules reach them at the same cost.
    EXPECT_EQ(rule(brg_nt_marg8), 4119);
    EXPECT_EQ(rule(brg_nt_rv8ram8), 169);
    EXPECT_EQ(cost(brg_nt_rv8ram8), 1);
    EXPECT_EQ(rule(brg_nt_rv32ram16), 177);
    EXPECT_EQ(cost(brg_nt_rv32ram16), 9);
    // Rule 0 means that nothing was recorded: no chain from icnst leads to dontcare8.
    EXPECT_EQ(rule(brg_nt_dontcare8), 0);
}

TEST_F(ClosureFixture, MutualChainsStop)
{
    offer(brg_nt_bcarry, 0, brg::_closure_bcarry);
    EXPECT_EQ(rule(brg_nt_bncarry), 1527);
    EXPECT_EQ(cost(brg_nt_bncarry), 1);
    EXPECT_EQ(rule(brg_nt_logic), 1533);
    // A way back from bncarry, which stands at 1, cannot undercut the 0 already held by bcarry, so
    // the cycle ends here.
    EXPECT_EQ(cost(brg_nt_bcarry), 0);
    EXPECT_EQ(rule(brg_nt_wreg), 1493); // through logic
    EXPECT_EQ(cost(brg_nt_wreg), 4);
    // Reached at 9 through logic, then 8 through bncarry, then 6 directly.
    EXPECT_EQ(rule(brg_nt_rv32ram16), 1519);
    EXPECT_EQ(cost(brg_nt_rv32ram16), 6);
}

TEST_F(ClosureFixture, EqualOfferChangesNothing)
{
    offer(brg_nt_label, 0, brg::_closure_label);
    EXPECT_EQ(rule(brg_nt_stmt), 12);
    // The cost is written by hand before the closure runs. Rule 4110 then offers stmt at 0, equal
    // to what rule 12 gave, and a closure replaces a rule only for a lower cost.
    p->state->cost[brg_nt_builtin] = 0;
    brg::_closure_builtin(p, 0);
    EXPECT_EQ(rule(brg_nt_stmt), 12);
}

TEST(GenzxFatal, BadTerminalAndGoal)
{
    pcodell_t *go = pcodell_create(kvcc_unit(), I_GOTO, nullptr, nullptr, 1, "t.c");
    // The message goes to standard output, but EXPECT_EXIT matches the child's standard error,
    // hence the dup2 before the call.
    EXPECT_EXIT((dup2(2, 1), brg::_label(kvcc_unit(), go)), testing::ExitedWithCode(1), "^Bad terminal I_GOTO\n$");
    // The goal is checked before the state is looked at: the null state does not hide the bad
    // number.
    EXPECT_EXIT((dup2(2, 1), brg::_rule(nullptr, 136)), testing::ExitedWithCode(1),
                "^Bad goal nonterminal 136\n\n$");
    pcodellFreeTree(go);
}

} // namespace
