// Branches: the list-level clean-up before blocks are built, the inversion
// of a conditional branch over a lone jump, CALL before RETURN, and the
// resolution of every branch pseudo-instruction to the machine form that
// reaches its target (distances in program words).
#include "opt.h"

#include <algorithm>

#include <cstring>
#include <unordered_set>
#include <vector>

#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "kdreloc.h"
#include "sym.h"

namespace {

// Machine forms of the conditional kinds: the short form branches (or, for
// a bit test, skips the next word) when the condition holds; the inverted
// form is the test of the inverse kind.
struct branch_form_t {
    int kind;
    int inverse;
    int short_opcode;
    int inverted_opcode;
};

const branch_form_t s_forms[] = {
    {OC_BZ, OC_BNZ, INST_BZ, INST_BNZ},         {OC_BNZ, OC_BZ, INST_BNZ, INST_BZ},
    {OC_BC, OC_BNC, INST_BC, INST_BNC},         {OC_BNC, OC_BC, INST_BNC, INST_BC},
    {OC_BOV, OC_BNOV, INST_BOV, INST_BNOV},     {OC_BNOV, OC_BOV, INST_BNOV, INST_BOV},
    {OC_BN, OC_BNN, INST_BN, INST_BNN},         {OC_BNN, OC_BN, INST_BNN, INST_BN},
    {OC_BTFBS, OC_BTFBC, INST_BTFSS, INST_BTFSC}, {OC_BTFBC, OC_BTFBS, INST_BTFSC, INST_BTFSS},
};

const branch_form_t &s_form(int kind)
{
    for (const branch_form_t &form : s_forms)
        if (form.kind == kind)
            return form;
    KV_ASSERT(!"not a conditional branch");
    return s_forms[0];
}

bool s_is_pseudo(const ocode_t *node)
{
    return node != nullptr && node->type >= OC_BRANCH && node->type <= OC_BTFBC;
}

bool s_is_conditional_pseudo(const ocode_t *node)
{
    return node != nullptr && node->type >= OC_BZ && node->type <= OC_BTFBC;
}

bool s_is_bit_test(const ocode_t *node)
{
    return node->type == OC_BTFBS || node->type == OC_BTFBC;
}

bool s_is_opcode(const ocode_t *node, int opcode)
{
    return node != nullptr && node->type == OC_INST && node->data.inst.ins->opcode == opcode;
}

// The same tested bit: symbol, offset, bit and access, or frame slot and bit.
bool s_same_tested_bit(const ocode_t *a, const ocode_t *b)
{
    const auto &x = a->data.branch.data;
    const auto &y = b->data.branch.data;
    if (x.src_type != y.src_type || x.bit != y.bit)
        return false;
    if (x.src_type == SRC_IDX)
        return x.file.slot == y.file.slot;
    return x.file.sym == y.file.sym && x.offset == y.offset && x.access == y.access;
}

// The node becomes an instruction node holding the record.
void s_make_inst(ocode_t *node, inst_t *ins)
{
    std::memset(&node->data, 0, sizeof node->data);
    node->type = OC_INST;
    node->data.inst.ins = ins;
}

ocode_t *s_insert_after(ocode_t *node, inst_t *ins)
{
    ocode_t *added = ocodeInst(ins, node->line, node->file);
    added->prev = node;
    added->next = node->next;
    if (node->next != nullptr)
        node->next->prev = added;
    node->next = added;
    return added;
}

// The sizes of a list's nodes by their numbers, as sums over ranges
// (a Fenwick tree), kept current while resolution changes sizes: a distance
// costs a logarithm of the list instead of a walk. The nodes are added in
// list order, each taking its number, and the sums built once at the end.
class distance_index_t {
public:
    void add(ocode_t *node)
    {
        node->seq = static_cast<int32_t>(cSize.size());
        cSize.push_back(s_max_instruction_size(node));
        if (node->type == OC_BFUNCT)
            cFunctions.insert(node);
    }
    void finish()
    {
        cTree.assign(cSize.size() + 1, 0);
        for (size_t i = 0; i < cSize.size(); i++) {
            cTree[i + 1] += cSize[i];
            const size_t up = (i + 1) + ((i + 1) & -(i + 1));
            if (up < cTree.size())
                cTree[up] += cTree[i + 1];
        }
    }
    // Whether `node` is a node of the list (only function brackets are
    // asked: a callee may lie in another list).
    bool holds(const ocode_t *node) const
    {
        return node->type != OC_BFUNCT || cFunctions.count(node) != 0;
    }
    // The node numbered `seq` now has `size` words.
    void resize(int seq, int32_t size)
    {
        const int32_t delta = size - cSize[seq];
        cSize[seq] = size;
        for (size_t i = static_cast<size_t>(seq) + 1; i < cTree.size(); i += i & -i)
            cTree[i] += delta;
    }
    // Words of the nodes numbered from `from` up to, not including, `to`.
    int32_t words(int from, int to) const { return prefix(to) - prefix(from); }

private:
    int32_t prefix(int n) const
    {
        int32_t sum = 0;
        for (size_t i = static_cast<size_t>(n); i > 0; i -= i & -i)
            sum += cTree[i];
        return sum;
    }
    std::vector<int32_t> cSize;
    std::vector<int32_t> cTree;
    std::unordered_set<const ocode_t *> cFunctions;
};

// Words of the nodes from `node` to `target` by the current sizes of the
// list being resolved: for a target before the node the nodes from the
// target up to the node, for one after it one word plus the nodes after it
// up to the target; OPT_FAR from OPT_BRA_REACH words, which no relative
// form reaches. -1 when the target is not in the list.
int32_t s_words_between(const distance_index_t &distances, const ocode_t *node, const ocode_t *target)
{
    if (target == node)
        return 0;
    if (!distances.holds(target))
        return -1;
    const int32_t words = target->seq < node->seq ? distances.words(target->seq, node->seq)
                                                  : 1 + distances.words(node->seq + 1, target->seq + 1);
    return words < OPT_BRA_REACH ? words : OPT_FAR;
}

// The label node a branch reaches at resolution.
ocode_t *s_target_label(const ocode_t *node)
{
    ocode_t *target = nullptr;
    if (node->data.branch.type == LABEL_BRANCH && node->data.branch.label != nullptr)
        target = node->data.branch.label->data.var.ocode;
    else if (node->data.branch.type == LABEL_NODE_BRANCH)
        target = node->data.branch.label_node;
    KV_ASSERT(target != nullptr);
    return target;
}

bool s_is_forward(const ocode_t *node)
{
    return s_target_label(node)->seq > node->seq;
}

// Gives a label node without a symbol a temporary label of its own.
symbol_t *s_name_label_node(unit_t &u, ocode_t *label)
{
    symbol_t *sym = sym_temp_label(u, label->line, label->file);
    label->data.label.sym = sym;
    sym->data.var.ocode = label;
    return sym;
}

// The label a GOTO names; it is marked so that it reaches the object file.
symbol_t *s_goto_label(unit_t &u, const ocode_t *node)
{
    if (node->data.branch.type == LABEL_BRANCH) {
        symbol_t *sym = node->data.branch.label;
        KV_ASSERT(sym != nullptr);
        ocode_t *label = sym->data.var.ocode;
        if (sym->type == SYM_LABEL && label != nullptr && label->type == OC_LABEL)
            label->data.label.used_in_relocation = 1;
        return sym;
    }
    KV_ASSERT(node->data.branch.type == LABEL_NODE_BRANCH && node->data.branch.label_node != nullptr);
    ocode_t *label = node->data.branch.label_node;
    symbol_t *sym = s_name_label_node(u, label);
    label->data.label.used_in_relocation = 1;
    return sym;
}

// A bit-test skip instruction on the branch's tested bit.
inst_t *s_skip(int opcode, const ocode_t *node)
{
    const auto &bit = node->data.branch.data;
    bool set = opcode == INST_BTFSS;
    if (bit.src_type == SRC_IDX)
        return set ? izx_BTFSS_idx(static_cast<uint8_t>(bit.file.slot), bit.bit)
                   : izx_BTFSC_idx(static_cast<uint8_t>(bit.file.slot), bit.bit);
    KV_ASSERT(bit.src_type == SRC_SYMBOL);
    return set ? izx_BTFSS(bit.file.sym, bit.offset, bit.bit) : izx_BTFSC(bit.file.sym, bit.offset, bit.bit);
}

// The inverted test that jumps over the next `words` words.
inst_t *s_inverted_test(const ocode_t *node, int32_t words)
{
    const branch_form_t &form = s_form(node->type);
    if (s_is_bit_test(node))
        return s_skip(form.inverted_opcode, node);
    return izx_opLW(form.inverted_opcode, words);
}

void s_resolve_to_RCALL(unit_t &u, ocode_t *call)
{
    inst_t *ins = call->data.inst.ins;
    KV_ASSERT(s_is_opcode(call->next, WORD2));
    ins->opcode = INST_RCALL;
    ins->operand[0].reloc = RELOCT_BRA;
    ins->operand[1] = operand_t{}; // RCALL has no fast-call bit
    remove_instruction(u, call->next);
}

// What a pass of the shortest or the inverted forms looks at: the branches
// not yet resolved and the calls not yet turned into RCALL, in list order.
// Between passes the list only loses second words of calls (their sizes
// become 0), so the numbers and the index of sizes stand for every pass, and
// each candidate keeps its own and its target's number: a pass reads the
// index, not the list.
struct short_form_candidate_t {
    enum kind_t : uint8_t { CALL, JUMP, CONDITIONAL, BIT_TEST };
    ocode_t *node;
    int32_t seq;
    int32_t target; // -1: no relative form reaches it
    kind_t kind;
};

// Words from the candidate to its target (see s_words_between), OPT_FAR
// when no relative form reaches it.
int32_t s_candidate_distance(const short_form_candidate_t &c, const distance_index_t &distances)
{
    if (c.target < 0)
        return OPT_FAR;
    const int32_t words = c.target < c.seq ? distances.words(c.target, c.seq)
                                           : 1 + distances.words(c.seq + 1, c.target + 1);
    return words < OPT_BRA_REACH ? words : OPT_FAR;
}

// The function a near call can reach: a callee of the caller's section
// whose body is in the list; null for any other.
const ocode_t *s_near_callee(const ocode_t *call, const symbol_t *function, const distance_index_t &distances)
{
    const operand_t &op = call->data.inst.ins->operand[0];
    if (op.type != SYMBOL_OP || op.data.symbol.sym == nullptr)
        return nullptr;
    const symbol_t *callee = op.data.symbol.sym;
    if (!callee->data.var.has_section || !function->data.var.has_section ||
        callee->data.var.section_name == nullptr || function->data.var.section_name == nullptr ||
        std::strcmp(callee->data.var.section_name, function->data.var.section_name) != 0)
        return nullptr;
    const ocode_t *target = callee->data.var.ocode;
    if (target == nullptr || target->type != OC_BFUNCT || !distances.holds(target))
        return nullptr;
    return target;
}

// The label a branch reaches, null when it names no label of the code.
const ocode_t *s_branch_label(const ocode_t *node)
{
    if (node->data.branch.type == LABEL_NODE_BRANCH)
        return node->data.branch.label_node;
    KV_ASSERT(node->data.branch.type == LABEL_BRANCH);
    const symbol_t *sym = node->data.branch.label;
    if (sym == nullptr || sym->type != SYM_LABEL)
        return nullptr;
    return sym->data.var.ocode;
}

void s_call_before_return(unit_t &u, ocode_t *p);

// Whether a branch before its target has only nodes of no size between
// (labels): its distance is 1. The walk stops at the first word, where
// s_max_distance_to_branch_target would walk on to the target or to the
// end of the relative reach.
bool s_jumps_over_labels_only(const ocode_t *branch)
{
    const ocode_t *target = nullptr;
    if (branch->data.branch.type == LABEL_BRANCH) {
        const symbol_t *sym = branch->data.branch.label;
        if (sym == nullptr || sym->type != SYM_LABEL)
            return false;
        target = sym->data.var.ocode;
    } else {
        KV_ASSERT(branch->data.branch.type == LABEL_NODE_BRANCH);
        target = branch->data.branch.label_node;
    }
    KV_ASSERT(target != nullptr);
    for (const ocode_t *p = branch->next; p != nullptr; p = p->next) {
        if (s_max_instruction_size(p) != 0)
            return false;
        if (p == target)
            return true;
    }
    KV_ASSERT(!"branch target not in the list");
    return false;
}

// One walk over the list numbers the nodes, takes their sizes and gathers
// the candidates; their targets' numbers are read once the walk is done.
// With `calls_before_returns` the walk first gives each node the clean-up of
// s_post_process_peephole_optimizations.
std::vector<short_form_candidate_t> s_index_list(unit_t &u, ocode_t *list, distance_index_t &distances,
                                                 bool calls_before_returns)
{
    std::vector<short_form_candidate_t> candidates;
    std::vector<const ocode_t *> targets;
    std::vector<std::pair<size_t, const symbol_t *>> calls; // candidate, caller
    symbol_t *function = nullptr;
    for (ocode_t *p = list; p != nullptr; p = p->next) {
        KV_ASSERT(p->prev == nullptr || p->prev->next == p);
        if (calls_before_returns)
            s_call_before_return(u, p);
        KV_ASSERT(p->next == nullptr || p->next->prev == p);
        distances.add(p);
        if (p->type == OC_BFUNCT) {
            function = p->data.function.sym;
        } else if (p->type == OC_EFUNCT) {
            function = nullptr;
        } else if (s_is_pseudo(p) && p->data.branch.resolved == NOT_RESOLVED) {
            const auto kind = p->type == OC_BRANCH      ? short_form_candidate_t::JUMP
                              : s_is_bit_test(p)         ? short_form_candidate_t::BIT_TEST
                                                         : short_form_candidate_t::CONDITIONAL;
            candidates.push_back({p, p->seq, -1, kind});
            targets.push_back(s_branch_label(p));
        } else if (is_call(p) && !p->data.inst.ins->is_inline_asm) {
            KV_ASSERT(function != nullptr);
            calls.emplace_back(candidates.size(), function);
            candidates.push_back({p, p->seq, -1, short_form_candidate_t::CALL});
            targets.push_back(nullptr);
        }
    }
    distances.finish();
    // Every function bracket is known now.
    for (const auto &[k, caller] : calls)
        targets[k] = s_near_callee(candidates[k].node, caller, distances);
    for (size_t k = 0; k < candidates.size(); k++) {
        if (targets[k] == nullptr)
            continue;
        KV_ASSERT(targets[k] != candidates[k].node);
        candidates[k].target = targets[k]->seq;
    }
    return candidates;
}

// One pass of the shortest forms; true when a form was chosen. The
// candidates that took a form leave the list.
bool s_choose_short_forms(unit_t &u, std::vector<short_form_candidate_t> &candidates, distance_index_t &distances)
{
    bool changed = false;
    size_t kept = 0;
    for (const short_form_candidate_t &c : candidates) {
        ocode_t *p = c.node;
        const int32_t d = s_candidate_distance(c, distances);
        bool chosen;
        switch (c.kind) {
        case short_form_candidate_t::JUMP: chosen = d < OPT_BRA_REACH; break;
        case short_form_candidate_t::CONDITIONAL: chosen = d < OPT_BCOND_REACH; break;
        // The skip form: the bit skips the one word between.
        case short_form_candidate_t::BIT_TEST: chosen = d == 2 && c.target > c.seq; break;
        default: chosen = d < OPT_BRA_REACH; break;
        }
        if (chosen && c.kind != short_form_candidate_t::CALL) {
            p->data.branch.resolved = c.kind == short_form_candidate_t::JUMP ? RESOLVED_BRA : RESOLVED_SHORT;
            distances.resize(c.seq, s_max_instruction_size(p));
        } else if (chosen) {
            const ocode_t *word2 = p->next;
            const int word2_seq = word2->seq;
            s_resolve_to_RCALL(u, p);
            if (p->next != word2)
                distances.resize(word2_seq, 0);
        }
        changed |= chosen;
        if (!chosen)
            candidates[kept++] = c;
    }
    candidates.resize(kept);
    return changed;
}

// One pass of the inverted forms over BRA, over the conditional branches
// left; true when one was chosen. Those that took the form leave the list.
bool s_choose_inverted_forms(std::vector<short_form_candidate_t> &branches, distance_index_t &distances)
{
    bool changed = false;
    size_t kept = 0;
    for (const short_form_candidate_t &c : branches) {
        if (s_candidate_distance(c, distances) < OPT_BRA_REACH) {
            c.node->data.branch.resolved = RESOLVED_INVERTED_BRA;
            distances.resize(c.seq, s_max_instruction_size(c.node));
            changed = true;
        } else {
            branches[kept++] = c;
        }
    }
    branches.resize(kept);
    return changed;
}

// A label of the list, and whether its function holds inline assembly.
struct list_label_t {
    ocode_t *node;
    bool inline_asm;
};

// Labels that no relocation needs go; in a function with inline assembly
// every named label stays. `labels` holds the list's labels in list order.
// Returns the first node.
ocode_t *s_remove_unused_labels(unit_t &u, ocode_t *list, const std::vector<list_label_t> &labels)
{
    ocode_t *head = list;
    for (const list_label_t &l : labels) {
        ocode_t *p = l.node;
        if (l.inline_asm && p->data.label.sym != nullptr)
            p->data.label.used_in_relocation = 1;
        if (!p->data.label.used_in_relocation) {
            if (p == head)
                head = p->next;
            remove_instruction(u, p);
        }
    }
    return head;
}

} // namespace

