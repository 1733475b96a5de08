// Trees for driving one generated labeler at a time: every node starts with
// a state that derives nothing, a kid carries exactly the costs a case gives
// it, and the trees are freed with the helper. Also the table-driven form of
// such cases and a fixture that offers a cost to one closure. Built against
// either build's generated header.
#ifndef COMPILER_GENZX_LABEL_TESTUTIL_H
#define COMPILER_GENZX_LABEL_TESTUTIL_H

#include <gtest/gtest.h>
#include "unit_testutil.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "genzx.h"
#include "pcodell.h"
#include "sym.h"
#include "type.h"
#include "trn_stmt.h"
#include "type.h"

using Costs = std::vector<std::pair<int, int>>; // nonterminal, cost

class LabelTrees {
public:
    LabelTrees() = default;
    LabelTrees(const LabelTrees &) = delete;
    LabelTrees &operator=(const LabelTrees &) = delete;
    ~LabelTrees()
    {
        for (pcodell_t *t : trees)
            pcodellFreeTree(t);
        for (void *x : extra)
            std::free(x);
        for (type_t *t : types)
            type_free(kvcc_unit(), t);
    }
    static void fresh(pcodell_t *p)
    {
        std::free(p->state);
        p->state = static_cast<brg_state_t *>(std::calloc(1, sizeof(brg_state_t)));
        for (int n = 1; n <= brg_nt_count; n++)
            p->state->cost[n] = BRG_NO_COST;
    }
    // A kid with the given costs and no rules.
    static pcodell_t *kid(int op, const Costs &costs, pcodell_t *l = nullptr, pcodell_t *r = nullptr)
    {
        pcodell_t *p = pcodell_create(kvcc_unit(), op, l, r, 3, "t.c");
        fresh(p);
        for (auto &c : costs)
            p->state->cost[c.first] = c.second;
        return p;
    }
    static pcodell_t *cnst(int op, int32_t value, const Costs &costs = {})
    {
        pcodell_t *p = kid(op, costs);
        p->data.expr.cnst.value.value.int32 = value;
        return p;
    }
    // A nested operator of a pattern: it derives nothing itself.
    static pcodell_t *op(int code, pcodell_t *l, pcodell_t *r = nullptr) { return kid(code, {}, l, r); }
    // Runs one labeler on the node, as _label does once the kids are labeled.
    // A tree labeled before inside this one is now freed with it.
    pcodell_t *label(void (*labeler)(pcodell_t *), pcodell_t *p)
    {
        if (!trees.empty() && contains(p, trees.back()))
            trees.pop_back();
        trees.push_back(p);
        fresh(p);
        labeler(p);
        return p;
    }
    // A switch record with n cases.
    switch_record_t *cases(int n)
    {
        auto *sw = static_cast<switch_record_t *>(std::calloc(1, sizeof(switch_record_t)));
        extra.push_back(sw);
        for (int i = 0; i < n; i++) {
            auto *c = static_cast<switch_case_t *>(std::calloc(1, sizeof(switch_case_t)));
            extra.push_back(c);
            c->value = i;
            c->next = sw->cases;
            sw->cases = c;
        }
        return sw;
    }

    std::vector<pcodell_t *> trees;
    std::vector<void *> extra;
    std::vector<type_t *> types; // made and freed as the compiler's are

private:
    static bool contains(const pcodell_t *tree, const pcodell_t *p)
    {
        return tree != nullptr && (tree == p || contains(tree->left, p) || contains(tree->right, p));
    }
};

using Labeler = void (*)(pcodell_t *);

// Trees of one-operator cases: kids that derive exactly the nonterminals
// given, constants, operation and member nodes, each root labeled by its
// operator's labeler from the table the test gives.
class OpTrees : public LabelTrees {
public:
    explicit OpTrees(const std::map<int, Labeler> &labelers) : labelers_(labelers) {}
    pcodell_t *op(int opcode, pcodell_t *l = nullptr, pcodell_t *r = nullptr)
    {
        return LabelTrees::kid(opcode, {}, l, r);
    }
    pcodell_t *kid(const Costs &derives) { return LabelTrees::kid(I_NOP, derives); }
    pcodell_t *kid(int nt, int cost) { return kid({{nt, cost}}); }
    pcodell_t *c8(int v, const Costs &derives = {}) { return cnst(I_CNST8, v, derives); }
    pcodell_t *c16(int v, const Costs &derives = {}) { return cnst(I_CNST16, v, derives); }
    pcodell_t *c32(int32_t v) { return cnst(I_CNST32, v); }
    // An I_cop node (or compound assignment) performing operation c.
    pcodell_t *cop(int opcode, int c, pcodell_t *l, pcodell_t *r)
    {
        pcodell_t *p = op(opcode, l, r);
        p->data.expr.cop = c;
        return p;
    }
    // A member or bit-field node at byte offset off, bits wide.
    pcodell_t *member(int opcode, int32_t off, pcodell_t *of, int32_t bits = 0)
    {
        pcodell_t *p = op(opcode, of);
        p->data.expr.member.offset = off;
        p->data.expr.member.bit_size = bits;
        return p;
    }
    // Labels the node with its operator's labeler; the kids keep their states.
    pcodell_t *label(pcodell_t *p) { return LabelTrees::label(labelers_.at(p->opcode), p); }
    // A banked-RAM identifier, volatile or not.
    pcodell_t *banked_id(bool is_volatile)
    {
        type_t *type = type_create(kvcc_unit());
        auto *sym = static_cast<symbol_t *>(std::calloc(1, sizeof(symbol_t)));
        types.push_back(type);
        extra.push_back(sym);
        type->is_volatile = is_volatile;
        sym->data.var.type = type;
        pcodell_t *id = op(I_IDRAM16);
        id->data.expr.var.sym = sym;
        return id;
    }

private:
    const std::map<int, Labeler> &labelers_;
};

