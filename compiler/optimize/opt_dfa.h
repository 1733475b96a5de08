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
#include <string>
#include <utility>
#include <vector>

#include "opt.h"

// Reference kinds.
enum { DFA_SYMBOL = 0, DFA_FLAG = 1, DFA_POINTER = 2, DFA_CALL = 3 };
// Status flags: the bit numbers of STATUS.
enum { DFA_FLAG_C = 0, DFA_FLAG_DC = 1, DFA_FLAG_Z = 2, DFA_FLAG_OV = 3, DFA_FLAG_N = 4 };
// A definition or use names a storage unit (its index among dfa_t's
// units; the flags are units 0 to 4) or one of these.
enum : int32_t { DFA_REF_POINTER = -1, DFA_REF_CALL = -2 };

// One use.
struct dfa_use_t {
    int32_t unit;  // a unit, DFA_REF_POINTER or DFA_REF_CALL
    int32_t local; // a unit's use: position in the block of the last earlier
                   // instruction that defines it, or -1
};

// What a node is beyond its definitions and uses.
enum : uint8_t {
    DFA_NODE_WORD2 = 1,  // a two-word instruction: its second word is the next node
    DFA_NODE_EFFECT = 2, // acts beyond what the analysis follows: a call, a
                         // table write, a volatile byte written or read, a
                         // read through FSR0 (which may address one), an
                         // instruction without definitions (CLRWDT, SLEEP)
};

// One node: its place, and runs of dfa_t's def_units and uses.
struct dfa_node_t {
    int32_t block;
    int32_t pos;
    int32_t defs;
    int32_t uses;
    uint8_t def_count;
    uint8_t use_count;
    uint8_t traits; // DFA_NODE_...
};

// A map from pairs of 64-bit words to numbers, open-addressed. clear()
// forgets every key at once (an entry of an earlier generation counts as
// free) and keeps the table.
class dfa_key_map_t {
public:
    // The value of the key, or nullptr.
    const int32_t *find(uint64_t a, uint64_t b) const
    {
        if (cTable.empty())
            return nullptr;
        for (size_t i = s_slot(a, b, cTable.size());; i = (i + 1) & (cTable.size() - 1)) {
            const entry_t &e = cTable[i];
            if (e.gen != cGen)
                return nullptr;
            if (e.a == a && e.b == b)
                return &e.value;
        }
    }
    // Adds the key with the value unless it is there; true when added.
    // `slot`, if given, is set to the key's value (valid until the next
    // insert).
    bool insert(uint64_t a, uint64_t b, int32_t value, int32_t **slot = nullptr)
    {
        if ((cCount + 1) * 2 > cTable.size())
            grow();
        for (size_t i = s_slot(a, b, cTable.size());; i = (i + 1) & (cTable.size() - 1)) {
            entry_t &e = cTable[i];
            if (e.gen != cGen) {
                e = {a, b, cGen, value};
                cCount++;
                if (slot != nullptr)
                    *slot = &e.value;
                return true;
            }
            if (e.a == a && e.b == b) {
                if (slot != nullptr)
                    *slot = &e.value;
                return false;
            }
        }
    }
    void clear();

private:
    struct entry_t {
        uint64_t a;
        uint64_t b;
        uint32_t gen;
        int32_t value;
    };
    static size_t s_slot(uint64_t a, uint64_t b, size_t size)
    {
        uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full);
        return static_cast<size_t>(h ^ (h >> 29)) & (size - 1);
    }
    void grow();

    std::vector<entry_t> cTable; // size a power of two, or empty
    uint32_t cGen = 1;
    size_t cCount = 0;
};

// A run of records of one of the analysis's flat arrays.
template <typename T> struct dfa_span_t {
    const T *first;
    size_t count;
    const T *begin() const { return first; }
    const T *end() const { return first + count; }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const T &operator[](size_t i) const { return first[i]; }
    const T &back() const { return first[count - 1]; }
};

// Everything the analysis knows about one block: runs of dfa_t's flat
// arrays (first index and count).
struct dfa_block_t {
    basic_block_t *block;
    int32_t nodes, node_count;         // block_nodes and nodes: in order; a node's position is its index
    int32_t preds, pred_count;         // block_preds: block indices
    int32_t last_defs, last_def_count; // last_defs: (unit, position of the block's
                                       // last definition of it), in the order of the
                                       // units' first definitions
    int32_t wide_defs, wide_def_count; // wide_defs: positions of pointer and call definitions
};

