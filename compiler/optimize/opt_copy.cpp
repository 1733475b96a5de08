// Copy propagation: inside each basic block, a read of a byte that is known
// to hold the same value as another byte reads that byte instead (a byte of
// the access bank, so that no bank selection is needed; for MOVFF any
// byte), so that the move that made the copy may become dead.
#include "opt.h"
#include "opt_facts.h"
#include "opt_state.h"

#include <vector>

#include "diag.h"
#include "kdinst.h"
#include "regsym.h"
#include "sym.h"

namespace {

// Redirects a read operand to a byte it is known to equal; for MOVFF the
// newest such byte, for the others the newest in the access bank (the
// access operand then selects the access bank). True when replaced.
bool s_copy_value(const opt_byte_facts_t &pairs, inst_t *ins, int index, int access)
{
    operand_t &op = ins->operand[index];
    if (op.type != SYMBOL_OP)
        return false;
    const std::vector<opt_fact_t> &list = pairs.list();
    for (auto p = list.rbegin(); p != list.rend(); ++p) {
        if (p->kind != OPT_FACT_COPY || p->dst_sym != op.data.symbol.sym ||
            p->dst_offset != op.data.symbol.offset)
            continue;
        if (access >= 0 && !opt_is_near(p->src))
            continue;
        op.data.symbol.sym = p->src;
        op.data.symbol.offset = p->src_offset;
        if (access >= 0) {
            ins->operand[access].type = LITERAL_OP;
            ins->operand[access].data.literal = 0;
        }
        return true;
    }
    return false;
}

// One instruction: replaces what it may read, then updates the pairs. True
// when an operand was replaced.
bool s_copy_step(opt_byte_facts_t &pairs, ocode_t *node)
{
    const regsyms_t &R = pairs.registers();
    inst_t *ins = node->data.inst.ins;
    bool changed = false;
    if (opt_is_destination_form(ins->opcode)) {
        KV_ASSERT(ins->operand[1].type == LITERAL_OP);
        if (ins->operand[1].data.literal == 0)
            changed = s_copy_value(pairs, ins, 0, 2);
    } else if (ins->opcode == INST_MOVF) {
        // Into W: what W held is gone before a copy of it is looked for.
        KV_ASSERT(ins->operand[1].type == LITERAL_OP);
        if (ins->operand[1].data.literal == 0)
            pairs.forget(R.WREGsym, 0);
        changed = s_copy_value(pairs, ins, 0, 2);
    } else if (ins->opcode == INST_MOVFF) {
        changed = s_copy_value(pairs, ins, 0, -1);
    }
    pairs.update(node);
    return changed;
}

} // namespace

// Walks one block with `pairs` as its (cleared) store; returns 1 when an
// operand was replaced.
static int s_local_copy_propagation(basic_block_t *block, opt_byte_facts_t &pairs)
{
    pairs.clear();
    int changed = 0;
    for (ocode_t *node = block->bblock; node != nullptr;
         node = node == block->eblock ? nullptr : node->next) {
        if (node->type != OC_INST)
            continue;
        int opcode = node->data.inst.ins->opcode;
        if (s_copy_step(pairs, node))
            changed = 1;
        // The second word of a two-word instruction goes with its first.
        if (hasWord2(opcode, KD_FAMILY_RUSK) && node != block->eblock)
            node = node->next;
    }
    return changed;
}

void opt_copy_propagation_begin(unit_t &u)
{
    u.opt_state->copies.take_registers(regsyms(u));
}

int opt_copy_propagation_block(unit_t &u, basic_block_t *block)
{
    return s_local_copy_propagation(block, u.opt_state->copies);
}

void opt_release_copy_storage(unit_t &u)
{
    u.opt_state->copies.release();
}
