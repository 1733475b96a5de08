// The pointer map and the chains kept by key, against plain standard
// containers doing the same.
#include "ptr_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

// Keys are addresses in one array; none is null or 1.
struct keys_t {
    std::vector<int64_t> cells = std::vector<int64_t>(5000);
    const void *at(size_t i) const { return &cells[i % cells.size()]; }
};

// A small deterministic generator for the operation sequences.
struct lcg_t {
    uint64_t state;
    uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
};

// Pairs of small numbers as keys, the way a map over positions and
// lengths keys them; the array starts small.
struct pair_t {
    uint32_t a;
    uint32_t b;
    bool operator<(const pair_t &o) const { return a != o.a ? a < o.a : b < o.b; }
};
struct pair_traits_t {
    using key_t = pair_t;
    static constexpr size_t kFirstSize = 4;
    static key_t empty() { return {~0u, ~0u}; }
    static key_t gone() { return {~0u, 0}; }
    static uint64_t bits(key_t key) { return static_cast<uint64_t>(key.a) << 32 | key.b; }
    static bool same(key_t x, key_t y) { return x.a == y.a && x.b == y.b; }
};

// Sets, insertions of new keys, lookups and erasures mixed, with the live
// keys at several sizes so that the array grows and is rebuilt over erased
// slots; `key_of` makes key number i.
template <typename Map, typename KeyOf> void check_against_ordered_map(KeyOf key_of)
{
    using key_t = typename Map::key_t;
    struct run_t {
        uint32_t key_range;
        uint32_t erase_in_8; // of 8 operations, about this many erase
        int ops;
    };
    const run_t runs[] = {{10, 4, 2000}, {300, 2, 20000}, {5000, 1, 40000}, {5000, 6, 40000}};
    for (const run_t &run : runs) {
        SCOPED_TRACE(run.key_range);
        Map map;
        std::map<key_t, int32_t> model;
        lcg_t g{run.key_range};
        for (int op = 0; op < run.ops; op++) {
            const key_t key = key_of(g.next() % run.key_range);
            const uint32_t what = g.next() % 8;
            if (what < run.erase_in_8) {
                map.erase(key);
                model.erase(key);
            } else if (model.count(key) == 0 && what % 2 == 0) {
                map.insert(key, op);
                model[key] = op;
            } else {
                map.set(key, op);
                model[key] = op;
            }
            const key_t probe = key_of(g.next() % run.key_range);
            const int32_t *got = map.find(probe);
            auto want = model.find(probe);
            ASSERT_EQ(got != nullptr, want != model.end()) << "op " << op;
            if (got != nullptr) {
                ASSERT_EQ(*got, want->second);
            }
            ASSERT_EQ(map.size(), model.size());
            ASSERT_EQ(map.empty(), model.empty());
        }
        for (uint32_t i = 0; i < run.key_range; i++) {
            const Map &seen = map;
            const int32_t *got = seen.find(key_of(i));
            auto want = model.find(key_of(i));
            ASSERT_EQ(got != nullptr, want != model.end());
            if (got != nullptr) {
                EXPECT_EQ(*got, want->second);
            }
        }
        map.clear();
        EXPECT_TRUE(map.empty());
        EXPECT_EQ(map.find(key_of(0)), nullptr);
    }
}

} // namespace

TEST(UtilOpenMap, AgreesWithAnOrderedMap)
{
    keys_t keys;
    check_against_ordered_map<util_ptr_map_t<int32_t>>([&](uint32_t i) { return keys.at(i); });
    check_against_ordered_map<util_open_map_t<pair_traits_t, int32_t>>(
        [](uint32_t i) { return pair_t{i / 70, i % 70}; });
}

// A map cleared over and over, with few entries (its array stays) and with
// many (its array goes): no entry of before survives a clear, and the
// entries after it are all found.
TEST(UtilOpenMap, ClearedMapTakesNewEntries)
{
    keys_t keys;
    util_ptr_map_t<int32_t> map;
    const uint32_t counts[] = {3, 40, 3000, 5, 0, 2500, 1};
    uint32_t first = 0;
    for (uint32_t count : counts) {
        SCOPED_TRACE(count);
        for (uint32_t i = 0; i < count; i++)
            map.insert(keys.at(first + i), static_cast<int32_t>(first + i));
        for (uint32_t i = 0; i < count; i += 2)
            map.erase(keys.at(first + i));
        for (uint32_t i = 0; i < count; i++) {
            const int32_t *got = map.find(keys.at(first + i));
            ASSERT_EQ(got != nullptr, i % 2 == 1) << i;
            if (got != nullptr) {
                ASSERT_EQ(*got, static_cast<int32_t>(first + i));
            }
        }
        map.clear();
        EXPECT_TRUE(map.empty());
        for (uint32_t i = 0; i < count; i++)
            ASSERT_EQ(map.find(keys.at(first + i)), nullptr) << i;
        first = (first + count) % 2000;
    }
}

// Appends one at a time and several at once, drops of keys with and
// without a chain; each entry keeps its index and what was written to it.
TEST(UtilChainMap, AgreesWithVectorsByKey)
{
    keys_t keys;
    util_chain_map_t<int32_t> chains;
    std::map<const void *, std::vector<int32_t>> model; // key -> its entries' indices
    std::vector<int32_t> value_at;                       // index -> value
    lcg_t g{7};
    for (int op = 0; op < 20000; op++) {
        const void *key = keys.at(g.next() % 200);
        const uint32_t what = g.next() % 4;
        if (what == 0) {
            std::vector<int32_t> seen;
            const bool had = chains.drop(key, [&](int32_t &v) { seen.push_back(v); });
            auto it = model.find(key);
            ASSERT_EQ(had, it != model.end());
            if (it == model.end())
                continue;
            std::vector<int32_t> want;
            for (auto at = it->second.rbegin(); at != it->second.rend(); ++at)
                want.push_back(value_at[*at]);
            ASSERT_EQ(seen, want);
            model.erase(it);
        } else if (what == 1) {
            const int32_t items[] = {op, op + 1, op + 2};
            const size_t count = 1 + g.next() % 3;
            const int32_t last = chains.append(key, items, count);
            ASSERT_EQ(last, static_cast<int32_t>(value_at.size() + count - 1));
            for (size_t i = 0; i < count; i++) {
                model[key].push_back(static_cast<int32_t>(value_at.size()));
                value_at.push_back(items[i]);
            }
        } else if (what == 2) {
            const int32_t at = chains.append(key, op);
            ASSERT_EQ(at, static_cast<int32_t>(value_at.size()));
            model[key].push_back(at);
            value_at.push_back(op);
        } else if (!value_at.empty()) {
            const int32_t at = static_cast<int32_t>(g.next() % value_at.size());
            ASSERT_EQ(chains[at], value_at[at]);
            chains[at] = -op;
            value_at[at] = -op;
        }
    }
    chains.clear();
    EXPECT_FALSE(chains.drop(keys.at(0), [](int32_t &) {}));
    EXPECT_EQ(chains.append(keys.at(0), 5), 0);
}
