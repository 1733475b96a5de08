/*
 * Holds the instruction tables of the four families to hand-written sample words, then sweeps all
 * 16-bit words and all types for consistency. One list of members per family gives each
 * instruction's word, operands and text, and the encoding, relocation, disassembly and lookup
 * tests all walk those lists. Smaller case tables pin what the samples miss: overlapping patterns,
 * values cut to their field, absent second words and indexed notation. Death tests check that bad
 * families, indexes, types and words stop the program with a message containing "kdinst". The last
 * tests go the other way, from operands to words, and check the spelling and pseudo-instruction
 * tables.
 */
#include "kdinst.h"
#include "kdinst_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace kdtest;

// One member of a family: a sample word (and the word after it), the
// operand values it holds, how many operands the instruction has, the
// operand part of its disassembly at byte address 0x100 with the extended
// flag 0, and the word count.
struct Member {
    InstType type;
    uint16_t word;
    // Left 0 for one-word instructions. For the others it is a second word whose top four bits are
    // set, which the disassembler needs to print the full operand.
    uint16_t next;
    int nops;
    // Holds the fields of the first word alone, in operand order. Entries from nops on are 0,
    // which is also what the readers must return for an operand the word lacks.
    uint16_t op[3];
    const char *operands;
    int count;
    // Building the word from 0 gives the sample (false where the opcode
    // alone is another instruction's pattern, as TRIS 0 is NOP).
    bool fromZero;
};

// Pastes INST_ before the name and fills in what one-word members share: no following word, a
// count of 1 and a build from zero. TRIS is written out in full below because its last field
// differs.
#define M(type, word, nops, a, b, c, text) {INST_##type, word, 0, nops, {a, b, c}, text, 1, true}

// In ADDWF 0x0783 the file is bits 0-6 and the destination bit 7: 0x0700 + 0x80 + 3 gives operands
// 3 and 1. Bit instructions put the bit number in bits 7-9, so BCF 0x1383 is 0x1000 + 7 * 0x80 +
// 3.
const std::vector<Member> MELL_MEMBERS = {
    M(ADDWF, 0x0783, 2, 0x3, 1, 0, "0x3,0x1"),
    M(ANDWF, 0x0512, 2, 0x12, 0, 0, "0x12,0x0"),
    M(COMF, 0x09A0, 2, 0x20, 1, 0, "0x20,0x1"),
    M(DECF, 0x0301, 2, 0x1, 0, 0, "0x1,0x0"),
    M(DECFSZ, 0x0BFF, 2, 0x7F, 1, 0, "0x7f,0x1"),
    M(INCF, 0x0A05, 2, 0x5, 0, 0, "0x5,0x0"),
    M(INCFSZ, 0x0F85, 2, 0x5, 1, 0, "0x5,0x1"),
    M(IORWF, 0x0440, 2, 0x40, 0, 0, "0x40,0x0"),
    M(MOVF, 0x0870, 2, 0x70, 0, 0, "0x70,0x0"),
    M(RLF, 0x0D81, 2, 0x1, 1, 0, "0x1,0x1"),
    M(RRF, 0x0C0C, 2, 0xC, 0, 0, "0xc,0x0"),
    M(SUBWF, 0x02A1, 2, 0x21, 1, 0, "0x21,0x1"),
    M(SWAPF, 0x0E22, 2, 0x22, 0, 0, "0x22,0x0"),
    M(XORWF, 0x067F, 2, 0x7F, 0, 0, "0x7f,0x0"),
    M(CLRF, 0x01A5, 1, 0x25, 0, 0, "0x25"),
    M(MOVWF, 0x00FF, 1, 0x7F, 0, 0, "0x7f"),
    M(BCF, 0x1383, 2, 0x3, 7, 0, "0x3,0x7"),
    M(BSF, 0x1485, 2, 0x5, 1, 0, "0x5,0x1"),
    M(BTFSC, 0x1906, 2, 0x6, 2, 0, "0x6,0x2"),
    M(BTFSS, 0x1D87, 2, 0x7, 3, 0, "0x7,0x3"),
    M(ANDLW, 0x39AB, 1, 0xAB, 0, 0, "0xab"),
    M(IORLW, 0x3801, 1, 0x1, 0, 0, "0x1"),
    M(XORLW, 0x3AFF, 1, 0xFF, 0, 0, "0xff"),
    M(ADDLW, 0x3E10, 1, 0x10, 0, 0, "0x10"),
    M(SUBLW, 0x3C20, 1, 0x20, 0, 0, "0x20"),
    M(MOVLW, 0x3055, 1, 0x55, 0, 0, "0x55"),
    M(RETLW, 0x3400, 1, 0x0, 0, 0, "0x0"),
    M(CALL, 0x2123, 1, 0x123, 0, 0, "0x123"),
    M(GOTO, 0x2FFF, 1, 0x7FF, 0, 0, "0x7ff"),
    {INST_TRIS, 0x0066, 0, 1, {6, 0, 0}, "0x6", 1, false},
    M(CLRW, 0x0100, 0, 0, 0, 0, ""),
    M(NOP, 0x0000, 0, 0, 0, 0, ""),
    M(CLRWDT, 0x0064, 0, 0, 0, 0, ""),
    M(OPTION, 0x0062, 0, 0, 0, 0, ""),
    M(RETFIE, 0x0009, 0, 0, 0, 0, ""),
    M(RETURN, 0x0008, 0, 0, 0, 0, ""),
    M(SLEEP, 0x0063, 0, 0, 0, 0, ""),
};

// The file takes the low byte here and the destination bit 8: ADDWF 0x0F12 is 0x0E00 + 0x100 +
// 0x12. Operands are listed source first, so MOVFP takes its first operand from the low byte and
// MOVPF takes its first from the bits above it. MOVLR is another exception, with its value in bits
// 4-7: 0xBA60 holds 6.
const std::vector<Member> NEDD_MEMBERS = {
    M(ADDWF, 0x0F12, 2, 0x12, 1, 0, "0x12,0x1"),
    M(ADDWFC, 0x1034, 2, 0x34, 0, 0, "0x34,0x0"),
    M(ANDWF, 0x0BFF, 2, 0xFF, 1, 0, "0xff,0x1"),
    M(CLRF, 0x2801, 2, 0x1, 0, 0, "0x1,0x0"),
    M(COMF, 0x1302, 2, 0x2, 1, 0, "0x2,0x1"),
    M(DAW, 0x2E03, 2, 0x3, 0, 0, "0x3,0x0"),
    M(DCFSNZ, 0x2704, 2, 0x4, 1, 0, "0x4,0x1"),
    M(DECF, 0x0605, 2, 0x5, 0, 0, "0x5,0x0"),
    M(DECFSZ, 0x1706, 2, 0x6, 1, 0, "0x6,0x1"),
    M(INCF, 0x1407, 2, 0x7, 0, 0, "0x7,0x0"),
    M(INCFSZ, 0x1F08, 2, 0x8, 1, 0, "0x8,0x1"),
    M(INFSNZ, 0x2409, 2, 0x9, 0, 0, "0x9,0x0"),
    M(IORWF, 0x090A, 2, 0xA, 1, 0, "0xa,0x1"),
    M(NEGW, 0x2C0B, 2, 0xB, 0, 0, "0xb,0x0"),
    M(RLCF, 0x1B0C, 2, 0xC, 1, 0, "0xc,0x1"),
    M(RLNCF, 0x220D, 2, 0xD, 0, 0, "0xd,0x0"),
    M(RRCF, 0x190E, 2, 0xE, 1, 0, "0xe,0x1"),
    M(RRNCF, 0x200F, 2, 0xF, 0, 0, "0xf,0x0"),
    M(SETF, 0x2B10, 2, 0x10, 1, 0, "0x10,0x1"),
    M(SUBWF, 0x0411, 2, 0x11, 0, 0, "0x11,0x0"),
    M(SUBWFB, 0x0312, 2, 0x12, 1, 0, "0x12,0x1"),
    M(SWAPF, 0x1C13, 2, 0x13, 0, 0, "0x13,0x0"),
    M(XORWF, 0x0D14, 2, 0x14, 1, 0, "0x14,0x1"),
    M(CPFSEQ, 0x3115, 1, 0x15, 0, 0, "0x15"),
    M(CPFSGT, 0x3216, 1, 0x16, 0, 0, "0x16"),
    M(CPFSLT, 0x3017, 1, 0x17, 0, 0, "0x17"),
    M(MOVWF, 0x0118, 1, 0x18, 0, 0, "0x18"),
    M(MULWF, 0x3419, 1, 0x19, 0, 0, "0x19"),
    M(TSTFSZ, 0x331A, 1, 0x1A, 0, 0, "0x1a"),
    M(BCF, 0x8F20, 2, 0x20, 7, 0, "0x20,0x7"),
    M(BSF, 0x8121, 2, 0x21, 1, 0, "0x21,0x1"),
    M(BTFSC, 0x9A22, 2, 0x22, 2, 0, "0x22,0x2"),
    M(BTFSS, 0x9323, 2, 0x23, 3, 0, "0x23,0x3"),
    M(BTG, 0x3C24, 2, 0x24, 4, 0, "0x24,0x4"),
    M(ADDLW, 0xB1AA, 1, 0xAA, 0, 0, "0xaa"),
    M(ANDLW, 0xB5BB, 1, 0xBB, 0, 0, "0xbb"),
    M(IORLW, 0xB3CC, 1, 0xCC, 0, 0, "0xcc"),
    M(LCALL, 0xB7DD, 1, 0xDD, 0, 0, "0xdd"),
    M(MOVLW, 0xB0EE, 1, 0xEE, 0, 0, "0xee"),
    M(MULLW, 0xBC01, 1, 0x1, 0, 0, "0x1"),
    M(RETLW, 0xB602, 1, 0x2, 0, 0, "0x2"),
    M(SUBLW, 0xB203, 1, 0x3, 0, 0, "0x3"),
    M(XORLW, 0xB404, 1, 0x4, 0, 0, "0x4"),
    M(MOVLB, 0xB805, 1, 0x5, 0, 0, "0x5"),
    M(MOVLR, 0xBA60, 1, 0x6, 0, 0, "0x6"),
    M(CALL, 0xE123, 1, 0x123, 0, 0, "0x123"),
    M(GOTO, 0xDFFF, 1, 0x1FFF, 0, 0, "0x1fff"),
    M(MOVFP, 0x6A30, 2, 0x30, 0xA, 0, "0x30,0xa"),
    M(MOVPF, 0x4B31, 2, 0xB, 0x31, 0, "0xb,0x31"),
    M(TABLRD, 0xAB40, 3, 1, 1, 0x40, "0x1,0x1,0x40"),
    M(TABLWT, 0xAD41, 3, 0, 1, 0x41, "0x0,0x1,0x41"),
    M(TLRD, 0xA242, 2, 1, 0x42, 0, "0x1,0x42"),
    M(TLWT, 0xA443, 2, 0, 0x43, 0, "0x0,0x43"),
    M(CLRWDT, 0x0004, 0, 0, 0, 0, ""),
    M(LOG, 0x0008, 0, 0, 0, 0, ""),
    M(NOP, 0x0000, 0, 0, 0, 0, ""),
    M(PAUSE, 0x000E, 0, 0, 0, 0, ""),
    M(RETFIE, 0x0005, 0, 0, 0, 0, ""),
    M(RETURN, 0x0002, 0, 0, 0, 0, ""),
    M(SLEEP, 0x0003, 0, 0, 0, 0, ""),
    M(STOP, 0x0001, 0, 0, 0, 0, ""),
};