// One case: build labels a tree and returns its root, whose rule and cost
// for nt are read back (rule 0: no derivation, cost BRG_NO_COST).
template <class Trees>
struct LabelCaseOf {
    const char *name;
    pcodell_t *(*build)(Trees &);
    int nt;
    int rule;
    int cost;
};

template <class Trees>
std::ostream &operator<<(std::ostream &o, const LabelCaseOf<Trees> &c)
{
    return o << c.name;
}

template <class Case>
std::string case_name(const ::testing::TestParamInfo<Case> &i)
{
    return i.param.name;
}

template <class Trees>
void expect_recorded(const LabelCaseOf<Trees> &c)
{
    Trees t;
    pcodell_t *root = c.build(t);
    EXPECT_EQ(brg::_rule(root->state, c.nt), c.rule) << brg::_ntname[c.nt];
    EXPECT_EQ(brg::brg_cost(root->state, c.nt), c.rule ? c.cost : BRG_NO_COST) << brg::_ntname[c.nt];
}

// A node with a fresh state at which no rule is rooted (I_RET): a cost
// offered to a closure there shows what the chain rules derive from it.
struct ClosureFixture : ::testing::Test {
    pcodell_t *p = nullptr;
    void SetUp() override
    {
        p = pcodell_create(kvcc_unit(), I_RET, nullptr, nullptr, 1, "t.c");
        brg::_label(kvcc_unit(), p);
    }
    void TearDown() override { pcodellFreeTree(p); }
    void offer(int nt, int c, void (*closure)(pcodell_t *, int32_t))
    {
        p->state->cost[nt] = c;
        closure(p, c);
    }
    int cost(int nt) { return brg::brg_cost(p->state, nt); }
    int rule(int nt) { return brg::_rule(p->state, nt); }
};

// Holds every nonterminal's one-pass closure to the chain-rule-at-a-time
// closure the grammar defines: at a node of each operator given (a chain's
// penalty may read it), a state closed over a few random offers gets one
// offer more, through each closure, and both must leave the same costs and
// rules. Costs range from those of real trees to sums near the largest,
// where the one-pass closure hands over to the chain rules.
inline void expect_one_pass_closures_match_chains(const std::vector<int> &ops)
{
    std::mt19937 rng(20240601);
    auto any_cost = [&rng]() -> int32_t {
        switch (rng() % 8) {
        case 0: return static_cast<int32_t>(BRG_NO_COST - 1 - rng() % 20000);
        case 1: return static_cast<int32_t>(rng() % 20000);
        default: return static_cast<int32_t>(rng() % 40);
        }
    };
    auto any_nt = [&rng]() { return 1 + static_cast<int>(rng() % brg_nt_count); };
    for (int op : ops) {
        pcodell_t *p = pcodell_create(kvcc_unit(), op, nullptr, nullptr, 1, "t.c");
        pcodell_t *q = pcodell_create(kvcc_unit(), op, nullptr, nullptr, 1, "t.c");
        int compared = 0;
        for (int round = 0; round < 2000; round++) {
            LabelTrees::fresh(p);
            for (int offers = static_cast<int>(rng() % 4); offers > 0; offers--) {
                const int nt = any_nt();
                const int32_t c = any_cost();
                if (c < p->state->cost[nt]) {
                    p->state->cost[nt] = c;
                    if (brg::_chain_of[nt] != nullptr)
                        brg::_chain_of[nt](p, c);
                }
            }
            const int nt = any_nt();
            const int32_t c = any_cost();
            if (brg::_closure_of[nt] == nullptr || c >= p->state->cost[nt])
                continue;
            p->state->cost[nt] = c;
            LabelTrees::fresh(q);
            *q->state = *p->state;
            brg::_closure_of[nt](p, c);
            brg::_chain_of[nt](q, c);
            compared++;
            for (int m = 1; m <= brg_nt_count; m++) {
                ASSERT_EQ(p->state->cost[m], q->state->cost[m])
                    << brg::_ntname[nt] << " at " << c << ": " << brg::_ntname[m];
                ASSERT_EQ(brg::_rule(p->state, m), brg::_rule(q->state, m))
                    << brg::_ntname[nt] << " at " << c << ": " << brg::_ntname[m];
            }
        }
        EXPECT_GT(compared, 500) << pcodell_get_opcode_name(op);
        pcodellFreeTree(p);
        pcodellFreeTree(q);
    }
}

#endif
