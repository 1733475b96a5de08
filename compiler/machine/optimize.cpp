// Optimiser entry point of the driver. Every code section gets its literal
// branches turned into branches to inserted labels and every branch
// pseudo-instruction resolved to machine instructions that reach its
// target; labels that nothing needs are removed. The optimisation passes
// proper run between those two steps once they exist.
#include <cstdint>
#include <cstdlib>

#include "diag.h"
#include "inst.h"
#include "izx.h"
#include "kdinst.h"
#include "obj.h"
#include "ocode.h"
#include "passes.h"
#include "sym.h"
#include "util.h"

namespace {

// Code here means whatever ends up as machine words: finished instructions and the branch
// pseudo-instructions still to be resolved. Labels and function begin and end nodes do not count,
// so a label inserted for one literal branch leaves the counts of the others unchanged.
bool s_is_code(const ocode_t *n)
{
    return n->type == OC_INST || (n->type >= OC_BRANCH && n->type <= OC_BTFBC);
}

// Relies on the order of the OC_ constants: the plain OC_BRANCH first, then the conditional kinds
// from OC_BZ on, with OC_BTFBC last. A branch kind outside this range would never be resolved.
bool s_is_pseudo_branch(const ocode_t *n)
{
    return n->type >= OC_BRANCH && n->type <= OC_BTFBC;
}

bool s_is_conditional(const ocode_t *n)
{
    return n->type >= OC_BZ && n->type <= OC_BTFBC;
}

// The target of a literal count: the node after the last of `count` code
// nodes walked from the branch itself (count 0: the branch).
ocode_t *s_find_literal_branch_target(ocode_t *branch, int32_t count)
{
    if (count == 0)
        return branch;
    ocode_t *n = branch;
    if (count > 0) {
        // Forwards the branch itself is the first node counted. With count 2 and one SETF after
        // the branch, the walk counts the branch, then the SETF, and stops on the node after the
        // SETF.
        for (int32_t left = count; left > 0;) {
            // The walk may not pass the end of the function, but the OC_EFUNCT node can still be
            // the target when the count runs out on reaching it.
            KV_ASSERT(n != nullptr && n->type != OC_EFUNCT);
            if (s_is_code(n))
                left--;
            n = n->next;
        }
    } else {
        // Backwards the step to prev comes first, so the branch is not counted: -1 gives the
        // nearest code node before it, and the result is that node itself.
        for (int32_t left = -count; left > 0;) {
            n = n->prev;
            KV_ASSERT(n != nullptr && n->type != OC_BFUNCT);
            if (s_is_code(n))
                left--;
        }
    }
    KV_ASSERT(n != nullptr);
    return n;
}

// Branch instructions the code generator wrote become pseudo-instructions
// (inline assembly keeps its own); literal targets get a label of their
// own.
void s_convert_literal_branches(section_t *scn)
{
    for (ocode_t *n = scn->code; n != nullptr; n = n->next) {
        if (!s_is_pseudo_branch(n) || n->data.branch.type != LITERAL_BRANCH)
            continue;
        ocode_t *target = s_find_literal_branch_target(n, n->data.branch.literal);
        ocode_t *label = objInsertLabel(target);
        // The label goes in front of its target, so a target that headed the section is no longer
        // the first node.
        if (target == scn->code)
            scn->code = label;
        n->data.branch.type = LABEL_NODE_BRANCH;
        n->data.branch.label_node = label;
    }
}

// The most words a node can take in its present state.
int32_t s_max_instruction_size(const ocode_t *n)
{
    // A GOTO is kept as two nodes, izx_GOTO and izx_GOTO2, so one word per node holds for it as
    // well.
    if (n->type == OC_INST)
        return 1;
    if (!s_is_pseudo_branch(n))
        return 0;
    switch (n->data.branch.resolved) {
    // An undecided branch is charged its longest form: 2 words for a GOTO, 3 with a test in front.
    // Later decisions can only lower a size, so a distance once found short enough stays short
    // enough.
    case NOT_RESOLVED: return n->type == OC_BRANCH ? 2 : 3;
    case RESOLVED_BRA:
    case RESOLVED_SHORT: return 1;
    case RESOLVED_INVERTED_BRA:
    case RESOLVED_GOTO: return 2;
    case RESOLVED_INVERTED_GOTO: return 3;
    default: _assert("branch resolution state", __FILE__, __LINE__);
    }
}

const ocode_t *s_target(const ocode_t *branch)
{
    const auto &b = branch->data.branch;
    // The result is null when the label symbol has no node; callers take that as a far, forward
    // target.
    if (b.type == LABEL_BRANCH)
        return b.label != nullptr && b.label->type == SYM_LABEL ? b.label->data.var.ocode : nullptr;
    KV_ASSERT(b.type == LABEL_NODE_BRANCH);
    return b.label_node;
}

// Words from the branch to its target (never less than the final count).
int32_t s_max_distance_to_branch_target(const ocode_t *branch)
{
    const ocode_t *target = s_target(branch);
    // 0xFFFF lies above every limit in s_resolve_branches, so a branch without a known target node
    // never gets a relative form.
    if (target == nullptr)
        return 0xFFFF;
    if (target == branch)
        return 0;
    int32_t words = 0;
    // The direction comes from the seq numbers, so ocode_enumerate must have run since labels were
    // last inserted.
    if (target->seq < branch->seq) {
        // Backwards the sum runs from the target up to, but not including, the branch: label, NOP,
        // branch gives 1.
        for (const ocode_t *n = target; n != branch; n = n->next) {
            KV_ASSERT(n != nullptr);
            words += s_max_instruction_size(n);
        }
        return words;
    }
    // Forwards the count starts at 1 for the first word of the branch itself, so a branch over one
    // SETF has distance 2.
    words = 1;
    for (const ocode_t *n = branch->next;; n = n->next) {
        KV_ASSERT(n != nullptr);
        words += s_max_instruction_size(n);
        if (n == target)
            return words;
    }
}

bool s_forward(const ocode_t *branch)
{
    const ocode_t *target = s_target(branch);
    return target == nullptr || target->seq > branch->seq;
}

inst_t *s_short_form(int type, int32_t n)
{
    switch (type) {
    case OC_BZ: return izx_BZ(n);
    case OC_BNZ: return izx_BNZ(n);
    case OC_BC: return izx_BC(n);
    case OC_BNC: return izx_BNC(n);
    case OC_BOV: return izx_BOV(n);
    case OC_BNOV: return izx_BNOV(n);
    case OC_BN: return izx_BN(n);
    case OC_BNN: return izx_BNN(n);
    default: _assert("conditional branch kind", __FILE__, __LINE__);
    }
}

int s_inverse(int type)
{
    switch (type) {
    case OC_BZ: return OC_BNZ;
    case OC_BNZ: return OC_BZ;
    case OC_BC: return OC_BNC;
    case OC_BNC: return OC_BC;
    case OC_BOV: return OC_BNOV;
    case OC_BNOV: return OC_BOV;
    case OC_BN: return OC_BNN;
    case OC_BNN: return OC_BN;
    case OC_BTFBS: return OC_BTFBC;
    case OC_BTFBC: return OC_BTFBS;
    default: _assert("conditional branch kind", __FILE__, __LINE__);
    }
}

// The test of a conditional kind as an instruction: a branch over n words,
// or for a bit test the skip instruction (skips the next word when the
// branch would be taken).
inst_t *s_test(const ocode_t *branch, int type, int32_t n)
{
    // The kind is a parameter of its own so that callers can ask for the inverse test. n matters
    // only to the status branches; a bit test skips one instruction whatever n is.
    if (type != OC_BTFBS && type != OC_BTFBC)
        return s_short_form(type, n);
    const auto &d = branch->data.branch.data;
    const bool set = type == OC_BTFBS;
    if (d.src_type == SRC_IDX)
        return set ? izx_BTFSS_idx(static_cast<uint8_t>(d.file.slot), d.bit)
                   : izx_BTFSC_idx(static_cast<uint8_t>(d.file.slot), d.bit);
    return set ? izx_BTFSS(d.file.sym, d.offset, d.bit) : izx_BTFSC(d.file.sym, d.offset, d.bit);
}

void s_insert_after(ocode_t *at, ocode_t *node)
{
    node->prev = at;
    node->next = at->next;
    if (at->next != nullptr)
        at->next->prev = node;
    at->next = node;
}

void s_become(ocode_t *n, inst_t *ins)
{
    // The node changes in place, so neighbours and a section head that point to it stay valid.
    // Anything needed from the branch must be read before this call.
    n->type = OC_INST;
    n->data.inst.ins = ins;
}

// The label symbol a GOTO names; the target label must reach the object.
symbol_t *s_goto_label(ocode_t *branch)
{
    auto &b = branch->data.branch;
    if (b.type == LABEL_BRANCH) {
        KV_ASSERT(b.label != nullptr && b.label->type == SYM_LABEL && b.label->data.var.ocode != nullptr);
        // The mark carries the label through the clean-up at the end of s_resolve_branches.
        b.label->data.var.ocode->data.label.used_in_relocation = 1;
        return b.label;
    }
    KV_ASSERT(b.type == LABEL_NODE_BRANCH && b.label_node != nullptr);
    ocode_t *node = b.label_node;
    // A label made for a literal branch may have no symbol, but a GOTO has to name one. It is
    // stored in the node, so further GOTOs to the same label share it.
    if (node->data.label.sym == nullptr) {
        symbol_t *sym = sym_temp_label(node->line, node->file);
        sym->data.var.ocode = node;
        node->data.label.sym = sym;
    }
    node->data.label.used_in_relocation = 1;
    return node->data.label.sym;
}

// The branch in its chosen form.
void s_emit(ocode_t *n)
{
    const int type = n->type;
    // An emitted branch consists of as many one-word nodes as its resolved size, so distances come
    // out the same whether the branches in between have been emitted or not.
    const int32_t distance = s_max_distance_to_branch_target(n);
    const bool forward = s_forward(n);
    switch (n->data.branch.resolved) {
    case RESOLVED_BRA:
        // Offsets count from the word after the BRA. Forward distance 2 gives 1, backward distance
        // 1 gives -2, and a branch to a label directly in front of it has distance 0 and gives -1.
        s_become(n, izx_BRA(forward ? distance - 1 : -(distance + 1)));
        break;
    case RESOLVED_SHORT:
        if (type == OC_BTFBS || type == OC_BTFBC) {
            // The skip form needs exactly one word between branch and target. That word was
            // already at its smallest when the form was chosen, so the distance cannot have
            // changed since.
            KV_ASSERT(forward && distance - 1 == 1);
            s_become(n, s_test(n, type, 1));
        } else {
            s_become(n, s_short_form(type, forward ? distance - 1 : -(distance + 1)));
        }
        break;
    case RESOLVED_INVERTED_BRA: {
        inst_t *test = s_test(n, s_inverse(type), 1);
        // The BRA is the second word of the pair. Forward distance 3 still means two words to
        // pass, hence BRA 2; backwards the BRA lies one word further from the target than the
        // test, so distance 1 gives -3.
        ocode_t *bra = objInst(izx_BRA(forward ? distance - 1 : -(distance + 2)), n->line, n->file);
        s_become(n, test);
        s_insert_after(n, bra);
        break;
    }
    case RESOLVED_GOTO: {
        symbol_t *label = s_goto_label(n);
        ocode_t *second = objInst(izx_GOTO2(label, 0), n->line, n->file);
        s_become(n, izx_GOTO(label, 0));
        s_insert_after(n, second);
        break;
    }
    case RESOLVED_INVERTED_GOTO: {
        symbol_t *label = s_goto_label(n);
        // The inverse test has to pass both words of the GOTO. A bit test does so too, because the
        // second word of a PIC18 GOTO executes as a no-op when it is reached on its own.
        inst_t *test = s_test(n, s_inverse(type), 2);
        ocode_t *jump = objInst(izx_GOTO(label, 0), n->line, n->file);
        ocode_t *second = objInst(izx_GOTO2(label, 0), n->line, n->file);
        s_become(n, test);
        s_insert_after(n, jump);
        s_insert_after(jump, second);
        break;
    }
    default: _assert("branch resolution state", __FILE__, __LINE__);
    }
}

// Forms are first chosen for all branches, from upper bounds on the distances, and only then
// emitted, because s_emit computes offsets from the final sizes.
void s_resolve_branches(section_t *scn)
{
    // Short forms while any branch still gets one; distances shrink as
    // branches are settled.
    for (bool changed = true; changed;) {
        // Each repeat follows a pass that settled at least one branch, and settled branches are
        // skipped, so the loop ends.
        changed = false;
        ocode_enumerate(scn->code);
        for (ocode_t *n = scn->code; n != nullptr; n = n->next) {
            if (!s_is_pseudo_branch(n) || n->data.branch.resolved != NOT_RESOLVED)
                continue;
            const int32_t d = s_max_distance_to_branch_target(n);
            // The largest distance accepted, 1019, gives offset 1018 forwards or -1020 backwards,
            // inside the signed 11-bit field of BRA.
            if (n->type == OC_BRANCH && d < 1020) {
                n->data.branch.resolved = RESOLVED_BRA;
                changed = true;
            } else if (n->type >= OC_BZ && n->type <= OC_BNN && d < 120) {
                // At most 119 words away, so the offset lies between -120 and 118 and fits the
                // signed 8-bit field of a conditional branch.
                n->data.branch.resolved = RESOLVED_SHORT;
                changed = true;
            } else if ((n->type == OC_BTFBS || n->type == OC_BTFBC) && d == 2 && s_forward(n)) {
                n->data.branch.resolved = RESOLVED_SHORT;
                changed = true;
            }
        }
    }
    for (bool changed = true; changed;) {
        changed = false;
        ocode_enumerate(scn->code);
        for (ocode_t *n = scn->code; n != nullptr; n = n->next)
            if (s_is_conditional(n) && n->data.branch.resolved == NOT_RESOLVED &&
                s_max_distance_to_branch_target(n) < 1020) {
                // Shrinking from 3 words to 2 can bring another conditional branch under the
                // limit, hence the repeat. Backwards the extra test word turns distance 1019 into
                // offset -1021, still in BRA's range.
                n->data.branch.resolved = RESOLVED_INVERTED_BRA;
                changed = true;
            }
    }
    // GOTO holds an absolute address and has no distance limit, so it takes whatever the loops
    // left over.
    for (ocode_t *n = scn->code; n != nullptr; n = n->next)
        if (s_is_pseudo_branch(n) && n->data.branch.resolved == NOT_RESOLVED)
            n->data.branch.resolved = n->type == OC_BRANCH ? RESOLVED_GOTO : RESOLVED_INVERTED_GOTO;
    ocode_enumerate(scn->code);
    for (ocode_t *n = scn->code; n != nullptr; n = n->next)
        if (s_is_pseudo_branch(n))
            s_emit(n);

    // Labels: those of functions with inline assembly are kept; any other
    // label that no relocation needs goes.
    const symbol_t *func = nullptr;
    // This has to follow emission, since the GOTO forms mark the labels they need there. The
    // successor is saved first because n may be freed.
    for (ocode_t *n = scn->code; n != nullptr;) {
        ocode_t *next = n->next;
        if (n->type == OC_BFUNCT)
            func = n->data.function.sym;
        else if (n->type == OC_EFUNCT)
            func = nullptr;
        else if (n->type == OC_LABEL) {
            if (func != nullptr && func->data.var.has_asm && n->data.label.sym != nullptr)
                n->data.label.used_in_relocation = 1;
            if (!n->data.label.used_in_relocation) {
                if (n->prev != nullptr)
                    n->prev->next = n->next;
                else
                    scn->code = n->next;
                if (n->next != nullptr)
                    n->next->prev = n->prev;
                // The symbol must not keep pointing at a freed node; it is cleared only if it
                // refers to this very node.
                if (n->data.label.sym != nullptr && n->data.label.sym->type == SYM_LABEL &&
                    n->data.label.sym->data.var.ocode == n)
                    n->data.label.sym->data.var.ocode = nullptr;
                n->prev = n->next = nullptr;
                ocodeFree(n);
            }
        }
        n = next;
    }
}

} // namespace

void optimize_assembly()
{
    for (void *e = list_first(section_set); e != nullptr; e = list_next(e)) {
        section_t *scn = static_cast<section_t *>(e);
        if (scn->kind != SCN_CODE || scn->code == nullptr)
            continue;
        // Conversion comes first: the literal counts refer to the nodes as generated, before
        // branches expand, and s_target accepts only label targets.
        s_convert_literal_branches(scn);
        s_resolve_branches(scn);
    }
}
