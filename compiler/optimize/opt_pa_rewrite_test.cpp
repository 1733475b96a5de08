// The choice of procedural abstraction's rewrite, on dictionaries written
// as integers: which items pay, in which order they are abstracted, and
// which go because an occurrence overlaps one of an item before them.
#include "opt_pa_rewrite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// An item of `length` keys at the given first positions; a negative one is
// the position of an occurrence with the overlap flag.
opt_pa_item_t s_item(int32_t length, std::vector<int32_t> firsts)
{
    opt_pa_item_t item{length, 0, -1, {}, {}};
    for (const int32_t f : firsts) {
        const bool overlaps = f < 0;
        const int32_t first = overlaps ? -f : f;
        item.occurrences.push_back(static_cast<opt_pa_occurrence_t>(first) << 1 | (overlaps ? 1 : 0));
        if (!overlaps) {
            item.count++;
            item.use = first;
        }
    }
    return item;
}

TEST(OptPaRewrite, ChoosesTheItemsThatSaveTheMostFirst)
{
    struct Case {
        const char *name;
        std::vector<opt_pa_item_t> dictionary;
        std::vector<int32_t> chosen;
    };
    const Case cases[] = {
        {"by words saved, the longer first of those that save as much, none that saves nothing",
         {s_item(4, {0, 10, 20}), s_item(10, {30, 50}), s_item(3, {60, 64, 68, 72, 76}), s_item(5, {80, 90})},
         {1, 0, 2}},
        {"of items alike, the one found first", {s_item(4, {0, 10, 20}), s_item(4, {30, 40, 50})}, {0, 1}},
        {"an overlap takes out the later item, and a removed item takes out nothing",
         {s_item(10, {0, 20}), s_item(6, {5, 40}), s_item(6, {42, 60})},
         {0, 2}},
        {"one position in common is an overlap, none is not",
         {s_item(10, {20, 40}), s_item(6, {15, 60}), s_item(6, {30, 70}), s_item(6, {80, 86})},
         {0, 2, 3}},
        {"an occurrence that came overlapping counts for nothing",
         {s_item(10, {0, 20}), s_item(6, {-4, 40, 60})},
         {0, 1}},
        {"a longer item that saves more takes out the one it overlaps",
         {s_item(10, {0, 20}), s_item(12, {25, 50})},
         {1}},
        {"a shorter item that saves more takes out the one it lies inside",
         {s_item(12, {0, 20}), s_item(6, {3, 70, 80, 90})},
         {1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(opt_pa_choose_items(c.dictionary, 100), c.chosen) << c.name;
}

} // namespace
