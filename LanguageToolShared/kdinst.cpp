// Instruction words of the four families, driven by one format table per
// family: decoding, encoding, presence tests, relocation types, validity,
// disassembly and mnemonic lookup all read the same rows.
#include "kdinst.h"

#include "kdassert.h"

#include <cstddef>
#include <cstdio>
#include <array>
#include <cstring>
#include <vector>

namespace {

// The file argument of every KD_ASSERT below. A failed check reports this short name instead of a
// source path, together with the line of the check, which the macro adds itself.
const char *const KD = "kdinst";

// Fits the int8_t columns reloc, word2Reloc and word2Arg, which inst() fills with it. The getters
// hand it out unchanged, so a caller sees -1 where a row names nothing, while 0 stays an ordinary
// value of those columns.
const int NO_RELOC = -1;

// Where an operand lives: not at all, in a bit field of the first word, or
// wholly in the second word.
enum : uint8_t { IN_NONE, IN_WORD, IN_WORD2 };

// lo and width mean something only with IN_WORD. The other two kinds leave them 0, so code that
// shifts or masks has to look at where first, as readField, setOperand and makeInstWord do.
struct Field {
    uint8_t where;
    uint8_t lo;
    uint8_t width;
};

constexpr Field NONE{IN_NONE, 0, 0};
// An operand that exists but has no bits in the first word. hasOperand answers 1 for it, readField
// gives 0, setOperand and makeInstWord pass it over, and encodeInst puts its value into the second
// word.
constexpr Field SECOND{IN_WORD2, 0, 0};
// Takes the bit positions the way a data sheet writes them, highest first, both included. bits(9,
// 7) becomes lo 7 and width 3, which fieldMask turns into 0x0380. hi must not be below lo, or the
// width wraps when narrowed to eight bits.
constexpr Field bits(int hi, int lo)
{
    return Field{IN_WORD, static_cast<uint8_t>(lo), static_cast<uint8_t>(hi - lo + 1)};
}

// How the disassembler renders a row beyond the general form (Rusk only);
// FORM_CONDBRA marks the conditional branches too (isConditionalBranch).
enum Form : uint8_t {
    // Falls to the default case of disasmRusk, which returns false, so disasmOperands prints the
    // row. The short inst() overload gives this form, and the Mell, Nedd and Lorn rows have no
    // other.
    FORM_PLAIN,
    FORM_CONDBRA,   // 8-bit signed word offset, printed as the target address
    FORM_BRA,       // 11-bit signed word offset, likewise
    FORM_CALL,
    FORM_GOTO,
    FORM_LFSR,
    FORM_MOVFF,
    FORM_MOVSF,
    FORM_MOVSS,
    FORM_FDA,       // file, destination and access: indexed in extended mode
    FORM_BITA,      // file, bit and access: likewise
    FORM_FA         // file and access: likewise
};

// One row: a pattern, where its operands sit, and the facts about it. inst() makes a row with
// neutral facts, and each chained method below returns a changed copy, so a whole table is a
// constant expression. A word belongs to the row when its bits under mask equal value. The bits
// outside mask are operand bits or are ignored in matching.
struct InstDef {
    InstType type;
    uint16_t value;
    uint16_t mask;
    Form form;
    Field op[3];
    int8_t reloc[3];
    int8_t word2Reloc;
    int8_t word2Arg;
    bool word2;
    bool extended;
    uint8_t access[3]; // KD_READ, KD_WRITE, KD_WRITE_BY_DEST of each operand
    uint8_t wregAccess;
    bool multiplier;   // Nedd: only on the parts with a multiplier
    uint32_t implicitReads;  // KD_LOC_... no operand names
    uint32_t implicitWrites;
    uint8_t flowKind;        // KD_FLOW_...
    uint8_t asmSyntax;       // KD_ASM_...
    uint8_t seqClass;        // KD_SEQ_...

    // How the instruction uses the locations its operands name, and W.
    constexpr InstDef uses(int one, int two = 0) const
    {
        // Every method of the chain copies the row first, because the rows are constants and the
        // calls run at compile time. Only the first two operands get an access here. access[2]
        // keeps the 0 from inst() in every row.
        InstDef d = *this;
        d.access[0] = static_cast<uint8_t>(one);
        d.access[1] = static_cast<uint8_t>(two);
        return d;
    }
    // Takes the same access bits as an operand, but KD_WRITE_BY_DEST is read the other way round
    // for W: writesWreg counts it when the destination is 0, writesOperand when it is not 0.
    constexpr InstDef wreg(int how) const
    {
        InstDef d = *this;
        d.wregAccess = static_cast<uint8_t>(how);
        return d;
    }

    // Sets the relocation types of operands one and two. No method sets that of the third, so
    // getOperandThreeReloct gives NO_RELOC for every row of the four tables.
    constexpr InstDef relocs(int one, int two = NO_RELOC) const
    {
        InstDef d = *this;
        d.reloc[0] = static_cast<int8_t>(one);
        d.reloc[1] = static_cast<int8_t>(two);
        return d;
    }
    // Marks a two-word instruction. arg is the one-based number of the operand that the second
    // word completes or holds: 1 for the address of CALL, 2 for the literal of LFSR. encodeInst
    // subtracts 1 to index its operands and stops the program if the result is outside 0 to 2.
    constexpr InstDef secondWord(int relocType, int arg) const
    {
        InstDef d = *this;
        d.word2 = true;
        d.word2Reloc = static_cast<int8_t>(relocType);
        d.word2Arg = static_cast<int8_t>(arg);
        return d;
    }
    // Sets the operand number without making the row a two-word one. RCALL, TRAP and TRET use it
    // with 0, so getWord2Arg gives 0 for them instead of -1, and encodeInst still writes a single
    // word.
    constexpr InstDef secondArg(int arg) const
    {
        InstDef d = *this;
        d.word2Arg = static_cast<int8_t>(arg);
        return d;
    }
    // Limits the row to the extended instruction set. validRow turns such a row down when the
    // caller passes extended as 0. Decoding by decodeWord and lookup by type pay no heed to the
    // mark.
    constexpr InstDef ext() const
    {
        InstDef d = *this;
        d.extended = true;
        return d;
    }
    // Only recorded here and reported by needsMultiplier. isOpcodeValid and mnemonic2type accept
    // the row for the whole Nedd family, so a caller that cares about the single part has to ask
    // needsMultiplier as well.
    constexpr InstDef mul() const
    {
        InstDef d = *this;
        d.multiplier = true;
        return d;
    }

    // What it reads and writes besides its operands and W, its control
    // kind, the assembler's syntax and the code notation's class.
    constexpr InstDef implicit(uint32_t reads, uint32_t writes) const
    {
        // Replaces both masks and does not add to earlier ones, so a row has to name all its
        // implicit locations in one call.
        InstDef d = *this;
        d.implicitReads = reads;
        d.implicitWrites = writes;
        return d;
    }
    constexpr InstDef control(int kind) const
    {
        InstDef d = *this;
        d.flowKind = static_cast<uint8_t>(kind);
        return d;
    }
    constexpr InstDef syntax(int how) const
    {
        InstDef d = *this;
        d.asmSyntax = static_cast<uint8_t>(how);
        return d;
    }
    constexpr InstDef notation(int cls) const
    {
        InstDef d = *this;
        d.seqClass = static_cast<uint8_t>(cls);
        return d;
    }
};

// The initialiser goes by position, so its values must stand in the order of the fields of
// InstDef. A field added in the middle of the struct needs its neutral value at the same place
// here, or the ones after it shift into the wrong fields.
constexpr InstDef inst(InstType type, uint16_t value, uint16_t mask, Form form, Field one = NONE,
                       Field two = NONE, Field three = NONE)
{
    return InstDef{type,     value,    mask,     form,     {one, two, three},
                   {NO_RELOC, NO_RELOC, NO_RELOC}, NO_RELOC, NO_RELOC, false, false, {0, 0, 0}, 0, false,
                   0, 0, KD_FLOW_NONE, KD_ASM_NONE, KD_SEQ_NONE};
}

// For rows in the general form. The type of the fourth argument, Form or Field, picks the
// overload. A row without operands, such as NOP, can only mean this one, because the form has no
// default in the other.
constexpr InstDef inst(InstType type, uint16_t value, uint16_t mask, Field one = NONE,
                       Field two = NONE, Field three = NONE)
{
    return inst(type, value, mask, FORM_PLAIN, one, two, three);
}

// Access shorthands of the rows (KD_READ ... of kdinst.h).
constexpr int ACC_R = KD_READ;
constexpr int ACC_W = KD_WRITE;
constexpr int ACC_RW = KD_READ | KD_WRITE;
// Written only when the destination operand points at this location. As an operand's access that
// means a destination other than 0, as W's access a destination of 0.
constexpr int ACC_D = KD_WRITE_BY_DEST;
// The usual pair for arithmetic is uses(ACC_RD).wreg(ACC_RD): file and W are both read, and the
// destination picks the one that is written. With wreg(ACC_D), as in INCF, W is not read and only
// receives the result.
constexpr int ACC_RD = KD_READ | KD_WRITE_BY_DEST;

// Implicit-location shorthands of the rows (KD_LOC_... of kdinst.h).
constexpr uint32_t L_C = KD_LOC_C;
// For W used where neither an operand nor wregAccess says so, as in the rows of DAW, NEGW and
// CALLW. getWregAccess does not show these uses, only the implicit masks do.
constexpr uint32_t L_W = KD_LOC_W;
constexpr uint32_t L_ZN = KD_LOC_Z | KD_LOC_N;
constexpr uint32_t L_CZN = KD_LOC_C | KD_LOC_Z | KD_LOC_N;
constexpr uint32_t L_ALL = KD_LOC_FLAGS;
constexpr uint32_t L_CDCZ = KD_LOC_C | KD_LOC_DC | KD_LOC_Z;          // the 12- and 14-bit arithmetic
constexpr uint32_t L_CDCZOV = KD_LOC_C | KD_LOC_DC | KD_LOC_Z | KD_LOC_OV; // the Nedd's, which has no N
constexpr uint32_t L_TBL = KD_LOC_TBLPTR;
constexpr uint32_t L_LAT = KD_LOC_TABLAT;
constexpr uint32_t L_FSR2 = KD_LOC_FSR2;
constexpr uint32_t L_PROG = KD_LOC_PROGRAM;

// Rows are tested in order and the first match wins, so where one pattern
// covers another the more specific row comes first. uses() and wreg() say
// what the instruction reads and writes: the location operand one (and
// two) names, and W; a row without them touches neither (or, for the few
// Nedd rows whose destination forms are not described, says nothing).

constexpr InstDef MELL[] = {
    // file and destination
    inst(INST_ADDWF, 0x0700, 0x3F00, bits(6, 0), bits(7, 7)).uses(ACC_RD).wreg(ACC_RD)
        .implicit(0, L_CDCZ).syntax(KD_ASM_FILE_DEST),
    inst(INST_ANDWF, 0x0500, 0x3F00, bits(6, 0), bits(7, 7)).uses(ACC_RD).wreg(ACC_RD)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    inst(INST_COMF, 0x0900, 0x3F00, bits(6, 0), bits(7, 7)).uses(ACC_RD).wreg(ACC_D)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    inst(INST_DECF, 0x0300, 0x3F00, bits(6, 0), bits(7, 7)).uses(ACC_RD).wreg(ACC_D)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    inst(INST_DECFSZ, 0x0B00, 0x3F00, bits(6, 0), bits(7, 7)).uses(ACC_RD).wreg(ACC_D)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_DEST),
    inst(INST_INCF, 0x0A00, 0x3F00, bits(6, 0), bits(7, 7)).uses(ACC_RD).wreg(ACC_D)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    inst(INST_INCFSZ, 0x0F00, 0x3F00, bits(6, 0), bits(7, 7)).uses(ACC_RD).wreg(ACC_D)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_DEST),
    inst(INST_IORWF, 0x0400, 0x3F00, bits(6, 0), bits(7, 7)).uses(ACC_RD).wreg(ACC_RD)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    inst(INST_MOVF, 0x0800, 0x3F00, bits(6, 0), bits(7, 7)).uses(ACC_RD).wreg(ACC_D)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    inst(INST_RLF, 0x0D00, 0x3F00, bits(6, 0), bits(7, 7)).uses(ACC_RD).wreg(ACC_D)
        .implicit(L_C, L_C).syntax(KD_ASM_FILE_DEST),
    inst(INST_RRF, 0x0C00, 0x3F00, bits(6, 0), bits(7, 7)).uses(ACC_RD).wreg(ACC_D)
        .implicit(L_C, L_C).syntax(KD_ASM_FILE_DEST),
    inst(INST_SUBWF, 0x0200, 0x3F00, bits(6, 0), bits(7, 7)).uses(ACC_RD).wreg(ACC_RD)
        .implicit(0, L_CDCZ).syntax(KD_ASM_FILE_DEST),
    inst(INST_SWAPF, 0x0E00, 0x3F00, bits(6, 0), bits(7, 7)).uses(ACC_RD).wreg(ACC_D).syntax(KD_ASM_FILE_DEST),
    inst(INST_XORWF, 0x0600, 0x3F00, bits(6, 0), bits(7, 7)).uses(ACC_RD).wreg(ACC_RD)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    // file only
    inst(INST_CLRF, 0x0180, 0x3F80, bits(6, 0)).uses(ACC_W).implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE),
    inst(INST_MOVWF, 0x0080, 0x3F80, bits(6, 0)).uses(ACC_W).wreg(ACC_R).syntax(KD_ASM_FILE),
    // bit
    inst(INST_BCF, 0x1000, 0x3C00, bits(6, 0), bits(9, 7)).uses(ACC_RW).syntax(KD_ASM_FILE_BIT),
    inst(INST_BSF, 0x1400, 0x3C00, bits(6, 0), bits(9, 7)).uses(ACC_RW).syntax(KD_ASM_FILE_BIT),
    inst(INST_BTFSC, 0x1800, 0x3C00, bits(6, 0), bits(9, 7)).uses(ACC_R)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_BIT),
    inst(INST_BTFSS, 0x1C00, 0x3C00, bits(6, 0), bits(9, 7)).uses(ACC_R)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_BIT),
    // literal
    inst(INST_ANDLW, 0x3900, 0x3F00, bits(7, 0)).wreg(ACC_RW).implicit(0, KD_LOC_Z).syntax(KD_ASM_LITERAL),
    inst(INST_IORLW, 0x3800, 0x3F00, bits(7, 0)).wreg(ACC_RW).implicit(0, KD_LOC_Z).syntax(KD_ASM_LITERAL),
    inst(INST_XORLW, 0x3A00, 0x3F00, bits(7, 0)).wreg(ACC_RW).implicit(0, KD_LOC_Z).syntax(KD_ASM_LITERAL),
    inst(INST_ADDLW, 0x3E00, 0x3E00, bits(7, 0)).wreg(ACC_RW).implicit(0, L_CDCZ).syntax(KD_ASM_LITERAL),
    inst(INST_SUBLW, 0x3C00, 0x3E00, bits(7, 0)).wreg(ACC_RW).implicit(0, L_CDCZ).syntax(KD_ASM_LITERAL),
    inst(INST_MOVLW, 0x3000, 0x3C00, bits(7, 0)).wreg(ACC_W).syntax(KD_ASM_LITERAL),
    inst(INST_RETLW, 0x3400, 0x3C00, bits(7, 0)).wreg(ACC_W).control(KD_FLOW_RETURN).syntax(KD_ASM_LITERAL),
    // jump
    inst(INST_CALL, 0x2000, 0x3800, bits(10, 0)).control(KD_FLOW_CALL).syntax(KD_ASM_CALL),
    inst(INST_GOTO, 0x2800, 0x3800, bits(10, 0)).control(KD_FLOW_BRANCH).syntax(KD_ASM_GOTO),
    // no operand; NOP, OPTION, SLEEP and CLRWDT take precedence over TRIS
    inst(INST_CLRW, 0x0100, 0x3F80).wreg(ACC_W).implicit(0, KD_LOC_Z),
    inst(INST_NOP, 0x0000, 0x3F9F),
    inst(INST_CLRWDT, 0x0064, 0x3FFF),
    inst(INST_OPTION, 0x0062, 0x3FFF),
    inst(INST_RETFIE, 0x0009, 0x3FFF).control(KD_FLOW_RETURN),
    inst(INST_RETURN, 0x0008, 0x3FFF).control(KD_FLOW_RETURN),
    inst(INST_SLEEP, 0x0063, 0x3FFF),
    // register select
    inst(INST_TRIS, 0x0060, 0x3FF8, bits(2, 0)).syntax(KD_ASM_TRIS),
};

