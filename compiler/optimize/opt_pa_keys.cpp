// Procedural abstraction's keys (see opt_pa_keys.h for the contract): what
// makes two nodes equal as words and the table of their classes, the facts
// of a node that decide where a sequence may start and end, and the split,
// which cuts the section into blocks, keys the nodes and takes the
// positions in two walks, the second only over what the first gathered.
#include "opt_pa_keys.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>

#include "diag.h"
#include "kdinst.h"
#include "obj.h"
#include "opt_pa_section.h"
#include "sym.h"

namespace {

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
void s_signature(unit_t &u, pa_signature_t &sig, const ocode_t *node, const ocode_t *target = nullptr)
{
    KV_ASSERT(s_keyable(node));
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
        w[n++] = s_word(target != nullptr ? target : s_get_branch_target(u, node));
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
}

// The node before `node` that occupies program memory, skipping labels.
const ocode_t *s_previous_code(const ocode_t *node)
{
    for (node = node->prev; node != nullptr; node = node->prev)
        if (node->type != OC_LABEL)
            return node;
    return nullptr;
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

// How far ahead of itself a walk asks for nodes.
constexpr size_t kAhead = 16;

} // namespace

void opt_pa_print_block(unit_t &u, const basic_block_t *b)
{
    std::printf("BLOCK %d\n", b->id);
    std::printf("%s\n", std::string(56, '=').c_str());
    for (const ocode_t *n = b->bblock; n != nullptr; n = n->next) {
        printOcode(u, n, 1);
        if (n == b->eblock)
            break;
    }
    std::printf("%s\n\n", std::string(56, '=').c_str());
}

void opt_pa_print_list(unit_t &u, const char *title, const ocode_t *list)
{
    std::puts(title);
    for (const ocode_t *n = list; n != nullptr; n = n->next)
        printOcode(u, n, 1);
    std::puts("");
}

// ------------------------------------------------------------------ keys

// The table stands for the backward search over the section: with
// equality an equivalence, the nearest equal node before a node has the key
// of every equal node.
void s_pa_assign_key(unit_t &u, opt_pa_keys_t &keys, ocode_t *node, const ocode_t *target)
{
    if (!s_keyable(node)) {
        node->pa_key = keys.next++;
        return;
    }
    pa_signature_t sig;
    s_signature(u, sig, node, target);
    bool added = false;
    node->pa_key = keys.table.find_or_add(sig.word, sig.count, keys.next, &added);
    if (added)
        keys.next++;
}

namespace {

// The key of a node of the section being split, in list order: the first
// run gives every node its key; later runs keep the keys, and each class
// is known by its first node. A later run asks the table only for the
// nodes of its new routines: a CALL or jump of a new routine names a new
// symbol or node, which no node of the list names, so only the classes of
// RETURN can already be there, and only they are entered.
void s_pa_key_node(unit_t &u, opt_pa_keys_t &keys, ocode_t *node, bool first_run)
{
    if (first_run) {
        s_pa_assign_key(u, keys, node);
    } else if (node->type == OC_INST && node->data.inst.ins->opcode == INST_RETURN) {
        pa_signature_t sig;
        s_signature(u, sig, node);
        bool added = false;
        keys.table.find_or_add(sig.word, sig.count, node->pa_key, &added);
    }
}

} // namespace

void opt_pa_key_list(unit_t &u, opt_pa_keys_t &keys, ocode_t *list, bool first_run)
{
    for (ocode_t *node = list; node != nullptr; node = node->next)
        s_pa_key_node(u, keys, node, first_run);
}

// ------------------------------------------------------------------ facts

namespace {

ocode_t *s_pa_get_branch_target(unit_t &u, const ocode_t *branch)
{
    ocode_t *target = s_get_branch_target(u, branch);
    KV_ASSERT(target != nullptr);
    return target;
}

} // namespace

bool opt_pa_ends_in_exit(const ocode_t *last)
{
    if (last->type == OC_INST &&
        getFlowKind(last->data.inst.ins->opcode, KD_FAMILY_RUSK) == KD_FLOW_RETURN)
        return true;
    return is_unconditional_branch(last) != 0;
}

namespace {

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
           std::strncmp(callee->name, kPaRoutinePrefix, sizeof kPaRoutinePrefix - 1) != 0;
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

// Marks an entry of opt_pa_keys_t::inst_facts that holds.
constexpr uint16_t kFactsKnown = 1u << 15;

} // namespace

void opt_pa_forget_facts(opt_pa_keys_t &keys, const ocode_t *node)
{
    if (node->seq >= 0 && static_cast<size_t>(node->seq) < keys.inst_facts.size())
        keys.inst_facts[node->seq] = 0;
}

namespace {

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
    facts |= opt_pa_ends_in_exit(node) ? kExit : 0;
    return facts | (branch || is_return(node) ? kEndsBlock : 0);
}

// The same, asked once for each kind and opcode: the answers come from
// the instruction rows, and the first run asks them of every node.
uint32_t s_known_flow_facts(opt_pa_keys_t &keys, const ocode_t *node)
{
    constexpr uint16_t kKnown = 1u << 15;
    static_assert(((kWord2 | kReturn | kNoEnd | kSkip | kExit | kEndsBlock) & kKnown) == 0, "flow facts fit below");
    const int k = node->type == OC_INST ? kPaNodeKinds + node->data.inst.ins->opcode : node->type;
    if (k < 0 || k >= kPaFlowEntries || (node->type != OC_INST && k >= kPaNodeKinds))
        return s_flow_facts(node);
    uint16_t &facts = keys.flow_facts[k];
    if (!(facts & kKnown))
        facts = static_cast<uint16_t>(s_flow_facts(node) | kKnown);
    return facts & ~kKnown;
}

// All of a node's facts but kAfterSkip.
uint32_t s_facts(opt_pa_keys_t &keys, const ocode_t *node)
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
    return facts | s_known_flow_facts(keys, node);
}

