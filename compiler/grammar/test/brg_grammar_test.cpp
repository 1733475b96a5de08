// The selector machinery over the test grammar brgtest-main: labeling with
// every cost form, ties, eager closures, failed guards and penalties, kids
// of nested patterns, the reducer's phases, trace and diagnostics, and the
// generator's own checks.
#include <gtest/gtest.h>
#include "unit.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "brgtest.h"
#include "brgtest_actions.h"
#include "diag.h"
#include "driver.h"
#include "inst.h"
#include "obj.h"
#include "ocode.h"
#include "pcodell.h"
#include "reduce.h"
#include "select_state.h"
#include "tmp.h"
#include "unit_testutil.h"

namespace {

struct LogEntry {
    int phase, rule;
    long frame; // own frame's index
    int line;
};
std::vector<LogEntry> g_log;

} // namespace

void test_log(brg_ctx_t &c, int phase, int rule)
{
    const reduce_state_t &R = reduce_state(c.u);
    g_log.push_back({phase, rule, (long)(R.tos - 1 - R.stack), (int)c.p->line});
}

void test_empty(brg_ctx_t &c, int rule)
{
    c.self.ilist = nullptr;
    test_log(c, 2, rule);
}

void test_cnst(brg_ctx_t &c, int rule)
{
    c.self.icnst = c.p->data.expr.cnst.value.value.int8;
    test_log(c, 2, rule);
}

void test_asm(brg_ctx_t &c)
{
    inst_t *ins = inst_create();
    ins->is_inline_asm = 1;
    ocode_t *o = ocodeCreate();
    o->type = OC_INST;
    o->data.inst.ins = ins;
    o->line = c.p->line;
    c.out.node(o);
    test_call(c);
}

void test_call(brg_ctx_t &c)
{
    sAllocTempStorage(c.u, &c.self, 1);
    c.out.node(objPushTemps(c.out.line, c.out.file));
    c.out.node(objPopTemps(c.out.line, c.out.file));
}

void test_copy(brg_ctx_t &c, attrib_t &from)
{
    c.self = from;
}

void test_leaf(brg_ctx_t &c)
{
    c.self.ilist = nullptr;
    c.self.icnst = c.p->opcode;
}

namespace {

class BrgTest : public ::testing::Test {
protected:
    unit_test::scoped_unit unit_;
    std::vector<pcodell_t *> trees;

