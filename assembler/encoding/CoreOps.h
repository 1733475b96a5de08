// Instruction tables per family and their operand encoders. A row gives a
// mnemonic, its instruction and base word and the routine that evaluates,
// checks and adds the operand fields at the places the rows give; the
// tables are read from the device database's rows (each row's operand
// syntax chooses its routine) and its spellings. The 12- and 14-bit
// families also have pseudo-instructions that expand into one or two
// words. The tables are chosen when a processor is selected.
#ifndef KVASM_COREOPS_H
#define KVASM_COREOPS_H

#include <cstdint>
#include <string>
#include <vector>

#include "RunContext.h"
#include "kdinst.h"

namespace kvasm {

// The instruction an encoder builds: its type in the device database's
// numbering (0 for a word the database does not decode) and its first word
// with every operand field 0.
struct Encoding {
    int type;
    uint16_t word;
};

class CoreOps;
class Emitter;
class Evaluator;
class MemoryMaps;
class SymbolTable;

// Called with the row's instruction and the statement's operand field.
using InstructionEncoder = void (CoreOps::*)(const Encoding &instruction, const std::string &operands);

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

class CoreOps {
public:
    CoreOps(RunContext &ctx, SymbolTable &symbols, Evaluator &eval, Emitter &emitter, MemoryMaps &maps)
        : diag_(ctx.diag), options_(ctx.options), run_(ctx.run), device_(ctx.device), symbols_(symbols), eval_(eval),
          emitter_(emitter), maps_(maps)
    {
    }

    // Chooses the tables of the family and its flags; sets AddressUnit and,
    // for Rusk, AccessRamTop.
    void SelectInstructionTables(InstSet family, uint8_t flags);

    // Row of the current instruction or pseudo-operation table (1-based), 0
    // when absent. Extended-only rows count only while the extended set is in
    // effect.
    int FindInstruction(const std::string &name) const;
    int FindPseudoOp(const std::string &name) const;
    const InstructionRow &InstructionAt(int row) const;
    const PseudoOpRow &PseudoOpAt(int row) const;
    int InstructionCount() const;
    int PseudoOpCount() const;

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

private:
    struct Tables {
        std::vector<InstructionRow> lorn, mell, nedd, neddMultiply, rusk;
        std::vector<PseudoOpRow> lornPseudo, mellPseudo;
    };
    // The rows of every family, built once from the device database.
    static const Tables &tables();

    void bitWord(bool set, uint8_t reg, int bit);
    void bankLiteral(int32_t address, bool movlr);
    int32_t eval(const std::string &text, uint16_t type);
    int32_t evalAbsolute(const std::string &text);
    bool present(const std::string &text);
    int32_t field(const Encoding &op, int index, int32_t value);
    uint16_t wordOf(InstType type);
    int32_t secondWord();
    int32_t registerOperand(const std::string &text);
    int32_t romTarget(const std::string &text, uint16_t type);
    int32_t wordAddress();
    void pageCrossing(int32_t k, int32_t mask);
    void pageBitWords(int32_t k, int count);
    void e_none(const Encoding &op, const std::string &);
    void e_literal(const Encoding &op, const std::string &text);
    void e_register(const Encoding &op, const std::string &text);
    void e_registerHash(const Encoding &op, const std::string &text);
    void e_registerDest(const Encoding &op, const std::string &text);
    void e_registerBit(const Encoding &op, const std::string &text);
    void e_movlb(const Encoding &op, const std::string &text);
    void e_movlr(const Encoding &op, const std::string &text);
    void e_lornTris(const Encoding &op, const std::string &text);
    void e_mellTris(const Encoding &op, const std::string &text);
    void e_lornGoto(const Encoding &op, const std::string &text);
    void e_lornCall(const Encoding &op, const std::string &text);
    void e_mellCallGoto(const Encoding &op, const std::string &text);
    void p_movfw(const Encoding &op, const std::string &text);
    void p_tstf(const Encoding &op, const std::string &text);
    void p_negf(const Encoding &, const std::string &text);
    void p_return(const Encoding &op, const std::string &);
    void p_setlat(const Encoding &, const std::string &text);
    void p_longCallGoto(const Encoding &op, const std::string &text);
    void e_neddCallGoto(const Encoding &op, const std::string &text);
    void e_neddLcall(const Encoding &op, const std::string &text);
    int32_t peripheral(const std::string &text, bool &relocatable);
    void movPeripheral(const Encoding &op, const std::string &regText, const std::string &periText);
    void e_movfp(const Encoding &op, const std::string &text);
    void e_movpf(const Encoding &op, const std::string &text);
    int32_t bitOperand(const std::string &text);
    void e_tableTransfer(const Encoding &op, const std::string &text);
    void e_tableLatch(const Encoding &op, const std::string &text);
    int32_t ruskRegister(std::string f, const std::string &a, int32_t &access);
    void e_ruskRegisterDestAccess(const Encoding &op, const std::string &text);
    void e_ruskRegisterAccess(const Encoding &op, const std::string &text);
    void e_ruskRegisterBitAccess(const Encoding &op, const std::string &text);
    int32_t branchOffset(const std::string &text, uint16_t type, int32_t low, int32_t high);
    void e_conditionalBranch(const Encoding &op, const std::string &text);
    void e_branch(const Encoding &op, const std::string &text);
    int32_t ruskTarget(const std::string &text, uint16_t type);
    void e_ruskGoto(const Encoding &op, const std::string &text);
    void e_ruskCall(const Encoding &op, const std::string &text);
    void e_fastReturn(const Encoding &op, const std::string &text);
    int32_t wideRegister(const std::string &text, uint16_t type);
    void e_movff(const Encoding &op, const std::string &text);
    void e_movfx(const Encoding &op, const std::string &text);
    int32_t lfsrStart(const std::string &text, std::string &rest);
    void emitLfsr(const Encoding &op, int32_t f, int32_t k, uint16_t secondType);
    void e_lfsr(const Encoding &op, const std::string &text);
    void sectionLfsr(const Encoding &op, const std::string &text, const char *name, uint16_t first, uint16_t second);
    void e_scnstartLfsr(const Encoding &op, const std::string &text);
    void e_scnendLfsr(const Encoding &op, const std::string &text);
    void e_tableAccess(const Encoding &op, const std::string &text);
    void e_fsrArithmetic(const Encoding &op, const std::string &text);
    void e_linkArithmetic(const Encoding &op, const std::string &text);
    int32_t offsetOperand(std::string z, bool checkBrackets);
    void e_movsf(const Encoding &op, const std::string &text);
    void e_movss(const Encoding &op, const std::string &text);

    Diagnostics &diag_;
    const Options &options_;
    RunState &run_;
    Device &device_;
    SymbolTable &symbols_;
    Evaluator &eval_;
    Emitter &emitter_;
    MemoryMaps &maps_;
    const std::vector<InstructionRow> *instructions_ = nullptr;
    const std::vector<PseudoOpRow> *pseudoOps_ = nullptr;
};

}  // namespace kvasm

#endif
