// Basic blocks of one function: leaders, cutting, edges, joining again, the
// block and list helpers of the passes, and the -tob listing.
#include "opt.h"
#include "opt_state.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "diag.h"
#include "kdinst.h"
#include "obj.h"
#include "sym.h"
#include "util.h"

namespace {

blockset_t *s_new_entry(opt_blocks_room_t &B)
{
    // Entries come from the pool that s_free_entry gives them back to, so they must not be
    // released in another way.
    return static_cast<blockset_t *>(util_pool_alloc(&B.entries));
}

void s_free_entry(opt_blocks_room_t &B, blockset_t *e)
{
    util_pool_free(&B.entries, e);
}

void s_free_blockset(opt_blocks_room_t &B, blockset_t *set)
{
    // Frees this one set and nothing else. The mirror entries in other blocks' sets keep pointing
    // at the freed memory, so they must be unlinked first or be freed in the same sweep.
    while (set != nullptr) {
        // The link is read before the entry goes back to the pool, as a freed entry may not be
        // read.
        blockset_t *next = set->next;
        s_free_entry(B, set);
        set = next;
    }
}

// Unlinks the entry from its set and frees it.
void s_unlink_entry(opt_blocks_room_t &B, blockset_t **set, blockset_t *e)
{
    // An entry without a prev is the head, so the set's own pointer moves on. With a single entry,
    // that makes the set null.
    if (e->prev != nullptr)
        e->prev->next = e->next;
    else
        *set = e->next;
    if (e->next != nullptr)
        e->next->prev = e->prev;
    s_free_entry(B, e);
}

// The entry for `block`, null when there is none.
blockset_t *s_find_entry(blockset_t *set, const basic_block_t *block)
{
    for (; set != nullptr; set = set->next)
        if (set->node == block)
            return set;
    return nullptr;
}

// A new entry for `block` at the front of the set.
blockset_t *s_push_entry(opt_blocks_room_t &B, blockset_t **set, basic_block_t *block)
{
    blockset_t *e = s_new_entry(B);
    e->node = block;
    e->prev = nullptr;
    e->next = *set;
    // The entry starts one-sided; s_add_edge pairs it with its other half once both exist.
    e->mirror = nullptr;
    if (*set != nullptr)
        (*set)->prev = e;
    *set = e;
    return e;
}

// Unlinks the edge whose entry in from's succ is `e`, both entries.
void s_unlink_edge(opt_blocks_room_t &B, basic_block_t *from, blockset_t *e)
{
    // An edge is two entries that point at each other: `e` in from's succ names the target, and
    // its mirror in the target's pred names `from`. Going through the mirror saves a search of the
    // pred set.
    blockset_t *m = e->mirror;
    KV_ASSERT(m != nullptr && m->node == from && m->mirror == e);
    // The pred half goes first, because finding its set needs e->node, and `e` is freed by the
    // second call.
    s_unlink_entry(B, &e->node->pred, m);
    s_unlink_entry(B, &from->succ, e);
}

// Unlinks a node from its neighbours and frees it, keeping its record.
void s_drop_node(unit_t &u, ocode_t *node)
{
    if (node->prev != nullptr)
        node->prev->next = node->next;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    // The pointer is cleared before the node is freed, so that ocodeFree gets a node without a
    // record and whoever still holds the record can go on using it.
    if (node->type == OC_INST)
        node->data.inst.ins = nullptr;
    ocodeFree(u, node);
}

bool s_is_pseudo_branch(const ocode_t *node)
{
    // Relies on the branch types lying together in the enum, from OC_BRANCH to OC_BTFBC. Null
    // gives false, and so does an OC_INST, even one that jumps.
    return node != nullptr && node->type >= OC_BRANCH && node->type <= OC_BTFBC;
}

void s_print_blockset(const blockset_t *set)
{
    if (set == nullptr) {
        std::printf("none\n");
        return;
    }
    for (; set != nullptr; set = set->next)
        std::printf("#%d ", static_cast<int>(set->node->id));
}

// A label that stayed inside a block is fatal: its branches are gone.
void s_check_no_label(unit_t &u, const basic_block_t *block)
{
    // Walks to a null link and not to eblock, so the block must already be cut from the one after
    // it.
    for (const ocode_t *node = block->bblock; node != nullptr; node = node->next) {
        if (node->type != OC_LABEL)
            continue;
        char text[512];
        const char *file = node->file ? node->file : "";
        if (node->data.label.sym != nullptr)
            std::snprintf(text, sizeof text, "%s:%ld:OC_LABEL '%s' found in basic block.\n", file,
                          static_cast<long>(node->line), node->data.label.sym->name);
        else
            std::snprintf(text, sizeof text, "%s:%ld:OC_LABEL found in basic block.\n", file,
                          static_cast<long>(node->line));
        post_error(u.diag, 100, text);
    }
}

} // namespace

// ------------------------------------------------------------ block sets

void add_to_blockset(unit_t &u, blockset_t **set, basic_block_t *block)
{
    // Adds a one-sided entry, without a mirror. It serves plain sets of blocks; s_remove_adjacency
    // asserts a mirror and cannot take such an entry out. A block already present is not added
    // twice.
    if (!s_is_adjacency(*set, block))
        s_push_entry(opt_blocks_room(u), set, block);
}