// 16-bit words. In the file and destination rows the file address is bits 7 to 0 and the
// destination bit 8, so 0x0E12 is ADDWF on file 0x12 with destination 0 and 0x0F12 the same with
// destination 1. The order of the fields is the order of the operands: MOVFP has the file first,
// MOVPF the peripheral, so the file is operand two there.
constexpr InstDef NEDD[] = {
    // file and destination
    inst(INST_ADDWF, 0x0E00, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_RD)
        .implicit(0, L_CDCZOV).syntax(KD_ASM_FILE_DEST),
    inst(INST_ADDWFC, 0x1000, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_RD)
        .implicit(L_C, L_CDCZOV).syntax(KD_ASM_FILE_DEST),
    inst(INST_ANDWF, 0x0A00, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_RD)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    inst(INST_CLRF, 0x2800, 0xFE00, bits(7, 0), bits(8, 8)).syntax(KD_ASM_FILE_DEST),
    inst(INST_COMF, 0x1200, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_D)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    inst(INST_DAW, 0x2E00, 0xFE00, bits(7, 0), bits(8, 8))
        .implicit(L_W | KD_LOC_C | KD_LOC_DC, L_C).syntax(KD_ASM_FILE_DEST),
    inst(INST_DCFSNZ, 0x2600, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_D)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_DEST),
    inst(INST_DECF, 0x0600, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_D)
        .implicit(0, L_CDCZOV).syntax(KD_ASM_FILE_DEST),
    inst(INST_DECFSZ, 0x1600, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_D)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_DEST),
    inst(INST_INCF, 0x1400, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_D)
        .implicit(0, L_CDCZOV).syntax(KD_ASM_FILE_DEST),
    inst(INST_INCFSZ, 0x1E00, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_D)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_DEST),
    inst(INST_INFSNZ, 0x2400, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_D)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_DEST),
    inst(INST_IORWF, 0x0800, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_RD)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    inst(INST_NEGW, 0x2C00, 0xFE00, bits(7, 0), bits(8, 8)).implicit(L_W, L_CDCZOV).syntax(KD_ASM_FILE_DEST),
    inst(INST_RLCF, 0x1A00, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_D)
        .implicit(L_C, L_C).syntax(KD_ASM_FILE_DEST),
    inst(INST_RLNCF, 0x2200, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_D).syntax(KD_ASM_FILE_DEST),
    inst(INST_RRCF, 0x1800, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_D)
        .implicit(L_C, L_C).syntax(KD_ASM_FILE_DEST),
    inst(INST_RRNCF, 0x2000, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_D).syntax(KD_ASM_FILE_DEST),
    inst(INST_SETF, 0x2A00, 0xFE00, bits(7, 0), bits(8, 8)).syntax(KD_ASM_FILE_DEST),
    inst(INST_SUBWF, 0x0400, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_RD)
        .implicit(0, L_CDCZOV).syntax(KD_ASM_FILE_DEST),
    inst(INST_SUBWFB, 0x0200, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_RD)
        .implicit(L_C, L_CDCZOV).syntax(KD_ASM_FILE_DEST),
    inst(INST_SWAPF, 0x1C00, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_D).syntax(KD_ASM_FILE_DEST),
    inst(INST_XORWF, 0x0C00, 0xFE00, bits(7, 0), bits(8, 8)).uses(ACC_RD).wreg(ACC_RD)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    // file only
    inst(INST_CPFSEQ, 0x3100, 0xFF00, bits(7, 0)).uses(ACC_R).wreg(ACC_R)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE),
    inst(INST_CPFSGT, 0x3200, 0xFF00, bits(7, 0)).uses(ACC_R).wreg(ACC_R)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE),
    inst(INST_CPFSLT, 0x3000, 0xFF00, bits(7, 0)).uses(ACC_R).wreg(ACC_R)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE),
    inst(INST_MOVWF, 0x0100, 0xFF00, bits(7, 0)).uses(ACC_W).wreg(ACC_R).syntax(KD_ASM_FILE_HASH),
    inst(INST_MULWF, 0x3400, 0xFF00, bits(7, 0)).uses(ACC_R).wreg(ACC_R).mul()
        .implicit(0, KD_LOC_PROD).syntax(KD_ASM_FILE),
    inst(INST_TSTFSZ, 0x3300, 0xFF00, bits(7, 0)).uses(ACC_R).control(KD_FLOW_SKIP).syntax(KD_ASM_FILE),
    // bit
    inst(INST_BCF, 0x8800, 0xF800, bits(7, 0), bits(10, 8)).uses(ACC_RW).syntax(KD_ASM_FILE_BIT),
    inst(INST_BSF, 0x8000, 0xF800, bits(7, 0), bits(10, 8)).uses(ACC_RW).syntax(KD_ASM_FILE_BIT),
    inst(INST_BTFSC, 0x9800, 0xF800, bits(7, 0), bits(10, 8)).uses(ACC_R)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_BIT),
    inst(INST_BTFSS, 0x9000, 0xF800, bits(7, 0), bits(10, 8)).uses(ACC_R)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_BIT),
    inst(INST_BTG, 0x3800, 0xF800, bits(7, 0), bits(10, 8)).uses(ACC_RW).syntax(KD_ASM_FILE_BIT),
    // literal
    inst(INST_ADDLW, 0xB100, 0xFF00, bits(7, 0)).relocs(RELOCT_F).wreg(ACC_RW)
        .implicit(0, L_CDCZOV).syntax(KD_ASM_LITERAL),
    inst(INST_ANDLW, 0xB500, 0xFF00, bits(7, 0)).wreg(ACC_RW).implicit(0, KD_LOC_Z).syntax(KD_ASM_LITERAL),
    inst(INST_IORLW, 0xB300, 0xFF00, bits(7, 0)).wreg(ACC_RW).implicit(0, KD_LOC_Z).syntax(KD_ASM_LITERAL),
    inst(INST_LCALL, 0xB700, 0xFF00, bits(7, 0)).control(KD_FLOW_CALL).syntax(KD_ASM_LONG_CALL),
    inst(INST_MOVLW, 0xB000, 0xFF00, bits(7, 0)).wreg(ACC_W).syntax(KD_ASM_LITERAL),
    inst(INST_MULLW, 0xBC00, 0xFF00, bits(7, 0)).wreg(ACC_R).mul()
        .implicit(0, KD_LOC_PROD).syntax(KD_ASM_LITERAL),
    inst(INST_RETLW, 0xB600, 0xFF00, bits(7, 0)).wreg(ACC_W).control(KD_FLOW_RETURN).syntax(KD_ASM_LITERAL),
    inst(INST_SUBLW, 0xB200, 0xFF00, bits(7, 0)).wreg(ACC_RW).implicit(0, L_CDCZOV).syntax(KD_ASM_LITERAL),
    inst(INST_XORLW, 0xB400, 0xFF00, bits(7, 0)).wreg(ACC_RW).implicit(0, KD_LOC_Z).syntax(KD_ASM_LITERAL),
    // bank literals
    inst(INST_MOVLB, 0xB800, 0xFF00, bits(3, 0)).implicit(0, KD_LOC_BSR).syntax(KD_ASM_BANK),
    inst(INST_MOVLR, 0xBA00, 0xFE00, bits(7, 4)).mul().implicit(0, KD_LOC_BSR).syntax(KD_ASM_BANK_HIGH),
    // jump
    inst(INST_CALL, 0xE000, 0xE000, bits(12, 0)).control(KD_FLOW_CALL).syntax(KD_ASM_CALL),
    inst(INST_GOTO, 0xC000, 0xE000, bits(12, 0)).control(KD_FLOW_BRANCH).syntax(KD_ASM_GOTO),
    // moves between file and peripheral addresses
    inst(INST_MOVFP, 0x6000, 0xE000, bits(7, 0), bits(12, 8)).syntax(KD_ASM_FILE_PERIPHERAL),
    inst(INST_MOVPF, 0x4000, 0xE000, bits(12, 8), bits(7, 0))
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_PERIPHERAL_FILE),
    // table transfer and latch
    inst(INST_TABLRD, 0xA800, 0xFC00, bits(9, 9), bits(8, 8), bits(7, 0))
        .implicit(L_TBL, L_TBL | L_LAT).syntax(KD_ASM_TABLE_TRANSFER),
    inst(INST_TABLWT, 0xAC00, 0xFC00, bits(9, 9), bits(8, 8), bits(7, 0))
        .implicit(L_TBL, L_TBL | L_LAT | L_PROG).syntax(KD_ASM_TABLE_TRANSFER),
    inst(INST_TLRD, 0xA000, 0xFC00, bits(9, 9), bits(7, 0)).implicit(L_LAT, 0).syntax(KD_ASM_TABLE_LATCH),
    inst(INST_TLWT, 0xA400, 0xFC00, bits(9, 9), bits(7, 0)).implicit(0, L_LAT).syntax(KD_ASM_TABLE_LATCH),
    // no operand
    inst(INST_CLRWDT, 0x0004, 0xFFFF),
    inst(INST_LOG, 0x0008, 0xFFFF).syntax(KD_ASM_NOT_SPELLED),
    inst(INST_NOP, 0x0000, 0xFFFF),
    inst(INST_PAUSE, 0x000E, 0xFFFF).syntax(KD_ASM_NOT_SPELLED),
    inst(INST_RETFIE, 0x0005, 0xFFFF).control(KD_FLOW_RETURN),
    inst(INST_RETURN, 0x0002, 0xFFFF).control(KD_FLOW_RETURN),
    inst(INST_SLEEP, 0x0003, 0xFFFF),
    inst(INST_STOP, 0x0001, 0xFFFF).syntax(KD_ASM_NOT_SPELLED),
};

