// Procedural abstraction's search: the repeated sequences of an array of
// keys, found by comparing each start with the later places of its key
// (see opt_pa_search.h for the contract). The places of a key are sorted
// once; a start compares its first keys with a place's copy of them
// (SSE2 where the machine has it) and reads on only where they agree.
#include "opt_pa_search.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

#include "opt_pa_first.h"

namespace {

// The search's work on one section. All occurrences of an item have the
// same length, so a new one overlaps another exactly when one starts fewer
// than that many positions away: adding an occurrence reads only its
// neighbours among the item's ordered occurrences.
struct pa_search_t {
    std::vector<opt_pa_item_t> items; // by number
    // The item of each length that got an occurrence starting at a place
    // first.
    opt_pa_first_items_t first_of_length;
    bool keep_order = false;
};

// The index among item number `id`'s sorted occurrences of the first one
// starting at or after position `pos`.
size_t s_occurrence_index(const pa_search_t &s, int32_t id, int32_t pos)
{
    const std::vector<opt_pa_occurrence_t> &o = s.items[id].occurrences;
    const opt_pa_occurrence_t from = static_cast<opt_pa_occurrence_t>(pos) << 1;
    // Mostly a place after all the item's occurrences.
    if (o.empty() || o.back() < from)
        return o.size();
    return static_cast<size_t>(std::lower_bound(o.begin(), o.end(), from) - o.begin());
}

// Whether item number `id` has an occurrence starting at position `pos`.
bool s_among_starts(const pa_search_t &s, int32_t id, int32_t pos)
{
    const std::vector<opt_pa_occurrence_t> &o = s.items[id].occurrences;
    const size_t at = s_occurrence_index(s, id, pos);
    return at < o.size() && opt_pa_occurrence_first(o[at]) == pos;
}

// Adds the occurrence starting at position `first` to item number `id`,
// which has none starting there, at `index` among its occurrences (see
// s_occurrence_index). It overlaps another when one of its neighbours
// starts fewer than the item's length away.
void s_insert_occurrence(pa_search_t &s, int32_t id, int32_t first, size_t index)
{
    opt_pa_item_t &item = s.items[id];
    const int32_t length = item.length;
    std::vector<opt_pa_occurrence_t> &o = item.occurrences;
    const bool overlap = (index > 0 && opt_pa_occurrence_first(o[index - 1]) > first - length) ||
                         (index < o.size() && opt_pa_occurrence_first(o[index]) < first + length);
    const opt_pa_occurrence_t n = static_cast<opt_pa_occurrence_t>(first) << 1 | (overlap ? 1 : 0);
    o.insert(o.begin() + static_cast<std::ptrdiff_t>(index), n);
    if (s.keep_order)
        item.added.push_back(n);
    if (!overlap) {
        item.count++;
        item.use = first;
    }
    if (s.first_of_length.find(first, length) < 0)
        s.first_of_length.insert(first, length, id);
}

void s_add_occurrence(pa_search_t &s, int32_t id, int32_t first)
{
    s_insert_occurrence(s, id, first, s_occurrence_index(s, id, first));
}

// Adds the pair of occurrences starting at positions `a` and `b`, `length`
// keys each, to the item that has an occurrence starting at either, or to
// a new one. An item has one occurrence at most starting at a position.
void s_pa_add_match_to_dictionary(pa_search_t &s, int32_t a, int32_t b, int32_t length)
{
    int32_t found = s.first_of_length.find(a, length);
    if (found >= 0) {
        if (!s_among_starts(s, found, b))
            s_add_occurrence(s, found, b);
        return;
    }
    // No item of this length starts at `a`.
    found = s.first_of_length.find(b, length);
    if (found >= 0) {
        s_add_occurrence(s, found, a);
        return;
    }
    const int32_t id = static_cast<int32_t>(s.items.size());
    s.items.push_back({length, 0, -1, {}, {}});
    s_add_occurrence(s, id, b);
    s_add_occurrence(s, id, a);
}

// The arrays that matching reads.
struct pa_match_view_t {
    const int32_t *key;
    const uint8_t *flags;
};

// Each start is compared with a bounded number of places
// (kPaMaxCandidates), each compare reads at most kPaMaxSequence keys, so
// that matching stays linear in the section even for a block that repeats
// one key thousands of times, where every pair of places matches up to the
// distance between them.
//
// The match of the sequences at two positions a and b is their equal keys
// in step, never past a block's end nor into the other sequence's start
// (occurrences never overlap each other), nor longer than kPaMaxSequence
// (see s_equal_keys), then cut so that it does not end at a kPaBadEnd
// position and, unless it ends at a kPaExit one, ends before the first
// kPaCall position (see s_cut_match).

// The equal keys in step among the four from `x` and the four from `y`.
inline int32_t s_equal_four(const int32_t *x, const int32_t *y)
{
#ifdef __SSE2__
    const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(x)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i *>(y)))));
    return same == 0xffffu ? 4 : __builtin_ctz(~same) / 4;
