// The optimize layer's state of one compilation: one record, made with the
// unit (unit_t::opt_state) and reached only through the layer's functions.
//
// It holds what the passes keep from one function to the next so that a
// function does not allocate it again: the records of blocks and edges,
// the arrays of splitting, of the local passes and of dead-code removal.
// What one function leaves there does not change what the next one is
// given: each pass clears its part before it uses it, and the one note
// that outlives a function (dead-code removal's) names its function. When
// a code section is done the arrays are freed (opt_release_data_flow,
// opt_release_block_storage); the pools keep their records for reuse.
#ifndef COMPILER_OPT_STATE_H
#define COMPILER_OPT_STATE_H

#include <cstdint>
#include <utility>
#include <vector>

#include "opt.h"
#include "opt_dead.h"
#include "opt_dfa.h"
#include "opt_facts.h"
#include "opt_memo.h"
#include "ptr_map.h"
#include "unit.h"
#include "util.h"

// What splitting a function into blocks keeps for the next one, by seq:
// the node, its real instruction (s_get_real_instruction), -1 or the
// number of the block that the node leads, the block it leads; and the
// branches with their target leader.
struct opt_split_scratch_t {
    std::vector<ocode_t *> node_at;
    std::vector<ocode_t *> real_at;
    std::vector<int32_t> block_id;
    std::vector<basic_block_t *> block_of;
    std::vector<std::pair<ocode_t *, ocode_t *>> branches;
    util_ptr_map_t<basic_block_t *> block_at; // opt_cut_blocks_again: first node -> block
    util_ptr_map_t<const ocode_t *> after_labels; // opt_cut_blocks_again: label -> first node after its run
    std::vector<const ocode_t *> walked;
    // opt_blocks_same_as_split, which the test builds ask: the shapes of
    // the blocks and of a fresh split, a block's place, and what the
    // blocks get back (their branches' targets, their nodes' numbers).
    std::vector<uintptr_t> kept_shape, fresh_shape;
    util_ptr_map_t<size_t> place;
    std::vector<basic_block_t *> kept_blocks, kept_targets;
    std::vector<int32_t> kept_seqs;
};

// The room that makes blocks (opt_blocks.cpp). Block records and block-set
// entries come from pools: the passes make and drop them by the thousand
// per function, and a freed record serves the next new one, so that the
// blocks and edges of every function share a few allocations (the slabs
// are kept as every pool's are).
struct opt_blocks_room_t {
    util_pool_t entries = {sizeof(blockset_t), 256, nullptr, 0, nullptr};
    util_pool_t blocks = {sizeof(basic_block_t), 64, nullptr, 0, nullptr};
    opt_split_scratch_t split;
    // The blocks of the function being optimised in which the local passes
    // (copy propagation and redundant stores) last found nothing.
    opt_block_memo_t<char> quiet;
};

// Dead-code removal (opt_dead.cpp): one analysis's storage serves every
// function.
struct opt_dead_room_t {
    dfa_t dfa;
    opt_dead_marks_t marks;
    opt_dead_kept_t kept;
};

struct opt_state_t {
    opt_blocks_room_t blocks;
    // What copy propagation (opt_copy.cpp) knows of the bytes of the block
    // it walks: copies only.
    opt_byte_facts_t copies{false};
    // What redundant-store elimination (opt_rstore.cpp) knows: constants
    // and addresses too.
    opt_byte_facts_t stores{true};
    opt_dead_room_t dead;
};

inline opt_blocks_room_t &opt_blocks_room(unit_t &u)
{
    return u.opt_state->blocks;
}

// The blocks of the function in which the local passes (copy propagation
// and redundant stores) last found nothing: opt_block_quiet is true while
// the block holds what it held when it was noted. Forgotten when the next
// function begins. Read in place: the local passes ask it of every block
// in every round.
inline bool opt_block_quiet(opt_blocks_room_t &B, const basic_block_t *block)
{
    return B.quiet.same(block) != nullptr;
}
inline void opt_note_block_quiet(opt_blocks_room_t &B, const basic_block_t *block)
{
    B.quiet.note(block, 0);
}
inline void opt_forget_quiet_blocks(opt_blocks_room_t &B)
{
    B.quiet.clear();
}

#endif
