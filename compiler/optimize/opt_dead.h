// Dead-code removal's arrays, kept by the optimiser's record (opt_state_t)
// from one function to the next: those of the marking of the function
// being cleaned, and what the last run left of its function. opt_dead.cpp
// works on them through views of its own.
#ifndef COMPILER_OPT_DEAD_H
#define COMPILER_OPT_DEAD_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "opt.h"

// The marking's arrays; each serves the next function.
struct opt_dead_marks_t {
    std::vector<uint8_t> marks; // per node seq: essential, visited, wide uses handled
    std::vector<int32_t> work;  // node seqs
    // Per block, a bit per unit: the unit was asked for at the block's
    // entry; the units asked there whose question has not yet gone on to
    // the predecessors; the units the block defines.
    std::vector<uint64_t> asked;
    std::vector<uint64_t> pending;
    std::vector<uint64_t> defines;
    std::vector<uint8_t> queued;       // per block: in `blocks`
    std::vector<int32_t> blocks;       // heap (highest index first) of blocks with pending questions
    std::vector<uint64_t> class_units; // per class of wide uses: its units that have definitions
    std::vector<uint64_t> scratch;
    std::vector<uint64_t> carry;
    struct block_state_t {
        bool wide_asked;    // pointer and call definitions at the entry
        size_t wide_marked; // leading wide definitions marked
        bool wide_queued;   // in wide_blocks_pending
    };
    std::vector<block_state_t> state;
    // Per block, the positions of the wide uses of each class not yet answered.
    std::vector<std::vector<int32_t>> wide_positions[2];
    std::vector<int32_t> wide_blocks_pending;
    std::vector<int32_t> wide_blocks; // blocks whose entry asks for every wide definition
    // The sweep of a block's wide uses: per unit its last definition so far
    // (valid for the units of `scratch`, those defined so far), and per
    // class a bit set of the units defined since the class's last wide use.
    std::vector<int32_t> last_pos;
    std::vector<uint64_t> dirty;
};

// What the last run left of its function: its nodes block by block, with
// what the analysis reads of each, and each block's predecessors.
struct opt_dead_kept_t {
    struct node_t {
        const ocode_t *node;
        int32_t type;
        uint8_t is_immutable;
        // What the analysis reads of the node: an instruction's record, or
        // the tested bit of a bit branch.
        unsigned char detail[sizeof(inst_t)];
    };
    struct block_t {
        int32_t nodes;
        int32_t preds; // run of pred_firsts
    };
    bool valid = false;
    const symbol_t *func = nullptr;
    int32_t return_size = 0;
    // In block order; the first `count` hold the function (the array only
    // grows, so that keeping allocates nothing once it is large enough).
    std::vector<node_t> nodes;
    size_t count = 0;
    std::vector<block_t> blocks;
    std::vector<const ocode_t *> pred_firsts; // each predecessor's first node
};

#endif