int s_is_adjacency(const blockset_t *set, const basic_block_t *block)
{
    for (; set != nullptr; set = set->next)
        if (set->node == block)
            return 1;
    return 0;
}

// Turns the path from->via->to into an edge from->to by renaming two entries in place, so both
// keep their positions in their sets. For A->V->T, A's succ then holds T where V stood, and T's
// pred holds A where V stood. V's own two entries stay in its sets with null mirrors, to be freed
// along with V.
void s_bypass_block(unit_t &u, basic_block_t *from, basic_block_t *via, basic_block_t *to)
{
    blockset_t *into_via = s_find_entry(from->succ, via);
    blockset_t *from_via = s_find_entry(via->succ, to);
    KV_ASSERT(into_via != nullptr && from_via != nullptr);
    blockset_t *to_pred = from_via->mirror;   // via's entry in to's pred
    blockset_t *via_pred = into_via->mirror;  // from's entry in via's pred
    KV_ASSERT(to_pred != nullptr && to_pred->node == via && via_pred != nullptr);
    // When `from` already leads to `to`, renaming would leave the edge there twice. The two
    // entries in the neighbours' sets are removed instead, and the existing edge stays.
    if (s_find_entry(from->succ, to) != nullptr) {
        opt_blocks_room_t &B = opt_blocks_room(u);
        s_unlink_entry(B, &to->pred, to_pred);
        s_unlink_entry(B, &from->succ, into_via);
        from_via->mirror = via_pred->mirror = nullptr;
        return;
    }
    to_pred->node = from;
    into_via->node = to;
    // The renamed entries were halves of two different edges, so they have to be paired anew.
    to_pred->mirror = into_via;
    into_via->mirror = to_pred;
    from_via->mirror = via_pred->mirror = nullptr;
}

namespace {

void s_add_edge(opt_blocks_room_t &B, basic_block_t *from, basic_block_t *to)
{
    // At most one edge joins a pair of blocks in one direction. A conditional branch to the very
    // next block therefore ends up with one successor, not two.
    if (s_find_entry(from->succ, to) != nullptr)
        return;
    // Both entries go to the front of their sets, so the edge added last is the first one a walk
    // meets.
    blockset_t *succ = s_push_entry(B, &from->succ, to);
    blockset_t *pred = s_push_entry(B, &to->pred, from);
    succ->mirror = pred;
    pred->mirror = succ;
}

} // namespace

void s_add_adjacency(unit_t &u, basic_block_t *from, basic_block_t *to)
{
    s_add_edge(opt_blocks_room(u), from, to);
}

void s_remove_adjacency(unit_t &u, basic_block_t *from, basic_block_t *to)
{
    // The edge must exist; asking for one that is not there fails the assertion.
    blockset_t *e = s_find_entry(from->succ, to);
    KV_ASSERT(e != nullptr);
    s_unlink_edge(opt_blocks_room(u), from, e);
}

// ------------------------------------------------------------ nodes

// An OC_EFUNCT, an instruction or a branch.
static bool s_is_real(const ocode_t *node)
{
    // A range test on the enum: the types between OC_EFUNCT and OC_BTFBC have to stay together.
    // Labels fall outside it, which is why the walks below step over them.
    return node->type >= OC_EFUNCT && node->type <= OC_BTFBC;
}

ocode_t *s_get_real_instruction(ocode_t *node)
{
    KV_ASSERT(node != nullptr);
    // A real node gives itself. Otherwise the walk goes forward, and some real node must follow;
    // in a complete function the OC_EFUNCT at the latest stops it.
    while (node != nullptr && !s_is_real(node))
        node = node->next;
    KV_ASSERT(node != nullptr);
    return node;
}

// Gives the answer of s_get_real_instruction, but remembers it for the nodes stepped over. With
// L1, L2, mov in a row, get(L1) records mov for both labels, and a later get(L2) is answered by
// the map at its first step.
ocode_t *real_instruction_cache_t::get(ocode_t *node)
{
    KV_ASSERT(node != nullptr);
    m_path.clear();
    ocode_t *real = nullptr;
    while (node != nullptr) {
        if (s_is_real(node)) {
            real = node;
            break;
        }
        // A node walked earlier knows its answer already, so the rest of the run need not be
        // walked again.
        if (ocode_t **known = m_real.find(node)) {
            real = *known;
            break;
        }
        m_path.push_back(node);
        node = node->next;
    }
    KV_ASSERT(real != nullptr);
    if (!m_path.empty()) {
        for (const ocode_t *n : m_path)
            m_real.set(n, real);
        // The same nodes are also listed under their real node, the reverse direction, which
        // forget() needs to find them.
        m_walked.append(real, m_path.data(), m_path.size());
    }
    return real;
}

void real_instruction_cache_t::forget(const ocode_t *removed)
{
    // When a real node goes away, the answers that name it would point at a freed node. They are
    // erased through the list kept under it, and the next get() walks again.
    m_walked.drop(removed, [this](const ocode_t *walked) { m_real.erase(walked); });
}