// ------------------------------------------------------------ sizes

int32_t s_max_instruction_size(const ocode_t *node)
{
    if (node->type == OC_INST)
        return 1;
    if (!s_is_pseudo(node))
        return 0;
    switch (node->data.branch.resolved) {
    case NOT_RESOLVED: return node->type == OC_BRANCH ? 2 : 3;
    case RESOLVED_BRA:
    case RESOLVED_SHORT: return 1;
    case RESOLVED_INVERTED_BRA:
    case RESOLVED_GOTO: return 2;
    case RESOLVED_INVERTED_GOTO: return 3;
    default: KV_ASSERT(!"branch in an unexpected state"); return 0;
    }
}

namespace {

// Words from a branch or call to its target in the list being resolved.
int32_t s_max_distance_to_branch_target(const distance_index_t &distances, ocode_t *node)
{
    if (node->type == OC_INST) {
        KV_ASSERT(is_call(node));
        // A callee without its body in this list is out of reach.
        const operand_t &op = node->data.inst.ins->operand[0];
        const ocode_t *target = op.type == SYMBOL_OP && op.data.symbol.sym != nullptr
                                    ? op.data.symbol.sym->data.var.ocode
                                    : nullptr;
        if (target == nullptr || target->type != OC_BFUNCT)
            return OPT_FAR;
        int32_t words = s_words_between(distances, node, target);
        return words < 0 ? OPT_FAR : words;
    }
    KV_ASSERT(s_is_pseudo(node));
    const ocode_t *target = nullptr;
    switch (node->data.branch.type) {
    case LABEL_BRANCH: {
        const symbol_t *sym = node->data.branch.label;
        if (sym == nullptr || sym->type != SYM_LABEL)
            return OPT_FAR;
        target = sym->data.var.ocode;
        break;
    }
    case LABEL_NODE_BRANCH:
        target = node->data.branch.label_node;
        break;
    default:
        KV_ASSERT(!"literal or block target at resolution");
    }
    KV_ASSERT(target != nullptr);
    int32_t words = s_words_between(distances, node, target);
    KV_ASSERT(words >= 0); // the target lies in the list
    return words;
}

} // namespace

