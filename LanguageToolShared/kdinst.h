// Instruction words of the four instruction-set families: classifying a
// program word, reading and writing its operand fields, the relocation type
// of each operand, the validity test, the disassembler and the mnemonic
// lookup. Every operation is a pure function of its arguments except
// disasm, which builds its text in a static buffer per family.
//
// An argument outside an operation's domain (a family code other than 1-4,
// an operand index other than 0-2, a type id that is not a member of the
// family, or a word that is no instruction of the family where the word is
// decoded) is a broken invariant of the caller and ends the program through
// KD_ASSERT. Callers validate first with isOpcodeValid and mnemonic2type.
#ifndef LANGUAGETOOLSHARED_KDINST_H
#define LANGUAGETOOLSHARED_KDINST_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "kdassert.h"
#include "kdproc.h"
#include "kdreloc.h"

// Families are the InstSet codes of getInstSet (KD_FAMILY_MELL ...
// KD_FAMILY_RUSK); Rusk alone has the optional extended instruction set.

// Instruction type id: one numbering of the mnemonics of all families in
// ASCII order, then the bank- and page-selection pseudo-instructions, which
// no family encodes. 0 is no instruction.
typedef int InstType;

enum : int {
    INST_ADDFSR = 1,
    INST_ADDLW = 2,
    INST_ADDULNK = 3,
    INST_ADDWF = 4,
    INST_ADDWFC = 5,
    INST_ANDLW = 6,
    INST_ANDWF = 7,
    INST_BC = 8,
    INST_BCF = 9,
    INST_BN = 10,
    INST_BNC = 11,
    INST_BNN = 12,
    INST_BNOV = 13,
    INST_BNZ = 14,
    INST_BOV = 15,
    INST_BRA = 16,
    INST_BSF = 17,
    INST_BTFSC = 18,
    INST_BTFSS = 19,
    INST_BTG = 20,
    INST_BZ = 21,
    INST_CALL = 22,
    INST_CALLW = 23,
    INST_CLRF = 24,
    INST_CLRW = 25,
    INST_CLRWDT = 26,
    INST_COMF = 27,
    INST_CPFSEQ = 28,
    INST_CPFSGT = 29,
    INST_CPFSLT = 30,
    INST_DAW = 31,
    INST_DCFSNZ = 32,
    INST_DECF = 33,
    INST_DECFSZ = 34,
    INST_GOTO = 35,
    INST_HALT = 36,
    INST_INCF = 37,
    INST_INCFSZ = 38,
    INST_INFSNZ = 39,
    INST_IORLW = 40,
    INST_IORWF = 41,
    INST_LCALL = 42,
    INST_LFSR = 43,
    INST_LOG = 44,
    INST_MOVF = 45,
    INST_MOVFF = 46,
    INST_MOVFP = 47,
    INST_MOVLB = 48,
    INST_MOVLR = 49,
    INST_MOVLW = 50,
    INST_MOVPF = 51,
    INST_MOVSF = 52,
    INST_MOVSS = 53,
    INST_MOVWF = 54,
    INST_MULLW = 55,
    INST_MULWF = 56,
    INST_NEGF = 57,
    INST_NEGW = 58,
    INST_NOP = 59,
    INST_OPTION = 60,
    INST_PAUSE = 61,
    INST_POP = 62,
    INST_PUSH = 63,
    INST_PUSHL = 64,
    INST_RCALL = 65,
    INST_RESET = 66,
    INST_RETFIE = 67,
    INST_RETLW = 68,
    INST_RETURN = 69,
    INST_RLCF = 70,
    INST_RLF = 71,
    INST_RLNCF = 72,
    INST_RRCF = 73,
    INST_RRF = 74,
    INST_RRNCF = 75,
    INST_SETF = 76,
    INST_SLEEP = 77,
    INST_STOP = 78,
    INST_SUBFSR = 79,
    INST_SUBFWB = 80,
    INST_SUBLW = 81,
    INST_SUBULNK = 82,
    INST_SUBWF = 83,
    INST_SUBWFB = 84,
    INST_SWAPF = 85,
    INST_TABLRD = 86,
    INST_TABLWT = 87,
    INST_TBLRD = 88,
    INST_TBLRDPOSTDEC = 89,
    INST_TBLRDPOSTINC = 90,
    INST_TBLRDPREINC = 91,
    INST_TBLWT = 92,
    INST_TBLWTPOSTDEC = 93,
    INST_TBLWTPOSTINC = 94,
    INST_TBLWTPREINC = 95,
    INST_TLRD = 96,
    INST_TLWT = 97,
    INST_TRAP = 98,
    INST_TRET = 99,
    INST_TRIS = 100,
    INST_TSTFSZ = 101,
    INST_WORD2 = 102,
    INST_XORLW = 103,
    INST_XORWF = 104,
    INST_BANKSEL = 105,
    INST_PAGESEL = 106,

