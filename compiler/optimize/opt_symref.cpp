// Canonical register references: the table both builds share, the search
// of one reference and the index that renames every reference of a walk.
#include "opt_symref.h"

#include "diag.h"
#include "kdinst.h"
#include "opt.h"

namespace {

// Each row turns one symbol plus offset into another name for the same place: FSR0Hsym+0 becomes
// FSR0Lsym+1, and POSTDEC0sym+2 becomes INDF0sym+0. Both parts must match exactly, so
// POSTINC0sym+0 stays as it is. No row's result is the source of another row here, so one lookup
// is enough.
const opt_symref_row_t s_symref_table[] = {
    {&regsyms_t::FSR0Hsym, 0, &regsyms_t::FSR0Lsym, 1},
    {&regsyms_t::POSTINC0sym, 1, &regsyms_t::INDF0sym, 0},
    {&regsyms_t::POSTDEC0sym, 1, &regsyms_t::POSTINC0sym, 0},
    {&regsyms_t::POSTDEC0sym, 2, &regsyms_t::INDF0sym, 0},
    {&regsyms_t::FSR0sym, 0, &regsyms_t::FSR0Lsym, 0},
    {&regsyms_t::FSR0sym, 1, &regsyms_t::FSR0Lsym, 1},
    {&regsyms_t::FSR1Hsym, 0, &regsyms_t::FSR1Lsym, 1},
    {&regsyms_t::FSR1sym, 0, &regsyms_t::FSR1Lsym, 0},
    {&regsyms_t::FSR1sym, 1, &regsyms_t::FSR1Lsym, 1},
    {&regsyms_t::FSR2Hsym, 0, &regsyms_t::FSR2Lsym, 1},
    {&regsyms_t::FSR2sym, 0, &regsyms_t::FSR2Lsym, 0},
    {&regsyms_t::FSR2sym, 1, &regsyms_t::FSR2Lsym, 1},
    {&regsyms_t::PRODHsym, 0, &regsyms_t::PRODLsym, 1},
    {&regsyms_t::PRODsym, 0, &regsyms_t::PRODLsym, 0},
    {&regsyms_t::PRODsym, 1, &regsyms_t::PRODLsym, 1},
    {&regsyms_t::TBLPTRHsym, 0, &regsyms_t::TBLPTRLsym, 1},
    {&regsyms_t::TBLPTRUsym, 0, &regsyms_t::TBLPTRLsym, 2},
};

// The first of the `count` rows naming the reference renames it.
bool s_rename(const regsyms_t &R, const opt_symref_row_t *rows, size_t count, symbol_t **sym, int32_t *offset)
{
    for (size_t k = 0; k < count; k++) {
        const opt_symref_row_t &row = rows[k];
        // The row holds member pointers, so the same constant table works for whichever regsyms_t
        // is passed in.
        if (*sym == R.*row.from && *offset == row.from_offset) {
            *sym = R.*row.to;
            *offset = row.to_offset;
            return true;
        }
    }
    return false;
}

void s_normalize_operand(const opt_symref_index_t &index, operand_t &op)
{
    if (op.type == SYMBOL_OP) {
        // Through copies: the operand's fields are not naturally aligned.
        symbol_t *sym = op.data.symbol.sym;
        int32_t offset = op.data.symbol.offset;
        index.rename(&sym, &offset);
        op.data.symbol.sym = sym;
        op.data.symbol.offset = offset;
    }
}

} // namespace

// Rewrites the reference in place by a linear search. When no row matches, symbol and offset keep
// their values.
void s_normalize_symref(const regsyms_t &R, symbol_t **sym, int32_t *offset)
{
    if (R.FSR0Hsym == nullptr)
        return;
    // The shared table takes precedence over the build's own rows, and a reference is renamed at
    // most once: a result from here is not looked up again below.
    if (s_rename(R, s_symref_table, sizeof s_symref_table / sizeof s_symref_table[0], sym, offset))
        return;
    size_t count = 0;
    const opt_symref_row_t *rows = opt_build_symref_rows(&count);
    s_rename(R, rows, count, sym, offset);
}

// Adds the rows in the order s_normalize_symref searches them, shared table first, so that earlier
// rows stay ahead within a group. While FSR0Hsym is null the index stays empty.
opt_symref_index_t::opt_symref_index_t(const regsyms_t &R) : R_(R)
{
    if (R.FSR0Hsym == nullptr)
        return;
    for (const opt_symref_row_t &row : s_symref_table)
        add(row);
    size_t count = 0;
    const opt_symref_row_t *rows = opt_build_symref_rows(&count);
    for (size_t k = 0; k < count; k++)
        add(rows[k]);
}

// Groups rows by source symbol: the FSR0sym rows for offsets 0 and 1 share one group, in the order
// added.
void opt_symref_index_t::add(const opt_symref_row_t &row)
{
    const symbol_t *from = R_.*row.from;
    if (from == nullptr)
        return;
    if (const int32_t *group = m_group_of.find(from)) {
        m_groups[static_cast<size_t>(*group)].push_back(row);
        return;
    }
    // The size is read before the push, so it is the position the new group is about to take.
    m_group_of.insert(from, static_cast<int32_t>(m_groups.size()));
    m_groups.push_back({row});
}

// Returns the last node it dealt with, which for a two-word instruction is the second word, so a
// walk should continue from the result's next.
ocode_t *opt_symref_index_t::normalize_node(ocode_t *node) const
{
    // Bit-test branches keep their file register in the branch data, not in an instruction
    // operand.
    if (node->type == OC_BTFBS || node->type == OC_BTFBC) {
        auto &bit = node->data.branch.data;
        if (bit.src_type == SRC_SYMBOL)
            rename(&bit.file.sym, &bit.offset);
        return node;
    }
    if (node->type != OC_INST)
        return node;
    inst_t *ins = node->data.inst.ins;
    if (hasOperandOne(ins->opcode, KD_FAMILY_RUSK))
        s_normalize_operand(*this, ins->operand[0]);
    // Operand two where it may name data: LFSR's address.
    const KdInstFacts &f = getInstFacts(ins->opcode, KD_FAMILY_RUSK);
    if (f.role[1] == KD_ROLE_LITERAL)
        s_normalize_operand(*this, ins->operand[1]);
    if (!f.word2)
        return node;
    // The second word: its operand, where it is a file register or an
    // address (not a program address or a frame slot).
    inst_t *word2 = opt_word2(node)->data.inst.ins;
    // getWord2Arg counts operands from 1 and role from 0, so argument 2 reads role[1].
    const int carried = f.role[getWord2Arg(ins->opcode, KD_FAMILY_RUSK) - 1];
    if (carried == KD_ROLE_FILE || carried == KD_ROLE_LITERAL)
        s_normalize_operand(*this, word2->operand[0]);
    return node->next;
}