// ------------------------------------------------------------ list level

int s_branch_optimizations(unit_t &u, ocode_t *function, bool *edited)
{
    int changed = 0;
    real_instruction_cache_t real;
    auto real_target = [&u, &real](const ocode_t *branch) { return real.get(s_get_branch_target(u, branch)); };
    auto remove = [&u, &real, edited](ocode_t *node) {
        real.forget(node);
        remove_instruction(u, node);
        if (edited != nullptr)
            *edited = true;
    };
    ocode_t *p = function;
    while (p != nullptr && p->type != OC_EFUNCT) {
        // A conditional branch to where the jump after it goes anyway.
        if (s_is_conditional_pseudo(p) && p->next != nullptr && p->next->type == OC_BRANCH &&
            s_get_branch_target(u, p) == s_get_branch_target(u, p->next)) {
            ocode_t *jump = p->next;
            remove(p);
            p = jump;
        }
        // A conditional branch to the same test goes where that test goes.
        if (s_is_conditional_pseudo(p)) {
            ocode_t *t = real_target(p);
            if (t->type == p->type && t != p && (!s_is_bit_test(p) || s_same_tested_bit(p, t)) &&
                real_target(t) != t) {
                p->data.branch = t->data.branch;
                changed = 1;
                p = p->next;
                continue;
            }
        }
        if (s_is_pseudo(p)) {
            ocode_t *target = s_get_branch_target(u, p);
            ocode_t *t = real.get(target);
            if (t->seq > p->seq && s_jumps_over_labels_only(p)) {
                // It jumps over labels only.
                ocode_t *next = p->next;
                remove(p);
                changed = 1;
                p = next;
                continue;
            }
            if (t->type == OC_BRANCH && t != p && real_target(t) != t) {
                // A branch to a jump goes where the jump goes.
                const auto tested = p->data.branch.data;
                p->data.branch = t->data.branch;
                p->data.branch.data = tested;
                changed = 1;
            } else if (p->type == OC_BRANCH && is_return(t)) {
                // A jump to a return returns.
                s_make_inst(p, inst_copy(t->data.inst.ins));
                changed = 1;
            }
        }
        p = p->next;
    }
    if (changed && edited != nullptr)
        *edited = true;
    return changed;
}