ocode_t *s_get_branch_target(unit_t &u, const ocode_t *branch)
{
    KV_ASSERT(branch != nullptr);
    ocode_t *target = nullptr;
    // A branch names its target in one of three ways. Splitting turns it into BLOCK_BRANCH, and
    // s_convert_block_branches turns that into LABEL_NODE_BRANCH when the blocks are joined.
    switch (branch->data.branch.type) {
    case LABEL_BRANCH:
        if (branch->data.branch.label != nullptr)
            target = branch->data.branch.label->data.var.ocode;
        break;
    case LABEL_NODE_BRANCH:
        target = branch->data.branch.label_node;
        break;
    case BLOCK_BRANCH:
        // The target of a block branch is the block's first node, so a block that has become empty
        // gives null and ends in the assertion below.
        if (branch->data.branch.block != nullptr)
            target = branch->data.branch.block->bblock;
        break;
    default:
        break;
    }
    if (target == nullptr) {
        // The branch is printed before the assertion, so that the listing shows which one lacks
        // its target.
        printOcode(u, branch, 1);
        KV_ASSERT(!"branch without a target node");
    }
    return target;
}

void remove_instruction(unit_t &u, ocode_t *node)
{
    // An immutable node stays, and the caller is not told. No block is adjusted here either: if
    // the node is a block's first or last, use remove_instruction_from_block.
    if (node->is_immutable)
        return;
    s_drop_node(u, node);
}

void remove_instruction_from_block(unit_t &u, basic_block_t *block, ocode_t *node)
{
    if (node->is_immutable)
        return;
    // Both ends are moved before the node is freed, since its links are still needed. For the sole
    // node of a block, bblock becomes null here, and the test of eblock below relies on that to
    // make eblock null too.
    if (block->bblock == node)
        block->bblock = node == block->eblock ? nullptr : node->next;
    if (block->eblock == node)
        block->eblock = block->bblock == nullptr ? nullptr : node->prev;
    s_drop_node(u, node);
    if (block->bblock != nullptr)
        return;
    // The block is empty: its predecessors go on to the block after it.
    KV_ASSERT(!block->isImmutable);
    // Control that entered the empty block would have run on into the next one, so there must be a
    // next one; the last block may not be emptied this way.
    basic_block_t *after = block->next;
    KV_ASSERT(after != nullptr);
    opt_blocks_room_t &B = opt_blocks_room(u);
    // Takes the block out of its successors' pred sets. Doing this first also removes a self-edge
    // from the block's own pred set, which the loop below is about to walk.
    for (blockset_t *s = block->succ; s != nullptr; s = s->next) {
        s_unlink_entry(B, &s->node->pred, s->mirror);
        // The set itself is left standing during the walk; s_remove_block frees its entries at the
        // end.
        s->mirror = nullptr;
    }
    for (blockset_t *p = block->pred; p != nullptr; p = p->next) {
        basic_block_t *pred = p->node;
        s_unlink_entry(B, &pred->succ, p->mirror);
        p->mirror = nullptr;
        // Adds nothing when the predecessor already led to the following block, for instance as
        // the other way of a conditional branch.
        s_add_edge(B, pred, after);
        ocode_t *last = pred->eblock;
        // A predecessor that fell through needs no more than the new edge. One that branched here
        // still names this block in its last node and must be given the new target before the
        // block is freed.
        if (s_is_pseudo_branch(last) && last->data.branch.type == BLOCK_BRANCH &&
            last->data.branch.block == block)
            last->data.branch.block = after;
    }
    s_remove_block(u, block);
}

void s_remove_block(unit_t &u, basic_block_t *block)
{
    // The block that starts with OC_BFUNCT heads the function and cannot be removed.
    KV_ASSERT(block->bblock == nullptr || block->bblock->type != OC_BFUNCT);
    ocode_t *node = block->bblock;
    while (node != nullptr) {
        // Stops at eblock, not at a null link, so that nodes of the next block are not touched
        // while the blocks are joined. The link is read before the node is freed.
        ocode_t *next = node == block->eblock ? nullptr : node->next;
        if (node->type != OC_BFUNCT && node->type != OC_EFUNCT)
            remove_instruction(u, node);
        node = next;
    }
    if (block->prev != nullptr)
        block->prev->next = block->next;
    if (block->next != nullptr)
        block->next->prev = block->prev;
    opt_blocks_room_t &B = opt_blocks_room(u);
    // Only the block's own entries are freed here. Edges that neighbours still hold to this block
    // have to be unlinked or redirected by the caller beforehand, as remove_instruction_from_block
    // does.
    s_free_blockset(B, block->succ);
    s_free_blockset(B, block->pred);
    util_pool_free(&B.blocks, block);
}

int s_can_remove_block(const basic_block_t *block)
{
    return !block->isImmutable;
}

// ------------------------------------------------------------ building

