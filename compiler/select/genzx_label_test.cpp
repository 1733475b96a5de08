// The generated labelers of the shifts, complements, bit-fields, switches,
// statements, calls, arguments, conditions, identifiers, subtractions,
// increments, decrements, multiplications, divisions and modulo operations.
// Each case hands one operator's labeler a node whose kids carry chosen
// costs, so that only that labeler's rules and the chain rules decide.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "brg_costs.h"
#include "diag.h"
#include "genzx.h"
#include "genzx_label_testutil.h"
#include "pcodell.h"
#include "reduce.h"
#include "sym.h"
#include "trn_stmt.h"

namespace {

constexpr int kNone = BRG_NO_COST;
constexpr int kFail = 10000;

class LabelTest : public ::testing::Test, protected LabelTrees {};

int cost(const pcodell_t *p, int nt) { return brg::brg_cost(p->state, nt); }
int rule(const pcodell_t *p, int nt) { return brg::_rule(p->state, nt); }

// W costs 2 throughout.
const Costs kW = {{brg_nt_wreg, 2}};

TEST_F(LabelTest, ShiftCountGuards)
{
    struct {
        const char *what;
        int count;
        int nt, rule, cost;
    } cases[] = {
        {"count 1 passes 2887", 1, brg_nt_wreg_Z, 2887, 2 + 1},
        {"count 4 passes 2894", 4, brg_nt_wreg_Z, 2894, 2 + 2},
        // No rule of wreg_Z passes: the first holds W + 10000, the equal
        // failed 2894 does not replace it.
        {"count 2 fails both", 2, brg_nt_wreg_Z, 2887, 2 + kFail},
        {"only the count's byte is read", 0x104, brg_nt_wreg_Z, 2894, 2 + 2},
        {"wreg through the chain rule", 1, brg_nt_wreg, 464, 2 + 1},
    };
    for (auto &k : cases) {
        pcodell_t *p = label(brg::_label_I_SHL8, op(I_SHL8, kid(I_NOP, kW), cnst(I_CNST8, k.count)));
        EXPECT_EQ(rule(p, k.nt), k.rule) << k.what;
        EXPECT_EQ(cost(p, k.nt), k.cost) << k.what;
    }
}

TEST_F(LabelTest, ShiftSeriesAndInPlaceCosts)
{
    struct {
        const char *what;
        int count;
        int nt, rule, cost;
    } shr8[] = {
        // 2920 gives wreg_Z 2 and its closure wreg 2 before 2926 (equal).
        {"2926 never chosen", 4, brg_nt_wreg, 464, 2 + 2},
        // 2925 (count 5, 3) comes before 2934 (count 5, 4).
        {"2934 never chosen", 5, brg_nt_wreg, 2925, 2 + 3},
        {"count 7", 7, brg_nt_wreg_Z, 2935, 2 + 3},
    };
    for (auto &k : shr8) {
        pcodell_t *p = label(brg::_label_I_SHR8, op(I_SHR8, kid(I_NOP, kW), cnst(I_CNST8, k.count)));
        EXPECT_EQ(rule(p, k.nt), k.rule) << k.what;
        EXPECT_EQ(cost(p, k.nt), k.cost) << k.what;
    }

    // Counts are unsigned bytes: 200 meets the guard on 16 or more.
    const Costs stk = {{brg_nt_rv16stk_i, 5}};
    struct {
        int count, rule, cost;
    } shl16[] = {{1, 3066, 5 + 3}, {15, 3080, 5 + 4}, {16, 3081, 5 + 2}, {200, 3081, 5 + 2}, {-56, 3081, 5 + 2}};
    for (auto &k : shl16) {
        pcodell_t *p = label(brg::_label_I_SHL16, op(I_SHL16, kid(I_NOP, stk), cnst(I_CNST8, k.count)));
        EXPECT_EQ(rule(p, brg_nt_rv16stk_i), k.rule) << k.count;
        EXPECT_EQ(cost(p, brg_nt_rv16stk_i), k.cost) << k.count;
    }
    // A count of 4 has no cheap rv16ram8 rule: the first of the series holds it.
    pcodell_t *p = label(brg::_label_I_SHL16, op(I_SHL16, kid(I_NOP, {{brg_nt_rv16ram8, 3}}), cnst(I_CNST8, 4)));
    EXPECT_EQ(rule(p, brg_nt_rv16ram8), 2988);
    EXPECT_EQ(cost(p, brg_nt_rv16ram8), 3 + kFail);

    // The value 1 shifted by W: 2986 only holds rv16ram8 when its guard
    // fails; with the guard holding, prod (2987, 2) and the chain rules
    // rv16ram16: prod (4) and rv16ram8: rv16ram16 (0) win.
    for (int one : {1, 0x10001, 2}) {
        pcodell_t *q = label(brg::_label_I_SHL16, op(I_SHL16, cnst(I_CNST16, one), kid(I_NOP, kW)));
        bool holds = (one & 0xffff) == 1;
        EXPECT_EQ(rule(q, brg_nt_prod), 2987) << one;
        EXPECT_EQ(rule(q, brg_nt_rv16ram8), holds ? 117 : 2986) << one;
        EXPECT_EQ(cost(q, brg_nt_rv16ram8), holds ? 2 + 2 + 4 : 2 + kFail) << one;
    }

    // SHL32 3604 never chosen: 3605 and the chain rule rv32ram8: rv32ram16
    // reach rv32ram8 at 17.
    pcodell_t *s = label(brg::_label_I_SHL32, op(I_SHL32, kid(I_NOP, {{brg_nt_rv32fsr0, 1}}),
                                           kid(I_NOP, {{brg_nt_v8stk_i, 1}})));
    EXPECT_EQ(rule(s, brg_nt_rv32ram8), 119);
    EXPECT_EQ(cost(s, brg_nt_rv32ram8), 2 + 17);

    // In-place 8-bit shifts: a shift-cost function of the count plus a constant.
    struct {
        int count, v8ram8, v8ram16;
    } inplace[] = {{0, 0, 1}, {1, 2, 3}, {2, 4, 5}, {4, 3, 4}, {7, 3, 4}, {8, 0, 1}, {255, 0, 1}};
    for (auto &k : inplace) {
        pcodell_t *a = label(brg::_label_I_SHL8A, op(I_SHL8A, op(I_IND8RAM8, kid(I_NOP, {{brg_nt_pram8, 0}})),
                                                cnst(I_CNST8, k.count)));
        EXPECT_EQ(rule(a, brg_nt_v8ram8), 2939) << k.count;
        EXPECT_EQ(cost(a, brg_nt_v8ram8), k.v8ram8) << k.count;
        pcodell_t *b = label(brg::_label_I_SHR8A, op(I_SHR8A, op(I_IND8RAM16, kid(I_NOP, {{brg_nt_pram16, 0}})),
                                                cnst(I_CNST8, k.count)));
        EXPECT_EQ(rule(b, brg_nt_v8ram16), 2958) << k.count;
        EXPECT_EQ(cost(b, brg_nt_v8ram16), k.v8ram16) << k.count;
    }
}

TEST_F(LabelTest, ShiftCostFunctions)
{
    const int words[] = {0, 2, 4, 4, 3, 4, 4, 3, 0, 0};
    for (int n = 0; n < 10; n++) {
        EXPECT_EQ(brg::ozxSHL8InPlaceByConstCost(n), words[n]) << n;
        EXPECT_EQ(brg::ozxSHL8InPlaceByConstCost_idx(n), words[n]) << n;
        EXPECT_EQ(brg::ozxSHR8InPlaceByConstCost(n), words[n]) << n;
        EXPECT_EQ(brg::ozxSHR8InPlaceByConstCost_idx(n), words[n]) << n;
    }
    EXPECT_EQ(brg::ozxSHL8InPlaceByConstCost(-1), 0);
    EXPECT_EQ(brg::ozxSHR8InPlaceByConstCost(256), 0);
}

TEST_F(LabelTest, BitFieldPenaltiesAndSwitchCases)
{
    const Costs st = {{brg_nt_vstructram8, 3}};
    struct {
        int bits, one_cost, gen_rule;
    } fields[] = {{1, 3, 3929}, {2, 3 + 1000, 3951}, {257, 3 + 1000, 3951}};
    for (auto &k : fields) {
        pcodell_t *f = op(I_BITFRAM8, kid(I_NOP, st));
        f->data.expr.member.bit_size = k.bits;
        label(brg::_label_I_BITFRAM8, f);
        EXPECT_EQ(rule(f, brg_nt_bitfoneram8), 3943) << k.bits;
        EXPECT_EQ(cost(f, brg_nt_bitfoneram8), k.one_cost) << k.bits;
        EXPECT_EQ(rule(f, brg_nt_bitfram8), k.gen_rule) << k.bits;
        EXPECT_EQ(cost(f, brg_nt_bitfram8), 3) << k.bits;
    }

    for (int n : {0, 1, 2}) {
        pcodell_t *s = op(I_SWITCH16, kid(I_NOP, {{brg_nt_rv16fsr0, 4}}));
        s->data.sw = cases(n);
        label(brg::_label_I_SWITCH16, s);
        EXPECT_EQ(rule(s, brg_nt_stmt), 4074) << n;
        EXPECT_EQ(cost(s, brg_nt_stmt), 4 + (n == 1 ? 6 : 10000)) << n;
    }
    pcodell_t *w = label(brg::_label_I_SWITCH8, op(I_SWITCH8, kid(I_NOP, {{brg_nt_wreg, 2}, {brg_nt_wreg_Z, 2}})));
    EXPECT_EQ(rule(w, brg_nt_stmt), 4070);
    EXPECT_EQ(cost(w, brg_nt_stmt), 2);
    pcodell_t *w2 = label(brg::_label_I_SWITCH8, op(I_SWITCH8, kid(I_NOP, kW)));
    EXPECT_EQ(rule(w2, brg_nt_stmt), 4069);
    EXPECT_EQ(cost(w2, brg_nt_stmt), 3);
}

TEST_F(LabelTest, StatementsCallsArgumentsAndConditions)
{
    // I_ARG8 with a constant: 0 and 255 cost 1, anything else falls back to
    // gcnst (3827) or W (3829), ties to 3827; only the constant's byte counts.
    struct {
        int value, rule, cost;
    } args[] = {{0, 3825, 1}, {255, 3826, 1}, {0x100, 3825, 1}, {1, 3827, 2}, {254, 3827, 2}};
    for (auto &k : args) {
        pcodell_t *a = label(brg::_label_I_ARG8, op(I_ARG8, kid(I_NOP, {{brg_nt_args, 0}}),
                                               cnst(I_CNST8, k.value, {{brg_nt_gcnst, 0}, {brg_nt_wreg, 1}})));
        EXPECT_EQ(rule(a, brg_nt_args), k.rule) << k.value;
        EXPECT_EQ(cost(a, brg_nt_args), k.cost) << k.value;
    }

    // A 16-bit constant return costs 5 whatever its value; prod competes.
    pcodell_t *r = label(brg::_label_I_RET16, op(I_RET16, cnst(I_CNST16, 0x1234, {{brg_nt_prod, 3}})));
    EXPECT_EQ(rule(r, brg_nt_stmt), 3899);
    EXPECT_EQ(cost(r, brg_nt_stmt), 4);
    pcodell_t *r2 = label(brg::_label_I_RET16, op(I_RET16, cnst(I_CNST16, 7, {{brg_nt_prod, 9}})));
    EXPECT_EQ(rule(r2, brg_nt_stmt), 3900);
    EXPECT_EQ(cost(r2, brg_nt_stmt), 5);

    // I_CALLX: both the value and the statement.
    pcodell_t *c = label(brg::_label_I_CALLX, op(I_CALLX, kid(I_NOP, {{brg_nt_v16ram16, 1}}),
                                            kid(I_NOP, {{brg_nt_args, 3}})));
    EXPECT_EQ(rule(c, brg_nt_rvXram16), 3888);
    EXPECT_EQ(cost(c, brg_nt_rvXram16), 16);
    EXPECT_EQ(rule(c, brg_nt_stmt), 3889);
    EXPECT_EQ(cost(c, brg_nt_stmt), 6);

    // Sequencing adds nothing; its closures run.
    pcodell_t *s = label(brg::_label_I_RIGHT, op(I_RIGHT, kid(I_NOP, {{brg_nt_stmt, 2}}),
                                            kid(I_NOP, {{brg_nt_icnst, 0}})));
    EXPECT_EQ(rule(s, brg_nt_icnst), 55);
    EXPECT_EQ(cost(s, brg_nt_icnst), 2);
    EXPECT_EQ(rule(s, brg_nt_gcnst), 107);

    // I_IF: logic replaces bzero only when strictly cheaper.
    for (int logic : {3, 2}) {
        pcodell_t *f = label(brg::_label_I_IF, op(I_IF, kid(I_NOP, {{brg_nt_bzero, 4}, {brg_nt_logic, logic}})));
        EXPECT_EQ(rule(f, brg_nt_stmt), logic + 2 < 5 ? 1528 : 1478) << logic;
    }

    // A conditional value needs an I_LEFT right kid.
    pcodell_t *cond = label(brg::_label_I_COND16, op(I_COND16, kid(I_NOP, {{brg_nt_bzero, 1}}),
                                                op(I_LEFT, kid(I_NOP, {{brg_nt_cond16ram16, 5}}),
                                                   kid(I_NOP, {{brg_nt_label, 0}}))));
    EXPECT_EQ(rule(cond, brg_nt_rv16ram16), 1971);
    EXPECT_EQ(cost(cond, brg_nt_rv16ram16), 7);
    pcodell_t *bad = label(brg::_label_I_COND16, op(I_COND16, kid(I_NOP, {{brg_nt_bzero, 1}}),
                                               kid(I_RIGHT, {{brg_nt_cond16ram16, 5}})));
    EXPECT_EQ(cost(bad, brg_nt_rv16ram16), kNone);

    pcodell_t *left = label(brg::_label_I_LEFT, op(I_LEFT, kid(I_NOP, {{brg_nt_stmt, 0}}), kid(I_NOP, {{brg_nt_stmt, 0}})));
    for (int n = 1; n <= brg_nt_count; n++)
        EXPECT_EQ(cost(left, n), kNone) << n;
}

TEST_F(LabelTest, IdentifiersAndSubtractions)
{
    symbol_t sym = {};
    for (int offset : {0, 5, -1}) {
        sym.data.var.offset = offset;
        pcodell_t *id = kid(I_IDSTK, {});
        id->data.expr.var.sym = &sym;
        label(brg::_label_I_IDSTK, id);
        EXPECT_EQ(cost(id, brg_nt_pstk_i), offset >= 0 ? 0 : kFail) << offset;
        EXPECT_EQ(rule(id, brg_nt_rv16ram8), 2392) << offset; // through the closure
        EXPECT_EQ(cost(id, brg_nt_rv16ram8), (offset >= 0 ? 0 : kFail) + 6) << offset;
    }

    // x minus an 8-bit constant, compared on its own byte.
    struct {
        int value, nt, rule, cost;
    } sub8[] = {
        {1, brg_nt_wreg_Z, 571, 3 + 1}, {255, brg_nt_wreg_Z, 578, 3 + 1}, {0x1ff, brg_nt_wreg_Z, 578, 3 + 1},
        {2, brg_nt_wreg_Z, 571, 3 + kFail}, {0, brg_nt_v8ram8, 589, 3},
    };
    for (auto &k : sub8) {
        pcodell_t *p = label(brg::_label_I_SUB8, op(I_SUB8, kid(I_NOP, {{brg_nt_v8ram8, 3}}), cnst(I_CNST8, k.value)));
        EXPECT_EQ(rule(p, k.nt), k.rule) << k.value;
        EXPECT_EQ(cost(p, k.nt), k.cost) << k.value;
    }
    // 255 minus a table read costs 3.
    pcodell_t *m = label(brg::_label_I_SUB8, op(I_SUB8, cnst(I_CNST8, -1), kid(I_NOP, {{brg_nt_rv8tblptr, 1}})));
    EXPECT_EQ(rule(m, brg_nt_wreg_Z), 587);
    EXPECT_EQ(cost(m, brg_nt_wreg_Z), 4);
    // A one-bit field minus an odd amount flips it; an even one fails.
    for (int v : {3, 2}) {
        pcodell_t *b = label(brg::_label_I_SUB8A, op(I_SUB8A, op(I_IND8RAM16, kid(I_NOP, {{brg_nt_bitfoneram16, 1}})),
                                                cnst(I_CNST8, v)));
        EXPECT_EQ(cost(b, brg_nt_stmt), 1 + (v & 1 ? 2 : kFail)) << v;
    }
    // 16-bit: a decrement guard on all 16 bits; 1140 and 1162 never chosen.
    for (int v : {0x0001, 0x0101, 0xffff}) {
        pcodell_t *d = label(brg::_label_I_SUB16, op(I_SUB16, kid(I_NOP, {{brg_nt_rv16ram8, 2}}), cnst(I_CNST16, v)));
        EXPECT_EQ(rule(d, brg_nt_rv16ram8), 1049) << v;
        EXPECT_EQ(cost(d, brg_nt_rv16ram8), 2 + (v == 1 ? 3 : kFail)) << v;
    }
    for (int c : {0, 1, 7}) {
        pcodell_t *a = label(brg::_label_I_SUB16, op(I_SUB16, kid(I_NOP, {{brg_nt_v16ram8, c}}),
                                                kid(I_NOP, {{brg_nt_v16stk_i, 1}})));
        EXPECT_EQ(rule(a, brg_nt_rv16ram8), 1026) << c;
        EXPECT_EQ(cost(a, brg_nt_rv16ram8), c + 1 + 6) << c;
        pcodell_t *b = label(brg::_label_I_SUB16, op(I_SUB16, kid(I_NOP, {{brg_nt_v16ram16, c}}),
                                                kid(I_NOP, {{brg_nt_v16stk_i, 1}})));
        EXPECT_EQ(rule(b, brg_nt_rv16ram16), 1027) << c;
        EXPECT_EQ(cost(b, brg_nt_rv16ram16), c + 1 + 10) << c;
    }
    // Compound subtraction through FSR0: the statement and the value.
    pcodell_t *f = label(brg::_label_I_SUB24A, op(I_SUB24A, kid(I_NOP, {{brg_nt_rv24fsr0, 1}}),
                                             kid(I_NOP, {{brg_nt_v24ram8, 1}})));
    EXPECT_EQ(cost(f, brg_nt_stmt), 2 + 6);
    EXPECT_EQ(rule(f, brg_nt_rv24ram16), 2791);
    EXPECT_EQ(cost(f, brg_nt_rv24ram16), 2 + 12);
}

TEST_F(LabelTest, IncrementStep)
{
    struct {
        int step, cost1213, cost721, cost1258;
    } cases[] = {{1, 3, 1, 11}, {2, 4, 1, 12}, {0, 4, 1, 12}, {257, 4, 1, 12}};
    for (auto &k : cases) {
        pcodell_t *a = op(I_PSTINC16RAM, op(I_IND16RAM16, kid(I_NOP, {{brg_nt_pstk_i, 0}})));
        a->data.expr.step = k.step;
        label(brg::_label_I_PSTINC16RAM, a);
        EXPECT_EQ(rule(a, brg_nt_stmt), 1213) << k.step;
        EXPECT_EQ(cost(a, brg_nt_stmt), k.cost1213) << k.step;
        pcodell_t *b = op(I_PSTINC8RAM, op(I_IND8RAM16, kid(I_NOP, {{brg_nt_pstk_i, 0}})));
        b->data.expr.step = k.step;
        label(brg::_label_I_PSTINC8RAM, b);
        EXPECT_EQ(cost(b, brg_nt_stmt), k.cost721) << k.step;
        pcodell_t *c = op(I_PREDEC16ROM, kid(I_NOP, {{brg_nt_rv16tblptr, 0}}));
        c->data.expr.step = k.step;
        label(brg::_label_I_PREDEC16ROM, c);
        EXPECT_EQ(rule(c, brg_nt_rv16stk_i), 1258) << k.step;
        EXPECT_EQ(cost(c, brg_nt_rv16stk_i), k.cost1258) << k.step;
        EXPECT_EQ(cost(c, brg_nt_stmt), 8) << k.step;
    }
    pcodell_t *fl = label(brg::_label_I_PSTINCFRAM, op(I_PSTINCFRAM, op(I_IND32RAM8, kid(I_NOP, {{brg_nt_pram16, 0}}))));
    EXPECT_EQ(cost(fl, brg_nt_rv32ram16), 35);
    EXPECT_EQ(cost(fl, brg_nt_stmt), 27);
}

TEST_F(LabelTest, MultiplyDivideAndModuloConstants)
{
    // W times a constant: 642 replaces 616 at 2; at 3 every guard fails.
    struct {
        int n, rule, cost;
    } mulw[] = {{2, 642, 2 + 1}, {4, 644, 2 + 2}, {128, 640, 2 + 3}, {3, 616, 2 + kFail}};
    for (auto &k : mulw) {
        pcodell_t *p = label(brg::_label_I_MUL8S, op(I_MUL8S, kid(I_NOP, kW), cnst(I_CNST8, k.n)));
        EXPECT_EQ(rule(p, brg_nt_wreg_Z), k.rule) << k.n;
        EXPECT_EQ(cost(p, brg_nt_wreg_Z), k.cost) << k.n;
    }
    pcodell_t *u = label(brg::_label_I_MUL8U, op(I_MUL8U, kid(I_NOP, kW), cnst(I_CNST8, 128)));
    EXPECT_EQ(rule(u, brg_nt_wreg_Z), 680);
    EXPECT_EQ(cost(u, brg_nt_wreg_Z), 2 + 2);
    pcodell_t *neg = label(brg::_label_I_MUL8S, op(I_MUL8S, kid(I_NOP, {{brg_nt_v8ram8, 0}}), cnst(I_CNST8, 255)));
    EXPECT_EQ(cost(neg, brg_nt_rv8ram8), 3);

    // Multiply-assign of an access-RAM byte: powers of two and negated ones.
    struct {
        int n, rule, cost;
    } mula[] = {{1, 2605, 0}, {2, 2605, 2}, {16, 2605, 3}, {64, 2605, 4}, {128, 2605, 3},
                {255, 2610, 1}, {254, 2610, 3}, {240, 2610, 4}, {3, 2605, kFail}};
    for (auto &k : mula) {
        pcodell_t *p = label(brg::_label_I_MUL8AS, op(I_MUL8AS, op(I_IND8RAM8, kid(I_NOP, {{brg_nt_pram8, 0}})),
                                                 cnst(I_CNST8, k.n)));
        EXPECT_EQ(rule(p, brg_nt_v8ram8), k.rule) << k.n;
        EXPECT_EQ(cost(p, brg_nt_v8ram8), k.cost) << k.n;
    }
    pcodell_t *ua = label(brg::_label_I_MUL8AU, op(I_MUL8AU, op(I_IND8RAM8, kid(I_NOP, {{brg_nt_pram8, 0}})),
                                              cnst(I_CNST8, 128)));
    EXPECT_EQ(rule(ua, brg_nt_v8ram8), 2637);
    EXPECT_EQ(cost(ua, brg_nt_v8ram8), 3);

    // Divide-assign of a frame slot: by 16 a shift, by 3 the library call.
    struct {
        int n, rule, cost;
    } diva[] = {{16, 2659, 3}, {1, 2659, 0}, {3, 4137, 7 + 5}};
    for (auto &k : diva) {
        pcodell_t *p = label(brg::_label_I_DIV8AU, op(I_DIV8AU, op(I_IND8RAM16, kid(I_NOP, {{brg_nt_pstk_i, 0}})),
                                                 cnst(I_CNST8, k.n, {{brg_nt_marg8, 5}})));
        EXPECT_EQ(rule(p, brg_nt_v8stk_i), k.rule) << k.n;
        EXPECT_EQ(cost(p, brg_nt_v8stk_i), k.cost) << k.n;
    }

    // prod from W by a constant whose high byte is zero.
    for (int n : {0, 255, 256, 65535}) {
        pcodell_t *p = label(brg::_label_I_MUL16S, op(I_MUL16S, kid(I_NOP, {{brg_nt_wregZE, 1}}), cnst(I_CNST16, n)));
        EXPECT_EQ(rule(p, brg_nt_prod), 1185) << n;
        EXPECT_EQ(cost(p, brg_nt_prod), 1 + (n <= 255 ? 1 : kFail)) << n;
    }
    // 1181 loses to 1185 and the chain rule rv16ram16: prod at 2.
    pcodell_t *two = label(brg::_label_I_MUL16S, op(I_MUL16S, kid(I_NOP, {{brg_nt_wregZE, 1}}), cnst(I_CNST16, 2)));
    EXPECT_EQ(rule(two, brg_nt_rv16ram16), 3895);
    EXPECT_EQ(cost(two, brg_nt_rv16ram16), 1 + 1 + 4);

    // 32-bit: only 256 itself; anything else goes to the library (4268)
    // and reaches rv32ram16 through the chain rule rv32ram16: marg32 (9).
    for (int32_t n : {256, 0x10100}) {
        pcodell_t *p = label(brg::_label_I_MUL32U, op(I_MUL32U, kid(I_NOP, {{brg_nt_rv32ram16, 1}, {brg_nt_marg32, 1}}),
                                                 cnst(I_CNST32, n, {{brg_nt_marg32, 1}})));
        EXPECT_EQ(rule(p, brg_nt_marg32), 4268) << n;
        EXPECT_EQ(rule(p, brg_nt_rv32ram16), n == 256 ? 1420 : 4266) << n;
        EXPECT_EQ(cost(p, brg_nt_rv32ram16), n == 256 ? 1 + 7 : 1 + 1 + 2 + 9) << n;
    }

    // Modulo by 1: 716 needs a power of two from 2 up; 712 folds to a constant.
    pcodell_t *w = label(brg::_label_I_MOD8U, op(I_MOD8U, kid(I_NOP, {{brg_nt_wreg, 0}, {brg_nt_v8ram16, 0}}),
                                            cnst(I_CNST8, 1)));
    EXPECT_NE(rule(w, brg_nt_wreg_Z), 716);
    EXPECT_LT(cost(w, brg_nt_wreg_Z), kFail);
    EXPECT_EQ(rule(w, brg_nt_icnst), 712);
    EXPECT_EQ(cost(w, brg_nt_icnst), 0);
}

// A statement whose only derivation goes through a failed guard is reported
// as unreducible before any of its code is made.
TEST_F(LabelTest, FailedGuardDerivationIsNotReduced)
{
    symbol_t sym = {};
    for (int offset : {-1, 0}) {
        sym.data.var.offset = offset;
        pcodell_t *id = pcodell_create(kvcc_unit(), I_IDSTK, nullptr, nullptr, 3, "t.c");
        id->data.expr.var.sym = &sym;
        trees.push_back(id);
        brg::_label(kvcc_unit(), id);
        ASSERT_LT(cost(id, brg_nt_stmt), kNone) << offset;
        testing::internal::CaptureStdout();
        bool aborted = false;
        try {
            sReduce(kvcc_unit(), id, BRG_GOAL_STMT);
        } catch (const compile_abort &) {
            aborted = true;
        }
        std::string out = testing::internal::GetCapturedStdout();
        if (offset < 0) {
            EXPECT_TRUE(aborted) << offset;
            EXPECT_NE(out.find("unable to reduce tree:"), std::string::npos) << out;
            EXPECT_EQ(out.find("no code for rule"), std::string::npos) << out;
        } else {
            // Reduced: the tree is taken (the address pushed and dropped).
            EXPECT_FALSE(aborted) << out;
            EXPECT_EQ(out.find("unable to reduce tree:"), std::string::npos) << out;
        }
        reduce_free_stack(kvcc_unit());
    }
}

} // namespace