// ------------------------------------------------------------ block level

int s_block_branch_optimizations(unit_t &u, basic_block_t *entry)
{
    int changed = 0;
    for (basic_block_t *b = entry; b != nullptr; b = b->next) {
        ocode_t *branch = b->eblock;
        basic_block_t *n = b->next;
        if (!s_is_conditional_pseudo(branch) || n == nullptr || n->bblock != n->eblock ||
            n->bblock->type != OC_BRANCH || branch->data.branch.block != n->next ||
            n->pred == nullptr || n->pred->next != nullptr)
            continue;
        KV_ASSERT(n->pred->node == b);
        ocode_t *jump = n->bblock;
        basic_block_t *j = jump->data.branch.block;
        KV_ASSERT(n->succ != nullptr && n->succ->next == nullptr && n->succ->node == j);
        // Branch if not the condition to where the jump went.
        branch->type = s_form(branch->type).inverse;
        branch->data.branch.block = j;
        // The jump's block goes; b now reaches J itself.
        s_bypass_block(u, b, n, j);
        s_remove_block(u, n);
        changed = 1;
    }
    return changed;
}

int opt_run_list_branches(unit_t &u, opt_function_t &f)
{
    // A conditional branch before a jump to the same place goes without
    // asking for another round, but the list is edited.
    bool edited = false;
    int result = 0;
    while (s_branch_optimizations(u, f.func->ocode, &edited))
        result = OPT_PASS_CHANGED;
    return result | (edited ? OPT_PASS_EDITED : 0);
}

