// Output-code lists: appending nodes and lists, short ones walked, long
// ones found at their noted ends, and the count of nodes appended.
#include "ozx_list.h"
#include "unit.h"
#include "unit_testutil.h"

#include <gtest/gtest.h>

#include <vector>

namespace ozx_list_tests {

namespace {

const char *const F = "t.c";

// A list of n nodes, its nodes in order.
std::vector<ocode_t *> nodes(size_t n)
{
    std::vector<ocode_t *> v;
    for (size_t i = 0; i < n; i++) {
        v.push_back(objNop(static_cast<long>(i + 1), F));
        if (i > 0) {
            v[i - 1]->next = v[i];
            v[i]->prev = v[i - 1];
        }
    }
    return v;
}

TEST(OzxList, AppendedListsEndWhereTheyEnd)
{
    const size_t k = ozx_list_t::kLong;
    struct {
        const char *name;
        size_t length;  // of the list appended after one node
        size_t noted;   // its end noted after this many nodes (0: none)
    } cases[] = {
        {"one node", 1, 0},
        {"short", k - 1, 0},
        {"long, walked", k, 0},
        {"long, walked past its first nodes", 3 * k, 0},
        {"long, noted at its end", 3 * k, 3 * k},
        {"long, grown after its note", 3 * k, 2 * k},
    };
    unit_test::scoped_unit scoped;
    unit_t &u = scoped.u;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ozx_list_t out(u, 1, F);
        std::vector<ocode_t *> first = nodes(1), list = nodes(c.length);
        out.node(nullptr);
        EXPECT_EQ(out.head, nullptr);
        out.node(first[0]);
        if (c.noted != 0)
            ocodeNoteEnd(u, list[0], list[c.noted - 1]);
        out.node(list[0]);
        EXPECT_EQ(out.head, first[0]);
        EXPECT_EQ(out.tail, list.back());
        EXPECT_EQ(first[0]->next, list[0]);
        EXPECT_EQ(list[0]->prev, first[0]);
        if (1 + c.length < k)
            EXPECT_EQ(out.length, 1 + c.length);
        else
            EXPECT_GE(out.length, k);
        ocodeForgetEnds(u);
        ocodeFree(u, first[0]);
        for (ocode_t *n : list)
            ocodeFree(u, n);
    }
}

} // namespace

} // namespace ozx_list_tests