// The file field is five bits wide, with the destination at bit 5 and the bit number at bits 5-7.
// BCF 0x4E1 is 0x400 + 7 * 0x20 + 1. CALL holds eight address bits and GOTO nine, which is why
// their samples end at 0xFF and 0x1FF.
const std::vector<Member> LORN_MEMBERS = {
    M(ADDWF, 0x1E3, 2, 0x3, 1, 0, "0x3,0x1"),
    M(ANDWF, 0x141, 2, 0x1, 0, 0, "0x1,0x0"),
    M(COMF, 0x25F, 2, 0x1F, 0, 0, "0x1f,0x0"),
    M(DECF, 0x0E2, 2, 0x2, 1, 0, "0x2,0x1"),
    M(DECFSZ, 0x2C4, 2, 0x4, 0, 0, "0x4,0x0"),
    M(INCF, 0x2A5, 2, 0x5, 1, 0, "0x5,0x1"),
    M(INCFSZ, 0x3C6, 2, 0x6, 0, 0, "0x6,0x0"),
    M(IORWF, 0x127, 2, 0x7, 1, 0, "0x7,0x1"),
    M(MOVF, 0x208, 2, 0x8, 0, 0, "0x8,0x0"),
    M(RLF, 0x369, 2, 0x9, 1, 0, "0x9,0x1"),
    M(RRF, 0x30A, 2, 0xA, 0, 0, "0xa,0x0"),
    M(SUBWF, 0x0AB, 2, 0xB, 1, 0, "0xb,0x1"),
    M(SWAPF, 0x38C, 2, 0xC, 0, 0, "0xc,0x0"),
    M(XORWF, 0x1AD, 2, 0xD, 1, 0, "0xd,0x1"),
    M(CLRF, 0x07F, 1, 0x1F, 0, 0, "0x1f"),
    M(MOVWF, 0x030, 1, 0x10, 0, 0, "0x10"),
    M(BCF, 0x4E1, 2, 0x1, 7, 0, "0x1,0x7"),
    M(BSF, 0x522, 2, 0x2, 1, 0, "0x2,0x1"),
    M(BTFSC, 0x643, 2, 0x3, 2, 0, "0x3,0x2"),
    M(BTFSS, 0x764, 2, 0x4, 3, 0, "0x4,0x3"),
    M(ANDLW, 0xE12, 1, 0x12, 0, 0, "0x12"),
    M(CALL, 0x9FF, 1, 0xFF, 0, 0, "0xff"),
    M(IORLW, 0xD34, 1, 0x34, 0, 0, "0x34"),
    M(MOVLW, 0xC56, 1, 0x56, 0, 0, "0x56"),
    M(RETLW, 0x878, 1, 0x78, 0, 0, "0x78"),
    M(XORLW, 0xF9A, 1, 0x9A, 0, 0, "0x9a"),
    M(GOTO, 0xBFF, 1, 0x1FF, 0, 0, "0x1ff"),
    {INST_TRIS, 0x006, 0, 1, {6, 0, 0}, "0x6", 1, false},
    M(CLRW, 0x040, 0, 0, 0, 0, ""),
    M(CLRWDT, 0x004, 0, 0, 0, 0, ""),
    M(NOP, 0x000, 0, 0, 0, 0, ""),
    M(OPTION, 0x002, 0, 0, 0, 0, ""),
    M(SLEEP, 0x003, 0, 0, 0, 0, ""),
};

// For instructions of two words. It leaves the third operand at 0 and sets the count to 2, so the
// second word given must be one the disassembler accepts.
#define M2(type, word, next, nops, a, b, text) {INST_##type, word, next, nops, {a, b, 0}, text, 2, true}