// The facts of a node that the split numbered `seq` last run, if that
// run split the section as it is but for the instructions it forgot.
uint32_t s_facts(opt_pa_keys_t &keys, const ocode_t *node, int32_t seq)
{
    if (node->type == OC_INST && seq >= 0 && static_cast<size_t>(seq) < keys.inst_facts.size() &&
        (keys.inst_facts[seq] & kFactsKnown))
        return (node->is_immutable ? kImmutable : 0) | (keys.inst_facts[seq] & kInstFacts);
    return s_facts(keys, node);
}

} // namespace

// ------------------------------------------------------------------ blocks

namespace {

bool s_usable(const basic_block_t *b)
{
    return !b->isImmutable && b->count > 2;
}

// The run's positions are taken block by block: begun for `count` of
// them, the usable blocks with their nodes in list order and the facts of
// the node after the last.
void s_begin_positions(opt_pa_positions_t &at, size_t count)
{
    at = opt_pa_positions_t{};
    // A vector that grew by copying would hold both copies at the run's
    // peak.
    at.text.key.reserve(count + kPaKeyPadding);
    at.text.flags.reserve(count);
}

// A sequence does not end on a node that may go on (its next instruction
// would become the routine's RETURN), nor before a second word; it does not
// start on a second word nor directly after a skip, which would skip only
// the first word of the call that replaces it. A sequence whose
// occurrences become CALLs (it does not end in an exit) holds no call of
// anything but a routine of the abstraction: the callee would run a
// return-stack level deeper, and a recursive function through such a
// routine takes two levels a call, which overruns the 31 levels of the
// hardware's stack at half the depth.
void s_take_positions(opt_pa_positions_t &at, basic_block_t *b, const std::vector<pa_node_t> &nodes,
                      uint32_t next_facts)
{
    const int32_t count = static_cast<int32_t>(nodes.size());
    KV_ASSERT(count == b->count);
    at.text.block_first.push_back(static_cast<int32_t>(at.text.key.size()));
    at.block.push_back(b);
    for (int32_t i = 0; i < count; i++) {
        const pa_node_t &n = nodes[i];
        const uint32_t next = i + 1 < count ? nodes[i + 1].facts : next_facts;
        const bool place = i < count - 3 && !(n.facts & (kWord2 | kAfterSkip));
        at.text.key.push_back(n.key);
        at.text.flags.push_back(static_cast<uint8_t>(((next & kWord2) || (n.facts & kNoEnd) ? kPaBadEnd : 0) |
                                                     ((n.facts & kCall) ? kPaCall : 0) |
                                                     ((n.facts & kExit) ? kPaExit : 0) | (place ? kPaPlace : 0)));
    }
}

} // namespace

