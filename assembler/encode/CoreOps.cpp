// Instruction tables and operand encoders of the four families.
#include "CoreOps.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "KVASM.h"
#include "Lister.h"
#include "Mapper.h"
#include "NewTypes.h"
#include "Parse.h"
#include "ToolBox.h"
#include "kdassert.h"
#include "kdinst.h"

namespace kvasm {

namespace {

// --- Operand helpers ---------------------------------------------------

// Evaluates with relocation allowed in object mode, under `type`.
int32_t s_eval(const std::string &text, uint16_t type)
{
    // The type goes into g before the evaluation, so it is already in place for this expression
    // and stays there until someone sets another. Callers test g.Relocatable straight after this
    // call; anything that evaluates a second expression first has to save the flag, as
    // s_movPeripheral does.
    g.RelocationType = type;
    return EvaluateExpression(text, kLineMax, g.ObjectMode);
}

// Relocation is refused here even in object mode. It serves operands such as bit numbers,
// destination and access flags, and FSR numbers, whose value must be known while assembling
// because it selects bits of the word.
int32_t s_evalAbsolute(const std::string &text) { return EvaluateExpression(text, kLineMax, false); }

std::string s_withoutHash(const std::string &text)
{
    // Blanks are trimmed again after the hash, so " # 5" and "5" both come out as "5". Only one
    // hash is taken off; a second one reaches the expression evaluator.
    std::string t = TrimBlanks(text);
    if (!t.empty() && t[0] == '#')
        t = TrimBlanks(t.substr(1));
    return t;
}

void s_split(const std::string &text, std::string &first, std::string &rest)
{
    SplitOperands(text, first, kLineMax, rest, kLineMax);
}

// Empty required operand: error 128.
bool s_present(const std::string &text)
{
    // A false result tells the encoder to leave the field at zero, not to give up. The encoders
    // still emit their words after the error, so the instruction keeps its size and the addresses
    // after it do not move.
    if (!text.empty())
        return true;
    ReportError(28, "");
    return false;
}

// The instruction-set family of the device database for the selected one.
InstSet s_kd()
{
    // Both Nedd variants share one database family; what sets the multiplier parts apart is
    // handled when Tables is built. Every family not named here ends up as Rusk, which is why
    // EmitPagesel returns for the data families before it calls this.
    switch (g.Family) {
    case FAMILY_LORN: return KD_FAMILY_LORN;
    case FAMILY_MELL: return KD_FAMILY_MELL;
    case FAMILY_NEDD:
    case FAMILY_NEDD_MUL: return KD_FAMILY_NEDD;
    default: return KD_FAMILY_RUSK;
    }
}

// `value` moved to operand `index`'s field of the instruction (unmasked: an
// out-of-range value, already reported, spills as it is written).
int32_t s_at(const Encoding &op, int index, int32_t value)
{
    // The shift is done on an unsigned value because a negative operand can get here after a mere
    // warning, and left-shifting a negative signed number is not defined in older C++ standards.
    return static_cast<int32_t>(static_cast<uint32_t>(value) << getOperandShift(op.type, s_kd(), index));
}

uint16_t s_word(InstType type) { return getInstWord(type, s_kd()); }

// The second word of a Rusk two-word instruction.
int32_t s_word2() { return s_word(INST_WORD2); }

// A register operand of the Lorn, Mell and Nedd formats.
int32_t s_register(const std::string &text)
{
    // A relocatable operand yields 0, so the field stays empty for the linker and the address
    // checks, which would judge an unfinished value, are skipped. The callers add the result
    // straight to the opcode.
    int32_t f = s_eval(text, RELOCT_F);
    if (g.Relocatable)
        return 0;
    CheckRamAddress(f);
    CheckRangeMessage(f, 0, g.MaxRam);
    return f & 0xFF;
}

// A program address of CALL and GOTO (checks only when absolute).
int32_t s_romTarget(const std::string &text, uint16_t type)
{
    // The address comes back whole, even when a check has complained. Callers need the upper bits
    // for their page test and cut the value to the width of their field themselves.
    int32_t k = s_eval(text, type);
    if (g.Relocatable)
        return 0;
    CheckRomAddress(k);
    CheckRange(k, 0, g.MaxRom);
    return k;
}

// The word address of the location counter (it fits: the counter is a
// 32-bit byte address).
int32_t s_wordAddress() { return static_cast<int32_t>(g.LocationCounter / 2); }

void s_pageCrossing(int32_t k, int32_t mask)
{
    // Compares only the page bits of the target and of the current location. With mask 0x600 a
    // page is 0x200 words: a target of 0x234 assembled at word 0x1F0 gives 0x200 against 0 and so
    // message 6. The caller emits its word either way.
    if ((k & mask) != (s_wordAddress() & mask))
        ReportMessage(6, "");
}

// The bit-set and bit-clear words that select the page of program address
// `k` in the 12- and 14-bit families: `count` page bits.
void s_pageBitWords(int32_t k, int count)
{
    // One word is emitted per page bit, lowest bit first, whether or not the bit would change. For
    // page 2 and a count of 2 that is a bit-clear followed by a bit-set. The fixed count keeps the
    // code size independent of the target address.
    const KdSelectRegs &regs = getSelectRegs(s_kd());
    for (int i = 0; i < count; ++i) {
        bool set = (k >> (regs.pageShift + i)) & 1;
        EmitWord(makeInstWord(set ? INST_BSF : INST_BCF, s_kd(), regs.pageReg,
                              static_cast<uint16_t>(regs.pageBit + i)));
    }
}

// --- Encoders of every family -------------------------------------------

void e_none(const Encoding &op, const std::string &)
{
    if (g.Family == FAMILY_MELL && op.type == INST_OPTION)
        ReportWarning(24, "");
    EmitWord(op.word);
}

void e_literal(const Encoding &op, const std::string &text)
{
    // Negative literals are accepted and wrap to two's complement: -1 becomes 0xFF without a
    // warning, while 300 (0x12C) warns and is stored as 0x2C. The range is not tested for a
    // relocatable value, since the linker has yet to finish it.
    int32_t k = s_eval(s_withoutHash(text), RELOCT_LOW);
    if (!g.Relocatable)
        CheckRangeWarning(k, -255, 255);
    EmitWord(op.word + (k & 0xFF));
}

void e_register(const Encoding &op, const std::string &text) { EmitWord(op.word + s_register(text)); }

void e_registerHash(const Encoding &op, const std::string &text) { EmitWord(op.word + s_register(s_withoutHash(text))); }

void e_registerDest(const Encoding &op, const std::string &text)
{
    // A missing destination comes back from DestinationOperand as 1, so the result goes to the
    // register itself. The destination is read before the register, so its messages come first.
    std::string f, d;
    s_split(text, f, d);
    int32_t dest = DestinationOperand(d);
    EmitWord(op.word + s_at(op, 1, dest) + s_register(f));
}

void e_registerBit(const Encoding &op, const std::string &text)
{
    std::string f, b;
    s_split(text, f, b);
    // The register is evaluated before the bit number, which fixes the order of messages. If the
    // bit number is missing, error 28 is given and bit 0 is encoded.
    int32_t reg = s_register(f);
    int32_t bit = 0;
    if (s_present(b)) {
        bit = s_evalAbsolute(b);
        CheckRangeWarning(bit, 0, 7);
    }
    EmitWord(op.word + s_at(op, 1, bit) + reg);
}

void e_movlb(const Encoding &op, const std::string &text)
{
    int32_t k = s_eval(s_withoutHash(text), RELOCT_MOVLB);
    if (!g.Relocatable)
        CheckRangeWarning(k, 0, 15);
    EmitWord(op.word + k);
}

void e_movlr(const Encoding &op, const std::string &text)
{
    // Unlike MOVLB, whose value is added at the bottom of the word, this bank number must be
    // shifted to the field the database gives for operand 0.
    int32_t k = s_eval(s_withoutHash(text), RELOCT_MOVLR);
    if (!g.Relocatable)
        CheckRangeWarning(k, 0, 15);
    EmitWord(op.word + s_at(op, 0, k));
}

// --- Lorn and Mell --------------------------------------------------------

void e_lornTris(const Encoding &op, const std::string &text)
{
    // The operand has a relocation type of its own, apart from the one Mell's TRIS uses, and the
    // accepted registers differ too: 5 to 9 here, 5 to 7 there.
    int32_t f = s_eval(text, RELOCT_TRIS_4BIT);
    if (!g.Relocatable)
        CheckRange(f, 5, 9);
    EmitWord(op.word + f);
}

void e_mellTris(const Encoding &op, const std::string &text)
{
    ReportWarning(24, "");
    int32_t f = s_eval(text, RELOCT_TRIS);
    if (!g.Relocatable)
        CheckRange(f, 5, 7);
    EmitWord(op.word + f);
}

void e_lornGoto(const Encoding &op, const std::string &text)
{
    int32_t k = s_romTarget(text, RELOCT_GOTO);
    if (!g.Relocatable)
        s_pageCrossing(k, 0x600);
    EmitWord(op.word + (k & 0x1FF));
}

void e_lornCall(const Encoding &op, const std::string &text)
{
    // The word has room for eight address bits, while a page has nine. A target with bit 8 set
    // therefore cannot be called: 0x0F0 is fine, but 0x130 gives error 20 and is encoded as 0x30.
    // GOTO, with nine bits, has no such limit.
    int32_t k = s_romTarget(text, RELOCT_CALL);
    if (!g.Relocatable) {
        s_pageCrossing(k, 0x600);
        if (k & 0x100)
            ReportError(20, "");
    }
    EmitWord(op.word + (k & 0xFF));
}

void e_mellCallGoto(const Encoding &op, const std::string &text)
{
    // CALL and GOTO differ only in opcode and relocation type. The word holds eleven bits, so a
    // page is 0x800 words: a target of 0xA10 used at word 0x100 gives message 6, and 0x210 is
    // stored. Selecting the page is left to the program.
    int32_t k = s_romTarget(text, op.type == INST_CALL ? RELOCT_CALL : RELOCT_GOTO);
    if (!g.Relocatable)
        s_pageCrossing(k, 0x1800);
    EmitWord(op.word + (k & 0x7FF));
}

// Pseudo-instructions.

void p_movfw(const Encoding &op, const std::string &text) { EmitWord(op.word + s_register(text)); }

// The destination bit is set to 1, so the register is written back onto itself and W keeps its
// value.
void p_tstf(const Encoding &op, const std::string &text) { EmitWord(op.word + s_at(op, 1, 1) + s_register(text)); }

void p_negf(const Encoding &, const std::string &text)
{
    std::string f, d;
    s_split(text, f, d);
    int32_t dest = DestinationOperand(d);
    int32_t reg = s_register(f);
    // Negation is complement plus one, in two instructions. COMF must write back to the register,
    // whatever the destination says, because INCF reads it from there: 5 becomes 0xFA, then 0xFB.
    // With W as destination only W receives 0xFB, and the register is left holding the complement
    // 0xFA.
    const Encoding comf{INST_COMF, s_word(INST_COMF)}, incf{INST_INCF, s_word(INST_INCF)};
    EmitWord(comf.word + s_at(comf, 1, 1) + reg);
    if (g.Relocatable)
        reg = s_register(f);   // the second word gets its own relocation record
    EmitWord(incf.word + s_at(incf, 1, dest) + reg);
}

void p_return(const Encoding &op, const std::string &)
{
    ReportWarning(27, "");
    EmitWord(op.word);
}

void p_setlat(const Encoding &, const std::string &text)
{
    // The word is built from the operand alone: 0 to 3 give 0x0C to 0x0F. A value outside that
    // range only brings a warning and is added as it is.
    int32_t k = s_evalAbsolute(text);
    CheckRangeWarning(k, 0, 3);
    EmitWord(k + 0x0C);
}

void p_longCallGoto(const Encoding &op, const std::string &text)
{
    bool lorn = g.Family == FAMILY_LORN;
    bool call = op.type == INST_CALL;
    if (g.ObjectMode) {
        // The number of pages decides how many page-select words are needed. With a pageShift of
        // 11, a MaxRom of 0x1FFF gives 0x2000 >> 11 = 4 pages. With a single page there is nothing
        // to select, so only message 12 is given and the plain call or jump follows.
        int32_t pages = (g.MaxRom + 1) >> getSelectRegs(s_kd()).pageShift;
        if (pages <= 1) {
            ReportMessage(12, "");
        } else {
            int32_t k = s_eval(text, RELOCT_PAGESEL_BITS);
            // The page is unknown until linking, so zero words keep the places of the bit
            // instructions: one for two pages, two for more. This must agree with the count
            // EmitPagesel uses in the other branch, or the sequence would change its length with
            // the kind of operand.
            if (g.Relocatable) {
                EmitWord(0);
                if (pages > 2)
                    EmitWord(0);
            } else {
                EmitPagesel(k, pages, false);
            }
        }
        // The operand is evaluated again inside the chosen encoder, this time under the CALL or
        // GOTO relocation type, because the call or jump word needs a record different from that
        // of the page-select words.
        if (lorn)
            (call ? e_lornCall : e_lornGoto)(op, text);
        else
            e_mellCallGoto(op, text);
        return;
    }
    int32_t k = s_evalAbsolute(text);
    CheckRomAddress(k);
    CheckRange(k, 0, g.MaxRom);
    ReportMessage(7, "");
    // Without object mode both page bits are written, however many pages the device has. The final
    // word is then assembled here and not by the plain encoders, so no page-crossing message
    // appears for a page that has just been selected.
    s_pageBitWords(k, 2);
    if (lorn) {
        if (call && (k & 0x100)) {
            ReportError(20, "must be in low half of page");
            // The page bits have already been emitted from the full address, so cutting k here
            // affects only the call word.
            k &= 0xFF;
        }
        EmitWord(op.word + (k & 0x1FF));
    } else {
        EmitWord(op.word + (k & 0x7FF));
    }
}

// --- Nedd -------------------------------------------------------------------

void e_neddCallGoto(const Encoding &op, const std::string &text)
{
    int32_t k = s_eval(text, op.type == INST_CALL ? RELOCT_CALL : RELOCT_GOTO);
    if (!g.Relocatable) {
        // The word holds thirteen address bits, and the upper three must equal those of the
        // current location. A target of 0x2010 used at word 0x100 gives error 26 and is encoded as
        // 0x0010. The ROM checks come after the masking and so see only the offset in the page.
        if ((k & 0xE000) != (s_wordAddress() & 0xE000))
            ReportError(26, text);
        k &= 0x1FFF;
        CheckRomAddress(k);
        CheckRange(k, 0, g.MaxRom);
    } else {
        k = 0;
    }
    EmitWord(op.word + k);
}

void e_neddLcall(const Encoding &op, const std::string &text)
{
    // Only the low byte of the target fits. The high byte has to be in the page register by the
    // time this runs; the last branch of EmitPagesel emits the two words that put it there.
    int32_t k = s_romTarget(text, RELOCT_LOW);
    EmitWord(op.word + (k & 0xFF));
}

int32_t s_peripheral(const std::string &text, bool &relocatable)
{
    int32_t p = 0;
    // Cleared before anything else because a missing operand is never evaluated, and the caller
    // would otherwise combine an unset flag with that of the register.
    relocatable = false;
    if (s_present(text)) {
        p = s_eval(text, RELOCT_P);
        relocatable = g.Relocatable;
        if (relocatable)
            p = 0;
        else
            CheckRangeMessage(p, 0, 31);
    }
    return p;
}

// MOVFP f,p and MOVPF p,f: the register is evaluated first in both.
void s_movPeripheral(const Encoding &op, const std::string &regText, const std::string &periText)
{
    int32_t f = 0;
    bool fRel = false;
    if (s_present(regText)) {
        f = s_register(s_withoutHash(regText));
        fRel = g.Relocatable;
    }
    bool pRel;
    int32_t p = s_peripheral(periText, pRel);
    // One word can carry two relocatable fields but only one relocation type. RELOCT_GOTO is used
    // when both fields are relocatable, otherwise the type of the single one. Type and flag are
    // set by hand because evaluating the peripheral has replaced what the register left in g.
    g.RelocationType = fRel && pRel ? RELOCT_GOTO : fRel ? RELOCT_F : RELOCT_P;
    g.Relocatable = fRel || pRel;
    EmitWord(op.word + s_at(op, op.type == INST_MOVFP ? 1 : 0, p) + f);
}

void e_movfp(const Encoding &op, const std::string &text)
{
    std::string f, p;
    s_split(text, f, p);
    s_movPeripheral(op, f, p);
}

void e_movpf(const Encoding &op, const std::string &text)
{
    std::string p, f;
    s_split(text, p, f);
    s_movPeripheral(op, f, p);
}

int32_t s_bitOperand(const std::string &text)
{
    int32_t v = s_evalAbsolute(text);
    CheckRangeWarning(v, 0, 1);
    return v;
}

void e_tableTransfer(const Encoding &op, const std::string &text)
{
    std::string t, rest, i, f;
    // Three operands are taken apart by splitting twice: "0,1,0x20" gives "0" and "1,0x20", and
    // the latter "1" and "0x20". A missing second or third operand is reported and encoded as 0.
    s_split(text, t, rest);
    s_split(rest, i, f);
    int32_t tv = s_bitOperand(t), iv = 0, reg = 0;
    if (s_present(i))
        iv = s_bitOperand(i);
    if (s_present(f))
        reg = s_register(f);
    EmitWord(op.word + s_at(op, 0, tv) + s_at(op, 1, iv) + reg);
}

void e_tableLatch(const Encoding &op, const std::string &text)
{
    std::string t, f;
    s_split(text, t, f);
    int32_t tv = s_bitOperand(t), reg = 0;
    if (s_present(f))
        reg = s_register(f);
    EmitWord(op.word + s_at(op, 0, tv) + reg);
}

// --- Rusk -------------------------------------------------------------------

// The register operand of f,d,a, f,a and f,b,a with its access bit.
int32_t s_ruskRegister(std::string f, const std::string &a, int32_t &access)
{
    bool indexed = false;
    // In the extended set, "[k]" is an indexed operand, encoded with the access bit at 0. One
    // bracket is enough to take this path, so a forgotten partner gets its own error (66 or 67)
    // and not a confusing one from the expression evaluator.
    if (g.ExtendedRequest == 1 && !f.empty() && (f.front() == '[' || f.back() == ']')) {
        indexed = true;
        if (f.front() != '[')
            ReportError(66, "");
        else if (f.back() != ']')
            ReportError(67, "");
        // Whichever bracket is there is removed, so the number can still be evaluated after an
        // error. The test for empty text is repeated because a lone "[" leaves nothing behind.
        if (!f.empty() && f.front() == '[')
            f.erase(0, 1);
        if (!f.empty() && f.back() == ']')
            f.pop_back();
        // Brackets already fix the access bit at 0, so an explicit access operand beside them is
        // an error and its value is not used.
        if (!a.empty())
            ReportError(69, "");
    }
    int32_t reg;
    if (g.ObjectMode) {
        reg = s_eval(f, RELOCT_F);
        if (g.Relocatable) {
            if (indexed)
                ReportError(70, "");
            // Without an access operand the bit normally follows from the address, which is still
            // unknown here. The second evaluation leaves RELOCT_ACCESS as the type, and both
            // fields stay zero.
            if (a.empty()) {
                s_eval(f, RELOCT_ACCESS);   // the linker decides the access bit
                access = 0;
                return 0;
            }
            reg = 0;
        }
    } else {
        reg = s_evalAbsolute(f);
    }
    // Saved now because AccessOperand may evaluate another expression, and it needs to know
    // whether this register was relocatable.
    bool relocatable = g.Relocatable;
    if (indexed) {
        // 95 is 0x5F, the last offset before 0x60, where AccessDefault starts to choose the access
        // bit 0 for direct addresses in the extended set. The two limits must stay in step, or one
        // encoding would have two meanings.
        CheckRange(reg, 0, 95);
        access = 0;
    } else {
        access = AccessOperand(a, reg, relocatable);
    }
    // Only the low byte goes into the word. Together with the access bit it names the register:
    // 0xF85 is stored as 0x85, and the access bit tells whether the bank selection applies.
    return reg & 0xFF;
}

void e_ruskRegisterDestAccess(const Encoding &op, const std::string &text)
{
    std::string f, rest, d, a;
    s_split(text, f, rest);
    s_split(rest, d, a);
    // Gives the field a defined value before s_ruskRegister fills it. The destination is read
    // after the register, and on this family a missing one means 1 without any message.
    int32_t access = 0;
    int32_t reg = s_ruskRegister(f, a, access);
    int32_t dest = DestinationOperand(d);
    EmitWord(op.word + s_at(op, 1, dest) + s_at(op, 2, access) + reg);
}

void e_ruskRegisterAccess(const Encoding &op, const std::string &text)
{
    std::string f, a;
    s_split(text, f, a);
    int32_t access = 0;
    int32_t reg = s_ruskRegister(f, a, access);
    EmitWord(op.word + s_at(op, 1, access) + reg);
}

void e_ruskRegisterBitAccess(const Encoding &op, const std::string &text)
{
    std::string f, rest, b, a;
    s_split(text, f, rest);
    s_split(rest, b, a);
    int32_t bit = 0;
    if (s_present(b)) {
        bit = s_evalAbsolute(b);
        CheckRangeWarning(bit, 0, 7);
    }
    int32_t access = 0;
    int32_t reg = s_ruskRegister(f, a, access);
    EmitWord(op.word + s_at(op, 1, bit) + s_at(op, 2, access) + reg);
}

int32_t s_branchOffset(const std::string &text, uint16_t type, int32_t low, int32_t high)
{
    int32_t n = s_eval(text, type);
    if (g.Relocatable)
        return 0;
    // Instructions start at even byte addresses, so an odd target only warns and loses its lowest
    // bit in the division below.
    if (n & 1)
        ReportWarning(26, "");
    // The distance is counted in words from the instruction after the branch, hence the extra 1. A
    // branch at byte 0x100 (word 0x80) to byte 0x10A (word 0x85) gives 4, and a branch to itself
    // gives -1. The 64-bit arithmetic keeps the subtraction from overflowing.
    int32_t offset = static_cast<int32_t>(static_cast<int64_t>(n / 2) - s_wordAddress() - 1);
    CheckRange(offset, low, high);
    return offset;
}

void e_conditionalBranch(const Encoding &op, const std::string &text)
{
    // The mask turns a backward distance into the eight-bit two's complement field: -1 becomes
    // 0xFF. The limits of -128 and 127 are exactly what that field can hold.
    EmitWord(op.word + (s_branchOffset(text, RELOCT_CONDBRA, -128, 127) & 0xFF));
}

void e_branch(const Encoding &op, const std::string &text)
{
    // The same as the conditional branch with an eleven-bit field, so -1 becomes 0x7FF. BRA and
    // RCALL both come here and differ only in opcode.
    EmitWord(op.word + (s_branchOffset(text, RELOCT_BRA, -1024, 1023) & 0x7FF));
}

int32_t s_ruskTarget(const std::string &text, uint16_t type)
{
    int32_t k = s_romTarget(text, type);
    // Tested again because s_romTarget returns a plain 0 for a relocatable target. From here on k
    // is a byte address and is handed back as a word address.
    if (g.Relocatable)
        return 0;
    if (k & 1)
        ReportWarning(26, "");
    return k / 2;
}

void e_ruskGoto(const Encoding &op, const std::string &text)
{
    int32_t k = s_ruskTarget(text, RELOCT_GOTO);
    // The word address is split, low eight bits here and the next twelve in the second word. Byte
    // address 0x12344 is word 0x91A2, so the first word takes 0xA2 and the second 0x091.
    EmitWord(op.word + (k & 0xFF));
    // Changed only after the first word has gone out, so that the second word is emitted under the
    // type for its own part of the address. The other two-word encoders keep the same order.
    g.RelocationType = RELOCT_CALL2;
    EmitWord(s_word2() + ((k >> 8) & 0xFFF));
}

void e_ruskCall(const Encoding &op, const std::string &text)
{
    std::string k, s;
    s_split(text, k, s);
    int32_t target = s_ruskTarget(k, RELOCT_CALL);
    int32_t fast = FastOperand(s);
    // The address is split as for GOTO. The fast flag is cut to one bit, so a wrong value such as
    // 2, already warned about, cannot spill into its neighbours.
    EmitWord(op.word + (target & 0xFF) + s_at(op, 1, fast & 1));
    g.RelocationType = RELOCT_CALL2;
    EmitWord(s_word2() + ((target >> 8) & 0xFFF));
}

void e_fastReturn(const Encoding &op, const std::string &text) { EmitWord(op.word + FastOperand(text)); }

// A full 12-bit register of MOVFF and MOVFX.
int32_t s_wideRegister(const std::string &text, uint16_t type)
{
    int32_t f = s_eval(text, type);
    if (g.Relocatable)
        return 0;
    CheckRamAddress(f);
    CheckRangeMessage(f, 0, 4095);
    return f;
}

// MOVFF always takes two words, so both passes agree on the size even when
// the destination is refused.
void e_movff(const Encoding &op, const std::string &text)
{
    std::string fs, fd;
    s_split(text, fs, fd);
    EmitWord(op.word + s_wideRegister(fs, RELOCT_FF1));
    int32_t dest = 0;
    if (s_present(fd)) {
        dest = s_wideRegister(fd, RELOCT_FF2);
        // Refuses 0xFF9 and everything above 0xFFC as a destination. A value beyond 0xFFF gets
        // this error as well as the range message. The test needs the real address and is skipped
        // for a relocatable one.
        if (!g.Relocatable && (dest > 0xFFC || dest == 0xFF9))
            ReportError(72, "");
    }
    // Set here as well because a missing destination is never evaluated, which would leave the
    // type of the source in force for the second word.
    g.RelocationType = RELOCT_FF2;
    EmitWord(s_word2() + (dest & 0xFFF));
}

// A single word with the same twelve-bit field and relocation type as the first word of MOVFF;
// there is no second word.
void e_movfx(const Encoding &op, const std::string &text) { EmitWord(op.word + s_wideRegister(text, RELOCT_FF1)); }

// The erratum notes and the FSR number of the LFSR forms; `rest` receives
// the second operand.
int32_t s_lfsrStart(const std::string &text, std::string &rest)
{
    if (g.LfsrErrata) {
        ReportMessage(14, "");
        ReportMessage(15, "");
    }
    std::string f;
    s_split(text, f, rest);
    int32_t reg = 0;
    if (s_present(f)) {
        reg = s_evalAbsolute(f);
        CheckRange(reg, 0, 2);
    }
    return reg;
}

// The two LFSR words of register f and address k.
void s_emitLfsr(const Encoding &op, int32_t f, int32_t k, uint16_t secondType)
{
    // The first word takes the register number and address bits 8 to 11, the second the low byte.
    // For address 0x345 these are 0x3 and 0x45.
    EmitWord(op.word + s_at(op, 0, f) + ((k >> 8) & 0xF));
    g.RelocationType = secondType;
    EmitWord(s_word2() + (k & 0xFF));
}

void e_lfsr(const Encoding &op, const std::string &text)
{
    std::string k;
    int32_t reg = s_lfsrStart(text, k), address = 0;
    if (s_present(k)) {
        address = s_eval(k, RELOCT_LFSR1);
        if (g.Relocatable)
            address = 0;
        else
            CheckRange(address, 0, 4095);
    }
    s_emitLfsr(op, reg, address, RELOCT_LFSR2);
}

void s_sectionLfsr(const Encoding &op, const std::string &text, const char *name, uint16_t first, uint16_t second)
{
    std::string section;
    int32_t reg = s_lfsrStart(text, section), address = 0;
    if (s_present(section)) {
        // The mode must be on only while the section name is evaluated and is cleared after both
        // branches; left on, it would affect the operands that follow. Outside object mode error
        // 49 is given, and the two words are emitted with address 0.
        g.SectionOperandMode = true;
        if (g.ObjectMode) {
            address = s_eval(section, first);
            if (g.Relocatable)
                address = 0;
        } else {
            ReportError(49, std::string(name) + " " + section);
        }
        g.SectionOperandMode = false;
    }
    s_emitLfsr(op, reg, address & 0xFFF, second);
}

void e_scnstartLfsr(const Encoding &op, const std::string &text)
{
    s_sectionLfsr(op, text, "SCNSTART_LFSR", RELOCT_LFSR1, RELOCT_LFSR2);
}

void e_scnendLfsr(const Encoding &op, const std::string &text)
{
    s_sectionLfsr(op, text, "SCNEND_LFSR", RELOCT_SCNEND_LFSR1, RELOCT_SCNEND_LFSR2);
}

void e_tableAccess(const Encoding &op, const std::string &text)
{
    // The pointer modes, each its own instruction of the rows.
    static const char *const kModes[] = {"*", "*+", "*-", "+*"};
    // These two lists run parallel to kModes: the position of the matched mode picks the
    // instruction. An entry added to one must be added at the same place in all three, and the
    // loop limit raised.
    static const InstType kRead[] = {INST_TBLRD, INST_TBLRDPOSTINC, INST_TBLRDPOSTDEC, INST_TBLRDPREINC};
    static const InstType kWrite[] = {INST_TBLWT, INST_TBLWTPOSTINC, INST_TBLWTPOSTDEC, INST_TBLWTPREINC};
    std::string t = TrimBlanks(text);
    for (int code = 0; code < 4; ++code)
        if (t == kModes[code]) {
            EmitWord(s_word(op.type == INST_TBLRD ? kRead[code] : kWrite[code]));
            return;
        }
    // An unknown mode still produces one word, the plain opcode of the row, so the code size stays
    // the same.
    ReportError(24, t);
    EmitWord(op.word);
}

void e_fsrArithmetic(const Encoding &op, const std::string &text)
{
    std::string f, k;
    s_split(text, f, k);
    int32_t reg = s_evalAbsolute(f), value = 0;
    if (s_present(k))
        value = s_evalAbsolute(k);
    // Both checks come before the masks below, so a bad value is reported but cannot damage the
    // opcode: an offset of 70 (0x46) is an error and is stored as 6.
    CheckRange(reg, 0, 2);
    CheckRange(value, 0, 63);
    EmitWord(op.word + s_at(op, 0, reg & 3) + (value & 0x3F));
}

void e_linkArithmetic(const Encoding &op, const std::string &text)
{
    int32_t k = s_evalAbsolute(text);
    CheckRange(k, 0, 63);
    EmitWord(op.word + (k & 0x3F));
}

// An indexed offset "[k]" of MOVSF and MOVSS.
int32_t s_offsetOperand(std::string z, bool checkBrackets)
{
    // Both flags are taken from the original text, before a bracket is cut off. A missing opening
    // bracket is error 66, a missing closing one 67, and none at all 68.
    bool open = !z.empty() && z.front() == '[', close = !z.empty() && z.back() == ']';
    if (checkBrackets) {
        if (!open && close)
            ReportError(66, "");
        else if (open && !close)
            ReportError(67, "");
        else if (!open && !close)
            ReportError(68, "");
    }
    if (open)
        z.erase(0, 1);
    if (close && !z.empty())
        z.pop_back();
    int32_t v = s_eval(z, RELOCT_LOW);
    // Offsets have no relocated form here, so a relocatable one is an error and not a job for the
    // linker.
    if (g.Relocatable) {
        ReportError(70, "");
        return 0;
    }
    CheckRange(v, 0, 127);
    return v;
}

void e_movsf(const Encoding &op, const std::string &text)
{
    std::string zs, fd;
    s_split(text, zs, fd);
    // Asked before the first word is emitted, so that a missing destination is reported first.
    // Both words follow in any case.
    bool haveDest = s_present(fd);
    EmitWord(op.word + (s_offsetOperand(zs, true) & 0x7F));
    int32_t dest = 0;
    if (haveDest) {
        dest = s_eval(fd, RELOCT_FF2);
        if (g.Relocatable) {
            dest = 0;
        } else {
            CheckRamAddress(dest);
            if (dest == 0xFF9 || dest == 0xFFD || dest == 0xFFE || dest == 0xFFF)
                ReportError(72, "");
            CheckRange(dest, 0, 4095);
        }
    }
    g.RelocationType = RELOCT_FF2;
    EmitWord(s_word2() + (dest & 0xFFF));
}

void e_movss(const Encoding &op, const std::string &text)
{
    std::string zs, rest, zd, extra;
    s_split(text, zs, rest);
    s_split(rest, zd, extra);
    s_present(zd);
    // The search for a comma also catches a third operand that is empty, as in "[1],[2],", which
    // the test of the extra text alone would miss.
    if (!extra.empty() || rest.find(',') != std::string::npos)
        ReportError(8, ",");
    EmitWord(op.word + (s_offsetOperand(zs, true) & 0x7F));
    // A missing second offset has already been reported by s_present, so its brackets are not
    // checked; otherwise the same mistake would also give error 68.
    int32_t dest = s_offsetOperand(zd, !zd.empty());
    g.RelocationType = RELOCT_LOW;
    EmitWord(s_word2() + (dest & 0x7F));
}

// --- Tables -------------------------------------------------------------------

constexpr uint8_t R = 0, N = 1, O = 2;

// A mnemonic the assembler accepts, its encoder and operand rule; its type,
// word and extended-set flag come from the device database's rows.
struct Spelled {
    const char *mnemonic;
    InstructionEncoder encoder;
    // R marks mnemonics with operands, N those without, which go to e_none, and O the RETFIE and
    // RETURN forms of Rusk, whose single operand may be left out.
    uint8_t operandRule;
};

// The rows of this and the following tables must be in upper case and in ascending byte order,
// because s_search looks them up by halving. A row out of order would make itself or others
// impossible to find. A row's position also becomes its row number.
const Spelled kLorn[] = {
    {"ADDWF", e_registerDest, R},  {"ANDLW", e_literal, R},
    {"ANDWF", e_registerDest, R},  {"BCF", e_registerBit, R},
    {"BSF", e_registerBit, R},     {"BTFSC", e_registerBit, R},
    {"BTFSS", e_registerBit, R},   {"CALL", e_lornCall, R},
    {"CLRF", e_register, R},       {"CLRW", e_none, N},
    {"CLRWDT", e_none, N},         {"COMF", e_registerDest, R},
    {"DECF", e_registerDest, R},   {"DECFSZ", e_registerDest, R},
    {"GOTO", e_lornGoto, R},       {"INCF", e_registerDest, R},
    {"INCFSZ", e_registerDest, R}, {"IORLW", e_literal, R},
    {"IORWF", e_registerDest, R},  {"MOVF", e_registerDest, R},
    {"MOVLW", e_literal, R},       {"MOVWF", e_register, R},
    {"NOP", e_none, N},            {"OPTION", e_none, N},
    {"RETLW", e_literal, R},       {"RLF", e_registerDest, R},
    {"RRF", e_registerDest, R},    {"SLEEP", e_none, N},
    {"SUBWF", e_registerDest, R},  {"SWAPF", e_registerDest, R},
    {"TRIS", e_lornTris, R},       {"XORLW", e_literal, R},
    {"XORWF", e_registerDest, R},
};

const Spelled kMell[] = {
    {"ADDLW", e_literal, R},       {"ADDWF", e_registerDest, R},
    {"ANDLW", e_literal, R},       {"ANDWF", e_registerDest, R},
    {"BCF", e_registerBit, R},     {"BSF", e_registerBit, R},
    {"BTFSC", e_registerBit, R},   {"BTFSS", e_registerBit, R},
    {"CALL", e_mellCallGoto, R},   {"CLRF", e_register, R},
    {"CLRW", e_none, N},           {"CLRWDT", e_none, N},
    {"COMF", e_registerDest, R},   {"DECF", e_registerDest, R},
    {"DECFSZ", e_registerDest, R}, {"GOTO", e_mellCallGoto, R},
    {"INCF", e_registerDest, R},   {"INCFSZ", e_registerDest, R},
    {"IORLW", e_literal, R},       {"IORWF", e_registerDest, R},
    {"MOVF", e_registerDest, R},   {"MOVLW", e_literal, R},
    {"MOVWF", e_register, R},      {"NOP", e_none, N},
    {"OPTION", e_none, N},         {"RETFIE", e_none, N},
    {"RETLW", e_literal, R},       {"RETURN", e_none, N},
    {"RLF", e_registerDest, R},    {"RRF", e_registerDest, R},
    {"SLEEP", e_none, N},          {"SUBLW", e_literal, R},
    {"SUBWF", e_registerDest, R},  {"SWAPF", e_registerDest, R},
    {"TRIS", e_mellTris, R},       {"XORLW", e_literal, R},
    {"XORWF", e_registerDest, R},
};

// The Nedd rows; those the rows mark as needing the multiplier only with it.
const Spelled kNedd[] = {
    {"ADDLW", e_literal, R},        {"ADDWF", e_registerDest, R},
    {"ADDWFC", e_registerDest, R},  {"ANDLW", e_literal, R},
    {"ANDWF", e_registerDest, R},   {"BCF", e_registerBit, R},
    {"BSF", e_registerBit, R},      {"BTFSC", e_registerBit, R},
    {"BTFSS", e_registerBit, R},    {"BTG", e_registerBit, R},
    {"CALL", e_neddCallGoto, R},    {"CLRF", e_registerDest, R},
    {"CLRWDT", e_none, N},          {"COMF", e_registerDest, R},
    {"CPFSEQ", e_register, R},      {"CPFSGT", e_register, R},
    {"CPFSLT", e_register, R},      {"DAW", e_registerDest, R},
    {"DCFSNZ", e_registerDest, R},  {"DECF", e_registerDest, R},
    {"DECFSZ", e_registerDest, R},  {"GOTO", e_neddCallGoto, R},
    {"HALT", e_none, N},            {"INCF", e_registerDest, R},
    {"INCFSZ", e_registerDest, R},  {"INFSNZ", e_registerDest, R},
    {"IORLW", e_literal, R},        {"IORWF", e_registerDest, R},
    {"LCALL", e_neddLcall, R},      {"MOVFP", e_movfp, R},
    {"MOVLB", e_movlb, R},          {"MOVLR", e_movlr, R},
    {"MOVLW", e_literal, R},        {"MOVPF", e_movpf, R},
    {"MOVWF", e_registerHash, R},   {"MULLW", e_literal, R},
    {"MULWF", e_register, R},       {"NEGW", e_registerDest, R},
    {"NOP", e_none, N},             {"RETFIE", e_none, N},
    {"RETLW", e_literal, R},        {"RETURN", e_none, N},
    {"RLCF", e_registerDest, R},    {"RLNCF", e_registerDest, R},
    {"RRCF", e_registerDest, R},    {"RRNCF", e_registerDest, R},
    {"SETF", e_registerDest, R},    {"SLEEP", e_none, N},
    {"SUBLW", e_literal, R},        {"SUBWF", e_registerDest, R},
    {"SUBWFB", e_registerDest, R},  {"SWAPF", e_registerDest, R},
    {"TABLRD", e_tableTransfer, R}, {"TABLWT", e_tableTransfer, R},
    {"TLRD", e_tableLatch, R},      {"TLWT", e_tableLatch, R},
    {"TSTFSZ", e_register, R},      {"XORLW", e_literal, R},
    {"XORWF", e_registerDest, R},
};

// A mnemonic may need another encoder or operand rule than in the other families: DAW takes a
// register and destination on Nedd but nothing here. Rows of the extended set are listed too, and
// FindInstruction hides them unless that set is requested.
const Spelled kRusk[] = {
    {"ADDFSR", e_fsrArithmetic, R},
    {"ADDLW", e_literal, R},
    {"ADDULNK", e_linkArithmetic, R},
    {"ADDWF", e_ruskRegisterDestAccess, R},
    {"ADDWFC", e_ruskRegisterDestAccess, R},
    {"ANDLW", e_literal, R},
    {"ANDWF", e_ruskRegisterDestAccess, R},
    {"BC", e_conditionalBranch, R},
    {"BCF", e_ruskRegisterBitAccess, R},
    {"BN", e_conditionalBranch, R},
    {"BNC", e_conditionalBranch, R},
    {"BNN", e_conditionalBranch, R},
    {"BNOV", e_conditionalBranch, R},
    {"BNZ", e_conditionalBranch, R},
    {"BOV", e_conditionalBranch, R},
    {"BRA", e_branch, R},
    {"BSF", e_ruskRegisterBitAccess, R},
    {"BTFSC", e_ruskRegisterBitAccess, R},
    {"BTFSS", e_ruskRegisterBitAccess, R},
    {"BTG", e_ruskRegisterBitAccess, R},
    {"BZ", e_conditionalBranch, R},
    {"CALL", e_ruskCall, R},
    {"CALLW", e_none, N},
    {"CLRF", e_ruskRegisterAccess, R},
    {"CLRWDT", e_none, N},
    {"COMF", e_ruskRegisterDestAccess, R},
    {"CPFSEQ", e_ruskRegisterAccess, R},
    {"CPFSGT", e_ruskRegisterAccess, R},
    {"CPFSLT", e_ruskRegisterAccess, R},
    {"DAW", e_none, N},
    {"DCFSNZ", e_ruskRegisterDestAccess, R},
    {"DECF", e_ruskRegisterDestAccess, R},
    {"DECFSZ", e_ruskRegisterDestAccess, R},
    {"EMULDIS", e_none, N},
    {"EMULEN", e_none, N},
    {"GOTO", e_ruskGoto, R},
    {"HALT", e_none, N},
    {"INCF", e_ruskRegisterDestAccess, R},
    {"INCFSZ", e_ruskRegisterDestAccess, R},
    {"INFSNZ", e_ruskRegisterDestAccess, R},
    {"IORLW", e_literal, R},
    {"IORWF", e_ruskRegisterDestAccess, R},
    {"LFSR", e_lfsr, R},
    {"MOVF", e_ruskRegisterDestAccess, R},
    {"MOVFF", e_movff, R},
    {"MOVFX", e_movfx, R},
    {"MOVLB", e_movlb, R},
    {"MOVLW", e_literal, R},
    {"MOVSF", e_movsf, R},
    {"MOVSS", e_movss, R},
    {"MOVWF", e_ruskRegisterAccess, R},
    {"MULLW", e_literal, R},
    {"MULWF", e_ruskRegisterAccess, R},
    {"NEGF", e_ruskRegisterAccess, R},
    {"NOP", e_none, N},
    {"POP", e_none, N},
    {"PUSH", e_none, N},
    {"PUSHL", e_literal, R},
    {"RCALL", e_branch, R},
    {"RESET", e_none, N},
    {"RETFIE", e_fastReturn, O},
    {"RETLW", e_literal, R},
    {"RETURN", e_fastReturn, O},
    {"RLCF", e_ruskRegisterDestAccess, R},
    {"RLNCF", e_ruskRegisterDestAccess, R},
    {"RRCF", e_ruskRegisterDestAccess, R},
    {"RRNCF", e_ruskRegisterDestAccess, R},
    {"SCNEND_LFSR", e_scnendLfsr, R},
    {"SCNSTART_LFSR", e_scnstartLfsr, R},
    {"SETF", e_ruskRegisterAccess, R},
    {"SLEEP", e_none, N},
    {"SUBFSR", e_fsrArithmetic, R},
    {"SUBFWB", e_ruskRegisterDestAccess, R},
    {"SUBLW", e_literal, R},
    {"SUBULNK", e_linkArithmetic, R},
    {"SUBWF", e_ruskRegisterDestAccess, R},
    {"SUBWFB", e_ruskRegisterDestAccess, R},
    {"SWAPF", e_ruskRegisterDestAccess, R},
    {"TBLRD", e_tableAccess, R},
    {"TBLWT", e_tableAccess, R},
    {"TRAP", e_none, N},
    {"TRET", e_none, N},
    {"TSTFSZ", e_ruskRegisterAccess, R},
    {"XORLW", e_literal, R},
    {"XORWF", e_ruskRegisterDestAccess, R},
};

// Encoders of the pseudo-instructions of the 12- and 14-bit families, by
// name: Lorn's and Mell's (null where the family lacks it) and whether an
// operand is required. Their words come from the device database.
struct PseudoEncoders {
    const char *name;
    InstructionEncoder lorn, mell;
    uint8_t required;
};

// The order matters here as well. Branch forms such as BC use the family's ordinary GOTO encoder;
// a prefix word, where the database has one, is emitted by AssemblePseudoOp before the encoder
// runs. An encoder is null exactly where the database says the family lacks the name, which Tables
// asserts.
const PseudoEncoders kPseudo[] = {
    {"ADDCF", e_registerDest, e_registerDest, 1},   {"ADDDCF", e_registerDest, e_registerDest, 1},
    {"B", e_lornGoto, e_mellCallGoto, 1},           {"BC", e_lornGoto, e_mellCallGoto, 1},
    {"BDC", e_lornGoto, e_mellCallGoto, 1},         {"BNC", e_lornGoto, e_mellCallGoto, 1},
    {"BNDC", e_lornGoto, e_mellCallGoto, 1},        {"BNZ", e_lornGoto, e_mellCallGoto, 1},
    {"BZ", e_lornGoto, e_mellCallGoto, 1},          {"CLRC", e_none, e_none, 0},
    {"CLRDC", e_none, e_none, 0},                   {"CLRZ", e_none, e_none, 0},
    {"HALT", e_none, e_none, 0},                    {"LCALL", p_longCallGoto, p_longCallGoto, 1},
    {"LGOTO", p_longCallGoto, p_longCallGoto, 1},   {"MOVFW", p_movfw, p_movfw, 1},
    {"NEGF", p_negf, p_negf, 1},                    {"RETURN", p_return, nullptr, 0},
    {"SETC", e_none, e_none, 0},                    {"SETDC", e_none, e_none, 0},
    {"SETLAT", nullptr, p_setlat, 1},               {"SETZ", e_none, e_none, 0},
    {"SKPC", e_none, e_none, 0},                    {"SKPDC", e_none, e_none, 0},
    {"SKPNC", e_none, e_none, 0},                   {"SKPNDC", e_none, e_none, 0},
    {"SKPNZ", e_none, e_none, 0},                   {"SKPZ", e_none, e_none, 0},
    {"SUBCF", e_registerDest, e_registerDest, 1},   {"SUBDCF", e_registerDest, e_registerDest, 1},
    {"TSTF", p_tstf, p_tstf, 1},
};

// A row of the assembler's table for a mnemonic of `family`: its type and
// word from the device database's spellings or rows.
InstructionRow s_row(const Spelled &r, InstSet family)
{
    // The database's spellings are tried first because such an entry brings its own word and flag
    // with it. Only a name not found there is resolved to an instruction type, from which the word
    // is then derived.
    int count = 0;
    const KdSpelling *spellings = getSpellings(family, &count);
    for (int i = 0; i < count; ++i)
        if (std::strcmp(spellings[i].name, r.mnemonic) == 0)
            return {r.mnemonic, spellings[i].type, spellings[i].word, r.encoder, r.operandRule,
                    static_cast<uint8_t>(spellings[i].extended)};
    InstType type = 0;
    const int known = mnemonic2type(r.mnemonic, &type, family, 1);
    // A mnemonic listed in the tables above must be known to the database; a misspelt one is
    // caught here when the tables are built.
    KD_ASSERT("kvasm", known);
    return {r.mnemonic, type, getInstWord(type, family), r.encoder, r.operandRule,
            static_cast<uint8_t>(isExtendedInst(type, family))};
}

struct Tables {
    std::vector<InstructionRow> lorn, mell, nedd, neddMultiply, rusk;
    std::vector<PseudoOpRow> lornPseudo, mellPseudo;
    Tables()
    {
        for (const Spelled &r : kLorn)
            lorn.push_back(s_row(r, KD_FAMILY_LORN));
        for (const Spelled &r : kMell)
            mell.push_back(s_row(r, KD_FAMILY_MELL));
        for (const Spelled &r : kRusk)
            rusk.push_back(s_row(r, KD_FAMILY_RUSK));
        for (const Spelled &r : kNedd) {
            InstructionRow row = s_row(r, KD_FAMILY_NEDD);
            // The plain Nedd table leaves out what needs the multiplier, while the other one takes
            // every row. A row of type 0 has no instruction to ask about and is kept in both.
            // Leaving rows out does not disturb the order the search needs.
            if (row.type == 0 || !needsMultiplier(row.type, KD_FAMILY_NEDD))
                nedd.push_back(row);
            neddMultiply.push_back(row);
        }
        int count = 0;
        const KdPseudo *pseudo = getPseudoInsts(&count);
        for (const PseudoEncoders &e : kPseudo) {
            const KdPseudo *p = std::find_if(pseudo, pseudo + count, [&](const KdPseudo &k) {
                return std::strcmp(k.name, e.name) == 0;
            });
            KD_ASSERT("kvasm", p != pseudo + count && p->lorn == (e.lorn != nullptr) &&
                                   p->mell == (e.mell != nullptr));
            int32_t prefix = 0, word = 0;
            if (e.lorn) {
                pseudoWords(*p, KD_FAMILY_LORN, &prefix, &word);
                lornPseudo.push_back({e.name, p->type, prefix, word, e.lorn, e.required});
            }
            if (e.mell) {
                pseudoWords(*p, KD_FAMILY_MELL, &prefix, &word);
                mellPseudo.push_back({e.name, p->type, prefix, word, e.mell, e.required});
            }
        }
    }
};

const Tables &s_tables()
{
    // Built on the first call and kept until the program ends, so the pointers
    // SelectInstructionTables takes into it stay valid.
    static const Tables t;
    return t;
}

// Null until a family is selected, and again for the data families. The searches then find nothing
// and the counts are 0. A row number has a meaning only for the table selected when it was found.
const std::vector<InstructionRow> *s_instructions = nullptr;
const std::vector<PseudoOpRow> *s_pseudoOps = nullptr;

// Binary search over rows 1..count by bytes, then length.
template <typename Row, typename Name>
int s_search(const std::vector<Row> *rows, const std::string &name, Name nameOf)
{
    if (!rows)
        return 0;
    // The key is put in upper case, so the case of the source does not matter. Rows count from 1
    // so that 0 can mean not found. Looking for "goto" among the 33 Lorn rows tries rows 17, 8, 12
    // and 14 and finds it at 15.
    std::string key = UpperCase(name);
    int low = 1, high = static_cast<int>(rows->size());
    while (low <= high) {
        int mid = (low + high) / 2;
        int c = key.compare(nameOf((*rows)[mid - 1]));
        if (c == 0)
            return mid;
        if (c < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return 0;
}

}  // namespace

void SelectInstructionTables(uint8_t family)
{
    const Tables &t = s_tables();
    switch (family) {
    case FAMILY_LORN: s_instructions = &t.lorn; s_pseudoOps = &t.lornPseudo; g.AddressUnit = 1; break;
    case FAMILY_MELL: s_instructions = &t.mell; s_pseudoOps = &t.mellPseudo; g.AddressUnit = 1; break;
    case FAMILY_NEDD: s_instructions = &t.nedd; s_pseudoOps = nullptr; g.AddressUnit = 1; break;
    case FAMILY_NEDD_MUL: s_instructions = &t.neddMultiply; s_pseudoOps = nullptr; g.AddressUnit = 1; break;
    case FAMILY_DATA8:
    case FAMILY_DATA16:
        s_instructions = nullptr;
        s_pseudoOps = nullptr;
        g.AddressUnit = 0;
        break;
    case FAMILY_RUSK:
        s_instructions = &t.rusk;
        s_pseudoOps = nullptr;
        g.AddressUnit = 2;
        // Computed once from AccessSplit, which must therefore be set before this call and calls
        // for a new one when it changes. With a split of 0x5F the upper part of the access
        // registers starts at 0xF60.
        g.AccessRamTop = 0xF00 + g.AccessSplit + 1;
        break;
    default: break;
    }
}

int FindInstruction(const std::string &name)
{
    if (g.Family == FAMILY_NONE)
        return 0;
    int row = s_search(s_instructions, name, [](const InstructionRow &r) { return r.mnemonic; });
    // An instruction of the extended set is treated as unknown unless that set was requested, so
    // its name remains free for other uses. A row other than 0 also proves that the table pointer
    // is not null.
    if (row != 0 && (*s_instructions)[row - 1].extendedOnly && g.ExtendedRequest != 1)
        return 0;
    return row;
}

int FindPseudoOp(const std::string &name)
{
    if (g.Family == FAMILY_NONE)
        return 0;
    return s_search(s_pseudoOps, name, [](const PseudoOpRow &r) { return r.name; });
}

// There is no check here: the row must be one the search returned, not 0, and the same family must
// still be selected.
const InstructionRow &InstructionAt(int row) { return (*s_instructions)[row - 1]; }
const PseudoOpRow &PseudoOpAt(int row) { return (*s_pseudoOps)[row - 1]; }
int InstructionCount() { return s_instructions ? static_cast<int>(s_instructions->size()) : 0; }
int PseudoOpCount() { return s_pseudoOps ? static_cast<int>(s_pseudoOps->size()) : 0; }

void AssembleInstruction(int row, const std::string &operands)
{
    if (g.Family == FAMILY_NONE) {
        ReportError(31, "");
        return;
    }
    const InstructionRow &r = InstructionAt(row);
    r.encoder(Encoding{r.type, r.opcode}, operands);
}

void AssemblePseudoOp(int row, const std::string &operands)
{
    if (g.Family == FAMILY_NONE) {
        ReportError(31, "");
        return;
    }
    const PseudoOpRow &r = PseudoOpAt(row);
    // A prefix of -1 means that there is none. Otherwise it is a complete instruction word and
    // must come first, ahead of what the encoder emits.
    if (r.prefix != -1)
        EmitWord(r.prefix);
    r.encoder(Encoding{r.type, static_cast<uint16_t>(r.opcode & 0xFFFF)}, operands);
}

void EmitPagesel(int32_t address, int32_t pageCount, bool wForm)
{
    // The range is checked before the family test, so a bad address is reported even where no
    // words are emitted.
    CheckRange(address, 0, g.MaxRom);
    if (g.Family == FAMILY_NONE || g.Family == FAMILY_RUSK || g.Family == FAMILY_DATA8 ||
        g.Family == FAMILY_DATA16)
        return;
    const InstSet family = s_kd();
    const KdSelectRegs &regs = getSelectRegs(family);
    switch (g.Family) {
    case FAMILY_LORN:
    case FAMILY_MELL:
        // Lorn takes the bit instructions even when the W form is asked for; Mell obeys the
        // request and falls through; Nedd goes straight to the last branch. More than two pages
        // need two bits, so a count of 4 emits two words and a count of 2 emits one.
        if (!wForm || g.Family == FAMILY_LORN) {
            s_pageBitWords(address, pageCount > 2 ? 2 : 1);
            break;
        }
        [[fallthrough]];
    default:
        // The high byte through W into the page register.
        EmitWord(makeInstWord(INST_MOVLW, family, static_cast<uint16_t>((address >> 8) & 0xFF)));
        // For address 0x1234 the pair loads 0x12. W loses its former contents on this path, which
        // the bit instructions avoid.
        EmitWord(makeInstWord(INST_MOVWF, family, regs.pageReg));
        break;
    }
}

namespace {

// BSF or BCF of bit `bit` of `reg`, as `set` says.
void s_bitWord(bool set, uint8_t reg, int bit)
{
    EmitWord(makeInstWord(set ? INST_BSF : INST_BCF, s_kd(), reg, static_cast<uint16_t>(bit)));
}

// MOVLB or, with `movlr`, MOVLR of the bank of `address`.
void s_bankLiteral(int32_t address, bool movlr)
{
    // The bank is the four address bits above bankShift. If that shift is 8, address 0x345 gives
    // bank 3.
    const uint16_t bank = static_cast<uint16_t>((address >> getSelectRegs(s_kd()).bankShift) & 0xF);
    EmitWord(makeInstWord(movlr ? INST_MOVLR : INST_MOVLB, s_kd(), bank));
}

// Nedd parts with a multiplier: the general-purpose registers (0x20 and up
// in a bank) take MOVLR, the special-function registers MOVLB.
bool s_generalPurpose(int32_t address) { return ((address >> 4) & 0xF) > 1; }

}  // namespace

void EmitBanksel(int32_t address, int32_t bankCount)
{
    CheckRamAddress(address);
    switch (g.Family) {
    case FAMILY_LORN:
    case FAMILY_MELL: {
        const KdSelectRegs &regs = getSelectRegs(s_kd());
        // Lorn gets two bit instructions whatever the count; Mell gets two from three banks on and
        // otherwise one. Each bank bit is set or cleared outright, so the result does not depend
        // on the bank selected before.
        const int bits = g.Family == FAMILY_LORN || bankCount >= 3 ? 2 : 1;
        for (int i = 0; i < bits; ++i)
            s_bitWord((address >> (regs.bankShift + i)) & 1, regs.bankReg, regs.bankBit + i);
        break;
    }
    // The second hexadecimal digit of the address decides: 0x145 has 4 there and takes MOVLR,
    // 0x118 has 1 and takes MOVLB.
    case FAMILY_NEDD_MUL: s_bankLiteral(address, s_generalPurpose(address)); break;
    case FAMILY_NEDD:
    case FAMILY_RUSK: s_bankLiteral(address, false); break;
    default: break;
    }
}

void EmitBankisel(int32_t address)
{
    CheckRamAddress(address);
    switch (g.Family) {
    case FAMILY_MELL: {
        const KdSelectRegs &regs = getSelectRegs(s_kd());
        // Only the upper of the two bank bits goes into the indirect bank bit. With a bankShift of
        // 7, address 0x1A0 has bit 8 set and gives a bit-set. Lorn and Rusk emit nothing here.
        s_bitWord((address >> (regs.bankShift + 1)) & 1, regs.bankReg, regs.ibankBit);
        break;
    }
    case FAMILY_NEDD: s_bankLiteral(address, false); break;
    case FAMILY_NEDD_MUL: s_bankLiteral(address, s_generalPurpose(address)); break;
    default: break;
    }
}

int32_t DestinationOperand(const std::string &text)
{
    std::string t = TrimBlanks(text);
    if (t.empty()) {
        if (g.Family != FAMILY_RUSK)
            ReportMessage(5, "");
        return 1;
    }
    // F and W are recognised before any evaluation, so symbols with these names are not looked up.
    // Other text must evaluate to 0 or 1; another number only warns and is returned unchanged.
    if (t == "F" || t == "f")
        return 1;
    if (t == "W" || t == "w")
        return 0;
    int32_t d = s_evalAbsolute(t);
    CheckRangeWarning(d, 0, 1);
    return d;
}

bool AccessDefault(int32_t address)
{
    // With a split of 0x5F and a top of 0xF60, address 0x20 is in the access registers normally
    // but not under the extended set, where a low address with access bit 0 means an indexed
    // offset. 0xF80 qualifies in both modes, 0x100 in neither.
    if (g.ExtendedRequest == 1)
        return (address >= 0x60 && address <= g.AccessSplit) || address >= g.AccessRamTop;
    return address <= g.AccessSplit || address >= g.AccessRamTop;
}

int32_t AccessOperand(const std::string &text, int32_t address, bool relocatable)
{
    std::string t = TrimBlanks(text);
    if (t.empty())
        return AccessDefault(address) ? 0 : 1;
    int32_t a = s_evalAbsolute(t);
    CheckRangeWarning(a, 0, 1);
    // An explicit 0 with a low byte up to 0x5F would encode the indexed form, not the register
    // named. A relocatable address is exempt because the caller passes 0 in its place, which would
    // wrongly meet this test.
    if (g.ExtendedRequest == 1 && !relocatable && (address & 0xFF) <= 0x5F && a == 0)
        ReportError(71, "");
    return a;
}

int32_t FastOperand(const std::string &text)
{
    std::string t = TrimBlanks(text);
    // Leaving the operand out means the ordinary form, without a message.
    if (t.empty())
        return 0;
    int32_t s = s_evalAbsolute(t);
    CheckRangeWarning(s, 0, 1);
    return s;
}

}  // namespace kvasm