// 12-bit words. The TRIS pattern 0x000 under 0xFF0 also covers 0x000, 0x002, 0x003 and 0x004, so
// its row has to stay last: 0x004 must give CLRWDT, while 0x006 finds no earlier row and gives
// TRIS with operand 6. CALL has an 8-bit address field, GOTO a 9-bit one. Some words match no row
// at all, 0x041 for one.
constexpr InstDef LORN[] = {
    // file and destination
    inst(INST_ADDWF, 0x1C0, 0xFC0, bits(4, 0), bits(5, 5)).uses(ACC_RD).wreg(ACC_RD)
        .implicit(0, L_CDCZ).syntax(KD_ASM_FILE_DEST),
    inst(INST_ANDWF, 0x140, 0xFC0, bits(4, 0), bits(5, 5)).uses(ACC_RD).wreg(ACC_RD)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    inst(INST_COMF, 0x240, 0xFC0, bits(4, 0), bits(5, 5)).uses(ACC_RD).wreg(ACC_D)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    inst(INST_DECF, 0x0C0, 0xFC0, bits(4, 0), bits(5, 5)).uses(ACC_RD).wreg(ACC_D)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    inst(INST_DECFSZ, 0x2C0, 0xFC0, bits(4, 0), bits(5, 5)).uses(ACC_RD).wreg(ACC_D)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_DEST),
    inst(INST_INCF, 0x280, 0xFC0, bits(4, 0), bits(5, 5)).uses(ACC_RD).wreg(ACC_D)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    inst(INST_INCFSZ, 0x3C0, 0xFC0, bits(4, 0), bits(5, 5)).uses(ACC_RD).wreg(ACC_D)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_DEST),
    inst(INST_IORWF, 0x100, 0xFC0, bits(4, 0), bits(5, 5)).uses(ACC_RD).wreg(ACC_RD)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    inst(INST_MOVF, 0x200, 0xFC0, bits(4, 0), bits(5, 5)).uses(ACC_RD).wreg(ACC_D)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    inst(INST_RLF, 0x340, 0xFC0, bits(4, 0), bits(5, 5)).uses(ACC_RD).wreg(ACC_D)
        .implicit(L_C, L_C).syntax(KD_ASM_FILE_DEST),
    inst(INST_RRF, 0x300, 0xFC0, bits(4, 0), bits(5, 5)).uses(ACC_RD).wreg(ACC_D)
        .implicit(L_C, L_C).syntax(KD_ASM_FILE_DEST),
    inst(INST_SUBWF, 0x080, 0xFC0, bits(4, 0), bits(5, 5)).uses(ACC_RD).wreg(ACC_RD)
        .implicit(0, L_CDCZ).syntax(KD_ASM_FILE_DEST),
    inst(INST_SWAPF, 0x380, 0xFC0, bits(4, 0), bits(5, 5)).uses(ACC_RD).wreg(ACC_D).syntax(KD_ASM_FILE_DEST),
    inst(INST_XORWF, 0x180, 0xFC0, bits(4, 0), bits(5, 5)).uses(ACC_RD).wreg(ACC_RD)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_DEST),
    // file only
    inst(INST_CLRF, 0x060, 0xFE0, bits(4, 0)).uses(ACC_W).implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE),
    inst(INST_MOVWF, 0x020, 0xFE0, bits(4, 0)).uses(ACC_W).wreg(ACC_R).syntax(KD_ASM_FILE),
    // bit
    inst(INST_BCF, 0x400, 0xF00, bits(4, 0), bits(7, 5)).uses(ACC_RW).syntax(KD_ASM_FILE_BIT),
    inst(INST_BSF, 0x500, 0xF00, bits(4, 0), bits(7, 5)).uses(ACC_RW).syntax(KD_ASM_FILE_BIT),
    inst(INST_BTFSC, 0x600, 0xF00, bits(4, 0), bits(7, 5)).uses(ACC_R)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_BIT),
    inst(INST_BTFSS, 0x700, 0xF00, bits(4, 0), bits(7, 5)).uses(ACC_R)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_BIT),
    // literal
    inst(INST_ANDLW, 0xE00, 0xF00, bits(7, 0)).wreg(ACC_RW).implicit(0, KD_LOC_Z).syntax(KD_ASM_LITERAL),
    inst(INST_CALL, 0x900, 0xF00, bits(7, 0)).control(KD_FLOW_CALL).syntax(KD_ASM_CALL),
    inst(INST_IORLW, 0xD00, 0xF00, bits(7, 0)).wreg(ACC_RW).implicit(0, KD_LOC_Z).syntax(KD_ASM_LITERAL),
    inst(INST_MOVLW, 0xC00, 0xF00, bits(7, 0)).wreg(ACC_W).syntax(KD_ASM_LITERAL),
    inst(INST_RETLW, 0x800, 0xF00, bits(7, 0)).wreg(ACC_W).control(KD_FLOW_RETURN).syntax(KD_ASM_LITERAL),
    inst(INST_XORLW, 0xF00, 0xF00, bits(7, 0)).wreg(ACC_RW).implicit(0, KD_LOC_Z).syntax(KD_ASM_LITERAL),
    // jump
    inst(INST_GOTO, 0xA00, 0xE00, bits(8, 0)).control(KD_FLOW_BRANCH).syntax(KD_ASM_GOTO),
    // no operand; NOP, OPTION, SLEEP and CLRWDT take precedence over TRIS
    inst(INST_CLRW, 0x040, 0xFFF).wreg(ACC_W).implicit(0, KD_LOC_Z),
    inst(INST_CLRWDT, 0x004, 0xFFF),
    inst(INST_NOP, 0x000, 0xFFF),
    inst(INST_OPTION, 0x002, 0xFFF),
    inst(INST_SLEEP, 0x003, 0xFFF),
    // register select
    inst(INST_TRIS, 0x000, 0xFF0, bits(3, 0)).syntax(KD_ASM_TRIS),
};