#else
    int32_t k = 0;
    while (k < 4 && x[k] == y[k])
        k++;
    return k;
#endif
}

// The equal keys in step from positions `a` and `b`, at most `limit` of
// them, the first `from` known to be equal: four at a time, as the key
// array has room for reading past its end.
int32_t s_equal_keys(const int32_t *key, int32_t a, int32_t b, int32_t from, int32_t limit)
{
    int32_t k = from;
    while (k < limit) {
        const int32_t same = s_equal_four(key + a + k, key + b + k);
        k += same;
        if (same < 4)
            break;
    }
    return std::min(k, limit);
}

// The first kHead keys of a sequence.
constexpr int32_t kHead = 4;

// A place as a start compares it: the keys after its first (the key of
// its group), and its position.
struct pa_place_t {
    int32_t head[kHead - 1];
    uint32_t pos;
};

// What else a start reads of a place, in 16 bits: the positions left in
// its block (never fewer than four at a place), at most kPaMaxSequence, as a
// match is never longer; and the places of its key from it on, at most
// kLeftOfKey, as a start meets no more.
typedef uint16_t pa_room_t;
constexpr int32_t kRoomBits = 9;
constexpr int32_t kLeftOfKey = (1 << (16 - kRoomBits)) - 1;

pa_room_t s_room_of(int32_t room, size_t left)
{
    return static_cast<pa_room_t>((room - 1) | std::min<size_t>(left, kLeftOfKey) << kRoomBits);
}

inline int32_t s_room(pa_room_t r)
{
    return (r & ((1 << kRoomBits) - 1)) + 1;
}

inline size_t s_left_of_key(pa_room_t r)
{
    return r >> kRoomBits;
}

#ifdef __SSE2__
typedef __m128i pa_head_t;
// The keys after the first of a sequence starting at `keys`.
inline pa_head_t s_head(const int32_t *keys)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(keys + 1));
}
#else
struct pa_head_t {
    const int32_t *keys;
};
inline pa_head_t s_head(const int32_t *keys)
{
    return {keys + 1};
}
#endif

// The equal keys in step, among the first kHead, of a sequence and a place
// of its first key.
inline int32_t s_equal_head(pa_head_t a, const pa_place_t &b)
{
#ifdef __SSE2__
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b.head));
    // The fourth lane holds the place's position, not a key.
    const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(a, y))) | 0xf000u;
    return 1 + (same == 0xffffu ? kHead - 1 : __builtin_ctz(~same) / 4);
#else
    int32_t k = 0;
    while (k < kHead - 1 && a.keys[k] == b.head[k])
        k++;
    return 1 + k;
#endif
}

#ifdef __SSE2__
inline __m128i s_min4(__m128i a, __m128i b)
{
    const __m128i a_more = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(a_more, b), _mm_andnot_si128(a_more, a));
}

inline __m128i s_load(const void *at)
{
    return _mm_loadu_si128(static_cast<const __m128i *>(at));
}
#endif

// What a start knows of its last match (see s_pa_create_dictionary): item
// `id` of `length` keys, and `below`, the length up to which a match cut
// to `length` is found in it.
struct pa_known_t {
    int32_t id;
    int32_t length;
    int32_t below;
};