    unit_t &u() { return unit_.u; }
    const reduce_state_t &R() { return reduce_state(u()); }
    void SetUp() override { g_log.clear(); }
    void TearDown() override
    {
        for (pcodell_t *t : trees)
            pcodellFreeTree(t);
    }
    pcodell_t *node(int op, pcodell_t *l = nullptr, pcodell_t *r = nullptr)
    {
        return pcodell_create(u(), op, l, r, 7, "t.c");
    }
    pcodell_t *cnst8(int v)
    {
        pcodell_t *p = node(I_CNST8);
        p->data.expr.cnst.value.value.int32 = v;
        return p;
    }
    pcodell_t *var8() { return node(I_IND8RAM16, node(I_IDRAM16)); }
    pcodell_t *root(pcodell_t *t)
    {
        trees.push_back(t);
        brg::_label(u(), t);
        return t;
    }
};

int cost(const pcodell_t *p, int nt) { return brg::brg_cost(p->state, nt); }
int rule(const pcodell_t *p, int nt) { return brg::_rule(p->state, nt); }

TEST_F(BrgTest, LeafConstantDerivesThroughClosures)
{
    pcodell_t *c = root(cnst8(3));
    EXPECT_EQ(rule(c, brg_nt_icnst), 2);
    EXPECT_EQ(rule(c, brg_nt_gcnst), 3);
    EXPECT_EQ(cost(c, brg_nt_wreg), 1);
    EXPECT_EQ(rule(c, brg_nt_wreg), 4);
    EXPECT_EQ(rule(c, brg_nt_stmt), 5);
    // gcnst reaches rv8ram16 directly (rule 6, cost 2) before wreg's
    // closure offers it at 3.
    EXPECT_EQ(cost(c, brg_nt_rv8ram16), 2);
    EXPECT_EQ(rule(c, brg_nt_rv8ram16), 6);
    EXPECT_EQ(cost(c, brg_nt_v8ram16), BRG_NO_COST);
    EXPECT_EQ(rule(c, brg_nt_dontcare8), 0);
    EXPECT_EQ(c->state->cost[0], 0); // belongs to no nonterminal
}

TEST_F(BrgTest, ClosureDerivationIsOnlyReplacedWhenStrictlyCheaper)
{
    // Rule 10 gives wreg_Z 2 and its closure wreg 2 (rule 11); rule 12
    // offers wreg at 2 too and loses.
    pcodell_t *t = root(node(I_COM8, cnst8(1)));
    EXPECT_EQ(cost(t, brg_nt_wreg_Z), 2);
    EXPECT_EQ(rule(t, brg_nt_wreg), 11);
    EXPECT_EQ(cost(t, brg_nt_wreg), 2);
    // A node whose closure derivation is dearer than a later direct rule:
    // v8ram16 (1, rule 14) gives wreg 2 through rule 17; rule 16 costs 1.
    pcodell_t *v = root(var8());
    EXPECT_EQ(rule(v, brg_nt_v8ram16), 14); // 15 ties and stays out
    EXPECT_EQ(rule(v, brg_nt_wreg), 16);
    EXPECT_EQ(cost(v, brg_nt_wreg), 1);
}

TEST_F(BrgTest, FailedGuardsStillDeriveAtTheirPrice)
{
    struct {
        int count, wreg_z_rule, wreg_z_cost;
    } cases[] = {
        {1, 20, 3},      // guard of rule 20 holds
        {4, 21, 4},      // only rule 21 passes
        {2, 20, 10001},  // both fail: the first stays at the equal price
        {0x101, 20, 3},  // only the constant's own byte is read
    };
    for (auto &k : cases) {
        pcodell_t *t = root(node(I_SHL8, cnst8(1), cnst8(k.count)));
        EXPECT_EQ(rule(t, brg_nt_wreg_Z), k.wreg_z_rule) << k.count;
        EXPECT_EQ(cost(t, brg_nt_wreg_Z), k.wreg_z_cost) << k.count;
    }
    // Two kids with failed guards: 10001 + 10001 + 1 is still a derivation.
    pcodell_t *sh = node(I_SHL8, cnst8(1), cnst8(2));
    pcodell_t *t = root(node(I_cop8, sh, node(I_SHL8, cnst8(1), cnst8(2))));
    EXPECT_EQ(cost(t, brg_nt_prod), 20003);
    EXPECT_EQ(rule(t, brg_nt_prod), 41);
}

TEST_F(BrgTest, GuardPenaltyAndDynamicCostsAtOneNode)
{
    struct {
        int offset, bit_size;
        int v8, prodl, tablat, prod;
    } cases[] = {
        {0, 1, 1, 2, 3, 4},
        {126, 3, 1, 1002, 1001, 130},
        {127, 1, 10001, 2, 3, 131},
    };
    for (auto &k : cases) {
        pcodell_t *m = node(I_MEMBERRAM16, var8());
        m->data.expr.member.offset = k.offset;
        m->data.expr.member.bit_size = k.bit_size;
        root(m);
        EXPECT_EQ(cost(m, brg_nt_v8ram16), k.v8) << k.offset;
        EXPECT_EQ(cost(m, brg_nt_prodl), k.prodl) << k.offset;
        EXPECT_EQ(cost(m, brg_nt_tablat), k.tablat) << k.offset;
        EXPECT_EQ(cost(m, brg_nt_prod), k.prod) << k.offset;
    }
}

TEST_F(BrgTest, LargeSumsAreKeptAndNoDerivationIsNeverStored)
{
    // gcnst at 30000 from the dynamic cost; a failed guard makes 40000,
    // a derivation all the same: costs that add up never lose one.
    pcodell_t *c = node(I_CNST16);
    c->data.expr.cnst.value.value.int16 = 30000;
    pcodell_t *t = root(node(I_COM8, c));
    EXPECT_EQ(cost(c, brg_nt_gcnst), 30000);
    EXPECT_EQ(cost(t, brg_nt_prod), 40000);
    EXPECT_EQ(rule(t, brg_nt_prod), 40);
    // Sums held below the no-derivation value; none stays none.
    EXPECT_EQ(brg_cost_sum(BRG_NO_COST - 2, 1), BRG_NO_COST - 1);
    EXPECT_EQ(brg_cost_sum(BRG_NO_COST - 1, BRG_NO_COST - 1), BRG_NO_COST - 1);
    EXPECT_EQ(brg_cost_sum(BRG_NO_COST, 0), BRG_NO_COST);
    EXPECT_EQ(brg_cost_sum(0, BRG_NO_COST), BRG_NO_COST);
    // A dontcare8 kid never lets its rule win; an empty labeler stores nothing.
    pcodell_t *d = root(node(I_cop8, cnst8(1), cnst8(2)));
    EXPECT_EQ(rule(d, brg_nt_icnst), 0);
    pcodell_t *r = root(node(I_RET));
    for (int nt = 1; nt <= brg_nt_count; nt++)
        EXPECT_EQ(cost(r, nt), BRG_NO_COST);
}

TEST_F(BrgTest, ChainCycleEnds)
{
    pcodell_t *t = root(node(I_TST8, cnst8(0)));
    EXPECT_EQ(cost(t, brg_nt_bcarry), 2);
    EXPECT_EQ(cost(t, brg_nt_bncarry), 3);
    EXPECT_EQ(cost(t, brg_nt_logic), 3);
    EXPECT_EQ(rule(t, brg_nt_bcarry), 32);
    EXPECT_EQ(rule(t, brg_nt_stmt), 0);
}

TEST_F(BrgTest, ChainRulePenaltyIsAddedAtItsNode)
{
    // bcarry (2) gives logic 3 through rule 35, 1003 when the tested
    // constant is 5; bncarry's chain through rule 33 is not penalised.
    struct {
        int value, logic;
    } cases[] = {{0, 3}, {5, 1003}};
    for (auto &k : cases) {
        pcodell_t *t = root(node(I_TST8, cnst8(k.value)));
        EXPECT_EQ(cost(t, brg_nt_logic), k.logic) << k.value;
        EXPECT_EQ(rule(t, brg_nt_logic), 35) << k.value;
        EXPECT_EQ(cost(t, brg_nt_bncarry), 3) << k.value;
    }
}

TEST_F(BrgTest, KidsOfNestedPatternsInListOrder)
{
    pcodell_t *g = cnst8(1), *w = cnst8(2);
    pcodell_t *mov = root(node(I_MOV8, node(I_IND8RAM16, g), w));
    pcodell_t *kids[3] = {};
    brg::_kids(mov, 30, kids);
    EXPECT_EQ(kids[0], g);
    EXPECT_EQ(kids[1], w);
    EXPECT_EQ(std::vector<int>(brg::_nts[30], brg::_nts[30] + 2),
              (std::vector<int>{brg_nt_gcnst, brg_nt_wreg}));

    pcodell_t *c = node(I_TST8, cnst8(0)), *a = node(I_NOP), *b = node(I_NOP);
    pcodell_t *cond = root(node(I_COND, c, node(I_LEFT, a, b)));
    pcodell_t *k3[3] = {};
    brg::_kids(cond, 31, k3);
    EXPECT_EQ(k3[0], c);
    EXPECT_EQ(k3[1], a);
    EXPECT_EQ(k3[2], b);

    pcodell_t *deep = cnst8(5);
    pcodell_t *ind = root(node(I_IND8RAM16, node(I_MEMBERRAM16, node(I_INDXRAM16, deep))));
    pcodell_t *k1[3] = {};
    brg::_kids(ind, 37, k1);
    EXPECT_EQ(k1[0], deep);
    EXPECT_EQ(rule(ind, brg_nt_wreg), 37);

    // A chain rule's kid is the node itself; a leaf rule stores nothing.
    pcodell_t *k0[3] = {};
    brg::_kids(g, 3, k0);
    EXPECT_EQ(k0[0], g);
    pcodell_t *none[3] = {};
    brg::_kids(g, 2, none);
    EXPECT_EQ(none[0], nullptr);
    // Equal kid lists share one array.
    EXPECT_EQ(brg::_nts[10], brg::_nts[12]);
    EXPECT_EQ(brg::_nts[1][0], 0);
}

TEST_F(BrgTest, TablesFollowTheGrammar)
{
    EXPECT_EQ(brg::_ntname[0], nullptr);
    EXPECT_STREQ(brg::_ntname[brg_nt_stmt], "stmt");
    EXPECT_EQ(brg::_ntname[brg_nt_count + 1], nullptr);
    EXPECT_STREQ(brg::_string[31], "stmt: I_COND(bcarry,I_LEFT(stmt,stmt))");
    EXPECT_STREQ(brg::dbg_brg_rule_string(7), "rv8ram16: wreg");
    EXPECT_EQ(brg::_string[8], nullptr); // no rule 8
    EXPECT_EQ(brg::_decode_stmt[0], 0);
    EXPECT_EQ(std::vector<int>(brg::_decode_stmt + 1, brg::_decode_stmt + 9),
              (std::vector<int>{1, 5, 30, 31, 36, 42, 43, 44}));
    EXPECT_NE(brg::_action_0_tbl[36], nullptr);
    EXPECT_EQ(brg::_action_0_tbl[31], nullptr);
    EXPECT_NE(brg::_action_2_tbl[43], nullptr); // the default action
    EXPECT_EQ(brg::_action_2_tbl[0], nullptr);
    EXPECT_EQ(brg::_rule(nullptr, brg_nt_stmt), 0);
}

TEST_F(BrgTest, ReducerRunsThePhasesOverTheFrames)
{
    // stmt: I_RIGHT(stmt,stmt) over a statement and a constant statement.
    pcodell_t *t = root(node(I_RIGHT, node(I_NOP), cnst8(9)));
    sReduce(u(), t, BRG_GOAL_STMT);
    ASSERT_EQ(g_log.size(), 5u);
    EXPECT_EQ(g_log[0].phase, 0);
    EXPECT_EQ(g_log[0].frame, 0);
    EXPECT_EQ(g_log[1].rule, 1); // kid 0 in its frame above
    EXPECT_EQ(g_log[1].frame, 1);
    EXPECT_EQ(g_log[2].phase, 1); // phase 1 sees its own frame below the top
    EXPECT_EQ(g_log[2].frame, 0);
    EXPECT_EQ(g_log[3].rule, 2); // the constant, three chain rules above kid 1's frame
    EXPECT_EQ(g_log[3].frame, 5);
    EXPECT_EQ(g_log[4].phase, 2);
    EXPECT_EQ(g_log[4].frame, 0);
    EXPECT_EQ(R().stack[2].icnst, 9); // kid frames keep their contents
    EXPECT_EQ(R().tos, R().stack);
}

// The temporaries of a statement end at its root, never at a nested
// statement: the second nested call's temporary follows the first's, and
// their marker pairs, kept in their frames, are still there; at the root
// the pair is replaced (nothing is live across it, so by nothing), the
// extent recorded and the offsets restarted.
TEST_F(BrgTest, TemporariesEndAtTheStatementRootOnly)
{
    sReduce(u(), root(node(I_RIGHT, node(I_LABEL), node(I_LABEL))), BRG_GOAL_STMT);
    for (int k : {1, 2}) {
        const attrib_t &kid = R().stack[k];
        EXPECT_EQ(kid.offset, k - 1);
        ASSERT_NE(kid.ilist, nullptr);
        EXPECT_EQ(kid.ilist->type, OC_PUSH_TEMPS);
        objFree(u(), kid.ilist);
    }
    EXPECT_EQ(tmp_alloc(u(), 1), 0);
    EXPECT_EQ(tmp_clear(u()), 2);

    sReduce(u(), root(node(I_LABEL)), BRG_GOAL_STMT);
    EXPECT_EQ(R().stack[0].ilist, nullptr);
    EXPECT_EQ(R().stack[0].offset, 0);
    EXPECT_EQ(tmp_alloc(u(), 1), 0);
}

// A statement of inline assembly keeps its code as it is, its temporaries
// end all the same.
TEST_F(BrgTest, InlineAssemblyRootSkipsTheSaving)
{
    sReduce(u(), root(node(I_ASM)), BRG_GOAL_STMT);
    ocode_t *code = R().stack[0].ilist;
    ASSERT_NE(code, nullptr);
    ASSERT_NE(code->next, nullptr);
    EXPECT_EQ(code->next->type, OC_PUSH_TEMPS);
    objFree(u(), code);
    EXPECT_EQ(tmp_alloc(u(), 1), 0);
}

// Frames are reused: a list that an earlier reduction left in a frame
// never reaches the code of an action that gives its frame none (the
// constant's rule sets only the value, the chain rules copy their kid's
// frame). The inline assembly above shows the other half: appended code
// becomes the frame's list without the action setting it.
TEST_F(BrgTest, AFrameKeepsNoListOfAnEarlierReduction)
{
    sReduce(u(), root(node(I_NOP)), BRG_GOAL_STMT);
    ocode_t *stale = ocodeCreate();
    for (size_t i = 1; i < 6 && i < R().capacity; i++)
        R().stack[i].ilist = stale;
    sReduce(u(), root(cnst8(3)), BRG_GOAL_STMT);
    EXPECT_EQ(R().stack[0].ilist, nullptr);
    EXPECT_EQ(R().stack[0].icnst, 3);
    ocodeFree(u(), stale);
}

TEST_F(BrgTest, TracePrintsOneLinePerReduction)
{
    pcodell_t *t = root(node(I_RIGHT, node(I_NOP), cnst8(9)));
    t->right->line = 12;
    u().opt.debug_code_gen_flag = 1;
    testing::internal::CaptureStdout();
    sReduce(u(), t, BRG_GOAL_STMT);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "   7: <   36>stmt: I_RIGHT(stmt,stmt)\n"
                   "   7: <    1>    stmt: I_NOP\n"
                   "  12: <    5>    stmt: wreg\n"
                   "  12: <    4>        wreg: gcnst\n"
                   "  12: <    3>            gcnst: icnst\n"
                   "  12: <    2>                icnst: I_CNST8\n");
}

