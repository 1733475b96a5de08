// Redundant stores: inside each basic block, a move, a literal load, a bank
// selection or an LFSR that stores into a location the value it already
// holds is removed. The pass keeps, per block, the facts it knows about
// bytes (a constant, a byte of an address, or a copy of another byte) in
// the fact list it shares with copy propagation.
// The pass loop runs it with copy propagation, block by block (the local
// moves, at the end of this file).
#include "opt.h"
#include "opt_facts.h"
#include "opt_state.h"

#include <vector>

#include "diag.h"
#include "kdinst.h"
#include "regsym.h"
#include "sym.h"
#include "type.h"

namespace {

bool s_is_symbol(const operand_t &op)
{
    return op.type == SYMBOL_OP;
}

// A literal load of one byte: 0-255 only.
bool s_is_byte_literal(const operand_t &op)
{
    return op.type == LITERAL_OP && op.data.literal >= 0 && op.data.literal <= 255;
}

// A register load (MOVLW, MOVLB) into `reg` of what it holds already.
bool s_is_register_load_redundant(const opt_byte_facts_t &facts, const symbol_t *reg,
                                  const operand_t &op)
{
    if (s_is_symbol(op))
        return facts.holds_address(reg, 0, op.data.symbol.sym, op.data.symbol.offset, op.reloc);
    return s_is_byte_literal(op) &&
           facts.holds_constant(reg, 0, static_cast<uint8_t>(op.data.literal));
}

// True when the instruction stores what its destination holds already.
bool s_is_redundant(const regsyms_t &R, const opt_byte_facts_t &facts, const ocode_t *node)
{
    const inst_t *ins = node->data.inst.ins;
    const operand_t &op0 = ins->operand[0];
    switch (ins->opcode) {
    case INST_LFSR: {
        int n = op0.data.literal & 3;
        const operand_t &k = ins->operand[1];
        // Both bytes must hold the address: after a step of the high byte
        // alone the low byte still matches.
        return s_is_symbol(k) &&
               facts.holds_address(opt_fsr_low(R, n), 0, k.data.symbol.sym, k.data.symbol.offset,
                                   k.reloc) &&
               facts.holds_address(opt_fsr_low(R, n), 1, k.data.symbol.sym,
                                   k.data.symbol.offset + 1, k.reloc);
    }
    case INST_MOVFF: {
        const operand_t &dst = node->next->data.inst.ins->operand[0];
        return s_is_symbol(op0) && s_is_symbol(dst) &&
               facts.holds_copy(dst.data.symbol.sym, dst.data.symbol.offset, op0.data.symbol.sym,
                                op0.data.symbol.offset);
    }
    case INST_MOVLB: return s_is_register_load_redundant(facts, R.BSRsym, op0);
    case INST_MOVLW: return s_is_register_load_redundant(facts, R.WREGsym, op0);
    case INST_MOVWF:
        return s_is_symbol(op0) &&
               facts.holds_copy(op0.data.symbol.sym, op0.data.symbol.offset, R.WREGsym, 0);
    default: return false;
    }
}

// One instruction: says whether it stores what its destination holds
// already (it then goes, and the facts stay), else updates the facts.
bool s_redundant_step(opt_byte_facts_t &facts, ocode_t *node)
{
    const regsyms_t &R = facts.registers();
    if (s_is_redundant(R, facts, node))
        return true;
    facts.update(node);
    return false;
}

bool s_has_word2(const ocode_t *node)
{
    return hasWord2(node->data.inst.ins->opcode, KD_FAMILY_RUSK) != 0;
}

} // namespace

// Walks one block with `facts` as its (cleared) store; returns 1 when an
// instruction was removed. A block that empties is removed.
static int s_local_redundant_store_elimination(unit_t &u, basic_block_t *block, opt_byte_facts_t &facts)
{
    facts.clear();
    int changed = 0;
    ocode_t *node = block->bblock;
    while (node != nullptr) {
        ocode_t *last = node;
        if (node->type == OC_INST && s_has_word2(node)) {
            KV_ASSERT(node->next != nullptr && node->next->type == OC_INST &&
                      node->next->data.inst.ins->opcode == WORD2);
            last = node->next;
        }
        ocode_t *after = last == block->eblock ? nullptr : last->next;
        if (node->type == OC_INST && !node->is_immutable && s_redundant_step(facts, node)) {
            bool empties = node == block->bblock && last == block->eblock;
            if (last != node)
                remove_instruction_from_block(u, block, last);
            remove_instruction_from_block(u, block, node);
            changed = 1;
            if (empties)
                return changed;
        }
        node = after;
    }
    return changed;
}

void opt_redundant_store_begin(unit_t &u)
{
    u.opt_state->stores.take_registers(regsyms(u));
}

int opt_redundant_store_block(unit_t &u, basic_block_t *block)
{
    return s_local_redundant_store_elimination(u, block, u.opt_state->stores);
}

void opt_release_rstore_storage(unit_t &u)
{
    u.opt_state->stores.release();
}

// ------------------------------------------------------------ local moves

int opt_run_local_moves(unit_t &u, opt_function_t &f)
{
    const bool copies = u.opt.do_copy_propagation != 0;
    const bool stores = u.opt.do_redundant_store_elimination != 0;
    if (!copies && !stores)
        return 0;
    opt_blocks_room_t &B = opt_blocks_room(u);
    if (f.round == 0) {
        opt_forget_quiet_blocks(B);
        opt_copy_propagation_begin(u);
        opt_redundant_store_begin(u);
    }
    int changed = 0;
    for (basic_block_t *b = f.entry; b != nullptr;) {
        basic_block_t *next = b->next;
        if (!opt_block_quiet(B, b)) {
            bool edited = copies && opt_copy_propagation_block(u, b);
            if (stores && opt_redundant_store_block(u, b))
                edited = true;
            if (!edited)
                opt_note_block_quiet(B, b);
            else
                changed = OPT_PASS_CHANGED;
        }
        b = next;
    }
    return changed;
}
