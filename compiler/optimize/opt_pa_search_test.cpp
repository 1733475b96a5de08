// The search of procedural abstraction on plain arrays of keys: what it
// finds where sequences may start and end, and, on random sections, that
// every occurrence it reports holds to the rules whatever the keys' values.
#include "opt_pa_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A section written as blocks of keys separated by "|"; a key may carry
// flags: 'e' no sequence ends there, 'c' a call, 'x' an exit, 'n' no
// sequence starts there (every other position is a place).
opt_pa_text_t s_text(const std::string &written)
{
    opt_pa_text_t text;
    std::istringstream in(written);
    std::string word;
    bool block_begins = true;
    while (in >> word) {
        if (word == "|") {
            block_begins = true;
            continue;
        }
        if (block_begins)
            text.block_first.push_back(static_cast<int32_t>(text.key.size()));
        block_begins = false;
        size_t digits = 0;
        text.key.push_back(std::stoi(word, &digits));
        uint8_t flags = kPaPlace;
        for (const char f : word.substr(digits)) {
            flags |= f == 'e' ? kPaBadEnd : f == 'c' ? kPaCall : f == 'x' ? kPaExit : 0;
            if (f == 'n')
                flags &= static_cast<uint8_t>(~kPaPlace);
        }
        text.flags.push_back(flags);
    }
    return text;
}

// The dictionary as "length: first first ..." per item, in the order
// found, an overlapping occurrence in parentheses.
std::string s_written(const std::vector<opt_pa_item_t> &dictionary)
{
    std::string out;
    for (const opt_pa_item_t &item : dictionary) {
        out += (out.empty() ? "" : "; ") + std::to_string(item.length) + ":";
        for (const opt_pa_occurrence_t o : item.occurrences) {
            const std::string first = std::to_string(opt_pa_occurrence_first(o));
            out += " " + (opt_pa_overlaps(o) ? "(" + first + ")" : first);
        }
    }
    return out;
}

std::string s_search(const std::string &written)
{
    opt_pa_text_t text = s_text(written);
    return s_written(s_pa_create_dictionary(text, false));
}