int opt_run_block_branches(unit_t &u, opt_function_t &f)
{
    int result = 0;
    while (s_block_branch_optimizations(u, f.entry))
        result = OPT_PASS_CHANGED;
    return result;
}

// ------------------------------------------------------------ section level

namespace {

// A CALL just before a RETURN becomes a GOTO and the RETURN goes.
void s_call_before_return(unit_t &u, ocode_t *p)
{
    if (!is_call(p) || p->next == nullptr)
        return;
    ocode_t *ret = p->next->next;
    if (!s_is_opcode(ret, INST_RETURN) || p->is_immutable || ret->is_immutable)
        return;
    KV_ASSERT(s_is_opcode(p->next, WORD2)); // keeps its CALL2 relocation
    inst_t *call = p->data.inst.ins;
    const inst_t *r = ret->data.inst.ins;
    // The user's own code stays as written, and a return that restores
    // the fast-register copies is not the callee's return.
    if (call->is_inline_asm || r->is_inline_asm ||
        (r->operand[0].type == LITERAL_OP && r->operand[0].data.literal != 0))
        return;
    call->opcode = INST_GOTO;
    if (call->operand[0].type == SYMBOL_OP)
        call->operand[0].reloc = RELOCT_GOTO;
    call->operand[1] = operand_t{};
    remove_instruction(u, ret);
}

} // namespace