// The operand columns show the first word's fields, the text shows both words joined. CALL 0xED05
// 0xF001 has low byte 5 and fast bit 1; the second word adds 1 * 0x100, giving word address 0x105,
// printed as byte address 0x20a. LFSR works the other way round: 0xEE2A holds the high digit 0xA
// and 0xF0BC the low byte, giving 0xabc.
const std::vector<Member> RUSK_MEMBERS = {
    M(ADDWF, 0x2712, 3, 0x12, 1, 1, "0x12,0x1,0x1"),
    M(ADDWFC, 0x2034, 3, 0x34, 0, 0, "0x34,0x0,0x0"),
    M(ANDWF, 0x1656, 3, 0x56, 1, 0, "0x56,0x1,0x0"),
    M(COMF, 0x1D78, 3, 0x78, 0, 1, "0x78,0x0,0x1"),
    M(DCFSNZ, 0x4C01, 3, 0x1, 0, 0, "0x1,0x0,0x0"),
    M(DECF, 0x0702, 3, 0x2, 1, 1, "0x2,0x1,0x1"),
    M(DECFSZ, 0x2E03, 3, 0x3, 1, 0, "0x3,0x1,0x0"),
    M(INCF, 0x2904, 3, 0x4, 0, 1, "0x4,0x0,0x1"),
    M(INCFSZ, 0x3C05, 3, 0x5, 0, 0, "0x5,0x0,0x0"),
    M(INFSNZ, 0x4B06, 3, 0x6, 1, 1, "0x6,0x1,0x1"),
    M(IORWF, 0x1207, 3, 0x7, 1, 0, "0x7,0x1,0x0"),
    M(MOVF, 0x5108, 3, 0x8, 0, 1, "0x8,0x0,0x1"),
    M(RLCF, 0x3409, 3, 0x9, 0, 0, "0x9,0x0,0x0"),
    M(RLNCF, 0x470A, 3, 0xA, 1, 1, "0xa,0x1,0x1"),
    M(RRCF, 0x320B, 3, 0xB, 1, 0, "0xb,0x1,0x0"),
    M(RRNCF, 0x410C, 3, 0xC, 0, 1, "0xc,0x0,0x1"),
    M(SUBFWB, 0x540D, 3, 0xD, 0, 0, "0xd,0x0,0x0"),
    M(SUBWF, 0x5F0E, 3, 0xE, 1, 1, "0xe,0x1,0x1"),
    M(SUBWFB, 0x5A0F, 3, 0xF, 1, 0, "0xf,0x1,0x0"),
    M(SWAPF, 0x3910, 3, 0x10, 0, 1, "0x10,0x0,0x1"),
    M(XORWF, 0x18FF, 3, 0xFF, 0, 0, "0xff,0x0,0x0"),
    M(CLRF, 0x6B20, 2, 0x20, 1, 0, "0x20,0x1"),
    M(CPFSEQ, 0x6221, 2, 0x21, 0, 0, "0x21,0x0"),
    M(CPFSGT, 0x6522, 2, 0x22, 1, 0, "0x22,0x1"),
    M(CPFSLT, 0x6023, 2, 0x23, 0, 0, "0x23,0x0"),
    M(MOVWF, 0x6F24, 2, 0x24, 1, 0, "0x24,0x1"),
    M(MULWF, 0x0225, 2, 0x25, 0, 0, "0x25,0x0"),
    M(NEGF, 0x6D26, 2, 0x26, 1, 0, "0x26,0x1"),
    M(SETF, 0x6827, 2, 0x27, 0, 0, "0x27,0x0"),
    M(TSTFSZ, 0x6728, 2, 0x28, 1, 0, "0x28,0x1"),
    M(BCF, 0x9F30, 3, 0x30, 7, 1, "0x30,0x7,0x1"),
    M(BSF, 0x8231, 3, 0x31, 1, 0, "0x31,0x1,0x0"),
    M(BTFSC, 0xB532, 3, 0x32, 2, 1, "0x32,0x2,0x1"),
    M(BTFSS, 0xA633, 3, 0x33, 3, 0, "0x33,0x3,0x0"),
    M(BTG, 0x7934, 3, 0x34, 4, 1, "0x34,0x4,0x1"),
    M(ADDLW, 0x0F01, 1, 0x1, 0, 0, "0x1"),
    M(ANDLW, 0x0B02, 1, 0x2, 0, 0, "0x2"),
    M(IORLW, 0x0903, 1, 0x3, 0, 0, "0x3"),
    M(MOVLB, 0x010F, 1, 0xF, 0, 0, "0xf"),
    M(MOVLW, 0x0EAB, 1, 0xAB, 0, 0, "0xab"),
    M(MULLW, 0x0D04, 1, 0x4, 0, 0, "0x4"),
    M(PUSHL, 0xEA05, 1, 0x5, 0, 0, "0x5"),
    M(RETLW, 0x0C06, 1, 0x6, 0, 0, "0x6"),
    M(SUBLW, 0x0807, 1, 0x7, 0, 0, "0x7"),
    M(XORLW, 0x0A08, 1, 0x8, 0, 0, "0x8"),
    // branches at byte address 0x100: target 0x102 + 2 * offset
    M(BC, 0xE2FF, 1, 0xFF, 0, 0, "0x100"),
    M(BN, 0xE601, 1, 0x01, 0, 0, "0x104"),
    M(BNC, 0xE302, 1, 0x02, 0, 0, "0x106"),
    M(BNN, 0xE77F, 1, 0x7F, 0, 0, "0x200"),
    M(BNOV, 0xE580, 1, 0x80, 0, 0, "0x2"),
    M(BNZ, 0xE110, 1, 0x10, 0, 0, "0x122"),
    M(BOV, 0xE400, 1, 0x00, 0, 0, "0x102"),
    M(BZ, 0xE0FE, 1, 0xFE, 0, 0, "0xfe"),
    M(BRA, 0xD3FF, 1, 0x3FF, 0, 0, "0x900"),
    M(RCALL, 0xDC00, 1, 0x400, 0, 0, "0xfffff902"),
    M(RETFIE, 0x0011, 1, 1, 0, 0, "0x1"),
    M(RETURN, 0x0012, 1, 0, 0, 0, "0x0"),
    M(ADDULNK, 0xE8C5, 1, 0x5, 0, 0, "0x5"),
    M(SUBULNK, 0xE9C3, 1, 0x3, 0, 0, "0x3"),
    M(ADDFSR, 0xE885, 2, 2, 0x5, 0, "0x2,0x5"),
    M(SUBFSR, 0xE93F, 2, 0, 0x3F, 0, "0x0,0x3f"),
    M2(CALL, 0xED05, 0xF001, 2, 0x5, 1, "0x20a,0x1"),
    M2(GOTO, 0xEF80, 0xF123, 1, 0x80, 0, "0x24700"),
    M2(LFSR, 0xEE2A, 0xF0BC, 2, 2, 0xA, "0x2,0xabc"),
    M2(MOVFF, 0xC123, 0xF456, 2, 0x123, 0, "0x123,0x456"),
    M2(MOVSF, 0xEB12, 0xF345, 2, 0x12, 0, "[0x12],0x345"),
    M2(MOVSS, 0xEBC5, 0xF0FF, 2, 0x45, 0, "[0x45],[0x7f]"),
    M(WORD2, 0xF1FF, 1, 0x1FF, 0, 0, "0x1ff"),
    M(CALLW, 0x0014, 0, 0, 0, 0, ""),
    M(CLRWDT, 0x0004, 0, 0, 0, 0, ""),
    M(DAW, 0x0007, 0, 0, 0, 0, ""),
    M(HALT, 0x0001, 0, 0, 0, 0, ""),
    M(LOG, 0x0021, 0, 0, 0, 0, ""),
    M(NOP, 0x0000, 0, 0, 0, 0, ""),
    M(PAUSE, 0x0022, 0, 0, 0, 0, ""),
    M(POP, 0x0006, 0, 0, 0, 0, ""),
    M(PUSH, 0x0005, 0, 0, 0, 0, ""),
    M(RESET, 0x00FF, 0, 0, 0, 0, ""),
    M(SLEEP, 0x0003, 0, 0, 0, 0, ""),
    M(STOP, 0x0020, 0, 0, 0, 0, ""),
    M(TBLRD, 0x0008, 0, 0, 0, 0, ""),
    M(TBLRDPOSTDEC, 0x000A, 0, 0, 0, 0, ""),
    M(TBLRDPOSTINC, 0x0009, 0, 0, 0, 0, ""),
    M(TBLRDPREINC, 0x000B, 0, 0, 0, 0, ""),
    M(TBLWT, 0x000C, 0, 0, 0, 0, ""),
    M(TBLWTPOSTDEC, 0x000E, 0, 0, 0, 0, ""),
    M(TBLWTPOSTINC, 0x000D, 0, 0, 0, 0, ""),
    M(TBLWTPREINC, 0x000F, 0, 0, 0, 0, ""),
    M(TRAP, 0x00E0, 0, 0, 0, 0, ""),
    M(TRET, 0x00E1, 0, 0, 0, 0, ""),
};

#undef M
#undef M2

// Maps a family code to its list by reference, without copying. Any code not named in the switch
// gets the Rusk's list, so pass one of the four families.
const std::vector<Member> &membersOf(InstSet family)
{
    switch (family) {
    case KD_FAMILY_MELL: return MELL_MEMBERS;
    case KD_FAMILY_NEDD: return NEDD_MEMBERS;
    case KD_FAMILY_LORN: return LORN_MEMBERS;
    default: return RUSK_MEMBERS;
    }
}

// The Rusk instructions that a lookup finds when the extended flag is not 0. They still count
// among the 90 members, and the lookup test subtracts them when the flag is 0.
const std::set<InstType> RUSK_EXTENDED = {INST_ADDFSR, INST_ADDULNK, INST_CALLW, INST_MOVSF,
                                          INST_MOVSS,  INST_PUSHL,   INST_SUBFSR, INST_SUBULNK};

// Rebuilds the mnemonic column of the disassembly: names shorter than 10 characters are filled
// with spaces, longer ones stay as they are. ADDWF gets five spaces; TBLRDPOSTDEC, at 12
// characters, gets none.
std::string padded(InstType type)
{
    std::string name = getInstName(type);
    if (name.size() < 10)
        name.append(10 - name.size(), ' ');
    return name;
}

// Picks the named setter for an operand index, so a build can loop over the operands. Indexes
// other than 0 and 1 go to the third operand; the caller below stays under nops, which is at most
// 3.
void setOp(uint16_t *word, int index, uint16_t value, InstSet family)
{
    switch (index) {
    case 0: setOperandOne(word, value, family); break;
    case 1: setOperandTwo(word, value, family); break;
    default: setOperandThree(word, value, family); break;
    }
}

// ---- Encodings --------------------------------------------------------

TEST(KdInstEncoding, MemberCountsMatchTheFamilies)
{
    // A member dropped from a list would simply go untested in the loops that walk it, so the
    // sizes are pinned. An instruction added to a family needs a sample and a new count here.
    EXPECT_EQ(MELL_MEMBERS.size(), 37u);
    EXPECT_EQ(NEDD_MEMBERS.size(), 61u);
    EXPECT_EQ(LORN_MEMBERS.size(), 33u);
    EXPECT_EQ(RUSK_MEMBERS.size(), 90u);
}

// Takes each sample both ways: the word is decoded into type and operands, then the opcode and
// operands are written back and must give the same word. The second half relies on the readers and
// setters using the same fields.
TEST(KdInstEncoding, EveryMemberDecodesAndEncodes)
{
    for (InstSet family : FAMILIES) {
        for (const Member &m : membersOf(family)) {
            SCOPED_TRACE("family " + std::to_string(family) + " " + getInstName(m.type));
            EXPECT_EQ(getInstType(m.word, family), m.type);
            EXPECT_EQ(getOperandOne(m.word, family), m.op[0]);
            EXPECT_EQ(getOperandTwo(m.word, family), m.op[1]);
            EXPECT_EQ(getOperandThree(m.word, family), m.op[2]);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(getOperand(m.word, family, i), m.op[i]);

            // The operands an instruction has are numbered from 0 without gaps, so the single
            // count nops settles all three questions.
            EXPECT_EQ(hasOperandOne(m.type, family), m.nops >= 1 ? 1 : 0);
            EXPECT_EQ(hasOperandTwo(m.type, family), m.nops >= 2 ? 1 : 0);
            EXPECT_EQ(hasOperandThree(m.type, family), m.nops >= 3 ? 1 : 0);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(hasOperand(static_cast<uint16_t>(m.type), family, i), m.nops > i ? 1 : 0);
            EXPECT_EQ(hasWord2(m.type, family), m.count == 2 ? 1 : 0);

            // The opcode written over the sample changes nothing.
            uint16_t same = m.word;
            setInstType(&same, m.type, family);
            EXPECT_EQ(same, m.word);

            // The opcode must be written first, because the operand setters find their field from
            // the instruction the word holds at that moment. For the Mell's ADDWF the word goes
            // from 0 to 0x0700, then 0x0703 with the file, then 0x0783 with the destination.
            if (m.fromZero) {
                uint16_t built = 0;
                setInstType(&built, m.type, family);
                for (int i = 0; i < m.nops; ++i)
                    setOp(&built, i, m.op[i], family);
                EXPECT_EQ(built, m.word);
            }
        }
    }
}