// The edges of freshly cut blocks, in the order splitting adds them; the
// entry and exit blocks are immutable.
static void s_link_blocks(opt_blocks_room_t &B, basic_block_t *entry, basic_block_t *exit)
{
    for (basic_block_t *b = entry; b != nullptr; b = b->next) {
        ocode_t *last = b->eblock;
        // The exit block gets no successors. It is also the last in the list, so b->next exists
        // for the blocks handled below.
        if (b == exit)
            continue;
        if (is_unconditional_branch(last) || is_conditional_branch(last)) {
            KV_ASSERT(last->data.branch.block != nullptr);
            s_add_edge(B, b, last->data.branch.block);
            // The target's edge was added first and new entries go to the front, so succ lists the
            // fall-through block before the target. opt_blocks_same_as_split compares these
            // orders, so swapping the two calls matters.
            if (is_conditional_branch(last))
                s_add_edge(B, b, b->next);
        } else if (is_return(last)) {
            // A return leads to the exit block, wherever the returning block stands in the list.
            s_add_edge(B, b, exit);
        } else {
            s_add_edge(B, b, b->next);
        }
    }
    entry->isImmutable = 1;
    exit->isImmutable = 1;
}

// Cuts the function's single node list into blocks and returns the first. It numbers the nodes,
// marks the leaders, makes the blocks, points the branches at them, cuts the list, strips the
// labels and adds the edges last. Afterwards each block's nodes form a list of their own, ended by
// null on both sides.
basic_block_t *s_calculate_basic_blocks(unit_t &u, ocode_t *bfunct, int *counter)
{
    KV_ASSERT(bfunct != nullptr && bfunct->type == OC_BFUNCT);
    opt_blocks_room_t &B = opt_blocks_room(u);
    // One walk numbers the nodes (as ocode_enumerate does) and gives each
    // its real instruction: the nodes before a real one wait for it.
    std::vector<ocode_t *> &node_at = B.split.node_at;
    std::vector<ocode_t *> &real_at = B.split.real_at;
    node_at.clear();
    real_at.clear();
    // Index of the first node still without a real one. With a label at 1 and a mov at 2, reaching
    // the mov fills places 1 and 2 with it. The index never goes back, so the filling is linear in
    // all.
    size_t waiting = 0;
    for (ocode_t *node = bfunct; node != nullptr; node = node->next) {
        KV_ASSERT(node->prev == nullptr || node->prev->next == node);
        KV_ASSERT(node->next == nullptr || node->next->prev == node);
        node->seq = static_cast<int32_t>(node_at.size());
        node_at.push_back(node);
        real_at.push_back(nullptr);
        if (s_is_real(node)) {
            for (; waiting < real_at.size(); waiting++)
                real_at[waiting] = node;
        }
    }
    const size_t count = node_at.size();
    // A node of another list (none is expected) is walked from.
    auto real = [&](ocode_t *node) {
        KV_ASSERT(node != nullptr);
        const size_t seq = static_cast<size_t>(node->seq);
        // Besides nodes of another list, those with no real node after them fail this test; for
        // them the walk ends in its assertion.
        if (seq < count && node_at[seq] == node && real_at[seq] != nullptr)
            return real_at[seq];
        return s_get_real_instruction(node);
    };
    // Every leader takes a block number, a repeated one too; its block has
    // the first. Blocks are made in program order once all are known, then
    // the branches learn their target's block.
    std::vector<int32_t> &block_id = B.split.block_id;
    std::vector<basic_block_t *> &block_of = B.split.block_of;
    std::vector<std::pair<ocode_t *, ocode_t *>> &branches = B.split.branches;
    // -1 marks a node that leads no block.
    block_id.assign(count, -1);
    block_of.assign(count, nullptr);
    branches.clear();
    auto lead = [&](const ocode_t *leader) {
        KV_ASSERT(leader->seq >= 0 && static_cast<size_t>(leader->seq) < count);
        // The counter moves even if the leader has its number already. A branch to the instruction
        // right after it uses up two numbers for one block, so ids can have gaps, and they need
        // not rise along the list.
        int32_t id = (*counter)++;
        if (block_id[leader->seq] < 0)
            block_id[leader->seq] = id;
    };
    lead(bfunct);
    // The entry block thus ends before the first real instruction, which leaves it the OC_BFUNCT
    // alone once labels are gone.
    lead(real(bfunct->next));
    ocode_t *efunct = nullptr;
    for (ocode_t *node = bfunct; node != nullptr; node = node->next) {
        if (node->type == OC_EFUNCT) {
            efunct = node;
            break;
        }
        // An instruction of neither control kind is neither (see
        // opt_may_transfer_control).
        if (node->type == OC_INST && !opt_may_transfer_control(node))
            continue;
        if (is_branch(node)) {
            // Only pseudo-instructions have a target that can be found.
            KV_ASSERT(s_is_pseudo_branch(node));
            ocode_t *target = real(s_get_branch_target(u, node));
            lead(target);
            lead(real(node->next));
            // Blocks do not exist yet, so the pair is kept until they do. The branch still has its
            // old form, which s_get_branch_target could read just now.
            branches.emplace_back(node, target);
        } else if (is_return(node)) {
            lead(real(node->next));
        }
    }
    KV_ASSERT(efunct != nullptr);
    lead(efunct);
    basic_block_t *entry = nullptr;
    basic_block_t *tail = nullptr;
    // Going by node number puts the blocks in program order, whatever order their leaders were
    // found in.
    for (size_t seq = 0; seq < count; seq++) {
        int32_t id = block_id[seq];
        if (id < 0)
            continue;
        basic_block_t *block = opt_new_block(u, id);
        block->bblock = node_at[seq];
        block->prev = tail;
        (tail != nullptr ? tail->next : entry) = block;
        tail = block;
        block_of[seq] = block;
    }
    for (const auto &[branch, target] : branches) {
        basic_block_t *block = block_of[target->seq];
        KV_ASSERT(block != nullptr && block->bblock == target);
        branch->data.branch.type = BLOCK_BRANCH;
        branch->data.branch.block = block;
    }

    // Each block ends before the next one's leader; then cut them apart.
    basic_block_t *exit = tail;
    // Needs the list still whole: the last node of a block is found as the prev of the next
    // leader, a link which the loop after this one clears.
    for (basic_block_t *b = entry; b != nullptr; b = b->next)
        b->eblock = b->next != nullptr ? b->next->bblock->prev : node_at[count - 1];
    KV_ASSERT(exit->bblock == efunct && exit->eblock == efunct);
    for (basic_block_t *b = entry; b != nullptr; b = b->next) {
        KV_ASSERT(b->eblock != nullptr);
        if (b->bblock->prev != nullptr)
            b->bblock->prev->next = nullptr;
        b->bblock->prev = nullptr;
    }

    // No block keeps a label: branches name blocks now. A block holding an
    // immutable node is immutable.
    for (basic_block_t *b = entry; b != nullptr; b = b->next) {
        // A label before a leader belongs to the block above it, after that block's branch. In
        // "branch, L1, mov" the mov leads, and L1 trails the branch. Removing such labels from the
        // back makes the branch the last node.
        while (b->eblock->type == OC_LABEL && !b->eblock->is_immutable)
            remove_instruction_from_block(u, b, b->eblock);
        bool label_left = false;
        for (ocode_t *node = b->bblock; node != nullptr;) {
            ocode_t *next = node->next;
            if (node->is_immutable)
                b->isImmutable = 1;
            if (node->type == OC_LABEL) {
                if (node->is_immutable)
                    label_left = true;
                else
                    remove_instruction_from_block(u, b, node);
            }
            node = next;
        }
        // An immutable label could not be removed and is reported as an error, while the others
        // went quietly.
        if (label_left)
            s_check_no_label(u, b);
    }

    // Has to follow the removal of labels, because the edges are chosen by each block's last node,
    // and a label there would look like a fall-through.
    s_link_blocks(B, entry, exit);
    return entry;
}

