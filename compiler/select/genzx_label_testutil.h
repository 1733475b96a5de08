// Trees for driving one generated labeler at a time: every node starts with
// a state that derives nothing, a kid carries exactly the costs a case gives
// it, and the trees are freed with the helper.
#ifndef COMPILER_GENZX_LABEL_TESTUTIL_H
#define COMPILER_GENZX_LABEL_TESTUTIL_H

#include <cstdlib>
#include <utility>
#include <vector>

#include "genzx.h"
#include "pcodell.h"
#include "trn_stmt.h"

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
        pcodell_t *p = pcodell_create(op, l, r, 3, "t.c");
        fresh(p);
        for (auto &c : costs)
            p->state->cost[c.first] = (int16_t)c.second;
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

private:
    static bool contains(const pcodell_t *tree, const pcodell_t *p)
    {
        return tree != nullptr && (tree == p || contains(tree->left, p) || contains(tree->right, p));
    }
};

#endif