// A second word is an instruction of its own, WORD2, with a 12-bit operand. The value 0x1ABC is
// cut to 0xABC and lands under the opcode 0xF000, giving 0xFABC.
TEST(KdInstEncoding, SecondWordsCarryThePayload)
{
    const InstType withSecond[] = {INST_CALL, INST_GOTO, INST_LFSR, INST_MOVFF, INST_MOVSF, INST_MOVSS};
    for (InstType t : withSecond)
        EXPECT_EQ(hasWord2(t, RUSK), 1) << getInstName(t);
    // RCALL reaches its target with an 11-bit offset in one word, and the CALLs of the other three
    // families fit in one word too. The answer belongs to the family's row, not to the type.
    EXPECT_EQ(hasWord2(INST_RCALL, RUSK), 0);
    EXPECT_EQ(hasWord2(INST_CALL, MELL), 0);
    EXPECT_EQ(hasWord2(INST_CALL, NEDD), 0);
    EXPECT_EQ(hasWord2(INST_CALL, LORN), 0);

    uint16_t second = 0;
    setInstType(&second, WORD2, RUSK);
    setOperandOne(&second, 0x1ABC, RUSK);
    EXPECT_EQ(second, 0xFABC);
    EXPECT_EQ(getInstType(second, RUSK), WORD2);
    EXPECT_EQ(getOperandOne(second, RUSK), 0xABC);
}

struct DecodeCase {
    InstSet family;
    uint16_t word;
    InstType type;
    uint16_t op1;
};

// Some opcodes lie inside the range of a more general one, and the narrower must win. The Mell's
// TRIS spans 0x0061 to 0x0067, but 0x0062 to 0x0064 are OPTION, SLEEP and CLRWDT. On the Rusk, FSR
// field 3 turns ADDFSR into ADDULNK: 0xE8BF has field 2 and stays ADDFSR, while 0xE8C5 has field 3
// and is ADDULNK with literal 5.
TEST(KdInstEncoding, OverlappingPatternsDecodeTheSpecificOne)
{
    const DecodeCase cases[] = {
        {MELL, 0x0020, INST_NOP, 0},      {MELL, 0x0040, INST_NOP, 0},
        {MELL, 0x0060, INST_NOP, 0},      {MELL, 0x0062, INST_OPTION, 0},
        {MELL, 0x0063, INST_SLEEP, 0},    {MELL, 0x0064, INST_CLRWDT, 0},
        {MELL, 0x0061, INST_TRIS, 1},     {MELL, 0x0065, INST_TRIS, 5},
        {MELL, 0x0067, INST_TRIS, 7},     {LORN, 0x000, INST_NOP, 0},
        {LORN, 0x002, INST_OPTION, 0},    {LORN, 0x003, INST_SLEEP, 0},
        {LORN, 0x004, INST_CLRWDT, 0},    {LORN, 0x001, INST_TRIS, 1},
        {LORN, 0x005, INST_TRIS, 5},      {LORN, 0x00F, INST_TRIS, 15},
        {RUSK, 0xE8C5, INST_ADDULNK, 5},  {RUSK, 0xE9FF, INST_SUBULNK, 0x3F},
        {RUSK, 0xE8BF, INST_ADDFSR, 2},   {RUSK, 0x0011, INST_RETFIE, 1},
        {RUSK, 0x0013, INST_RETURN, 1},   {RUSK, 0x0014, INST_CALLW, 0},
        {NEDD, 0xBB57, INST_MOVLR, 5},    {NEDD, 0xB8F3, INST_MOVLB, 3},
        // bits above the width are ignored
        {MELL, 0xC783, INST_ADDWF, 3},    {MELL, 0xFFFF, INST_ADDLW, 0xFF},
        {LORN, 0xF001, INST_TRIS, 1},     {LORN, 0xFC56, INST_MOVLW, 0x56},
    };
    for (const DecodeCase &c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(getInstType(c.word, c.family), c.type);
        EXPECT_EQ(getOperandOne(c.word, c.family), c.op1);
    }
}

// Names the setter a write case runs, so opcode and operand writes share one table.
enum Op { SET_TYPE, SET_ONE, SET_TWO, SET_THREE };

struct WriteCase {
    InstSet family;
    uint16_t start;
    Op op;
    // An instruction type for SET_TYPE, otherwise an operand value, which may be wider than its
    // field on purpose.
    int arg;
    uint16_t expected;
};

// A write may change just the bits of its own field. NOP over 0xC0FF in the Mell gives 0xC060:
// bits 5 and 6 are free in NOP and bits 14 and 15 lie above the width, so both pairs survive. An
// oversized value loses its high bits and never spills into a neighbour: bit number 9 written to
// 0x9000 becomes 1, giving 0x9200.
TEST(KdInstEncoding, WritesKeepTheOtherBits)
{
    const WriteCase cases[] = {
        // opcode writes keep operands, free bits and bits above the width
        {MELL, 0xC0FF, SET_TYPE, INST_NOP, 0xC060},
        {RUSK, 0x01FF, SET_TYPE, INST_CALL, 0xEDFF},
        {LORN, 0xF01F, SET_TYPE, INST_BSF, 0xF51F},
        {NEDD, 0x0000, SET_TYPE, INST_MOVLR, 0xBA00},
        // values are cut to the field's width
        {RUSK, 0x2400, SET_ONE, 0x1FF, 0x24FF},
        {RUSK, 0x9000, SET_TWO, 9, 0x9200},
        {RUSK, 0x2400, SET_THREE, 3, 0x2500},
        {NEDD, 0xBA00, SET_ONE, 0x1F, 0xBAF0},
        {NEDD, 0xB800, SET_ONE, 0xFFFF, 0xB80F},
        {MELL, 0x1000, SET_TWO, 9, 0x1080},
        {LORN, 0x400, SET_ONE, 0x3F, 0x41F},
        {LORN, 0x400, SET_TWO, 0xF, 0x4E0},
        {MELL, 0xC783, SET_ONE, 0x7F, 0xC7FF},
        // writing the FSR field with 3 turns ADDFSR into ADDULNK
        {RUSK, 0xE800, SET_ONE, 3, 0xE8C0},
        // operands the word lacks, or that live in the second word
        {RUSK, 0x0000, SET_ONE, 5, 0x0000},
        {RUSK, 0xC123, SET_TWO, 0x456, 0xC123},
        {MELL, 0x0183, SET_TWO, 1, 0x0183},
        {NEDD, 0xB000, SET_THREE, 1, 0xB000},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.start);
        uint16_t w = c.start;
        switch (c.op) {
        case SET_TYPE: setInstType(&w, c.arg, c.family); break;
        case SET_ONE: setOperandOne(&w, static_cast<uint16_t>(c.arg), c.family); break;
        case SET_TWO: setOperandTwo(&w, static_cast<uint16_t>(c.arg), c.family); break;
        case SET_THREE: setOperandThree(&w, static_cast<uint16_t>(c.arg), c.family); break;
        }
        EXPECT_EQ(w, c.expected);
    }
    // Confirms the last-named overlap from the reading side: after the FSR field is set to 3, the
    // word is decoded as another type, so a type read before an operand write may no longer hold
    // after it.
    EXPECT_EQ(getInstType(0xE8C0, RUSK), INST_ADDULNK);
}

// Every valid word of every family: rewriting its own opcode leaves it as it
// is, and the indexed readers agree with the named ones.
TEST(KdInstEncoding, EveryValidWordIsConsistent)
{
    for (InstSet family : FAMILIES) {
        // The counter is wider than the word on purpose: a 16-bit one would wrap from 0xFFFF to 0
        // and the loop would never end.
        for (uint32_t w = 0; w <= 0xFFFF; ++w) {
            uint16_t word = static_cast<uint16_t>(w);
            // Undefined words must be skipped, since getInstType stops the program on them. The
            // flag 1 admits the Rusk's extended words as well.
            if (!isOpcodeValid(word, family, 1))
                continue;
            InstType t = getInstType(word, family);
            uint16_t same = word;
            setInstType(&same, t, family);
            // The asserts end the test at the first bad word; otherwise one wrong row could report
            // the same fault for thousands of words.
            ASSERT_EQ(same, word) << family << " " << w;
            ASSERT_EQ(getOperand(word, family, 0), getOperandOne(word, family));
            ASSERT_EQ(getOperand(word, family, 1), getOperandTwo(word, family));
            ASSERT_EQ(getOperand(word, family, 2), getOperandThree(word, family));
            ASSERT_EQ(hasOperand(static_cast<uint16_t>(t), family, 2), hasOperandThree(t, family));
        }
    }
}

// ---- Relocation types and validity ------------------------------------