TEST_F(BrgTest, DeepTreesGrowTheStack)
{
    pcodell_t *t = node(I_NOP);
    for (int i = 0; i < 3000; i++)
        t = node(I_RIGHT, t, node(I_NOP));
    root(t);
    sReduce(u(), t, BRG_GOAL_STMT);
    EXPECT_GE(R().capacity, 3000u);
    EXPECT_EQ(R().tos, R().stack);
}

TEST_F(BrgTest, UnreducibleTreeIsFatal)
{
    struct {
        int op;
    } cases[] = {{I_TST8}, {I_IDRAM16}};
    for (auto &k : cases) {
        pcodell_t *t = k.op == I_TST8 ? root(node(I_TST8, cnst8(0))) : root(node(I_IDRAM16));
        testing::internal::CaptureStdout();
        bool aborted = false;
        try {
            sReduce(u(), t, BRG_GOAL_STMT);
        } catch (const compile_abort &) {
            aborted = true;
        }
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(aborted);
        // I_TST8 derives no stmt; I_IDRAM16's rule 43 has no code yet.
        EXPECT_NE(out.find(k.op == I_TST8 ? "unable to reduce tree:" : "no code for rule 43"),
                  std::string::npos)
            << out;
        reduce_free_stack(u());
    }
}

TEST(BrgFatal, InternalErrorsEndTheProgram)
{
    auto run = [](auto fn) {
        dup2(2, 1);
        fn();
    };
    pcodell_t *go = pcodell_create(kvcc_unit(), I_GOTO, nullptr, nullptr, 1, "t.c");
    pcodell_t *sec = pcodell_create(kvcc_unit(), I_SECTION, nullptr, nullptr, 1, "t.c");
    pcodell_t *bad = pcodell_create(kvcc_unit(), I_NOP, nullptr, nullptr, 1, "t.c");
    bad->opcode = 99;
    pcodell_t *kids[3];
    EXPECT_EXIT(run([&] { brg::_label(kvcc_unit(), go); }), testing::ExitedWithCode(1), "^Bad terminal I_GOTO\n$");
    EXPECT_EXIT(run([&] { brg::_label(kvcc_unit(), sec); }), testing::ExitedWithCode(1), "^Bad terminal I_SECTION\n$");
    EXPECT_EXIT(run([&] { brg::_label(kvcc_unit(), bad); }), testing::ExitedWithCode(1), "^Bad terminal 99\n$");
    EXPECT_EXIT(run([&] { brg::_label(kvcc_unit(), nullptr); }), testing::ExitedWithCode(1), "^Null tree\n\n$");
    EXPECT_EXIT(run([&] { brg::_rule(nullptr, 0); }), testing::ExitedWithCode(1),
                "^Bad goal nonterminal 0\n\n$");
    EXPECT_EXIT(run([&] { brg::_rule(nullptr, brg_nt_count + 1); }), testing::ExitedWithCode(1),
                "^Bad goal nonterminal 15\n\n$");
    EXPECT_EXIT(run([&] { brg::_kids(nullptr, 1, kids); }), testing::ExitedWithCode(1), "^Null tree\n\n$");
    EXPECT_EXIT(run([&] { brg::_kids(bad, 1, nullptr); }), testing::ExitedWithCode(1), "^Null kids\n\n$");
    EXPECT_EXIT(run([&] { brg::_kids(bad, 0, kids); }), testing::ExitedWithCode(1),
                "^Bad rule number 0\n\n$");
    EXPECT_EXIT(run([&] { brg::_kids(bad, 45, kids); }), testing::ExitedWithCode(1),
                "^Bad rule number 45\n\n$");
    EXPECT_EXIT(run([&] { brg::_kids(bad, 8, kids); }), testing::ExitedWithCode(1),
                "^Bad rule number 8\n\n$");
    pcodellFreeTree(go);
    pcodellFreeTree(sec);
    bad->opcode = I_NOP;
    pcodellFreeTree(bad);
}