// Tells whether a new split would make just these blocks, without doing it. On true the edges have
// been rebuilt as a split adds them. On false the edges are untouched, though some isImmutable
// flags may have been reset, so the caller should split again.
bool opt_blocks_as_split(unit_t &u, basic_block_t *entry)
{
    basic_block_t *exit = entry;
    while (exit->next != nullptr)
        exit = exit->next;
    if (entry->bblock != entry->eblock || entry->bblock->type != OC_BFUNCT || exit == entry ||
        exit->bblock != exit->eblock || exit->bblock->type != OC_EFUNCT)
        return false;
    // The blocks that branches name (visited bit 2, cleared again below).
    constexpr uint8_t TARGET = 4;
    bool as_split = true;
    for (basic_block_t *b = entry; b != nullptr; b = b->next) {
        const ocode_t *last = b->eblock;
        if (last->type == OC_INST && opt_may_transfer_control(last) && is_branch(last)) {
            as_split = false; // splitting stops at such a branch
            break;
        }
        if (!s_is_pseudo_branch(last))
            continue;
        if (last->data.branch.type != BLOCK_BRANCH || last->data.branch.block == nullptr) {
            as_split = false;
            break;
        }
        // Marks the target now, so that the next loop can tell whether a block has a reason to
        // begin where it does.
        last->data.branch.block->visited |= TARGET;
    }
    // A block begins where splitting finds a leader: after the entry, at a
    // branch's target, after a branch or a return, at the exit. Inside it
    // no node may end a block or be removed by splitting.
    // The same walk takes each block's immutability as splitting does.
    for (basic_block_t *b = entry->next; as_split && b != nullptr; b = b->next) {
        const ocode_t *before = b->prev->eblock;
        // Without such a reason a split would run this block together with the one before. If A
        // falls into B and no branch names B, the answer is false.
        if (b != entry->next && b != exit && !(b->visited & TARGET) && !is_branch(before) &&
            !is_return(before))
            as_split = false;
        // The exit's flag is cleared here too; s_link_blocks sets it again.
        b->isImmutable = 0;
        for (const ocode_t *node = b->bblock; as_split && node != nullptr; node = node->next) {
            if (node->is_immutable)
                b->isImmutable = 1;
            if (node->type == OC_LABEL || node->type == OC_BFUNCT || (node->type == OC_EFUNCT && b != exit))
                as_split = false;
            else if (node != b->eblock && (node->type != OC_INST || opt_may_transfer_control(node)) &&
                     (is_branch(node) || is_return(node)))
                as_split = false;
        }
    }
    // Runs on the early exits as well, since marks may have been set before the first loop broke
    // off.
    for (basic_block_t *b = entry; b != nullptr; b = b->next)
        b->visited &= static_cast<uint8_t>(~TARGET);
    if (!as_split)
        return false;
    // The edges as splitting adds them.
    opt_blocks_room_t &B = opt_blocks_room(u);
    // All sets of all blocks are freed before any edge is added, so no mirror is left pointing at
    // an old entry.
    for (basic_block_t *b = entry; b != nullptr; b = b->next) {
        s_free_blockset(B, b->succ);
        s_free_blockset(B, b->pred);
        b->succ = b->pred = nullptr;
    }
    s_link_blocks(B, entry, exit);
    return true;
}