TEST(KdInstReloc, RuskOperandAndSecondWordTypes)
{
    // The expected types are written out here by instruction instead of being taken from the table
    // under test. File registers and literals share RELOCT_F, so ADDWF and MOVLW both belong in
    // this set, but PUSHL and MOVLB have types of their own.
    const std::set<InstType> fileOrLiteral = {
        INST_ADDLW,  INST_ADDWF,  INST_ADDWFC, INST_ANDLW,  INST_ANDWF,  INST_BCF,    INST_BSF,
        INST_BTFSC,  INST_BTFSS,  INST_BTG,    INST_CLRF,   INST_COMF,   INST_CPFSEQ, INST_CPFSGT,
        INST_CPFSLT, INST_DCFSNZ, INST_DECF,   INST_DECFSZ, INST_INCF,   INST_INCFSZ, INST_INFSNZ,
        INST_IORLW,  INST_IORWF,  INST_MOVF,   INST_MOVLW,  INST_MOVWF,  INST_MULLW,  INST_MULWF,
        INST_NEGF,   INST_RETLW,  INST_RLCF,   INST_RLNCF,  INST_RRCF,   INST_RRNCF,  INST_SETF,
        INST_SUBFWB, INST_SUBLW,  INST_SUBWF,  INST_SUBWFB, INST_SWAPF,  INST_TSTFSZ, INST_XORLW,
        INST_XORWF};
    const std::set<InstType> condBranch = {INST_BC,   INST_BN,  INST_BNC, INST_BNN,
                                           INST_BNOV, INST_BNZ, INST_BOV, INST_BZ};
    for (const Member &m : RUSK_MEMBERS) {
        SCOPED_TRACE(getInstName(m.type));
        // -1 stands for no relocation and is what remains for members that no branch below names,
        // such as RETURN or MOVSF.
        int one = -1;
        if (fileOrLiteral.count(m.type))
            one = RELOCT_F;
        else if (condBranch.count(m.type))
            one = RELOCT_CONDBRA;
        else if (m.type == INST_CALL)
            one = RELOCT_CALL;
        else if (m.type == INST_GOTO)
            one = RELOCT_GOTO;
        else if (m.type == INST_PUSHL)
            one = RELOCT_LOW;
        else if (m.type == INST_MOVLB)
            one = RELOCT_MOVLB;
        else if (m.type == INST_MOVFF)
            one = RELOCT_FF1;
        else if (m.type == INST_BRA || m.type == INST_RCALL)
            one = RELOCT_BRA;
        // LFSR is the one member whose second operand is relocated; its first operand picks the
        // FSR and takes none.
        int two = m.type == INST_LFSR ? RELOCT_LFSR1 : -1;

        // CALL and GOTO share one type for the second word, as do MOVFF and MOVSF. MOVSS has a
        // second word but no relocation for it, so -1 here does not mean that the instruction is a
        // single word.
        int word2 = -1;
        if (m.type == INST_CALL || m.type == INST_GOTO)
            word2 = RELOCT_CALL2;
        else if (m.type == INST_LFSR)
            word2 = RELOCT_LFSR2;
        else if (m.type == INST_MOVFF || m.type == INST_MOVSF)
            word2 = RELOCT_FF2;

        // This value is a separate property from hasWord2: RCALL, TRAP and TRET give 0 although
        // RCALL has no second word. Test for -1, not for 0, to find the members without a value.
        int arg = -1;
        if (m.type == INST_CALL || m.type == INST_GOTO)
            arg = 1;
        else if (m.type == INST_LFSR || m.type == INST_MOVFF || m.type == INST_MOVSF ||
                 m.type == INST_MOVSS)
            arg = 2;
        else if (m.type == INST_RCALL || m.type == INST_TRAP || m.type == INST_TRET)
            arg = 0;

        // The named, indexed and per-family readers are asked the same question, so a change to
        // one of them alone shows up here.
        EXPECT_EQ(getOperandOneReloct(m.type, RUSK), one);
        EXPECT_EQ(getOperandTwoReloct(m.type, RUSK), two);
        EXPECT_EQ(getOperandThreeReloct(m.type, RUSK), -1);
        EXPECT_EQ(getOperandReloct(static_cast<uint16_t>(m.type), RUSK, 0), one);
        EXPECT_EQ(getOperandReloct(static_cast<uint16_t>(m.type), RUSK, 1), two);
        EXPECT_EQ(getOperandReloct(static_cast<uint16_t>(m.type), RUSK, 2), -1);
        EXPECT_EQ(getWord2Reloct(m.type, RUSK), word2);
        EXPECT_EQ(getWord2Reloct_Rusk(m.type), word2);
        EXPECT_EQ(getWord2Arg(m.type, RUSK), arg);
        EXPECT_EQ(getWord2Arg_Rusk(m.type), arg);
    }
}

// The three other families go through the same readers, and ADDLW of the Nedd is the single member
// with an answer other than -1. The same ADDLW in the Mell gives -1, so the family has to be
// passed along with the type.
TEST(KdInstReloc, OtherFamiliesTakeNoneButNeddAddlw)
{
    for (InstSet family : {MELL, NEDD, LORN}) {
        for (const Member &m : membersOf(family)) {
            SCOPED_TRACE(std::to_string(family) + " " + getInstName(m.type));
            int one = family == NEDD && m.type == INST_ADDLW ? RELOCT_F : -1;
            EXPECT_EQ(getOperandOneReloct(m.type, family), one);
            EXPECT_EQ(getOperandTwoReloct(m.type, family), -1);
            EXPECT_EQ(getOperandThreeReloct(m.type, family), -1);
            EXPECT_EQ(getWord2Reloct(m.type, family), -1);
            EXPECT_EQ(getWord2Arg(m.type, family), -1);
        }
    }
    EXPECT_EQ(getWord2Reloct_Mell(INST_CALL), -1);
    EXPECT_EQ(getWord2Reloct_Nedd(INST_CALL), -1);
    EXPECT_EQ(getWord2Reloct_Lorn(INST_CALL), -1);
    EXPECT_EQ(getWord2Arg_Mell(INST_GOTO), -1);
    EXPECT_EQ(getWord2Arg_Nedd(INST_GOTO), -1);
    EXPECT_EQ(getWord2Arg_Lorn(INST_GOTO), -1);
}

// A few results spelled out singly, chosen where two properties part: ADDWF has a third operand
// but no relocation for it, and MOVSS has a second-word argument of 2 but no second-word
// relocation.
TEST(KdInstReloc, NamedCases)
{
    EXPECT_EQ(getOperandOneReloct(INST_MOVLW, RUSK), RELOCT_F);
    EXPECT_EQ(getOperandOneReloct(INST_PUSHL, RUSK), RELOCT_LOW);
    EXPECT_EQ(getOperandOneReloct(INST_RETURN, RUSK), -1);
    EXPECT_EQ(getOperandReloct(INST_LFSR, RUSK, 1), RELOCT_LFSR1);
    EXPECT_EQ(hasOperandThree(INST_ADDWF, RUSK), 1);
    EXPECT_EQ(getOperandReloct(INST_ADDWF, RUSK, 2), -1);
    EXPECT_EQ(getWord2Reloct(INST_MOVSS, RUSK), -1);
    EXPECT_EQ(getWord2Arg(INST_MOVSS, RUSK), 2);
    EXPECT_EQ(getWord2Arg(INST_RCALL, RUSK), 0);
    EXPECT_EQ(hasWord2(INST_RCALL, RUSK), 0);
    // kept in a 16-bit field, no relocation reads as 0xFFFF
    EXPECT_EQ(static_cast<uint16_t>(getOperandOneReloct(INST_NOP, RUSK)), 0xFFFF);
}

// What an instruction reads and writes: its operands' locations and W,
// with the destination operand choosing between the file register and W.
TEST(KdInstAccess, OperandsAndW)
{
    // D marks a write that happens in one of two places. On operand 0 it means the file is written
    // when the destination is 1; on W it means W is written when the destination is 0.
    const int R = KD_READ, W = KD_WRITE, D = KD_WRITE_BY_DEST;
    // wreg covers W apart from the operands. INCF has D there without R, because W can receive the
    // result but is not an input, whereas ADDWF has R | D since W is also added.
    struct {
        const char *what;
        InstSet family;
        InstType type;
        int op0, op1, wreg;
    } cases[] = {
        {"add to f or W", RUSK, INST_ADDWF, R | D, 0, R | D},
        {"increment f or into W", RUSK, INST_INCF, R | D, 0, D},
        {"move f to itself or W", RUSK, INST_MOVF, R | D, 0, D},
        {"store W", RUSK, INST_MOVWF, W, 0, R},
        {"clear f", RUSK, INST_CLRF, W, 0, 0},
        {"bit set is read-modify-write", RUSK, INST_BSF, R | W, 0, 0},
        {"bit test reads", RUSK, INST_BTFSC, R, 0, 0},
        {"compare with W", RUSK, INST_CPFSEQ, R, 0, R},
        {"multiply by f", RUSK, INST_MULWF, R, 0, R},
        {"memory to memory", RUSK, INST_MOVFF, R, W, 0},
        {"frame slot to memory", RUSK, INST_MOVSF, R, W, 0},
        {"literal into W", RUSK, INST_MOVLW, 0, 0, W},
        {"literal operation on W", RUSK, INST_ADDLW, 0, 0, R | W},
        {"multiply W by literal", RUSK, INST_MULLW, 0, 0, R},
        {"FSR load names no data location", RUSK, INST_LFSR, 0, 0, 0},
        {"branch", RUSK, INST_BRA, 0, 0, 0},
        {"12-bit add", MELL, INST_ADDWF, R | D, 0, R | D},
        {"12-bit clear W", MELL, INST_CLRW, 0, 0, W},
        {"narrow store W", LORN, INST_MOVWF, W, 0, R},
        {"17-bit rotate", NEDD, INST_RLCF, R | D, 0, D},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(getOperandAccess(c.type, c.family, 0), c.op0);
        EXPECT_EQ(getOperandAccess(c.type, c.family, 1), c.op1);
        // No sample has a third operand that names data: on the Rusk's file instructions it is the
        // access bit.
        EXPECT_EQ(getOperandAccess(c.type, c.family, 2), 0);
        EXPECT_EQ(getWregAccess(c.type, c.family), c.wreg);
    }
    // The destination operand decides which location is written.
    EXPECT_EQ(writesOperand(INST_ADDWF, RUSK, 0, 1), 1);
    // With destination 0 the sum goes to W, so the file register keeps its value; the two W lines
    // after it are the mirror image. CLRF has no such choice and writes its file whatever
    // destination is passed.
    EXPECT_EQ(writesOperand(INST_ADDWF, RUSK, 0, 0), 0);
    EXPECT_EQ(writesWreg(INST_ADDWF, RUSK, 0), 1);
    EXPECT_EQ(writesWreg(INST_ADDWF, RUSK, 1), 0);
    EXPECT_EQ(writesOperand(INST_CLRF, RUSK, 0, 0), 1);
    EXPECT_EQ(writesWreg(INST_MOVWF, RUSK, 0), 0);
    EXPECT_EQ(writesWreg(INST_MOVLW, RUSK, 0), 1);
}

