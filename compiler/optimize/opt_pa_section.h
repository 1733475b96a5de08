// The record of procedural abstraction over one section, which
// perform_procedural_abstraction (opt_pa.cpp) makes for the section and
// hands to its rooms, and the parts it is made of: what keying keeps of
// the section (opt_pa_keys_t), the blocks of a run (opt_pa_blocks_t) and
// the positions the search reads (opt_pa_positions_t). The rooms that work
// on it, the keys (opt_pa_keys.h), which split the section and turn its
// nodes into the positions the search (opt_pa_search.h) reads, and the
// rewrite (opt_pa_rewrite.h), which makes the routines of what the search
// found, lie above this header. Nothing of it outlives the section but
// what goes back to the compilation's record.
#ifndef COMPILER_OPT_PA_SECTION_H
#define COMPILER_OPT_PA_SECTION_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "diag.h"
#include "kdinst.h"
#include "ocode.h"
#include "opt.h"
#include "opt_pa_search.h"
#include "sym.h"

// The keys of a section's equal-instruction classes, by the words of what
// makes two nodes equal: open addressing over slots that hold a part of the
// hash and where the class lies, so that a lookup reads one slot and,
// mostly, one class. A class is a word of its count of words and key, then
// its words, one after the other in chunks.
class opt_pa_key_table_t {
public:
    // The key of the class of the `count` words, which takes `key` when it
    // is new (*added).
    int32_t find_or_add(const uint64_t *word, int32_t count, int32_t key, bool *added)
    {
        if ((classes_ + 1) * 2 > slots_.size())
            grow();
        const uint64_t h = s_hash_words(word, count);
        const uint64_t tag = h & ~kIndex;
        const size_t mask = slots_.size() - 1;
        for (size_t i = static_cast<size_t>(h) & mask;; i = (i + 1) & mask) {
            const uint64_t slot = slots_[i];
            if (slot == 0) {
                slots_[i] = tag | (store(word, count, key) + 1);
                classes_++;
                *added = true;
                return key;
            }
            if ((slot & ~kIndex) == tag) {
                const uint64_t *c = at((slot & kIndex) - 1);
                if (static_cast<int32_t>(c[0]) == count && s_same(c + 1, word, count)) {
                    *added = false;
                    return static_cast<int32_t>(c[0] >> 32);
                }
            }
        }
    }
    // Every class goes; the chunks stay for the next classes.
    void clear()
    {
        classes_ = 0;
        chunk_ = 0;
        used_ = 0;
        std::fill(slots_.begin(), slots_.end(), 0);
    }
    // And the memory.
    void release()
    {
        chunks_ = std::vector<std::unique_ptr<uint64_t[]>>();
        classes_ = 0;
        chunk_ = 0;
        used_ = 0;
        slots_ = std::vector<uint64_t>();
    }

private:
    // The low bits of a slot: where its class lies + 1, 0 for an empty slot.
    static constexpr uint64_t kIndex = 0xffffffffu;
    static constexpr int kChunkBits = 12;
    static constexpr size_t kChunk = size_t{1} << kChunkBits; // words

    static uint64_t s_hash_words(const uint64_t *word, int32_t count)
    {
        uint64_t h = 0x9e3779b97f4a7c15u;
        for (int32_t k = 0; k < count; k++) {
            h ^= word[k];
            h *= 0xff51afd7ed558ccdu;
            h ^= h >> 32;
        }
        return h;
    }
    static bool s_same(const uint64_t *x, const uint64_t *y, int32_t count)
    {
        for (int32_t k = 0; k < count; k++)
            if (x[k] != y[k])
                return false;
        return true;
    }
    const uint64_t *at(uint64_t where) const
    {
        return chunks_[static_cast<size_t>(where >> kChunkBits)].get() + (where & (kChunk - 1));
    }
    // A lasting record of the class: where it lies.
    uint64_t store(const uint64_t *word, int32_t count, int32_t key)
    {
        const size_t words = static_cast<size_t>(count);
        if (chunk_ < chunks_.size() && used_ + words + 1 > kChunk) {
            chunk_++;
            used_ = 0;
        }
        if (chunk_ == chunks_.size())
            chunks_.emplace_back(new uint64_t[kChunk]);
        uint64_t *c = chunks_[chunk_].get() + used_;
        c[0] = static_cast<uint32_t>(count) | static_cast<uint64_t>(static_cast<uint32_t>(key)) << 32;
        std::copy(word, word + words, c + 1);
        const uint64_t where = chunk_ << kChunkBits | used_;
        used_ += words + 1;
        return where;
    }
    void grow()
    {
        std::vector<uint64_t> slots(std::max<size_t>(1024, slots_.size() * 2), 0);
        const size_t mask = slots.size() - 1;
        for (const uint64_t slot : slots_) {
            if (slot == 0)
                continue;
            const uint64_t *c = at((slot & kIndex) - 1);
            const uint64_t h = s_hash_words(c + 1, static_cast<int32_t>(c[0]));
            size_t i = static_cast<size_t>(h) & mask;
            while (slots[i] != 0)
                i = (i + 1) & mask;
            slots[i] = (h & ~kIndex) | (slot & kIndex);
        }
        slots_.swap(slots);
    }

