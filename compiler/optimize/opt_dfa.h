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
#include <memory>
#include <string>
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

// Records that keep their address while more are added. clear() keeps the
// storage, so that the next function's analysis allocates nothing until it
// outgrows every earlier one.
template <typename T> class dfa_pool_t {
public:
    T *add(const T &value)
    {
        if (cSize / kChunk == cChunks.size())
            cChunks.emplace_back(new T[kChunk]);
        T *slot = &cChunks[cSize / kChunk][cSize % kChunk];
        *slot = value;
        cSize++;
        return slot;
    }
    size_t size() const { return cSize; }
    const T &operator[](size_t i) const { return cChunks[i / kChunk][i % kChunk]; }
    void clear() { cSize = 0; }

private:
    static constexpr size_t kChunk = 512;
    std::vector<std::unique_ptr<T[]>> cChunks;
    size_t cSize = 0;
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

// The definitions or the uses of one function, in block and node order.
struct dfa_map_t {
    dfa_pool_t<dfa_ref_t> refs;
};

// Everything the analysis knows about one block: runs of dfa_t's flat
// arrays (first index and count).
struct dfa_block_t {
    basic_block_t *block;
    int32_t nodes, node_count;         // block_nodes: in order; a node's position is its index
    int32_t preds, pred_count;         // block_preds: block indices
    int32_t unit_defs, unit_def_count; // unit_defs: (unit, position), by unit then position
    int32_t wide_defs, wide_def_count; // wide_defs: positions of pointer and call definitions
};

// One byte or flag that some instruction defines or uses.
struct dfa_unit_t {
    int32_t kind; // DFA_SYMBOL or DFA_FLAG
    symbol_t *sym;
    int32_t offset;
    bool pointer_visible; // a read through a pointer may see its definitions
    int32_t defs;         // number of definitions
};

// The analysis of one function. Building the next one reuses the storage.
struct dfa_t {
    dfa_map_t defs;
    dfa_map_t uses;
    std::vector<dfa_block_t> blocks; // in block-list order; 0 is the entry
    std::vector<dfa_unit_t> units;
    int32_t exit = -1; // index of the exit block
    // Per node (indexed by the node's seq, which the analysis sets, in
    // block and node order): block index and position, and its
    // definitions (a run of node_defs).
    struct node_info_t {
        int32_t block;
        int32_t pos;
        int32_t defs;
        int32_t def_count;
        dfa_ref_t *uses; // the node's uses, the last one first
    };
    std::vector<node_info_t> nodes;
    // The flat arrays that the blocks and nodes index.
    std::vector<ocode_t *> block_nodes; // a node's index here is its seq
    std::vector<int32_t> block_preds;
    std::vector<std::pair<int32_t, int32_t>> unit_defs;
    std::vector<int32_t> wide_defs;
    std::vector<dfa_ref_t *> node_defs;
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
    dfa_span_t<std::pair<int32_t, int32_t>> unit_defs_of(int32_t b) const
    {
        return {unit_defs.data() + blocks[b].unit_defs,
                static_cast<size_t>(blocks[b].unit_def_count)};
    }
    dfa_span_t<int32_t> wide_defs_of(int32_t b) const
    {
        return {wide_defs.data() + blocks[b].wide_defs,
                static_cast<size_t>(blocks[b].wide_def_count)};
    }
    // The first of the node's uses, chained through their next fields.
    dfa_ref_t *uses_of(const ocode_t *node) const { return nodes[node->seq].uses; }
    dfa_span_t<dfa_ref_t *> defs_of(const ocode_t *node) const
    {
        const node_info_t &info = nodes[node->seq];
        return {node_defs.data() + info.defs, static_cast<size_t>(info.def_count)};
    }
};

// Builds the analysis of the function whose blocks start at `entry`: every
// definition and use, and every node's `uses` list. Clears with
// opt_free_data_flow; an earlier analysis in `dfa` is replaced.
void opt_data_flow(dfa_t &dfa, basic_block_t *entry);
// Clears every node's `uses` list and the analysis (keeping its storage);
// skips the nodes dead-code removal took out.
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