TEST(OptPaSearch, WhereSequencesStartAndEnd)
{
    struct Case {
        const char *name;
        const char *text;
        const char *dictionary;
    };
    const Case cases[] = {
        {"two blocks alike, and what remains of them from their second keys", "1 2 3 4 | 1 2 3 4", "4: 0 4; 3: 1 5"},
        {"fewer than three equal keys", "1 2 9 | 1 2 8", ""},
        {"a sequence ends with its block", "1 2 3 | 4 1 2 3 4", "3: 0 4"},
        {"three places of one sequence", "1 2 3 | 1 2 3 | 1 2 3", "3: 0 3 6"},
        {"no sequence ends where it may not", "1 2 3 4e | 1 2 3 4e", "3: 0 4"},
        {"no sequence starts where it may not", "1n 2 3 4 | 1n 2 3 4", "3: 1 5"},
        {"a sequence that does not end in an exit stops before a call", "1 2c 3 4 5 | 1 2c 3 4 5", "3: 2 7"},
        {"one that ends in an exit holds calls", "1 2c 3 4 5x | 1 2c 3 4 5x", "5: 0 5; 4: 1 6; 3: 2 7"},
        {"sequences of a block never overlap each other", "1 2 3 1 2 3 1 2 3", "3: 0 3 6; 3: 1 4; 3: 2 5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(s_search(c.text), c.dictionary) << c.name;
}

// A repeat longer than the longest sequence is found in pieces of that
// length.
TEST(OptPaSearch, LongRepeatsAreCutToTheLongestSequence)
{
    std::string block;
    for (int k = 1; k <= 600; k++)
        block += std::to_string(k) + " ";
    opt_pa_text_t text = s_text(block + "| " + block);
    const std::vector<opt_pa_item_t> dictionary = s_pa_create_dictionary(text, false);
    ASSERT_FALSE(dictionary.empty());
    EXPECT_EQ(s_written({dictionary[0]}), "512: 0 600");
    for (const opt_pa_item_t &item : dictionary)
        EXPECT_LE(item.length, kPaMaxSequence);
}

// What the search reports holds to its contract: the occurrences of an item
// have equal keys, lie in one block, start at a place, do not end where a
// sequence may not, hold no call unless they end in an exit, and those
// without the overlap flag lie the length apart; its count and use agree
// with them and with the order they came in.
void s_check(const opt_pa_text_t &text, const std::vector<opt_pa_item_t> &dictionary)
{
    const int32_t positions = static_cast<int32_t>(text.flags.size());
    auto block_of = [&text](int32_t pos) {
        return std::upper_bound(text.block_first.begin(), text.block_first.end(), pos) - text.block_first.begin();
    };
    for (const opt_pa_item_t &item : dictionary) {
        SCOPED_TRACE(s_written({item}));
        ASSERT_GE(item.length, 3);
        ASSERT_LE(item.length, kPaMaxSequence);
        ASSERT_GE(item.occurrences.size(), 2u);
        std::vector<opt_pa_occurrence_t> added = item.added;
        std::sort(added.begin(), added.end());
        EXPECT_EQ(added, item.occurrences);
        int32_t count = 0, previous = -1, last_added = -1;
        for (const opt_pa_occurrence_t o : item.added)
            if (!opt_pa_overlaps(o))
                last_added = opt_pa_occurrence_first(o);
        EXPECT_EQ(item.use, last_added);
        const int32_t model = opt_pa_occurrence_first(item.occurrences[0]);
        for (size_t k = 0; k < item.occurrences.size(); k++) {
            const int32_t first = opt_pa_occurrence_first(item.occurrences[k]);
            const int32_t last = first + item.length - 1;
            ASSERT_LT(last, positions);
            if (k > 0) {
                EXPECT_LT(opt_pa_occurrence_first(item.occurrences[k - 1]), first);
            }
            EXPECT_EQ(block_of(first), block_of(last)) << first;
            EXPECT_TRUE(text.flags[first] & kPaPlace) << first;
            EXPECT_FALSE(text.flags[last] & kPaBadEnd) << first;
            for (int32_t i = 0; i < item.length; i++) {
                EXPECT_EQ(text.key[first + i], text.key[model + i]) << first << " " << i;
                if (!(text.flags[last] & kPaExit)) {
                    EXPECT_FALSE(text.flags[first + i] & kPaCall) << first << " " << i;
                }
            }
            if (opt_pa_overlaps(item.occurrences[k]))
                continue;
            count++;
            if (previous >= 0) {
                EXPECT_GE(first - previous, item.length);
            }
            previous = first;
        }
        EXPECT_EQ(item.count, count);
    }
}

// Random sections of few distinct keys, much of them copied from earlier
// on, with every kind of flag (the flags that go with a key drawn for each
// key, the places for each position): the dictionary holds to the
// contract, and a renaming of the keys finds the same dictionary.
TEST(OptPaSearch, RandomSectionsHoldToTheContract)
{
    std::mt19937 random(4177);
    for (int round = 0; round < 200; round++) {
        SCOPED_TRACE(round);
        opt_pa_text_t text;
        const int blocks = 1 + static_cast<int>(random() % 12);
        const int keys = 2 + static_cast<int>(random() % 7);
        std::vector<uint8_t> key_flags(static_cast<size_t>(keys) + 1);
        for (uint8_t &f : key_flags) {
            const unsigned r = random() % 100;
            f = static_cast<uint8_t>((r < 15 ? kPaBadEnd : 0) | (r % 7 == 0 ? kPaCall : 0) |
                                     (r % 5 == 0 ? kPaExit : 0));
        }
        for (int b = 0; b < blocks; b++) {
            text.block_first.push_back(static_cast<int32_t>(text.key.size()));
            const int length = 1 + static_cast<int>(random() % 40);
            for (int i = 0; i < length; i++) {
                const size_t size = text.key.size();
                // A stretch of what came before, or a new key.
                if (size > 8 && random() % 3 != 0)
                    text.key.push_back(text.key[size - 1 - random() % std::min<size_t>(size, 24)]);
                else
                    text.key.push_back(1 + static_cast<int32_t>(random() % static_cast<unsigned>(keys)));
                const uint8_t place = random() % 100 < 12 ? 0 : kPaPlace;
                text.flags.push_back(static_cast<uint8_t>(key_flags[static_cast<size_t>(text.key.back())] | place));
            }
        }
        opt_pa_text_t renamed = text;
        for (int32_t &key : renamed.key)
            key = -7919 * key + 13;
        const opt_pa_text_t given = text;
        const std::vector<opt_pa_item_t> dictionary = s_pa_create_dictionary(text, true);
        EXPECT_EQ(
            std::vector<int32_t>(text.key.begin(), text.key.begin() + static_cast<std::ptrdiff_t>(given.key.size())),
            given.key);
        EXPECT_EQ(text.flags, given.flags);
        s_check(given, dictionary);
        EXPECT_EQ(s_written(s_pa_create_dictionary(renamed, false)), s_written(dictionary));
    }
}

} // namespace
