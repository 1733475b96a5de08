// Branch pseudo-instructions and literal branches: every generated branch
// instruction becomes the pseudo-instruction of its kind, and every branch
// whose target is a count of code nodes gets a label node before that
// target, so that every later step finds targets through labels. The same
// walk gives the nodes' register references their canonical names
// (opt_symref.h).
#include "opt.h"

#include <cstring>
#include <vector>

#include "diag.h"
#include "kdinst.h"
#include "obj.h"
#include "opt_symref.h"

namespace {

// The branch pseudo-instruction of a generated branch instruction.
int s_branch_kind(int opcode)
{
    switch (opcode) {
    case INST_BC: return OC_BC;
    case INST_BN: return OC_BN;
    case INST_BNC: return OC_BNC;
    case INST_BNN: return OC_BNN;
    case INST_BNOV: return OC_BNOV;
    case INST_BNZ: return OC_BNZ;
    case INST_BOV: return OC_BOV;
    case INST_BZ: return OC_BZ;
    case INST_BRA: return OC_BRANCH;
    case INST_GOTO: return OC_BRANCH;
    default: KV_ASSERT(!"branch instruction of an unexpected opcode"); return OC_BRANCH;
    }
}

// Turns a generated branch instruction into its pseudo-instruction; a
// GOTO's WORD2 is handed back for removal once every literal target has
// been found (the counts were made with it in place).
ocode_t *s_instruction_to_branch(ocode_t *node)
{
    inst_t *ins = node->data.inst.ins;
    int kind = s_branch_kind(ins->opcode);
    ocode_t *word2 = nullptr;
    if (ins->opcode == INST_GOTO)
        word2 = opt_word2(node);
    const operand_t op = ins->operand[0];
    inst_free(ins);
    std::memset(&node->data, 0, sizeof node->data);
    node->type = kind;
    if (op.type == SYMBOL_OP) {
        KV_ASSERT(op.data.symbol.offset == 0);
        node->data.branch.type = LABEL_BRANCH;
        node->data.branch.label = op.data.symbol.sym;
    } else {
        node->data.branch.type = LITERAL_BRANCH;
        node->data.branch.literal = op.data.literal + 1;
    }
    return word2;
}

bool s_is_code_node(const ocode_t *node)
{
    return node->type >= OC_INST && node->type <= OC_BTFBC;
}

} // namespace

void opt_convert_branches(unit_t &u, ocode_t *first, const opt_symref_index_t *normalize, bool one_function)
{
    // The branches with a literal target, in list order, so that they are
    // converted without a second walk of the list.
    std::vector<ocode_t *> literal;
    std::vector<ocode_t *> goto_words;
    const ocode_t *taken = nullptr; // a WORD2 normalized with its first word
    for (ocode_t *node = first; node != nullptr; node = node->next) {
        if (normalize && node != taken) {
            const ocode_t *end = normalize->normalize_node(node);
            taken = end != node ? end : nullptr;
        }
        ocode_t *word2 = nullptr;
        if (node->type == OC_INST && !node->data.inst.ins->is_inline_asm &&
            opt_may_transfer_control(node) && is_branch(node) && !is_skip_conditional(node))
            word2 = s_instruction_to_branch(node);
        if (node->type >= OC_BRANCH && node->type <= OC_BTFBC &&
            node->data.branch.type == LITERAL_BRANCH)
            literal.push_back(node);
        if (word2 != nullptr) {
            goto_words.push_back(word2);
            node = word2;
        } else if (one_function && node->type == OC_EFUNCT) {
            break;
        }
    }
    for (ocode_t *branch : literal)
        s_do_convert_literal_branch(branch);
    for (ocode_t *word2 : goto_words)
        remove_instruction(u, word2);
}

ocode_t *s_find_literal_branch_target(ocode_t *branch)
{
    int32_t count = branch->data.branch.literal;
    if (count == 0)
        return branch;
    ocode_t *node = branch;
    // The branch itself is the first node counted.
    for (int32_t left = (count > 0 ? count : -count) - 1; left > 0;) {
        node = count > 0 ? node->next : node->prev;
        KV_ASSERT(node != nullptr && node->type != (count > 0 ? OC_EFUNCT : OC_BFUNCT));
        if (s_is_code_node(node))
            left--;
    }
    node = count > 0 ? node->next : node->prev;
    KV_ASSERT(node != nullptr && node->type != (count > 0 ? OC_EFUNCT : OC_BFUNCT));
    return node;
}

ocode_t *s_do_convert_literal_branch(ocode_t *branch)
{
    ocode_t *label = objInsertLabel(s_find_literal_branch_target(branch));
    branch->data.branch.type = LABEL_NODE_BRANCH;
    branch->data.branch.label_node = label;
    return label;
}

void s_convert_literal_branches(unit_t &u, ocode_t *list)
{
    opt_convert_branches(u, list, nullptr, false);
}

void opt_prepare_section(unit_t &u, ocode_t *list)
{
    const opt_symref_index_t names(regsyms(u));
    opt_convert_branches(u, list, &names, false);
}

void opt_run_preparation(unit_t &u, opt_section_t &s)
{
    opt_prepare_section(u, s.scn->code);
}
