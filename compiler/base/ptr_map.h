// A map from small keys to small values in one array: open addressing
// with linear probing, no allocation per entry. The optimiser's caches note
// a fact for tens of thousands of nodes of a function and drop it again; a
// node-based map spent more time in the allocator than in the lookups.
#ifndef COMPILER_PTR_MAP_H
#define COMPILER_PTR_MAP_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// The map over a key type that `Traits` describes:
//   using key_t = ...;                  copied by value, compared by same()
//   static constexpr size_t kFirstSize; slots at first, a power of two
//   static key_t empty(), gone();       two values no key ever takes: a slot
//                                       never used, and one erased
//   static uint64_t bits(key_t);        the key as one word, which is hashed
//   static bool same(key_t, key_t);
template <typename Traits, typename V> class util_open_map_t {
public:
    using key_t = typename Traits::key_t;

    // The value of `key`, or null. Valid until the next insertion.
    V *find(key_t key)
    {
        if (m_used == 0)
            return nullptr;
        const size_t mask = m_slots.size() - 1;
        for (size_t at = s_hash(key, mask);; at = (at + 1) & mask) {
            slot_t &s = m_slots[at];
            if (Traits::same(s.key, key))
                return &s.value;
            if (Traits::same(s.key, Traits::empty()))
                return nullptr;
        }
    }
    const V *find(key_t key) const { return const_cast<util_open_map_t *>(this)->find(key); }
    // Sets the value of `key`, which is entered when it is not there yet.
    void set(key_t key, const V &value)
    {
        if (V *v = find(key)) {
            *v = value;
            return;
        }
        insert(key, value);
    }
    // Enters `key`, which must not be there yet.
    void insert(key_t key, const V &value)
    {
        if (2 * (m_filled + 1) > m_slots.size())
            s_grow();
        const size_t mask = m_slots.size() - 1;
        size_t at = s_hash(key, mask);
        while (!Traits::same(m_slots[at].key, Traits::empty()) && !Traits::same(m_slots[at].key, Traits::gone()))
            at = (at + 1) & mask;
        if (Traits::same(m_slots[at].key, Traits::empty()))
            m_filled++;
        m_slots[at] = slot_t{key, value};
        m_used++;
    }
    // Drops `key` when it is there.
    void erase(key_t key)
    {
        if (m_used == 0)
            return;
        const size_t mask = m_slots.size() - 1;
        for (size_t at = s_hash(key, mask);; at = (at + 1) & mask) {
            slot_t &s = m_slots[at];
            if (Traits::same(s.key, key)) {
                s.key = Traits::gone();
                m_used--;
                return;
            }
            if (Traits::same(s.key, Traits::empty()))
                return;
        }
    }
    bool empty() const { return m_used == 0; }
    size_t size() const { return m_used; }
    // A small array stays for the next entries (a cache cleared for every
    // statement would allocate it again each time); a large one goes.
    void clear()
    {
        if (m_filled == 0)
            return;
        if (m_slots.size() <= kKeptSlots)
            std::fill(m_slots.begin(), m_slots.end(), slot_t{Traits::empty(), V{}});
        else
            m_slots.clear();
        m_used = m_filled = 0;
    }

private:
    static constexpr size_t kKeptSlots = 1024;
    struct slot_t {
        key_t key;
        V value;
    };
    // Every bit of the key reaches the slot number.
    static size_t s_hash(key_t key, size_t mask)
    {
        uint64_t k = Traits::bits(key);
        k ^= k >> 33;
        k *= 0xFF51AFD7ED558CCDull;
        k ^= k >> 33;
        return static_cast<size_t>(k) & mask;
    }
    // Doubles the array when the live entries fill a quarter of it or more,
    // otherwise rebuilds it at its size: erased slots go either way.
    void s_grow()
    {
        std::vector<slot_t> old;
        old.swap(m_slots);
        size_t size = old.empty() ? Traits::kFirstSize : old.size();
        if (4 * (m_used + 1) > size)
            size *= 2;
        m_slots.assign(size, slot_t{Traits::empty(), V{}});
        m_used = m_filled = 0;
        const size_t mask = size - 1;
        for (const slot_t &s : old) {
            if (Traits::same(s.key, Traits::empty()) || Traits::same(s.key, Traits::gone()))
                continue;
            size_t at = s_hash(s.key, mask);
            while (!Traits::same(m_slots[at].key, Traits::empty()))
                at = (at + 1) & mask;
            m_slots[at] = s;
            m_used++;
            m_filled++;
        }
    }
    std::vector<slot_t> m_slots; // a power of two in size, or empty
    size_t m_used = 0;           // live entries
    size_t m_filled = 0;         // live and erased entries
};

// Pointers as keys: no object lives at address 1.
struct util_ptr_key_traits_t {
    using key_t = const void *;
    static constexpr size_t kFirstSize = 64;
    static key_t empty() { return nullptr; }
    static key_t gone() { return reinterpret_cast<const void *>(uintptr_t{1}); }
    static uint64_t bits(key_t key) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)); }
    static bool same(key_t a, key_t b) { return a == b; }
};
template <typename V> using util_ptr_map_t = util_open_map_t<util_ptr_key_traits_t, V>;

// Chains of entries in one array, each chain found by its key through a
// util_ptr_map_t: an entry is appended to the chain of a key and keeps its
// index until clear(); a key's chain is dropped as a whole, and its entries
// stay in the array unreachable. A cache notes what it derived from a node
// in the chain of that node, so that the node's removal forgets all of it.
template <typename T> class util_chain_map_t {
public:
    // The entry of index `at`. Valid until the next append.
    T &operator[](int32_t at) { return m_entries[at].item; }
    const T &operator[](int32_t at) const { return m_entries[at].item; }
    // Appends `item` to the chain of `key`; returns its index.
    int32_t append(const void *key, const T &item) { return append(key, &item, 1); }
    // Appends the `count` items from `items` to the chain of `key`, in
    // their order, with one lookup of the key; returns the last one's index.
    int32_t append(const void *key, const T *items, size_t count)
    {
        const int32_t *last = m_last.find(key);
        int32_t chain = last != nullptr ? *last : -1;
        for (size_t i = 0; i < count; i++) {
            m_entries.push_back(entry_t{items[i], chain});
            chain = static_cast<int32_t>(m_entries.size() - 1);
        }
        m_last.set(key, chain);
        return chain;
    }
    // Calls `visit` on each entry of the chain of `key`, the last appended
    // first, then drops the chain. Whether `key` had one.
    template <typename F> bool drop(const void *key, F &&visit)
    {
        const int32_t *last = m_last.find(key);
        if (last == nullptr)
            return false;
        for (int32_t at = *last; at >= 0; at = m_entries[at].next)
            visit(m_entries[at].item);
        m_last.erase(key);
        return true;
    }
    void clear()
    {
        m_entries.clear();
        m_last.clear();
    }

private:
    struct entry_t {
        T item;
        int32_t next; // the entry appended before it to the same chain, -1 for none
    };
    std::vector<entry_t> m_entries;
    util_ptr_map_t<int32_t> m_last; // key -> the last entry of its chain
};

#endif