// Joins the blocks' nodes into one list again and makes the branches name labels. The block
// records, their ends and their edges stay, so that opt_cut_blocks_again can take the blocks up
// again.
void s_convert_block_branches(basic_block_t *entry)
{
    for (basic_block_t *b = entry; b != nullptr; b = b->next) {
        for (ocode_t *node = b->bblock; node != b->eblock; node = node->next)
            KV_ASSERT(!s_is_pseudo_branch(node)); // a branch ends its block
        if (b->next == nullptr)
            break;
        KV_ASSERT(b->eblock->next == nullptr && b->next->bblock->prev == nullptr);
        b->eblock->next = b->next->bblock;
        b->next->bblock->prev = b->eblock;
    }
    // A second pass, since a label goes in front of its target's first node and needs the blocks
    // joined there. It lands between two blocks, outside the ends of both.
    for (basic_block_t *b = entry; b != nullptr; b = b->next) {
        ocode_t *last = b->eblock;
        if (!s_is_pseudo_branch(last))
            continue;
        KV_ASSERT(last->data.branch.type == BLOCK_BRANCH && last->data.branch.block != nullptr);
        ocode_t *label = objInsertLabel(last->data.branch.block->bblock);
        last->data.branch.type = LABEL_NODE_BRANCH;
        last->data.branch.label_node = label;
    }
    // No branch names a block now: only a block's last node is a branch.
}

// Undoes s_convert_block_branches on the same block records, sparing a full split. The nodes of
// the joined list must not have been edited in between, or the recorded ends no longer fit.
void opt_cut_blocks_again(unit_t &u, basic_block_t *entry)
{
    opt_split_scratch_t &split = opt_blocks_room(u).split;
    util_ptr_map_t<basic_block_t *> &block_at = split.block_at;
    block_at.clear();
    for (basic_block_t *b = entry; b != nullptr; b = b->next)
        block_at.insert(b->bblock, b);
    // A branch's label is one of those before its target's first node. The
    // labels walked over remember that node, so that a run of labels that
    // many branches name (the cases of a switch that share their code) is
    // walked once.
    util_ptr_map_t<const ocode_t *> &after_labels = split.after_labels;
    std::vector<const ocode_t *> &walked = split.walked;
    after_labels.clear();
    for (basic_block_t *b = entry; b != nullptr; b = b->next) {
        ocode_t *last = b->eblock;
        if (!s_is_pseudo_branch(last))
            continue;
        KV_ASSERT(last->data.branch.type == LABEL_NODE_BRANCH);
        const ocode_t *first = last->data.branch.label_node;
        walked.clear();
        while (first->type == OC_LABEL) {
            // With L1, L2, mov, a branch to L1 records mov for both labels, and a later branch to
            // L2 stops here at once.
            if (const ocode_t **known = after_labels.find(first)) {
                first = *known;
                break;
            }
            walked.push_back(first);
            first = first->next;
        }
        for (const ocode_t *label : walked)
            after_labels.insert(label, first);
        // The node after the labels must be some block's first one; otherwise the list was changed
        // while it was joined.
        basic_block_t **target = block_at.find(first);
        KV_ASSERT(target != nullptr);
        last->data.branch.type = BLOCK_BRANCH;
        last->data.branch.block = *target;
    }
    // Each block's trailing labels, the last first, as a split removes them.
    for (basic_block_t *b = entry; b->next != nullptr; b = b->next) {
        // Labels may be freed only now that the loop above has turned the branches away from them.
        for (ocode_t *node = b->next->bblock->prev; node != b->eblock;) {
            KV_ASSERT(node->type == OC_LABEL && !node->is_immutable);
            ocode_t *before = node->prev;
            s_drop_node(u, node);
            node = before;
        }
        KV_ASSERT(b->eblock->next == b->next->bblock);
        b->eblock->next = nullptr;
        b->next->bblock->prev = nullptr;
    }
}

void s_free_basic_blocks(unit_t &u, basic_block_t *entry)
{
    // Frees the block records and their edge entries but not the nodes, which live on in the
    // function's list. Join them first, or the pieces are no longer linked together.
    opt_blocks_room_t &B = opt_blocks_room(u);
    while (entry != nullptr) {
        basic_block_t *next = entry->next;
        s_free_blockset(B, entry->succ);
        s_free_blockset(B, entry->pred);
        util_pool_free(&B.blocks, entry);
        entry = next;
    }
}