// Every file-and-destination row of every family says it writes by its
// destination, and only rows with a destination operand do.
// The conditional branches are the Rusk's eight flag branches and nothing
// else of any family; a type outside the family (or no instruction) is none.
TEST(KdInstAccess, ConditionalBranchesAreTheRuskFlagBranches)
{
    // Written out by type, since the rule cannot be read from the name: BRA and BSF also begin
    // with B.
    const std::set<InstType> rusk = {INST_BC,   INST_BN,  INST_BNC, INST_BNN,
                                     INST_BNOV, INST_BNZ, INST_BOV, INST_BZ};
    // This sweep runs from 0 through PAGESEL without a membership check, because
    // isConditionalBranch must answer 0 for any type. The trace prints the number and not the
    // name, as getInstName stops the program on 0.
    for (InstSet f : FAMILIES)
        for (InstType t = 0; t <= INST_PAGESEL; ++t) {
            SCOPED_TRACE(std::to_string(t) + " in family " + std::to_string(f));
            EXPECT_EQ(isConditionalBranch(t, f), f == RUSK && rusk.count(t) ? 1 : 0);
        }
    EXPECT_EQ(isConditionalBranch(-1, RUSK), 0);
    EXPECT_EQ(isConditionalBranch(INST_PAGESEL + 1, RUSK), 0);
}

TEST(KdInstAccess, WriteByDestinationOnlyWithADestination)
{
    for (InstSet f : FAMILIES)
        for (InstType t = 1; t < INST_BANKSEL; ++t) {
            InstType found = 0;
            // Leaves out types the family does not hold. Row queries such as hasOperandOne stop
            // the program on those, so the filter has to come before them.
            if (!mnemonic2type(getInstName(t), &found, f, 1) || found != t)
                continue;
            SCOPED_TRACE(std::string(getInstName(t)) + " in family " + std::to_string(f));
            if (getOperandAccess(t, f, 0) & KD_WRITE_BY_DEST) {
                EXPECT_EQ(hasOperandTwo(t, f), 1);
            }
            // The mark may stand on operand 0 and nowhere else. MOVFF writes its second operand,
            // but unconditionally, so its row has the plain write there.
            for (int i = 1; i < 3; ++i)
                EXPECT_EQ(getOperandAccess(t, f, i) & KD_WRITE_BY_DEST, 0);
        }
}

// The order of this list is the check: each constant must equal its place counted from 1, so
// RELOCT_CALL is 1 and RELOCT_TRIS_4BIT is 33. A constant inserted in the middle would shift all
// the numbers after it; a new one goes at the end, with the loop bound raised.
TEST(KdInstReloc, CodesAreTheObjectFileNumbers)
{
    const int codes[] = {RELOCT_CALL,         RELOCT_GOTO,         RELOCT_HIGH,
                         RELOCT_LOW,          RELOCT_P,            RELOCT_BANKSEL,
                         RELOCT_PAGESEL,      RELOCT_ALL,          RELOCT_IBANKSEL,
                         RELOCT_F,            RELOCT_TRIS,         RELOCT_MOVLR,
                         RELOCT_MOVLB,        RELOCT_CALL2,        RELOCT_FF1,
                         RELOCT_FF2,          RELOCT_LFSR1,        RELOCT_LFSR2,
                         RELOCT_BRA,          RELOCT_CONDBRA,      RELOCT_UPPER,
                         RELOCT_ACCESS,       RELOCT_PAGESEL_WREG, RELOCT_PAGESEL_BITS,
                         RELOCT_SCNSZ_LOW,    RELOCT_SCNSZ_HIGH,   RELOCT_SCNSZ_UPPER,
                         RELOCT_SCNEND_LOW,   RELOCT_SCNEND_HIGH,  RELOCT_SCNEND_UPPER,
                         RELOCT_SCNEND_LFSR1, RELOCT_SCNEND_LFSR2, RELOCT_TRIS_4BIT};
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(codes[i], i + 1);
}

// Both ends belong to the range, so a single word is written with lo equal to hi, as {0x0002,
// 0x0002} below.
struct Range {
    uint16_t lo, hi;
};

// True when at least one range holds w; an empty list gives false. The ranges need no order and
// may touch.
bool inRanges(uint16_t w, const std::vector<Range> &ranges)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [w](const Range &r) { return w >= r.lo && w <= r.hi; });
}

// Every 16-bit word against the words each family leaves undefined.
TEST(KdInstReloc, ValidityOverEveryWord)
{
    // The gaps follow from the defined words around them. 0x0008 and 0x0009 are RETURN and RETFIE,
    // so they split the first two ranges, and 0x0020 and 0x0040 are missing because they decode as
    // NOP.
    const std::vector<Range> mell = {{0x0001, 0x0007}, {0x000A, 0x001F}, {0x0021, 0x003F},
                                     {0x0041, 0x005F}, {0x0068, 0x007F}, {0x3B00, 0x3BFF}};
    const std::vector<Range> nedd = {{0x0006, 0x0007}, {0x0009, 0x000D}, {0x000F, 0x00FF},
                                     {0x3500, 0x37FF}, {0xB900, 0xB9FF}, {0xBD00, 0xBFFF}};
    const std::vector<Range> lorn = {{0x010, 0x01F}, {0x041, 0x05F}};
    // The last range is LFSR with bit 6 or 7 set: 0xEE00 to 0xEE3F hold its FSR number and high
    // digit, and everything above up to 0xEEFF is undefined.
    const std::vector<Range> rusk = {{0x0002, 0x0002}, {0x0015, 0x001F}, {0x0023, 0x00DF},
                                     {0x00E2, 0x00FE}, {0xEE40, 0xEEFF}};
    // Undefined while the extended flag is 0: CALLW, and the block from 0xE800 that holds ADDFSR,
    // SUBFSR, PUSHL, MOVSF, MOVSS and the two link instructions.
    const std::vector<Range> ruskExtended = {{0x0014, 0x0014}, {0xE800, 0xEBFF}};

    for (uint32_t w = 0; w <= 0xFFFF; ++w) {
        uint16_t word = static_cast<uint16_t>(w);
        // Mell words have 14 bits and Lorn words 12, and the bits above are ignored. So 0xC064 is
        // valid in the Mell: masked with 0x3FFF it is 0x0064, CLRWDT.
        bool mellBad = inRanges(word & 0x3FFF, mell);
        bool lornBad = inRanges(word & 0x0FFF, lorn);
        // The flag must make no difference outside the Rusk, so the other families are compared
        // with the same ranges for both values.
        for (int ext : {0, 1}) {
            ASSERT_EQ(isOpcodeValid(word, MELL, ext), mellBad ? 0 : 1) << std::hex << w;
            ASSERT_EQ(isOpcodeValid(word, NEDD, ext), inRanges(word, nedd) ? 0 : 1) << std::hex << w;
            ASSERT_EQ(isOpcodeValid(word, LORN, ext), lornBad ? 0 : 1) << std::hex << w;
        }
        bool ruskBad = inRanges(word, rusk);
        ASSERT_EQ(isOpcodeValid(word, RUSK, 1), ruskBad ? 0 : 1) << std::hex << w;
        ASSERT_EQ(isOpcodeValid(word, RUSK, 0), ruskBad || inRanges(word, ruskExtended) ? 0 : 1)
            << std::hex << w;
        // any non-zero flag turns the extended set on
        ASSERT_EQ(isOpcodeValid(word, RUSK, 7), isOpcodeValid(word, RUSK, 1));
    }
    EXPECT_EQ(isOpcodeValid(0xE9C3, RUSK, 0), 0);
    EXPECT_EQ(isOpcodeValid(0xE9C3, RUSK, 1), 1);
    // A second word is valid on its own, without the instruction it belongs to before it.
    EXPECT_EQ(isOpcodeValid(0xF000, RUSK, 0), 1);
    EXPECT_EQ(isOpcodeValid(0xC064, MELL, 0), 1);
    EXPECT_EQ(isOpcodeValid(0x0068, MELL, 0), 0);
}

// ---- Disassembly and mnemonic lookup ----------------------------------

