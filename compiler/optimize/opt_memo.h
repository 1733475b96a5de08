// What blocks held when a local pass last found nothing to change in them.
//
// The per-function pass loop runs the same local passes over a function
// until nothing changes; most blocks come back to a pass exactly as the
// pass left them, and a pass whose work on a block depends on nothing but
// the block's nodes (and a state at its entry, which the pass compares
// itself) would find nothing again. The memo keeps a copy of each such
// block so that the pass can tell that a block is still what it was and
// pass over it. A block matches only when every node is the same node, of
// the same kind and immutability, in the same order, and every instruction
// record holds the same bytes: nothing a pass reads of an instruction can
// differ then. The other nodes' fields are not compared: the passes that
// use the memo read only instructions.
#ifndef COMPILER_OPT_MEMO_H
#define COMPILER_OPT_MEMO_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "opt.h"
#include "ptr_map.h"

// `Tag` is what the pass keeps with a block (its states at the block's
// entry and exit, say); copied by value.
template <typename Tag> class opt_block_memo_t {
public:
    // Forgets every block (a new function begins), keeping the storage.
    void clear()
    {
        m_at.clear();
        m_records.clear();
        m_nodes.clear();
    }
    // Frees the storage.
    void release() { *this = opt_block_memo_t(); }

    // Notes what the block holds now, with the tag.
    void note(const basic_block_t *block, const Tag &tag)
    {
        const int32_t first = static_cast<int32_t>(m_nodes.size());
        for (const ocode_t *n = block->bblock; n != nullptr; n = n == block->eblock ? nullptr : n->next) {
            m_nodes.emplace_back();
            node_t &kept = m_nodes.back();
            kept.node = n;
            kept.type = n->type;
            kept.is_immutable = n->is_immutable;
            if (n->type == OC_INST)
                std::memcpy(&kept.ins, n->data.inst.ins, sizeof(inst_t));
        }
        const int32_t at = static_cast<int32_t>(m_records.size());
        m_records.push_back({first, static_cast<int32_t>(m_nodes.size()) - first, tag});
        m_at.set(block->bblock, at);
    }

    // The tag noted last for the block when the block holds what was noted
    // with it, else null. Valid until the next note.
    const Tag *same(const basic_block_t *block) const
    {
        const int32_t *at = m_at.find(block->bblock);
        if (at == nullptr)
            return nullptr;
        const record_t &r = m_records[static_cast<size_t>(*at)];
        const node_t *kept = m_nodes.data() + r.first;
        const node_t *end = kept + r.count;
        for (const ocode_t *n = block->bblock;; n = n->next, kept++) {
            if (kept == end || kept->node != n || kept->type != n->type ||
                kept->is_immutable != n->is_immutable ||
                (n->type == OC_INST && std::memcmp(&kept->ins, n->data.inst.ins, sizeof(inst_t)) != 0))
                return nullptr;
            if (n == block->eblock)
                return kept + 1 == end ? &r.tag : nullptr;
        }
    }

    // Forgets what was noted for the block.
    void forget(const basic_block_t *block) { m_at.erase(block->bblock); }

private:
    struct node_t {
        node_t() {} // `ins` is filled only for an instruction
        const ocode_t *node;
        int32_t type;
        uint8_t is_immutable;
        inst_t ins; // an instruction's record
    };
    struct record_t {
        int32_t first; // in m_nodes
        int32_t count;
        Tag tag;
    };
    util_ptr_map_t<int32_t> m_at;    // a block's first node -> its latest record
    std::vector<record_t> m_records; // a new note is appended; the one it replaces stays unreachable
    std::vector<node_t> m_nodes;
};

#endif