// ------------------------------------------------------------ the generator

struct GenResult {
    int status;
    std::string err, out;
};

// The shapes file "s.h" beside every generated grammar.
const char *kShapes =
    "// shapes\nstruct brg_ctx_t;\nstruct attrib_t;\n"
    "void f0(brg_ctx_t &c);\nvoid load(brg_ctx_t &c);\n"
    "void load_trad (brg_ctx_t &c);\nvoid store(brg_ctx_t &c, attrib_t &to, const char *how);\n"
    "struct pcodell_t;\nbool right_is(const pcodell_t *p, unsigned v);\nbool stale(const pcodell_t *p);\n"
    "int32_t step_cost(const pcodell_t *p, int one, int other);\n"
    "// void commented(brg_ctx_t &c);\n";

// The grammar runs over the compiler's operator table unless `ops` gives
// one of its own.
GenResult generate(const std::string &grammar, const std::string &extra = "",
                   const std::string &build = "ext", std::string *tables = nullptr,
                   std::string *actions = nullptr, const std::string &ops = "")
{
    char dir[] = "/tmp/brggenXXXXXX";
    if (!mkdtemp(dir))
        return {-1, "mkdtemp", ""};
    std::string d = dir;
    std::ofstream(d + "/g") << grammar;
    std::ofstream(d + "/s.h") << kShapes;
    std::string table = KVCC_OPS_TABLE;
    if (!ops.empty()) {
        table = d + "/ops.def";
        std::ofstream(table) << ops;
    }
    std::string cmd = std::string(BRGGEN_PATH) + " --build " + build + " --ops " + table + " --out " + d +
                      " --split 1 --actsplit 1 " + extra + " " + d + "/g >" + d + "/out 2>" + d + "/err";
    int rc = std::system(cmd.c_str());
    std::ifstream in(d + "/err"), outIn(d + "/out");
    std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out((std::istreambuf_iterator<char>(outIn)), std::istreambuf_iterator<char>());
    if (tables) {
        std::ifstream t(d + "/genzx_label_0.cpp");
        tables->assign((std::istreambuf_iterator<char>(t)), std::istreambuf_iterator<char>());
    }
    if (actions) {
        std::ifstream t(d + "/genzx_actions_0.cpp");
        actions->assign((std::istreambuf_iterator<char>(t)), std::istreambuf_iterator<char>());
    }
    std::system(("rm -rf " + d).c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, err, out};
}

const char *kHead = "shapes \"s.h\"\nguards \"s.h\"\n"
                    "nonterm stmt ext=1:2/2\nnonterm wreg ext=2:1/1\n# the rules\n";