TEST(KdInstDisasm, EveryMemberDisassemblesAndLooksUpAgain)
{
    // Disassembles each sample, compares the text with the padded name plus the listed operands,
    // then looks the printed mnemonic up again. The flag is 0 throughout, yet the Rusk's extended
    // members must still print in full: the flag changes the notation, not whether a word can be
    // shown.
    for (InstSet family : FAMILIES) {
        for (const Member &m : membersOf(family)) {
            SCOPED_TRACE(std::to_string(family) + " " + getInstName(m.type));
            unsigned char count = 0;
            // Copied into a string because disasm returns a buffer that the family's next call
            // overwrites.
            std::string text = disasm(0x100, m.word, m.next, &count, family, 0);
            EXPECT_EQ(text, padded(m.type) + m.operands);
            EXPECT_EQ(count, m.count);

            // Cuts the name at its first space. For TBLRDPOSTDEC there is no space, find returns
            // npos, and substr then gives the whole text, which is the name.
            std::string mnemonic = text.substr(0, text.find(' '));
            InstType found = 0;
            EXPECT_EQ(mnemonic2type(mnemonic.c_str(), &found, family, 1), 1);
            EXPECT_EQ(found, m.type);
        }
    }
}

// address matters for relative branches and next for two-word instructions; the other cases set
// them to show that they have no effect. count is the number of words the text used.
struct TextCase {
    InstSet family;
    uint32_t address;
    uint16_t word;
    uint16_t next;
    int extended;
    const char *text;
    int count;
};

TEST(KdInstDisasm, TextForms)
{
    const TextCase cases[] = {
        {MELL, 0, 0x0783, 0, 0, "ADDWF     0x3,0x1", 1},
        {MELL, 0, 0x0000, 0, 0, "NOP       ", 1},
        {MELL, 0, 0x0063, 0, 0, "SLEEP     ", 1},
        {LORN, 0, 0x004, 0, 0, "CLRWDT    ", 1},
        {RUSK, 0, 0x000A, 0, 0, "TBLRDPOSTDEC", 1},
        {RUSK, 0, 0x000F, 0, 1, "TBLWTPREINC", 1},
        // relative branches print their target
        {RUSK, 0x100, 0xE2FF, 0, 0, "BC        0x100", 1},
        {RUSK, 0x100, 0xE200, 0, 0, "BC        0x102", 1},
        {RUSK, 0x100, 0xD3FF, 0, 0, "BRA       0x900", 1},
        {RUSK, 0, 0xE280, 0, 0, "BC        0xffffff02", 1},
        {RUSK, 0xFFFFFFFE, 0xD000, 0, 0, "BRA       0x0", 1},
        // two-word instructions, with and without a second word
        {RUSK, 0, 0xEC05, 0xF001, 0, "CALL      0x20a,0x0", 2},
        {RUSK, 0, 0xEC05, 0x0000, 0, "CALL      ???,0x0", 1},
        {RUSK, 0, 0xEF05, 0xE800, 0, "GOTO      ???", 1},
        {RUSK, 0, 0xEE3F, 0xF1FF, 0, "LFSR      0x3,0xfff", 2},
        {RUSK, 0, 0xEE3F, 0x1234, 0, "LFSR      0x3,???", 1},
        {RUSK, 0, 0xC123, 0xEFFF, 0, "MOVFF     0x123,???", 1},
        {RUSK, 0, 0xEB05, 0x0000, 1, "MOVSF     [0x5],???", 1},
        {RUSK, 0, 0xEB80, 0xFFFF, 0, "MOVSS     [0x0],[0x7f]", 2},
        {RUSK, 0, 0xEB80, 0x0000, 1, "MOVSS     [0x0],???", 1},
        // indexed notation in extended mode
        {RUSK, 0, 0x245F, 0, 1, "ADDWF     [0x5f],0x0", 1},
        {RUSK, 0, 0x245F, 0, 0, "ADDWF     0x5f,0x0,0x0", 1},
        {RUSK, 0, 0x2460, 0, 1, "ADDWF     0x60,0x0,0x0", 1},
        {RUSK, 0, 0x255F, 0, 1, "ADDWF     0x5f,0x0,0x1", 1},
        {RUSK, 0, 0x6A5F, 0, 1, "CLRF      [0x5f]", 1},
        {RUSK, 0, 0x6B5F, 0, 1, "CLRF      0x5f,0x1", 1},
        {RUSK, 0, 0x9E10, 0, 1, "BCF       [0x10],0x7", 1},
        {RUSK, 0, 0x9E10, 0, 0, "BCF       0x10,0x7,0x0", 1},
        // everything else keeps the general form in either mode
        {RUSK, 0, 0xE885, 0, 1, "ADDFSR    0x2,0x5", 1},
        {RUSK, 0, 0xF1FF, 0, 0, "WORD2     0x1ff", 1},
        {RUSK, 0, 0x0014, 0, 1, "CALLW     ", 1},
        {RUSK, 0, 0x0E05, 0, 1, "MOVLW     0x5", 1},
        // the address, the following word and the flag matter for Rusk only
        {NEDD, 0x100, 0xC005, 0xF000, 1, "GOTO      0x5", 1},
        {MELL, 0x100, 0xC783, 0xFFFF, 1, "ADDWF     0x3,0x1", 1},
    };
    for (const TextCase &c : cases) {
        unsigned char count = 0;
        // Wrapped in a string so that the characters are compared; two char pointers would be
        // compared by address.
        EXPECT_EQ(std::string(disasm(c.address, c.word, c.next, &count, c.family, c.extended)),
                  c.text);
        EXPECT_EQ(count, c.count) << c.text;
    }
}

// The returned text lives in one buffer for each family. A Mell call leaves the earlier Rusk text
// alone, but a second Rusk call reuses the buffer, so first then reads as the new instruction.
// Callers must copy the text if they need it past the family's next call.
TEST(KdInstDisasm, OneBufferPerFamily)
{
    unsigned char count = 0;
    const char *first = disasm(0, 0x0000, 0, &count, RUSK, 0);
    std::string firstText = first;
    const char *mell = disasm(0, 0x0783, 0, &count, MELL, 0);
    EXPECT_EQ(std::string(first), firstText);
    const char *second = disasm(0, 0x0E05, 0, &count, RUSK, 0);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, mell);
    EXPECT_EQ(std::string(first), "MOVLW     0x5");
}

// Pins a few type numbers to their names, since inserting a type would move those after it: ADDFSR
// must stay 1 and XORWF 104.
TEST(KdInstDisasm, InstNames)
{
    EXPECT_STREQ(getInstName(1), "ADDFSR");
    EXPECT_STREQ(getInstName(INST_MOVLW), "MOVLW");
    EXPECT_STREQ(getInstName(WORD2), "WORD2");
    EXPECT_STREQ(getInstName(104), "XORWF");
    EXPECT_STREQ(getInstName(BANKSEL), "BANKSEL");
    EXPECT_STREQ(getInstName(PAGESEL), "PAGESEL");
    // Compares the pointers, not the text: asking twice must give the same stored name.
    EXPECT_EQ(getInstName(INST_NOP), getInstName(INST_NOP));
}

// Looking up every name finds exactly the family's members.
TEST(KdInstDisasm, LookupFindsExactlyTheMembers)
{
    for (InstSet family : FAMILIES) {
        for (int ext : {0, 1}) {
            std::set<InstType> expected;
            for (const Member &m : membersOf(family))
                if (family != RUSK || ext || !RUSK_EXTENDED.count(m.type))
                    expected.insert(m.type);
            std::set<InstType> found;
            // Runs on through PAGESEL so that the two names which belong to no family are tried as
            // well and must not turn up in found.
            for (InstType t = 1; t <= PAGESEL; ++t) {
                // A start value that is no type, so a lookup that reports success without storing
                // a result fails the check below.
                InstType out = -5;
                if (mnemonic2type(getInstName(t), &out, family, ext)) {
                    EXPECT_EQ(out, t);
                    found.insert(out);
                }
            }
            EXPECT_EQ(found, expected) << family << " ext " << ext;
        }
    }
    EXPECT_EQ(membersOf(RUSK).size() - RUSK_EXTENDED.size(), 82u);
}

// Letter case is ignored, but the whole text has to match: a leading or trailing space, a missing
// last letter or an operand after the name all fail. PUSHL is found with flag 1 or 2 and not with
// 0, so any non-zero flag counts as on.
TEST(KdInstDisasm, LookupCaseAndWholeText)
{
    struct Case {
        const char *text;
        InstSet family;
        int extended;
        InstType type;   // 0: not found
    };
    const Case cases[] = {
        {"movlw", RUSK, 0, INST_MOVLW},  {"MoVlW", NEDD, 0, INST_MOVLW},
        {"pushl", RUSK, 1, INST_PUSHL},  {"PUSHL", RUSK, 0, 0},
        {"PUSHL", RUSK, 2, INST_PUSHL},  {"clrw", MELL, 0, INST_CLRW},
        {"CLRW", LORN, 0, INST_CLRW},    {"CLRW", NEDD, 0, 0},
        {"CLRW", RUSK, 1, 0},            {"word2", RUSK, 0, WORD2},
        {"WORD2", MELL, 0, 0},           {"BANKSEL", RUSK, 1, 0},
        {"PAGESEL", MELL, 1, 0},         {" MOVLW", RUSK, 0, 0},
        {"MOVLW ", RUSK, 0, 0},          {"MOVL", RUSK, 0, 0},
        {"MOVLWX", RUSK, 0, 0},          {"", RUSK, 0, 0},
        {"MOVLW,0x5", RUSK, 0, 0},       {"tblrdpostinc", RUSK, 0, INST_TBLRDPOSTINC},
    };
    for (const Case &c : cases) {
        InstType out = -7;
        EXPECT_EQ(mnemonic2type(c.text, &out, c.family, c.extended), c.type != 0 ? 1 : 0)
            << '"' << c.text << '"';
        // A failed lookup must leave the caller's variable untouched, which the start value -7
        // shows.
        EXPECT_EQ(out, c.type != 0 ? c.type : -7) << '"' << c.text << '"';
    }
}

