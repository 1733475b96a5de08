// The non-extended build's generated selector: its tables, _rule, _kids and
// the chain-rule closures, which a value offered at one nonterminal follows
// through the whole grammar.
#include <gtest/gtest.h>
#include "unit.h"

#include <unistd.h>

#include <vector>

#include "genzx.h"
#include "genzx_label_testutil.h"
#include "pcodell.h"

namespace {

// The cost of a nonterminal that the node does not derive.
constexpr int kNone = BRG_NO_COST;

// One expected result of a closure. Since rule 0 switches the rule check off, a row cannot be used
// to state that no rule was recorded; its cost has to say so.
struct Derived {
    int nt, cost, rule; // rule 0: any
};

// Checks each row without stopping at the first mismatch, so one run shows the whole set of wrong
// costs. The text in `what` names the nonterminal the value was offered at.
void expect_derived(ClosureFixture &f, const std::vector<Derived> &want, const char *what)
{
    for (const Derived &d : want) {
        EXPECT_EQ(f.cost(d.nt), d.cost) << what << ": " << brg::_ntname[d.nt];
        if (d.rule != 0) {
            EXPECT_EQ(f.rule(d.nt), d.rule) << what << ": " << brg::_ntname[d.nt];
        }
    }
}

TEST(GenzxTradTables, NonterminalsRulesAndKidLists)
{
    EXPECT_EQ(brg_nt_count, 156);
    EXPECT_EQ(brg_rule_max, 3982);
    EXPECT_EQ(brg::_ntname[0], nullptr);
    EXPECT_STREQ(brg::_ntname[1], "stmt");
    EXPECT_STREQ(brg::_ntname[2], "pstk");
    EXPECT_STREQ(brg::_ntname[98], "dontcare8");
    EXPECT_STREQ(brg::_ntname[156], "builtin");
    EXPECT_EQ(brg::_ntname[157], nullptr);
    EXPECT_STREQ(brg::dbg_brg_rule_string(2077), "pstk: pstk0");
    // A shared rule keeps its text under this build's number.
    EXPECT_STREQ(brg::dbg_brg_rule_string(3982), "builtin: I_ENUM_LABEL(stmt)");
    // Rule texts end at brg_rule_max: 3982 has one, 3983 gives null.
    EXPECT_EQ(brg::dbg_brg_rule_string(3983), nullptr);
    EXPECT_EQ(brg::_nts[2077][0], brg_nt_pstk0);
    EXPECT_EQ(brg::_nts[2077][1], 0);
    // A leaf rule has no nonterminal kids, so its list starts with the terminating 0.
    EXPECT_EQ(brg::_nts[113][0], 0); // icnst: I_CNST16
}

TEST(GenzxTradRule, NullStateAndRuleLessNonterminals)
{
    // Every valid goal, 1 to 156, answers 0 for a null state, so callers may ask for the rule of a
    // node without one.
    for (int goal = 1; goal <= brg_nt_count; goal++)
        EXPECT_EQ(brg::_rule(nullptr, goal), 0) << goal;
    // A constant leaf derives only what its rules and chain rules reach.
    pcodell_t *k = pcodell_create(kvcc_unit(), I_CNST8, nullptr, nullptr, 1, "t.c");
    brg::_label(kvcc_unit(), k);
    EXPECT_EQ(brg::_rule(k->state, brg_nt_icnst), 112);
    EXPECT_EQ(brg::brg_cost(k->state, brg_nt_icnst), 0);
    EXPECT_EQ(brg::brg_cost(k->state, brg_nt_wreg), 1);
    EXPECT_EQ(brg::brg_cost(k->state, brg_nt_pstk), kNone);
    // Not derived shows in two ways that must agree: rule 0 and cost BRG_NO_COST.
    for (int nt : {brg_nt_dontcare8, brg_nt_retprodl, brg_nt_bitfrom16}) {
        EXPECT_EQ(brg::_rule(k->state, nt), 0) << brg::_ntname[nt];
        EXPECT_EQ(brg::brg_cost(k->state, nt), kNone) << brg::_ntname[nt];
    }
    pcodellFreeTree(k);
}

TEST(GenzxTradRule, KidsOfChainAndLeafRules)
{
    pcodell_t *k = pcodell_create(kvcc_unit(), I_CNST16, nullptr, nullptr, 1, "t.c");
    pcodell_t *kids[3] = {nullptr, nullptr, nullptr};
    // A chain rule derives one nonterminal from another at the same node, so its kid is the node
    // itself and not a subtree.
    brg::_kids(k, 2077, kids); // pstk: pstk0
    EXPECT_EQ(kids[0], k);
    // Cleared so that the pointer left by the chain rule cannot pass for a result of the leaf
    // rule, which must store nothing.
    kids[0] = nullptr;
    brg::_kids(k, 113, kids); // icnst: I_CNST16
    EXPECT_EQ(kids[0], nullptr);
    pcodellFreeTree(k);
}

TEST(GenzxTradFatal, BadGoalAndRuleNumbers)
{
    // The valid goals are 1 to 156, so both neighbours are tried. Goal 0 is an error even though
    // the name table has an entry 0.
    EXPECT_EXIT((dup2(2, 1), brg::_rule(nullptr, 0)), testing::ExitedWithCode(1), "^Bad goal nonterminal 0\n");
    EXPECT_EXIT((dup2(2, 1), brg::_rule(nullptr, 157)), testing::ExitedWithCode(1),
                "^Bad goal nonterminal 157\n");
    pcodell_t *k = pcodell_create(kvcc_unit(), I_CNST8, nullptr, nullptr, 1, "t.c");
    pcodell_t *kids[3];
    // One above brg_rule_max. Rule 0 is refused as well: it stands for no rule, so a caller must
    // test for it before asking for kids.
    EXPECT_EXIT((dup2(2, 1), brg::_kids(k, 3983, kids)), testing::ExitedWithCode(1), "^Bad rule number 3983\n");
    EXPECT_EXIT((dup2(2, 1), brg::_kids(k, 0, kids)), testing::ExitedWithCode(1), "^Bad rule number 0\n");
    pcodellFreeTree(k);
}

// The frame address at offset 0: rv16ram16 first, rv16ram8 through it, the
// temporary and the 16-bit values at 100 more, stmt by the last chain rule
// of v16ram16 (after prod's had set it to 108), and pstk last.
TEST(GenzxClosures, OnePassMatchesTheChainRulesOneAtATime)
{
    expect_one_pass_closures_match_chains({I_RET, I_CNST8, I_CNST32});
}

// Costs add up along the path: 4 to reach rv16ram16, 100 more for the temporary gives 104, and 4
// more for prod and the argument registers gives 108. Rows with rule 0 check the cost alone.
TEST_F(ClosureFixture, FrameAddressAtOffsetZero)
{
    offer(brg_nt_pstk0, 0, brg::_closure_pstk0);
    expect_derived(*this,
                   {{brg_nt_rv16ram16, 4, 2080}, {brg_nt_rv16ram8, 4, 127}, {brg_nt_tmp16, 104, 0},
                    {brg_nt_v16ram8, 104, 0}, {brg_nt_v16ram16, 104, 0}, {brg_nt_stmt, 104, 77},
                    {brg_nt_prod, 108, 0}, {brg_nt_aarg16, 108, 0}, {brg_nt_barg16, 108, 0},
                    {brg_nt_pstk, 0, 2077}},
                   "pstk0");
}

// The same path as from the frame address, entered 4 later: tmp16 stands at 100 instead of 104,
// and prod, aarg16 and barg16 at 104 instead of 108.
TEST_F(ClosureFixture, AccessRamResultBecomesTemporary)
{
    offer(brg_nt_rv16ram8, 0, brg::_closure_rv16ram8);
    expect_derived(*this,
                   {{brg_nt_tmp16, 100, 0}, {brg_nt_v16ram8, 100, 0}, {brg_nt_v16ram16, 100, 0},
                    {brg_nt_vstructram8, 100, 0}, {brg_nt_vstructram16, 100, 0}, {brg_nt_stmt, 100, 0},
                    {brg_nt_rv16ram16, 104, 0}, {brg_nt_prod, 104, 0}, {brg_nt_s16ram8, 104, 0},
                    {brg_nt_aarg16, 104, 0}, {brg_nt_barg16, 104, 0}},
                   "rv16ram8");
}

// W is reached at 2, a RAM result at 3, the temporary at 103 and prodl at 105. stmt keeps the 0 of
// rule 81, because an offer by way of W or the temporary is dearer.
TEST_F(ClosureFixture, FrameByteAtAnOffset)
{
    offer(brg_nt_v8stk, 0, brg::_closure_v8stk);
    expect_derived(*this,
                   {{brg_nt_vstructstk, 0, 0}, {brg_nt_stmt, 0, 81}, {brg_nt_wreg_Z, 2, 0}, {brg_nt_wreg, 2, 0},
                    {brg_nt_rv8ram16, 3, 0}, {brg_nt_rv8ram8, 3, 0}, {brg_nt_tmp8, 103, 0},
                    {brg_nt_v8ram8, 103, 0}, {brg_nt_v8ram16, 103, 0}, {brg_nt_vstructram8, 103, 0},
                    {brg_nt_vstructram16, 103, 0}, {brg_nt_prodl, 105, 0}, {brg_nt_tablat, 105, 0},
                    {brg_nt_s8ram8, 105, 0}, {brg_nt_aarg8, 105, 0}, {brg_nt_barg8, 105, 0}},
                   "v8stk");
}

// From the temporary to an argument register costs 2 per byte: 106 to 112 here for three bytes,
// 104 to 108 for two and 103 to 105 for one.
TEST_F(ClosureFixture, ThreeByteRegisterGroup)
{
    offer(brg_nt_s24ram8, 0, brg::_closure_s24ram8);
    expect_derived(*this,
                   {{brg_nt_rv24ram16, 6, 190}, {brg_nt_rv24ram8, 6, 0}, {brg_nt_tmp24, 106, 0},
                    {brg_nt_v24ram8, 106, 0}, {brg_nt_v24ram16, 106, 0}, {brg_nt_aarg24, 112, 0},
                    {brg_nt_barg24, 112, 0}, {brg_nt_stmt, 0, 74}},
                   "s24ram8");
}

} // namespace