// brggen prints what it counts; with --strict a figure of the grammar that
// the build does not meet stops it at the figure's line.
TEST(Brggen, PrintsItsCountsAndChecksTheFigures)
{
    const std::string rules = "rule ext \"stmt: I_CNST8\" cost 0\n"
                              "rule ext \"wreg: I_COM8(wreg)\" cost 1 a0 f0 a2 load\n"
                              "rule ext \"stmt: wreg\" cost 0\n";
    GenResult plain = generate(std::string(kHead) + rules, "--strict");
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "brggen: ext grammar: rules 3, chain 1, closures 1, nonterminals 2, operators 2, "
                         "ntslists 2, kidshapes 3, units 1, bits 3, act0 1, act1 0, act2 3\n");
    std::string g = std::string(kHead) +
                    "figures ext rules=3 chain=1 closures=1 nonterminals=2 operators=2 ntslists=2 kidshapes=3\n"
                    "        units=1 bits=3 act0=1 act1=0 act2=3 unitstarts=stmt I_CNST8=1 I_COM8=2\n" +
                    rules;
    GenResult met = generate(g, "--strict");
    EXPECT_EQ(met.status, 0) << met.err;

    struct {
        const char *figures, *message;
    } off[] = {
        {"figures ext rules=4\n", "/g:6: error: build ext: rules: 3, the figure is 4"},
        {"figures ext act1=1\n", "/g:6: error: build ext: act1: 0, the figure is 1"},
        {"figures ext kidshapes=2 unitstarts=wreg\n", "/g:6: error: build ext: unitstarts: stmt, the figure is wreg"},
        {"figures trad rules=9\nfigures ext\n     closures=0\n", "/g:8: error: build ext: closures: 1, the figure is 0"},
        // The rules rooted at an operator, in ranges.
        {"figures ext I_COM8=1,2\n", "/g:6: error: build ext: I_COM8: 2, the figure is 1-2"},
        {"figures ext I_NOP=1\n", "/g:6: error: build ext: I_NOP: none, the figure is 1"},
    };
    for (auto &k : off) {
        GenResult strict = generate(std::string(kHead) + k.figures + rules, "--strict");
        EXPECT_EQ(strict.status, 1) << k.figures;
        EXPECT_NE(strict.err.find(k.message), std::string::npos) << k.figures << strict.err;
        GenResult lax = generate(std::string(kHead) + k.figures + rules);
        EXPECT_EQ(lax.status, 0) << k.figures;
        EXPECT_NE(lax.err.find("count(s) differ from the figures"), std::string::npos) << lax.err;
    }
    // A nonterminal's rule count and field width.
    GenResult nt = generate(std::string(kHead) + "rule ext \"stmt: I_CNST8\" cost 0\n", "--strict");
    EXPECT_EQ(nt.status, 1);
    EXPECT_NE(nt.err.find("/g:3: error: build ext: stmt: 1/1 rules/bits, the figure is 2/2"), std::string::npos)
        << nt.err;

    const char *bad[] = {"figures ext rules=x\n",       "figures ext lenient=1\n", "figures ext rules\n",
                         "figures ext rules=1 rules=1\n", "figures\n",                "expect ext rules 3\n",
                         "figures ext I_COM8=3-1\n",     "figures ext I_FOO=1\n",     "figures ext I_COM8=1,x\n",
                         "figures ext I_COM8=1-2000000000\n"};
    for (const char *f : bad) {
        GenResult r = generate(std::string(kHead) + f + rules);
        EXPECT_EQ(r.status, 1) << f;
        EXPECT_NE(r.err.find("/g:6: error: "), std::string::npos) << f << r.err;
    }
}

// Eleven 3-bit rule fields: ten fill 30 bits of the first unit, the
// eleventh starts the second, so 35 bits are in use though the fields hold 33.
TEST(Brggen, BitsInUseCountTheGapAtTheEndOfAUnit)
{
    std::string g = "shapes \"s.h\"\n"
                    "figures ext units=2 bits=35 unitstarts=n1,n11\n";
    for (int n = 1; n <= 11; n++)
        g += "nonterm n" + std::to_string(n) + " ext=" + std::to_string(n) + ":4/3\n";
    for (int r = 1; r <= 44; r++)
        g += "rule ext \"n" + std::to_string((r - 1) / 4 + 1) + ": I_CNST8\" cost 0\n";
    GenResult strict = generate(g, "--strict");
    EXPECT_EQ(strict.status, 0) << strict.err;
}

// Each build numbers its rules in the grammar's order, leaving it where its
// numbers list says so.
TEST(Brggen, EachBuildTakesItsNumbersCostsAndActions)
{
    std::string g = "shapes \"s.h\"\nguards \"s.h\"\n"
                    "nonterm stmt ext=1 trad=2\nnonterm wreg ext=2 trad=1\nnonterm pstk trad=3\n"
                    "numbers trad 0>4 4>1\n"
                    "rule ext trad \"wreg: I_CNST8\" cost 1 a2 load trad.cost 3 trad.a2 load_trad\n"
                    "rule ext \"stmt: I_COM8(wreg)\" cost 0\n"
                    "rule trad \"pstk: I_CNST8\" cost 0 guard right_is(1) fail 1000\n";
    std::string ext, trad;
    ASSERT_EQ(generate(g, "", "ext", &ext).status, 0);
    ASSERT_EQ(generate(g, "", "trad", &trad).status, 0);
    EXPECT_NE(ext.find("// 1: wreg: I_CNST8\n    {\n        c = 1;"), std::string::npos) << ext;
    EXPECT_NE(ext.find("// 2: stmt: I_COM8(wreg)"), std::string::npos) << ext;
    EXPECT_EQ(ext.find("pstk"), std::string::npos);
    EXPECT_NE(trad.find("// 4: wreg: I_CNST8\n    {\n        c = 3;"), std::string::npos) << trad;
    EXPECT_NE(trad.find("// 1: pstk: I_CNST8\n    {\n        c = ((right_is(p, 1)) ? 0 : 1000);"), std::string::npos)
        << trad;
    EXPECT_EQ(trad.find("I_COM8(wreg)"), std::string::npos);
}