// ---- Broken invariants ------------------------------------------------

TEST(KdInstDeathTest, BadFamilyCodes)
{
    // EXPECT_DEATH runs each call in a child process and searches its error output for "kdinst".
    // Writes made there do not reach these variables, so they keep their values from one check to
    // the next.
    uint16_t w = 0;
    unsigned char count = 0;
    InstType t = 0;
    for (InstSet family : {0, 5, -1}) {
        EXPECT_DEATH(getInstType(0, family), "kdinst");
        EXPECT_DEATH(setInstType(&w, INST_NOP, family), "kdinst");
        EXPECT_DEATH(hasWord2(INST_NOP, family), "kdinst");
        EXPECT_DEATH(getWord2Reloct(INST_CALL, family), "kdinst");
        EXPECT_DEATH(isOpcodeValid(0, family, 1), "kdinst");
        EXPECT_DEATH(disasm(0, 0, 0, &count, family, 0), "kdinst");
        EXPECT_DEATH(mnemonic2type("NOP", &t, family, 1), "kdinst");
    }
}

// The two indexes lie just outside the valid 0 to 2 on either side. An index in range for an
// operand the instruction lacks is a different matter: it gives an ordinary answer and does not
// stop the program.
TEST(KdInstDeathTest, BadOperandIndexes)
{
    for (int index : {-1, 3}) {
        EXPECT_DEATH(getOperand(0x2400, RUSK, index), "kdinst");
        EXPECT_DEATH(hasOperand(INST_ADDWF, RUSK, index), "kdinst");
        EXPECT_DEATH(getOperandReloct(INST_ADDWF, RUSK, index), "kdinst");
    }
}

// A type that exists may still be wrong for the family asked: CLRW belongs to the Mell and Lorn,
// so the Rusk refuses it. The pseudo types BANKSEL and PAGESEL have names but no opcode to write,
// so setInstType refuses them, while getInstName refuses 0 and 107, just outside its range.
TEST(KdInstDeathTest, TypesOutsideTheFamily)
{
    uint16_t w = 0;
    EXPECT_DEATH(hasOperandOne(INST_CLRW, RUSK), "kdinst");
    EXPECT_DEATH(setInstType(&w, BANKSEL, RUSK), "kdinst");
    EXPECT_DEATH(setInstType(&w, PAGESEL, MELL), "kdinst");
    EXPECT_DEATH(hasWord2(0, MELL), "kdinst");
    EXPECT_DEATH(getOperandOneReloct(INST_LFSR, NEDD), "kdinst");
    EXPECT_DEATH(getWord2Arg_Lorn(INST_ADDLW), "kdinst");
    EXPECT_DEATH(getWord2Reloct_Rusk(INST_TRIS), "kdinst");
    EXPECT_DEATH(getInstName(0), "kdinst");
    EXPECT_DEATH(getInstName(107), "kdinst");
}

// The words come from the undefined ranges tested above. Setters stop as well as readers, because
// they must know the instruction before they can place an operand. disasm does not fall back to a
// placeholder text, so a caller with unknown data has to ask isOpcodeValid first.
TEST(KdInstDeathTest, WordsOutsideTheFamily)
{
    uint16_t w = 0x3B00;
    unsigned char count = 0;
    EXPECT_DEATH(getInstType(0x0002, RUSK), "kdinst");
    EXPECT_DEATH(getOperandOne(0x3B00, MELL), "kdinst");
    EXPECT_DEATH(setOperandOne(&w, 1, MELL), "kdinst");
    EXPECT_DEATH(disasm(0, 0xEE40, 0xF000, &count, RUSK, 1), "kdinst");
    EXPECT_DEATH(disasm(0, 0x010, 0, &count, LORN, 0), "kdinst");
}

}  // namespace

// --- Assembly -----------------------------------------------------------------

struct WordCase {
    const char *what;
    InstType type;
    InstSet family;
    std::vector<uint32_t> operands;
    std::vector<uint16_t> words;
};

// Goes from operand values to words. GOTO splits 0x12345 with the low byte 0x45 in the first word
// and 0x123 in the second, while LFSR puts the high digit of 0xABC first. The Rusk's BCF adds up
// as 0x9000 + 3 * 0x200 + 0x100 + 0x80 = 0x9780. GOTO's operand goes into the fields undivided,
// whereas the disassembler prints twice the field value.
TEST(KdInstAssembly, WordsFromTheRows)
{
    const std::vector<WordCase> cases = {
        {"Mell destination at bit 7", INST_ADDWF, MELL, {0x21, 1}, {0x07A1}},
        {"Lorn bit number at bits 7-5", INST_BSF, LORN, {0x03, 5}, {0x05A3}},
        {"Nedd MOVLR bank at bits 7-4", INST_MOVLR, NEDD, {0x5}, {0xBA50}},
        {"an operand is cut to its field", INST_MOVLW, RUSK, {0x1FF}, {0x0EFF}},
        {"Rusk file, bit and access", INST_BCF, RUSK, {0x80, 3, 1}, {0x9780}},
        {"GOTO keeps the low bits first", INST_GOTO, RUSK, {0x12345}, {0xEF45, 0xF123}},
        {"CALL with the fast bit", INST_CALL, RUSK, {0x100, 1}, {0xED00, 0xF001}},
        {"LFSR keeps the high bits first", INST_LFSR, RUSK, {2, 0xABC}, {0xEE2A, 0xF0BC}},
        {"MOVFF carries its destination whole", INST_MOVFF, RUSK, {0x123, 0xFE8}, {0xC123, 0xFFE8}},
    };
    for (const WordCase &c : cases) {
        // encodeInst gets three slots whatever the instruction takes, so the ones a case leaves
        // out are set to 0.
        uint32_t ops[3] = {0, 0, 0};
        for (size_t i = 0; i < c.operands.size(); ++i)
            ops[i] = c.operands[i];
        uint16_t words[2] = {0, 0};
        const int count = encodeInst(c.type, c.family, ops, words);
        // Builds a vector from just the words reported, so a wrong count fails along with a wrong
        // word.
        EXPECT_EQ(std::vector<uint16_t>(words, words + count), c.words) << c.what;
    }
    EXPECT_EQ(getInstWord(INST_CLRF, MELL), 0x0180);
    EXPECT_EQ(getOperandShift(INST_ADDWF, NEDD, 1), 8);
    EXPECT_EQ(getOperandShift(INST_MOVFF, RUSK, 1), -1);   // wholly in the second word
    EXPECT_EQ(getOperandShift(INST_NOP, LORN, 0), -1);
    EXPECT_TRUE(needsMultiplier(INST_MULWF, NEDD));
    EXPECT_FALSE(needsMultiplier(INST_ADDWF, NEDD));
    EXPECT_TRUE(isExtendedInst(INST_PUSHL, RUSK));
    EXPECT_FALSE(isExtendedInst(INST_LFSR, RUSK));
}

// Each name must be strictly less than the next, which rules out duplicates as well as disorder.
// New entries have to go in at their sorted place, not at the end.
TEST(KdInstAssembly, SpellingsAndPseudoInstructionsAreOrderedAndDecode)
{
    for (InstSet family : FAMILIES) {
        int count = 0;
        const KdSpelling *s = getSpellings(family, &count);
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                // One side is made a string so that the names are compared by their characters; <
                // on two char pointers would compare addresses.
                EXPECT_LT(std::string(s[i - 1].name), s[i].name);
            }
            if (s[i].type != 0) {   // the word is an instruction of the type it stands for
                EXPECT_EQ(getInstType(s[i].word, family), s[i].type) << s[i].name;
            }
        }
    }
    int count = 0;
    const KdPseudo *p = getPseudoInsts(&count);
    for (int i = 1; i < count; ++i)
        EXPECT_LT(std::string(p[i - 1].name), p[i].name);
    // SKPZ is BTFSS STATUS,Z; BC tests the carry before its GOTO.
    const KdPseudo *skpz = std::find_if(p, p + count, [](const KdPseudo &k) { return std::string(k.name) == "SKPZ"; });
    const KdPseudo *bc = std::find_if(p, p + count, [](const KdPseudo &k) { return std::string(k.name) == "BC"; });
    // find_if returns the end pointer when the name is missing, so these asserts must come before
    // the entries are dereferenced below.
    ASSERT_NE(skpz, p + count);
    ASSERT_NE(bc, p + count);
    // Signed 32-bit values leave room for -1, which cannot be mistaken for a 16-bit word; as a
    // prefix it means that the pseudo-instruction is a single word.
    int32_t prefix = 0, word = 0;
    pseudoWords(*skpz, MELL, &prefix, &word);
    EXPECT_EQ(prefix, -1);
    // BTFSS in the Mell with file 3 and bit 2: 0x1C00 + 2 * 0x80 + 3 = 0x1D03.
    EXPECT_EQ(word, 0x1D03);
    pseudoWords(*bc, LORN, &prefix, &word);
    // The prefix is the Lorn's BTFSC on file 3, bit 0, and 0xA00 is GOTO with an empty address
    // field. The skip passes over the GOTO when the bit is clear, so the two words must stay
    // together and in this order.
    EXPECT_EQ(prefix, 0x603);
    EXPECT_EQ(word, 0xA00);
}