    // The pseudo-instructions under their own names.
    WORD2 = INST_WORD2,
    BANKSEL = INST_BANKSEL,
    PAGESEL = INST_PAGESEL
};

// --- Classification and encoding ---------------------------------------

// Type id of the word (for Mell and Lorn only the bits within the
// instruction width count).
InstType getInstType(uint16_t word, InstSet family);

// Operand value (the field shifted down to bit 0); 0 for an operand the
// instruction lacks or one that lives wholly in the second word.
uint16_t getOperandOne(uint16_t word, InstSet family);
uint16_t getOperandTwo(uint16_t word, InstSet family);
uint16_t getOperandThree(uint16_t word, InstSet family);
uint16_t getOperand(uint16_t word, InstSet family, int index);

// Writes the opcode bits of `type` into *word; every bit outside the
// instruction's mask survives.
void setInstType(uint16_t *word, InstType type, InstSet family);

// Decodes *word, then writes the value, cut to the field's width, into the
// operand's field. A word whose instruction lacks the operand is unchanged.
void setOperandOne(uint16_t *word, uint16_t value, InstSet family);
void setOperandTwo(uint16_t *word, uint16_t value, InstSet family);
void setOperandThree(uint16_t *word, uint16_t value, InstSet family);

// 1 when the instruction has the operand (in its first or second word).
int hasOperandOne(InstType type, InstSet family);
int hasOperandTwo(InstType type, InstSet family);
int hasOperandThree(InstType type, InstSet family);
int hasOperand(uint16_t type, InstSet family, int index);

// 1 when the instruction occupies a second program word (a WORD2 word).
inline int hasWord2(InstType type, InstSet family);

// --- Reads and writes ----------------------------------------------------

// How an instruction uses the data location an operand names (a file
// register, a frame slot, an FSR) and W. KD_WRITE_BY_DEST: written when the
// destination operand (operand two) is 1; W takes the result when it is 0.
enum : int { KD_READ = 1, KD_WRITE = 2, KD_WRITE_BY_DEST = 4 };

// Access bits of operand `index` (0-2); 0 for an operand that names no data
// location (a literal, a bit number, the destination or access bit) and for
// one the instruction lacks.
int getOperandAccess(InstType type, InstSet family, int index);
// Access bits of W, which no operand names.
int getWregAccess(InstType type, InstSet family);
// 1 when the instruction, with destination operand `dest`, writes the
// operand's location or W.
int writesOperand(InstType type, InstSet family, int index, int dest);
int writesWreg(InstType type, InstSet family, int dest);

// Locations an instruction reads or writes without an operand naming them:
// the status flags, W where getWregAccess does not already say so, the
// special registers and program memory. A call's and a return's own use of
// the return stack belongs to their control kind and is not listed.
enum : uint32_t {
    KD_LOC_C = 1u << 0,
    KD_LOC_DC = 1u << 1,
    KD_LOC_Z = 1u << 2,
    KD_LOC_OV = 1u << 3,
    KD_LOC_N = 1u << 4,
    KD_LOC_W = 1u << 5,
    KD_LOC_BSR = 1u << 6,
    KD_LOC_PROD = 1u << 7,    // PRODH:PRODL
    KD_LOC_TBLPTR = 1u << 8,  // TBLPTRU:TBLPTRH:TBLPTRL
    KD_LOC_TABLAT = 1u << 9,
    KD_LOC_TOS = 1u << 10,    // TOSU:TOSH:TOSL
    KD_LOC_STKPTR = 1u << 11,
    KD_LOC_FSR2 = 1u << 12,   // FSR2H:FSR2L, the frame pointer
    KD_LOC_PROGRAM = 1u << 13, // program memory, through the table writes
};
// The five flags; bit n of the mask is the flag of status bit n.
constexpr uint32_t KD_LOC_FLAGS = KD_LOC_C | KD_LOC_DC | KD_LOC_Z | KD_LOC_OV | KD_LOC_N;