// 16-bit words, and the only table with two-word, extended and relocated branch rows. The ADDULNK
// and SUBULNK rows must stay before ADDFSR and SUBFSR: 0xE8C5 matches both ADDULNK, with literal
// 5, and ADDFSR, with FSR field 3, and the first row wins. 0xE845 fails the ADDULNK mask 0xFFC0
// and becomes ADDFSR with FSR 1 and literal 5.
constexpr InstDef RUSK[] = {
    // file, destination and access
    inst(INST_ADDWF, 0x2400, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_RD).implicit(0, L_ALL).syntax(KD_ASM_FILE_DEST_ACCESS).notation(KD_SEQ_DEST),
    inst(INST_ADDWFC, 0x2000, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_RD).implicit(L_C, L_ALL).syntax(KD_ASM_FILE_DEST_ACCESS).notation(KD_SEQ_DEST),
    inst(INST_ANDWF, 0x1400, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_RD).implicit(0, L_ZN).syntax(KD_ASM_FILE_DEST_ACCESS).notation(KD_SEQ_DEST),
    inst(INST_COMF, 0x1C00, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_D).implicit(0, L_ZN).syntax(KD_ASM_FILE_DEST_ACCESS).notation(KD_SEQ_DEST),
    inst(INST_DCFSNZ, 0x4C00, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_D).control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_DEST_ACCESS),
    inst(INST_DECF, 0x0400, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_D).implicit(0, L_ALL).syntax(KD_ASM_FILE_DEST_ACCESS).notation(KD_SEQ_DEST),
    inst(INST_DECFSZ, 0x2C00, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_D).control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_DEST_ACCESS),
    inst(INST_INCF, 0x2800, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_D).implicit(0, L_ALL).syntax(KD_ASM_FILE_DEST_ACCESS).notation(KD_SEQ_DEST),
    inst(INST_INCFSZ, 0x3C00, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_D).control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_DEST_ACCESS),
    inst(INST_INFSNZ, 0x4800, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_D).control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_DEST_ACCESS),
    inst(INST_IORWF, 0x1000, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_RD).implicit(0, L_ZN).syntax(KD_ASM_FILE_DEST_ACCESS).notation(KD_SEQ_DEST),
    inst(INST_MOVF, 0x5000, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_D).implicit(0, L_ZN).syntax(KD_ASM_FILE_DEST_ACCESS).notation(KD_SEQ_DEST),
    inst(INST_RLCF, 0x3400, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_D).implicit(L_C, L_CZN).syntax(KD_ASM_FILE_DEST_ACCESS).notation(KD_SEQ_DEST),
    inst(INST_RLNCF, 0x4400, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_D).implicit(0, L_ZN).syntax(KD_ASM_FILE_DEST_ACCESS).notation(KD_SEQ_DEST),
    inst(INST_RRCF, 0x3000, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_D).implicit(L_C, L_CZN).syntax(KD_ASM_FILE_DEST_ACCESS).notation(KD_SEQ_DEST),
    inst(INST_RRNCF, 0x4000, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_D).implicit(0, L_ZN).syntax(KD_ASM_FILE_DEST_ACCESS).notation(KD_SEQ_DEST),
    inst(INST_SUBFWB, 0x5400, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_RD).implicit(L_C, L_ALL).syntax(KD_ASM_FILE_DEST_ACCESS).notation(KD_SEQ_DEST),
    inst(INST_SUBWF, 0x5C00, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_RD).implicit(0, L_ALL).syntax(KD_ASM_FILE_DEST_ACCESS).notation(KD_SEQ_DEST),
    inst(INST_SUBWFB, 0x5800, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_RD).implicit(L_C, L_ALL).syntax(KD_ASM_FILE_DEST_ACCESS).notation(KD_SEQ_DEST),
    inst(INST_SWAPF, 0x3800, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_D).syntax(KD_ASM_FILE_DEST_ACCESS).notation(KD_SEQ_DEST),
    inst(INST_XORWF, 0x1800, 0xFC00, FORM_FDA, bits(7, 0), bits(9, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RD).wreg(ACC_RD).implicit(0, L_ZN).syntax(KD_ASM_FILE_DEST_ACCESS).notation(KD_SEQ_DEST),
    // file and access
    inst(INST_CLRF, 0x6A00, 0xFE00, FORM_FA, bits(7, 0), bits(8, 8)).relocs(RELOCT_F).uses(ACC_W)
        .implicit(0, KD_LOC_Z).syntax(KD_ASM_FILE_ACCESS).notation(KD_SEQ_FILE),
    inst(INST_CPFSEQ, 0x6200, 0xFE00, FORM_FA, bits(7, 0), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_R).wreg(ACC_R).control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_ACCESS),
    inst(INST_CPFSGT, 0x6400, 0xFE00, FORM_FA, bits(7, 0), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_R).wreg(ACC_R).control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_ACCESS),
    inst(INST_CPFSLT, 0x6000, 0xFE00, FORM_FA, bits(7, 0), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_R).wreg(ACC_R).control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_ACCESS),
    inst(INST_MOVWF, 0x6E00, 0xFE00, FORM_FA, bits(7, 0), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_W).wreg(ACC_R).syntax(KD_ASM_FILE_ACCESS).notation(KD_SEQ_FILE),
    inst(INST_MULWF, 0x0200, 0xFE00, FORM_FA, bits(7, 0), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_R).wreg(ACC_R).implicit(0, KD_LOC_PROD).syntax(KD_ASM_FILE_ACCESS).notation(KD_SEQ_FILE),
    inst(INST_NEGF, 0x6C00, 0xFE00, FORM_FA, bits(7, 0), bits(8, 8)).relocs(RELOCT_F).uses(ACC_RW)
        .implicit(0, L_ALL).syntax(KD_ASM_FILE_ACCESS).notation(KD_SEQ_FILE),
    inst(INST_SETF, 0x6800, 0xFE00, FORM_FA, bits(7, 0), bits(8, 8)).relocs(RELOCT_F).uses(ACC_W)
        .syntax(KD_ASM_FILE_ACCESS).notation(KD_SEQ_FILE),
    inst(INST_TSTFSZ, 0x6600, 0xFE00, FORM_FA, bits(7, 0), bits(8, 8)).relocs(RELOCT_F).uses(ACC_R)
        .control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_ACCESS),
    // bit
    inst(INST_BCF, 0x9000, 0xF000, FORM_BITA, bits(7, 0), bits(11, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RW).syntax(KD_ASM_FILE_BIT_ACCESS).notation(KD_SEQ_BIT),
    inst(INST_BSF, 0x8000, 0xF000, FORM_BITA, bits(7, 0), bits(11, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RW).syntax(KD_ASM_FILE_BIT_ACCESS).notation(KD_SEQ_BIT),
    inst(INST_BTFSC, 0xB000, 0xF000, FORM_BITA, bits(7, 0), bits(11, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_R).control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_BIT_ACCESS),
    inst(INST_BTFSS, 0xA000, 0xF000, FORM_BITA, bits(7, 0), bits(11, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_R).control(KD_FLOW_SKIP).syntax(KD_ASM_FILE_BIT_ACCESS),
    inst(INST_BTG, 0x7000, 0xF000, FORM_BITA, bits(7, 0), bits(11, 9), bits(8, 8)).relocs(RELOCT_F)
        .uses(ACC_RW).syntax(KD_ASM_FILE_BIT_ACCESS).notation(KD_SEQ_BIT),
    // literal
    inst(INST_ADDLW, 0x0F00, 0xFF00, bits(7, 0)).relocs(RELOCT_F).wreg(ACC_RW)
        .implicit(0, L_ALL).syntax(KD_ASM_LITERAL).notation(KD_SEQ_LITERAL),
    inst(INST_ANDLW, 0x0B00, 0xFF00, bits(7, 0)).relocs(RELOCT_F).wreg(ACC_RW)
        .implicit(0, L_ZN).syntax(KD_ASM_LITERAL).notation(KD_SEQ_LITERAL),
    inst(INST_IORLW, 0x0900, 0xFF00, bits(7, 0)).relocs(RELOCT_F).wreg(ACC_RW)
        .implicit(0, L_ZN).syntax(KD_ASM_LITERAL).notation(KD_SEQ_LITERAL),
    inst(INST_MOVLB, 0x0100, 0xFF00, bits(7, 0)).relocs(RELOCT_MOVLB)
        .implicit(0, KD_LOC_BSR).syntax(KD_ASM_BANK),
    inst(INST_MOVLW, 0x0E00, 0xFF00, bits(7, 0)).relocs(RELOCT_F).wreg(ACC_W).syntax(KD_ASM_LITERAL),
    inst(INST_MULLW, 0x0D00, 0xFF00, bits(7, 0)).relocs(RELOCT_F).wreg(ACC_R)
        .implicit(0, KD_LOC_PROD).syntax(KD_ASM_LITERAL).notation(KD_SEQ_LITERAL),
    inst(INST_PUSHL, 0xEA00, 0xFF00, bits(7, 0)).relocs(RELOCT_LOW).ext()
        .implicit(L_FSR2, L_FSR2).syntax(KD_ASM_LITERAL),
    inst(INST_RETLW, 0x0C00, 0xFF00, bits(7, 0)).relocs(RELOCT_F).wreg(ACC_W)
        .control(KD_FLOW_RETURN).syntax(KD_ASM_LITERAL),
    inst(INST_SUBLW, 0x0800, 0xFF00, bits(7, 0)).relocs(RELOCT_F).wreg(ACC_RW)
        .implicit(0, L_ALL).syntax(KD_ASM_LITERAL),
    inst(INST_XORLW, 0x0A00, 0xFF00, bits(7, 0)).relocs(RELOCT_F).wreg(ACC_RW)
        .implicit(0, L_ZN).syntax(KD_ASM_LITERAL).notation(KD_SEQ_LITERAL),
    // conditional branch
    inst(INST_BC, 0xE200, 0xFF00, FORM_CONDBRA, bits(7, 0)).relocs(RELOCT_CONDBRA)
        .implicit(L_C, 0).control(KD_FLOW_BRANCH).syntax(KD_ASM_CONDITIONAL),
    inst(INST_BN, 0xE600, 0xFF00, FORM_CONDBRA, bits(7, 0)).relocs(RELOCT_CONDBRA)
        .implicit(KD_LOC_N, 0).control(KD_FLOW_BRANCH).syntax(KD_ASM_CONDITIONAL),
    inst(INST_BNC, 0xE300, 0xFF00, FORM_CONDBRA, bits(7, 0)).relocs(RELOCT_CONDBRA)
        .implicit(L_C, 0).control(KD_FLOW_BRANCH).syntax(KD_ASM_CONDITIONAL),
    inst(INST_BNN, 0xE700, 0xFF00, FORM_CONDBRA, bits(7, 0)).relocs(RELOCT_CONDBRA)
        .implicit(KD_LOC_N, 0).control(KD_FLOW_BRANCH).syntax(KD_ASM_CONDITIONAL),
    inst(INST_BNOV, 0xE500, 0xFF00, FORM_CONDBRA, bits(7, 0)).relocs(RELOCT_CONDBRA)
        .implicit(KD_LOC_OV, 0).control(KD_FLOW_BRANCH).syntax(KD_ASM_CONDITIONAL),
    inst(INST_BNZ, 0xE100, 0xFF00, FORM_CONDBRA, bits(7, 0)).relocs(RELOCT_CONDBRA)
        .implicit(KD_LOC_Z, 0).control(KD_FLOW_BRANCH).syntax(KD_ASM_CONDITIONAL),
    inst(INST_BOV, 0xE400, 0xFF00, FORM_CONDBRA, bits(7, 0)).relocs(RELOCT_CONDBRA)
        .implicit(KD_LOC_OV, 0).control(KD_FLOW_BRANCH).syntax(KD_ASM_CONDITIONAL),
    inst(INST_BZ, 0xE000, 0xFF00, FORM_CONDBRA, bits(7, 0)).relocs(RELOCT_CONDBRA)
        .implicit(KD_LOC_Z, 0).control(KD_FLOW_BRANCH).syntax(KD_ASM_CONDITIONAL),
    // relative branch
    inst(INST_BRA, 0xD000, 0xF800, FORM_BRA, bits(10, 0)).relocs(RELOCT_BRA)
        .control(KD_FLOW_BRANCH).syntax(KD_ASM_BRANCH),
    inst(INST_RCALL, 0xD800, 0xF800, FORM_BRA, bits(10, 0)).relocs(RELOCT_BRA).secondArg(0)
        .control(KD_FLOW_CALL).syntax(KD_ASM_BRANCH),
    // return
    inst(INST_RETFIE, 0x0010, 0xFFFE, bits(0, 0)).control(KD_FLOW_RETURN).syntax(KD_ASM_FAST),
    inst(INST_RETURN, 0x0012, 0xFFFE, bits(0, 0)).control(KD_FLOW_RETURN).syntax(KD_ASM_FAST),
    // short literal; takes precedence over the FSR forms whose FSR field
    // would be 3
    inst(INST_ADDULNK, 0xE8C0, 0xFFC0, bits(5, 0)).ext()
        .implicit(L_FSR2, L_FSR2).control(KD_FLOW_RETURN).syntax(KD_ASM_LINK),
    inst(INST_SUBULNK, 0xE9C0, 0xFFC0, bits(5, 0)).ext()
        .implicit(L_FSR2, L_FSR2).control(KD_FLOW_RETURN).syntax(KD_ASM_LINK),
    // FSR and literal
    inst(INST_ADDFSR, 0xE800, 0xFF00, bits(7, 6), bits(5, 0)).ext().syntax(KD_ASM_FSR_ARITH),
    inst(INST_SUBFSR, 0xE900, 0xFF00, bits(7, 6), bits(5, 0)).ext().syntax(KD_ASM_FSR_ARITH),
    // two-word instructions
    inst(INST_CALL, 0xEC00, 0xFE00, FORM_CALL, bits(7, 0), bits(8, 8))
        .relocs(RELOCT_CALL)
        .secondWord(RELOCT_CALL2, 1).control(KD_FLOW_CALL).syntax(KD_ASM_CALL),
    inst(INST_GOTO, 0xEF00, 0xFF00, FORM_GOTO, bits(7, 0))
        .relocs(RELOCT_GOTO)
        .secondWord(RELOCT_CALL2, 1).control(KD_FLOW_BRANCH).syntax(KD_ASM_GOTO),
    inst(INST_LFSR, 0xEE00, 0xFFC0, FORM_LFSR, bits(5, 4), bits(3, 0))
        .relocs(NO_RELOC, RELOCT_LFSR1)
        .secondWord(RELOCT_LFSR2, 2).syntax(KD_ASM_LFSR),
    inst(INST_MOVFF, 0xC000, 0xF000, FORM_MOVFF, bits(11, 0), SECOND)
        .relocs(RELOCT_FF1)
        .secondWord(RELOCT_FF2, 2)
        .uses(ACC_R, ACC_W).syntax(KD_ASM_FILE_FILE),
    inst(INST_MOVSF, 0xEB00, 0xFF80, FORM_MOVSF, bits(6, 0), SECOND).secondWord(RELOCT_FF2, 2).ext()
        .uses(ACC_R, ACC_W).implicit(L_FSR2, 0).syntax(KD_ASM_SLOT_FILE),
    inst(INST_MOVSS, 0xEB80, 0xFF80, FORM_MOVSS, bits(6, 0), SECOND).secondWord(NO_RELOC, 2).ext()
        .uses(ACC_R, ACC_W).implicit(L_FSR2, 0).syntax(KD_ASM_SLOT_SLOT),
    // second word
    inst(INST_WORD2, 0xF000, 0xF000, bits(11, 0)).syntax(KD_ASM_NOT_SPELLED),
    // no operand
    inst(INST_CALLW, 0x0014, 0xFFFF).ext().implicit(L_W, 0).control(KD_FLOW_CALL),
    inst(INST_CLRWDT, 0x0004, 0xFFFF),
    inst(INST_DAW, 0x0007, 0xFFFF).implicit(L_W | KD_LOC_C | KD_LOC_DC, L_W | L_C),
    inst(INST_HALT, 0x0001, 0xFFFF),
    inst(INST_LOG, 0x0021, 0xFFFF).syntax(KD_ASM_NOT_SPELLED),
    inst(INST_NOP, 0x0000, 0xFFFF),
    inst(INST_PAUSE, 0x0022, 0xFFFF).syntax(KD_ASM_NOT_SPELLED),
    inst(INST_POP, 0x0006, 0xFFFF).implicit(0, KD_LOC_TOS | KD_LOC_STKPTR),
    inst(INST_PUSH, 0x0005, 0xFFFF).implicit(0, KD_LOC_TOS | KD_LOC_STKPTR),
    inst(INST_RESET, 0x00FF, 0xFFFF).control(KD_FLOW_RESET),
    inst(INST_SLEEP, 0x0003, 0xFFFF),
    inst(INST_STOP, 0x0020, 0xFFFF).syntax(KD_ASM_NOT_SPELLED),
    inst(INST_TBLRD, 0x0008, 0xFFFF).implicit(L_TBL, L_LAT).syntax(KD_ASM_TABLE),
    inst(INST_TBLRDPOSTDEC, 0x000A, 0xFFFF).implicit(L_TBL, L_TBL | L_LAT).syntax(KD_ASM_TABLE_MODE),
    inst(INST_TBLRDPOSTINC, 0x0009, 0xFFFF).implicit(L_TBL, L_TBL | L_LAT).syntax(KD_ASM_TABLE_MODE),
    inst(INST_TBLRDPREINC, 0x000B, 0xFFFF).implicit(L_TBL, L_TBL | L_LAT).syntax(KD_ASM_TABLE_MODE),
    inst(INST_TBLWT, 0x000C, 0xFFFF).implicit(L_TBL | L_LAT, L_PROG).syntax(KD_ASM_TABLE),
    inst(INST_TBLWTPOSTDEC, 0x000E, 0xFFFF).implicit(L_TBL | L_LAT, L_TBL | L_PROG).syntax(KD_ASM_TABLE_MODE),
    inst(INST_TBLWTPOSTINC, 0x000D, 0xFFFF).implicit(L_TBL | L_LAT, L_TBL | L_PROG).syntax(KD_ASM_TABLE_MODE),
    inst(INST_TBLWTPREINC, 0x000F, 0xFFFF).implicit(L_TBL | L_LAT, L_TBL | L_PROG).syntax(KD_ASM_TABLE_MODE),
    inst(INST_TRAP, 0x00E0, 0xFFFF).secondArg(0),
    inst(INST_TRET, 0x00E1, 0xFFFF).secondArg(0),
};

// Indexed by InstType, so an entry must stand at the number of its id. Id 0 has no name. The last
// two, BANKSEL and PAGESEL, have names but no row in any family, so getInstName knows them while
// memberRow stops the program on them.
const char *const INST_NAMES[] = {
    nullptr,        "ADDFSR",       "ADDLW",        "ADDULNK",     "ADDWF",       "ADDWFC",
    "ANDLW",        "ANDWF",        "BC",           "BCF",         "BN",          "BNC",
    "BNN",          "BNOV",         "BNZ",          "BOV",         "BRA",         "BSF",
    "BTFSC",        "BTFSS",        "BTG",          "BZ",          "CALL",        "CALLW",
    "CLRF",         "CLRW",         "CLRWDT",       "COMF",        "CPFSEQ",      "CPFSGT",
    "CPFSLT",       "DAW",          "DCFSNZ",       "DECF",        "DECFSZ",      "GOTO",
    "HALT",         "INCF",         "INCFSZ",       "INFSNZ",      "IORLW",       "IORWF",
    "LCALL",        "LFSR",         "LOG",          "MOVF",        "MOVFF",       "MOVFP",
    "MOVLB",        "MOVLR",        "MOVLW",        "MOVPF",       "MOVSF",       "MOVSS",
    "MOVWF",        "MULLW",        "MULWF",        "NEGF",        "NEGW",        "NOP",
    "OPTION",       "PAUSE",        "POP",          "PUSH",        "PUSHL",       "RCALL",
    "RESET",        "RETFIE",       "RETLW",        "RETURN",      "RLCF",        "RLF",
    "RLNCF",        "RRCF",         "RRF",          "RRNCF",       "SETF",        "SLEEP",
    "STOP",         "SUBFSR",       "SUBFWB",       "SUBLW",       "SUBULNK",     "SUBWF",
    "SUBWFB",       "SWAPF",        "TABLRD",       "TABLWT",      "TBLRD",       "TBLRDPOSTDEC",
    "TBLRDPOSTINC", "TBLRDPREINC",  "TBLWT",        "TBLWTPOSTDEC", "TBLWTPOSTINC", "TBLWTPREINC",
    "TLRD",         "TLWT",         "TRAP",         "TRET",        "TRIS",        "TSTFSZ",
    "WORD2",        "XORLW",        "XORWF",        "BANKSEL",     "PAGESEL",
};
// Proves the length only. Two names in swapped places still compile and would then give each
// instruction the other's text, both in disassembly and in mnemonic lookup.
static_assert(sizeof(INST_NAMES) / sizeof(INST_NAMES[0]) == INST_PAGESEL + 1,
              "one mnemonic per type id");

// The size of every text buffer below, and the bound that Text and disasm pass to snprintf. A
// buffer of another size would break that bound.
const size_t TEXT_SIZE = 80;

// What the shared code needs to know about a family. The two buffers are static and belong to the
// family, not to the caller, so a line of text stays as it is only until the next disasm call for
// the same family.
struct Family {
    const InstDef *rows;
    size_t count;
    uint16_t widthMask;   // the bits of a word that belong to the instruction
    char *buf;            // finished disassembly text
    char *tmp;            // one operand being formatted
};

char s_mellBuf[TEXT_SIZE], s_mellTmp[TEXT_SIZE];
char s_neddBuf[TEXT_SIZE], s_neddTmp[TEXT_SIZE];
char s_lornBuf[TEXT_SIZE], s_lornTmp[TEXT_SIZE];
char s_ruskBuf[TEXT_SIZE], s_ruskTmp[TEXT_SIZE];

// Takes the array by reference, so the length is part of the argument's type. Passing a mere
// pointer to rows does not compile, where a sizeof division would give a wrong count.
template <size_t N>
constexpr size_t countOf(const InstDef (&)[N])
{
    return N;
}

// Stands in the order of the family ids, so that a family's entry is at its id minus 1.
// SELECT_REGS and kdinst::FACTS keep the same order, so a change here has to be made there too.
// The width masks keep 14 bits for Mell, 12 for Lorn and all 16 for Nedd and Rusk.
const Family FAMILIES[] = {
    {MELL, countOf(MELL), 0x3FFF, s_mellBuf, s_mellTmp},
    {NEDD, countOf(NEDD), 0xFFFF, s_neddBuf, s_neddTmp},
    {LORN, countOf(LORN), 0x0FFF, s_lornBuf, s_lornTmp},
    {RUSK, countOf(RUSK), 0xFFFF, s_ruskBuf, s_ruskTmp},
};

// Every lookup by family goes through this check. An id outside the four ends the program instead
// of reading beside the table, which is why getSpellings and getSelectRegs call it and drop the
// result.
const Family &familyOf(InstSet family)
{
    KD_ASSERT(KD, family >= KD_FAMILY_MELL && family <= KD_FAMILY_RUSK);
    return FAMILIES[family - 1];
}

constexpr size_t kFamilies = sizeof FAMILIES / sizeof FAMILIES[0];

// A family's place in FAMILIES, by which the tables built from it are kept.
size_t familyIndex(const Family &f)
{
    // The subtraction has a meaning only for a reference into FAMILIES itself, such as familyOf
    // returns. A copy of a Family would give a worthless index.
    return static_cast<size_t>(&f - FAMILIES);
}

// The rows a word of each high byte may match, in the order of the family's
// table, indexed once: the core model and the converters decode every word
// they meet, and a word is then matched against a few rows, not the whole
// table.
struct HighByteIndex {
    // Row numbers in rising order. matchWord relies on that, because the first match has to be the
    // same one that a walk through the whole table would find.
    std::vector<uint16_t> rows[256];
};

// Gives a reference into a static object, so it stays good for the rest of the program. The index
// is built for all four families at the first call, whichever family asks, and C++ makes that
// initialisation happen once even with several threads.
const HighByteIndex &highByteIndex(const Family &f)
{
    static const std::array<HighByteIndex, kFamilies> indexes = [] {
        std::array<HighByteIndex, kFamilies> all;
        for (size_t k = 0; k < kFamilies; ++k)
            for (unsigned high = 0; high < 256; ++high) {
                // Covers all 256 high bytes for the narrow families too. There the patterns have
                // no bits above the word's width, so the higher lists repeat lower ones, and
                // matchWord never reaches them because it cuts the word first.
                const uint16_t bits = static_cast<uint16_t>(high << 8);
                for (size_t i = 0; i < FAMILIES[k].count; ++i) {
                    const InstDef &row = FAMILIES[k].rows[i];
                    // Compares only the part of the pattern that lies in the high byte, so a
                    // listed row is a candidate, not yet a match. For Rusk, high byte 0xEB lists
                    // both MOVSF and MOVSS, whose patterns differ in bit 7. The full comparison in
                    // matchWord then decides by the low byte.
                    if ((bits & row.mask & 0xFF00) == (row.value & 0xFF00))
                        all[k].rows[high].push_back(static_cast<uint16_t>(i));
                }
            }
        return all;
    }();
    return indexes[familyIndex(f)];
}

// The row whose pattern the word matches first, or null.
const InstDef *matchWord(const Family &f, uint16_t word)
{
    // Drops the bits that do not belong to the instruction, so filler above the width does no
    // harm. A Mell word read as 0xFFFF becomes 0x3FFF, which is ADDLW with literal 0xFF, and a
    // Lorn word 0xF004 becomes 0x004, which is CLRWDT.
    word &= f.widthMask;
    for (uint16_t i : highByteIndex(f).rows[word >> 8])
        if ((word & f.rows[i].mask) == f.rows[i].value)
            return &f.rows[i];
    // No match is an answer, not yet an error: decodeWord stops the program on it, isOpcodeValid
    // returns 0, and disasmRusk takes the following word as no second word.
    return nullptr;
}

// For words already known to be instructions. getInstType, the operand getters and setters and
// disasm all come through here, so a word that matches no row ends the program. Where the word may
// be data, ask isOpcodeValid first. The extended mark plays no part in decoding.
const InstDef &decodeWord(uint16_t word, InstSet family)
{
    const InstDef *row = matchWord(familyOf(family), word);
    KD_ASSERT(KD, row != nullptr);
    return *row;
}

// The first row of each instruction type, by type and family, indexed once:
// the compiler asks about the instructions it has made over and over. Null
// for a type that is no member of the family.
const InstDef *findMemberRow(InstType type, InstSet family)
{
    using ByType = std::array<const InstDef *, INST_PAGESEL + 1>;
    // The braces set every entry to null, and a type that has no row in a family keeps that null.
    // The table is filled for all families at the first call and is only read afterwards.
    static const std::array<ByType, kFamilies> firstRows = [] {
        std::array<ByType, kFamilies> rows{};
        for (size_t k = 0; k < kFamilies; ++k)
            for (size_t i = FAMILIES[k].count; i-- > 0;) {
                // The loop runs from the last row to the first, so where a type has several rows
                // the first one is stored last and stays. familyFacts walks backwards for the same
                // reason, and the two must agree on the row they pick.
                const InstType t = FAMILIES[k].rows[i].type;
                if (t >= 0 && t <= INST_PAGESEL)
                    rows[k][static_cast<size_t>(t)] = &FAMILIES[k].rows[i];
            }
        return rows;
    }();
    const size_t k = familyIndex(familyOf(family));
    // Two ways to null: an id outside 0 to INST_PAGESEL, caught before it can index the array, and
    // an id in range without a row in this family, such as LCALL in Rusk.
    return type >= 0 && type <= INST_PAGESEL ? firstRows[k][static_cast<size_t>(type)] : nullptr;
}

// The form for callers that must have a row. Nearly all the functions that take a type go through
// it, so asking about an instruction that the family lacks ends the program. isConditionalBranch
// uses findMemberRow instead and can be asked about any type.
const InstDef &memberRow(InstType type, InstSet family)
{
    const InstDef *row = findMemberRow(type, family);
    KD_ASSERT(KD, row != nullptr);
    return *row;
}

// Hands the index back so that the check can stand inside a subscript. Operands are numbered 0 to
// 2 here, unlike word2Arg, which counts from 1.
int checkedIndex(int index)
{
    KD_ASSERT(KD, index >= 0 && index <= 2);
    return index;
}

// The mask in its place in the word: bits(9, 7) gives ((1 << 3) - 1) << 7, that is 0x0380. A field
// of width 0 gives an empty mask.
uint16_t fieldMask(const Field &field)
{
    return static_cast<uint16_t>(((1u << field.width) - 1u) << field.lo);
}

// The value moved down to bit 0. In the Mell word 0x1283, a BCF, bits(6, 0) reads file 0x03, and
// bits(9, 7) reads (0x1283 & 0x0380) >> 7, which is bit number 5.
uint16_t readField(uint16_t word, const Field &field)
{
    // An absent operand and one in the second word both read as 0, the same as a real 0. Only
    // hasOperand tells them apart.
    if (field.where != IN_WORD)
        return 0;
    return static_cast<uint16_t>((word & fieldMask(field)) >> field.lo);
}

// Accepts null, so the result of matchWord can be passed straight in, and a true answer also
// promises a row that may be dereferenced.
bool validRow(const InstDef *row, int extended)
{
    return row != nullptr && (!row->extended || extended != 0);
}

// --- Disassembler --------------------------------------------------------

struct Text {
    // Points at the two buffers of a Family and owns nothing. buf collects the line, and tmp holds
    // the piece being formatted, so the number is complete before it is added to the end.
    char *buf;
    char *tmp;

    // Every format passed here must take exactly one unsigned long, hence the %lx throughout.
    // Narrower operands are widened by the parameter type.
    void append(const char *format, unsigned long value)
    {
        std::snprintf(tmp, TEXT_SIZE, format, value);
        appendText(tmp);
    }
    void appendText(const char *s)
    {
        // buf must already hold a terminated string, which disasm sees to by writing the mnemonic
        // first. That keeps used below TEXT_SIZE, so the remaining room is at least one byte, and
        // a text that is too long is cut instead of running over.
        size_t used = std::strlen(buf);
        std::snprintf(buf + used, TEXT_SIZE - used, "%s", s);
    }
};

// Sign-extends the low `width` bits of a field.
int32_t signExtend(uint16_t value, int width)
{
    // Cuts the value to the field, then subtracts 2 to the power of width if the top bit is set.
    // With width 8, 0xFE is 254 with bit 7 set, so 254 - 256 gives -2, while 0x7F stays 127.
    int32_t v = value & ((1 << width) - 1);
    if (v & (1 << (width - 1)))
        v -= (1 << width);
    return v;
}

// The Rusk forms that differ from the general one: branch targets, two-word
// instructions and indexed operands. Returns false when the general form
// applies.
bool disasmRusk(Text &t, const InstDef &row, uint32_t address, uint16_t word, uint16_t next,
                unsigned char *count, int extended)
{
    // Reads all three fields whatever the form, because a missing one simply gives 0. For MOVFF,
    // MOVSF and MOVSS the second operand lies in the next word, so two is 0 there and the cases
    // use payload instead.
    uint16_t one = readField(word, row.op[0]);
    uint16_t two = readField(word, row.op[1]);
    uint16_t three = readField(word, row.op[2]);

    bool haveSecond = false;
    uint16_t payload = 0;
    if (row.word2) {
        // The word after a two-word instruction counts as its second half only if it decodes as
        // INST_WORD2, pattern 0xF000. Anything else, for example at the end of the data or where
        // the program was cut, leaves the count at 1, so the caller takes next as an instruction
        // of its own.
        const InstDef *second = matchWord(FAMILIES[KD_FAMILY_RUSK - 1], next);
        // validRow comes first because second may be null, and && keeps the type from being read
        // in that case.
        if (validRow(second, extended) && second->type == INST_WORD2) {
            haveSecond = true;
            payload = readField(next, second->op[0]);
            *count = 2;
        }
    }

    switch (row.form) {
    case FORM_CONDBRA:
    case FORM_BRA: {
        int width = row.form == FORM_CONDBRA ? 8 : 11;
        // The offset counts words from the following instruction, while addresses count bytes,
        // hence the + 2 and the factor 2. A branch at 0x100 with offset 0xFE, that is -2, leads to
        // 0x102 - 4 = 0xFE. The sum is unsigned, so a negative offset wraps to the right address.
        uint32_t target = address + 2u + 2u * static_cast<uint32_t>(signExtend(one, width));
        t.append("0x%lx", static_cast<unsigned long>(target));
        return true;
    }
    case FORM_CALL:
    case FORM_GOTO:
        // Puts together what encodeInst takes apart: the second word has the high 12 bits of a
        // word address, the first word the low 8. Payload 0x123 and low byte 0x45 make 0x12345,
        // printed doubled as the byte address 0x2468A.
        if (haveSecond)
            t.append("0x%lx", 2ul * ((static_cast<unsigned long>(payload) << 8) | one));
        else
            t.appendText("???");
        // CALL has a further operand in its first word, which can be printed even when the second
        // word is missing. GOTO has none, so it stops after the address.
        if (row.form == FORM_CALL)
            t.append(",0x%lx", two);
        return true;
    case FORM_LFSR:
        t.append("0x%lx", one);
        // LFSR splits the other way from the jumps: the first word has the high 4 bits and the
        // second the low 8. With two as 3 and payload 0x45 the literal is 0x345.
        if (haveSecond)
            t.append(",0x%lx", (static_cast<unsigned long>(two) << 8) | (payload & 0xFFu));
        else
            t.appendText(",???");
        return true;
    case FORM_MOVFF:
    case FORM_MOVSF:
        // The two forms differ only in how the source is written: MOVFF names a file address,
        // MOVSF an offset, which goes into brackets.
        t.append(row.form == FORM_MOVFF ? "0x%lx" : "[0x%lx]", one);
        if (haveSecond)
            t.append(",0x%lx", payload);
        else
            t.appendText(",???");
        return true;
    case FORM_MOVSS:
        t.append("[0x%lx]", one);
        // The second operand is an offset here too, and only its low 7 bits count, as many as the
        // first one has. The other payload bits are left out of the text.
        if (haveSecond)
            t.append(",[0x%lx]", payload & 0x7Fu);
        else
            t.appendText(",???");
        return true;
    case FORM_FDA:
    case FORM_BITA:
    case FORM_FA:
        // Extended mode: an access-bank operand below 0x60 is an offset from
        // the frame pointer and prints in brackets without the access bit.
        if (extended != 0 && (row.form == FORM_FA ? two : three) == 0 && one < 0x60) {
            // Rusk word 0x2605 is ADDWF with file 5, destination 1 and access 0, so in extended
            // mode it prints [0x5],0x1. With file 0x60 the test above fails, and the general form
            // prints 0x60,0x1,0x0.
            t.append("[0x%lx]", one);
            // In FORM_FA operand two is the access bit itself, which the brackets already imply.
            // The other two forms have the destination or the bit number there, and that has to be
            // shown.
            if (row.form != FORM_FA)
                t.append(",0x%lx", two);
            return true;
        }
        // Nothing may be added to the text before this return, because disasmOperands then prints
        // all the operands from the start.
        return false;
    default:
        return false;
    }
}

// The general form: every operand the instruction has, in order.
void disasmOperands(Text &t, const InstDef &row, uint16_t word)
{
    // The first operand goes without a comma and each later one with it, so a skipped field leaves
    // no stray comma. The Mell word 0x0783, an ADDWF, prints 0x3,0x1 after its mnemonic.
    const char *format = "0x%lx";
    for (int i = 0; i < 3; ++i) {
        if (row.op[i].where == IN_NONE)
            continue;
        t.append(format, readField(word, row.op[i]));
        format = ",0x%lx";
    }
}

}  // namespace

// --- Classification and encoding -----------------------------------------

InstType getInstType(uint16_t word, InstSet family)
{
    // A word that matches no row of the family ends the program here. The type comes from the
    // first matching row, so the Lorn word 0x003 is SLEEP and not TRIS.
    return decodeWord(word, family).type;
}

uint16_t getOperand(uint16_t word, InstSet family, int index)
{
    // The word is decoded again at each call to find its fields. An operand that the instruction
    // lacks, or that lies in the second word, comes back as 0.
    return readField(word, decodeWord(word, family).op[checkedIndex(index)]);
}

uint16_t getOperandOne(uint16_t word, InstSet family)
{
    return getOperand(word, family, 0);
}

uint16_t getOperandTwo(uint16_t word, InstSet family)
{
    return getOperand(word, family, 1);
}

uint16_t getOperandThree(uint16_t word, InstSet family)
{
    return getOperand(word, family, 2);
}

void setInstType(uint16_t *word, InstType type, InstSet family)
{
    KD_ASSERT(KD, word != nullptr);
    // Replaces only the bits under the new row's mask and keeps the rest, so operands survive a
    // change between rows with the same layout. The Mell word 0x0783, ADDWF 3,1, set to SUBWF
    // gives 0x0283 with the same file and destination. To build a word from nothing, start from 0
    // and set the type before the operands.
    const InstDef &row = memberRow(type, family);
    *word = static_cast<uint16_t>((*word & ~row.mask) | row.value);
}

static void setOperand(uint16_t *word, uint16_t value, InstSet family, int index)
{
    KD_ASSERT(KD, word != nullptr);
    // The field comes from what the word is now, so the type must already be set. Operand bits can
    // also change which row matches: storing 3 as operand one of the Rusk word 0xE805, an ADDFSR,
    // gives 0xE8C5, which decodes as ADDULNK from then on.
    const Field &field = decodeWord(*word, family).op[index];
    // Setting an operand that is absent or sits in the second word does nothing and reports
    // nothing. For two-word instructions encodeInst is the way to place the whole value.
    if (field.where != IN_WORD)
        return;
    // The mask is applied after the shift, so a value too wide for the field loses its high bits
    // and cannot spill into the neighbours. File address 0x120 in a Mell word, whose field has 7
    // bits, is stored as 0x20.
    uint16_t mask = fieldMask(field);
    *word = static_cast<uint16_t>((*word & ~mask) | ((value << field.lo) & mask));
}

void setOperandOne(uint16_t *word, uint16_t value, InstSet family)
{
    setOperand(word, value, family, 0);
}

void setOperandTwo(uint16_t *word, uint16_t value, InstSet family)
{
    setOperand(word, value, family, 1);
}

void setOperandThree(uint16_t *word, uint16_t value, InstSet family)
{
    setOperand(word, value, family, 2);
}

int hasOperand(uint16_t type, InstSet family, int index)
{
    // Counts operands in the second word as well. MOVFF has an operand at index 1 by this answer,
    // although getOperandShift gives -1 for it.
    return memberRow(type, family).op[checkedIndex(index)].where != IN_NONE ? 1 : 0;
}

int hasOperandOne(InstType type, InstSet family)
{
    return memberRow(type, family).op[0].where != IN_NONE ? 1 : 0;
}

int hasOperandTwo(InstType type, InstSet family)
{
    return memberRow(type, family).op[1].where != IN_NONE ? 1 : 0;
}

int hasOperandThree(InstType type, InstSet family)
{
    return memberRow(type, family).op[2].where != IN_NONE ? 1 : 0;
}

int getOperandAccess(InstType type, InstSet family, int index)
{
    // 0 can mean that the operand is no location, that it is absent, or that the row leaves its
    // use undescribed, as the Nedd rows of CLRF and SETF do.
    return memberRow(type, family).access[checkedIndex(index)];
}

int getWregAccess(InstType type, InstSet family)
{
    return memberRow(type, family).wregAccess;
}

int writesOperand(InstType type, InstSet family, int index, int dest)
{
    int a = getOperandAccess(type, family, index);
    // dest is the value of the instruction's destination operand and matters only to rows with
    // KD_WRITE_BY_DEST. ADDWF writes its file for dest 1 and not for dest 0. MOVWF writes it
    // whatever dest is.
    return (a & KD_WRITE) != 0 || ((a & KD_WRITE_BY_DEST) != 0 && dest != 0) ? 1 : 0;
}

int writesWreg(InstType type, InstSet family, int dest)
{
    int a = getWregAccess(type, family);
    // The counterpart of writesOperand, with dest compared to 0 the other way round. For ADDWF
    // exactly one of the two answers 1, whichever dest is passed. MOVLW carries KD_WRITE, so it
    // answers 1 in either case.
    return (a & KD_WRITE) != 0 || ((a & KD_WRITE_BY_DEST) != 0 && dest == 0) ? 1 : 0;
}

// --- Relocation and validity ---------------------------------------------

int getOperandReloct(uint16_t type, InstSet family, int index)
{
    // Gives NO_RELOC, that is -1, where the row names no relocation for the operand. Most Mell,
    // Nedd and Lorn rows do so, and so does operand one of LFSR.
    return memberRow(type, family).reloc[checkedIndex(index)];
}

int getOperandOneReloct(InstType type, InstSet family)
{
    return memberRow(type, family).reloc[0];
}

int getOperandTwoReloct(InstType type, InstSet family)
{
    return memberRow(type, family).reloc[1];
}

int getOperandThreeReloct(InstType type, InstSet family)
{
    return memberRow(type, family).reloc[2];
}

int getWord2Reloct(InstType type, InstSet family)
{
    // -1 does not prove a one-word instruction: MOVSS has a second word but no relocation type for
    // it.
    return memberRow(type, family).word2Reloc;
}

int getWord2Reloct_Mell(InstType type)
{
    // No Mell, Nedd or Lorn row has a second word, so this function and its Nedd and Lorn
    // counterparts give -1 for each type the family has, and stop the program for any other.
    return getWord2Reloct(type, KD_FAMILY_MELL);
}

int getWord2Reloct_Nedd(InstType type)
{
    return getWord2Reloct(type, KD_FAMILY_NEDD);
}

int getWord2Reloct_Lorn(InstType type)
{
    return getWord2Reloct(type, KD_FAMILY_LORN);
}

int getWord2Reloct_Rusk(InstType type)
{
    return getWord2Reloct(type, KD_FAMILY_RUSK);
}

int getWord2Arg(InstType type, InstSet family)
{
    // Counts operands from 1: GOTO gives 1, LFSR and MOVFF give 2. Rows without an entry give -1,
    // and RCALL, TRAP and TRET give 0, so a test for a real operand number has to be greater than
    // 0.
    return memberRow(type, family).word2Arg;
}

int getWord2Arg_Mell(InstType type)
{
    return getWord2Arg(type, KD_FAMILY_MELL);
}

int getWord2Arg_Nedd(InstType type)
{
    return getWord2Arg(type, KD_FAMILY_NEDD);
}

int getWord2Arg_Lorn(InstType type)
{
    return getWord2Arg(type, KD_FAMILY_LORN);
}

int getWord2Arg_Rusk(InstType type)
{
    return getWord2Arg(type, KD_FAMILY_RUSK);
}

int isOpcodeValid(uint16_t word, InstSet family, int extended)
{
    // Only Rusk has an extended set; the other families ignore the flag.
    if (family != KD_FAMILY_RUSK)
        extended = 1;
    // The only check here that takes an arbitrary word without stopping the program. The first
    // matching row decides alone: if it is an extended one and extended is 0, the answer is 0, and
    // no later row is tried. The family id itself still has to be one of the four.
    return validRow(matchWord(familyOf(family), word), extended) ? 1 : 0;
}

// --- Text ------------------------------------------------------------------

const char *getInstName(InstType type)
{
    // The lower bound is 1 because entry 0 of the names is null. BANKSEL and PAGESEL pass,
    // although no family has a row for them.
    KD_ASSERT(KD, type >= 1 && type <= INST_PAGESEL);
    return INST_NAMES[type];
}

// Decodes the word, starts the text with the mnemonic, then lets disasmRusk or disasmOperands add
// the operands. count tells the caller how many words to step over, 1 or 2. The text lies in the
// family's static buffer, so copy it before asking for another line of the same family. address
// and next matter only to Rusk.
const char *disasm(uint32_t address, uint16_t word, uint16_t next, unsigned char *count,
                   InstSet family, int extended)
{
    KD_ASSERT(KD, count != nullptr);
    const Family &f = familyOf(family);
    const InstDef &row = decodeWord(word, family);

    Text t{f.buf, f.tmp};
    // Writes from the start of the buffer and thus ends the previous text. The mnemonic is padded
    // to 10 characters so that operands line up, and one without operands keeps the blanks. The
    // few names longer than that, such as TBLRDPOSTDEC, have no operands to run into.
    std::snprintf(t.buf, TEXT_SIZE, "%-10s", INST_NAMES[row.type]);
    *count = 1;

    // The || calls disasmRusk for Rusk alone, and the general form runs unless that function has
    // already printed the operands.
    if (family != KD_FAMILY_RUSK || !disasmRusk(t, row, address, word, next, count, extended))
        disasmOperands(t, row, word);
    return t.buf;
}

static bool sameMnemonic(const char *text, const char *name)
{
    // Only text is folded to capitals, and only for ASCII letters, since the names are all
    // capitals. Folding by hand keeps the result independent of the locale.
    for (; *text != '\0' && *name != '\0'; ++text, ++name) {
        char c = *text;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != *name)
            return false;
    }
    // Both strings must end together, so ADD does not match ADDWF, nor the reverse.
    return *text == '\0' && *name == '\0';
}