int s_post_process_peephole_optimizations(unit_t &u, ocode_t *list)
{
    for (ocode_t *p = list; p != nullptr; p = p->next)
        s_call_before_return(u, p);
    return 0;
}

namespace {

void s_resolve_to_BRA(const distance_index_t &distances, ocode_t *node)
{
    KV_ASSERT(node->type == OC_BRANCH);
    int32_t d = s_max_distance_to_branch_target(distances, node);
    int32_t n = s_is_forward(node) ? d - 1 : -(d + 1);
    s_make_inst(node, izx_BRA(n));
}

void s_resolve_to_BCOND(const distance_index_t &distances, ocode_t *node)
{
    const branch_form_t &form = s_form(node->type);
    int32_t d = s_max_distance_to_branch_target(distances, node);
    int32_t n = s_is_forward(node) ? d - 1 : -(d + 1);
    if (s_is_bit_test(node)) {
        KV_ASSERT(n == 1);
        s_make_inst(node, s_skip(form.short_opcode, node));
    } else {
        s_make_inst(node, izx_opLW(form.short_opcode, n));
    }
}

void s_resolve_to_BRACOND(unit_t &u, const distance_index_t &distances, ocode_t *node)
{
    ocode_t *label = s_target_label(node);
    if (node->data.branch.type == LABEL_NODE_BRANCH && label->data.label.sym == nullptr)
        s_name_label_node(u, label); // not marked: the BRA needs no relocation
    int32_t d = s_max_distance_to_branch_target(distances, node);
    int32_t n = label->seq > node->seq ? d - 1 : -(d + 2);
    s_make_inst(node, s_inverted_test(node, 1));
    s_insert_after(node, izx_BRA(n));
}

void s_resolve_to_GOTO(unit_t &u, ocode_t *node, symbol_t *)
{
    KV_ASSERT(node->type == OC_BRANCH);
    symbol_t *label = s_goto_label(u, node);
    s_make_inst(node, izx_GOTO(label, 0));
    s_insert_after(node, izx_GOTO2(label, 0));
}

void s_resolve_to_GOTOCOND(unit_t &u, ocode_t *node, symbol_t *)
{
    symbol_t *label = s_goto_label(u, node);
    s_make_inst(node, s_inverted_test(node, 2));
    ocode_t *jump = s_insert_after(node, izx_GOTO(label, 0));
    s_insert_after(jump, izx_GOTO2(label, 0));
}

} // namespace