// The first place of index `q` on, before `stop`, that the start at `pos`
// (`reach` keys at most) does not pass over for certain: it passes over a
// place whose entry in `entries` is the known item and whose limit (the
// least of the reach, the place's room and the distance) is in
// [length, below), as its loop would. Four places at a time; the last few
// are the loop's.
inline size_t s_pass_known(size_t q, size_t stop, const pa_place_t *sorted, const pa_room_t *rooms,
                           const int32_t *entries, int32_t pos, int32_t reach, const pa_known_t &known)
{
#ifdef __SSE2__
    static_assert(sizeof(pa_place_t) == 16 && offsetof(pa_place_t, pos) == 12, "a place's position in its last lane");
    const __m128i id = _mm_set1_epi32(known.id);
    const __m128i start = _mm_set1_epi32(pos);
    const __m128i most = _mm_set1_epi32(reach);
    const __m128i low = _mm_set1_epi32(known.length);
    const __m128i high = _mm_set1_epi32(known.below);
    const __m128i room_bits = _mm_set1_epi32((1 << kRoomBits) - 1);
    const __m128i one = _mm_set1_epi32(1);
    // Mostly the run ends at once, where another item starts.
    if (q < stop && entries[q] != known.id)
        return q;
    for (; q + 4 <= stop; q += 4) {
        const __m128i mine = _mm_cmpeq_epi32(s_load(entries + q), id);
        // The last lanes of four places, their positions.
        const __m128i p01 = _mm_unpackhi_epi32(s_load(sorted + q), s_load(sorted + q + 1));
        const __m128i p23 = _mm_unpackhi_epi32(s_load(sorted + q + 2), s_load(sorted + q + 3));
        const __m128i d = _mm_sub_epi32(_mm_unpackhi_epi64(p01, p23), start);
        const __m128i sign = _mm_srai_epi32(d, 31);
        const __m128i distance = _mm_sub_epi32(_mm_xor_si128(d, sign), sign);
        const __m128i four_rooms = _mm_loadl_epi64(static_cast<const __m128i *>(static_cast<const void *>(rooms + q)));
        const __m128i room =
            _mm_add_epi32(_mm_and_si128(_mm_unpacklo_epi16(four_rooms, _mm_setzero_si128()), room_bits), one);
        const __m128i limit = s_min4(s_min4(most, room), distance);
        const __m128i in = _mm_andnot_si128(_mm_cmpgt_epi32(low, limit), _mm_cmpgt_epi32(high, limit));
        const unsigned pass = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(mine, in))));
        if (pass != 0xfu)
            return q + static_cast<size_t>(__builtin_ctz(~pass));
    }
#else
    (void)stop, (void)sorted, (void)rooms, (void)entries, (void)pos, (void)reach, (void)known;
#endif
    return q;
}

// A match of `k` equal keys from position `a`, cut where a sequence may
// end: it depends on `a` and `k` only. `call` is the first position at or
// after `a` in its block flagged kPaCall, or the block's end.
int32_t s_cut_match(const pa_match_view_t &at, int32_t a, int32_t call, int32_t k)
{
    while (k > 0 && (at.flags[a + k - 1] & kPaBadEnd))
        k--;
    if (k > 0 && !(at.flags[a + k - 1] & kPaExit)) {
        k = std::min(k, call - a);
        while (k > 0 && (at.flags[a + k - 1] & kPaBadEnd))
            k--;
    }
    return k;
}

// The cut matches of one start by their count of equal keys, as far as
// they have been asked for: a start meets dozens of places, and most
// matches are a few keys long.
class pa_cut_memo_t {
public:
    void start(int32_t a, int32_t call)
    {
        a_ = a;
        call_ = call;
        std::fill(std::begin(cut_), std::end(cut_), -1);
    }
    int32_t cut(const pa_match_view_t &at, int32_t k)
    {
        if (k >= kKept)
            return s_cut_match(at, a_, call_, k);
        if (cut_[k] < 0)
            cut_[k] = s_cut_match(at, a_, call_, k);
        return cut_[k];
    }

private:
    static constexpr int32_t kKept = 32;
    int32_t a_ = 0;
    int32_t call_ = 0;
    int32_t cut_[kKept];
};