// Both accept every type id: 0 for a non-member.
uint32_t getImplicitReads(InstType type, InstSet family);
uint32_t getImplicitWrites(InstType type, InstSet family);

// --- Control ---------------------------------------------------------------

// What an instruction does to the flow of control. SKIP: may pass over the
// next instruction; BRANCH: goes to its target, conditionally for the
// flag branches (isConditionalBranch); CALL: goes to a routine and comes
// back after itself; RETURN: leaves the routine (RETLW, RETFIE, and the
// extended set's ADDULNK and SUBULNK too); RESET: restarts the program.
// Neither kind falls through after RETURN, RESET or an unconditional
// BRANCH. TRAP and TRET, whose effect the rows do not describe, are NONE.
enum : int {
    KD_FLOW_NONE,
    KD_FLOW_SKIP,
    KD_FLOW_BRANCH,
    KD_FLOW_CALL,
    KD_FLOW_RETURN,
    KD_FLOW_RESET
};
// Accepts every type id: NONE for a non-member.
inline int getFlowKind(InstType type, InstSet family);

// --- Assembler syntax --------------------------------------------------------

// How the assembler spells an instruction's operands; its encoder follows
// from the syntax and the family. f a file register, d the destination, a
// the access bit, b a bit number, k a literal or address, n a relative
// target, s the fast-return bit, t and i the table transfer's half and
// increment bits, p a peripheral register, [z] a frame offset.
enum : int {
    KD_ASM_NONE,              // no operand
    KD_ASM_NOT_SPELLED,       // no mnemonic of the assembler (WORD2, or spelled otherwise)
    KD_ASM_FILE,              // f
    KD_ASM_FILE_HASH,         // f, a leading # allowed
    KD_ASM_FILE_DEST,         // f[,d]
    KD_ASM_FILE_BIT,          // f,b
    KD_ASM_FILE_ACCESS,       // f[,a]
    KD_ASM_FILE_DEST_ACCESS,  // f[,d[,a]]
    KD_ASM_FILE_BIT_ACCESS,   // f,b[,a]
    KD_ASM_LITERAL,           // k
    KD_ASM_BANK,              // k, the bank (MOVLB)
    KD_ASM_BANK_HIGH,         // k, the upper bank nibble (MOVLR)
    KD_ASM_TRIS,              // f, a port register
    KD_ASM_CALL,              // k (the Rusk: k[,s])
    KD_ASM_GOTO,              // k
    KD_ASM_LONG_CALL,         // k, through the page register
    KD_ASM_BRANCH,            // n
    KD_ASM_CONDITIONAL,       // n, on a flag
    KD_ASM_FAST,              // [s]
    KD_ASM_LFSR,              // f,k (k up to 12 bits)
    KD_ASM_FSR_ARITH,         // f,k (k up to 6 bits)
    KD_ASM_LINK,              // k (6 bits, on FSR2, then return)
    KD_ASM_FILE_FILE,         // f,f
    KD_ASM_SLOT_FILE,         // [z],f
    KD_ASM_SLOT_SLOT,         // [z],[z]
    KD_ASM_FILE_PERIPHERAL,   // f,p
    KD_ASM_PERIPHERAL_FILE,   // p,f
    KD_ASM_TABLE,             // *, *+, *- or +* (each its own instruction)
    KD_ASM_TABLE_MODE,        // spelled as the plain table access's pointer mode
    KD_ASM_TABLE_TRANSFER,    // t,i,f
    KD_ASM_TABLE_LATCH,       // t,f
};
int getAsmSyntax(InstType type, InstSet family);

// What operand `index` (0-2) of the instruction is, from its syntax; NONE
// for an operand it lacks and for the operands of an unspelled row.
enum : int {
    KD_ROLE_NONE,
    KD_ROLE_FILE,
    KD_ROLE_DEST,
    KD_ROLE_ACCESS,
    KD_ROLE_BIT,
    KD_ROLE_LITERAL,
    KD_ROLE_ADDRESS,     // a program address
    KD_ROLE_OFFSET,      // a relative target
    KD_ROLE_FAST,
    KD_ROLE_FSR,
    KD_ROLE_SLOT,        // a frame offset
    KD_ROLE_PERIPHERAL,
    KD_ROLE_TABLE_HALF,
    KD_ROLE_TABLE_INC,
};
int getOperandRole(InstType type, InstSet family, int index);
// 0: the mnemonic takes no operand; 1: one or more are required; 2: they
// are optional (the fast-return bit).
int getOperandRule(InstType type, InstSet family);