basic_block_t *opt_new_block(unit_t &u, int id)
{
    basic_block_t *block = static_cast<basic_block_t *>(util_pool_alloc(&opt_blocks_room(u).blocks));
    // Only the id is set. The split reads succ, pred and next without writing them first, so it
    // counts on the pool handing out cleared records.
    block->id = id;
    return block;
}

void opt_free_block(unit_t &u, basic_block_t *block)
{
    // Gives back the record alone; its edge entries and nodes are the caller's concern.
    util_pool_free(&opt_blocks_room(u).blocks, block);
}

void opt_release_block_storage(unit_t &u)
{
    opt_blocks_room_t &B = opt_blocks_room(u);
    // Assigning a fresh object lets go of the memory of the scratch vectors and maps, which
    // clear() would keep for the next function.
    B.split = opt_split_scratch_t();
    B.quiet.release();
}

void dumpBasicBlocks(unit_t &u, basic_block_t *entry)
{
    for (basic_block_t *b = entry; b != nullptr; b = b->next) {
        std::printf("\nBLOCK #%d:\n", static_cast<int>(b->id));
        std::printf("    predecessors: ");
        s_print_blockset(b->pred);
        std::printf("\n    successors: ");
        s_print_blockset(b->succ);
        std::printf("\n");
        for (ocode_t *node = b->bblock; node != nullptr; node = node->next)
            printOcode(u, node, 1);
    }
}

int opt_run_block_listing(unit_t &u, opt_function_t &f)
{
    std::printf("\n\n++++++++++ Dump of assembly level basic blocks\n");
    dumpBasicBlocks(u, f.entry);
    std::printf("\n++++++++++ end of assembly level basic block dump\n");
    return 0;
}

// ------------------------------------------------------------ the loop's blocks

namespace {

int s_count_blocks(const basic_block_t *entry)
{
    int n = 0;
    for (; entry != nullptr; entry = entry->next)
        n++;
    return n;
}

// What a split decides of a function's blocks, by their places in the
// block list, as one row of words: each block's count of nodes and its
// nodes, its immutability, the place of the block its branch names (or
// none), and the places of its successors and predecessors in their order.
void s_block_shape(const basic_block_t *entry, opt_split_scratch_t &split, std::vector<uintptr_t> &shape)
{
    // Stands for "no block" and also ends the successor and predecessor runs. It cannot be
    // mistaken for a place, as places count up from 0.
    constexpr uintptr_t NONE = ~uintptr_t{0};
    util_ptr_map_t<size_t> &place = split.place;
    place.clear();
    size_t count = 0;
    for (const basic_block_t *b = entry; b != nullptr; b = b->next)
        place.insert(b, count++);
    auto at = [&place](const basic_block_t *b) -> uintptr_t {
        const size_t *k = b != nullptr ? place.find(b) : nullptr;
        return k != nullptr ? *k : NONE;
    };
    shape.clear();
    for (const basic_block_t *b = entry; b != nullptr; b = b->next) {
        // The place of the node count is held with 0 and filled in afterwards: with two nodes the
        // row has grown by 3, and 3 - 1 gives 2.
        const size_t first = shape.size();
        shape.push_back(0);
        for (const ocode_t *n = b->bblock; n != nullptr; n = n->next)
            shape.push_back(reinterpret_cast<uintptr_t>(n));
        shape[first] = shape.size() - first - 1;
        shape.push_back(static_cast<uintptr_t>(b->isImmutable));
        const bool ends_in_branch = s_is_pseudo_branch(b->eblock) && b->eblock->data.branch.type == BLOCK_BRANCH;
        shape.push_back(ends_in_branch ? at(b->eblock->data.branch.block) : NONE);
        for (const blockset_t *e = b->succ; e != nullptr; e = e->next)
            shape.push_back(at(e->node));
        // Without this mark, successors {1} with predecessors {2} would give the same words as
        // successors {1, 2} with none.
        shape.push_back(NONE);
        for (const blockset_t *e = b->pred; e != nullptr; e = e->next)
            shape.push_back(at(e->node));
        shape.push_back(NONE);
    }
}

} // namespace

