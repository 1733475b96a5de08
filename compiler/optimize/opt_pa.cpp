// Procedural abstraction: instruction sequences that occur more than once
// in a code section move into a new subroutine "__pa_N"; each occurrence
// becomes a CALL of it, or a jump to it when the sequence ends in a return
// or an unconditional branch.
//
// Every node carries a key (pa_key): equal instructions, equal keys, so that
// comparing sequences compares integers. The section is cut into blocks that
// are windows onto the unbroken list; a sequence never crosses a block. The
// dictionary groups equal sequences by length; the items that save the most
// program words are abstracted first.
#include <cstddef>
#include "unit.h"
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "diag.h"
#include "options.h"
#include "izx.h"
#include "obj.h"
#include "kdinst.h"
#include "opt.h"
#include "opt_pa_first.h"
#include "ptr_map.h"
#include "sym.h"
#include "trn_expr.h"
#include "type.h"

namespace {

// An occurrence of a sequence is the run's position of its first node (its
// item has its length), twice, and 1 more when it overlaps another
// occurrence of its item: then it is neither counted nor replaced.
typedef uint32_t pa_occurrence_t;

inline int32_t s_occurrence_first(pa_occurrence_t o)
{
    return static_cast<int32_t>(o >> 1);
}

inline bool s_overlaps(pa_occurrence_t o)
{
    return (o & 1) != 0;
}

struct pa_item_t {
    int32_t length; // nodes of the sequence
    int32_t count;  // occurrences without the overlap flag
    int32_t number; // in dictionary order, while the items are abstracted
    // The first position of the occurrence without the overlap flag that
    // came last: the routine is made of its nodes.
    int32_t use;
    // By their first positions: an item has one occurrence at most
    // starting at a position.
    std::vector<pa_occurrence_t> occurrences;
    // In the order they came, only for the dump.
    std::vector<pa_occurrence_t> added;
    pa_item_t *next;
};

// Keys and subroutine numbers run through the whole compilation.
int32_t s_key = 1;
unsigned long procedure_number = 0;

symbol_t *s_current_section_symbol = nullptr;
int s_block_id = 0;
basic_block_t *s_block_list = nullptr;
// The blocks of a run, which all go with it. The first run's blocks come
// one by one, into the holes that the blocks of the passes before left
// (the section's memory peaks in that run); a later run's come in chunks:
// tens of thousands of allocations and frees a run would cost more than
// the split.
class pa_block_pool_t {
public:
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
                post_error(101);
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
constexpr size_t kBlockChunk = 64 * 1024 / sizeof(basic_block_t);
pa_block_pool_t s_blocks;
// The blocks of the run before, which the section's branches still name
// when that run left them for this one.
pa_block_pool_t s_previous_blocks;
// The block branches of a run, so that the run that ends the abstraction
// turns them to labels without a walk over the section: those the split
// made, in list order with their numbers (one that an abstraction removed
// has no node), the jumps to a routine the abstraction made of nodes the
// split numbered, and the branches of the new routines, in list order.
struct pa_branch_t {
    ocode_t *node;
    ocode_t *target;    // the real instruction it went to
    int32_t target_seq; // its number, once known
    int32_t seq;
};
std::vector<pa_branch_t> s_split_branches;
std::vector<pa_branch_t> s_jumps;
std::vector<ocode_t *> s_routine_branches;
// The nodes of the last run's usable blocks in list order, those its
// abstraction removed null: the next run's first walk reads this ahead of
// itself, so that the nodes it comes to are already on their way from
// memory.
std::vector<ocode_t *> s_ahead;
constexpr size_t kAhead = 16;
pa_item_t *s_dictionary = nullptr;
int s_dictionary_entries = 0;

bool s_keyable(const ocode_t *node)
{
    return node->type >= OC_INST && node->type <= OC_BTFBC;
}

// What makes two nodes equal, as words: the first holds the node's kind
// and, for an instruction, its opcode and inline-assembly flag; an
// instruction's operands follow, each a word of its kind and literal (or
// relocation and offset) and, for a symbol, a word of the symbol; a
// branch's target and tested bit follow it. Every kind decides the words
// after it, so that reading the words gives back the fields: equal words,
// equal nodes. Trailing zero words are left out. Filled in place, so that
// looking a node up allocates nothing.
struct pa_signature_t {
    static constexpr int kWords = 1 + 2 * INST_OPERANDS;
    int32_t count;
    uint64_t word[kWords];
};

uint64_t s_hash_words(const uint64_t *word, int32_t count)
{
    uint64_t h = 0x9e3779b97f4a7c15u;
    for (int32_t k = 0; k < count; k++) {
        h ^= word[k];
        h *= 0xff51afd7ed558ccdu;
        h ^= h >> 32;
    }
    return h;
}

uint64_t s_word(int32_t value)
{
    return static_cast<uint32_t>(value);
}

uint64_t s_word(const void *pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

// Two 32-bit fields in a word.
uint64_t s_words(int32_t low, int32_t high)
{
    return s_word(low) | s_word(high) << 32;
}

// `target`: of a branch, the node it goes to, when not its own target.
const pa_signature_t &s_signature(const ocode_t *node, const ocode_t *target = nullptr)
{
    KV_ASSERT(s_keyable(node));
    static pa_signature_t sig;
    uint64_t *w = sig.word;
    int32_t n = 0;
    if (node->type == OC_INST) {
        const inst_t *ins = node->data.inst.ins;
        w[n++] = s_word(node->type) | static_cast<uint64_t>(ins->is_inline_asm) << 8 | s_word(ins->opcode) << 32;
        for (int k = 0; k < INST_OPERANDS; k++) {
            const operand_t &op = ins->operand[k];
            if (op.type == SYMBOL_OP) {
                w[n++] = SYMBOL_OP | static_cast<uint64_t>(static_cast<uint16_t>(op.reloc)) << 16 |
                         s_word(op.data.symbol.offset) << 32;
                w[n++] = s_word(op.data.symbol.sym);
            } else if (op.type == LITERAL_OP) {
                w[n++] = LITERAL_OP | s_word(op.data.literal) << 32;
            } else {
                // Of every other kind (NO_OP is 0), the kind alone.
                w[n++] = s_word(op.type) << 32;
            }
        }
    } else {
        w[n++] = s_word(node->type);
        w[n++] = s_word(target != nullptr ? target : s_get_branch_target(node));
        if (node->type >= OC_BTFBS) {
            const auto &d = node->data.branch.data;
            w[n++] = s_words(d.src_type, d.bit);
            if (d.src_type == SRC_IDX) {
                w[n++] = s_word(d.file.slot);
            } else {
                w[n++] = s_word(d.file.sym);
                w[n++] = s_words(d.offset, d.access);
            }
        }
    }
    while (n > 0 && w[n - 1] == 0)
        n--;
    sig.count = n;
    return sig;
}

// The keys of the run's equal-instruction classes, by signature: open
// addressing over slots that hold a part of the hash and where the class
// lies, so that a lookup reads one slot and, mostly, one class. A class is
// a word of its count of words and key, then its words, one after the
// other in chunks.
class pa_key_table_t {
public:
    // The key of the class of `sig`, which takes `key` when it is new
    // (*added).
    int32_t find_or_add(const pa_signature_t &sig, int32_t key, bool *added)
    {
        if ((classes_ + 1) * 2 > slots_.size())
            grow();
        const uint64_t h = s_hash_words(sig.word, sig.count);
        const uint64_t tag = h & ~kIndex;
        const size_t mask = slots_.size() - 1;
        for (size_t i = static_cast<size_t>(h) & mask;; i = (i + 1) & mask) {
            const uint64_t slot = slots_[i];
            if (slot == 0) {
                slots_[i] = tag | (store(sig, key) + 1);
                classes_++;
                *added = true;
                return key;
            }
            if ((slot & ~kIndex) == tag) {
                const uint64_t *c = at((slot & kIndex) - 1);
                if (static_cast<int32_t>(c[0]) == sig.count && s_same(c + 1, sig.word, sig.count)) {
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
    uint64_t store(const pa_signature_t &sig, int32_t key)
    {
        const size_t count = static_cast<size_t>(sig.count);
        if (chunk_ < chunks_.size() && used_ + count + 1 > kChunk) {
            chunk_++;
            used_ = 0;
        }
        if (chunk_ == chunks_.size())
            chunks_.emplace_back(new uint64_t[kChunk]);
        uint64_t *c = chunks_[chunk_].get() + used_;
        c[0] = static_cast<uint32_t>(sig.count) | static_cast<uint64_t>(static_cast<uint32_t>(key)) << 32;
        std::copy(sig.word, sig.word + count, c + 1);
        const uint64_t where = chunk_ << kChunkBits | used_;
        used_ += count + 1;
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
pa_key_table_t s_keys;

// The node before `node` that occupies program memory, skipping labels.
const ocode_t *s_previous_code(const ocode_t *node)
{
    for (node = node->prev; node != nullptr; node = node->prev)
        if (node->type != OC_LABEL)
            return node;
    return nullptr;
}

void s_print_block(const basic_block_t *b)
{
    std::printf("BLOCK %d\n", b->id);
    std::printf("%s\n", std::string(56, '=').c_str());
    for (const ocode_t *n = b->bblock; n != nullptr; n = n->next) {
        printOcode(n, 1);
        if (n == b->eblock)
            break;
    }
    std::printf("%s\n\n", std::string(56, '=').c_str());
}

void s_print_list(const char *title, const ocode_t *list)
{
    std::puts(title);
    for (const ocode_t *n = list; n != nullptr; n = n->next)
        printOcode(n, 1);
    std::puts("");
}

basic_block_t *s_new_pa_block()
{
    basic_block_t *b = s_blocks.take();
    b->id = s_block_id++;
    return b;
}

// A block leader as the split names it: each naming uses up a block number,
// and a block takes the number of the first naming of its leader, the
// node of that number (a target named before the walk came to it holds,
// until then, kBranchLeader less the index of the branch that named it).
struct pa_leader_t {
    int32_t seq;
    int32_t id;
};
constexpr int32_t kBranchLeader = -2;

// Sorts `items` by `key(item)`, 32 bits, keeping the order of equal keys:
// eleven bits at a time from the lowest, passing over a digit that all
// share and those above the largest key.
template <typename T, typename Key> void s_stable_sort_by(std::vector<T> &items, Key key)
{
    constexpr int kBits = 11;
    constexpr size_t kDigits = size_t{1} << kBits;
    uint32_t largest = 0;
    for (const T &item : items)
        largest = std::max(largest, key(item));
    std::vector<T> out;
    std::vector<size_t> at(kDigits);
    for (int shift = 0; shift < 32 && (largest >> shift) != 0; shift += kBits) {
        std::fill(at.begin(), at.end(), 0);
        for (const T &item : items)
            at[(key(item) >> shift) & (kDigits - 1)]++;
        if (at[(key(items[0]) >> shift) & (kDigits - 1)] == items.size())
            continue;
        size_t sum = 0;
        for (size_t &a : at) {
            const size_t n = a;
            a = sum;
            sum += n;
        }
        out.resize(items.size());
        for (const T &item : items)
            out[at[(key(item) >> shift) & (kDigits - 1)]++] = item;
        items.swap(out);
    }
}

int32_t s_saved_words(const pa_item_t *item)
{
    return (item->count - 1) * item->length - 2 * item->count - 1;
}

} // namespace

// ------------------------------------------------------------------ keys

// A node equal to one that has a key takes that key; any other node the
// next one. The table stands for the backward search over the section: with
// equality an equivalence, the nearest equal node before a node has the key
// of every equal node.
void s_pa_assign_key(ocode_t *node, const ocode_t *target = nullptr)
{
    if (!s_keyable(node)) {
        node->pa_key = s_key++;
        return;
    }
    bool added = false;
    node->pa_key = s_keys.find_or_add(s_signature(node, target), s_key, &added);
    if (added)
        s_key++;
}

namespace {

// The key of a node of the section being split, in list order: the first
// run gives every node its key; later runs keep the keys, and each class
// is known by its first node. A later run asks the table only for the
// nodes of its new routines: a CALL or jump of a new routine names a new
// symbol or node, which no node of the list names, so only the classes of
// RETURN can already be there, and only they are entered.
void s_pa_key_node(ocode_t *node, bool first_run)
{
    if (first_run)
        s_pa_assign_key(node);
    else if (node->type == OC_INST && node->data.inst.ins->opcode == INST_RETURN) {
        bool added = false;
        s_keys.find_or_add(s_signature(node), node->pa_key, &added);
    }
}

void s_pa_key_list(ocode_t *list, bool first_run)
{
    for (ocode_t *node = list; node != nullptr; node = node->next)
        s_pa_key_node(node, first_run);
}

} // namespace

// ------------------------------------------------------------------ blocks

ocode_t *s_pa_get_branch_target(const ocode_t *branch)
{
    ocode_t *target = s_get_branch_target(branch);
    KV_ASSERT(target != nullptr);
    return target;
}

namespace {

// The names of the routines the abstraction makes, "__pa_N". Their calls
// may go into a routine in turn: the runs nest them no deeper than the
// number of runs.
constexpr char kRoutinePrefix[] = "__pa_";

bool s_ends_in_exit(const ocode_t *last)
{
    if (last->type == OC_INST &&
        getFlowKind(last->data.inst.ins->opcode, KD_FAMILY_RUSK) == KD_FLOW_RETURN)
        return true;
    return is_unconditional_branch(last) != 0;
}

// A call of anything but a routine of the abstraction: in a sequence that
// its occurrences CALL, the callee would run one return-stack level deeper,
// in a recursion at every level of it.
bool s_is_outside_call(const inst_t *ins)
{
    if (ins->opcode != INST_CALL && ins->opcode != INST_RCALL && ins->opcode != INST_CALLW)
        return false;
    const operand_t &target = ins->operand[0];
    const symbol_t *callee = target.type == SYMBOL_OP ? target.data.symbol.sym : nullptr;
    return callee == nullptr || callee->name == nullptr ||
           std::strncmp(callee->name, kRoutinePrefix, sizeof kRoutinePrefix - 1) != 0;
}

// What the split knows of a node from its first walk: enough to cut the
// blocks, keep the later runs' keys and take the positions without
// visiting the node again.
struct pa_node_t {
    ocode_t *node;
    int32_t key; // once it has one
    uint32_t facts;
};
// The split's nodes by number, in chunks that never move: growing copies
// nothing, at the run's memory peak.
class pa_node_array_t {
public:
    void push_back(const pa_node_t &n)
    {
        if ((size_ & (kChunk - 1)) == 0)
            chunks_.emplace_back(new pa_node_t[kChunk]);
        chunks_.back()[size_ & (kChunk - 1)] = n;
        size_++;
    }
    pa_node_t &operator[](size_t i) { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
    void release()
    {
        chunks_ = std::vector<std::unique_ptr<pa_node_t[]>>();
        size_ = 0;
    }

private:
    static constexpr int kChunkBits = 12;
    static constexpr size_t kChunk = size_t{1} << kChunkBits;
    std::vector<std::unique_ptr<pa_node_t[]>> chunks_;
    size_t size_ = 0;
};
constexpr uint32_t kLabel = 1u << 0;      // OC_LABEL
constexpr uint32_t kRelocated = 1u << 1;  // a label that a relocation names
constexpr uint32_t kImmutable = 1u << 2;  // node->is_immutable
constexpr uint32_t kInlineAsm = 1u << 3;  // an instruction of inline assembly
constexpr uint32_t kWord2 = 1u << 4;      // a second word
constexpr uint32_t kNoEnd = 1u << 5;      // a branch or skip that may go on: no sequence ends on it
constexpr uint32_t kAfterSkip = 1u << 6;  // the code node before it is a skip
constexpr uint32_t kReturn = 1u << 7;     // INST_RETURN
constexpr uint32_t kAsmBracket = 1u << 8; // OC_BFUNCT of a function with inline assembly
constexpr uint32_t kSkip = 1u << 9;        // a skip
constexpr uint32_t kEndsBlock = 1u << 10;  // a branch, skip or return
constexpr uint32_t kCall = 1u << 11;       // a call of anything but a routine of the abstraction
constexpr uint32_t kExit = 1u << 12;       // a return or an unconditional branch
// The facts of an instruction that its record holds.
constexpr uint32_t kInstFacts = kInlineAsm | kWord2 | kNoEnd | kReturn | kSkip | kEndsBlock | kCall | kExit;

// The instruction facts of the nodes of the last run's split, by the
// numbers it gave them, while its nodes are as it saw them: the next run
// need not visit their records. kFactsKnown marks an entry that holds.
std::vector<uint16_t> s_inst_facts;
constexpr uint16_t kFactsKnown = 1u << 15;

// The node's instruction changed: the next run asks its record.
void s_forget_facts(const ocode_t *node)
{
    if (node->seq >= 0 && static_cast<size_t>(node->seq) < s_inst_facts.size())
        s_inst_facts[node->seq] = 0;
}

// The facts of a node that its kind decides, and an instruction's its
// opcode: whether it branches, skips, returns or ends a block.
uint32_t s_flow_facts(const ocode_t *node)
{
    uint32_t facts = 0;
    if (node->type == OC_INST) {
        const int opcode = node->data.inst.ins->opcode;
        facts |= opcode == INST_WORD2 ? kWord2 : 0;
        facts |= opcode == INST_RETURN ? kReturn : 0;
    }
    const bool branch = is_branch(node) != 0;
    facts |= branch && !is_unconditional_branch(node) ? kNoEnd : 0;
    facts |= is_skip_conditional(node) ? kSkip : 0;
    facts |= s_ends_in_exit(node) ? kExit : 0;
    return facts | (branch || is_return(node) ? kEndsBlock : 0);
}

// The same, asked once for each kind and opcode: the answers come from
// the instruction rows, and the first run asks them of every node.
uint32_t s_known_flow_facts(const ocode_t *node)
{
    constexpr uint16_t kKnown = 1u << 15;
    static_assert(((kWord2 | kReturn | kNoEnd | kSkip | kExit | kEndsBlock) & kKnown) == 0, "flow facts fit below");
    constexpr int kKinds = OC_FUNCTION + 1, kOpcodes = INST_PAGESEL + 1;
    static uint16_t known[kKinds + kOpcodes];
    const int k = node->type == OC_INST ? kKinds + node->data.inst.ins->opcode : node->type;
    if (k < 0 || k >= kKinds + kOpcodes || (node->type != OC_INST && k >= kKinds))
        return s_flow_facts(node);
    uint16_t &facts = known[k];
    if (!(facts & kKnown))
        facts = static_cast<uint16_t>(s_flow_facts(node) | kKnown);
    return facts & ~kKnown;
}

// All of a node's facts but kAfterSkip.
uint32_t s_facts(const ocode_t *node)
{
    if (node == nullptr)
        return 0;
    uint32_t facts = node->is_immutable ? kImmutable : 0;
    switch (node->type) {
    case OC_LABEL:
        return facts | kLabel | (node->data.label.used_in_relocation ? kRelocated : 0);
    case OC_BFUNCT: {
        const symbol_t *f = node->data.function.sym;
        return facts | (f != nullptr && f->data.var.has_asm ? kAsmBracket : 0);
    }
    case OC_INST: {
        const inst_t *ins = node->data.inst.ins;
        facts |= ins->is_inline_asm ? kInlineAsm : 0;
        facts |= s_is_outside_call(ins) ? kCall : 0;
        break;
    }
    default:
        break;
    }
    return facts | s_known_flow_facts(node);
}

// The facts of a node that the split numbered `seq` last run, if that
// run split the section as it is but for the instructions it forgot.
uint32_t s_facts(const ocode_t *node, int32_t seq)
{
    if (node->type == OC_INST && seq >= 0 && static_cast<size_t>(seq) < s_inst_facts.size() &&
        (s_inst_facts[seq] & kFactsKnown))
        return (node->is_immutable ? kImmutable : 0) | (s_inst_facts[seq] & kInstFacts);
    return s_facts(node);
}

// The run's positions (see pa_positions_t) are taken block by block: begun
// for `positions` of them, the usable blocks with their nodes in list order
// and the facts of the node after the last, then finished.
void s_begin_positions(size_t positions);
void s_take_positions(basic_block_t *b, const std::vector<pa_node_t> &nodes, uint32_t next_facts);

bool s_usable(const basic_block_t *b)
{
    return !b->isImmutable && b->count > 2;
}

} // namespace

// Also keys the nodes (see s_pa_key_node) in the walk over each block,
// where it is known which labels go, and takes the positions of the usable
// blocks; *keyed is false when the walk could do neither (a block of one
// label went, and branches moved on).
basic_block_t *s_pa_calculate_basic_blocks(ocode_t *list, ocode_t **last, bool first_run, bool *keyed)
{
    if (kvcc_unit().opt.dump_procedural_abstraction)
        s_print_list("\n\nBEFORE PROCEDURAL ABSTRACTION", list);
    // One walk numbers the nodes, finds the last one, gathers their facts
    // and names the leaders: in the order they are named, and each branch
    // with the leader it goes to. The first run keys the nodes there too,
    // each branch by the leader it goes to, as the walk over each block
    // would, unless a label in a function with inline assembly leaves it
    // open whether that label goes.
    pa_node_array_t nodes;
    std::vector<pa_leader_t> leaders;
    std::vector<pa_branch_t> &branches = s_split_branches;
    branches.clear();
    // A leader's number is known when it is named, or comes with the next
    // instruction the walk meets (`pending`), or after the walk from its
    // branch.
    auto lead = [&leaders](int32_t seq) { leaders.push_back({seq, s_block_id++}); };
    std::vector<size_t> pending;
    // Only the first walk asks it; its maps go before the blocks are made.
    std::optional<real_instruction_cache_t> real(std::in_place);
    auto lead_next = [&]() {
        pending.push_back(leaders.size());
        lead(-1);
    };
    lead(0);
    const int32_t key_before = s_key;
    bool keys_given = first_run;
    if (first_run)
        s_keys.clear();
    bool in_asm_function = false;
    bool after_skip = is_skip_conditional(s_previous_code(list)) != 0;
    int32_t seq = 0;
    size_t ahead = 0; // the entry of s_ahead that the walk comes to next
    for (ocode_t *node = list; node != nullptr; node = node->next) {
        KV_ASSERT(node->prev == nullptr || node->prev->next == node);
        KV_ASSERT(node->next == nullptr || node->next->prev == node);
        while (ahead < s_ahead.size() && s_ahead[ahead] == nullptr)
            ahead++;
        if (ahead < s_ahead.size() && s_ahead[ahead] == node) {
            ahead++;
            if (ahead + kAhead < s_ahead.size())
                __builtin_prefetch(s_ahead[ahead + kAhead]);
        }
        const uint32_t facts = s_facts(node, first_run ? -1 : node->seq);
        node->seq = seq++;
        *last = node;
        if (!pending.empty() && node->type >= OC_EFUNCT && node->type <= OC_BTFBC) {
            for (size_t p : pending)
                leaders[p].seq = node->seq;
            pending.clear();
        }
        if (node->type == OC_BFUNCT)
            in_asm_function = (facts & kAsmBracket) != 0;
        else if (node->type == OC_EFUNCT)
            in_asm_function = false;
        ocode_t *target = nullptr;
        if (!in_asm_function && node->type >= OC_BRANCH && node->type <= OC_BTFBC)
            target = real->get(s_pa_get_branch_target(node));
        if (keys_given) {
            if ((facts & (kLabel | kRelocated | kImmutable)) != kLabel) {
                s_pa_assign_key(node, target);
            } else if (in_asm_function) {
                keys_given = false;
                s_key = key_before;
                s_keys.clear();
            }
        }
        nodes.push_back({node, node->pa_key, facts | (after_skip ? kAfterSkip : 0)});
        if (!(facts & kLabel))
            after_skip = (facts & kSkip) != 0;
        if (node->type == OC_BFUNCT) {
            lead(node->seq);
            if (!in_asm_function && node->next != nullptr)
                lead_next();
            continue;
        }
        if (node->type == OC_EFUNCT) {
            lead(node->seq);
            continue;
        }
        if (in_asm_function)
            continue;
        if (target != nullptr) {
            // A target met already has its number.
            const int32_t t = target->seq;
            const int32_t known = t >= 0 && t < seq && nodes[t].node == target ? t : -1;
            lead(known >= 0 ? known : kBranchLeader - static_cast<int32_t>(branches.size()));
            branches.push_back({node, target, known, node->seq});
            if (node->next != nullptr)
                lead_next();
        } else if (facts & kEndsBlock) {
            // A return, and also a skip or a branch written as an
            // instruction, ends its block.
            if (node->next != nullptr)
                lead_next();
        }
    }
    KV_ASSERT(pending.empty());
    real.reset();
    s_ahead = std::vector<ocode_t *>();
    // The blocks in list order; `leaders` keeps one naming of each.
    for (pa_branch_t &branch : branches)
        if (branch.target_seq < 0)
            branch.target_seq = branch.target->seq;
    for (pa_leader_t &l : leaders)
        if (l.seq < 0)
            l.seq = branches[static_cast<size_t>(kBranchLeader - l.seq)].target_seq;
    // By number, each naming of a leader in the order it came, which is
    // that of their block numbers.
    s_stable_sort_by(leaders, [](const pa_leader_t &l) { return static_cast<uint32_t>(l.seq); });
    leaders.erase(std::unique(leaders.begin(), leaders.end(),
                              [](const pa_leader_t &x, const pa_leader_t &y) { return x.seq == y.seq; }),
                  leaders.end());
    std::vector<basic_block_t *> blocks(leaders.size());
    for (size_t k = 0; k < leaders.size(); k++) {
        basic_block_t *b = s_blocks.take();
        b->id = leaders[k].id;
        b->bblock = nodes[static_cast<size_t>(leaders[k].seq)].node;
        if (k > 0) {
            b->prev = blocks[k - 1];
            blocks[k - 1]->next = b;
        }
        blocks[k] = b;
    }
    basic_block_t *entry = blocks[0];
    for (const pa_branch_t &branch : branches) {
        auto at = std::lower_bound(leaders.begin(), leaders.end(), branch.target_seq,
                                   [](const pa_leader_t &x, int32_t seq) { return x.seq < seq; });
        ocode_t *node = branch.node;
        node->data.branch.type = BLOCK_BRANCH;
        node->data.branch.block = blocks[at - leaders.begin()];
    }
    s_previous_blocks.release();

    // One walk over each block, by the facts gathered: it runs to the node
    // before the next block's leader; it cannot be abstracted when it holds
    // an immutable node, a label a relocation names or inline assembly.
    // Labels go, except those a relocation names; a block of one label only
    // goes, and its branches go on to the next block. The block of an
    // inline-assembly function's bracket goes (its body holds no leader).
    // Every node that stays gets its key, when the first walk gave none; the
    // classes of the last run go only now, and the new ones take their
    // memory rather than new memory.
    const bool key_here = first_run && !keys_given;
    if (!first_run || key_here)
        s_keys.clear();
    std::vector<basic_block_t *> dropped;
    std::vector<size_t> usable; // by index
    size_t positions = 0;
    s_inst_facts.resize(static_cast<size_t>(seq));
    for (size_t k = 0; k < leaders.size(); k++) {
        basic_block_t *b = blocks[k];
        const int32_t from = leaders[k].seq;
        const int32_t to = k + 1 < leaders.size() ? leaders[k + 1].seq : seq;
        const bool asm_bracket = (nodes[from].facts & kAsmBracket) != 0;
        b->count = 0;
        for (int32_t i = from; i < to; i++) {
            pa_node_t &n = nodes[i];
            // The nodes this walk visits (labels that go, with the nodes
            // around them, and the nodes it keys) are asked for ahead.
            if (i + static_cast<int32_t>(kAhead) + 1 < seq) {
                const int32_t a = i + static_cast<int32_t>(kAhead);
                if (nodes[a].facts & kLabel) {
                    __builtin_prefetch(nodes[a - 1].node);
                    __builtin_prefetch(nodes[a].node);
                    __builtin_prefetch(nodes[a + 1].node);
                } else if (key_here || (!first_run && (nodes[a].facts & kReturn))) {
                    __builtin_prefetch(nodes[a].node);
                }
            }
            s_inst_facts[i] = static_cast<uint16_t>((n.facts & kInstFacts) | kFactsKnown);
            const bool is_last = i + 1 == to;
            b->count++;
            if (n.facts & (kImmutable | kRelocated | kInlineAsm))
                b->isImmutable = 1;
            if (is_last)
                b->eblock = n.node;
            if (!asm_bracket && (n.facts & (kLabel | kRelocated)) == kLabel) {
                ocode_t *label = n.node;
                if (b->bblock == label && is_last) {
                    dropped.push_back(b);
                    break;
                }
                if (b->bblock == label)
                    b->bblock = label->next;
                if (is_last)
                    b->eblock = label->prev;
                if ((n.facts & kImmutable) && key_here)
                    s_pa_key_node(label, first_run);
                remove_instruction(label);
                b->count--;
            } else if (key_here || (!first_run && (n.facts & kReturn))) {
                s_pa_key_node(n.node, first_run);
                n.key = n.node->pa_key;
            }
        }
        if (asm_bracket) {
            if (b->prev != nullptr)
                b->prev->next = b->next;
            else
                entry = b->next;
            if (b->next != nullptr)
                b->next->prev = b->prev;
        } else if (s_usable(b)) {
            usable.push_back(k);
            positions += static_cast<size_t>(b->count);
        }
    }
    // The positions, once their number is known: a usable block keeps
    // every node but its labels, which went.
    s_begin_positions(positions);
    std::vector<pa_node_t> kept;
    for (size_t k : usable) {
        const int32_t from = leaders[k].seq;
        const int32_t to = k + 1 < leaders.size() ? leaders[k + 1].seq : seq;
        kept.clear();
        for (int32_t i = from; i < to; i++)
            if (!(nodes[i].facts & kLabel))
                kept.push_back(nodes[i]);
        s_take_positions(blocks[k], kept, to < seq ? nodes[to].facts : 0);
    }
    nodes.release();
    leaders = std::vector<pa_leader_t>();
    blocks = std::vector<basic_block_t *>();
    *keyed = dropped.empty();
    if (!dropped.empty()) {
        // A branch to a dropped block goes on to the first kept block after
        // it (a run of dropped blocks passes each branch along).
        std::unordered_map<const basic_block_t *, basic_block_t *> goes_to;
        for (auto d = dropped.rbegin(); d != dropped.rend(); ++d) {
            basic_block_t *after = (*d)->next;
            KV_ASSERT(after != nullptr);
            auto further = goes_to.find(after);
            goes_to[*d] = further != goes_to.end() ? further->second : after;
        }
        for (ocode_t *n = entry->bblock; n != nullptr; n = n->next) {
            if (n->type >= OC_BRANCH && n->type <= OC_BTFBC && n->data.branch.type == BLOCK_BRANCH) {
                auto to = goes_to.find(n->data.branch.block);
                if (to != goes_to.end())
                    n->data.branch.block = to->second;
            }
        }
    }
    for (basic_block_t *b : dropped) {
        // Only a block of one label is emptied: its node goes last.
        basic_block_t *after = b->next;
        remove_instruction(b->bblock);
        if (b->prev != nullptr)
            b->prev->next = after;
        else
            entry = after;
        after->prev = b->prev;
    }
    if (kvcc_unit().opt.dump_procedural_abstraction)
        for (basic_block_t *b = entry; b != nullptr; b = b->next)
            s_print_block(b);
    return entry;
}

namespace {

// A block branch becomes a branch to a label inserted before its target
// block's first node.
void s_pa_convert_block_branch(ocode_t *n)
{
    if (!(n->type >= OC_BRANCH && n->type <= OC_BTFBC) || n->data.branch.type != BLOCK_BRANCH)
        return;
    basic_block_t *target = n->data.branch.block;
    KV_ASSERT(target != nullptr && target->bblock != nullptr);
    ocode_t *label = objInsertLabel(target->bblock);
    n->data.branch.type = LABEL_NODE_BRANCH;
    n->data.branch.label_node = label;
}

// Every block branch of the run (see s_split_branches), in list order: the
// split's and the jumps by number, then the routines'.
void s_pa_convert_run_branches()
{
    std::sort(s_jumps.begin(), s_jumps.end(),
              [](const pa_branch_t &x, const pa_branch_t &y) { return x.seq < y.seq; });
    auto jump = s_jumps.begin();
    for (const pa_branch_t &branch : s_split_branches) {
        for (; jump != s_jumps.end() && jump->seq < branch.seq; ++jump)
            s_pa_convert_block_branch(jump->node);
        if (branch.node != nullptr)
            s_pa_convert_block_branch(branch.node);
    }
    for (; jump != s_jumps.end(); ++jump)
        s_pa_convert_block_branch(jump->node);
    for (ocode_t *n : s_routine_branches)
        s_pa_convert_block_branch(n);
}

// The split's branch `node` goes.
void s_forget_branch(const ocode_t *node)
{
    auto at = std::lower_bound(s_split_branches.begin(), s_split_branches.end(), node->seq,
                               [](const pa_branch_t &x, int32_t seq) { return x.seq < seq; });
    KV_ASSERT(at != s_split_branches.end() && at->node == node);
    at->node = nullptr;
}

} // namespace

// ------------------------------------------------------------------ dictionary

pa_item_t *s_pa_create_dictionary_item(int32_t length)
{
    pa_item_t *item = new pa_item_t{};
    item->length = length;
    item->use = -1;
    return item;
}

void s_pa_free_dictionary_item(pa_item_t *item)
{
    delete item;
}

void s_pa_free_dictionary()
{
    while (s_dictionary != nullptr) {
        pa_item_t *next = s_dictionary->next;
        s_pa_free_dictionary_item(s_dictionary);
        s_dictionary = next;
    }
    s_dictionary_entries = 0;
}

namespace {

// The nodes of the usable blocks of the run, block after block, by
// position: matching compares keys in one array instead of walking the
// list. A block's nodes take consecutive positions.
struct pa_positions_t {
    std::vector<int32_t> key; // and kKeyPadding more, for reading ahead
    // The nodes, as the split left them: taken once the dictionary is
    // made, which does not read them.
    std::vector<ocode_t *> node;
    std::vector<uint8_t> flags;  // kBadEnd, kFlowCall, kFlowExit, kPlace
    // The usable blocks by their first positions.
    struct block_t {
        int32_t first;
        basic_block_t *block;
    };
    std::vector<block_t> blocks;
};
pa_positions_t s_positions;
constexpr size_t kKeyPadding = 4;
// A sequence cannot end at the position; its node calls outside the
// abstraction's routines; it returns or branches unconditionally; a
// sequence may start there (a place).
constexpr uint8_t kBadEnd = 1, kFlowCall = 2, kFlowExit = 4, kPlace = 8;

// The items of the run, by number. All occurrences of an item have the
// same length, so a new one overlaps another exactly when one starts fewer
// than that many positions away: adding an occurrence reads only its
// neighbours among the item's ordered occurrences.
std::vector<pa_item_t *> s_items;

opt_pa_first_items_t s_first_of_length;

// The last item of each length in the dictionary: a new item goes after
// the last one of the shortest length not below its own.
std::map<int32_t, pa_item_t *> s_last_of_length;

// The index among item number `id`'s sorted occurrences of the first one
// starting at or after position `pos`.
size_t s_occurrence_index(int32_t id, int32_t pos)
{
    const std::vector<pa_occurrence_t> &o = s_items[id]->occurrences;
    const pa_occurrence_t from = static_cast<pa_occurrence_t>(pos) << 1;
    // Mostly a place after all the item's occurrences.
    if (o.empty() || o.back() < from)
        return o.size();
    return static_cast<size_t>(std::lower_bound(o.begin(), o.end(), from) - o.begin());
}

// Whether item number `id` has an occurrence starting at position `pos`.
bool s_among_starts(int32_t id, int32_t pos)
{
    const std::vector<pa_occurrence_t> &o = s_items[id]->occurrences;
    const size_t at = s_occurrence_index(id, pos);
    return at < o.size() && s_occurrence_first(o[at]) == pos;
}

// Adds the occurrence starting at position `first` to item number `id`,
// which has none starting there, at `index` among its occurrences (see
// s_occurrence_index). It overlaps another when one of its neighbours
// starts fewer than the item's length away.
void s_insert_occurrence(int32_t id, int32_t first, size_t index)
{
    pa_item_t *item = s_items[id];
    const int32_t length = item->length;
    std::vector<pa_occurrence_t> &o = item->occurrences;
    const bool overlap = (index > 0 && s_occurrence_first(o[index - 1]) > first - length) ||
                         (index < o.size() && s_occurrence_first(o[index]) < first + length);
    const pa_occurrence_t n = static_cast<pa_occurrence_t>(first) << 1 | (overlap ? 1 : 0);
    o.insert(o.begin() + static_cast<std::ptrdiff_t>(index), n);
    if (kvcc_unit().opt.dump_procedural_abstraction)
        item->added.push_back(n);
    if (!overlap) {
        item->count++;
        item->use = first;
    }
    if (s_first_of_length.find(first, length) < 0)
        s_first_of_length.insert(first, length, id);
}

void s_add_occurrence(int32_t id, int32_t first)
{
    s_insert_occurrence(id, first, s_occurrence_index(id, first));
}

// The item of `length` nodes that got an occurrence starting at `pos`
// first, or -1.
int32_t s_first_item_of_length(int32_t pos, int32_t length)
{
    return s_first_of_length.find(pos, length);
}

} // namespace

namespace {

// The usable block that holds position `pos`.
const pa_positions_t::block_t &s_block_at(int32_t pos)
{
    const auto &blocks = s_positions.blocks;
    auto at = std::upper_bound(blocks.begin(), blocks.end(), pos,
                               [](int32_t p, const pa_positions_t::block_t &b) { return p < b.first; });
    KV_ASSERT(at != blocks.begin());
    return *std::prev(at);
}

// The first and the last node of an intact occurrence starting at `first`
// (see pa_spans_t).
ocode_t *s_first_node(int32_t first)
{
    return s_positions.node[first];
}

ocode_t *s_last_node(int32_t first, const pa_item_t *item)
{
    return s_positions.node[first + item->length - 1];
}

} // namespace

// Adds the pair of occurrences starting at positions `a` and `b`, `length`
// nodes each, to the item that has an occurrence starting at either, or to
// a new one. An item has one occurrence at most starting at a position.
void s_pa_add_match_to_dictionary(int32_t a, int32_t b, int32_t length)
{
    int32_t found = s_first_item_of_length(a, length);
    if (found >= 0) {
        if (!s_among_starts(found, b))
            s_add_occurrence(found, b);
        return;
    }
    // No item of this length starts at `a`.
    found = s_first_item_of_length(b, length);
    if (found >= 0) {
        s_add_occurrence(found, a);
        return;
    }
    pa_item_t *item = s_pa_create_dictionary_item(length);
    const int32_t id = static_cast<int32_t>(s_items.size());
    s_items.push_back(item);
    s_add_occurrence(id, b);
    s_add_occurrence(id, a);
    auto after = s_last_of_length.lower_bound(length);
    pa_item_t **at = after == s_last_of_length.end() ? &s_dictionary : &after->second->next;
    item->next = *at;
    *at = item;
    s_last_of_length[length] = item;
    s_dictionary_entries++;
}

namespace {

// The arrays that matching reads.
struct pa_match_view_t {
    const int32_t *key;
    const uint8_t *flags;
};

// The longest sequence abstracted: a longer one is abstracted in pieces of
// this length. Each start is compared with a bounded number of places (see
// kMaxCandidates), each compare reads at most this far, so that matching
// stays linear in the section even for code that repeats one instruction
// thousands of times, where every pair of places matches up to the
// distance between them.
constexpr int32_t kMaxSequence = 512;

// The match of the sequences at two positions a and b is their equal keys
// in step, never past a block's end nor into the other sequence's start
// (occurrences never overlap each other), nor longer than kMaxSequence
// (see s_equal_keys), then cut so that it does not end inside a two-word
// instruction or on a conditional branch or skip (whose next instruction
// would become the routine's RETURN). A sequence that does not end in an
// exit (its occurrences become CALLs) ends before its first call of
// anything but a routine of the abstraction: the callee would run a
// return-stack level deeper, and a recursive function through such a
// routine takes two levels a call, which overruns the 31 levels of the
// hardware's stack at half the depth (see s_cut_match).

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
// its block (never fewer than four at a place), at most kMaxSequence, as a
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
// `id` of `length` nodes, and `below`, the length up to which a match cut
// to `length` is found in it.
struct pa_known_t {
    int32_t id;
    int32_t length;
    int32_t below;
};

// The first place of index `q` on, before `stop`, that the start at `pos`
// (`reach` nodes at most) does not pass over for certain: it passes over a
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
// after `a` in its block whose node calls outside the abstraction's
// routines, or the block's end.
int32_t s_cut_match(const pa_match_view_t &at, int32_t a, int32_t call, int32_t k)
{
    while (k > 0 && (at.flags[a + k - 1] & kBadEnd))
        k--;
    if (k > 0 && !(at.flags[a + k - 1] & kFlowExit)) {
        k = std::min(k, call - a);
        while (k > 0 && (at.flags[a + k - 1] & kBadEnd))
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
    pa_start_items_t() : at_(static_cast<size_t>(kMaxSequence) + 1) {}
    void start(int32_t pos)
    {
        pos_ = pos;
        stamp_++;
    }
    // The match of `length` nodes with the place of index `q` at `other`,
    // later than the places asked for before with that length, goes to the
    // dictionary; the start's item of the length.
    int32_t match(int32_t q, int32_t other, int32_t length)
    {
        cursor_t &c = at_[static_cast<size_t>(length)];
        if (c.stamp != stamp_) {
            c.stamp = stamp_;
            c.at = nullptr;
            c.below = 0;
            c.id = s_first_item_of_length(pos_, length);
            if (c.id < 0) {
                // The first item of this length at the start comes now.
                s_pa_add_match_to_dictionary(pos_, other, length);
                c.id = s_first_item_of_length(pos_, length);
                return c.id;
            }
        }
        if (s_first_of_length.is_first(q, other, length, c.id))
            return c.id;
        if (c.at == nullptr)
            c.point(s_occurrence_index(c.id, other));
        const pa_occurrence_t from = static_cast<pa_occurrence_t>(other) << 1;
        const pa_occurrence_t *at = c.at;
        while (at != c.end && *at < from)
            at++;
        c.at = at;
        if (at == c.end || s_occurrence_first(*at) != other) {
            // Its occurrences move: the cursor follows them.
            const size_t index = static_cast<size_t>(at - s_items[c.id]->occurrences.data());
            s_insert_occurrence(c.id, other, index);
            c.point(index);
        }
        return c.id;
    }
    // What the start notes of the cut of `length` nodes, 0 until it does.
    int32_t &below(int32_t length) { return at_[static_cast<size_t>(length)].below; }

private:
    struct cursor_t {
        uint32_t stamp = 0;
        int32_t id = -1;
        // Among the item's occurrences, once asked for: the first not
        // before the last place, and their end.
        const pa_occurrence_t *at = nullptr;
        const pa_occurrence_t *end = nullptr;
        int32_t below = 0;
        void point(size_t index)
        {
            const std::vector<pa_occurrence_t> &o = s_items[id]->occurrences;
            at = o.data() + index;
            end = o.data() + o.size();
        }
    };
    std::vector<cursor_t> at_; // by length
    int32_t pos_ = 0;
    uint32_t stamp_ = 0;
};

// At most this many later places with the same key are compared with each
// start: the compare stays linear in the section for code that repeats one
// instruction thousands of times.
const size_t kMaxCandidates = 64;
static_assert(kMaxCandidates < kLeftOfKey, "a start's places end within what its first place counts");

} // namespace

namespace {

uint64_t s_place(int32_t key, int32_t pos)
{
    return static_cast<uint64_t>(static_cast<uint32_t>(key) ^ 0x80000000u) << 32 | static_cast<uint32_t>(pos);
}

void s_begin_positions(size_t positions)
{
    pa_positions_t &at = s_positions;
    at = pa_positions_t{};
    // A vector that grew by copying would hold both copies at the run's
    // peak.
    at.key.reserve(positions + kKeyPadding);
    at.flags.reserve(positions);
}

// A sequence does not end on a node that may go on, nor before a second
// word; it does not start on a second word nor directly after a skip,
// which would skip only the first word of the call that replaces it.
void s_take_positions(basic_block_t *b, const std::vector<pa_node_t> &nodes, uint32_t next_facts)
{
    pa_positions_t &at = s_positions;
    const int32_t count = static_cast<int32_t>(nodes.size());
    KV_ASSERT(count == b->count);
    const int32_t base = static_cast<int32_t>(at.key.size());
    at.blocks.push_back({base, b});
    for (int32_t i = 0; i < count; i++) {
        const pa_node_t &n = nodes[i];
        const uint32_t next = i + 1 < count ? nodes[i + 1].facts : next_facts;
        const bool place = i < count - 3 && !(n.facts & (kWord2 | kAfterSkip));
        at.key.push_back(n.key);
        at.flags.push_back(static_cast<uint8_t>(((next & kWord2) || (n.facts & kNoEnd) ? kBadEnd : 0) |
                                                ((n.facts & kCall) ? kFlowCall : 0) |
                                                ((n.facts & kExit) ? kFlowExit : 0) | (place ? kPlace : 0)));
    }
}

} // namespace

// The positions of the usable blocks, once more.
void s_pa_take_positions(basic_block_t *blocks)
{
    size_t positions = 0;
    for (const basic_block_t *b = blocks; b != nullptr; b = b->next)
        if (s_usable(b))
            positions += static_cast<size_t>(b->count);
    s_begin_positions(positions);
    std::vector<pa_node_t> kept;
    for (basic_block_t *b = blocks; b != nullptr; b = b->next) {
        if (!s_usable(b))
            continue;
        kept.clear();
        int32_t i = 0;
        ocode_t *node = b->bblock;
        for (; i < b->count; node = node->next, i++) {
            const bool after_skip = is_skip_conditional(s_previous_code(node)) != 0;
            kept.push_back({node, node->pa_key, s_facts(node) | (after_skip ? kAfterSkip : 0)});
        }
        s_take_positions(b, kept, s_facts(node));
    }
}

// The nodes of the positions: a usable block's nodes from its first one on,
// as the split left them. The keys and flags go, as only the dictionary
// reads them.
void s_pa_take_nodes()
{
    pa_positions_t &at = s_positions;
    at.node.resize(at.flags.size());
    at.key = std::vector<int32_t>();
    at.flags = std::vector<uint8_t>();
    for (size_t k = 0; k < at.blocks.size(); k++) {
        const basic_block_t *b = at.blocks[k].block;
        int32_t pos = at.blocks[k].first;
        for (ocode_t *node = b->bblock; pos < at.blocks[k].first + b->count; node = node->next)
            at.node[pos++] = node;
    }
}

// Sorts the places, made in the order of their positions, by key and
// position: a stable sort by key.
void s_sort_places(std::vector<uint64_t> &places)
{
    s_stable_sort_by(places, [](uint64_t p) { return static_cast<uint32_t>(p >> 32); });
}

// Matches every start place with the places of its key.
void s_pa_create_dictionary()
{
    pa_positions_t &at = s_positions;
    s_items.clear();
    s_last_of_length.clear();
    const size_t positions = at.key.size();
    at.key.insert(at.key.end(), kKeyPadding, 0);
    size_t place_count = 0;
    for (size_t pos = 0; pos < positions; pos++)
        place_count += (at.flags[pos] & kPlace) != 0;
    std::unique_ptr<pa_place_t[]> sorted;
    // Each place's index in the sorted places.
    std::vector<int32_t> rank(positions, -1);
    // By that index.
    std::vector<pa_room_t> rooms;
    {
        // Every start place of every usable block as its key and position:
        // sorted, they are grouped by key, each group in list order, and
        // the pairs of equal starts are taken from there in the order the
        // blocks and places come.
        std::vector<uint64_t> places;
        places.reserve(place_count);
        for (size_t pos = 0; pos < positions; pos++)
            if (at.flags[pos] & kPlace)
                places.push_back(s_place(at.key[pos], static_cast<int32_t>(pos)));
        s_sort_places(places);
        // What a start compares of each place, in the places' order: a start
        // reads the places of its key one after the other. Every entry is
        // written below, so none is cleared first.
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
    for (size_t k = 0; k < at.blocks.size(); k++) {
        const int32_t end = k + 1 < at.blocks.size() ? at.blocks[k + 1].first : static_cast<int32_t>(positions);
        for (int32_t pos = at.blocks[k].first; pos < end; pos++)
            if (at.flags[pos] & kPlace) {
                pa_room_t &room = rooms[rank[pos]];
                room = s_room_of(std::min(end - pos, kMaxSequence), s_left_of_key(room));
            }
    }
    s_first_of_length.clear(place_count, &rank);
    // Each start in list order meets the places of its key from the first
    // one in its own block onwards; a match of more than two nodes goes to
    // the dictionary.
    const pa_match_view_t view{at.key.data(), at.flags.data()};
    const int32_t *keys = view.key;
    pa_cut_memo_t cuts;
    pa_start_items_t items;
    for (size_t k = 0; k < at.blocks.size(); k++) {
        const int32_t block_first = at.blocks[k].first;
        const int32_t end = k + 1 < at.blocks.size() ? at.blocks[k + 1].first : static_cast<int32_t>(positions);
        // The first call at or after the start, or the block's end.
        int32_t call = block_first - 1;
        for (int32_t pos = block_first; pos < end; pos++) {
            if (!(at.flags[pos] & kPlace))
                continue;
            if (call < pos) {
                call = pos;
                while (call < end && !(at.flags[call] & kFlowCall))
                    call++;
            }
            const int32_t key = at.key[pos];
            const int32_t r = rank[pos];
            // The block's earlier places of the key come right before this
            // one, pos - block_first of them at most.
            const size_t first =
                std::lower_bound(sorted.get() + std::max(0, r - (pos - block_first)), sorted.get() + r, block_first,
                                 [key, keys](const pa_place_t &c, int32_t p) {
                                     const int32_t c_pos = static_cast<int32_t>(c.pos);
                                     return keys[c_pos] < key || (keys[c_pos] == key && c_pos < p);
                                 }) -
                sorted.get();
            // The start itself, at `r`, is passed over and not counted; the
            // places of the key end where another key begins.
            const size_t self = static_cast<size_t>(r);
            const size_t stop = std::min(first + s_left_of_key(rooms[first]),
                                         first + kMaxCandidates + (self - first < kMaxCandidates ? 1 : 0));
            // The match of `pos` and each place: fewer than three equal keys
            // need no limit, and the cut of the equal keys is the start's.
            const int32_t reach = std::min(s_room(rooms[self]), kMaxSequence);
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
                    if (known_id >= 0 &&
                        s_first_of_length.is_first(static_cast<int32_t>(q), other, known_length, known_id)) {
                        const int32_t limit = std::min({reach, s_room(rooms[q]), std::abs(other - pos)});
                        // Cut to the length again, and the item starts there.
                        if (limit >= known_length && limit < known_below) {
                            // And mostly a run of places after it.
                            q = s_pass_known(q + 1, end, sorted.get(), rooms.data(), s_first_of_length.entries(), pos,
                                             reach, {known_id, known_length, known_below}) -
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
                    const int32_t id = items.match(static_cast<int32_t>(q), other, length);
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
    }
    s_first_of_length.release(); // it names the places by `rank`
}

namespace {

pa_item_t *s_pa_merge(pa_item_t *x, pa_item_t *y)
{
    pa_item_t head{};
    pa_item_t *tail = &head;
    while (x != nullptr && y != nullptr) {
        const int32_t sx = s_saved_words(x), sy = s_saved_words(y);
        // Stable: y goes first only when it saves more, or as much with a
        // longer sequence.
        if (sy > sx || (sy == sx && y->length > x->length)) {
            tail->next = y;
            y = y->next;
        } else {
            tail->next = x;
            x = x->next;
        }
        tail = tail->next;
    }
    tail->next = x != nullptr ? x : y;
    return head.next;
}

} // namespace

pa_item_t *s_pa_sort_dictionary_by_instructions_saved(pa_item_t *dictionary)
{
    if (dictionary == nullptr || dictionary->next == nullptr)
        return dictionary;
    pa_item_t *slow = dictionary, *fast = dictionary->next;
    while (fast != nullptr && fast->next != nullptr) {
        slow = slow->next;
        fast = fast->next->next;
    }
    pa_item_t *second = slow->next;
    slow->next = nullptr;
    return s_pa_merge(s_pa_sort_dictionary_by_instructions_saved(dictionary),
                      s_pa_sort_dictionary_by_instructions_saved(second));
}

void s_pa_remove_unprofitable_items_from_dictionary()
{
    pa_item_t **at = &s_dictionary;
    while (*at != nullptr && s_saved_words(*at) > 0)
        at = &(*at)->next;
    pa_item_t *rest = *at;
    *at = nullptr;
    while (rest != nullptr) {
        pa_item_t *next = rest->next;
        s_pa_free_dictionary_item(rest);
        s_dictionary_entries--;
        rest = next;
    }
}

// ------------------------------------------------------------------ abstraction

void s_pa_print_match(const pa_item_t *item)
{
    // The occurrences that came last first.
    std::printf("%ld Matching instructions (Blocks", static_cast<long>(item->length));
    for (auto o = item->added.rbegin(); o != item->added.rend(); ++o)
        if (!s_overlaps(*o))
            std::printf(" #%d", s_block_at(s_occurrence_first(*o)).block->id);
    std::printf(")\n");
    int m = 0;
    for (auto o = item->added.rbegin(); o != item->added.rend(); ++o) {
        if (s_overlaps(*o))
            continue;
        std::printf("********** MATCH %d\n", m++);
        const ocode_t *last = s_last_node(s_occurrence_first(*o), item);
        for (const ocode_t *n = s_first_node(s_occurrence_first(*o));; n = n->next) {
            std::printf("%5ld: ", static_cast<long>(n->pa_key));
            printOcode(n, 1);
            if (n == last)
                break;
        }
    }
    std::printf("\n");
}

namespace {

// A new node of a routine, with no number of the split.
void s_link_after(ocode_t **last, ocode_t *node)
{
    node->seq = -1;
    node->prev = *last;
    (*last)->next = node;
    *last = node;
}

} // namespace

symbol_t *s_pa_create_procedure(ocode_t **last, ocode_t *first, int32_t length, int exits,
                                basic_block_t **body_block)
{
    basic_block_t *bfunct_block = s_new_pa_block();
    basic_block_t *body = s_new_pa_block();
    basic_block_t *efunct_block = s_new_pa_block();
    bfunct_block->isImmutable = body->isImmutable = efunct_block->isImmutable = 1;

    char name[40];
    std::snprintf(name, sizeof name, "%s%lu", kRoutinePrefix, procedure_number++);
    symbol_t *func = sym_create_symbol(name, type_copy(trn_default_function_type()), INTERNAL_LINKAGE, SC_STATIC);
    func->data.var.is_defined = 1;
    func->data.var.has_section = 1;
    const section_t *scn = s_current_section_symbol->data.var.section;
    const char *section_name = scn != nullptr && scn->name != nullptr ? scn->name : s_current_section_symbol->name;
    func->data.var.section_name = section_name != nullptr ? strdup(section_name) : nullptr;
    sym_begin_function(func, first->line, first->file);

    ocode_t *bf = ocodeBFunct(func, first->line, first->file);
    s_link_after(last, bf);
    bfunct_block->bblock = bfunct_block->eblock = bf;
    bfunct_block->count = 1;

    ocode_t *copy_first = nullptr;
    ocode_t *src = first;
    for (int32_t k = 0; k < length; k++, src = src->next) {
        ocode_t *copy;
        if (src->type == OC_INST) {
            copy = ocodeInst(src->data.inst.ins, src->line, src->file);
        } else {
            copy = ocodeBranchBlock(src->data.branch.block, src->line, src->file);
            copy->type = src->type;
            copy->data.branch.data = src->data.branch.data;
            s_routine_branches.push_back(copy);
        }
        copy->pa_key = src->pa_key;
        s_link_after(last, copy);
        if (copy_first == nullptr)
            copy_first = copy;
    }
    if (!exits) {
        const ocode_t *end = src != nullptr ? src->prev : *last;
        ocode_t *ret = ocodeInst(izx_RETURN(0), end->line, end->file);
        s_pa_assign_key(ret);
        s_link_after(last, ret);
    }
    body->bblock = copy_first;
    body->eblock = *last;
    body->count = length + (exits ? 0 : 1);

    ocode_t *ef = ocodeEFunct(func, (*last)->line, (*last)->file);
    s_link_after(last, ef);
    efunct_block->bblock = efunct_block->eblock = ef;
    efunct_block->count = 1;
    bf->pa_key = s_key++;
    ef->pa_key = s_key++;
    sym_end_function(func, ef->line, ef->file);

    // The new blocks go to the front of the run's list, the body first.
    efunct_block->next = s_block_list;
    if (s_block_list != nullptr)
        s_block_list->prev = efunct_block;
    bfunct_block->next = efunct_block;
    efunct_block->prev = bfunct_block;
    body->next = bfunct_block;
    bfunct_block->prev = body;
    body->prev = nullptr;
    s_block_list = body;
    if (kvcc_unit().opt.dump_procedural_abstraction) {
        s_print_block(body);
        s_print_block(bfunct_block);
        s_print_block(efunct_block);
    }
    *body_block = body;
    return func;
}

namespace {

// The occurrences without the overlap flag of the items being abstracted,
// by the position of their first node. An occurrence of an item still in
// the dictionary is intact (a replacement that touched it removed its item
// first), so its nodes are those at the positions from its first to its
// last.
struct pa_span_t {
    int32_t first;
    int32_t last;
    int32_t item; // number of its item in dictionary order
};
struct pa_spans_t {
    std::vector<pa_span_t> spans;
    int32_t widest = 0; // greatest last - first
    std::vector<int32_t> length; // by item number
    std::vector<uint8_t> gone;
};
pa_spans_t s_spans;

void s_index_spans(pa_item_t *dictionary)
{
    s_spans = pa_spans_t{};
    size_t count = 0;
    for (const pa_item_t *item = dictionary; item != nullptr; item = item->next)
        count += static_cast<size_t>(item->count);
    // Put in order by counting the spans that start at each position: the
    // order of spans that start together does not matter.
    std::vector<int32_t> at(s_positions.node.size() + 1, 0);
    for (const pa_item_t *item = dictionary; item != nullptr; item = item->next)
        for (const pa_occurrence_t o : item->occurrences)
            if (!s_overlaps(o))
                at[static_cast<size_t>(s_occurrence_first(o)) + 1]++;
    for (size_t pos = 1; pos < at.size(); pos++)
        at[pos] += at[pos - 1];
    s_spans.spans.resize(count);
    for (pa_item_t *item = dictionary; item != nullptr; item = item->next) {
        const int32_t n = static_cast<int32_t>(s_spans.length.size());
        item->number = n;
        s_spans.length.push_back(item->length);
        for (const pa_occurrence_t o : item->occurrences) {
            if (s_overlaps(o))
                continue;
            const int32_t first = s_occurrence_first(o);
            s_spans.spans[static_cast<size_t>(at[first]++)] = {first, first + item->length - 1, n};
            s_spans.widest = std::max(s_spans.widest, item->length - 1);
        }
    }
    KV_ASSERT(count == 0 || static_cast<size_t>(at[at.size() - 2]) == count);
    s_spans.gone.assign(s_spans.length.size(), 0);
}

} // namespace

// Every later item with an occurrence that overlaps one of this item's
// goes: a node of the longer occurrence (this item's when equal) is the
// first or the last node of the other. Only occurrences starting at most
// the widest span before one of this item's can meet it.
void s_pa_remove_overlaps(pa_item_t *item)
{
    const int32_t me = item->number;
    std::unordered_set<int32_t> hit;
    for (const pa_occurrence_t o : item->occurrences) {
        if (s_overlaps(o))
            continue;
        const int32_t f = s_occurrence_first(o), l = f + item->length - 1;
        auto p = std::lower_bound(s_spans.spans.begin(), s_spans.spans.end(), f - s_spans.widest,
                                  [](const pa_span_t &x, int32_t pos) { return x.first < pos; });
        for (; p != s_spans.spans.end() && p->first <= l; ++p) {
            if (p->item <= me || s_spans.gone[p->item])
                continue;
            const bool overlaps = s_spans.length[p->item] > item->length
                                      ? (p->first <= f && f <= p->last) || (p->first <= l && l <= p->last)
                                      : (f <= p->first && p->first <= l) || (f <= p->last && p->last <= l);
            if (overlaps)
                hit.insert(p->item);
        }
    }
    if (hit.empty())
        return;
    pa_item_t **at = &item->next;
    while (*at != nullptr) {
        pa_item_t *later = *at;
        const int32_t n = later->number;
        if (hit.count(n) == 0) {
            at = &later->next;
            continue;
        }
        s_spans.gone[n] = 1;
        *at = later->next;
        s_pa_free_dictionary_item(later);
        s_dictionary_entries--;
    }
}

void s_pa_replace_instructions(pa_item_t *item, symbol_t *func, basic_block_t *body, int exits,
                               int32_t copied)
{
    int32_t keys[2] = {0, 0};
    bool first_done = false;
    // In list order.
    for (const pa_occurrence_t o : item->occurrences) {
        if (s_overlaps(o))
            continue;
        const int32_t first = s_occurrence_first(o);
        ocode_t *n = s_first_node(first);
        const ocode_t *last = s_last_node(first, item);
        KV_ASSERT(n->next != nullptr && n->next->next != nullptr && n != last && n->next != last);
        // The routine's body shares the records of the occurrence it was
        // copied from; the other occurrences' records are no longer needed.
        const bool own = first != copied;
        auto release = [own](ocode_t *node) {
            if (own && node->type == OC_INST) {
                inst_free(node->data.inst.ins);
                node->data.inst.ins = nullptr;
            }
        };
        release(n);
        s_forget_facts(n);
        int used;
        if (exits) {
            // Keeps the node: it becomes a jump to the body.
            n->type = OC_BRANCH;
            std::memset(&n->data, 0, sizeof n->data);
            n->data.branch.type = BLOCK_BRANCH;
            n->data.branch.block = body;
            s_jumps.push_back({n, nullptr, -1, n->seq});
            used = 1;
        } else {
            n->type = OC_INST;
            n->data.inst.ins = izx_CALL(func, 0, 0);
            ocode_t *second = n->next;
            release(second);
            s_forget_facts(second);
            second->type = OC_INST;
            std::memset(&second->data, 0, sizeof second->data);
            second->data.inst.ins = izx_CALL2(func, 0);
            used = 2;
        }
        if (!first_done) {
            s_pa_assign_key(n);
            keys[0] = n->pa_key;
            if (used == 2) {
                s_pa_assign_key(n->next);
                keys[1] = n->next->pa_key;
            }
            first_done = true;
        } else {
            n->pa_key = keys[0];
            if (used == 2)
                n->next->pa_key = keys[1];
        }
        ocode_t *rest = used == 2 ? n->next->next : n->next;
        basic_block_t *block = s_block_at(first).block;
        for (int32_t k = used; k < item->length; k++) {
            ocode_t *next = rest->next;
            s_positions.node[first + k] = nullptr;
            release(rest);
            if (rest->type >= OC_BRANCH && rest->type <= OC_BTFBC && !rest->is_immutable)
                s_forget_branch(rest);
            remove_instruction_from_block(block, rest);
            rest = next;
        }
    }
}

int s_pa_perform_abstraction(ocode_t **last)
{
    int changed = 0;
    s_index_spans(s_dictionary);
    for (pa_item_t *item = s_dictionary; item != nullptr; item = item->next) {
        if (kvcc_unit().opt.dump_procedural_abstraction)
            s_pa_print_match(item);
        const int32_t use = item->use;
        KV_ASSERT(use >= 0);
        const int exits = s_ends_in_exit(s_last_node(use, item));
        basic_block_t *body = nullptr;
        symbol_t *func = s_pa_create_procedure(last, s_first_node(use), item->length, exits, &body);
        s_pa_remove_overlaps(item);
        s_pa_replace_instructions(item, func, body, exits, use);
        changed = 1;
    }
    s_spans = pa_spans_t{};
    return changed;
}

int perform_procedural_abstraction(symbol_t *section, ocode_t *list, int another_run)
{
    if (list == nullptr)
        return 0;
    s_current_section_symbol = section;
    ocode_t *last = list;
    s_block_id = 0;
    const bool first_run = list->pa_key == 0;
    s_blocks.chunk(first_run ? 1 : kBlockChunk);
    const int32_t key_before = s_key;
    bool keyed = false;
    s_block_list = s_pa_calculate_basic_blocks(list, &last, first_run, &keyed);
    if (s_block_list == nullptr) {
        s_blocks.release();
        s_split_branches = std::vector<pa_branch_t>();
        s_inst_facts = std::vector<uint16_t>();
        s_key = key_before;
        return 0;
    }
    if (!keyed) {
        // Again over the list as it stands now.
        s_key = key_before;
        s_keys.clear();
        s_pa_key_list(list, first_run);
        s_pa_take_positions(s_block_list);
    }
    s_pa_create_dictionary();
    s_dictionary = s_pa_sort_dictionary_by_instructions_saved(s_dictionary);
    s_pa_remove_unprofitable_items_from_dictionary();
    // Only the abstraction reads the nodes.
    if (s_dictionary != nullptr)
        s_pa_take_nodes();
    const int changed = s_pa_perform_abstraction(&last);
    if (kvcc_unit().opt.dump_procedural_abstraction)
        s_print_list("\n\nAFTER PROCEDURAL ABSTRACTION", list);
    s_pa_free_dictionary();
    if (changed && another_run && !kvcc_unit().opt.dump_procedural_abstraction)
        s_ahead = std::move(s_positions.node);
    s_positions = pa_positions_t{};
    s_items.clear();
    s_first_of_length.release();
    s_last_of_length.clear();
    // A run that another follows leaves its branches to its blocks: the
    // next run finds their targets there, and labels it would remove again
    // are not made. (The dump shows every run's list with its labels.)
    if (changed && another_run && !kvcc_unit().opt.dump_procedural_abstraction) {
        std::swap(s_previous_blocks, s_blocks);
    } else {
        s_pa_convert_run_branches();
        s_blocks.release();
        s_inst_facts = std::vector<uint16_t>();
        s_keys.release();
    }
    s_split_branches = std::vector<pa_branch_t>();
    s_jumps = std::vector<pa_branch_t>();
    s_routine_branches = std::vector<ocode_t *>();
    s_block_list = nullptr;
    return changed;
}