TEST(Brggen, RefusesBrokenGrammars)
{
    struct {
        const char *rules, *message;
    } cases[] = {
        // Numbers come from the order and the numbers list, which is one
        // list a build, whose every jump is met.
        {"numbers ext 1>1\nrule ext \"stmt: I_CNST8\" cost 0\nrule ext \"wreg: I_CNST8\" cost 0\n", "also used"},
        {"rule ext=11 \"stmt: I_CNST8\" cost 0\n", "a rule's number comes from the grammar's order"},
        {"numbers ext 5>9\nrule ext \"stmt: I_CNST8\" cost 0\n", "the jump 5>9 is not met"},
        {"numbers ext 1>3\nnumbers ext 3>5\n", "numbers of build ext given twice"},
        {"numbers ext 1>3 1>4\n", "two jumps after rule 1"},
        {"numbers ext 1>2\n", "FROM>TO (a jump"},
        {"numbers ext 1-3\n", "FROM>TO (a jump"},
        // Rule numbers are 16-bit table entries.
        {"numbers ext 1>40000\n", "found '1>40000'"},
        {"numbers ext 0>32767\nrule ext \"stmt: I_CNST8\" cost 0\nrule ext \"wreg: I_CNST8\" cost 0\n",
         "rule number 32768 of build ext above 32767"},
        {"rule ext ext \"stmt: I_CNST8\" cost 0\n", "build ext named twice"},
        {"rule extended \"stmt: I_CNST8\" cost 0\n", "expected a build (ext, trad), found 'extended'"},
        {"rule ext \"stmt: I_COM8( wreg)\" cost 0\n", "malformed pattern"},
        {"rule ext \"stmt: I_COM8(wreg,wreg)\" cost 0\n", "takes 1 operand"},
        {"rule ext \"stmt: I_FOO\" cost 0\n", "neither an operator of the table"},
        {"rule ext \"stmt: I_GOTO\" cost 0\n", "no labeler"},
        {"rule ext \"stmt: wreg\" cost 0 guard right_is(1)\n", "chain rule's cost must be a constant"},
        {"rule ext \"stmt: wreg\" cost step_cost(1, 2)\n", "chain rule's cost must be a constant"},
        {"rule ext \"stmt: I_CNST8\"\n", "without a cost"},
        {"rule ext \"stmt: I_CNST8\" cost 0 a3 f\n", "unknown clause"},
        {"rule \"stmt: I_CNST8\" cost 0\n", "without a build"},
        {"include \"missing\"\n", "cannot read"},
        {"shapes \"missing.h\"\n", "cannot read"},
        {"rule ext \"stmt: I_CNST8\" cost 0 a2 nosuch(D)\n", "shape 'nosuch' is not declared"},
        {"rule ext \"stmt: I_CNST8\" cost 0 a2 commented\n", "shape 'commented' is not declared"},
        {"rule ext \"wreg: I_COM8(wreg)\" cost 0 a2 store(K1, \"K2\")\n", "K1 named, but rule 1 has 1 kid"},
        {"rule ext \"stmt: I_CNST8\" cost 0 a2 store(K0, \"x\")\n", "K0 named, but rule 1 has 0 kid"},
        {"rule ext \"stmt: I_CNST8\" cost 0 a2 store(D,\n  \"x\")\n", "unbalanced parentheses"},
        {"rule ext \"stmt: I_CNST8\" cost 0 a2 store(D)x\n", "NAME or NAME(ARGS) expected"},
    };
    for (auto &k : cases) {
        GenResult r = generate(std::string(kHead) + k.rules);
        EXPECT_EQ(r.status, 1) << k.rules;
        EXPECT_NE(r.err.find(k.message), std::string::npos) << k.rules << r.err;
    }
}

// The terminals are the rows of the operator table: a rule naming an
// operator outside it is refused at the rule's line, and a broken row at
// the table's line.
TEST(Brggen, TerminalsComeFromTheOperatorTable)
{
    const std::string ops = "// two operators\n"
                            "PCODELL_OP(I_CNST8, 356, W8, NOSPACE, NOSIGN, 0, W0, 0, CNST)\n"
                            "\n"
                            "PCODELL_OP(I_COM8, 274, W8, NOSPACE, NOSIGN, 0, W0, 1, COM)\n";
    const std::string good = std::string(kHead) + "rule ext \"wreg: I_COM8(wreg)\" cost 1\n"
                                                  "rule ext \"stmt: I_CNST8\" cost 0\n";
    std::string label;
    GenResult r = generate(good, "", "ext", &label, nullptr, ops);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(label.find("void _label_I_COM8(pcodell_t *p)"), std::string::npos) << label;
    EXPECT_EQ(label.find("_label_I_MOV8"), std::string::npos) << label;

    // I_MOV8 is an operator of the compiler's table, not of this one.
    GenResult out = generate(good + "rule ext \"stmt: I_MOV8(wreg,wreg)\" cost 0\n", "", "ext", nullptr,
                             nullptr, ops);
    EXPECT_EQ(out.status, 1);
    EXPECT_NE(out.err.find("/g:8: error: 'I_MOV8' is neither an operator of the table nor a nonterminal"),
              std::string::npos)
        << out.err;

    struct {
        const char *row, *message;
    } rows[] = {
        {"PCODELL_OP(I_MOV8, 213, W8, NOSPACE, NOSIGN, 0, W0, 3, MOV)\n", ":5: error: kids must be 0, 1, 2 or NOLABEL"},
        {"PCODELL_OP(I_MOV8, 213, W8, NOSPACE, NOSIGN, 0, W0, 2)\n", ":5: error: 9 columns expected, found 8"},
        {"PCODELL_OP(I_COM8, 274, W8, NOSPACE, NOSIGN, 0, W0, 1, COM)\n", ":5: error: operator 'I_COM8' listed twice"},
        {"PCODELL_OP(I_MOV8, 213, W8, NOSPACE, NOSIGN, 0, W0, 2, MOV\n", ":5: error: PCODELL_OP(...) expected"},
        {"I_MOV8 2\n", ":5: error: PCODELL_OP(...) expected"},
        {"PCODELL_OP(9X, 213, W8, NOSPACE, NOSIGN, 0, W0, 2, MOV)\n", ":5: error: operator name expected"},
    };
    for (auto &k : rows) {
        GenResult bad = generate(good, "", "ext", nullptr, nullptr, ops + k.row);
        EXPECT_EQ(bad.status, 1) << k.row;
        EXPECT_NE(bad.err.find(std::string("/ops.def") + k.message), std::string::npos) << k.row << bad.err;
    }
    GenResult terminal = generate("terminal I_CNST8 0\n" + good);
    EXPECT_EQ(terminal.status, 1);
    EXPECT_NE(terminal.err.find("/g:1: error: unknown statement 'terminal'"), std::string::npos) << terminal.err;
    GenResult clash = generate(good + "nonterm I_COM8 ext=3\n", "", "ext", nullptr, nullptr, ops);
    EXPECT_EQ(clash.status, 1);
    EXPECT_NE(clash.err.find("'I_COM8' is an operator of the table"), std::string::npos) << clash.err;
}