// What the rows say of an instruction's effects, in one record for the
// passes that ask it of every instruction. For a type id that is no member
// of the family (0, the bank and page pseudo-instructions) every field is
// 0 and `member` false.
struct KdInstFacts {
    bool member;
    bool word2;          // hasWord2
    bool extended;       // isExtendedInst
    uint8_t access[3];   // getOperandAccess
    uint8_t role[3];     // getOperandRole
    uint8_t wreg;        // getWregAccess
    uint8_t flow;        // getFlowKind
    uint32_t reads;      // getImplicitReads
    uint32_t writes;     // getImplicitWrites
};

namespace kdinst {
// The facts of the first row of every type id, by family (KD_FAMILY_MELL
// first): made from the rows when kdinst.cpp is compiled, so that the
// passes that ask them of every instruction read them in place.
extern const std::array<std::array<KdInstFacts, INST_PAGESEL + 1>, 4> FACTS;
} // namespace kdinst

inline const KdInstFacts &getInstFacts(InstType type, InstSet family)
{
    KD_ASSERT("kdinst", family >= KD_FAMILY_MELL && family <= KD_FAMILY_RUSK);
    // Type id 0 is no member of any family.
    const auto &byType = kdinst::FACTS[static_cast<size_t>(family - 1)];
    return byType[type >= 0 && type <= INST_PAGESEL ? static_cast<size_t>(type) : 0];
}

inline int getFlowKind(InstType type, InstSet family)
{
    return getInstFacts(type, family).flow;
}

inline int hasWord2(InstType type, InstSet family)
{
    const KdInstFacts &f = getInstFacts(type, family);
    KD_ASSERT("kdinst", f.member);
    return f.word2 ? 1 : 0;
}

// --- Code notation -----------------------------------------------------------

// The class of a Rusk instruction in the code notation of the compiler's
// rules: DEST "OP x,W|F" (and "OP x into y"), LITERAL "OP k" on W, BIT
// "OP x,b", FILE "OP x" on a file register alone; NONE where the notation
// spells it another way or not at all, and in every other family.
enum : int { KD_SEQ_NONE, KD_SEQ_DEST, KD_SEQ_LITERAL, KD_SEQ_BIT, KD_SEQ_FILE };
int getSeqClass(InstType type, InstSet family);

// --- Relocation and validity -------------------------------------------

// Relocation type (RELOCT_...) a symbol in the operand takes, or -1.
int getOperandOneReloct(InstType type, InstSet family);
int getOperandTwoReloct(InstType type, InstSet family);
int getOperandThreeReloct(InstType type, InstSet family);
int getOperandReloct(uint16_t type, InstSet family, int index);

// Relocation type of a symbol in the second word, or -1.
int getWord2Reloct(InstType type, InstSet family);
int getWord2Reloct_Mell(InstType type);
int getWord2Reloct_Nedd(InstType type);
int getWord2Reloct_Lorn(InstType type);
int getWord2Reloct_Rusk(InstType type);

// Which operand (1 or 2) the second word carries the rest of; 0 or -1 when
// none.
int getWord2Arg(InstType type, InstSet family);
int getWord2Arg_Mell(InstType type);
int getWord2Arg_Nedd(InstType type);
int getWord2Arg_Lorn(InstType type);
int getWord2Arg_Rusk(InstType type);

// 1 when the word is an instruction of the family; for Rusk the extended
// instructions count only when `extended` is non-zero. Accepts every word.
int isOpcodeValid(uint16_t word, InstSet family, int extended);

// --- Text ----------------------------------------------------------------

// Upper-case mnemonic of a type id 1-106 (a shared constant).
const char *getInstName(InstType type);

// One instruction as assembly text. `address` is the instruction's byte
// address and `next` the word after it (both used by Rusk only); *count
// receives the number of words used, 1 or 2. The text lives in a static
// buffer of the family that the next disasm call for that family overwrites.
const char *disasm(uint32_t address, uint16_t word, uint16_t next, unsigned char *count,
                   InstSet family, int extended);