int mnemonic2type(const char *text, InstType *type, InstSet family, int extended)
{
    const Family &f = familyOf(family);
    KD_ASSERT(KD, text != nullptr && type != nullptr);
    if (family != KD_FAMILY_RUSK)
        extended = 1;
    // Walks the table in order and takes the first usable row with that name. On failure the
    // result is 0 and *type is left alone. Names found only in the spelling lists or among the
    // pseudo instructions, such as MOVFX or SKPZ, are not found here.
    for (size_t i = 0; i < f.count; ++i) {
        const InstDef &row = f.rows[i];
        if (validRow(&row, extended) && sameMnemonic(text, INST_NAMES[row.type])) {
            *type = row.type;
            return 1;
        }
    }
    return 0;
}

// --- Assembly ----------------------------------------------------------------

uint16_t getInstWord(InstType type, InstSet family)
{
    // The pattern with all operand bits 0, the same word that makeInstWord gives for operands 0,
    // 0, 0.
    return memberRow(type, family).value;
}

int getOperandShift(InstType type, InstSet family, int index)
{
    const Field &field = memberRow(type, family).op[checkedIndex(index)];
    // -1 covers both an absent operand and one in the second word, so a result must be tested
    // before it is used as a shift count.
    return field.where == IN_WORD ? field.lo : -1;
}

