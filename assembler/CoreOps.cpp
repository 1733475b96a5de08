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

namespace kvasm {

namespace {

// --- Operand helpers ---------------------------------------------------

// Evaluates with relocation allowed in object mode, under `type`.
int32_t s_eval(const std::string &text, uint16_t type)
{
    // The type is stored before evaluating and remains in force for the words emitted next.
    // Callers read g.Relocatable straight after the call, because a later evaluation may replace
    // it.
    g.RelocationType = type;
    return EvaluateExpression(text, kLineMax, g.ObjectMode);
}

int32_t s_evalAbsolute(const std::string &text) { return EvaluateExpression(text, kLineMax, false); }

std::string s_withoutHash(const std::string &text)
{
    // One '#' is removed along with the blanks on both sides of it: " # 5" becomes "5", and a
    // second '#' would be left for the evaluator.
    std::string t = TrimBlanks(text);
    if (!t.empty() && t[0] == '#')
        t = TrimBlanks(t.substr(1));
    return t;
}

void s_split(const std::string &text, std::string &first, std::string &rest)
{
    // Further operands stay together in `rest`, so the encoders with three operands split twice.
    SplitOperands(text, first, kLineMax, rest, kLineMax);
}

// Empty required operand: error 128.
bool s_present(const std::string &text)
{
    if (!text.empty())
        return true;
    ReportError(28, "");
    return false;
}

// Bits of the destination and bit-number fields of the word families.
int32_t s_fieldShift()
{
    // The result is a multiplier for the lowest bit of the field: bit 5 in Lorn, bit 7 in Mell,
    // bit 8 otherwise. Bit number 3 in a Lorn word thus adds 0x60. Rusk has encoders of its own
    // and does not come here.
    switch (g.Family) {
    case FAMILY_LORN: return 0x20;
    case FAMILY_MELL: return 0x80;
    default: return 0x100;
    }
}

// A register operand of the Lorn, Mell and Nedd formats.
int32_t s_register(const std::string &text)
{
    // A relocatable operand returns 0, which leaves the register field of the word empty, and
    // skips the checks since its address is not known yet.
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
    // Callers must test g.Relocatable before they use the result for a page check: the 0 returned
    // for a relocatable target is a placeholder, not an address.
    int32_t k = s_eval(text, type);
    if (g.Relocatable)
        return 0;
    CheckRomAddress(k);
    CheckRange(k, 0, g.MaxRom);
    return k;
}

void s_pageCrossing(int32_t k, int32_t mask)
{
    // The location counter is in bytes and k in words, hence the halving. With mask 0x600, a jump
    // from byte 0x0FC (word 0x07E) to word 0x250 differs in bit 0x200 and brings the message; the
    // word is emitted all the same.
    if ((k & mask) != ((g.LocationCounter / 2) & mask))
        ReportMessage(6, "");
}

// --- Encoders of every family -------------------------------------------

void e_none(uint16_t op, const std::string &)
{
    // The encoder is shared by all operand-free rows, so the Mell OPTION instruction is recognised
    // by its opcode. Changing that opcode in kMell would silence the warning.
    if (g.Family == FAMILY_MELL && op == 0x0062)
        ReportWarning(24, "");
    EmitWord(op);
}

void e_literal(uint16_t op, const std::string &text)
{
    // Negative values down to -255 are accepted and stored as their low byte, so the Mell MOVLW -1
    // gives 0x3000 + 0xFF = 0x30FF. A value out of range is warned about and then cut the same
    // way.
    int32_t k = s_eval(s_withoutHash(text), RELOCT_LOW);
    if (!g.Relocatable)
        CheckRangeWarning(k, -255, 255);
    EmitWord(op + (k & 0xFF));
}

void e_register(uint16_t op, const std::string &text) { EmitWord(op + s_register(text)); }

// Like e_register, but tolerates a '#' before the operand; the Nedd MOVWF row uses it.
void e_registerHash(uint16_t op, const std::string &text) { EmitWord(op + s_register(s_withoutHash(text))); }

void e_registerDest(uint16_t op, const std::string &text)
{
    std::string f, d;
    s_split(text, f, d);
    // Example for Lorn ADDWF 0x10: destination W gives 0x1C0 + 0x10 = 0x1D0, and destination F
    // adds 0x20 for 0x1F0.
    int32_t dest = DestinationOperand(d);
    EmitWord(op + dest * s_fieldShift() + s_register(f));
}

void e_registerBit(uint16_t op, const std::string &text)
{
    std::string f, b;
    s_split(text, f, b);
    int32_t reg = s_register(f);
    // A missing bit number is reported and counted as 0, so the instruction still takes its one
    // word and later addresses do not shift.
    int32_t bit = 0;
    if (s_present(b)) {
        bit = s_evalAbsolute(b);
        CheckRangeWarning(bit, 0, 7);
    }
    // Mell BSF 3,5 gives 0x1400 + 5 * 0x80 + 3 = 0x1683, the same word that EmitBanksel writes as
    // a constant.
    EmitWord(op + bit * s_fieldShift() + reg);
}

void e_movlb(uint16_t op, const std::string &text)
{
    int32_t k = s_eval(s_withoutHash(text), RELOCT_MOVLB);
    if (!g.Relocatable)
        CheckRangeWarning(k, 0, 15);
    EmitWord(op + k);
}

void e_movlr(uint16_t op, const std::string &text)
{
    int32_t k = s_eval(s_withoutHash(text), RELOCT_MOVLR);
    if (!g.Relocatable)
        CheckRangeWarning(k, 0, 15);
    // The bank goes into bits 4 to 7, so bank 2 gives 0xBA20; MOVLB places it in the lowest bits
    // instead.
    EmitWord(op + k * 0x10);
}

// --- Lorn and Mell --------------------------------------------------------

void e_lornTris(uint16_t op, const std::string &text)
{
    int32_t f = s_eval(text, RELOCT_TRIS_4BIT);
    if (!g.Relocatable)
        CheckRange(f, 5, 9);
    // The Lorn opcode is 0, so the word is the port register number itself: TRIS 6 gives 0x006.
    EmitWord(op + f);
}

void e_mellTris(uint16_t op, const std::string &text)
{
    // Unlike the Lorn form, each use in Mell draws the warning, in the same way as OPTION does in
    // e_none.
    ReportWarning(24, "");
    int32_t f = s_eval(text, RELOCT_TRIS);
    if (!g.Relocatable)
        CheckRange(f, 5, 7);
    EmitWord(op + f);
}

void e_lornGoto(uint16_t op, const std::string &text)
{
    int32_t k = s_romTarget(text, RELOCT_GOTO);
    // The word has room for 9 address bits; bits 9 and 10 have to be right already, which is what
    // the message about mask 0x600 draws attention to.
    if (!g.Relocatable)
        s_pageCrossing(k, 0x600);
    EmitWord(op + (k & 0x1FF));
}

void e_lornCall(uint16_t op, const std::string &text)
{
    int32_t k = s_romTarget(text, RELOCT_CALL);
    if (!g.Relocatable) {
        s_pageCrossing(k, 0x600);
        // CALL has one address bit less than GOTO. Bit 8 cannot be expressed, so a target such as
        // 0x134, in the upper half of its page, is an error.
        if (k & 0x100)
            ReportError(20, "");
    }
    EmitWord(op + (k & 0xFF));
}

void e_mellCallGoto(uint16_t op, const std::string &text)
{
    // The opcode tells CALL from GOTO, for table rows and pseudo-instructions alike, so 0x2000
    // must stay the CALL value in kMell and kPseudo.
    int32_t k = s_romTarget(text, op == 0x2000 ? RELOCT_CALL : RELOCT_GOTO);
    if (!g.Relocatable)
        s_pageCrossing(k, 0x1800);
    // Eleven address bits fit, which leaves bits 11 and 12 to the page selection tested with mask
    // 0x1800.
    EmitWord(op + (k & 0x7FF));
}

// Pseudo-instructions.

void p_movfw(uint16_t op, const std::string &text) { EmitWord(op + s_register(text)); }

// This is MOVF with the destination bit set, so the register is written back to itself: Lorn TSTF
// 0x10 gives 0x200 + 0x20 + 0x10 = 0x230.
void p_tstf(uint16_t op, const std::string &text) { EmitWord(op + s_fieldShift() + s_register(text)); }

void p_negf(uint16_t, const std::string &text)
{
    std::string f, d;
    s_split(text, f, d);
    int32_t dest = DestinationOperand(d);
    int32_t reg = s_register(f);
    bool lorn = g.Family == FAMILY_LORN;
    // Negation as complement plus one: COMF with its destination bit already set (0x240 + 0x20,
    // 0x900 + 0x80), then INCF. The first word works in place, so with destination W the register
    // itself is left complemented. The table opcode is not used.
    EmitWord((lorn ? 0x260 : 0x980) + reg);
    if (g.Relocatable)
        reg = s_register(f);   // the second word gets its own relocation record
    EmitWord((lorn ? 0x280 : 0xA00) + dest * s_fieldShift() + reg);
}

void p_return(uint16_t op, const std::string &)
{
    // Lorn has no RETURN row, so the word emitted is 0x800, a RETLW with literal 0; the warning
    // points that out. Operands are ignored.
    ReportWarning(27, "");
    EmitWord(op);
}

void p_setlat(uint16_t, const std::string &text)
{
    int32_t k = s_evalAbsolute(text);
    CheckRangeWarning(k, 0, 3);
    EmitWord(k + 0x0C);
}

void p_longCallGoto(uint16_t op, const std::string &text)
{
    // Emits the page bits and then the jump. In object mode the number of words depends on the
    // size of program memory; otherwise there are three words in every case, whatever the target.
    bool lorn = g.Family == FAMILY_LORN;
    bool call = op == (lorn ? 0x900 : 0x2000);
    if (g.ObjectMode) {
        // A Lorn page holds 512 words and a Mell page 2048: with MaxRom 0x7FF a Lorn part has 4
        // pages.
        int32_t pages = (g.MaxRom + 1) / (lorn ? 512 : 2048);
        if (pages <= 1) {
            // With a single page there are no page bits to set, so the message is all that is
            // added and the plain call or jump follows.
            ReportMessage(12, "");
        } else {
            int32_t k = s_eval(text, RELOCT_PAGESEL_BITS);
            if (g.Relocatable) {
                // The zero words hold the place for the page instructions until linking. Their
                // number has to match what EmitPagesel emits for the same page count: one for two
                // pages, two for more.
                EmitWord(0);
                if (pages > 2)
                    EmitWord(0);
            } else {
                EmitPagesel(k, pages, false);
            }
        }
        // The encoder evaluates the operand again, which gives the jump word a relocation type of
        // its own.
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
    if (lorn) {
        // These set or clear bits 5 and 6 of register 3 from address bits 9 and 10: 0x5A3 is BSF
        // 3,5 and 0x4A3 is BCF 3,5.
        EmitWord(k & 0x200 ? 0x5A3 : 0x4A3);
        EmitWord(k & 0x400 ? 0x5C3 : 0x4C3);
        if (call && (k & 0x100)) {
            ReportError(20, "must be in low half of page");
            // Bit 8 has to go, as adding it would change the instruction: 0x900 + 0x134 is 0xA34,
            // which is a GOTO.
            k &= 0xFF;
        }
        EmitWord(op + (k & 0x1FF));
    } else {
        // The same for Mell, with bits 3 and 4 of register 0x0A taken from address bits 11 and 12.
        EmitWord(k & 0x800 ? 0x158A : 0x118A);
        EmitWord(k & 0x1000 ? 0x160A : 0x120A);
        EmitWord(op + (k & 0x7FF));
    }
}

// --- Nedd -------------------------------------------------------------------

void e_neddCallGoto(uint16_t op, const std::string &text)
{
    int32_t k = s_eval(text, op == 0xE000 ? RELOCT_CALL : RELOCT_GOTO);
    if (!g.Relocatable) {
        // The word carries 13 address bits, so the top three must equal those of the current word
        // address. From word 0x2100 a target of 0x3000 is accepted and 0x0100 is an error.
        if ((k & 0xE000) != ((g.LocationCounter / 2) & 0xE000))
            ReportError(26, text);
        // A target of 0x3000 leaves 0x1000, so CALL becomes 0xE000 + 0x1000 = 0xF000.
        k &= 0x1FFF;
        CheckRomAddress(k);
        CheckRange(k, 0, g.MaxRom);
    } else {
        k = 0;
    }
    EmitWord(op + k);
}

void e_neddLcall(uint16_t op, const std::string &text)
{
    // The word takes just the low byte of the address. The high byte has to be in register 3 by
    // then, which is where EmitPagesel puts it for this family.
    int32_t k = s_romTarget(text, RELOCT_LOW);
    EmitWord(op + (k & 0xFF));
}

int32_t s_peripheral(const std::string &text, bool &relocatable)
{
    int32_t p = 0;
    // The flag is handed back separately because the caller needs it beside that of the other
    // operand, while g.Relocatable holds just the latest one. A missing operand counts as an
    // absolute 0.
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
void s_movPeripheral(uint16_t op, const std::string &regText, const std::string &periText)
{
    int32_t f = 0;
    bool fRel = false;
    if (s_present(regText)) {
        f = s_register(s_withoutHash(regText));
        // Saved before the second operand is evaluated, which would overwrite it.
        fRel = g.Relocatable;
    }
    bool pRel;
    int32_t p = s_peripheral(periText, pRel);
    // One word gets one relocation type although two operands may need it. When both do, the GOTO
    // type is used: p with 5 bits and f with 8 fill the same 13 bits as a Nedd jump address. The
    // two globals are set by hand so that EmitWord sees the combined state.
    g.RelocationType = fRel && pRel ? RELOCT_GOTO : fRel ? RELOCT_F : RELOCT_P;
    g.Relocatable = fRel || pRel;
    // Example: MOVFP 0x12,5 gives 0x6000 + 0x500 + 0x12 = 0x6512.
    EmitWord(op + p * 0x100 + f);
}

void e_movfp(uint16_t op, const std::string &text)
{
    std::string f, p;
    s_split(text, f, p);
    s_movPeripheral(op, f, p);
}

void e_movpf(uint16_t op, const std::string &text)
{
    std::string p, f;
    s_split(text, p, f);
    // The source text names the peripheral first here, so the operands are swapped to fit the
    // shared helper.
    s_movPeripheral(op, f, p);
}

int32_t s_bitOperand(const std::string &text)
{
    int32_t v = s_evalAbsolute(text);
    CheckRangeWarning(v, 0, 1);
    return v;
}

void e_tableTransfer(uint16_t op, const std::string &text)
{
    std::string t, rest, i, f;
    s_split(text, t, rest);
    s_split(rest, i, f);
    int32_t tv = s_bitOperand(t), iv = 0, reg = 0;
    if (s_present(i))
        iv = s_bitOperand(i);
    if (s_present(f))
        reg = s_register(f);
    // Example: TABLRD 1,1,0x20 gives 0xA800 + 0x200 + 0x100 + 0x20 = 0xAB20. Missing operands are
    // reported and encoded as 0, so the word is still emitted.
    EmitWord(op + tv * 0x200 + iv * 0x100 + reg);
}

void e_tableLatch(uint16_t op, const std::string &text)
{
    std::string t, f;
    s_split(text, t, f);
    int32_t tv = s_bitOperand(t), reg = 0;
    if (s_present(f))
        reg = s_register(f);
    EmitWord(op + tv * 0x200 + reg);
}

// --- Rusk -------------------------------------------------------------------

// The register operand of f,d,a, f,a and f,b,a with its access bit.
int32_t s_ruskRegister(std::string f, const std::string &a, int32_t &access)
{
    // Brackets have a meaning of their own in extended mode alone; in other modes they are passed
    // on to the expression evaluator. `f` is taken by value because the brackets are cut off it.
    bool indexed = false;
    if (g.ExtendedRequest == 1 && !f.empty() && (f.front() == '[' || f.back() == ']')) {
        indexed = true;
        if (f.front() != '[')
            ReportError(66, "");
        else if (f.back() != ']')
            ReportError(67, "");
        // Whichever bracket is present is removed even after an error, so that the expression
        // inside can still be evaluated.
        if (!f.empty() && f.front() == '[')
            f.erase(0, 1);
        if (!f.empty() && f.back() == ']')
            f.pop_back();
        // The indexed form fixes the access bit at 0, so an access operand beside it is refused.
        if (!a.empty())
            ReportError(69, "");
    }
    int32_t reg;
    if (g.ObjectMode) {
        reg = s_eval(f, RELOCT_F);
        if (g.Relocatable) {
            if (indexed)
                ReportError(70, "");
            if (a.empty()) {
                // Evaluated a second time just to change the relocation type that EmitWord will
                // find. This happens when no access operand was written; an explicit one is
                // encoded below.
                s_eval(f, RELOCT_ACCESS);   // the linker decides the access bit
                access = 0;
                return 0;
            }
            reg = 0;
        }
    } else {
        reg = s_evalAbsolute(f);
    }
    // Kept because AccessOperand may evaluate another expression. It needs the flag to know that
    // the address 0 it is given is a placeholder.
    bool relocatable = g.Relocatable;
    if (indexed) {
        // An indexed offset must lie below 0x60, the range that access bit 0 selects for indexing
        // in extended mode.
        CheckRange(reg, 0, 95);
        access = 0;
    } else {
        access = AccessOperand(a, reg, relocatable);
    }
    return reg & 0xFF;
}

void e_ruskRegisterDestAccess(uint16_t op, const std::string &text)
{
    std::string f, rest, d, a;
    s_split(text, f, rest);
    s_split(rest, d, a);
    int32_t access = 0;
    int32_t reg = s_ruskRegister(f, a, access);
    int32_t dest = DestinationOperand(d);
    // Destination is bit 9 and access bit 8: ADDWF 0x20,W,1 gives 0x2400 + 0x100 + 0x20 = 0x2520.
    EmitWord(op + dest * 0x200 + access * 0x100 + reg);
}

void e_ruskRegisterAccess(uint16_t op, const std::string &text)
{
    std::string f, a;
    s_split(text, f, a);
    int32_t access = 0;
    int32_t reg = s_ruskRegister(f, a, access);
    EmitWord(op + access * 0x100 + reg);
}

void e_ruskRegisterBitAccess(uint16_t op, const std::string &text)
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
    // The bit number sits in bits 9 to 11: BSF 0x80,7,0 gives 0x8000 + 0xE00 + 0x80 = 0x8E80.
    EmitWord(op + bit * 0x200 + access * 0x100 + reg);
}

int32_t s_branchOffset(const std::string &text, uint16_t type, int32_t low, int32_t high)
{
    int32_t n = s_eval(text, type);
    if (g.Relocatable)
        return 0;
    // Targets are byte addresses and instructions start at even ones, so an odd target is warned
    // about and rounded down by the halving.
    if (n & 1)
        ReportWarning(26, "");
    // The distance is in words and counts from the following instruction, hence the -1. At byte
    // 0x100 a branch to 0x0FE gives 0x7F - 0x80 - 1 = -2, and a branch to itself gives -1.
    int32_t offset = n / 2 - g.LocationCounter / 2 - 1;
    CheckRange(offset, low, high);
    return offset;
}

void e_conditionalBranch(uint16_t op, const std::string &text)
{
    // The mask keeps a negative distance inside its 8 bits: BZ to itself is 0xE000 + 0xFF =
    // 0xE0FF.
    EmitWord(op + (s_branchOffset(text, RELOCT_CONDBRA, -128, 127) & 0xFF));
}

void e_branch(uint16_t op, const std::string &text)
{
    // Eleven bits here, so BRA two words back from the next instruction becomes 0xD000 + 0x7FE =
    // 0xD7FE. RCALL shares this encoder.
    EmitWord(op + (s_branchOffset(text, RELOCT_BRA, -1024, 1023) & 0x7FF));
}

int32_t s_ruskTarget(const std::string &text, uint16_t type)
{
    int32_t k = s_romTarget(text, type);
    if (g.Relocatable)
        return 0;
    if (k & 1)
        ReportWarning(26, "");
    // Range checks were made on the byte address; from here on the target is a word address, as
    // the two-word jumps store it.
    return k / 2;
}

void e_ruskGoto(uint16_t op, const std::string &text)
{
    int32_t k = s_ruskTarget(text, RELOCT_GOTO);
    // The low 8 bits go into the first word and the next 12 into the second: GOTO 0x12346 is word
    // address 0x91A3, which gives 0xEFA3 and 0xF091.
    EmitWord(op + (k & 0xFF));
    // Must be set between the two EmitWord calls, as the second half of the address needs a
    // different relocation from the first.
    g.RelocationType = RELOCT_CALL2;
    EmitWord(0xF000 + ((k >> 8) & 0xFFF));
}

void e_ruskCall(uint16_t op, const std::string &text)
{
    std::string k, s;
    s_split(text, k, s);
    int32_t target = s_ruskTarget(k, RELOCT_CALL);
    int32_t fast = FastOperand(s);
    // The fast flag is bit 8 of the first word: CALL 0x200,1 gives 0xED00 and 0xF001. The mask
    // keeps an out-of-range flag from spilling into other bits.
    EmitWord(op + (target & 0xFF) + (fast & 1) * 0x100);
    g.RelocationType = RELOCT_CALL2;
    EmitWord(0xF000 + ((target >> 8) & 0xFFF));
}

void e_fastReturn(uint16_t op, const std::string &text) { EmitWord(op + FastOperand(text)); }

// A full 12-bit register of MOVFF and MOVFX.
int32_t s_wideRegister(const std::string &text, uint16_t type)
{
    // Twelve bits reach the whole data memory, so no bank or access bit is involved.
    int32_t f = s_eval(text, type);
    if (g.Relocatable)
        return 0;
    CheckRamAddress(f);
    CheckRangeMessage(f, 0, 4095);
    return f;
}

// MOVFF always takes two words, so both passes agree on the size even when
// the destination is refused.
void e_movff(uint16_t op, const std::string &text)
{
    std::string fs, fd;
    s_split(text, fs, fd);
    // The source word goes out before the destination is looked at, because evaluating the
    // destination replaces the relocation type in force for the first word.
    EmitWord(op + s_wideRegister(fs, RELOCT_FF1));
    int32_t dest = 0;
    if (s_present(fd)) {
        dest = s_wideRegister(fd, RELOCT_FF2);
        // Destinations 0xFF9 and those from 0xFFD up are refused. A relocatable one is not tested,
        // since its value here is just 0.
        if (!g.Relocatable && (dest > 0xFFC || dest == 0xFF9))
            ReportError(72, "");
    }
    g.RelocationType = RELOCT_FF2;
    EmitWord(0xF000 + (dest & 0xFFF));
}

void e_movfx(uint16_t op, const std::string &text) { EmitWord(op + s_wideRegister(text, RELOCT_FF1)); }

// The erratum notes and the FSR number of the LFSR forms; `rest` receives
// the second operand.
int32_t s_lfsrStart(const std::string &text, std::string &rest)
{
    // Shared by LFSR and the two section forms, so the messages come once per instruction in each
    // of them.
    if (g.LfsrErrata) {
        ReportMessage(14, "");
        ReportMessage(15, "");
    }
    std::string f;
    s_split(text, f, rest);
    int32_t reg = 0;
    if (s_present(f)) {
        // A missing register number is reported and taken as 0, which lets the caller emit both
        // words regardless.
        reg = s_evalAbsolute(f);
        CheckRange(reg, 0, 2);
    }
    return reg;
}

// The two LFSR words of register f and address k.
void s_emitLfsr(uint16_t op, int32_t f, int32_t k, uint16_t secondType)
{
    // The upper 4 address bits go into the first word and the lower 8 into the second: LFSR
    // 1,0x234 gives 0xEE12 and 0xF034.
    EmitWord(op + f * 0x10 + ((k >> 8) & 0xF));
    g.RelocationType = secondType;
    EmitWord(0xF000 + (k & 0xFF));
}

void e_lfsr(uint16_t op, const std::string &text)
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

void s_sectionLfsr(uint16_t op, const std::string &text, const char *name, uint16_t first, uint16_t second)
{
    // The section forms give the same two words as LFSR; they differ in how the operand is
    // evaluated and in the relocation types passed in. `name` is used for the error text alone.
    std::string section;
    int32_t reg = s_lfsrStart(text, section), address = 0;
    if (s_present(section)) {
        // Switched on just around the evaluation. Both branches lead to the reset below; leaving
        // it on would affect the operands of later instructions.
        g.SectionOperandMode = true;
        if (g.ObjectMode) {
            address = s_eval(section, first);
            if (g.Relocatable)
                address = 0;
        } else {
            // Section limits are available in object mode alone. The error leaves address 0, and
            // the two words are still emitted so that the size does not change.
            ReportError(49, std::string(name) + " " + section);
        }
        g.SectionOperandMode = false;
    }
    s_emitLfsr(op, reg, address & 0xFFF, second);
}

void e_scnstartLfsr(uint16_t op, const std::string &text)
{
    s_sectionLfsr(op, text, "SCNSTART_LFSR", RELOCT_LFSR1, RELOCT_LFSR2);
}

void e_scnendLfsr(uint16_t op, const std::string &text)
{
    s_sectionLfsr(op, text, "SCNEND_LFSR", RELOCT_SCNEND_LFSR1, RELOCT_SCNEND_LFSR2);
}

void e_tableAccess(uint16_t op, const std::string &text)
{
    // The position in this list is the code added to the opcode, so the order matters: TBLRD *+
    // gives 0x0008 + 1 = 0x0009.
    static const char *const kModes[] = {"*", "*+", "*-", "+*"};
    std::string t = TrimBlanks(text);
    for (int code = 0; code < 4; ++code)
        if (t == kModes[code]) {
            EmitWord(op + code);
            return;
        }
    ReportError(24, t);
    // An unknown mode is encoded like "*" after the error, which keeps the instruction at one
    // word.
    EmitWord(op);
}

void e_fsrArithmetic(uint16_t op, const std::string &text)
{
    std::string f, k;
    s_split(text, f, k);
    int32_t reg = s_evalAbsolute(f), value = 0;
    if (s_present(k))
        value = s_evalAbsolute(k);
    // Register 3 is out of range because its code belongs to another instruction: 0xE800 + 3 *
    // 0x40 is 0xE8C0, the ADDULNK opcode. ADDFSR 2,5 gives 0xE885.
    CheckRange(reg, 0, 2);
    CheckRange(value, 0, 63);
    EmitWord(op + (reg & 3) * 0x40 + (value & 0x3F));
}

void e_linkArithmetic(uint16_t op, const std::string &text)
{
    int32_t k = s_evalAbsolute(text);
    CheckRange(k, 0, 63);
    EmitWord(op + (k & 0x3F));
}

// An indexed offset "[k]" of MOVSF and MOVSS.
int32_t s_offsetOperand(std::string z, bool checkBrackets)
{
    // Noted before anything is removed, so that the bracket errors and the stripping below both go
    // by the text as written.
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
    // The offset has to be a known number; a relocatable one is refused instead of being left to
    // the linker.
    if (g.Relocatable) {
        ReportError(70, "");
        return 0;
    }
    CheckRange(v, 0, 127);
    return v;
}

void e_movsf(uint16_t op, const std::string &text)
{
    std::string zs, fd;
    s_split(text, zs, fd);
    // The missing operand is reported before the source is handled, but both words are emitted
    // either way.
    bool haveDest = s_present(fd);
    EmitWord(op + (s_offsetOperand(zs, true) & 0x7F));
    int32_t dest = 0;
    if (haveDest) {
        dest = s_eval(fd, RELOCT_FF2);
        if (g.Relocatable) {
            dest = 0;
        } else {
            CheckRamAddress(dest);
            // The same addresses that e_movff refuses, listed singly; larger values are left to
            // the range check that follows.
            if (dest == 0xFF9 || dest == 0xFFD || dest == 0xFFE || dest == 0xFFF)
                ReportError(72, "");
            CheckRange(dest, 0, 4095);
        }
    }
    g.RelocationType = RELOCT_FF2;
    EmitWord(0xF000 + (dest & 0xFFF));
}

void e_movss(uint16_t op, const std::string &text)
{
    std::string zs, rest, zd, extra;
    s_split(text, zs, rest);
    s_split(rest, zd, extra);
    s_present(zd);
    // A third operand is an error, and so is a trailing comma, which leaves `extra` empty and
    // shows up just as a comma in `rest`.
    if (!extra.empty() || rest.find(',') != std::string::npos)
        ReportError(8, ",");
    EmitWord(op + (s_offsetOperand(zs, true) & 0x7F));
    // Bracket checks are skipped for an empty operand because s_present has already reported it.
    int32_t dest = s_offsetOperand(zd, !zd.empty());
    g.RelocationType = RELOCT_LOW;
    EmitWord(0xF000 + (dest & 0x7F));
}

// --- Tables -------------------------------------------------------------------

constexpr uint8_t R = 0, N = 1, O = 2;

// Rows in this and the following tables must stay sorted by name, since s_search halves the range
// by comparing names. A row out of order could make its neighbours impossible to find.
const InstructionRow kLorn[] = {
    {"ADDWF", 0x1C0, e_registerDest, R, 0},  {"ANDLW", 0xE00, e_literal, R, 0},
    {"ANDWF", 0x140, e_registerDest, R, 0},  {"BCF", 0x400, e_registerBit, R, 0},
    {"BSF", 0x500, e_registerBit, R, 0},     {"BTFSC", 0x600, e_registerBit, R, 0},
    {"BTFSS", 0x700, e_registerBit, R, 0},   {"CALL", 0x900, e_lornCall, R, 0},
    {"CLRF", 0x060, e_register, R, 0},       {"CLRW", 0x040, e_none, N, 0},
    {"CLRWDT", 0x004, e_none, N, 0},         {"COMF", 0x240, e_registerDest, R, 0},
    {"DECF", 0x0C0, e_registerDest, R, 0},   {"DECFSZ", 0x2C0, e_registerDest, R, 0},
    {"GOTO", 0xA00, e_lornGoto, R, 0},       {"INCF", 0x280, e_registerDest, R, 0},
    {"INCFSZ", 0x3C0, e_registerDest, R, 0}, {"IORLW", 0xD00, e_literal, R, 0},
    {"IORWF", 0x100, e_registerDest, R, 0},  {"MOVF", 0x200, e_registerDest, R, 0},
    {"MOVLW", 0xC00, e_literal, R, 0},       {"MOVWF", 0x020, e_register, R, 0},
    {"NOP", 0x000, e_none, N, 0},            {"OPTION", 0x002, e_none, N, 0},
    {"RETLW", 0x800, e_literal, R, 0},       {"RLF", 0x340, e_registerDest, R, 0},
    {"RRF", 0x300, e_registerDest, R, 0},    {"SLEEP", 0x003, e_none, N, 0},
    {"SUBWF", 0x080, e_registerDest, R, 0},  {"SWAPF", 0x380, e_registerDest, R, 0},
    {"TRIS", 0x000, e_lornTris, R, 0},       {"XORLW", 0xF00, e_literal, R, 0},
    {"XORWF", 0x180, e_registerDest, R, 0},
};

// Some opcodes are also tested in code: 0x0062 in e_none and 0x2000 in e_mellCallGoto and
// p_longCallGoto. A change here has to be made there too.
const InstructionRow kMell[] = {
    {"ADDLW", 0x3E00, e_literal, R, 0},       {"ADDWF", 0x0700, e_registerDest, R, 0},
    {"ANDLW", 0x3900, e_literal, R, 0},       {"ANDWF", 0x0500, e_registerDest, R, 0},
    {"BCF", 0x1000, e_registerBit, R, 0},     {"BSF", 0x1400, e_registerBit, R, 0},
    {"BTFSC", 0x1800, e_registerBit, R, 0},   {"BTFSS", 0x1C00, e_registerBit, R, 0},
    {"CALL", 0x2000, e_mellCallGoto, R, 0},   {"CLRF", 0x0180, e_register, R, 0},
    {"CLRW", 0x0103, e_none, N, 0},           {"CLRWDT", 0x0064, e_none, N, 0},
    {"COMF", 0x0900, e_registerDest, R, 0},   {"DECF", 0x0300, e_registerDest, R, 0},
    {"DECFSZ", 0x0B00, e_registerDest, R, 0}, {"GOTO", 0x2800, e_mellCallGoto, R, 0},
    {"INCF", 0x0A00, e_registerDest, R, 0},   {"INCFSZ", 0x0F00, e_registerDest, R, 0},
    {"IORLW", 0x3800, e_literal, R, 0},       {"IORWF", 0x0400, e_registerDest, R, 0},
    {"MOVF", 0x0800, e_registerDest, R, 0},   {"MOVLW", 0x3000, e_literal, R, 0},
    {"MOVWF", 0x0080, e_register, R, 0},      {"NOP", 0x0000, e_none, N, 0},
    {"OPTION", 0x0062, e_none, N, 0},         {"RETFIE", 0x0009, e_none, N, 0},
    {"RETLW", 0x3400, e_literal, R, 0},       {"RETURN", 0x0008, e_none, N, 0},
    {"RLF", 0x0D00, e_registerDest, R, 0},    {"RRF", 0x0C00, e_registerDest, R, 0},
    {"SLEEP", 0x0063, e_none, N, 0},          {"SUBLW", 0x3C00, e_literal, R, 0},
    {"SUBWF", 0x0200, e_registerDest, R, 0},  {"SWAPF", 0x0E00, e_registerDest, R, 0},
    {"TRIS", 0x0060, e_mellTris, R, 0},       {"XORLW", 0x3A00, e_literal, R, 0},
    {"XORWF", 0x0600, e_registerDest, R, 0},
};

// Nedd rows; the multiply part adds the rows marked 1 in the last field.
struct NeddRow {
    InstructionRow row;
    // Nonzero keeps the row out of the plain Nedd table; the multiply table takes both kinds.
    uint8_t multiplyOnly;
};

// Both Nedd tables are drawn from this list in its order, so keeping it sorted keeps both of them
// searchable. e_neddCallGoto recognises CALL by the value 0xE000.
const NeddRow kNedd[] = {
    {{"ADDLW", 0xB100, e_literal, R, 0}, 0},        {{"ADDWF", 0x0E00, e_registerDest, R, 0}, 0},
    {{"ADDWFC", 0x1000, e_registerDest, R, 0}, 0},  {{"ANDLW", 0xB500, e_literal, R, 0}, 0},
    {{"ANDWF", 0x0A00, e_registerDest, R, 0}, 0},   {{"BCF", 0x8800, e_registerBit, R, 0}, 0},
    {{"BSF", 0x8000, e_registerBit, R, 0}, 0},      {{"BTFSC", 0x9800, e_registerBit, R, 0}, 0},
    {{"BTFSS", 0x9000, e_registerBit, R, 0}, 0},    {{"BTG", 0x3800, e_registerBit, R, 0}, 0},
    {{"CALL", 0xE000, e_neddCallGoto, R, 0}, 0},    {{"CLRF", 0x2800, e_registerDest, R, 0}, 0},
    {{"CLRWDT", 0x0004, e_none, N, 0}, 0},          {{"COMF", 0x1200, e_registerDest, R, 0}, 0},
    {{"CPFSEQ", 0x3100, e_register, R, 0}, 0},      {{"CPFSGT", 0x3200, e_register, R, 0}, 0},
    {{"CPFSLT", 0x3000, e_register, R, 0}, 0},      {{"DAW", 0x2E00, e_registerDest, R, 0}, 0},
    {{"DCFSNZ", 0x2600, e_registerDest, R, 0}, 0},  {{"DECF", 0x0600, e_registerDest, R, 0}, 0},
    {{"DECFSZ", 0x1600, e_registerDest, R, 0}, 0},  {{"GOTO", 0xC000, e_neddCallGoto, R, 0}, 0},
    {{"HALT", 0x0001, e_none, N, 0}, 0},            {{"INCF", 0x1400, e_registerDest, R, 0}, 0},
    {{"INCFSZ", 0x1E00, e_registerDest, R, 0}, 0},  {{"INFSNZ", 0x2400, e_registerDest, R, 0}, 0},
    {{"IORLW", 0xB300, e_literal, R, 0}, 0},        {{"IORWF", 0x0800, e_registerDest, R, 0}, 0},
    {{"LCALL", 0xB700, e_neddLcall, R, 0}, 0},      {{"MOVFP", 0x6000, e_movfp, R, 0}, 0},
    {{"MOVLB", 0xB800, e_movlb, R, 0}, 0},          {{"MOVLR", 0xBA00, e_movlr, R, 0}, 1},
    {{"MOVLW", 0xB000, e_literal, R, 0}, 0},        {{"MOVPF", 0x4000, e_movpf, R, 0}, 0},
    {{"MOVWF", 0x0100, e_registerHash, R, 0}, 0},   {{"MULLW", 0xBC00, e_literal, R, 0}, 1},
    {{"MULWF", 0x3400, e_register, R, 0}, 1},       {{"NEGW", 0x2C00, e_registerDest, R, 0}, 0},
    {{"NOP", 0x0000, e_none, N, 0}, 0},             {{"RETFIE", 0x0005, e_none, N, 0}, 0},
    {{"RETLW", 0xB600, e_literal, R, 0}, 0},        {{"RETURN", 0x0002, e_none, N, 0}, 0},
    {{"RLCF", 0x1A00, e_registerDest, R, 0}, 0},    {{"RLNCF", 0x2200, e_registerDest, R, 0}, 0},
    {{"RRCF", 0x1800, e_registerDest, R, 0}, 0},    {{"RRNCF", 0x2000, e_registerDest, R, 0}, 0},
    {{"SETF", 0x2A00, e_registerDest, R, 0}, 0},    {{"SLEEP", 0x0003, e_none, N, 0}, 0},
    {{"SUBLW", 0xB200, e_literal, R, 0}, 0},        {{"SUBWF", 0x0400, e_registerDest, R, 0}, 0},
    {{"SUBWFB", 0x0200, e_registerDest, R, 0}, 0},  {{"SWAPF", 0x1C00, e_registerDest, R, 0}, 0},
    {{"TABLRD", 0xA800, e_tableTransfer, R, 0}, 0}, {{"TABLWT", 0xAC00, e_tableTransfer, R, 0}, 0},
    {{"TLRD", 0xA000, e_tableLatch, R, 0}, 0},      {{"TLWT", 0xA400, e_tableLatch, R, 0}, 0},
    {{"TSTFSZ", 0x3300, e_register, R, 0}, 0},      {{"XORLW", 0xB400, e_literal, R, 0}, 0},
    {{"XORWF", 0x0C00, e_registerDest, R, 0}, 0},
};

// Rows ending in 1 belong to the extended set. They stay in the table in every mode and
// FindInstruction hides them, so row numbers do not depend on the mode.
const InstructionRow kRusk[] = {
    {"ADDFSR", 0xE800, e_fsrArithmetic, R, 1},
    {"ADDLW", 0x0F00, e_literal, R, 0},
    {"ADDULNK", 0xE8C0, e_linkArithmetic, R, 1},
    {"ADDWF", 0x2400, e_ruskRegisterDestAccess, R, 0},
    {"ADDWFC", 0x2000, e_ruskRegisterDestAccess, R, 0},
    {"ANDLW", 0x0B00, e_literal, R, 0},
    {"ANDWF", 0x1400, e_ruskRegisterDestAccess, R, 0},
    {"BC", 0xE200, e_conditionalBranch, R, 0},
    {"BCF", 0x9000, e_ruskRegisterBitAccess, R, 0},
    {"BN", 0xE600, e_conditionalBranch, R, 0},
    {"BNC", 0xE300, e_conditionalBranch, R, 0},
    {"BNN", 0xE700, e_conditionalBranch, R, 0},
    {"BNOV", 0xE500, e_conditionalBranch, R, 0},
    {"BNZ", 0xE100, e_conditionalBranch, R, 0},
    {"BOV", 0xE400, e_conditionalBranch, R, 0},
    {"BRA", 0xD000, e_branch, R, 0},
    {"BSF", 0x8000, e_ruskRegisterBitAccess, R, 0},
    {"BTFSC", 0xB000, e_ruskRegisterBitAccess, R, 0},
    {"BTFSS", 0xA000, e_ruskRegisterBitAccess, R, 0},
    {"BTG", 0x7000, e_ruskRegisterBitAccess, R, 0},
    {"BZ", 0xE000, e_conditionalBranch, R, 0},
    {"CALL", 0xEC00, e_ruskCall, R, 0},
    {"CALLW", 0x0014, e_none, N, 1},
    {"CLRF", 0x6A00, e_ruskRegisterAccess, R, 0},
    {"CLRWDT", 0x0004, e_none, N, 0},
    {"COMF", 0x1C00, e_ruskRegisterDestAccess, R, 0},
    {"CPFSEQ", 0x6200, e_ruskRegisterAccess, R, 0},
    {"CPFSGT", 0x6400, e_ruskRegisterAccess, R, 0},
    {"CPFSLT", 0x6000, e_ruskRegisterAccess, R, 0},
    {"DAW", 0x0007, e_none, N, 0},
    {"DCFSNZ", 0x4C00, e_ruskRegisterDestAccess, R, 0},
    {"DECF", 0x0400, e_ruskRegisterDestAccess, R, 0},
    {"DECFSZ", 0x2C00, e_ruskRegisterDestAccess, R, 0},
    {"EMULDIS", 0x0016, e_none, N, 1},
    {"EMULEN", 0x0015, e_none, N, 1},
    {"GOTO", 0xEF00, e_ruskGoto, R, 0},
    {"HALT", 0x0001, e_none, N, 0},
    {"INCF", 0x2800, e_ruskRegisterDestAccess, R, 0},
    {"INCFSZ", 0x3C00, e_ruskRegisterDestAccess, R, 0},
    {"INFSNZ", 0x4800, e_ruskRegisterDestAccess, R, 0},
    {"IORLW", 0x0900, e_literal, R, 0},
    {"IORWF", 0x1000, e_ruskRegisterDestAccess, R, 0},
    {"LFSR", 0xEE00, e_lfsr, R, 0},
    {"MOVF", 0x5000, e_ruskRegisterDestAccess, R, 0},
    {"MOVFF", 0xC000, e_movff, R, 0},
    {"MOVFX", 0xF000, e_movfx, R, 1},
    {"MOVLB", 0x0100, e_movlb, R, 0},
    {"MOVLW", 0x0E00, e_literal, R, 0},
    {"MOVSF", 0xEB00, e_movsf, R, 1},
    {"MOVSS", 0xEB80, e_movss, R, 1},
    {"MOVWF", 0x6E00, e_ruskRegisterAccess, R, 0},
    {"MULLW", 0x0D00, e_literal, R, 0},
    {"MULWF", 0x0200, e_ruskRegisterAccess, R, 0},
    {"NEGF", 0x6C00, e_ruskRegisterAccess, R, 0},
    {"NOP", 0x0000, e_none, N, 0},
    {"POP", 0x0006, e_none, N, 0},
    {"PUSH", 0x0005, e_none, N, 0},
    {"PUSHL", 0xEA00, e_literal, R, 1},
    {"RCALL", 0xD800, e_branch, R, 0},
    {"RESET", 0x00FF, e_none, N, 0},
    {"RETFIE", 0x0010, e_fastReturn, O, 0},
    {"RETLW", 0x0C00, e_literal, R, 0},
    {"RETURN", 0x0012, e_fastReturn, O, 0},
    {"RLCF", 0x3400, e_ruskRegisterDestAccess, R, 0},
    {"RLNCF", 0x4400, e_ruskRegisterDestAccess, R, 0},
    {"RRCF", 0x3000, e_ruskRegisterDestAccess, R, 0},
    {"RRNCF", 0x4000, e_ruskRegisterDestAccess, R, 0},
    {"SCNEND_LFSR", 0xEE00, e_scnendLfsr, R, 0},
    {"SCNSTART_LFSR", 0xEE00, e_scnstartLfsr, R, 0},
    {"SETF", 0x6800, e_ruskRegisterAccess, R, 0},
    {"SLEEP", 0x0003, e_none, N, 0},
    {"SUBFSR", 0xE900, e_fsrArithmetic, R, 1},
    {"SUBFWB", 0x5400, e_ruskRegisterDestAccess, R, 0},
    {"SUBLW", 0x0800, e_literal, R, 0},
    {"SUBULNK", 0xE9C0, e_linkArithmetic, R, 1},
    {"SUBWF", 0x5C00, e_ruskRegisterDestAccess, R, 0},
    {"SUBWFB", 0x5800, e_ruskRegisterDestAccess, R, 0},
    {"SWAPF", 0x3800, e_ruskRegisterDestAccess, R, 0},
    {"TBLRD", 0x0008, e_tableAccess, R, 0},
    {"TBLWT", 0x000C, e_tableAccess, R, 0},
    {"TRAP", 0x00E0, e_none, N, 0},
    {"TRET", 0x00E1, e_none, N, 0},
    {"TSTFSZ", 0x6600, e_ruskRegisterAccess, R, 0},
    {"XORLW", 0x0A00, e_literal, R, 0},
    {"XORWF", 0x1800, e_ruskRegisterDestAccess, R, 0},
};

// Pseudo-instructions of both word families: name, Lorn prefix and opcode,
// Mell prefix and opcode (a missing row is marked by `present` 0), encoder of
// Lorn and of Mell, operand required.
struct PseudoPair {
    const char *name;
    uint8_t lornPresent;
    // The prefix is a complete instruction word emitted before the main one, or -1 for none. An
    // opcode of -1 marks an encoder that brings its own words.
    int32_t lornPrefix, lornOpcode;
    uint8_t mellPresent;
    int32_t mellPrefix, mellOpcode;
    InstructionEncoder lornEncoder, mellEncoder;
    uint8_t required;
};

// The conditional forms are a skip followed by the action. Lorn BNZ has prefix 0x743, which is
// BTFSS 3,2, followed by the GOTO 0xA00; the SKP rows emit such a skip word alone.
const PseudoPair kPseudo[] = {
    {"ADDCF", 1, 0x603, 0x280, 1, 0x1803, 0x0A00, e_registerDest, e_registerDest, 1},
    {"ADDDCF", 1, 0x623, 0x280, 1, 0x1883, 0x0A00, e_registerDest, e_registerDest, 1},
    {"B", 1, -1, 0xA00, 1, -1, 0x2800, e_lornGoto, e_mellCallGoto, 1},
    {"BC", 1, 0x603, 0xA00, 1, 0x1803, 0x2800, e_lornGoto, e_mellCallGoto, 1},
    {"BDC", 1, 0x623, 0xA00, 1, 0x1883, 0x2800, e_lornGoto, e_mellCallGoto, 1},
    {"BNC", 1, 0x703, 0xA00, 1, 0x1C03, 0x2800, e_lornGoto, e_mellCallGoto, 1},
    {"BNDC", 1, 0x723, 0xA00, 1, 0x1C83, 0x2800, e_lornGoto, e_mellCallGoto, 1},
    {"BNZ", 1, 0x743, 0xA00, 1, 0x1D03, 0x2800, e_lornGoto, e_mellCallGoto, 1},
    {"BZ", 1, 0x643, 0xA00, 1, 0x1903, 0x2800, e_lornGoto, e_mellCallGoto, 1},
    {"CLRC", 1, -1, 0x403, 1, -1, 0x1003, e_none, e_none, 0},
    {"CLRDC", 1, -1, 0x423, 1, -1, 0x1083, e_none, e_none, 0},
    {"CLRZ", 1, -1, 0x443, 1, -1, 0x1103, e_none, e_none, 0},
    {"HALT", 1, -1, 0x001, 1, -1, 0x0061, e_none, e_none, 0},
    {"LCALL", 1, -1, 0x900, 1, -1, 0x2000, p_longCallGoto, p_longCallGoto, 1},
    {"LGOTO", 1, -1, 0xA00, 1, -1, 0x2800, p_longCallGoto, p_longCallGoto, 1},
    {"MOVFW", 1, -1, 0x200, 1, -1, 0x0800, p_movfw, p_movfw, 1},
    {"NEGF", 1, -1, -1, 1, -1, -1, p_negf, p_negf, 1},
    {"RETURN", 1, -1, 0x800, 0, 0, 0, p_return, nullptr, 0},
    {"SETC", 1, -1, 0x503, 1, -1, 0x1403, e_none, e_none, 0},
    {"SETDC", 1, -1, 0x523, 1, -1, 0x1483, e_none, e_none, 0},
    {"SETLAT", 0, 0, 0, 1, -1, -1, nullptr, p_setlat, 1},
    {"SETZ", 1, -1, 0x543, 1, -1, 0x1503, e_none, e_none, 0},
    {"SKPC", 1, -1, 0x703, 1, -1, 0x1C03, e_none, e_none, 0},
    {"SKPDC", 1, -1, 0x723, 1, -1, 0x1C83, e_none, e_none, 0},
    {"SKPNC", 1, -1, 0x603, 1, -1, 0x1803, e_none, e_none, 0},
    {"SKPNDC", 1, -1, 0x623, 1, -1, 0x1883, e_none, e_none, 0},
    {"SKPNZ", 1, -1, 0x643, 1, -1, 0x1903, e_none, e_none, 0},
    {"SKPZ", 1, -1, 0x743, 1, -1, 0x1D03, e_none, e_none, 0},
    {"SUBCF", 1, 0x603, 0x0C0, 1, 0x1803, 0x0300, e_registerDest, e_registerDest, 1},
    {"SUBDCF", 1, 0x623, 0x0C0, 1, 0x1883, 0x0300, e_registerDest, e_registerDest, 1},
    {"TSTF", 1, -1, 0x200, 1, -1, 0x0800, p_tstf, p_tstf, 1},
};

struct Tables {
    std::vector<InstructionRow> lorn, mell, nedd, neddMultiply, rusk;
    std::vector<PseudoOpRow> lornPseudo, mellPseudo;
    Tables()
    {
        lorn.assign(std::begin(kLorn), std::end(kLorn));
        mell.assign(std::begin(kMell), std::end(kMell));
        rusk.assign(std::begin(kRusk), std::end(kRusk));
        // One pass fills both lists, so each keeps the sorted order of kNedd.
        for (const NeddRow &r : kNedd) {
            if (!r.multiplyOnly)
                nedd.push_back(r.row);
            neddMultiply.push_back(r.row);
        }
        for (const PseudoPair &p : kPseudo) {
            if (p.lornPresent)
                lornPseudo.push_back({p.name, p.lornPrefix, p.lornOpcode, p.lornEncoder, p.required});
            if (p.mellPresent)
                mellPseudo.push_back({p.name, p.mellPrefix, p.mellOpcode, p.mellEncoder, p.required});
        }
    }
};

const Tables &s_tables()
{
    // Built on first use and kept until the program ends, so the pointers that
    // SelectInstructionTables takes into it stay valid.
    static const Tables t;
    return t;
}

// Null means that the selected family has no such table; the searches then find nothing and the
// counts are 0.
const std::vector<InstructionRow> *s_instructions = nullptr;
const std::vector<PseudoOpRow> *s_pseudoOps = nullptr;

// Binary search over rows 1..count by bytes, then length.
template <typename Row, typename Name>
int s_search(const std::vector<Row> *rows, const std::string &name, Name nameOf)
{
    // Row numbers start at 1 so that 0 can mean "not found", hence the mid - 1 below. The name is
    // converted to upper case first, as the tables are.
    if (!rows)
        return 0;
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
    // Sets the tables and the address unit but not g.Family, which the caller has to keep in step.
    // A family without a case leaves the earlier selection in place.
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
        // Derived from AccessSplit, which must be set by then: a split of 0x5F gives 0xF60 as the
        // start of the upper access range.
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
    // An extended instruction is treated as unknown unless that mode was requested, so its name
    // stays free for other uses.
    if (row != 0 && (*s_instructions)[row - 1].extendedOnly && g.ExtendedRequest != 1)
        return 0;
    return row;
}

int FindPseudoOp(const std::string &name)
{
    if (g.Family == FAMILY_NONE)
        return 0;
    // For Nedd, Rusk and the data families the table is null, so the search gives 0.
    return s_search(s_pseudoOps, name, [](const PseudoOpRow &r) { return r.name; });
}

// There is no range check here. The row must come from FindInstruction, or lie between 1 and
// InstructionCount, under the same table selection; 0 is not valid.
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
    // The encoder emits the words itself and reports operand errors, so there is no result to pass
    // back.
    r.encoder(r.opcode, operands);
}

void AssemblePseudoOp(int row, const std::string &operands)
{
    if (g.Family == FAMILY_NONE) {
        ReportError(31, "");
        return;
    }
    const PseudoOpRow &r = PseudoOpAt(row);
    if (r.prefix != -1)
        EmitWord(r.prefix);
    // An opcode of -1 arrives as 0xFFFF, which does no harm because p_negf and p_setlat ignore the
    // parameter.
    r.encoder(static_cast<uint16_t>(r.opcode & 0xFFFF), operands);
}

void EmitPagesel(int32_t address, int32_t pageCount, bool wForm)
{
    // The words emitted depend on the family. Lorn and Mell drop the second bit instruction when
    // two pages or fewer exist; the zero words of p_longCallGoto count on that. Rusk has no case
    // and gets no code.
    CheckRange(address, 0, g.MaxRom);
    switch (g.Family) {
    case FAMILY_LORN:
        EmitWord(address & 0x200 ? 0x5A3 : 0x4A3);
        if (pageCount > 2)
            EmitWord(address & 0x400 ? 0x5C3 : 0x4C3);
        break;
    case FAMILY_MELL:
        if (wForm) {
            // The W form loads the high address byte and stores it in register 0x0A: address
            // 0x1234 gives 0x3012 and 0x008A. It changes W, unlike the bit form below.
            EmitWord(0x3000 + ((address >> 8) & 0xFF));
            EmitWord(0x008A);
        } else {
            EmitWord(address & 0x800 ? 0x158A : 0x118A);
            if (pageCount > 2)
                EmitWord(address & 0x1000 ? 0x160A : 0x120A);
        }
        break;
    case FAMILY_NEDD:
    case FAMILY_NEDD_MUL:
        // MOVLW of the high address byte followed by MOVWF 3, so W is overwritten for these
        // families.
        EmitWord(0xB000 + ((address >> 8) & 0xFF));
        EmitWord(0x0103);
        break;
    default: break;
    }
}

void EmitBanksel(int32_t address, int32_t bankCount)
{
    CheckRamAddress(address);
    switch (g.Family) {
    case FAMILY_LORN:
        // Address bits 5 and 6 are copied to the same bits of register 4 by BSF or BCF. Both words
        // are emitted whatever the bank count, which matters just for Mell.
        EmitWord(address & 0x20 ? 0x5A4 : 0x4A4);
        EmitWord(address & 0x40 ? 0x5C4 : 0x4C4);
        break;
    case FAMILY_MELL:
        // Address bit 7 goes to bit 5 of register 3. The word for address bit 8 is added from
        // three banks up, as one bit is enough to tell two banks apart.
        EmitWord(address & 0x80 ? 0x1683 : 0x1283);
        if (bankCount >= 3)
            EmitWord(address & 0x100 ? 0x1703 : 0x1303);
        break;
    case FAMILY_NEDD_MUL:
        // The general-purpose registers (0x20 and up in a bank) take MOVLR.
        if (((address >> 4) & 0xF) > 1) {
            // Example: address 0x220 has 2 in bits 4 to 7 and gives MOVLR 0xBA20, while 0x210 has
            // 1 and gives MOVLB 0xB802.
            EmitWord(0xBA00 + ((address >> 8) & 0xF) * 0x10);
            break;
        }
        EmitWord(0xB800 + ((address >> 8) & 0xF));
        break;
    case FAMILY_NEDD: EmitWord(0xB800 + ((address >> 8) & 0xF)); break;
    case FAMILY_RUSK: EmitWord(0x0100 + ((address >> 8) & 0xF)); break;
    default: break;
    }
}

void EmitBankisel(int32_t address)
{
    CheckRamAddress(address);
    switch (g.Family) {
    // One word is enough here: address bit 8 goes to bit 7 of register 3. Lorn and Rusk have no
    // case and emit nothing.
    case FAMILY_MELL: EmitWord(address & 0x100 ? 0x1783 : 0x1383); break;
    case FAMILY_NEDD: EmitWord(0xB800 + ((address >> 8) & 0xF)); break;
    case FAMILY_NEDD_MUL:
        if (((address >> 4) & 0xF) < 2)
            EmitWord(0xB800 + ((address >> 8) & 0xF));
        else
            EmitWord(0xBA00 + ((address >> 8) & 0xF) * 0x10);
        break;
    default: break;
    }
}

int32_t DestinationOperand(const std::string &text)
{
    std::string t = TrimBlanks(text);
    if (t.empty()) {
        // An omitted destination means the register itself, 1. The message about that default is
        // left out for Rusk.
        if (g.Family != FAMILY_RUSK)
            ReportMessage(5, "");
        return 1;
    }
    // The letters are tested before any evaluation, so a symbol named F or W is not consulted
    // here.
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
    // In extended mode addresses below 0x60 are left out, because access bit 0 there means an
    // indexed offset. With a split of 0x5F the lower range is then empty and just the upper one
    // remains.
    if (g.ExtendedRequest == 1)
        return (address >= 0x60 && address <= g.AccessSplit) || address >= g.AccessRamTop;
    return address <= g.AccessSplit || address >= g.AccessRamTop;
}

int32_t AccessOperand(const std::string &text, int32_t address, bool relocatable)
{
    std::string t = TrimBlanks(text);
    // Inverted on purpose: an address in the access range gets bit 0, any other gets 1 and goes
    // through the bank register.
    if (t.empty())
        return AccessDefault(address) ? 0 : 1;
    int32_t a = s_evalAbsolute(t);
    CheckRangeWarning(a, 0, 1);
    // An explicit 0 with a low byte up to 0x5F would be encoded like the indexed form, so it is
    // refused in extended mode. Relocatable operands are exempt, since their address here is a
    // placeholder 0.
    if (g.ExtendedRequest == 1 && !relocatable && (address & 0xFF) <= 0x5F && a == 0)
        ReportError(71, "");
    return a;
}

int32_t FastOperand(const std::string &text)
{
    std::string t = TrimBlanks(text);
    // An omitted flag means 0 without a message, in contrast to DestinationOperand, so a plain
    // RETURN gives 0x0012 and RETURN 1 gives 0x0013.
    if (t.empty())
        return 0;
    int32_t s = s_evalAbsolute(t);
    CheckRangeWarning(s, 0, 1);
    return s;
}

}  // namespace kvasm