// Finds the type id of a mnemonic of the family (case of ASCII letters
// ignored, whole text only); for Rusk the extended-set mnemonics only with
// `extended` non-zero. Returns 1 and writes *type, or 0 leaving it untouched.
int mnemonic2type(const char *text, InstType *type, InstSet family, int extended);

// --- Assembly --------------------------------------------------------------
// What the assembler needs beyond decoding: the words it starts from, where
// each operand goes, its own spellings and the multi-word selection and
// pseudo-instructions, all read from the same rows.

// The first word of `type`: its opcode bits, every operand field 0.
uint16_t getInstWord(InstType type, InstSet family);

// Where operand `index` (0-2) starts in the first word: the field's lowest
// bit; -1 for an operand the instruction lacks or one that lives wholly in
// the second word.
int getOperandShift(InstType type, InstSet family, int index);

// The first word of `type` with its operands, each cut to its field.
uint16_t makeInstWord(InstType type, InstSet family, uint16_t one = 0, uint16_t two = 0,
                      uint16_t three = 0);

// The one or two words of an instruction whose operands are given whole
// (a program address in words): where the second word carries part of an
// operand, the first word's field takes the part the disassembler shows
// there. Returns the number of words.
int encodeInst(InstType type, InstSet family, const uint32_t operands[3], uint16_t words[2]);

// 1 when the instruction belongs to the Rusk extended set.
int isExtendedInst(InstType type, InstSet family);
// 1 when a Nedd instruction exists only on the parts with a multiplier.
int needsMultiplier(InstType type, InstSet family);
// 1 when the instruction branches on a status flag to a relative target
// (the Rusk's BC ... BZ); accepts every type id, 0 for a non-member.
int isConditionalBranch(InstType type, InstSet family);

// A mnemonic the assembler spells otherwise than the type names, or whose
// word it writes otherwise: the type it stands for (0 for an assembler-only
// word) and the word it starts from.
struct KdSpelling {
    const char *name;
    InstType type;
    uint16_t word;
    bool extended;
};
// The family's spellings, in ASCII order of their names; *count receives
// their number.
const KdSpelling *getSpellings(InstSet family, int *count);

// The registers and bits through which the 12- and 14-bit families, the
// Nedd and the Rusk select program pages and data banks: the page bits
// start at bit `pageBit` of `pageReg` and take the program word address
// from bit `pageShift` up; the bank bits start at bit `bankBit` of
// `bankReg` and take the register address from bit `bankShift` up;
// `ibankBit` (of `bankReg`) is the indirect bank bit, -1 where there is
// none. A family that selects through a literal instruction (MOVLB, or
// MOVLW and MOVWF of the page register) uses only the register and shift.
struct KdSelectRegs {
    uint8_t statusReg;
    uint8_t pageReg;
    uint8_t pageBit;
    uint8_t pageShift;
    uint8_t bankReg;
    uint8_t bankBit;
    uint8_t bankShift;
    int8_t ibankBit;
};
const KdSelectRegs &getSelectRegs(InstSet family);

// The status flags the pseudo-instructions test (bit numbers of the status
// register of the 12- and 14-bit families).
enum : int { KD_STATUS_C = 0, KD_STATUS_DC = 1, KD_STATUS_Z = 2 };
enum : int { KD_FROM_STATEMENT = -1, KD_STATUS_REG = -2 };

// A pseudo-instruction of the 12- and 14-bit families: an optional flag
// test (`testType` on status bit `testBit`, 0 for none) before the word of
// `type` with its fixed operands `one` and `two` (-1: from the statement,
// 0 in the word; KD_STATUS_REG: the status register). `type` 0: the
// assembler writes words of its own.
struct KdPseudo {
    const char *name;
    bool lorn, mell;   // the families that have it
    InstType testType;
    int testBit;
    InstType type;
    int one, two;
};
// The pseudo-instructions, in ASCII order of their names.
const KdPseudo *getPseudoInsts(int *count);
// The words of a pseudo-instruction in the family: *prefix the flag test or
// -1, *word the instruction word or -1.
void pseudoWords(const KdPseudo &p, InstSet family, int32_t *prefix, int32_t *word);

#endif