uint16_t makeInstWord(InstType type, InstSet family, uint16_t one, uint16_t two, uint16_t three)
{
    const InstDef &row = memberRow(type, family);
    const uint16_t values[3] = {one, two, three};
    uint16_t word = row.value;
    // Values for operands that are absent or in the second word are passed over, and values too
    // wide are cut to the field, both without a report. A Mell BCF with file 3 and bit 5 gives
    // 0x1000 | 0x0003 | 0x0280 = 0x1283. The range has to be checked by the caller.
    for (int i = 0; i < 3; ++i)
        if (row.op[i].where == IN_WORD)
            word = static_cast<uint16_t>(word | ((values[i] << row.op[i].lo) & fieldMask(row.op[i])));
    return word;
}

// Returns the number of words written. With 1, words[1] keeps whatever it held. Operands come
// whole, 32 bits wide, even where the instruction splits them over two words, and the address of
// CALL and GOTO is a word address, half of what disasm prints.
int encodeInst(InstType type, InstSet family, const uint32_t operands[3], uint16_t words[2])
{
    KD_ASSERT(KD, operands != nullptr && words != nullptr);
    const InstDef &row = memberRow(type, family);
    // Enough for operands that lie wholly in the first word. The split operand may be wider, as a
    // 20-bit jump address is, and is therefore read again from operands below.
    uint16_t values[3] = {static_cast<uint16_t>(operands[0]), static_cast<uint16_t>(operands[1]),
                          static_cast<uint16_t>(operands[2])};
    if (!row.word2) {
        words[0] = makeInstWord(type, family, values[0], values[1], values[2]);
        return 1;
    }
    // The operand the second word carries the rest of: the disassembler's
    // forms say which part stays in the first word (LFSR keeps the high
    // bits there, the jumps the low ones; MOVFF and its kin keep none).
    const int split = row.word2Arg - 1;
    // Holds for every two-word row as long as secondWord gets an operand number from 1 to 3. It
    // guards the array accesses that follow.
    KD_ASSERT(KD, split >= 0 && split <= 2);
    const uint32_t whole = operands[split];
    uint32_t payload = whole;
    // False for MOVFF, MOVSF and MOVSS, whose second operand has no bits in the first word. Their
    // payload stays whole, and MOVFF from 0x123 to 0x456 becomes 0xC123, 0xF456.
    if (row.op[split].where == IN_WORD) {
        if (row.form == FORM_LFSR) {
            // High bits to the first word, low byte to the second: FSR 1 with literal 0x345 gives
            // 0xEE13, 0xF045.
            values[split] = static_cast<uint16_t>(whole >> 8);
            payload = whole & 0xFFu;
        } else {
            // Low bits to the first word, where makeInstWord cuts them to the field, and the rest
            // to the second. A CALL to word address 0x12345 with operand two 0 keeps 0x45 and
            // sends 0x12345 >> 8 = 0x123 on, giving 0xEC45, 0xF123.
            values[split] = static_cast<uint16_t>(whole);
            payload = whole >> row.op[split].width;
        }
    }
    words[0] = makeInstWord(type, family, values[0], values[1], values[2]);
    // The second word is built from its own row, whose 12-bit field cuts off any higher bits of
    // the payload. The family must therefore have an INST_WORD2 row, which only Rusk has, the one
    // table with two-word rows.
    words[1] = makeInstWord(INST_WORD2, family, static_cast<uint16_t>(payload));
    return 2;
}

