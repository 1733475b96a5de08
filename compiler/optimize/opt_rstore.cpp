// Redundant stores: inside each basic block, a move, a literal load, a bank
// selection or an LFSR that stores into a location the value it already
// holds is removed. The pass keeps, per block, the facts it knows about
// bytes: a constant, a byte of an address, or a copy of another byte.
#include "opt.h"
#include "opt_facts.h"

#include <vector>

#include "diag.h"
#include "kdinst.h"
#include "regsym.h"
#include "sym.h"
#include "type.h"

namespace {

enum { ASP_CONSTANT = 0, ASP_ADDRESS = 1, ASP_COPY = 2 };

struct asp_t {
    symbol_t *dst_sym;
    int32_t dst_offset;
    int kind;
    symbol_t *src;      // address and copy facts
    int32_t src_offset;
    uint8_t value;      // constant facts
    int16_t reloc;      // address facts
};

using facts_t = std::vector<asp_t>;

// Kept from one function to the next; freed by opt_release_rstore_storage.
facts_t s_facts;   // every block's
facts_t s_derived; // scratch of s_add_copy_to_asp

// Every fact whose destination is the byte goes, and every copy of it.
void s_remove_from_asp(facts_t &facts, const symbol_t *sym, int32_t offset)
{
    size_t kept = 0;
    for (const asp_t &f : facts) {
        bool dst = f.dst_sym == sym && f.dst_offset == offset;
        bool src = f.kind == ASP_COPY && f.src == sym && f.src_offset == offset;
        if (!dst && !src)
            facts[kept++] = f;
    }
    facts.resize(kept);
}

// Forgets one byte.
auto s_forget(facts_t &facts)
{
    return [&facts](const symbol_t *sym, int32_t offset) { s_remove_from_asp(facts, sym, offset); };
}

void s_remove_fsr(facts_t &facts, int n)
{
    opt_forget_fsr(n, s_forget(facts));
}

void s_handle_asp_read_indirection(facts_t &facts, const symbol_t *sym)
{
    opt_forget_read_through(sym, s_forget(facts));
}

void s_handle_asp_write_indirection(facts_t &facts, const symbol_t *sym)
{
    opt_forget_write_through(sym, s_forget(facts), [&] { facts.clear(); });
}

// A fact about a byte is kept only for a byte that holds still: not a
// volatile one, not one named through an FSR.
bool s_can_hold_fact(const symbol_t *sym)
{
    return sym != nullptr && !opt_is_volatile(sym) && !opt_is_indirect(sym);
}

void s_add_copy_to_asp(facts_t &facts, symbol_t *dst, int32_t dst_offset, symbol_t *src,
                       int32_t src_offset)
{
    // A volatile source may read differently the next time: no copy of it.
    if ((dst == src && dst_offset == src_offset) || !s_can_hold_fact(dst) || !s_can_hold_fact(src))
        return;
    facts_t &derived = s_derived;
    derived.clear();
    for (const asp_t &f : facts) {
        if (f.dst_sym == src && f.dst_offset == src_offset) {
            asp_t d = f;
            d.dst_sym = dst;
            d.dst_offset = dst_offset;
            if (!(d.kind == ASP_COPY && d.src == dst && d.src_offset == dst_offset))
                derived.push_back(d);
        }
    }
    facts.push_back({dst, dst_offset, ASP_COPY, src, src_offset, 0, 0});
    facts.insert(facts.end(), derived.begin(), derived.end());
}

void s_add_constant_to_asp(facts_t &facts, symbol_t *dst, int32_t dst_offset, uint8_t value)
{
    if (s_can_hold_fact(dst))
        facts.push_back({dst, dst_offset, ASP_CONSTANT, nullptr, 0, value, 0});
}

void s_add_address_to_asp(facts_t &facts, symbol_t *dst, int32_t dst_offset, const operand_t &op)
{
    if (s_can_hold_fact(dst))
        facts.push_back({dst, dst_offset, ASP_ADDRESS, op.data.symbol.sym, op.data.symbol.offset, 0,
                         op.reloc});
}

bool s_is_copy_store_redundant(const facts_t &facts, const symbol_t *dst, int32_t dst_offset,
                               const symbol_t *src, int32_t src_offset)
{
    for (const asp_t &f : facts)
        if (f.dst_sym == dst && f.dst_offset == dst_offset && f.kind == ASP_COPY && f.src == src &&
            f.src_offset == src_offset)
            return true;
    return false;
}

bool s_is_address_store_redundant(const facts_t &facts, const symbol_t *dst, int32_t dst_offset,
                                  const symbol_t *sym, int32_t offset, int reloc)
{
    for (const asp_t &f : facts)
        if (f.dst_sym == dst && f.dst_offset == dst_offset && f.kind == ASP_ADDRESS &&
            f.src == sym && f.src_offset == offset && f.reloc == reloc)
            return true;
    return false;
}

bool s_is_constant_store_redundant(const facts_t &facts, const symbol_t *dst, int32_t dst_offset,
                                   uint8_t value)
{
    for (const asp_t &f : facts)
        if (f.dst_sym == dst && f.dst_offset == dst_offset && f.kind == ASP_CONSTANT &&
            f.value == value)
            return true;
    return false;
}

bool s_is_symbol(const operand_t &op)
{
    return op.type == SYMBOL_OP;
}

// A literal load of one byte: 0-255 only.
bool s_is_byte_literal(const operand_t &op)
{
    return op.type == LITERAL_OP && op.data.literal >= 0 && op.data.literal <= 255;
}

// A register load (MOVLW, MOVLB) into `reg`: removed when `reg` holds the
// value already, else recorded.
bool s_register_load(facts_t &facts, symbol_t *reg, const operand_t &op)
{
    if (s_is_symbol(op)) {
        if (s_is_address_store_redundant(facts, reg, 0, op.data.symbol.sym, op.data.symbol.offset,
                                         op.reloc))
            return true;
        s_remove_from_asp(facts, reg, 0);
        s_add_address_to_asp(facts, reg, 0, op);
        return false;
    }
    if (s_is_byte_literal(op) &&
        s_is_constant_store_redundant(facts, reg, 0, static_cast<uint8_t>(op.data.literal)))
        return true;
    s_remove_from_asp(facts, reg, 0);
    if (s_is_byte_literal(op))
        s_add_constant_to_asp(facts, reg, 0, static_cast<uint8_t>(op.data.literal));
    return false;
}

// Reads and writes of the file operand f of a read-modify-write form.
void s_read_modify_write(facts_t &facts, const inst_t *ins, bool writes_file)
{
    const operand_t &f = ins->operand[0];
    if (!s_is_symbol(f))
        return; // a frame slot: the stack holds no fact
    s_handle_asp_read_indirection(facts, f.data.symbol.sym);
    if (writes_file) {
        s_handle_asp_write_indirection(facts, f.data.symbol.sym);
        s_remove_from_asp(facts, f.data.symbol.sym, f.data.symbol.offset);
    }
}

void s_remove_table_pointer(facts_t &facts)
{
    opt_forget_table_pointer(s_forget(facts));
}

// One instruction: updates the facts and says whether the instruction
// stores what its destination holds already.
bool s_redundant_step(facts_t &facts, ocode_t *node)
{
    inst_t *ins = node->data.inst.ins;
    const operand_t &op0 = ins->operand[0];
    if (opt_is_destination_form(ins->opcode)) {
        KV_ASSERT(ins->operand[1].type == LITERAL_OP);
        bool to_file = ins->operand[1].data.literal != 0;
        s_read_modify_write(facts, ins, to_file);
        if (!to_file)
            s_remove_from_asp(facts, WREGsym, 0);
        s_remove_from_asp(facts, STATUSsym, 0);
        return false;
    }
    switch (ins->opcode) {
    case INST_ADDFSR:
    case INST_SUBFSR:
        s_remove_fsr(facts, op0.data.literal & 3);
        return false;
    case INST_ADDLW:
    case INST_ANDLW:
    case INST_DAW:
    case INST_IORLW:
    case INST_SUBLW:
    case INST_XORLW:
        s_remove_from_asp(facts, STATUSsym, 0);
        s_remove_from_asp(facts, WREGsym, 0);
        return false;
    case INST_BTFSC:
    case INST_BTFSS:
    case INST_CPFSEQ:
    case INST_CPFSGT:
    case INST_CPFSLT:
    case INST_TSTFSZ:
        // Their reads through a moving FSR still move it.
        if (s_is_symbol(op0))
            s_handle_asp_read_indirection(facts, op0.data.symbol.sym);
        return false;
    case INST_ADDULNK:
    case INST_BC:
    case INST_BN:
    case INST_BNC:
    case INST_BNN:
    case INST_BNOV:
    case INST_BNZ:
    case INST_BOV:
    case INST_BRA:
    case INST_BZ:
    case INST_CLRWDT:
    case INST_NOP:
    case INST_RESET:
    case INST_RETFIE:
    case INST_RETLW:
    case INST_RETURN:
    case INST_SLEEP:
    case INST_SUBULNK:
    case INST_TBLWT:
    case INST_WORD2:
    case INST_GOTO:
    case INST_MOVSS:
        return false;
    case INST_BCF:
    case INST_BSF:
    case INST_BTG:
        s_read_modify_write(facts, ins, true);
        return false;
    case INST_CALL:
    case INST_CALLW:
    case INST_RCALL:
        facts.clear();
        return false;
    case INST_CLRF:
    case INST_SETF:
        if (s_is_symbol(op0)) {
            s_read_modify_write(facts, ins, true);
            s_add_constant_to_asp(facts, op0.data.symbol.sym, op0.data.symbol.offset,
                                  ins->opcode == INST_CLRF ? 0 : 0xFF);
        }
        s_remove_from_asp(facts, STATUSsym, 0);
        return false;
    case INST_NEGF:
        s_read_modify_write(facts, ins, true);
        s_remove_from_asp(facts, STATUSsym, 0);
        return false;
    case INST_LFSR: {
        int n = op0.data.literal & 3;
        const operand_t &k = ins->operand[1];
        // Both bytes must hold the address: after a step of the high byte
        // alone the low byte still matches.
        if (s_is_symbol(k) &&
            s_is_address_store_redundant(facts, opt_fsr_low(n), 0, k.data.symbol.sym,
                                         k.data.symbol.offset, k.reloc) &&
            s_is_address_store_redundant(facts, opt_fsr_low(n), 1, k.data.symbol.sym,
                                         k.data.symbol.offset + 1, k.reloc))
            return true;
        s_remove_fsr(facts, n);
        if (s_is_symbol(k)) {
            s_add_address_to_asp(facts, opt_fsr_low(n), 0, k);
            operand_t high = k;
            high.data.symbol.offset += 1;
            s_add_address_to_asp(facts, opt_fsr_low(n), 1, high);
        }
        return false;
    }
    case INST_MOVF:
        KV_ASSERT(ins->operand[1].type == LITERAL_OP);
        if (ins->operand[1].data.literal == 0)
            s_remove_from_asp(facts, WREGsym, 0);
        if (s_is_symbol(op0)) {
            s_handle_asp_read_indirection(facts, op0.data.symbol.sym);
            if (ins->operand[1].data.literal == 0)
                s_add_copy_to_asp(facts, WREGsym, 0, op0.data.symbol.sym, op0.data.symbol.offset);
        }
        s_remove_from_asp(facts, STATUSsym, 0);
        return false;
    case INST_MOVFF: {
        const operand_t &dst = node->next->data.inst.ins->operand[0];
        if (s_is_symbol(op0) && s_is_symbol(dst) &&
            s_is_copy_store_redundant(facts, dst.data.symbol.sym, dst.data.symbol.offset,
                                      op0.data.symbol.sym, op0.data.symbol.offset))
            return true;
        if (s_is_symbol(dst))
            s_remove_from_asp(facts, dst.data.symbol.sym, dst.data.symbol.offset);
        if (s_is_symbol(op0))
            s_handle_asp_read_indirection(facts, op0.data.symbol.sym);
        if (s_is_symbol(dst))
            s_handle_asp_write_indirection(facts, dst.data.symbol.sym);
        if (s_is_symbol(op0) && s_is_symbol(dst))
            s_add_copy_to_asp(facts, dst.data.symbol.sym, dst.data.symbol.offset,
                              op0.data.symbol.sym, op0.data.symbol.offset);
        return false;
    }
    case INST_MOVLB:
        return s_register_load(facts, BSRsym, op0);
    case INST_MOVLW:
        return s_register_load(facts, WREGsym, op0);
    case INST_MOVSF: {
        const operand_t &dst = node->next->data.inst.ins->operand[0];
        if (s_is_symbol(dst)) {
            s_remove_from_asp(facts, dst.data.symbol.sym, dst.data.symbol.offset);
            s_handle_asp_write_indirection(facts, dst.data.symbol.sym);
        }
        return false;
    }
    case INST_MOVWF:
        if (!s_is_symbol(op0))
            return false;
        if (s_is_copy_store_redundant(facts, op0.data.symbol.sym, op0.data.symbol.offset, WREGsym,
                                      0))
            return true;
        s_handle_asp_write_indirection(facts, op0.data.symbol.sym);
        s_remove_from_asp(facts, op0.data.symbol.sym, op0.data.symbol.offset);
        s_add_copy_to_asp(facts, op0.data.symbol.sym, op0.data.symbol.offset, WREGsym, 0);
        return false;
    case INST_MULLW:
    case INST_MULWF:
        s_remove_from_asp(facts, PRODLsym, 0);
        s_remove_from_asp(facts, PRODLsym, 1);
        s_remove_from_asp(facts, PRODHsym, 0);
        return false;
    case INST_POP:
    case INST_PUSH:
        for (int k = 0; k < 3; k++)
            s_remove_from_asp(facts, TOSsym, k);
        s_remove_from_asp(facts, STKPTRsym, 0);
        return false;
    case INST_PUSHL:
        s_remove_fsr(facts, 2);
        return false;
    case INST_TBLRD:
        s_remove_from_asp(facts, TABLATsym, 0);
        return false;
    case INST_TBLRDPOSTINC:
    case INST_TBLRDPOSTDEC:
    case INST_TBLRDPREINC:
        s_remove_table_pointer(facts);
        s_remove_from_asp(facts, TABLATsym, 0);
        return false;
    case INST_TBLWTPOSTINC:
    case INST_TBLWTPOSTDEC:
    case INST_TBLWTPREINC:
        s_remove_table_pointer(facts);
        return false;
    default:
        // An instruction the pass has no row for may change anything.
        facts.clear();
        return false;
    }
}

bool s_has_word2(const ocode_t *node)
{
    return hasWord2(node->data.inst.ins->opcode, KD_FAMILY_RUSK) != 0;
}

} // namespace

// Walks one block with `facts` as its (cleared) store; returns 1 when an
// instruction was removed. Sets *gone when the block emptied and was
// removed.
static int s_local_redundant_store_elimination(basic_block_t *block, bool *gone, facts_t &facts)
{
    facts.clear();
    int changed = 0;
    *gone = false;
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
                remove_instruction_from_block(block, last);
            remove_instruction_from_block(block, node);
            changed = 1;
            if (empties) {
                *gone = true;
                return changed;
            }
        }
        node = after;
    }
    return changed;
}

int opt_redundant_store_elimination(basic_block_t *entry)
{
    int changed = 0;
    facts_t &facts = s_facts;
    for (basic_block_t *b = entry; b != nullptr;) {
        basic_block_t *next = b->next;
        bool gone = false;
        changed |= s_local_redundant_store_elimination(b, &gone, facts);
        b = next;
    }
    return changed;
}

void opt_release_rstore_storage()
{
    s_facts = facts_t();
    s_derived = facts_t();
}
