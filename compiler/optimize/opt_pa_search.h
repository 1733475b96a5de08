// Procedural abstraction's search: the sequences of keys that recur in an
// array of integers. It knows nothing of instructions: a position is a key
// and a byte of flags, and a block is a run of consecutive positions.
//
// Contract: s_pa_create_dictionary reads the keys, flags and blocks of a
// section (opt_pa_text_t) and returns its dictionary: items, each a length
// and the positions where a sequence of that many keys starts, equal at
// every one of them (its occurrences, ascending). A sequence has at least
// three keys and at most kPaMaxSequence, lies in one block, starts at a
// position flagged kPaPlace, does not end at one flagged kPaBadEnd and,
// unless it ends at one flagged kPaExit, holds none flagged kPaCall (these
// three flags go with the key: positions of equal keys have the same; the
// search reads them at the start of a match). An
// occurrence that came within the length of another of its item overlaps
// and is flagged so: those without the flag lie at least the length apart,
// their number is the item's count, and the last of them that came is its
// use. The search bounds its work (each start is compared with at most
// kPaMaxCandidates places of its key), so that it stays linear in the
// section: it finds repeats, not every repeat. Its answer depends on the
// keys only as equal or not, never on their values.
#ifndef COMPILER_OPT_PA_SEARCH_H
#define COMPILER_OPT_PA_SEARCH_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A position's flags: no sequence ends there; only a sequence that ends at
// a kPaExit position holds it; a sequence may start there.
constexpr uint8_t kPaBadEnd = 1, kPaCall = 2, kPaExit = 4, kPaPlace = 8;

// The longest sequence: a longer repeat is found in pieces of this length.
constexpr int32_t kPaMaxSequence = 512;
// At most this many later places with the same key are compared with each
// start.
constexpr size_t kPaMaxCandidates = 64;
// The keys the search adds past the last position, for reading ahead: room
// the caller may reserve.
constexpr size_t kPaKeyPadding = 4;

// The section as the search reads it.
struct opt_pa_text_t {
    std::vector<int32_t> key;   // by position
    std::vector<uint8_t> flags; // by position
    // The first position of each block, ascending from 0: a block runs to
    // the next one's first, the last to the last position.
    std::vector<int32_t> block_first;
};

// An occurrence: the position of its first key, twice, and 1 more when it
// overlaps another occurrence of its item.
typedef uint32_t opt_pa_occurrence_t;

inline int32_t opt_pa_occurrence_first(opt_pa_occurrence_t o)
{
    return static_cast<int32_t>(o >> 1);
}

inline bool opt_pa_overlaps(opt_pa_occurrence_t o)
{
    return (o & 1) != 0;
}

struct opt_pa_item_t {
    int32_t length; // keys of the sequence
    int32_t count;  // occurrences without the overlap flag
    // The first position of the occurrence without the overlap flag that
    // came last.
    int32_t use;
    // By their first positions: an item has one occurrence at most
    // starting at a position.
    std::vector<opt_pa_occurrence_t> occurrences;
    // In the order they came, when the search is asked to keep it.
    std::vector<opt_pa_occurrence_t> added;
};

// The dictionary of `text`, its items numbered in the order they were
// found. The search pads `text.key` (see kPaKeyPadding) and leaves the rest
// as it was; with `keep_order` it fills each item's `added`.
std::vector<opt_pa_item_t> s_pa_create_dictionary(opt_pa_text_t &text, bool keep_order);

// Sorts `items` by `key(item)`, 32 bits, keeping the order of equal keys:
// eleven bits at a time from the lowest, passing over a digit that all
// share and those above the largest key.
template <typename T, typename Key> void opt_pa_stable_sort_by(std::vector<T> &items, Key key)
{
    constexpr int kBits = 11;
    constexpr size_t kDigits = size_t{1} << kBits;
    uint32_t largest = 0;
    for (const T &item : items)
        largest = std::max(largest, key(item));
    std::vector<T> out;
    std::vector<size_t> at(kDigits);
    for (int shift = 0; shift < 32 && (largest >> shift) != 0; shift += kBits) {
        std::fill(at.begin(), at.end(), 0);
        for (const T &item : items)
            at[(key(item) >> shift) & (kDigits - 1)]++;
        if (at[(key(items[0]) >> shift) & (kDigits - 1)] == items.size())
            continue;
        size_t sum = 0;
        for (size_t &a : at) {
            const size_t n = a;
            a = sum;
            sum += n;
        }
        out.resize(items.size());
        for (const T &item : items)
            out[at[(key(item) >> shift) & (kDigits - 1)]++] = item;
        items.swap(out);
    }
}

#endif
