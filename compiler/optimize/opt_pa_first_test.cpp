// The first item of each length at each place, against a plain map: places
// with one item, with a few, and with more than a chain keeps; and what a
// place's entry alone tells.
#include "opt_pa_first.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Places at every third position of 60; item k has length 3 + k % 40.
struct Section {
    static constexpr int32_t kPositions = 60;
    std::vector<int32_t> rank;
    size_t places = 0;
    Section() : rank(kPositions, -1)
    {
        for (int32_t pos = 0; pos < kPositions; pos += 3)
            rank[static_cast<size_t>(pos)] = static_cast<int32_t>(places++);
    }
    static int32_t length(int32_t id) { return 3 + id % 40; }
};

TEST(OptPaFirstItems, AnswersAsAMapOfPlaceAndLength)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int32_t, int32_t>> inserts; // position, item
    };
    std::vector<std::pair<int32_t, int32_t>> every_length;
    for (int32_t id = 0; id < 40; id++)
        every_length.push_back({9, id});
    std::vector<std::pair<int32_t, int32_t>> mixed = every_length;
    for (int32_t id = 40; id < 47; id++)
        mixed.push_back({id % 2 == 0 ? 12 : 15, id});
    mixed.push_back({57, 70000}); // a number past 16 bits
    const Case cases[] = {
        {"nothing", {}},
        {"one item at a place", {{3, 0}}},
        {"one item at each of several places", {{0, 0}, {3, 1}, {57, 2}}},
        {"a few items at a place", {{6, 0}, {6, 1}, {6, 2}}},
        {"as many as a chain keeps", {{6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {6, 6}, {6, 7}}},
        {"one past the chain", {{6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}, {6, 6}, {6, 7}, {6, 8}}},
        {"every length at one place", every_length},
        {"a wide place among others", mixed},
    };
    Section section;
    opt_pa_first_items_t first;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        first.clear(section.places, &section.rank);
        std::map<std::pair<int32_t, int32_t>, int32_t> expected;
        for (const auto &[pos, id] : k.inserts) {
            const int32_t length = Section::length(id);
            ASSERT_EQ(first.find(pos, length), -1) << pos << " " << length;
            first.insert(pos, length, id);
            expected[{pos, length}] = id;
        }
        for (int32_t pos = 0; pos < Section::kPositions; pos += 3) {
            // An entry that names an item names the first of its length.
            const int32_t q = section.rank[static_cast<size_t>(pos)];
            const int32_t entry = first.entries()[q];
            if (entry >= 0) {
                auto e = expected.find({pos, Section::length(entry)});
                ASSERT_TRUE(e != expected.end()) << pos << " " << entry;
                EXPECT_EQ(e->second, entry) << pos;
                EXPECT_TRUE(first.is_first(q, pos, Section::length(entry), entry)) << pos;
            }
            for (int32_t length = 3; length < 45; length++) {
                auto e = expected.find({pos, length});
                const int32_t want = e != expected.end() ? e->second : -1;
                EXPECT_EQ(first.find(pos, length), want) << pos << " " << length;
                EXPECT_EQ(first.find_at(section.rank[static_cast<size_t>(pos)], pos, length), want)
                    << pos << " " << length;
                // Of the items of this length, the one found only.
                for (const int32_t id : {length - 3, length + 37, 70000}) {
                    if (Section::length(id) == length) {
                        EXPECT_EQ(first.is_first(q, pos, length, id), id == want) << pos << " " << id;
                    }
                }
            }
        }
    }
    first.release();
}

// A run starts with no items, whatever the run before left.
TEST(OptPaFirstItems, ClearForgetsTheRunBefore)
{
    Section section;
    opt_pa_first_items_t first;
    first.clear(section.places, &section.rank);
    for (int32_t id = 0; id < 12; id++)
        first.insert(21, Section::length(id), id);
    first.insert(24, Section::length(3), 3);
    first.clear(section.places, &section.rank);
    for (int32_t length = 3; length < 45; length++) {
        EXPECT_EQ(first.find(21, length), -1) << length;
        EXPECT_EQ(first.find(24, length), -1) << length;
    }
    first.insert(21, Section::length(5), 5);
    EXPECT_EQ(first.find(21, Section::length(5)), 5);
    EXPECT_EQ(first.find(21, Section::length(6)), -1);
}

} // namespace