namespace {

// One run's split, from the first walk to the positions.
struct pa_split_t {
    pa_split_t(opt_pa_section_t &section, bool first) : pa(section), first_run(first) {}

    opt_pa_section_t &pa;
    const bool first_run;
    pa_node_array_t nodes; // by number
    int32_t count = 0;     // of nodes
    // The namings of the block leaders; once the blocks are made, one of
    // each, by number, as `blocks`.
    std::vector<pa_leader_t> leaders;
    std::vector<basic_block_t *> blocks;
    basic_block_t *entry = nullptr;
    bool keys_given = false; // the first walk keyed the nodes
    std::vector<basic_block_t *> dropped; // blocks of one label
    std::vector<size_t> usable;           // by index
    size_t positions = 0;                 // the usable blocks' nodes
};

// One walk numbers the nodes, finds the last one, gathers their facts and
// names the leaders: in the order they are named, and each branch with the
// leader it goes to. The first run keys the nodes there too, each branch by
// the leader it goes to, as the walk over each block would, unless a label
// in a function with inline assembly leaves it open whether that label
// goes.
void s_split_first_walk(pa_split_t &s, ocode_t *list, ocode_t **last)
{
    opt_pa_keys_t &keys = s.pa.keys;
    pa_node_array_t &nodes = s.nodes;
    std::vector<pa_leader_t> &leaders = s.leaders;
    std::vector<opt_pa_branch_t> &branches = s.pa.blocks.split_branches;
    const bool first_run = s.first_run;
    branches.clear();
    // A leader's number is known when it is named, or comes with the next
    // instruction the walk meets (`pending`), or after the walk from its
    // branch.
    int &next_id = s.pa.blocks.next_id;
    auto lead = [&leaders, &next_id](int32_t seq) { leaders.push_back({seq, next_id++}); };
    std::vector<size_t> pending;
    // Only the first walk asks it; its maps go before the blocks are made.
    std::optional<real_instruction_cache_t> real(std::in_place);
    auto lead_next = [&]() {
        pending.push_back(leaders.size());
        lead(-1);
    };
    lead(0);
    const int32_t key_before = keys.next;
    bool keys_given = first_run;
    if (first_run)
        keys.table.clear();
    bool in_asm_function = false;
    bool after_skip = is_skip_conditional(s_previous_code(list)) != 0;
    int32_t seq = 0;
    size_t ahead = 0; // the entry of keys.ahead that the walk comes to next
    for (ocode_t *node = list; node != nullptr; node = node->next) {
        KV_ASSERT(node->prev == nullptr || node->prev->next == node);
        KV_ASSERT(node->next == nullptr || node->next->prev == node);
        while (ahead < keys.ahead.size() && keys.ahead[ahead] == nullptr)
            ahead++;
        if (ahead < keys.ahead.size() && keys.ahead[ahead] == node) {
            ahead++;
            if (ahead + kAhead < keys.ahead.size())
                __builtin_prefetch(keys.ahead[ahead + kAhead]);
        }
        const uint32_t facts = s_facts(keys, node, first_run ? -1 : node->seq);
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
            target = real->get(s_pa_get_branch_target(s.pa.u, node));
        if (keys_given) {
            if ((facts & (kLabel | kRelocated | kImmutable)) != kLabel) {
                s_pa_assign_key(s.pa.u, keys, node, target);
            } else if (in_asm_function) {
                keys_given = false;
                keys.next = key_before;
                keys.table.clear();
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
    keys.ahead = std::vector<ocode_t *>();
    s.count = seq;
    s.keys_given = keys_given;
}

// The blocks in list order, one for each leader, and the split's branches
// to them.
void s_split_make_blocks(pa_split_t &s)
{
    std::vector<pa_leader_t> &leaders = s.leaders;
    std::vector<opt_pa_branch_t> &branches = s.pa.blocks.split_branches;
    for (opt_pa_branch_t &branch : branches)
        if (branch.target_seq < 0)
            branch.target_seq = branch.target->seq;
    for (pa_leader_t &l : leaders)
        if (l.seq < 0)
            l.seq = branches[static_cast<size_t>(kBranchLeader - l.seq)].target_seq;
    // By number, each naming of a leader in the order it came, which is
    // that of their block numbers.
    opt_pa_stable_sort_by(leaders, [](const pa_leader_t &l) { return static_cast<uint32_t>(l.seq); });
    leaders.erase(std::unique(leaders.begin(), leaders.end(),
                              [](const pa_leader_t &x, const pa_leader_t &y) { return x.seq == y.seq; }),
                  leaders.end());
    std::vector<basic_block_t *> &blocks = s.blocks;
    blocks.resize(leaders.size());
    for (size_t k = 0; k < leaders.size(); k++) {
        basic_block_t *b = s.pa.blocks.pool.take();
        b->id = leaders[k].id;
        b->bblock = s.nodes[static_cast<size_t>(leaders[k].seq)].node;
        if (k > 0) {
            b->prev = blocks[k - 1];
            blocks[k - 1]->next = b;
        }
        blocks[k] = b;
    }
    s.entry = blocks[0];
    for (const opt_pa_branch_t &branch : branches) {
        auto at = std::lower_bound(leaders.begin(), leaders.end(), branch.target_seq,
                                   [](const pa_leader_t &x, int32_t seq) { return x.seq < seq; });
        ocode_t *node = branch.node;
        node->data.branch.type = BLOCK_BRANCH;
        node->data.branch.block = blocks[at - leaders.begin()];
    }
}

// One walk over each block, by the facts gathered: it runs to the node
// before the next block's leader; it cannot be abstracted when it holds
// an immutable node, a label a relocation names or inline assembly.
// Labels go, except those a relocation names; a block of one label only
// goes, and its branches go on to the next block. The block of an
// inline-assembly function's bracket goes (its body holds no leader).
// Every node that stays gets its key, when the first walk gave none; the
// classes of the last run go only now, and the new ones take their
// memory rather than new memory.
void s_split_walk_blocks(pa_split_t &s)
{
    opt_pa_keys_t &keys = s.pa.keys;
    pa_node_array_t &nodes = s.nodes;
    const std::vector<pa_leader_t> &leaders = s.leaders;
    const bool first_run = s.first_run;
    const int32_t seq = s.count;
    const bool key_here = first_run && !s.keys_given;
    if (!first_run || key_here)
        keys.table.clear();
    keys.inst_facts.resize(static_cast<size_t>(seq));
    for (size_t k = 0; k < leaders.size(); k++) {
        basic_block_t *b = s.blocks[k];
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
            keys.inst_facts[i] = static_cast<uint16_t>((n.facts & kInstFacts) | kFactsKnown);
            const bool is_last = i + 1 == to;
            b->count++;
            if (n.facts & (kImmutable | kRelocated | kInlineAsm))
                b->isImmutable = 1;
            if (is_last)
                b->eblock = n.node;
            if (!asm_bracket && (n.facts & (kLabel | kRelocated)) == kLabel) {
                ocode_t *label = n.node;
                if (b->bblock == label && is_last) {
                    s.dropped.push_back(b);
                    break;
                }
                if (b->bblock == label)
                    b->bblock = label->next;
                if (is_last)
                    b->eblock = label->prev;
                if ((n.facts & kImmutable) && key_here)
                    s_pa_key_node(s.pa.u, keys, label, first_run);
                remove_instruction(s.pa.u, label);
                b->count--;
            } else if (key_here || (!first_run && (n.facts & kReturn))) {
                s_pa_key_node(s.pa.u, keys, n.node, first_run);
                n.key = n.node->pa_key;
            }
        }
        if (asm_bracket) {
            if (b->prev != nullptr)
                b->prev->next = b->next;
            else
                s.entry = b->next;
            if (b->next != nullptr)
                b->next->prev = b->prev;
        } else if (s_usable(b)) {
            s.usable.push_back(k);
            s.positions += static_cast<size_t>(b->count);
        }
    }
}

// The positions, once their number is known: a usable block keeps every
// node but its labels, which went.
void s_split_take_positions(pa_split_t &s)
{
    pa_node_array_t &nodes = s.nodes;
    const std::vector<pa_leader_t> &leaders = s.leaders;
    const int32_t seq = s.count;
    s_begin_positions(s.pa.positions, s.positions);
    std::vector<pa_node_t> kept;
    for (size_t k : s.usable) {
        const int32_t from = leaders[k].seq;
        const int32_t to = k + 1 < leaders.size() ? leaders[k + 1].seq : seq;
        kept.clear();
        for (int32_t i = from; i < to; i++)
            if (!(nodes[i].facts & kLabel))
                kept.push_back(nodes[i]);
        s_take_positions(s.pa.positions, s.blocks[k], kept, to < seq ? nodes[to].facts : 0);
    }
}

// The blocks of one label go: a branch to one goes on to the first kept
// block after it (a run of dropped blocks passes each branch along).
void s_split_drop_blocks(pa_split_t &s)
{
    if (s.dropped.empty())
        return;
    std::unordered_map<const basic_block_t *, basic_block_t *> goes_to;
    for (auto d = s.dropped.rbegin(); d != s.dropped.rend(); ++d) {
        basic_block_t *after = (*d)->next;
        KV_ASSERT(after != nullptr);
        auto further = goes_to.find(after);
        goes_to[*d] = further != goes_to.end() ? further->second : after;
    }
    for (ocode_t *n = s.entry->bblock; n != nullptr; n = n->next) {
        if (n->type >= OC_BRANCH && n->type <= OC_BTFBC && n->data.branch.type == BLOCK_BRANCH) {
            auto to = goes_to.find(n->data.branch.block);
            if (to != goes_to.end())
                n->data.branch.block = to->second;
        }
    }
    for (basic_block_t *b : s.dropped) {
        // Only a block of one label is emptied: its node goes last.
        basic_block_t *after = b->next;
        remove_instruction(s.pa.u, b->bblock);
        if (b->prev != nullptr)
            b->prev->next = after;
        else
            s.entry = after;
        after->prev = b->prev;
    }
}

} // namespace

// The split's steps, each over what the one before left; the nodes'
// records are read in the first walk only.
basic_block_t *s_pa_calculate_basic_blocks(opt_pa_section_t &pa, ocode_t *list, ocode_t **last, bool first_run,
                                           bool *keyed)
{
    if (pa.dump)
        opt_pa_print_list(pa.u, "\n\nBEFORE PROCEDURAL ABSTRACTION", list);
    pa_split_t s(pa, first_run);
    s_split_first_walk(s, list, last);
    s_split_make_blocks(s);
    pa.blocks.previous.release();
    s_split_walk_blocks(s);
    s_split_take_positions(s);
    s.nodes.release();
    s.leaders = std::vector<pa_leader_t>();
    s.blocks = std::vector<basic_block_t *>();
    *keyed = s.dropped.empty();
    s_split_drop_blocks(s);
    if (pa.dump)
        for (basic_block_t *b = s.entry; b != nullptr; b = b->next)
            opt_pa_print_block(pa.u, b);
    return s.entry;
}

void opt_pa_take_positions(opt_pa_section_t &pa, basic_block_t *blocks)
{
    size_t positions = 0;
    for (const basic_block_t *b = blocks; b != nullptr; b = b->next)
        if (s_usable(b))
            positions += static_cast<size_t>(b->count);
    s_begin_positions(pa.positions, positions);
    std::vector<pa_node_t> kept;
    for (basic_block_t *b = blocks; b != nullptr; b = b->next) {
        if (!s_usable(b))
            continue;
        kept.clear();
        int32_t i = 0;
        ocode_t *node = b->bblock;
        for (; i < b->count; node = node->next, i++) {
            const bool after_skip = is_skip_conditional(s_previous_code(node)) != 0;
            kept.push_back({node, node->pa_key, s_facts(pa.keys, node) | (after_skip ? kAfterSkip : 0)});
        }
        s_take_positions(pa.positions, b, kept, s_facts(pa.keys, node));
    }
}

void opt_pa_take_nodes(opt_pa_positions_t &at)
{
    at.node.resize(at.text.flags.size());
    at.text.key = std::vector<int32_t>();
    at.text.flags = std::vector<uint8_t>();
    for (size_t k = 0; k < at.block.size(); k++) {
        const basic_block_t *b = at.block[k];
        const int32_t first = at.text.block_first[k];
        int32_t pos = first;
        for (ocode_t *node = b->bblock; pos < first + b->count; node = node->next)
            at.node[pos++] = node;
    }
}
