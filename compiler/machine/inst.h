// Instruction records: one machine instruction word as the code generator
// builds it, the optimiser rewrites it and the object writer encodes it. A
// two-word instruction is two records: the first word, then a WORD2 record
// holding the operand that the second word encodes.
#ifndef COMPILER_INST_H
#define COMPILER_INST_H

#include <cstdint>

struct symbol_t;
struct unit_t;

// Operand kinds (operand_t::type).
enum { NO_OP = 0, SYMBOL_OP = 1, LITERAL_OP = 2 };

// Number of operand slots in a record.
constexpr int INST_OPERANDS = 4;

// A unit's instructions are all alive while the optimiser runs, so the
// records are packed: an operand takes 16 bytes, a record 68.
struct operand_t {
    uint8_t type; // NO_OP, SYMBOL_OP, LITERAL_OP
    // Relocation type (RELOCT_...) of a SYMBOL_OP operand; -1 for none.
    // Literal operands leave it 0.
    int16_t reloc;
    // Kept to four-byte alignment, so that the symbol and its offset take
    // 12 bytes, not 16.
    union {
        struct __attribute__((packed, aligned(4))) {
            symbol_t *sym;  // not owned
            int32_t offset; // byte offset added to the symbol's address
        } symbol;
        int32_t literal;
    } data;
};

struct inst_t {
    int16_t opcode;        // instruction type id (InstType)
    uint8_t is_inline_asm; // 1 when written by the user as inline assembly
    operand_t operand[INST_OPERANDS]; // filled from the first on
};

// A new zero-filled record; running out of memory is diagnostic 101.
inst_t *inst_create();
// A new record with a copy of every field; operands share their symbols.
inst_t *inst_copy(const inst_t *ins);
void inst_free(inst_t *ins);

// The record as one assembly line: lower-case mnemonic, then the operands
// ("high( x + 2 )", "upper( x )", literals; CALL and GOTO literals doubled
// into byte addresses). The text lives in the unit's machine record, in a
// buffer that grows as needed and that the next call overwrites.
const char *inst_print(unit_t &u, const inst_t *ins);

#endif
