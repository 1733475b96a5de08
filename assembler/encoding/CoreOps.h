// Instruction tables per family and their operand encoders. A row gives a
// mnemonic, its instruction and base word (both from the device database's
// rows) and the routine that evaluates, checks and adds the operand fields
// at the places the rows give; the 12- and 14-bit families also have pseudo-
// instructions that expand into one or two words. The tables are chosen
// when a processor is selected.
#ifndef KVASM_COREOPS_H
#define KVASM_COREOPS_H

#include <cstdint>
#include <string>

#include "kdproc.h"

namespace kvasm {

// Relocation types under which a relocatable operand is recorded (the
// object format's numbers).
enum RelocationKind : uint16_t {
    RELOCT_CALL = 1, RELOCT_GOTO = 2, RELOCT_HIGH = 3, RELOCT_LOW = 4, RELOCT_P = 5,
    RELOCT_BANKSEL = 6, RELOCT_ALL = 8, RELOCT_IBANKSEL = 9, RELOCT_F = 10, RELOCT_TRIS = 11,
    RELOCT_MOVLR = 12, RELOCT_MOVLB = 13, RELOCT_CALL2 = 14, RELOCT_FF1 = 15, RELOCT_FF2 = 16,
    RELOCT_LFSR1 = 17, RELOCT_LFSR2 = 18, RELOCT_BRA = 19, RELOCT_CONDBRA = 20, RELOCT_UPPER = 21,
    RELOCT_ACCESS = 22, RELOCT_PAGESEL_WREG = 23, RELOCT_PAGESEL_BITS = 24,
    RELOCT_SCNSZ_LOW = 25, RELOCT_SCNSZ_HIGH = 26, RELOCT_SCNSZ_UPPER = 27,
    RELOCT_SCNEND_LOW = 28, RELOCT_SCNEND_HIGH = 29, RELOCT_SCNEND_UPPER = 30,
    RELOCT_SCNEND_LFSR1 = 31, RELOCT_SCNEND_LFSR2 = 32, RELOCT_TRIS_4BIT = 33,
};

// The instruction an encoder builds: its type in the device database's
// numbering (0 for a word the database does not decode) and its first word
// with every operand field 0.
struct Encoding {
    int type;
    uint16_t word;
};

// Called with the row's instruction and the statement's operand field.
using InstructionEncoder = void (*)(const Encoding &instruction, const std::string &operands);

struct InstructionRow {
    const char *mnemonic;
    int type;               // the device database's type id; 0 none
    uint16_t opcode;
    InstructionEncoder encoder;
    uint8_t operandRule;    // 0 required, 1 none, 2 optional
    uint8_t extendedOnly;   // present only while the extended set is in effect
};

struct PseudoOpRow {
    const char *name;
    int type;         // the type of the word the encoder starts from; 0 none
    int32_t prefix;   // word emitted before the encoder runs; -1 none
    int32_t opcode;   // -1 where the encoder does not use it
    InstructionEncoder encoder;
    uint8_t operandRequired;
};

// Chooses the tables of the family and its flags; sets AddressUnit and,
// for Rusk, AccessRamTop.
void SelectInstructionTables(InstSet family, uint8_t flags);

// Row of the current instruction or pseudo-operation table (1-based), 0 when
// absent. Extended-only rows count only while the extended set is in effect.
int FindInstruction(const std::string &name);
int FindPseudoOp(const std::string &name);
const InstructionRow &InstructionAt(int row);
const PseudoOpRow &PseudoOpAt(int row);
int InstructionCount();
int PseudoOpCount();

// Encodes one statement of the selected family (error 131 without one).
void AssembleInstruction(int row, const std::string &operands);
void AssemblePseudoOp(int row, const std::string &operands);

// Page-select words for an absolute program address: bit instructions, or
// with `wForm` a load of the high byte through W where the family has one.
void EmitPagesel(int32_t address, int32_t pageCount, bool wForm);
// Bank-select words for an absolute register address (the indirect bank
// for EmitBankisel); nothing where the family has no banks to select.
void EmitBanksel(int32_t address, int32_t bankCount);
void EmitBankisel(int32_t address);

// Operand helpers shared with the directives.
int32_t DestinationOperand(const std::string &text);
bool AccessDefault(int32_t address);
int32_t AccessOperand(const std::string &text, int32_t address, bool relocatable);
int32_t FastOperand(const std::string &text);

}  // namespace kvasm

#endif