TEST(Brggen, ActionsCallTheirShapeOnTheContext)
{
    std::string g = std::string(kHead) +
                    "rule ext \"wreg: I_COM8(wreg)\" cost 1 a2 store(K0, \"a (b) # c\")  # comment\n"
                    "rule ext \"stmt: I_CNST8\" cost 0 a0 f0 a2 - \n"
                    "rule ext \"stmt: wreg\" cost 0\n";
    std::string actions;
    GenResult r = generate(g, "", "ext", nullptr, &actions);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(actions.find("#include \"s.h\"\n"), std::string::npos) << actions;
    EXPECT_NE(actions.find("void _action_2_1(brg_ctx_t &c)\n{\n"
                           "    [[maybe_unused]] pcodell_t *p = c.p;\n"
                           "    [[maybe_unused]] attrib_t &D = c.self;\n"
                           "    [[maybe_unused]] attrib_t &K0 = c.kid[0];\n"
                           "    store(c, K0, \"a (b) # c\");\n}\n"),
              std::string::npos)
        << actions;
    EXPECT_NE(actions.find("    f0(c);\n"), std::string::npos) << actions;
    EXPECT_NE(actions.find("brg_no_action(c.u, 3, c.p);"), std::string::npos) << actions;
    EXPECT_EQ(actions.find("_action_2_2"), std::string::npos) << actions;
}

// A cost, a guard and a penalty name functions of a guards file, called on
// the node; a name the file does not declare with its kind stops the
// generator at the rule's line.
TEST(Brggen, CostsGuardsAndPenaltiesAreNamedFunctions)
{
    std::string g = std::string(kHead) + "rule ext \"wreg: I_COM8(wreg)\" cost step_cost(7, 8) guard right_is(0xFF) "
                                         "fail 50 penalty stale add 20\n";
    std::string label;
    GenResult r = generate(g, "", "ext", &label);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(label.find("((right_is(p, 0xFF)) ? (step_cost(p, 7, 8) + ((stale(p)) ? 20 : 0)) : 50)"),
              std::string::npos)
        << label;
    EXPECT_NE(label.find("#include \"s.h\""), std::string::npos) << label;
    struct {
        const char *clauses, *message;
    } bad[] = {
        {"cost 1 guard left_is(1)", "/g:6: error: guard 'left_is' is not declared in a guards file"},
        {"cost 1 penalty left_is(1)", "/g:6: error: penalty 'left_is' is not declared in a guards file"},
        {"cost nosuch(1)", "/g:6: error: cost 'nosuch' is not declared in a guards file"},
        // A predicate is no cost, and a cost no predicate.
        {"cost right_is(1)", "/g:6: error: cost 'right_is' is not declared in a guards file"},
        {"cost 1 guard step_cost(1, 2)", "/g:6: error: guard 'step_cost' is not declared in a guards file"},
        {"cost 1 guard 3x", "/g:6: error: bad guard '3x': NAME or NAME(ARGS) expected"},
        {"cost 1 penalty", "/g:6: error: named predicate expected after 'penalty'"},
    };
    for (auto &k : bad) {
        GenResult e = generate(std::string(kHead) + "rule ext \"wreg: I_COM8(wreg)\" " + k.clauses + "\n");
        EXPECT_EQ(e.status, 1) << k.clauses;
        EXPECT_NE(e.err.find(k.message), std::string::npos) << k.clauses << e.err;
    }
}

// The grammar holds no C++: a code block in place of a cost, guard, penalty
// or action, or in an action's arguments, stops the generator at its line.
TEST(Brggen, RefusesInlineCode)
{
    const char *cases[] = {
        "cost { p->data.expr.step == 1 ? 7 : 8 }",
        "cost 1 guard { true }",
        "cost 1 penalty { brg_bitf_stale_not(RIGHT_CHILD(p)) }",
        "cost 0 a2 { c.self.ilist = nullptr; }",
        "cost 0 a2 load({1})",
    };
    for (const char *clauses : cases) {
        GenResult r = generate(std::string(kHead) + "rule ext \"wreg: I_COM8(wreg)\" " + clauses + "\n");
        EXPECT_EQ(r.status, 1) << clauses;
        EXPECT_NE(r.err.find("/g:6: error: inline C++ is not accepted"), std::string::npos) << clauses << r.err;
    }
}

// A code text is read when the grammar is: a fault stops the generator at
// the text's file and line.
TEST(Brggen, RefusesBrokenCodeTexts)
{
    struct {
        const char *action, *message;
    } cases[] = {
        {"seq(\"k0; FROB k0,W\")", "unknown instruction 'FROB'"},
        {"seq(\"k0; k1\")", "the rule has no kid k1"},
        {"seq(\"k0; MOVF k2,W\")", "the rule has no kid k2"},
        {"seq(\"k0; MOVF k0,X\")", "destination W or F expected, not 'X'"},
        {"seq(\"k0; MOVWF NOSUCHREG\")", "operand expected, not 'NOSUCHREG'"},
        {"seq(\"k0; MOVSF k0,d\")", "MOVSF takes a frame slot"},
        {"seq(\"k0; opF16 3,d,k0,d\")", "opF16 takes 1 or 2 bytes"},
        {"seq(\"k0; copLongA 2,d,d,k0\")", "over 2 bytes takes no copy"},
        {"seq(\"k0; CALL __nosuch\")", "no routine '__nosuch'"},
        {"seq(\"k0; MOVLW c.0 => q\")", "bad result 'q'"},
        {"mov(\"MOVFF k0,d extra\")", "';' expected"},
        {"seq(\"assert cop=B_SUB; k0\")", "operator B_ADD, B_AND, B_OR or B_XOR expected"},
        {"seq(\"if c=0 { FROB d }\")", "unknown instruction 'FROB'"},
        {"seq(\"for k<width { CLRF d+k }\")", "count expected, not 'width'"},
        {"seq(\"CLRF d\" \"x\")", "seq takes one plain string"},
    };
    for (auto &k : cases) {
        std::string g = std::string(kHead) + "rule ext \"wreg: I_COM8(wreg)\" cost 0 a2 " + k.action + "\n";
        GenResult r = generate(g);
        EXPECT_EQ(r.status, 1) << k.action;
        EXPECT_NE(r.err.find("/g:6: error: rule 1: "), std::string::npos) << k.action << r.err;
        EXPECT_NE(r.err.find(k.message), std::string::npos) << k.action << r.err;
    }
}