int isExtendedInst(InstType type, InstSet family)
{
    return memberRow(type, family).extended ? 1 : 0;
}

int needsMultiplier(InstType type, InstSet family)
{
    return memberRow(type, family).multiplier ? 1 : 0;
}

int isConditionalBranch(InstType type, InstSet family)
{
    const InstDef *row = findMemberRow(type, family);
    // A type that the family lacks answers 0 here and does not stop the program. Only Rusk rows
    // have FORM_CONDBRA, so the answer for the other families is 0 as well.
    return row != nullptr && row->form == FORM_CONDBRA ? 1 : 0;
}

uint32_t getImplicitReads(InstType type, InstSet family)
{
    return getInstFacts(type, family).reads;
}

uint32_t getImplicitWrites(InstType type, InstSet family)
{
    return getInstFacts(type, family).writes;
}

int getAsmSyntax(InstType type, InstSet family)
{
    return memberRow(type, family).asmSyntax;
}

namespace {

// The operands of each syntax in the order of the row's operand fields.
struct SyntaxRoles {
    // The key of the entry, one of the KD_ASM_ values. rolesOf searches for it, so the entries may
    // stand in any order.
    int syntax;
    // Places that the initialiser leaves out are 0. They should not be read as roles: callers look
    // first whether the row has an operand at that place.
    uint8_t role[3];
};
constexpr SyntaxRoles SYNTAX_ROLES[] = {
    {KD_ASM_NONE, {}},
    {KD_ASM_NOT_SPELLED, {}},
    {KD_ASM_FILE, {KD_ROLE_FILE}},
    {KD_ASM_FILE_HASH, {KD_ROLE_FILE}},
    {KD_ASM_FILE_DEST, {KD_ROLE_FILE, KD_ROLE_DEST}},
    {KD_ASM_FILE_BIT, {KD_ROLE_FILE, KD_ROLE_BIT}},
    {KD_ASM_FILE_ACCESS, {KD_ROLE_FILE, KD_ROLE_ACCESS}},
    {KD_ASM_FILE_DEST_ACCESS, {KD_ROLE_FILE, KD_ROLE_DEST, KD_ROLE_ACCESS}},
    {KD_ASM_FILE_BIT_ACCESS, {KD_ROLE_FILE, KD_ROLE_BIT, KD_ROLE_ACCESS}},
    {KD_ASM_LITERAL, {KD_ROLE_LITERAL}},
    {KD_ASM_BANK, {KD_ROLE_LITERAL}},
    {KD_ASM_BANK_HIGH, {KD_ROLE_LITERAL}},
    {KD_ASM_TRIS, {KD_ROLE_FILE}},
    {KD_ASM_CALL, {KD_ROLE_ADDRESS, KD_ROLE_FAST}},
    {KD_ASM_GOTO, {KD_ROLE_ADDRESS}},
    {KD_ASM_LONG_CALL, {KD_ROLE_ADDRESS}},
    {KD_ASM_BRANCH, {KD_ROLE_OFFSET}},
    {KD_ASM_CONDITIONAL, {KD_ROLE_OFFSET}},
    {KD_ASM_FAST, {KD_ROLE_FAST}},
    {KD_ASM_LFSR, {KD_ROLE_FSR, KD_ROLE_LITERAL}},
    {KD_ASM_FSR_ARITH, {KD_ROLE_FSR, KD_ROLE_LITERAL}},
    {KD_ASM_LINK, {KD_ROLE_LITERAL}},
    {KD_ASM_FILE_FILE, {KD_ROLE_FILE, KD_ROLE_FILE}},
    {KD_ASM_SLOT_FILE, {KD_ROLE_SLOT, KD_ROLE_FILE}},
    {KD_ASM_SLOT_SLOT, {KD_ROLE_SLOT, KD_ROLE_SLOT}},
    {KD_ASM_FILE_PERIPHERAL, {KD_ROLE_FILE, KD_ROLE_PERIPHERAL}},
    {KD_ASM_PERIPHERAL_FILE, {KD_ROLE_PERIPHERAL, KD_ROLE_FILE}},
    {KD_ASM_TABLE, {}},
    {KD_ASM_TABLE_MODE, {}},
    {KD_ASM_TABLE_TRANSFER, {KD_ROLE_TABLE_HALF, KD_ROLE_TABLE_INC, KD_ROLE_FILE}},
    {KD_ASM_TABLE_LATCH, {KD_ROLE_TABLE_HALF, KD_ROLE_FILE}},
};

constexpr const SyntaxRoles &rolesOf(int syntax)
{
    for (const SyntaxRoles &r : SYNTAX_ROLES)
        if (r.syntax == syntax)
            return r;
    // A syntax without an entry above breaks the build if a row with operands uses it:
    // kdinst::FACTS evaluates this function at compile time, and the call to kd_assert_fail is no
    // constant expression. A new KD_ASM_ value thus needs its entry before a row can use it.
    KD_ASSERT(KD, false);
    return SYNTAX_ROLES[0];
}

}  // namespace