// Checks by really splitting: joins the blocks, splits the list anew and compares the two shapes.
// On true the kept blocks are as before. On false both block lists are freed and the nodes are one
// joined list, so `entry` may not be used again.
bool opt_blocks_same_as_split(unit_t &u, basic_block_t *entry)
{
    opt_split_scratch_t &split = opt_blocks_room(u).split;
    s_block_shape(entry, split, split.kept_shape);
    // The blocks, their branches' targets and the numbers the split gave
    // the nodes, to give them back.
    std::vector<basic_block_t *> &blocks = split.kept_blocks;
    std::vector<basic_block_t *> &targets = split.kept_targets;
    std::vector<int32_t> &seqs = split.kept_seqs;
    blocks.clear();
    targets.clear();
    seqs.clear();
    for (basic_block_t *b = entry; b != nullptr; b = b->next) {
        blocks.push_back(b);
        const bool ends_in_branch = s_is_pseudo_branch(b->eblock) && b->eblock->data.branch.type == BLOCK_BRANCH;
        targets.push_back(ends_in_branch ? b->eblock->data.branch.block : nullptr);
        for (const ocode_t *n = b->bblock; n != nullptr; n = n->next)
            seqs.push_back(n->seq);
    }
    s_convert_block_branches(entry);
    // A counter of its own, so that the trial does not use up the function's block numbers. Ids
    // are not part of the shape.
    int counter = 0;
    basic_block_t *fresh = s_calculate_basic_blocks(u, entry->bblock, &counter);
    s_block_shape(fresh, split, split.fresh_shape);
    if (split.fresh_shape != split.kept_shape) {
        s_convert_block_branches(fresh);
        s_free_basic_blocks(u, fresh);
        s_free_basic_blocks(u, entry);
        return false;
    }
    // The same cuts: the kept blocks again, their branches naming them.
    size_t n = 0;
    // The trial split pointed the branches at fresh blocks and renumbered the nodes. Equal shapes
    // mean equal nodes in equal order, so the saved numbers fit when read back in one run.
    for (size_t k = 0; k < blocks.size(); k++) {
        if (targets[k] != nullptr)
            blocks[k]->eblock->data.branch.block = targets[k];
        for (ocode_t *node = blocks[k]->bblock; node != nullptr; node = node->next)
            node->seq = seqs[n++];
    }
    // The fresh blocks go last, once no branch names them any more.
    s_free_basic_blocks(u, fresh);
    return true;
}

bool opt_block_ends_t::kept(const basic_block_t *entry) const
{
    size_t k = 0;
    // An end that was neither branch nor return may have changed, since control falls through
    // there all the same. A different branch or return node gives false, and so does a different
    // number of blocks: the test of k catches extra ones, the final comparison missing ones.
    for (const basic_block_t *b = entry; b != nullptr; b = b->next, k++)
        if (k == m_ends.size() || (m_ends[k].second && m_ends[k].first != b->eblock))
            return false;
    return k == m_ends.size();
}

void opt_block_ends_t::note(const basic_block_t *entry)
{
    m_ends.clear();
    // Kept for each block is its last node and whether that node ended it by a branch or a return;
    // kept() compares only the latter kind.
    for (const basic_block_t *b = entry; b != nullptr; b = b->next)
        m_ends.emplace_back(b->eblock, is_branch(b->eblock) || is_return(b->eblock));
}

void opt_round_blocks_t::cut(basic_block_t *kept, bool list_edited)
{
    // `kept` is what join() returned. If the joined list has not been edited since, the old blocks
    // are cut out again; otherwise they are freed and the function is split from its nodes.
    if (kept != nullptr && !list_edited) {
        opt_cut_blocks_again(m_u, kept);
        m_f.entry = kept;
    } else {
        if (kept != nullptr)
            s_free_basic_blocks(m_u, kept);
        split();
    }
    // The count is the mark by which as_split and kept_as_split notice that blocks were added or
    // removed.
    m_count = s_count_blocks(m_f.entry);
    m_reshaped = false;
    m_noted = false;
}

void opt_round_blocks_t::as_split()
{
    const bool as_made = !m_reshaped && s_count_blocks(m_f.entry) == m_count;
    // The walk of opt_blocks_as_split is made only if something changed. If it says no, or new
    // splits are demanded, the blocks are joined, freed and split anew.
    if (m_new_splits || (!as_made && !opt_blocks_as_split(m_u, m_f.entry))) {
        s_convert_block_branches(m_f.entry);
        s_free_basic_blocks(m_u, m_f.entry);
        split();
    }
    if (m_new_splits || !as_made)
        m_count = s_count_blocks(m_f.entry);
    // Noted once the blocks have their final form, as join() measures later changes against these
    // ends.
    m_ends.note(m_f.entry);
    m_noted = true;
    m_reshaped = false;
}

basic_block_t *opt_round_blocks_t::join(bool again)
{
    basic_block_t *entry = m_f.entry;
    // The blocks leave the function here: they either go to the caller, who hands them to cut(),
    // or are freed below.
    m_f.entry = nullptr;
    s_convert_block_branches(entry);
    // The blocks are worth keeping only if their ends were noted and neither their shape nor a
    // branching end has changed since. Otherwise null is returned, and cut() splits again.
    if (again && !m_new_splits && m_noted && !m_reshaped && m_ends.kept(entry))
        return entry;
    s_free_basic_blocks(m_u, entry);
    return nullptr;
}

bool opt_round_blocks_t::kept_as_split()
{
    // The costly check runs only when the blocks claim to be unchanged; if they were reshaped or
    // their number differs, the answer is true without it.
    return m_reshaped || s_count_blocks(m_f.entry) != m_count || opt_blocks_same_as_split(m_u, m_f.entry);
}

void opt_round_blocks_t::split()
{
    // Starts at the function's first node, so the nodes must be joined in one list by now. The
    // function's own counter goes on, which keeps block numbers from repeating between its splits.
    m_f.entry = s_calculate_basic_blocks(m_u, m_f.func->ocode, &m_f.counter);
}