// A file marked straight takes sequences only: an if, a for or an assert
// in one of its texts stops the generator at the rule's line.
TEST(Brggen, StraightFilesRefuseControlFlowInTexts)
{
    const char *cases[] = {"seq(\"k0; if c=0 { CLRF d }\")", "seq(\"k0; for k<n { MOVF s+k,W }\")",
                           "seq(\"assert c=0; k0\")"};
    for (const char *action : cases) {
        std::string g = std::string(kHead) + "straight\nrule ext \"wreg: I_COM8(wreg)\" cost 0 a2 " + action + "\n";
        GenResult r = generate(g);
        EXPECT_EQ(r.status, 1) << action;
        EXPECT_NE(r.err.find("/g:7: error: rule 1: seq text: "), std::string::npos) << action << r.err;
        EXPECT_NE(r.err.find("in a straight-line text"), std::string::npos) << action << r.err;
    }
    GenResult plain = generate(std::string(kHead) + "straight\nrule ext \"wreg: I_COM8(wreg)\" cost 0 a2 "
                                                    "seq(\"k0; COMF k0,W\")\n");
    EXPECT_EQ(plain.status, 0) << plain.err;
}

// A long code text continues on indented lines, its line breaks read as
// one blank, and the other build's clauses follow on a line of their own;
// the fault of a later line is still reported at that line.
TEST(Brggen, StringsAndClausesContinueOnIndentedLines)
{
    const std::string one = "rule ext \"wreg: I_COM8(wreg)\" cost 1 a2 seq(\"k0; BANKSEL k0; COMF k0,W\")\n";
    const std::string split = "rule ext \"wreg: I_COM8(wreg)\" cost 1\n"
                              "     a2 seq(\"k0;   \n"
                              "            BANKSEL k0;\n"
                              "\tCOMF k0,W\")\n"
                              "     trad.cost 3\n";
    std::string a, b;
    GenResult r1 = generate(std::string(kHead) + one, "", "ext", nullptr, &a);
    GenResult r2 = generate(std::string(kHead) + split, "", "ext", nullptr, &b);
    ASSERT_EQ(r1.status, 0) << r1.err;
    ASSERT_EQ(r2.status, 0) << r2.err;
    EXPECT_EQ(a, b);
    EXPECT_NE(b.find("    sq_banksel(c, SQ_AT(SQ_K0, 0, 0));\n"), std::string::npos) << b;

    GenResult later = generate(std::string(kHead) + split + "rule ext \"stmt: wreg\" cost 0 a2 nosuch\n");
    EXPECT_EQ(later.status, 1);
    EXPECT_NE(later.err.find("/g:11: error: shape 'nosuch' is not declared"), std::string::npos) << later.err;

    // A string whose next line is not indented ends unterminated.
    GenResult open = generate(std::string(kHead) + "rule ext \"wreg: I_COM8(wreg)\" cost 1 a2 seq(\"k0;\n"
                                                   "COMF k0,W\")\n");
    EXPECT_EQ(open.status, 1);
    EXPECT_NE(open.err.find("/g:6: error: unterminated string in arguments"), std::string::npos) << open.err;
}

// A text becomes one call per item with constant operands, its asserts
// checks, its if and for statements.
TEST(Brggen, StraightLineTextsBecomeCalls)
{
    std::string g = std::string(kHead) +
                    "rule ext \"wreg: I_COM8(wreg)\" cost 1 a2 seq(\"k0; BANKSEL k0; copWF k0!,W; "
                    "MOVLW -c.1-2 => [k0+1]\")\n"
                    "rule ext \"stmt: wreg\" cost 0 a2 seq(\"assert cop=B_AND; if c=0 { CLRF d } else "
                    "{ for k<n { MOVF s+k,W } }\")\n"
                    "rule ext \"wreg: I_CNST8\" cost 0 a2 seq(\"BNC else; BRA end; BRA return; BZ +3\")\n";
    std::string actions;
    GenResult r = generate(g, "", "ext", nullptr, &actions);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(actions.find("void _action_2_1(brg_ctx_t &c)\n{\n"
                           "    sq_kid(c, 0);\n"
                           "    sq_banksel(c, SQ_AT(SQ_K0, 0, 0));\n"
                           "    sq_copwf(c, false, false, SQ_AT(SQ_K0, SQ_BANKED, 0), SQ_W);\n"
                           "    sq_movlw(c, SQ_LIT(SQL_C, 0, 1, 2, 1, 0));\n"
                           "    sq_res_offset(c, SQ_AT(SQ_K0, SQ_SLOT, 1));\n"
                           "    sq_done(c);\n}\n"),
              std::string::npos)
        << actions;
    EXPECT_NE(actions.find("    sq_kid(c, 0);\n"
                           "    sq_assert(c, SQ_COND(SQC_COP, 0, B_AND, 0), 0, 0, 0, \"cop=B_AND\");\n"
                           "    if (sq_holds(c, SQ_COND(SQC_C_CMP, 0, 61, 0), 0, 0, 0)) {\n"
                           "        sq_file(c, izx_CLRF, izx_CLRF_idx, SQ_AT(SQ_R, 0, 0));\n"
                           "    } else {\n"
                           "        for (int32_t k1 = 0; k1 < sq_count(c, SQ_K0, 0); k1++) {\n"
                           "            sq_dest(c, INST_MOVF, SQ_AT(SQ_K0, 0, 0 + k1), SQ_W);\n"
                           "        }\n"
                           "    }\n"
                           "    sq_done(c);\n"),
              std::string::npos)
        << actions;
    // The node's labels and a literal branch.
    EXPECT_NE(actions.find("    sq_branch(c, objBNCSymbol, 'e');\n"
                           "    sq_branch(c, objBranchSymbol, 'n');\n"
                           "    sq_branch(c, objBranchSymbol, 'r');\n"
                           "    sq_branch_lit(c, objBZLiteral, 3);\n"),
              std::string::npos)
        << actions;
}

} // namespace