int getOperandRole(InstType type, InstSet family, int index)
{
    const InstDef &row = memberRow(type, family);
    const int i = checkedIndex(index);
    // The row decides whether there is an operand, the syntax only what it is. CALL shares one
    // entry with an address and a fast flag, but the Mell, Nedd and Lorn rows have just the
    // address, so index 1 gives KD_ROLE_NONE there and KD_ROLE_FAST for Rusk.
    return row.op[i].where == IN_NONE ? static_cast<int>(KD_ROLE_NONE) : rolesOf(row.asmSyntax).role[i];
}

int getOperandRule(InstType type, InstSet family)
{
    switch (memberRow(type, family).asmSyntax) {
    case KD_ASM_NONE:
    case KD_ASM_NOT_SPELLED: return 0;
    case KD_ASM_FAST: return 2;
    // Also reached by the table reads and writes of Rusk, KD_ASM_TABLE and KD_ASM_TABLE_MODE,
    // although their rows have no operand fields.
    default: return 1;
    }
}

int getSeqClass(InstType type, InstSet family)
{
    return memberRow(type, family).seqClass;
}

namespace {

// The facts of each type id's first row among one family's rows.
template <size_t N>
constexpr std::array<KdInstFacts, INST_PAGESEL + 1> familyFacts(const InstDef (&rows)[N])
{
    // Value-initialised, so a type without a row in this family keeps member false and all other
    // facts 0.
    std::array<KdInstFacts, INST_PAGESEL + 1> byType{};
    for (size_t i = N; i-- > 0;) { // backwards: the first row of a type is the one kept
        const InstDef &row = rows[i];
        // Keeps a type beyond the table from indexing the array, which in a constant expression
        // would stop the build. Such a row is left out of the facts.
        if (row.type < 0 || row.type > INST_PAGESEL)
            continue;
        KdInstFacts x{};
        x.member = true;
        x.word2 = row.word2;
        x.extended = row.extended;
        for (int k = 0; k < 3; ++k) {
            x.access[k] = row.access[k];
            // Has to give the same answer as getOperandRole, which reads it from the row at run
            // time. A change to the rule for absent operands belongs in both places.
            x.role[k] = row.op[k].where == IN_NONE ? static_cast<uint8_t>(KD_ROLE_NONE)
                                                   : rolesOf(row.asmSyntax).role[k];
        }
        x.wreg = row.wregAccess;
        x.flow = row.flowKind;
        x.reads = row.implicitReads;
        x.writes = row.implicitWrites;
        byType[static_cast<size_t>(row.type)] = x;
    }
    return byType;
}

} // namespace

// Computed by the compiler from the same rows as everything else, so a change to a row shows here
// without further work. Being a constant it is ready before any dynamic initialisation, unlike the
// indexes above, which are built on first use. The families stand in the order of FAMILIES.
constexpr std::array<std::array<KdInstFacts, INST_PAGESEL + 1>, 4> kdinst::FACTS = {
    familyFacts(MELL), familyFacts(NEDD), familyFacts(LORN), familyFacts(RUSK)};
// Fails the build if some row is given type id 0, because its facts would then be handed out for
// ids that have none.
static_assert(!kdinst::FACTS[0][0].member && !kdinst::FACTS[1][0].member &&
                  !kdinst::FACTS[2][0].member && !kdinst::FACTS[3][0].member,
              "type id 0 stands for every id outside the table");

namespace {

// The assembler's own spellings, by family, each list in ASCII order.
const KdSpelling MELL_SPELLINGS[] = {
    {"CLRW", INST_CLRW, 0x0103, false},
};
// The assembler's word for what the tables call STOP. mnemonic2type knows only the table's names,
// so for Nedd it finds STOP but not HALT.
const KdSpelling NEDD_SPELLINGS[] = {
    {"HALT", INST_STOP, 0x0001, false},
};
// The two entries with type 0 have words that no row of the Rusk table matches, so neither
// getInstName nor decodeWord may be asked about them. MOVFX is the second word of a two-word
// instruction under a name of its own.
const KdSpelling RUSK_SPELLINGS[] = {
    {"EMULDIS", 0, 0x0016, true},
    {"EMULEN", 0, 0x0015, true},
    {"MOVFX", INST_WORD2, 0xF000, true},
    {"SCNEND_LFSR", INST_LFSR, 0xEE00, false},
    {"SCNSTART_LFSR", INST_LFSR, 0xEE00, false},
};

// Page and bank selection by family: Mell, Nedd, Lorn, Rusk.
const KdSelectRegs SELECT_REGS[] = {
    {0x03, 0x0A, 3, 11, 0x03, 5, 7, 7},
    {0x03, 0x03, 0, 8, 0x00, 0, 8, -1},
    {0x03, 0x03, 5, 9, 0x04, 5, 5, -1},
    {0x00, 0x00, 0, 8, 0x00, 0, 8, -1},
};

// Stands for the family's status register in the operand columns below. It is no register address
// itself: pseudoOperand replaces it with the one from getSelectRegs.
constexpr int S = KD_STATUS_REG;
constexpr int X = KD_FROM_STATEMENT;

// After the name and two flags come the optional test, as type and bit, and then the main
// instruction with its two operands. BZ is BTFSC on the Z bit, which skips the GOTO when Z is
// clear, so the jump is taken when Z is set. BNZ uses BTFSS for the opposite. Type 0 means that
// there is no such instruction.
const KdPseudo PSEUDO_INSTS[] = {
    {"ADDCF", true, true, INST_BTFSC, KD_STATUS_C, INST_INCF, X, X},
    {"ADDDCF", true, true, INST_BTFSC, KD_STATUS_DC, INST_INCF, X, X},
    {"B", true, true, 0, 0, INST_GOTO, X, X},
    {"BC", true, true, INST_BTFSC, KD_STATUS_C, INST_GOTO, X, X},
    {"BDC", true, true, INST_BTFSC, KD_STATUS_DC, INST_GOTO, X, X},
    {"BNC", true, true, INST_BTFSS, KD_STATUS_C, INST_GOTO, X, X},
    {"BNDC", true, true, INST_BTFSS, KD_STATUS_DC, INST_GOTO, X, X},
    {"BNZ", true, true, INST_BTFSS, KD_STATUS_Z, INST_GOTO, X, X},
    {"BZ", true, true, INST_BTFSC, KD_STATUS_Z, INST_GOTO, X, X},
    {"CLRC", true, true, 0, 0, INST_BCF, S, KD_STATUS_C},
    {"CLRDC", true, true, 0, 0, INST_BCF, S, KD_STATUS_DC},
    {"CLRZ", true, true, 0, 0, INST_BCF, S, KD_STATUS_Z},
    {"HALT", true, true, 0, 0, INST_TRIS, 1, X},
    {"LCALL", true, true, 0, 0, INST_CALL, X, X},
    {"LGOTO", true, true, 0, 0, INST_GOTO, X, X},
    {"MOVFW", true, true, 0, 0, INST_MOVF, X, 0},
    {"NEGF", true, true, 0, 0, 0, X, X},
    {"RETURN", true, false, 0, 0, INST_RETLW, 0, X},
    {"SETC", true, true, 0, 0, INST_BSF, S, KD_STATUS_C},
    {"SETDC", true, true, 0, 0, INST_BSF, S, KD_STATUS_DC},
    {"SETLAT", false, true, 0, 0, 0, X, X},
    {"SETZ", true, true, 0, 0, INST_BSF, S, KD_STATUS_Z},
    {"SKPC", true, true, 0, 0, INST_BTFSS, S, KD_STATUS_C},
    {"SKPDC", true, true, 0, 0, INST_BTFSS, S, KD_STATUS_DC},
    {"SKPNC", true, true, 0, 0, INST_BTFSC, S, KD_STATUS_C},
    {"SKPNDC", true, true, 0, 0, INST_BTFSC, S, KD_STATUS_DC},
    {"SKPNZ", true, true, 0, 0, INST_BTFSC, S, KD_STATUS_Z},
    {"SKPZ", true, true, 0, 0, INST_BTFSS, S, KD_STATUS_Z},
    {"SUBCF", true, true, INST_BTFSC, KD_STATUS_C, INST_DECF, X, X},
    {"SUBDCF", true, true, INST_BTFSC, KD_STATUS_DC, INST_DECF, X, X},
    {"TSTF", true, true, 0, 0, INST_MOVF, X, X},
};

template <size_t N>
constexpr int spellingCount(const KdSpelling (&)[N])
{
    return static_cast<int>(N);
}

uint16_t pseudoOperand(int value, InstSet family)
{
    // Compared before the test for negative values, so the marker gives the register whatever its
    // own sign. Any other negative value becomes 0 and leaves the operand bits clear.
    if (value == KD_STATUS_REG)
        return getSelectRegs(family).statusReg;
    return value < 0 ? 0 : static_cast<uint16_t>(value);
}

}  // namespace

const KdSpelling *getSpellings(InstSet family, int *count)
{
    KD_ASSERT(KD, count != nullptr);
    // Called for its check alone. Without it, an id outside the four would pass as a family
    // without spellings.
    familyOf(family);
    switch (family) {
    // The word in a spelling need not be the row's own value: CLRW is given as 0x0103, while its
    // row has 0x0100. Both decode as CLRW, because the mask 0x3F80 ignores the low 7 bits.
    case KD_FAMILY_MELL: *count = spellingCount(MELL_SPELLINGS); return MELL_SPELLINGS;
    case KD_FAMILY_NEDD: *count = spellingCount(NEDD_SPELLINGS); return NEDD_SPELLINGS;
    case KD_FAMILY_RUSK: *count = spellingCount(RUSK_SPELLINGS); return RUSK_SPELLINGS;
    // Only Lorn gets here, as the check above has stopped everything else. It has no spellings of
    // its own, and a loop bounded by count never touches the null.
    default: *count = 0; return nullptr;
    }
}

const KdSelectRegs &getSelectRegs(InstSet family)
{
    familyOf(family);
    // The check in the line before makes this index good. The entries must keep the order of the
    // family ids, like those of FAMILIES.
    return SELECT_REGS[family - 1];
}

const KdPseudo *getPseudoInsts(int *count)
{
    KD_ASSERT(KD, count != nullptr);
    *count = static_cast<int>(sizeof PSEUDO_INSTS / sizeof PSEUDO_INSTS[0]);
    return PSEUDO_INSTS;
}

// Gives the words of the optional test and of the main instruction, each -1 where there is none.
// The results are 32 bits wide so that -1 cannot be taken for an instruction word. HALT gives
// prefix -1 and TRIS with operand 1, which is 0x0061 for Mell and 0x001 for Lorn. NEGF gives -1
// twice.
void pseudoWords(const KdPseudo &p, InstSet family, int32_t *prefix, int32_t *word)
{
    KD_ASSERT(KD, prefix != nullptr && word != nullptr);
    // The expansions are made of Mell and Lorn instructions. Nedd and Rusk have no TRIS row, for
    // instance, and makeInstWord would stop the program there.
    KD_ASSERT(KD, family == KD_FAMILY_LORN || family == KD_FAMILY_MELL);
    const uint16_t status = getSelectRegs(family).statusReg;
    *prefix = p.testType != 0 ? makeInstWord(p.testType, family, status, static_cast<uint16_t>(p.testBit)) : -1;
    *word = p.type != 0
                ? makeInstWord(p.type, family, pseudoOperand(p.one, family), pseudoOperand(p.two, family))
                : -1;
}
