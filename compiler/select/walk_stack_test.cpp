// The walk stack: last in, first out across the move from the frame to the
// heap, and entries kept when it grows.
#include "walk_stack.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WalkStack, LastInFirstOutWhereverTheEntriesLive)
{
    struct {
        const char *name;
        size_t pushes;  // before the pops
        size_t pops;    // then pushed again up to `pushes`
    } cases[] = {
        {"one", 1, 1},
        {"fills the frame", 4, 4},
        {"one past the frame", 5, 5},
        {"grows twice", 17, 17},
        {"pops below the frame's size, grows again", 40, 38},
        {"some popped", 9, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        walk_stack_t<int, 4> s;
        std::vector<int> model;
        int next = 1;
        auto push = [&] {
            s.push(next);
            model.push_back(next++);
        };
        for (size_t i = 0; i < c.pushes; i++)
            push();
        for (size_t i = 0; i < c.pops; i++) {
            ASSERT_FALSE(s.empty());
            EXPECT_EQ(s.back(), model.back());
            EXPECT_EQ(s.pop(), model.back());
            model.pop_back();
        }
        while (model.size() < c.pushes)
            push();
        EXPECT_EQ(s.size(), model.size());
        while (!model.empty()) {
            EXPECT_EQ(s.pop(), model.back());
            model.pop_back();
        }
        EXPECT_TRUE(s.empty());
    }
}

TEST(WalkStack, TheTopEntryCanBeChangedInPlace)
{
    walk_stack_t<int, 2> s;
    for (int i = 0; i < 5; i++) {
        s.push(i);
        s.back() += 10;
    }
    for (int i = 5; i-- > 0;)
        EXPECT_EQ(s.pop(), i + 10);
}

} // namespace