ocode_t *s_resolve_branches(unit_t &u, ocode_t *list, bool calls_before_returns)
{
    // Shortest forms first; each choice can bring other targets in reach.
    distance_index_t distances;
    std::vector<short_form_candidate_t> candidates = s_index_list(u, list, distances, calls_before_returns);
    while (s_choose_short_forms(u, candidates, distances)) {
    }
    // Conditional branches beyond the short reach: inverted test over BRA.
    std::vector<short_form_candidate_t> conditional;
    for (const short_form_candidate_t &c : candidates)
        if (c.kind == short_form_candidate_t::CONDITIONAL || c.kind == short_form_candidate_t::BIT_TEST)
            conditional.push_back(c);
    candidates = std::vector<short_form_candidate_t>();
    while (s_choose_inverted_forms(conditional, distances)) {
    }
    conditional = std::vector<short_form_candidate_t>();
    // The machine instructions of the chosen forms; everything else becomes
    // GOTO, or the inverted test over GOTO (the sizes of the unresolved
    // forms). A branch's words stand for the instructions it becomes, and
    // the nodes added are never an end of a distance: the index serves.
    symbol_t *function = nullptr;
    bool inline_asm = false;
    std::vector<list_label_t> labels;
    for (ocode_t *p = list; p != nullptr;) {
        ocode_t *next = p->next;
        if (p->type == OC_BFUNCT) {
            function = p->data.function.sym;
            inline_asm = function != nullptr && function->data.var.has_asm;
        } else if (p->type == OC_EFUNCT) {
            function = nullptr;
            inline_asm = false;
        } else if (p->type == OC_LABEL) {
            labels.push_back({p, inline_asm});
        } else if (s_is_pseudo(p)) {
            if (p->data.branch.resolved == NOT_RESOLVED)
                p->data.branch.resolved = p->type == OC_BRANCH ? RESOLVED_GOTO : RESOLVED_INVERTED_GOTO;
            switch (p->data.branch.resolved) {
            case RESOLVED_BRA: s_resolve_to_BRA(distances, p); break;
            case RESOLVED_SHORT: s_resolve_to_BCOND(distances, p); break;
            case RESOLVED_INVERTED_BRA: s_resolve_to_BRACOND(u, distances, p); break;
            case RESOLVED_GOTO: s_resolve_to_GOTO(u, p, function); break;
            case RESOLVED_INVERTED_GOTO: s_resolve_to_GOTOCOND(u, p, function); break;
            default: KV_ASSERT(!"branch in an unexpected state");
            }
        }
        p = next;
    }
    return s_remove_unused_labels(u, list, labels);
}

void opt_run_branch_resolution(unit_t &u, opt_section_t &s)
{
    s.scn->code = s_resolve_branches(u, s.scn->code, u.opt.global_optimize_flag != 0);
}
