// Procedural abstraction's search: its record of the item of each length
// that got an occurrence starting at a place first. Matching asks it for
// nearly every pair of places it compares, and the run's memory peaks while
// it fills.
#ifndef COMPILER_OPT_PA_FIRST_H
#define COMPILER_OPT_PA_FIRST_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ptr_map.h"

// A map from pairs of non-negative numbers to a non-negative number, found
// in a probe or two: a util_open_map_t over the pair, a slot of three words
// of 32 bits.
class opt_pa_pair_map_t {
public:
    void clear() { map_.clear(); }
    // The value of the pair, or -1.
    int32_t find(int32_t a, int32_t b) const
    {
        const int32_t *value = map_.find(s_key(a, b));
        return value != nullptr ? *value : -1;
    }
    size_t size() const { return map_.size(); }
    // The pair must not be in the map yet.
    void insert(int32_t a, int32_t b, int32_t value) { map_.insert(s_key(a, b), value); }

private:
    struct pair_t {
        uint32_t a;
        uint32_t b;
    };
    struct traits_t {
        using key_t = pair_t;
        static constexpr size_t kFirstSize = 1024;
        // No number of a pair has its top bit set.
        static key_t empty() { return {~0u, ~0u}; }
        static key_t gone() { return {~0u, 0}; }
        static uint64_t bits(key_t key) { return static_cast<uint64_t>(key.a) << 32 | key.b; }
        static bool same(key_t x, key_t y) { return x.a == y.a && x.b == y.b; }
    };
    static pair_t s_key(int32_t a, int32_t b) { return {static_cast<uint32_t>(a), static_cast<uint32_t>(b)}; }
    util_open_map_t<traits_t, int32_t> map_;
};

// The item of each length that got an occurrence starting at a place
// first, by the place's index. Items are numbered from 0, and a number
// goes with one length. Most places have one such item, some a few: a
// place's entry holds its one item, or the link of the first of a chain of
// them; a place where sequences of every length start (a long run of one
// key) keeps those past the first kChain in a map.
class opt_pa_first_items_t {
public:
    // For a run whose places have the indices `rank` (a position's index
    // among the sorted places, -1 for no place), `places` of them.
    void clear(size_t places, const std::vector<int32_t> *rank)
    {
        rank_ = rank;
        first_.assign(places, kNone);
        chain_.clear();
        length_.clear();
        wide_.clear();
    }
    // The item of `length` keys at the place at position `pos`, or -1.
    int32_t find(int32_t pos, int32_t length) const { return find_at((*rank_)[pos], pos, length); }
    // The same for the place of index `q`, at `pos`.
    int32_t find_at(int32_t q, int32_t pos, int32_t length) const
    {
        const int32_t f = first_[static_cast<size_t>(q)];
        if (f >= 0)
            return length_[static_cast<size_t>(f)] == length ? f : -1;
        if (f == kNone)
            return -1;
        int32_t entries = 0;
        for (int32_t e = s_link(f); e >= 0; e = chain_[static_cast<size_t>(e)].next, entries++) {
            const int32_t id = chain_[static_cast<size_t>(e)].id;
            if (length_[static_cast<size_t>(id)] == length)
                return id;
        }
        return entries == kChain ? wide_.find(pos, length) : -1;
    }
    // Whether item `id` of `length` keys is the first of its length at the
    // place of index `q`, at `pos`.
    bool is_first(int32_t q, int32_t pos, int32_t length, int32_t id) const
    {
        const int32_t f = first_[static_cast<size_t>(q)];
        if (f == id)
            return true;
        if (f >= kNone)
            return false;
        // A place has one item of a length at most: the chain holds `id`,
        // or the map, past a full chain, as the item of its length.
        int32_t entries = 0;
        for (int32_t e = s_link(f); e >= 0; e = chain_[static_cast<size_t>(e)].next, entries++)
            if (chain_[static_cast<size_t>(e)].id == id)
                return true;
        return entries == kChain && wide_.find(pos, length) == id;
    }
    // The places' entries, by index, for a scan of many: an entry that is
    // an item's number means that item is the place's one first (is_first
    // holds); any other entry says nothing.
    const int32_t *entries() const { return first_.data(); }
    // Item `id` of `length` keys is the first of its length at `pos`,
    // which has none yet.
    void insert(int32_t pos, int32_t length, int32_t id)
    {
        if (static_cast<size_t>(id) >= length_.size())
            length_.resize(static_cast<size_t>(id) + 1, 0);
        length_[static_cast<size_t>(id)] = length;
        int32_t &f = first_[static_cast<size_t>((*rank_)[pos])];
        if (f == kNone) {
            f = id;
            return;
        }
        if (f >= 0) {
            // A second item: both go to the place's chain.
            chain_.push_back({f, -1});
            f = s_link(static_cast<int32_t>(chain_.size()) - 1);
        }
        int32_t entries = 0;
        for (int32_t e = s_link(f); e >= 0; e = chain_[static_cast<size_t>(e)].next)
            entries++;
        if (entries == kChain) {
            wide_.insert(pos, length, id);
            return;
        }
        chain_.push_back({id, s_link(f)});
        f = s_link(static_cast<int32_t>(chain_.size()) - 1);
    }
    // And the memory.
    void release()
    {
        first_ = std::vector<int32_t>();
        chain_ = std::vector<link_t>();
        length_ = std::vector<int32_t>();
        wide_ = opt_pa_pair_map_t{};
        rank_ = nullptr;
    }

    // Items a place keeps in its chain before the map.
    static constexpr int32_t kChain = 8;

private:
    static constexpr int32_t kNone = -1;
    struct link_t {
        int32_t id;
        int32_t next; // the next link, or -1
    };
    // The link of a chain's first as a place's entry, and back.
    static int32_t s_link(int32_t entry) { return -2 - entry; }

    const std::vector<int32_t> *rank_ = nullptr;
    std::vector<int32_t> first_; // by place
    std::vector<link_t> chain_;
    std::vector<int32_t> length_; // by item number
    opt_pa_pair_map_t wide_;
};

#endif