// One byte or flag that some instruction defines or uses.
struct dfa_unit_t {
    int32_t kind; // DFA_SYMBOL or DFA_FLAG
    symbol_t *sym;
    int32_t offset;
    bool pointer_visible; // a read through a pointer may see its definitions
    bool is_volatile;     // a volatile byte
    int32_t defs;         // number of definitions
};

// The analysis of one function. Building the next one reuses the storage.
struct unit_t;

struct dfa_t {
    std::vector<dfa_block_t> blocks; // in block-list order; 0 is the entry
    std::vector<dfa_unit_t> units;
    int32_t exit = -1; // index of the exit block
    // Per node, indexed by the node's seq (which the analysis sets, in
    // block and node order).
    std::vector<dfa_node_t> nodes;
    std::vector<ocode_t *> block_nodes;
    // The flat arrays that the blocks and nodes index.
    std::vector<int32_t> block_preds;
    std::vector<std::pair<int32_t, int32_t>> last_defs;
    std::vector<int32_t> wide_defs;
    std::vector<int32_t> def_units; // a unit, DFA_REF_POINTER or DFA_REF_CALL
    std::vector<dfa_use_t> uses;
    // Kept for the next build: units by (symbol, offset), and the per-unit
    // scratch of the local definitions.
    dfa_key_map_t unit_ids;
    std::vector<int32_t> last_def;
    std::vector<int32_t> defined;

    dfa_span_t<ocode_t *> nodes_of(int32_t b) const
    {
        return {block_nodes.data() + blocks[b].nodes, static_cast<size_t>(blocks[b].node_count)};
    }
    dfa_span_t<int32_t> preds_of(int32_t b) const
    {
        return {block_preds.data() + blocks[b].preds, static_cast<size_t>(blocks[b].pred_count)};
    }
    dfa_span_t<std::pair<int32_t, int32_t>> last_defs_of(int32_t b) const
    {
        return {last_defs.data() + blocks[b].last_defs,
                static_cast<size_t>(blocks[b].last_def_count)};
    }
    dfa_span_t<int32_t> wide_defs_of(int32_t b) const
    {
        return {wide_defs.data() + blocks[b].wide_defs,
                static_cast<size_t>(blocks[b].wide_def_count)};
    }
    // A node's uses and definitions, in the order the instruction names
    // them; by seq or by node.
    dfa_span_t<dfa_use_t> uses_of(int32_t seq) const
    {
        const dfa_node_t &info = nodes[seq];
        return {uses.data() + info.uses, info.use_count};
    }
    dfa_span_t<int32_t> defs_of(int32_t seq) const
    {
        const dfa_node_t &info = nodes[seq];
        return {def_units.data() + info.defs, info.def_count};
    }
    dfa_span_t<dfa_use_t> uses_of(const ocode_t *node) const { return uses_of(node->seq); }
    dfa_span_t<int32_t> defs_of(const ocode_t *node) const { return defs_of(node->seq); }
    // The kind of a reference to the unit (DFA_SYMBOL ... DFA_CALL).
    int32_t kind_of(int32_t unit) const
    {
        return unit == DFA_REF_POINTER ? DFA_POINTER
               : unit == DFA_REF_CALL  ? DFA_CALL
                                       : units[unit].kind;
    }
};

// A definition that reaches a use: its node and unit.
struct dfa_def_t {
    const ocode_t *node;
    int32_t unit;
};

// Builds the analysis of the function whose blocks start at `entry`: every
// node's definitions and uses. Clears with opt_free_data_flow; an earlier
// analysis in `dfa` is replaced.
void opt_data_flow(const unit_t &u, dfa_t &dfa, basic_block_t *entry);
// Clears the analysis, keeping its storage.
void opt_free_data_flow(dfa_t &dfa);

// The definitions that may reach a node's use, in block order (for the
// tests; dead-code removal walks the same paths without making the lists).
std::vector<dfa_def_t> opt_use_chain(const dfa_t &dfa, const ocode_t *node, const dfa_use_t &use);

// One line of the definitions or uses of a node: "WREG Z N ptr call x+1".
std::string opt_refs_text(const dfa_t &dfa, const ocode_t *node, bool uses);

// Dead-code removal on the analysed function: keeps what the function's
// results (its return type says whether W is one) and every essential
// instruction depend on; removes the rest. 1 when a node went.
int opt_dead_code_removal(unit_t &u, const struct type_t *return_type, basic_block_t *entry, dfa_t &dfa);

#endif
