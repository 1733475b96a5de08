// Data-flow analysis of one function's basic blocks: which storage units
// every instruction defines and uses, and which definitions may reach a
// use. Dead-code removal asks it which definitions an essential
// instruction depends on.
//
// A storage unit is one byte of a symbol (symbol and byte offset), one of
// the five status flags, the memory reached through any pointer, or the
// effects of a call. Definitions of a byte or a flag kill the earlier ones
// of the same unit; pointer and call definitions kill nothing.
//
// Reaching definitions are not kept as one set per instruction: a use
// that an earlier instruction of its own block defines is answered inside
// the block, and every other question walks the predecessors of the block
// for that one unit, each block at most once per unit and question. A read
// through a pointer may see every definition except those of the
// temporaries and of the registers the code generator keeps to itself; a
// call may see every definition.
#ifndef COMPILER_OPT_DFA_H
#define COMPILER_OPT_DFA_H

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "opt.h"

// Reference kinds.
enum { DFA_SYMBOL = 0, DFA_FLAG = 1, DFA_POINTER = 2, DFA_CALL = 3 };
// Status flags: the bit numbers of STATUS.
enum { DFA_FLAG_C = 0, DFA_FLAG_DC = 1, DFA_FLAG_Z = 2, DFA_FLAG_OV = 3, DFA_FLAG_N = 4 };

// One definition or use.
struct dfa_ref_t {
    int32_t kind;         // DFA_SYMBOL ... DFA_CALL
    basic_block_t *block; // its block
    ocode_t *node;        // its instruction
    symbol_t *sym;        // DFA_SYMBOL
    int32_t offset;       // byte offset; the flag number of DFA_FLAG
    int32_t unit;         // storage unit of a byte or flag; -1 for pointer and call
    int32_t local;        // uses of a byte or flag: position in the block of the
                          // last earlier instruction that defines it, or -1
    dfa_ref_t *next;      // the node's next use
};

// The definitions or the uses of one function, in block and node order.
struct dfa_map_t {
    std::deque<dfa_ref_t> refs; // stable addresses
};

// Everything the analysis knows about one block.
struct dfa_block_t {
    basic_block_t *block;
    std::vector<ocode_t *> nodes;       // in order; a node's position is its index
    std::vector<int32_t> preds;         // block indices
    std::vector<std::pair<int32_t, int32_t>> unit_defs; // (unit, position), by unit then position
    std::vector<int32_t> wide_defs;     // positions of pointer and call definitions
};

// One byte or flag that some instruction defines or uses.
struct dfa_unit_t {
    int32_t kind; // DFA_SYMBOL or DFA_FLAG
    symbol_t *sym;
    int32_t offset;
    bool pointer_visible; // a read through a pointer may see its definitions
    int32_t defs;         // number of definitions
};

// A node's definitions: most nodes have a few, kept in place; more go to
// the heap.
class dfa_def_list_t {
public:
    void push_back(dfa_ref_t *ref)
    {
        if (cSize < kInPlace) {
            cInPlace[cSize++] = ref;
            return;
        }
        if (cSize == kInPlace)
            cMore.assign(cInPlace, cInPlace + kInPlace);
        cMore.push_back(ref);
        cSize++;
    }
    bool empty() const { return cSize == 0; }
    dfa_ref_t *const *begin() const { return cSize <= kInPlace ? cInPlace : cMore.data(); }
    dfa_ref_t *const *end() const { return begin() + cSize; }

private:
    static constexpr size_t kInPlace = 4;
    dfa_ref_t *cInPlace[kInPlace] = {};
    size_t cSize = 0;
    std::vector<dfa_ref_t *> cMore;
};

struct dfa_t {
    dfa_map_t defs;
    dfa_map_t uses;
    std::vector<dfa_block_t> blocks; // in block-list order; 0 is the entry
    std::vector<dfa_unit_t> units;
    std::unordered_map<const basic_block_t *, int32_t> block_index;
    int32_t exit = -1; // index of the exit block
    // Per node (indexed by the node's seq, which the analysis sets): block
    // index and position, and its definitions and uses.
    struct node_info_t {
        int32_t block;
        int32_t pos;
        dfa_def_list_t defs;
    };
    std::vector<node_info_t> nodes;
};

// Builds the analysis of the function whose blocks start at `entry`: every
// definition and use, and every node's `uses` list. Clears with
// opt_free_data_flow.
void opt_data_flow(dfa_t &dfa, basic_block_t *entry);
// Clears every node's `uses` list.
void opt_free_data_flow(dfa_t &dfa);

// The definitions that may reach a use, in block order (for the dumps
// and the tests; dead-code removal walks the same paths without making
// the lists).
std::vector<const dfa_ref_t *> opt_use_chain(const dfa_t &dfa, const dfa_ref_t *use);

// One line of the definitions or uses of a node: "WREG Z N ptr call x+1".
std::string opt_refs_text(const dfa_t &dfa, const ocode_t *node, bool uses);

// Dead-code removal on the analysed function: keeps what the function's
// results (its return type says whether W is one) and every essential
// instruction depend on; removes the rest. 1 when a node went.
int opt_dead_code_removal(const struct type_t *return_type, basic_block_t *entry, dfa_t &dfa);

#endif
