// Inline assembly as the parser collects it: the items of one block in
// source order. The parser builds them; the translator fills in the label
// and operand symbols; the code generator turns them into output code with
// objInlineAssembly.
#ifndef COMPILER_OBJ_ASM_H
#define COMPILER_OBJ_ASM_H

#include <cstdint>

struct symbol_t;

// Item kinds (asm_item_t::kind).
enum { LABEL_HINST = 0, INST_HINST = 1 };

// One operand of an instruction item.
struct asm_operand_t {
    const char *symbol_name; // the symbol named, or null for a plain number
    symbol_t *symbol;        // filled in by the translator; null for a number
    int32_t value;           // the number, or the offset added to the symbol
    asm_operand_t *next;
};

// One item: an instruction or a label.
struct asm_item_t {
    int32_t kind;            // LABEL_HINST or INST_HINST
    const char *name;        // mnemonic as written, or the label's name
    symbol_t *label;         // label items: the label symbol (translator)
    asm_operand_t *operands; // instruction items: first operand, or null
    int32_t line;
    const char *file;
    asm_item_t *next;
};

#endif
