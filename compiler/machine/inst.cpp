// Instruction records: allocation, copy and the one-line assembly text.
#include "inst.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "build_facts.h"
#include "diag.h"
#include "kdinst.h"
#include "machine_state.h"
#include "sym.h"
#include "unit.h"
#include "util.h"

// Records come from slabs of a few: an instruction and the ones made after
// it lie together, as their code nodes do, for the optimiser's walks. The
// slabs and their free list are allocator state, as malloc's are, shared by
// the units of a process: the constructors, which every code-generation
// routine calls, are not handed the unit, and the records a unit frees
// serve the next one.
static util_pool_t s_inst_pool = {sizeof(inst_t), 8, nullptr, 0, nullptr};

inst_t *inst_create()
{
    return static_cast<inst_t *>(util_pool_alloc(&s_inst_pool));
}

inst_t *inst_copy(const inst_t *ins)
{
    KV_ASSERT(ins != nullptr);
    inst_t *copy = inst_create();
    *copy = *ins;
    return copy;
}

void inst_free(inst_t *ins)
{
    util_pool_free(&s_inst_pool, ins);
}

// Appends the text of one operand: a symbol (with its high/upper wrapper
// and a non-zero offset) or a literal.
static void s_print_operand(std::string &text, const inst_t *ins, const operand_t &op)
{
    char number[32];
    if (op.type == SYMBOL_OP) {
        const char *wrap = nullptr;
        if (op.reloc == RELOCT_HIGH)
            wrap = "high( ";
        else if (op.reloc == RELOCT_UPPER)
            wrap = "upper( ";
        if (wrap)
            text += wrap;
        const symbol_t *sym = op.data.symbol.sym;
        // A first operand without its symbol may be shown as such.
        if (kBuild.trace.null_first_operand && sym == nullptr && &op == &ins->operand[0])
            text += "(--null--)";
        else
            text += (sym && sym->name) ? sym->name : "";
        if (op.data.symbol.offset != 0) {
            std::snprintf(number, sizeof number, " + %ld", static_cast<long>(op.data.symbol.offset));
            text += number;
        }
        if (wrap)
            text += " )";
    } else if (op.type == LITERAL_OP) {
        long value = op.data.literal;
        // CALL and GOTO hold a word address; it is shown as a byte address.
        if (&op == &ins->operand[0] && (ins->opcode == INST_CALL || ins->opcode == INST_GOTO))
            value *= 2;
        std::snprintf(number, sizeof number, "%ld", value);
        text += number;
    }
}

const char *inst_print(unit_t &u, const inst_t *ins)
{
    std::string &text = u.machine->inst_text;
    KV_ASSERT(ins != nullptr);
    text.clear();
    for (const char *p = getInstName(ins->opcode); *p; p++)
        text += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    for (int i = 0; i < INST_OPERANDS; i++) {
        const operand_t &op = ins->operand[i];
        if (op.type != SYMBOL_OP && op.type != LITERAL_OP)
            continue;
        text += i == 0 ? " " : ", ";
        s_print_operand(text, ins, op);
    }
    return text.c_str();
}