    std::vector<std::unique_ptr<uint64_t[]>> chunks_;
    size_t classes_ = 0;
    size_t chunk_ = 0; // the chunk being filled
    size_t used_ = 0;  // words of it
    std::vector<uint64_t> slots_; // a power of two of them, or none
};

// Answers asked once per node kind and opcode.
constexpr int kPaNodeKinds = OC_FUNCTION + 1;
constexpr int kPaFlowEntries = kPaNodeKinds + INST_PAGESEL + 1;

// What keying keeps of a section from one run to the next.
struct opt_pa_keys_t {
    int32_t next = 1; // the next key; 0 is no key
    opt_pa_key_table_t table;
    // The instruction facts of the nodes of the last run's split, by the
    // numbers it gave them, while its nodes are as it saw them: the next
    // run need not visit their records.
    std::vector<uint16_t> inst_facts;
    // The flow facts of each node kind and opcode, once asked.
    uint16_t flow_facts[kPaFlowEntries] = {};
    // The nodes of the last run's usable blocks in list order, those its
    // abstraction removed null: the next run's first walk reads this ahead
    // of itself, so that the nodes it comes to are already on their way
    // from memory.
    std::vector<ocode_t *> ahead;
};

// The blocks of a run, which all go with it. The first run's blocks come
// one by one, into the holes that the blocks of the passes before left
// (the section's memory peaks in that run); a later run's come in chunks:
// tens of thousands of allocations and frees a run would cost more than
// the split.
class opt_pa_block_pool_t {
public:
    opt_pa_block_pool_t() = default;
    opt_pa_block_pool_t(const opt_pa_block_pool_t &) = delete;
    opt_pa_block_pool_t &operator=(const opt_pa_block_pool_t &) = delete;
    ~opt_pa_block_pool_t() { release(); }
    void swap(opt_pa_block_pool_t &other)
    {
        chunks_.swap(other.chunks_);
        std::swap(chunk_, other.chunk_);
        std::swap(left_, other.left_);
    }
    // Blocks taken from now on come `blocks` to an allocation.
    void chunk(size_t blocks)
    {
        chunk_ = blocks;
        left_ = 0;
    }
    // A zero-filled block.
    basic_block_t *take()
    {
        if (left_ == 0) {
            basic_block_t *chunk = static_cast<basic_block_t *>(std::calloc(chunk_, sizeof(basic_block_t)));
            if (chunk == nullptr)
                diag_out_of_memory();
            chunks_.push_back(chunk);
            left_ = chunk_;
        }
        return &chunks_.back()[chunk_ - left_--];
    }
    // Every block taken goes.
    void release()
    {
        for (basic_block_t *chunk : chunks_)
            std::free(chunk);
        chunks_ = std::vector<basic_block_t *>();
        left_ = 0;
    }

private:
    std::vector<basic_block_t *> chunks_;
    size_t chunk_ = 1;
    size_t left_ = 0; // in the last chunk
};
// Blocks to a chunk in a later run.
constexpr size_t kPaBlockChunk = 64 * 1024 / sizeof(basic_block_t);

// A block branch of a run (see opt_pa_blocks_t).
struct opt_pa_branch_t {
    ocode_t *node;
    ocode_t *target;    // the real instruction it went to
    int32_t target_seq; // its number, once known
    int32_t seq;
};

// The blocks of a run and their branches, so that the run that ends the
// abstraction turns them to labels without a walk over the section: those
// the split made, in list order with their numbers (one that an
// abstraction removed has no node), the jumps to a routine the abstraction
// made of nodes the split numbered, and the branches of the new routines,
// in list order.
struct opt_pa_blocks_t {
    opt_pa_block_pool_t pool;
    // The blocks of the run before, which the section's branches still
    // name when that run left them for this one.
    opt_pa_block_pool_t previous;
    int next_id = 0;               // of the run's next block
    basic_block_t *list = nullptr; // the run's blocks
    std::vector<opt_pa_branch_t> split_branches;
    std::vector<opt_pa_branch_t> jumps;
    std::vector<ocode_t *> routine_branches;
};

// The nodes of the usable blocks of the run, block after block, by
// position: the search compares keys in one array instead of walking the
// list. A block's nodes take consecutive positions.
struct opt_pa_positions_t {
    opt_pa_text_t text;
    std::vector<basic_block_t *> block; // by block, as text.block_first
    // The nodes, as the split left them: taken once the search is done,
    // which does not read them.
    std::vector<ocode_t *> node;
};

struct opt_pa_section_t {
    opt_pa_section_t(unit_t &unit, opt_pa_compilation_t &numbering, symbol_t *record, bool dumps)
        : u(unit), compilation(numbering), section(record), dump(dumps)
    {
        keys.next = numbering.next_key;
    }

    unit_t &u;                         // the compilation's, whose symbol table gets the routines
    opt_pa_compilation_t &compilation; // the routines' numbers
    symbol_t *section;                 // its master-list record
    bool dump;                         // each run's list, blocks and matches
    opt_pa_keys_t keys;                // from the first run to the last
    opt_pa_blocks_t blocks;            // of the run, and those of the run before
    opt_pa_positions_t positions;      // of the run
};

#endif