// Counts of equal keys from `length`, the cut of a start's match, up to the
// first whose cut is not `length` (at most kBelowScan further, and past
// `reach` none is asked for): all of them are cut to `length`.
constexpr int32_t kBelowScan = 16;

int32_t s_cut_below(pa_cut_memo_t &cuts, const pa_match_view_t &view, int32_t length, int32_t reach)
{
    if (cuts.cut(view, length) != length)
        return length;
    int32_t k = length + 1;
    while (k <= reach && k <= length + kBelowScan && cuts.cut(view, k) == length)
        k++;
    return k;
}

// The item of each length that starts at a start, as its places ask for
// it. Mostly it is the first item of its length at the place too; else
// whether it starts there is found among its occurrences from where the
// last place asked for lay: a start's places come in list order, and an
// item's occurrences are places of its first key, so that the next place
// asked for is a step or two further on among them.
class pa_start_items_t {
public:
    pa_start_items_t() : at_(static_cast<size_t>(kPaMaxSequence) + 1) {}
    void start(int32_t pos)
    {
        pos_ = pos;
        stamp_++;
    }
    // The match of `length` keys with the place of index `q` at `other`,
    // later than the places asked for before with that length, goes to the
    // dictionary; the start's item of the length.
    int32_t match(pa_search_t &s, int32_t q, int32_t other, int32_t length)
    {
        cursor_t &c = at_[static_cast<size_t>(length)];
        if (c.stamp != stamp_) {
            c.stamp = stamp_;
            c.at = nullptr;
            c.below = 0;
            c.id = s.first_of_length.find(pos_, length);
            if (c.id < 0) {
                // The first item of this length at the start comes now.
                s_pa_add_match_to_dictionary(s, pos_, other, length);
                c.id = s.first_of_length.find(pos_, length);
                return c.id;
            }
        }
        if (s.first_of_length.is_first(q, other, length, c.id))
            return c.id;
        const std::vector<opt_pa_occurrence_t> &occurrences = s.items[c.id].occurrences;
        if (c.at == nullptr)
            c.point(occurrences, s_occurrence_index(s, c.id, other));
        const opt_pa_occurrence_t from = static_cast<opt_pa_occurrence_t>(other) << 1;
        const opt_pa_occurrence_t *at = c.at;
        while (at != c.end && *at < from)
            at++;
        c.at = at;
        if (at == c.end || opt_pa_occurrence_first(*at) != other) {
            // Its occurrences move: the cursor follows them.
            const size_t index = static_cast<size_t>(at - occurrences.data());
            s_insert_occurrence(s, c.id, other, index);
            c.point(occurrences, index);
        }
        return c.id;
    }
    // What the start notes of the cut of `length` keys, 0 until it does.
    int32_t &below(int32_t length) { return at_[static_cast<size_t>(length)].below; }

private:
    struct cursor_t {
        uint32_t stamp = 0;
        int32_t id = -1;
        // Among the item's occurrences, once asked for: the first not
        // before the last place, and their end.
        const opt_pa_occurrence_t *at = nullptr;
        const opt_pa_occurrence_t *end = nullptr;
        int32_t below = 0;
        void point(const std::vector<opt_pa_occurrence_t> &o, size_t index)
        {
            at = o.data() + index;
            end = o.data() + o.size();
        }
    };
    std::vector<cursor_t> at_; // by length
    int32_t pos_ = 0;
    uint32_t stamp_ = 0;
};
// A cursor stays where it points while new items come: the items move,
// their occurrences do not.
static_assert(std::is_nothrow_move_constructible<opt_pa_item_t>::value, "items move when the dictionary grows");

static_assert(kPaMaxCandidates < kLeftOfKey, "a start's places end within what its first place counts");

uint64_t s_place(int32_t key, int32_t pos)
{
    return static_cast<uint64_t>(static_cast<uint32_t>(key) ^ 0x80000000u) << 32 | static_cast<uint32_t>(pos);
}

// Sorts the places, made in the order of their positions, by key and
// position: a stable sort by key.
void s_sort_places(std::vector<uint64_t> &places)
{
    opt_pa_stable_sort_by(places, [](uint64_t p) { return static_cast<uint32_t>(p >> 32); });
}

