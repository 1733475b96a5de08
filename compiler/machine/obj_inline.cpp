// Inline assembly: the items of a block become output code, one line at a
// time. A line that cannot be assembled is reported and left out; the walk
// goes on with the next line.
#include "obj.h"
#include "unit.h"

#include <cstdint>

#include "diag.h"
#include "position.h"
#include "kdinst.h"
#include "kdproc.h"
#include "obj_asm.h"
#include "options.h"

namespace {

const char *const s_operand_words[] = {"one", "two", "three"};

// Fills operand `index` of the record from an item operand; a symbol the
// operand cannot take is reported and becomes the literal 0.
void s_fill_operand(diag_t &d, inst_t *ins, int index, const asm_operand_t *given,
                    const char *mnemonic, InstSet family)
{
    operand_t &op = ins->operand[index];
    if (!given->symbol) {
        op.type = LITERAL_OP;
        op.data.literal = given->value;
        return;
    }
    int reloc = getOperandReloct(static_cast<uint16_t>(ins->opcode), family, index);
    // The destination of MOVFF and MOVSF is relocated through the second
    // word, so operand two may name a symbol without a relocation of its own.
    bool via_word2 = index == 1 && hasWord2(ins->opcode, family) &&
                     getWord2Arg(ins->opcode, family) == 2 && getWord2Reloct(ins->opcode, family) != -1;
    if (reloc == -1 && !via_word2) {
        post_error(d, 1250, mnemonic, s_operand_words[index]);
        op.type = LITERAL_OP;
        op.data.literal = 0;
        return;
    }
    op.type = SYMBOL_OP;
    op.data.symbol.sym = given->symbol;
    op.data.symbol.offset = given->value;
    op.reloc = static_cast<int16_t>(reloc);
}

// True when the operands written match the instruction's: every operand it
// has is written, none it lacks, and never more than three.
bool s_count_matches(InstType type, InstSet family, int given)
{
    if (given > 3)
        return false;
    for (int n = 0; n < 3; n++)
        if ((hasOperand(static_cast<uint16_t>(type), family, n) != 0) != (n < given))
            return false;
    return true;
}

// The WORD2 record of a two-word instruction. A literal target of CALL and
// GOTO is a byte address split into a word address over both words; a
// literal of LFSR is split into bits 8-11 (first word) and 0-7 (second).
inst_t *s_second_word(inst_t *first, InstSet family)
{
    int arg = getWord2Arg(first->opcode, family);
    KV_ASSERT(arg >= 1 && arg <= 3);
    inst_t *second = inst_create();
    second->opcode = INST_WORD2;
    second->is_inline_asm = 1;
    second->operand[0] = first->operand[arg - 1];
    operand_t &op = second->operand[0];
    if (op.type == SYMBOL_OP) {
        op.reloc = static_cast<int16_t>(getWord2Reloct(first->opcode, family));
    } else if (op.type == LITERAL_OP) {
        uint32_t value = static_cast<uint32_t>(op.data.literal);
        if (first->opcode == INST_LFSR) {
            op.data.literal = static_cast<int32_t>(value & 0xFF);
            first->operand[1].data.literal = static_cast<int32_t>((value & 0xF00) >> 8);
        } else if (first->opcode == INST_CALL || first->opcode == INST_GOTO) {
            first->operand[0].data.literal = static_cast<int32_t>(value >> 1);
            op.data.literal = static_cast<int32_t>(value >> 9);
        }
    }
    return second;
}

// ADDFSR and SUBFSR of FSR 3 are the ULNK forms: the literal moves into
// operand one.
void s_fold_ulnk(inst_t *ins)
{
    if (ins->opcode != INST_ADDFSR && ins->opcode != INST_SUBFSR)
        return;
    KV_ASSERT(ins->operand[0].type == LITERAL_OP);
    if ((ins->operand[0].data.literal & 3) != 3)
        return;
    ins->opcode = ins->opcode == INST_ADDFSR ? INST_ADDULNK : INST_SUBULNK;
    ins->operand[0] = ins->operand[1];
    ins->operand[1] = operand_t{};
}

} // namespace

ocode_t *objInlineAssembly(unit_t &u, asm_item_t *items)
{
    ocode_t *list = nullptr;
    for (asm_item_t *item = items; item; item = item->next) {
        // Every diagnostic below names the inline-assembly line.
        diag_set_position(u.diag, item->line, item->file);

        if (item->kind == LABEL_HINST) {
            list = objAppend(list, objLabel(item->label, item->line, item->file));
            continue;
        }
        KV_ASSERT(item->kind == INST_HINST);

        const char *mnemonic = item->name ? item->name : "";
        const int device = u.device;
        const InstSet family = getInstSet(device);
        InstType type = 0;
        if (!mnemonic2type(mnemonic, &type, family, 1)) {
            post_error(u.diag, 1252, mnemonic, getQelProcName(device));
            continue;
        }

        inst_t *ins = inst_create();
        ins->opcode = type;
        ins->is_inline_asm = 1;
        int given = 0;
        for (const asm_operand_t *op = item->operands; op; op = op->next, given++)
            if (given < 3)
                s_fill_operand(u.diag, ins, given, op, mnemonic, family);
        if (!s_count_matches(type, family, given)) {
            post_error(u.diag, 1251, mnemonic);
            inst_free(ins);
            continue;
        }

        list = objAppend(list, objInst(ins, item->line, item->file));
        if (hasWord2(type, family))
            list = objAppend(list, objInst(s_second_word(ins, family), item->line, item->file));
        s_fold_ulnk(ins);
    }
    return list;
}
