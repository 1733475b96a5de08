// Copy propagation: inside each basic block, a read of a byte that is known
// to hold the same value as another byte reads that byte instead (a byte of
// the access bank, so that no bank selection is needed; for MOVFF any
// byte), so that the move that made the copy may become dead.
#include "opt.h"
#include "opt_facts.h"

#include <algorithm>
#include <vector>

#include "diag.h"
#include "kdinst.h"
#include "regsym.h"
#include "sym.h"

namespace {

// The byte dst holds the same value as the byte src.
struct acp_t {
    symbol_t *dst_sym;
    int32_t dst_offset;
    symbol_t *src_sym;
    int32_t src_offset;
};

// Newest pair first.
using pairs_t = std::vector<acp_t>;

// Kept from one function to the next; freed by opt_release_copy_storage.
pairs_t s_pairs; // every block's
pairs_t s_added; // scratch of s_add_to_acp

bool s_same(const symbol_t *a, int32_t ao, const symbol_t *b, int32_t bo)
{
    return a == b && ao == bo;
}

// Every pair about the byte goes: as destination and as source.
void s_remove_from_acp(pairs_t &pairs, const symbol_t *sym, int32_t offset)
{
    size_t kept = 0;
    for (const acp_t &p : pairs)
        if (!s_same(p.dst_sym, p.dst_offset, sym, offset) &&
            !s_same(p.src_sym, p.src_offset, sym, offset))
            pairs[kept++] = p;
    pairs.resize(kept);
}

// Forgets one byte.
auto s_forget(pairs_t &pairs)
{
    return [&pairs](const symbol_t *sym, int32_t offset) { s_remove_from_acp(pairs, sym, offset); };
}

void s_remove_fsr(pairs_t &pairs, int n)
{
    opt_forget_fsr(n, s_forget(pairs));
}

void s_handle_acp_read_indirection(pairs_t &pairs, const symbol_t *sym)
{
    opt_forget_read_through(sym, s_forget(pairs));
}

void s_handle_acp_write_indirection(pairs_t &pairs, const symbol_t *sym)
{
    opt_forget_write_through(sym, s_forget(pairs), [&] { pairs.clear(); });
}

bool s_can_pair(const symbol_t *sym)
{
    return sym != nullptr && !opt_is_volatile(sym) && !opt_is_indirect(sym);
}

// dst now holds src: the pair, and before it dst with every byte that src
// is known to equal.
void s_add_to_acp(pairs_t &pairs, symbol_t *dst, int32_t dst_offset, symbol_t *src,
                  int32_t src_offset)
{
    if (s_same(dst, dst_offset, src, src_offset) || !s_can_pair(dst) || !s_can_pair(src))
        return;
    // The bytes src equals, in reverse of their order in pairs, then the pair.
    pairs_t &added = s_added;
    added.clear();
    for (const acp_t &p : pairs)
        if (s_same(p.dst_sym, p.dst_offset, src, src_offset) &&
            !s_same(p.src_sym, p.src_offset, dst, dst_offset))
            added.push_back({dst, dst_offset, p.src_sym, p.src_offset});
    std::reverse(added.begin(), added.end());
    added.push_back({dst, dst_offset, src, src_offset});
    pairs.insert(pairs.begin(), added.begin(), added.end());
}

// Redirects a read operand to a byte it is known to equal; for MOVFF the
// newest such byte, for the others the newest in the access bank (the
// access operand then selects the access bank). True when replaced.
bool s_copy_value(const pairs_t &pairs, inst_t *ins, int index, int access)
{
    operand_t &op = ins->operand[index];
    if (op.type != SYMBOL_OP)
        return false;
    for (const acp_t &p : pairs) {
        if (!s_same(p.dst_sym, p.dst_offset, op.data.symbol.sym, op.data.symbol.offset))
            continue;
        if (access >= 0 && !opt_is_near(p.src_sym))
            continue;
        op.data.symbol.sym = p.src_sym;
        op.data.symbol.offset = p.src_offset;
        if (access >= 0) {
            ins->operand[access].type = LITERAL_OP;
            ins->operand[access].data.literal = 0;
        }
        return true;
    }
    return false;
}

void s_remove_table_pointer(pairs_t &pairs)
{
    opt_forget_table_pointer(s_forget(pairs));
}

bool s_is_symbol(const operand_t &op)
{
    return op.type == SYMBOL_OP;
}

int s_fsr_number(const operand_t &op)
{
    KV_ASSERT(op.type == LITERAL_OP && op.data.literal >= 0 && op.data.literal <= 2);
    return op.data.literal;
}

// One instruction: replaces what it may read and updates the pairs. True
// when an operand was replaced.
bool s_copy_step(pairs_t &pairs, ocode_t *node)
{
    inst_t *ins = node->data.inst.ins;
    const operand_t &op0 = ins->operand[0];
    symbol_t *f = s_is_symbol(op0) ? op0.data.symbol.sym : nullptr;
    int32_t fo = s_is_symbol(op0) ? op0.data.symbol.offset : 0;
    bool changed = false;
    if (opt_is_destination_form(ins->opcode)) {
        KV_ASSERT(ins->operand[1].type == LITERAL_OP);
        bool to_file = ins->operand[1].data.literal != 0;
        if (f != nullptr) {
            s_handle_acp_read_indirection(pairs, f);
            if (to_file) {
                s_handle_acp_write_indirection(pairs, f);
                s_remove_from_acp(pairs, f, fo);
            } else {
                changed = s_copy_value(pairs, ins, 0, 2);
            }
        }
        if (!to_file)
            s_remove_from_acp(pairs, WREGsym, 0);
        s_remove_from_acp(pairs, STATUSsym, 0);
        return changed;
    }
    switch (ins->opcode) {
    case INST_ADDFSR:
    case INST_SUBFSR:
    case INST_LFSR: {
        int n = s_fsr_number(op0);
        s_remove_fsr(pairs, n);
        s_remove_from_acp(pairs, opt_indf(n), 0);
        break;
    }
    case INST_ADDLW:
    case INST_ANDLW:
    case INST_DAW:
    case INST_IORLW:
    case INST_SUBLW:
    case INST_XORLW:
        s_remove_from_acp(pairs, STATUSsym, 0);
        s_remove_from_acp(pairs, WREGsym, 0);
        break;
    case INST_MOVLW:
        s_remove_from_acp(pairs, WREGsym, 0);
        break;
    case INST_BTFSC:
    case INST_BTFSS:
    case INST_CPFSEQ:
    case INST_CPFSGT:
    case INST_CPFSLT:
    case INST_TSTFSZ:
        // Their reads through a moving FSR still move it.
        if (f != nullptr)
            s_handle_acp_read_indirection(pairs, f);
        break;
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
    case INST_GOTO:
    case INST_MOVSS:
    case INST_WORD2:
        break;
    case INST_BCF:
    case INST_BSF:
    case INST_BTG:
        if (f != nullptr) {
            s_handle_acp_read_indirection(pairs, f);
            s_handle_acp_write_indirection(pairs, f);
            s_remove_from_acp(pairs, f, fo);
        }
        break;
    case INST_CALL:
    case INST_CALLW:
    case INST_RCALL:
        pairs.clear();
        break;
    case INST_CLRF:
    case INST_NEGF:
    case INST_SETF:
        if (f != nullptr) {
            s_handle_acp_read_indirection(pairs, f);
            s_handle_acp_write_indirection(pairs, f);
            s_remove_from_acp(pairs, f, fo);
        }
        s_remove_from_acp(pairs, STATUSsym, 0);
        break;
    case INST_MOVF: {
        KV_ASSERT(ins->operand[1].type == LITERAL_OP);
        bool to_w = ins->operand[1].data.literal == 0;
        if (to_w)
            s_remove_from_acp(pairs, WREGsym, 0);
        if (f != nullptr) {
            changed = s_copy_value(pairs, ins, 0, 2);
            symbol_t *src = ins->operand[0].data.symbol.sym;
            int32_t so = ins->operand[0].data.symbol.offset;
            s_handle_acp_read_indirection(pairs, src);
            if (to_w)
                s_add_to_acp(pairs, WREGsym, 0, src, so);
        }
        s_remove_from_acp(pairs, STATUSsym, 0);
        break;
    }
    case INST_MOVFF: {
        KV_ASSERT(node->next != nullptr && node->next->type == OC_INST &&
                  node->next->data.inst.ins->opcode == WORD2);
        const operand_t &dst = node->next->data.inst.ins->operand[0];
        changed = s_copy_value(pairs, ins, 0, -1);
        if (s_is_symbol(dst))
            s_remove_from_acp(pairs, dst.data.symbol.sym, dst.data.symbol.offset);
        if (s_is_symbol(ins->operand[0]))
            s_handle_acp_read_indirection(pairs, ins->operand[0].data.symbol.sym);
        if (s_is_symbol(dst))
            s_handle_acp_write_indirection(pairs, dst.data.symbol.sym);
        if (s_is_symbol(ins->operand[0]) && s_is_symbol(dst))
            s_add_to_acp(pairs, dst.data.symbol.sym, dst.data.symbol.offset,
                         ins->operand[0].data.symbol.sym, ins->operand[0].data.symbol.offset);
        break;
    }
    case INST_MOVLB:
        s_remove_from_acp(pairs, BSRsym, 0);
        break;
    case INST_MOVSF: {
        KV_ASSERT(node->next != nullptr && node->next->type == OC_INST &&
                  node->next->data.inst.ins->opcode == WORD2);
        const operand_t &dst = node->next->data.inst.ins->operand[0];
        if (s_is_symbol(dst)) {
            s_remove_from_acp(pairs, dst.data.symbol.sym, dst.data.symbol.offset);
            s_handle_acp_write_indirection(pairs, dst.data.symbol.sym);
        }
        break;
    }
    case INST_MOVWF:
        if (f != nullptr) {
            s_handle_acp_write_indirection(pairs, f);
            s_remove_from_acp(pairs, f, fo);
            s_add_to_acp(pairs, f, fo, WREGsym, 0);
        }
        break;
    case INST_MULLW:
    case INST_MULWF:
        if (f != nullptr)
            s_handle_acp_read_indirection(pairs, f);
        s_remove_from_acp(pairs, PRODLsym, 0);
        s_remove_from_acp(pairs, PRODLsym, 1);
        break;
    case INST_POP:
    case INST_PUSH:
        for (int k = 0; k < 3; k++)
            s_remove_from_acp(pairs, TOSsym, k);
        s_remove_from_acp(pairs, STKPTRsym, 0);
        break;
    case INST_PUSHL:
        s_remove_fsr(pairs, 2);
        s_remove_from_acp(pairs, INDF2sym, 0);
        break;
    case INST_TBLRD:
        s_remove_from_acp(pairs, TABLATsym, 0);
        break;
    case INST_TBLRDPOSTINC:
    case INST_TBLRDPOSTDEC:
    case INST_TBLRDPREINC:
        s_remove_table_pointer(pairs);
        s_remove_from_acp(pairs, TABLATsym, 0);
        break;
    case INST_TBLWTPOSTINC:
    case INST_TBLWTPOSTDEC:
    case INST_TBLWTPREINC:
        s_remove_table_pointer(pairs);
        break;
    default:
        // An instruction the pass has no row for may change anything.
        pairs.clear();
        break;
    }
    return changed;
}

} // namespace

// Walks one block with `pairs` as its (cleared) store; returns 1 when an
// operand was replaced.
static int s_local_copy_propagation(basic_block_t *block, pairs_t &pairs)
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

int opt_copy_propagation(basic_block_t *entry)
{
    int changed = 0;
    pairs_t &pairs = s_pairs;
    for (basic_block_t *b = entry; b != nullptr; b = b->next)
        changed |= s_local_copy_propagation(b, pairs);
    return changed;
}

void opt_release_copy_storage()
{
    s_pairs = pairs_t();
    s_added = pairs_t();
}