// The places of a section as its starts compare them.
struct pa_places_t {
    size_t count = 0;
    // What a start compares of each place, sorted by key and position: a
    // start reads the places of its key one after the other.
    std::unique_ptr<pa_place_t[]> sorted;
    std::vector<int32_t> rank;     // each position's index in `sorted`, -1 for none
    std::vector<pa_room_t> rooms;  // by that index
};

// The places of the `positions` of `at`, its keys padded.
void s_make_places(const opt_pa_text_t &at, size_t positions, pa_places_t &p)
{
    size_t &place_count = p.count;
    for (size_t pos = 0; pos < positions; pos++)
        place_count += (at.flags[pos] & kPaPlace) != 0;
    std::unique_ptr<pa_place_t[]> &sorted = p.sorted;
    std::vector<int32_t> &rank = p.rank;
    rank.assign(positions, -1);
    std::vector<pa_room_t> &rooms = p.rooms;
    {
        // Every start place of every block as its key and position:
        // sorted, they are grouped by key, each group in list order, and
        // the pairs of equal starts are taken from there in the order the
        // blocks and places come.
        std::vector<uint64_t> places;
        places.reserve(place_count);
        for (size_t pos = 0; pos < positions; pos++)
            if (at.flags[pos] & kPaPlace)
                places.push_back(s_place(at.key[pos], static_cast<int32_t>(pos)));
        s_sort_places(places);
        // Every entry is written below, so none is cleared first.
        sorted.reset(new pa_place_t[place_count]);
        for (size_t q = 0; q < place_count; q++) {
            const int32_t pos = static_cast<int32_t>(static_cast<uint32_t>(places[q]));
            rank[pos] = static_cast<int32_t>(q);
            sorted[q].pos = static_cast<uint32_t>(pos);
            std::memcpy(sorted[q].head, &at.key[pos + 1], sizeof sorted[q].head);
        }
        // How many places of its key each place has from itself on,
        // counted back from the key's last.
        rooms.resize(place_count);
        size_t left = 0;
        for (size_t q = place_count; q-- > 0;) {
            left = q + 1 < place_count && places[q + 1] >> 32 == places[q] >> 32 ? left + 1 : 1;
            rooms[q] = s_room_of(1, left);
        }
    }
    for (size_t k = 0; k < at.block_first.size(); k++) {
        const int32_t end = k + 1 < at.block_first.size() ? at.block_first[k + 1] : static_cast<int32_t>(positions);
        for (int32_t pos = at.block_first[k]; pos < end; pos++)
            if (at.flags[pos] & kPaPlace) {
                pa_room_t &room = rooms[rank[pos]];
                room = s_room_of(std::min(end - pos, kPaMaxSequence), s_left_of_key(room));
            }
    }
}

// Matches the start at `pos`, in the block whose first position is
// `block_first`, with the places of its key from the first one in its
// block on; a match of more than two keys goes to the dictionary. `call` is
// the first position at or after the start flagged kPaCall, or the block's
// end.
void s_match_start(pa_search_t &search, const pa_places_t &places, const pa_match_view_t &view, int32_t pos,
                   int32_t block_first, int32_t call, pa_cut_memo_t &cuts, pa_start_items_t &items)
{
    const int32_t *keys = view.key;
    const pa_place_t *sorted = places.sorted.get();
    const pa_room_t *rooms = places.rooms.data();
    opt_pa_first_items_t &first_of_length = search.first_of_length;
    const int32_t key = keys[pos];
    const int32_t r = places.rank.data()[pos];
    // The block's earlier places of the key come right before this
    // one, pos - block_first of them at most.
    const size_t first = std::lower_bound(sorted + std::max(0, r - (pos - block_first)), sorted + r, block_first,
                                          [key, keys](const pa_place_t &c, int32_t p) {
                                              const int32_t c_pos = static_cast<int32_t>(c.pos);
                                              return keys[c_pos] < key || (keys[c_pos] == key && c_pos < p);
                                          }) -
                         sorted;
    // The start itself, at `r`, is passed over and not counted; the
    // places of the key end where another key begins.
    const size_t self = static_cast<size_t>(r);
    const size_t stop = std::min(first + s_left_of_key(rooms[first]),
                                 first + kPaMaxCandidates + (self - first < kPaMaxCandidates ? 1 : 0));
    // The match of `pos` and each place: fewer than three equal keys
    // need no limit, and the cut of the equal keys is the start's.
    const int32_t reach = std::min(s_room(rooms[self]), kPaMaxSequence);
    cuts.start(pos, call);
    items.start(pos);
    const pa_head_t own = s_head(&keys[pos]);
    // The start's last match: a place where its item is the first of
    // its length shares that many keys with the start.
    int32_t known_length = 0, known_id = -1, known_below = 0;
    // The places before the start, then those after it.
    for (size_t q = first, end = std::min(self, stop);; q = self + 1, end = stop) {
        for (; q < end; q++) {
            const int32_t other = static_cast<int32_t>(sorted[q].pos);
            int32_t equal;
            if (known_id >= 0 && first_of_length.is_first(static_cast<int32_t>(q), other, known_length, known_id)) {
                const int32_t limit = std::min({reach, s_room(rooms[q]), std::abs(other - pos)});
                // Cut to the length again, and the item starts there.
                if (limit >= known_length && limit < known_below) {
                    // And mostly a run of places after it.
                    q = s_pass_known(q + 1, end, sorted, rooms, first_of_length.entries(), pos, reach,
                                     {known_id, known_length, known_below}) -
                        1;
                    continue;
                }
                if (limit <= known_length) {
                    equal = limit;
                } else {
                    // Mostly the next four keys end the match.
                    const int32_t same = s_equal_four(keys + pos + known_length, keys + other + known_length);
                    equal = same < 4 ? std::min(known_length + same, limit)
                                     : s_equal_keys(keys, pos, other, known_length + 4, limit);
                    if (equal < known_below)
                        continue;
                }
            } else {
                const int32_t head = s_equal_head(own, sorted[q]);
                if (head < 3)
                    continue;
                const int32_t limit = std::min({reach, s_room(rooms[q]), std::abs(other - pos)});
                if (limit <= 2)
                    continue;
                equal = head < kHead || limit <= kHead ? std::min(head, limit)
                                                       : s_equal_keys(keys, pos, other, kHead, limit);
            }
            const int32_t length = cuts.cut(view, equal);
            if (length <= 2)
                continue;
            // Most matches are known already: the item of this length
            // that starts at `pos` starts at `other` too.
            const int32_t id = items.match(search, static_cast<int32_t>(q), other, length);
            if (length != known_length) {
                int32_t &below = items.below(length);
                if (below == 0)
                    below = s_cut_below(cuts, view, length, reach);
                known_length = length;
                known_id = id;
                known_below = below;
            }
        }
        if (end == stop)
            break;
    }
}

} // namespace

// Every start in list order meets the places of its key.
std::vector<opt_pa_item_t> s_pa_create_dictionary(opt_pa_text_t &text, bool keep_order)
{
    const size_t positions = text.key.size();
    text.key.insert(text.key.end(), kPaKeyPadding, 0);
    pa_places_t places;
    s_make_places(text, positions, places);
    pa_search_t search;
    search.keep_order = keep_order;
    search.first_of_length.clear(places.count, &places.rank);
    const pa_match_view_t view{text.key.data(), text.flags.data()};
    pa_cut_memo_t cuts;
    pa_start_items_t items;
    const std::vector<int32_t> &blocks = text.block_first;
    for (size_t k = 0; k < blocks.size(); k++) {
        const int32_t block_first = blocks[k];
        const int32_t end = k + 1 < blocks.size() ? blocks[k + 1] : static_cast<int32_t>(positions);
        int32_t call = block_first - 1;
        for (int32_t pos = block_first; pos < end; pos++) {
            if (!(text.flags[pos] & kPaPlace))
                continue;
            if (call < pos) {
                call = pos;
                while (call < end && !(text.flags[call] & kPaCall))
                    call++;
            }
            s_match_start(search, places, view, pos, block_first, call, cuts, items);
        }
    }
    return std::move(search.items);
}
