// Instruction tables and operand encoders of the four families.
#include "CoreOps.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Device.h"
#include "Diagnostics.h"
#include "Emit.h"
#include "Mapper.h"
#include "Options.h"
#include "Parse.h"
#include "RunState.h"
#include "SymTab.h"
#include "ToolBox.h"
#include "Types.h"
#include "kdassert.h"
#include "kdinst.h"

namespace kvasm {

namespace {

// Encodes the instructions and pseudo-instructions of the four families. tables() builds the
// mnemonic tables once from the device database, SelectInstructionTables points at the current
// family's, and the Find methods turn a name into a row number, 0 for none, which the Assemble
// methods use to call the row's encoder. An encoder splits the operand text, evaluates the parts
// and emits one or more words. The evaluator's RelocationType must suit the word being emitted, so
// second words set it just before EmitWord. Bad operands are reported and words still emitted,
// which keeps the size alike in both passes.
std::string s_withoutHash(const std::string &text)
{
    std::string t = TrimBlanks(text);
    if (!t.empty() && t[0] == '#')
        t = TrimBlanks(t.substr(1));
    return t;
}

void s_split(const std::string &text, std::string &first, std::string &rest)
{
    SplitOperands(text, first, kLineMax, rest, kLineMax);
}

// Nedd parts with a multiplier: the general-purpose registers (0x20 and up
// in a bank) take MOVLR, the special-function registers MOVLB.
bool s_generalPurpose(int32_t address) { return ((address >> 4) & 0xF) > 1; }

// Operand rules as the instruction rows hold them: required, none, optional. The device database
// numbers them otherwise, with 0 for none, so s_operandRule translates.
constexpr uint8_t R = 0, N = 1, O = 2;

// The assembler's operand rule of the rows' (none, required, optional).
uint8_t s_operandRule(int rowRule) { return rowRule == 0 ? N : rowRule == 2 ? O : R; }

// A mnemonic the assembler accepts, its encoder and operand rule; its type,
// word and extended-set flag come from the device database's rows.
struct Spelled {
    const char *mnemonic;
    InstructionEncoder encoder;
    uint8_t operandRule;
};

// Encoders of the pseudo-instructions of the 12- and 14-bit families, by
// name: Lorn's and Mell's (null where the family lacks it) and whether an
// operand is required. Their words come from the device database.
struct PseudoEncoders {
    const char *name;
    InstructionEncoder lorn, mell;
    // 1 or 0, not the numbering of operandRule above, where 0 means required.
    uint8_t required;
};

// A row of the assembler's table for a mnemonic of `family`: its type and
// word from the device database's spellings or rows.
InstructionRow s_row(const Spelled &r, InstSet family)
{
    // The family's own spellings are tried first, so their type and word win over those of an
    // instruction with the same name.
    int count = 0;
    const KdSpelling *spellings = getSpellings(family, &count);
    for (int i = 0; i < count; ++i)
        if (std::strcmp(spellings[i].name, r.mnemonic) == 0)
            return {r.mnemonic, spellings[i].type, spellings[i].word, r.encoder, r.operandRule,
                    static_cast<uint8_t>(spellings[i].extended)};
    InstType type = 0;
    const int known = mnemonic2type(r.mnemonic, &type, family, 1);
    // The names left over come from getInstName, so an unknown one here means the tables disagree.
    KD_ASSERT("kvasm", known);
    return {r.mnemonic, type, getInstWord(type, family), r.encoder, r.operandRule,
            static_cast<uint8_t>(isExtendedInst(type, family))};
}

// Binary search over rows 1..count by bytes, then length.
template <typename Row, typename Name>
int s_search(const std::vector<Row> *rows, const std::string &name, Name nameOf)
{
    // A null table is normal: the data families have neither table, and Nedd and Rusk have no
    // pseudo-instructions.
    if (!rows)
        return 0;
    std::string key = UpperCase(name);
    // Rows count from 1 so that 0 can mean not found. The search needs the rows in the order of
    // compare on upper-case ASCII names, which is also the order of strcmp.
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

// --- Operand helpers ---------------------------------------------------

// Evaluates with relocation allowed in object mode, under `type`.
int32_t CoreOps::eval(const std::string &text, uint16_t type)
{
    // The type is set before the evaluation and left in place for the word emitted next. A later
    // eval replaces it and the Relocatable flag, so a caller with two relocatable operands must
    // save or set them again.
    eval_.RelocationType = type;
    return eval_.EvaluateExpression(text, kLineMax, options_.ObjectMode);
}

int32_t CoreOps::evalAbsolute(const std::string &text) { return eval_.EvaluateExpression(text, kLineMax, false); }

// Empty required operand: error 128.
bool CoreOps::present(const std::string &text)
{
    // Callers go on with 0 after the error and still emit their words.
    if (!text.empty())
        return true;
    diag_.ReportError(28, "");
    return false;
}

// `value` moved to operand `index`'s field of the instruction (unmasked: an
// out-of-range value, already reported, spills as it is written).
int32_t CoreOps::field(const Encoding &op, int index, int32_t value)
{
    // The shift is done unsigned because shifting a negative int left is undefined before C++20.
    return static_cast<int32_t>(static_cast<uint32_t>(value) << getOperandShift(op.type, device_.Family, index));
}

uint16_t CoreOps::wordOf(InstType type) { return getInstWord(type, device_.Family); }

// The second word of a Rusk two-word instruction.
int32_t CoreOps::secondWord() { return wordOf(INST_WORD2); }

// A register operand of the Lorn, Mell and Nedd formats.
int32_t CoreOps::registerOperand(const std::string &text)
{
    int32_t f = eval(text, RELOCT_F);
    // The linker supplies the address, so there is nothing to check yet and the field stays 0.
    if (eval_.Relocatable)
        return 0;
    maps_.CheckRamAddress(f);
    diag_.CheckRangeMessage(f, 0, device_.MaxRam);
    // Only the low eight bits are encoded: 0x1A0 becomes 0xA0.
    return f & 0xFF;
}

// A program address of CALL and GOTO (checks only when absolute).
int32_t CoreOps::romTarget(const std::string &text, uint16_t type)
{
    int32_t k = eval(text, type);
    if (eval_.Relocatable)
        return 0;
    // Two separate checks: the map's limit and bad ranges give a warning, an address beyond MaxRom
    // a range report. The result is not masked; each caller cuts it to its own field.
    maps_.CheckRomAddress(k);
    diag_.CheckRange(k, 0, device_.MaxRom);
    return k;
}

// The word address of the location counter (it fits: the counter is a
// 32-bit byte address).
int32_t CoreOps::wordAddress() { return static_cast<int32_t>(run_.LocationCounter / 2); }

void CoreOps::pageCrossing(int32_t k, int32_t mask)
{
    // The bits under `mask` are not in the instruction word. With 0x600, a target of 0x234 from
    // word 0x1F0 compares 0x200 with 0 and gets message 6; the word is emitted all the same.
    if ((k & mask) != (wordAddress() & mask))
        diag_.ReportMessage(6, "");
}

// The bit-set and bit-clear words that select the page of program address
// `k` in the 12- and 14-bit families: `count` page bits.
void CoreOps::pageBitWords(int32_t k, int count)
{
    const KdSelectRegs &regs = getSelectRegs(device_.Family);
    // The lowest page bit comes first: page 2 with `count` 2 gives a bit-clear, then a bit-set.
    for (int i = 0; i < count; ++i) {
        bool set = (k >> (regs.pageShift + i)) & 1;
        emitter_.EmitWord(makeInstWord(set ? INST_BSF : INST_BCF, device_.Family, regs.pageReg,
                              static_cast<uint16_t>(regs.pageBit + i)));
    }
}

// --- Encoders of every family -------------------------------------------

void CoreOps::e_none(const Encoding &op, const std::string &)
{
    if (device_.Family == KD_FAMILY_MELL && op.type == INST_OPTION)
        diag_.ReportWarning(24, "");
    emitter_.EmitWord(op.word);
}

void CoreOps::e_literal(const Encoding &op, const std::string &text)
{
    int32_t k = eval(s_withoutHash(text), RELOCT_LOW);
    // Negative values are accepted down to -255. Masking then makes -1 into 0xFF, and 300 (0x12C),
    // after its warning, into 0x2C.
    if (!eval_.Relocatable)
        diag_.CheckRangeWarning(k, -255, 255);
    emitter_.EmitWord(op.word + (k & 0xFF));
}

void CoreOps::e_register(const Encoding &op, const std::string &text)
{
    emitter_.EmitWord(op.word + registerOperand(text));
}

void CoreOps::e_registerHash(const Encoding &op, const std::string &text)
{
    emitter_.EmitWord(op.word + registerOperand(s_withoutHash(text)));
}

void CoreOps::e_registerDest(const Encoding &op, const std::string &text)
{
    std::string f, d;
    s_split(text, f, d);
    int32_t dest = DestinationOperand(d);
    emitter_.EmitWord(op.word + field(op, 1, dest) + registerOperand(f));
}

void CoreOps::e_registerBit(const Encoding &op, const std::string &text)
{
    std::string f, b;
    s_split(text, f, b);
    int32_t reg = registerOperand(f);
    int32_t bit = 0;
    if (present(b)) {
        bit = evalAbsolute(b);
        diag_.CheckRangeWarning(bit, 0, 7);
    }
    emitter_.EmitWord(op.word + field(op, 1, bit) + reg);
}

void CoreOps::e_movlb(const Encoding &op, const std::string &text)
{
    int32_t k = eval(s_withoutHash(text), RELOCT_MOVLB);
    if (!eval_.Relocatable)
        diag_.CheckRangeWarning(k, 0, 15);
    emitter_.EmitWord(op.word + k);
}

void CoreOps::e_movlr(const Encoding &op, const std::string &text)
{
    int32_t k = eval(s_withoutHash(text), RELOCT_MOVLR);
    if (!eval_.Relocatable)
        diag_.CheckRangeWarning(k, 0, 15);
    // Unlike in MOVLB, the bank goes into operand 0's own field, shifted by what the database
    // says.
    emitter_.EmitWord(op.word + field(op, 0, k));
}

// --- Lorn and Mell --------------------------------------------------------

void CoreOps::e_lornTris(const Encoding &op, const std::string &text)
{
    int32_t f = eval(text, RELOCT_TRIS_4BIT);
    if (!eval_.Relocatable)
        diag_.CheckRange(f, 5, 9);
    emitter_.EmitWord(op.word + f);
}

void CoreOps::e_mellTris(const Encoding &op, const std::string &text)
{
    diag_.ReportWarning(24, "");
    int32_t f = eval(text, RELOCT_TRIS);
    if (!eval_.Relocatable)
        diag_.CheckRange(f, 5, 7);
    emitter_.EmitWord(op.word + f);
}

// The word holds nine address bits, so bits 9 and 10 (0x600) must already be selected;
// pageCrossing tells when they differ from the current location's. Target 0x3A5 is encoded as
// 0x1A5.
void CoreOps::e_lornGoto(const Encoding &op, const std::string &text)
{
    int32_t k = romTarget(text, RELOCT_GOTO);
    if (!eval_.Relocatable)
        pageCrossing(k, 0x600);
    emitter_.EmitWord(op.word + (k & 0x1FF));
}

void CoreOps::e_lornCall(const Encoding &op, const std::string &text)
{
    int32_t k = romTarget(text, RELOCT_CALL);
    if (!eval_.Relocatable) {
        pageCrossing(k, 0x600);
        // CALL has one address bit fewer than GOTO: bit 8 is not encoded, so the target must lie
        // in the low half of its 512-word page. 0x1A5 is refused with error 20 and its word gets
        // 0xA5.
        if (k & 0x100)
            diag_.ReportError(20, "");
    }
    emitter_.EmitWord(op.word + (k & 0xFF));
}

// Serves CALL, GOTO and the Mell branch pseudo-instructions; any type but CALL relocates as GOTO.
// Eleven address bits are encoded, and 0x1800 covers the two page bits above them.
void CoreOps::e_mellCallGoto(const Encoding &op, const std::string &text)
{
    int32_t k = romTarget(text, op.type == INST_CALL ? RELOCT_CALL : RELOCT_GOTO);
    if (!eval_.Relocatable)
        pageCrossing(k, 0x1800);
    emitter_.EmitWord(op.word + (k & 0x7FF));
}

// Pseudo-instructions.

void CoreOps::p_movfw(const Encoding &op, const std::string &text)
{
    emitter_.EmitWord(op.word + registerOperand(text));
}

void CoreOps::p_tstf(const Encoding &op, const std::string &text)
{
    // Operand 1 is fixed at 1, which is what DestinationOperand returns for F.
    emitter_.EmitWord(op.word + field(op, 1, 1) + registerOperand(text));
}

// Negates by complement and increment: 5 becomes 0xFA, then 0xFB. The complement goes back to the
// register whatever the destination, so with W as destination the register is left complemented.
void CoreOps::p_negf(const Encoding &, const std::string &text)
{
    std::string f, d;
    s_split(text, f, d);
    int32_t dest = DestinationOperand(d);
    int32_t reg = registerOperand(f);
    const Encoding comf{INST_COMF, wordOf(INST_COMF)}, incf{INST_INCF, wordOf(INST_INCF)};
    emitter_.EmitWord(comf.word + field(comf, 1, 1) + reg);
    if (eval_.Relocatable)
        reg = registerOperand(f);   // the second word gets its own relocation record
    emitter_.EmitWord(incf.word + field(incf, 1, dest) + reg);
}

void CoreOps::p_return(const Encoding &op, const std::string &)
{
    diag_.ReportWarning(27, "");
    emitter_.EmitWord(op.word);
}

void CoreOps::p_setlat(const Encoding &, const std::string &text)
{
    int32_t k = evalAbsolute(text);
    diag_.CheckRangeWarning(k, 0, 3);
    // 2 gives 0x0E; the row's own word is not used.
    emitter_.EmitWord(k + 0x0C);
}

// Selects the target's page and then encodes the plain CALL or GOTO. In object mode the number of
// page-select words follows the device's page count; in absolute output there are two whatever the
// device.
void CoreOps::p_longCallGoto(const Encoding &op, const std::string &text)
{
    bool lorn = device_.Family == KD_FAMILY_LORN;
    bool call = op.type == INST_CALL;
    if (options_.ObjectMode) {
        // Program words divided by the page size. With one page there is nothing to select.
        int32_t pages = (device_.MaxRom + 1) >> getSelectRegs(device_.Family).pageShift;
        if (pages <= 1) {
            diag_.ReportMessage(12, "");
        } else {
            int32_t k = eval(text, RELOCT_PAGESEL_BITS);
            if (eval_.Relocatable) {
                // Placeholders for the linker's page bits. Their number must match what
                // EmitPagesel emits for an absolute target: one for two pages, two beyond.
                emitter_.EmitWord(0);
                if (pages > 2)
                    emitter_.EmitWord(0);
            } else {
                EmitPagesel(k, pages, false);
            }
        }
        // The operand is evaluated a second time here, now under the relocation type of the
        // instruction itself.
        if (lorn)
            (this->*(call ? &CoreOps::e_lornCall : &CoreOps::e_lornGoto))(op, text);
        else
            e_mellCallGoto(op, text);
        return;
    }
    int32_t k = evalAbsolute(text);
    maps_.CheckRomAddress(k);
    diag_.CheckRange(k, 0, device_.MaxRom);
    diag_.ReportMessage(7, "");
    pageBitWords(k, 2);
    if (lorn) {
        // Bit 8 cannot be encoded in a CALL, so k is cut to its low byte after the error: 0x3A5
        // leaves 0xA5. The page words above were already made from the full address.
        if (call && (k & 0x100)) {
            diag_.ReportError(20, "must be in low half of page");
            k &= 0xFF;
        }
        emitter_.EmitWord(op.word + (k & 0x1FF));
    } else {
        emitter_.EmitWord(op.word + (k & 0x7FF));
    }
}

// --- Nedd -------------------------------------------------------------------

void CoreOps::e_neddCallGoto(const Encoding &op, const std::string &text)
{
    int32_t k = eval(text, op.type == INST_CALL ? RELOCT_CALL : RELOCT_GOTO);
    if (!eval_.Relocatable) {
        // The top three bits are not in the word, so the target must share the current 8K-word
        // page: 0x2010 from 0x0100 compares 0x2000 with 0 and is error 26.
        if ((k & 0xE000) != (wordAddress() & 0xE000))
            diag_.ReportError(26, text);
        k &= 0x1FFF;
        maps_.CheckRomAddress(k);
        diag_.CheckRange(k, 0, device_.MaxRom);
    } else {
        k = 0;
    }
    emitter_.EmitWord(op.word + k);
}

void CoreOps::e_neddLcall(const Encoding &op, const std::string &text)
{
    // The word takes the low byte only. The high byte belongs in the page register, which
    // EmitPagesel loads on Nedd.
    int32_t k = romTarget(text, RELOCT_LOW);
    emitter_.EmitWord(op.word + (k & 0xFF));
}

// Whether the operand was relocatable is handed back separately, because the evaluator's flag
// changes with the next evaluation.
int32_t CoreOps::peripheral(const std::string &text, bool &relocatable)
{
    int32_t p = 0;
    relocatable = false;
    if (present(text)) {
        p = eval(text, RELOCT_P);
        relocatable = eval_.Relocatable;
        if (relocatable)
            p = 0;
        else
            diag_.CheckRangeMessage(p, 0, 31);
    }
    return p;
}

// MOVFP f,p and MOVPF p,f: the register is evaluated first in both.
void CoreOps::movPeripheral(const Encoding &op, const std::string &regText, const std::string &periText)
{
    int32_t f = 0;
    bool fRel = false;
    if (present(regText)) {
        f = registerOperand(s_withoutHash(regText));
        fRel = eval_.Relocatable;
    }
    bool pRel;
    int32_t p = peripheral(periText, pRel);
    // A word has one relocation type, so two relocatable operands share RELOCT_GOTO. The flag must
    // be rebuilt from both, as the evaluator now knows just the last one it read.
    eval_.RelocationType = fRel && pRel ? RELOCT_GOTO : fRel ? RELOCT_F : RELOCT_P;
    eval_.Relocatable = fRel || pRel;
    // The peripheral is operand 1 of MOVFP and operand 0 of MOVPF, while the register sits
    // unshifted in the low bits of both.
    emitter_.EmitWord(op.word + field(op, op.type == INST_MOVFP ? 1 : 0, p) + f);
}

void CoreOps::e_movfp(const Encoding &op, const std::string &text)
{
    std::string f, p;
    s_split(text, f, p);
    movPeripheral(op, f, p);
}

void CoreOps::e_movpf(const Encoding &op, const std::string &text)
{
    std::string p, f;
    s_split(text, p, f);
    // MOVPF names the peripheral first; the arguments are put back in register-first order.
    movPeripheral(op, f, p);
}

int32_t CoreOps::bitOperand(const std::string &text)
{
    int32_t v = evalAbsolute(text);
    diag_.CheckRangeWarning(v, 0, 1);
    return v;
}

void CoreOps::e_tableTransfer(const Encoding &op, const std::string &text)
{
    std::string t, rest, i, f;
    s_split(text, t, rest);
    s_split(rest, i, f);
    // The first operand goes to evaluation without a test for presence; the other two report error
    // 28 when missing and count as 0. "1,0,f" sets field 0 and clears field 1.
    int32_t tv = bitOperand(t), iv = 0, reg = 0;
    if (present(i))
        iv = bitOperand(i);
    if (present(f))
        reg = registerOperand(f);
    emitter_.EmitWord(op.word + field(op, 0, tv) + field(op, 1, iv) + reg);
}

void CoreOps::e_tableLatch(const Encoding &op, const std::string &text)
{
    std::string t, f;
    s_split(text, t, f);
    int32_t tv = bitOperand(t), reg = 0;
    if (present(f))
        reg = registerOperand(f);
    emitter_.EmitWord(op.word + field(op, 0, tv) + reg);
}

// --- Rusk -------------------------------------------------------------------

// The register operand of f,d,a, f,a and f,b,a with its access bit.
int32_t CoreOps::ruskRegister(std::string f, const std::string &a, int32_t &access)
{
    bool indexed = false;
    // Brackets mean an indexed operand in extended mode only. One bracket is enough to take it as
    // such, so the missing one is reported and the text inside still evaluated.
    if (device_.ExtendedRequest == 1 && !f.empty() && (f.front() == '[' || f.back() == ']')) {
        indexed = true;
        if (f.front() != '[')
            diag_.ReportError(66, "");
        else if (f.back() != ']')
            diag_.ReportError(67, "");
        if (!f.empty() && f.front() == '[')
            f.erase(0, 1);
        if (!f.empty() && f.back() == ']')
            f.pop_back();
        if (!a.empty())
            diag_.ReportError(69, "");
    }
    int32_t reg;
    if (options_.ObjectMode) {
        // With no access operand given, a relocatable register needs two evaluations: one under
        // RELOCT_F for the address and one under RELOCT_ACCESS for the bit. A given access operand
        // is read by AccessOperand below, with the register left at 0.
        reg = eval(f, RELOCT_F);
        if (eval_.Relocatable) {
            if (indexed)
                diag_.ReportError(70, "");
            if (a.empty()) {
                eval(f, RELOCT_ACCESS);   // the linker decides the access bit
                access = 0;
                return 0;
            }
            reg = 0;
        }
    } else {
        reg = evalAbsolute(f);
    }
    // Saved here, as AccessOperand may evaluate an expression of its own.
    bool relocatable = eval_.Relocatable;
    if (indexed) {
        // Offsets end at 95 (0x5F), the range AccessDefault leaves out of the access RAM in
        // extended mode, and the access bit is 0.
        diag_.CheckRange(reg, 0, 95);
        access = 0;
    } else {
        access = AccessOperand(a, reg, relocatable);
    }
    // The upper bits have done their work in choosing the access bit: 0xF80 is encoded as 0x80.
    return reg & 0xFF;
}

void CoreOps::e_ruskRegisterDestAccess(const Encoding &op, const std::string &text)
{
    std::string f, rest, d, a;
    s_split(text, f, rest);
    s_split(rest, d, a);
    int32_t access = 0;
    int32_t reg = ruskRegister(f, a, access);
    int32_t dest = DestinationOperand(d);
    emitter_.EmitWord(op.word + field(op, 1, dest) + field(op, 2, access) + reg);
}

void CoreOps::e_ruskRegisterAccess(const Encoding &op, const std::string &text)
{
    std::string f, a;
    s_split(text, f, a);
    int32_t access = 0;
    int32_t reg = ruskRegister(f, a, access);
    // The access bit is operand 1 here and operand 2 in the f,d,a and f,b,a forms.
    emitter_.EmitWord(op.word + field(op, 1, access) + reg);
}

void CoreOps::e_ruskRegisterBitAccess(const Encoding &op, const std::string &text)
{
    std::string f, rest, b, a;
    s_split(text, f, rest);
    s_split(rest, b, a);
    int32_t bit = 0;
    if (present(b)) {
        bit = evalAbsolute(b);
        diag_.CheckRangeWarning(bit, 0, 7);
    }
    int32_t access = 0;
    int32_t reg = ruskRegister(f, a, access);
    emitter_.EmitWord(op.word + field(op, 1, bit) + field(op, 2, access) + reg);
}

int32_t CoreOps::branchOffset(const std::string &text, uint16_t type, int32_t low, int32_t high)
{
    int32_t n = eval(text, type);
    if (eval_.Relocatable)
        return 0;
    // Instructions start at even bytes; an odd target is warned about and its low bit is lost in
    // the halving.
    if (n & 1)
        diag_.ReportWarning(26, "");
    // Offsets count words from the one after the branch. A target of byte 0x20 from 0x10 gives 16
    // - 8 - 1 = 7, and a branch to itself gives -1. The 64-bit step keeps the subtraction from
    // overflowing.
    int32_t offset = static_cast<int32_t>(static_cast<int64_t>(n / 2) - wordAddress() - 1);
    diag_.CheckRange(offset, low, high);
    return offset;
}

void CoreOps::e_conditionalBranch(const Encoding &op, const std::string &text)
{
    emitter_.EmitWord(op.word + (branchOffset(text, RELOCT_CONDBRA, -128, 127) & 0xFF));
}

void CoreOps::e_branch(const Encoding &op, const std::string &text)
{
    emitter_.EmitWord(op.word + (branchOffset(text, RELOCT_BRA, -1024, 1023) & 0x7FF));
}

int32_t CoreOps::ruskTarget(const std::string &text, uint16_t type)
{
    int32_t k = romTarget(text, type);
    if (eval_.Relocatable)
        return 0;
    if (k & 1)
        diag_.ReportWarning(26, "");
    // The checks above worked on the byte address; the instruction words hold the word address.
    return k / 2;
}

void CoreOps::e_ruskGoto(const Encoding &op, const std::string &text)
{
    int32_t k = ruskTarget(text, RELOCT_GOTO);
    // The word address is split into 8 low and 12 high bits: byte 0x12344 is word 0x91A2, giving
    // 0xA2 here and 0x091 in the second word.
    emitter_.EmitWord(op.word + (k & 0xFF));
    eval_.RelocationType = RELOCT_CALL2;
    emitter_.EmitWord(secondWord() + ((k >> 8) & 0xFFF));
}

void CoreOps::e_ruskCall(const Encoding &op, const std::string &text)
{
    std::string k, s;
    s_split(text, k, s);
    int32_t target = ruskTarget(k, RELOCT_CALL);
    int32_t fast = FastOperand(s);
    // The fast flag is cut to one bit, so a wrong value, already warned about, cannot reach the
    // neighbouring bits.
    emitter_.EmitWord(op.word + (target & 0xFF) + field(op, 1, fast & 1));
    eval_.RelocationType = RELOCT_CALL2;
    emitter_.EmitWord(secondWord() + ((target >> 8) & 0xFFF));
}

void CoreOps::e_fastReturn(const Encoding &op, const std::string &text)
{
    emitter_.EmitWord(op.word + FastOperand(text));
}

// A full 12-bit register of MOVFF and MOVFX.
int32_t CoreOps::wideRegister(const std::string &text, uint16_t type)
{
    int32_t f = eval(text, type);
    if (eval_.Relocatable)
        return 0;
    maps_.CheckRamAddress(f);
    diag_.CheckRangeMessage(f, 0, 4095);
    return f;
}

// MOVFF always takes two words, so both passes agree on the size even when
// the destination is refused.
void CoreOps::e_movff(const Encoding &op, const std::string &text)
{
    std::string fs, fd;
    s_split(text, fs, fd);
    emitter_.EmitWord(op.word + wideRegister(fs, RELOCT_FF1));
    int32_t dest = 0;
    if (present(fd)) {
        dest = wideRegister(fd, RELOCT_FF2);
        // Refused are 0xFF9 and everything from 0xFFD up. The error does not stop the second word.
        if (!eval_.Relocatable && (dest > 0xFFC || dest == 0xFF9))
            diag_.ReportError(72, "");
    }
    // Repeated for a missing destination, where the type is still the source's RELOCT_FF1.
    eval_.RelocationType = RELOCT_FF2;
    emitter_.EmitWord(secondWord() + (dest & 0xFFF));
}

void CoreOps::e_movfx(const Encoding &op, const std::string &text)
{
    emitter_.EmitWord(op.word + wideRegister(text, RELOCT_FF1));
}

// The erratum notes and the FSR number of the LFSR forms; `rest` receives
// the second operand.
int32_t CoreOps::lfsrStart(const std::string &text, std::string &rest)
{
    if (device_.LfsrErrata) {
        diag_.ReportMessage(14, "");
        diag_.ReportMessage(15, "");
    }
    std::string f;
    s_split(text, f, rest);
    int32_t reg = 0;
    if (present(f)) {
        reg = evalAbsolute(f);
        diag_.CheckRange(reg, 0, 2);
    }
    return reg;
}

// The two LFSR words of register f and address k.
void CoreOps::emitLfsr(const Encoding &op, int32_t f, int32_t k, uint16_t secondType)
{
    // Address 0x3A5 puts 3 in the first word and 0xA5 in the second.
    emitter_.EmitWord(op.word + field(op, 0, f) + ((k >> 8) & 0xF));
    eval_.RelocationType = secondType;
    emitter_.EmitWord(secondWord() + (k & 0xFF));
}

void CoreOps::e_lfsr(const Encoding &op, const std::string &text)
{
    std::string k;
    int32_t reg = lfsrStart(text, k), address = 0;
    if (present(k)) {
        address = eval(k, RELOCT_LFSR1);
        if (eval_.Relocatable)
            address = 0;
        else
            diag_.CheckRange(address, 0, 4095);
    }
    emitLfsr(op, reg, address, RELOCT_LFSR2);
}

void CoreOps::sectionLfsr(const Encoding &op, const std::string &text, const char *name, uint16_t first,
                          uint16_t second)
{
    std::string section;
    int32_t reg = lfsrStart(text, section), address = 0;
    if (present(section)) {
        // Raised only while the section name is evaluated; left on, it would still be in force for
        // the operands of later lines.
        symbols_.SectionOperandMode = true;
        if (options_.ObjectMode) {
            address = eval(section, first);
            if (eval_.Relocatable)
                address = 0;
        } else {
            // A section operand needs object mode; here the address stays 0 and both words are
            // still emitted.
            diag_.ReportError(49, std::string(name) + " " + section);
        }
        symbols_.SectionOperandMode = false;
    }
    emitLfsr(op, reg, address & 0xFFF, second);
}

void CoreOps::e_scnstartLfsr(const Encoding &op, const std::string &text)
{
    sectionLfsr(op, text, "SCNSTART_LFSR", RELOCT_LFSR1, RELOCT_LFSR2);
}

void CoreOps::e_scnendLfsr(const Encoding &op, const std::string &text)
{
    sectionLfsr(op, text, "SCNEND_LFSR", RELOCT_SCNEND_LFSR1, RELOCT_SCNEND_LFSR2);
}

void CoreOps::e_tableAccess(const Encoding &op, const std::string &text)
{
    // The pointer modes, each its own instruction of the rows.
    static const char *const kModes[] = {"*", "*+", "*-", "+*"};
    // Both lists run in the order of kModes, since the index found there picks the instruction.
    static const InstType kRead[] = {INST_TBLRD, INST_TBLRDPOSTINC, INST_TBLRDPOSTDEC, INST_TBLRDPREINC};
    static const InstType kWrite[] = {INST_TBLWT, INST_TBLWTPOSTINC, INST_TBLWTPOSTDEC, INST_TBLWTPREINC};
    std::string t = TrimBlanks(text);
    for (int code = 0; code < 4; ++code)
        if (t == kModes[code]) {
            emitter_.EmitWord(wordOf(op.type == INST_TBLRD ? kRead[code] : kWrite[code]));
            return;
        }
    diag_.ReportError(24, t);
    emitter_.EmitWord(op.word);
}

void CoreOps::e_fsrArithmetic(const Encoding &op, const std::string &text)
{
    std::string f, k;
    s_split(text, f, k);
    int32_t reg = evalAbsolute(f), value = 0;
    if (present(k))
        value = evalAbsolute(k);
    diag_.CheckRange(reg, 0, 2);
    diag_.CheckRange(value, 0, 63);
    // Masked after the range reports, so 70 (0x46) is encoded as 6 and cannot reach the register
    // field.
    emitter_.EmitWord(op.word + field(op, 0, reg & 3) + (value & 0x3F));
}

void CoreOps::e_linkArithmetic(const Encoding &op, const std::string &text)
{
    int32_t k = evalAbsolute(text);
    diag_.CheckRange(k, 0, 63);
    emitter_.EmitWord(op.word + (k & 0x3F));
}

// An indexed offset "[k]" of MOVSF and MOVSS.
int32_t CoreOps::offsetOperand(std::string z, bool checkBrackets)
{
    // A missing bracket is reported and whatever stands is stripped, so the number is still read.
    // e_movss turns the check off for an empty second operand, which is already error 28.
    bool open = !z.empty() && z.front() == '[', close = !z.empty() && z.back() == ']';
    if (checkBrackets) {
        if (!open && close)
            diag_.ReportError(66, "");
        else if (open && !close)
            diag_.ReportError(67, "");
        else if (!open && !close)
            diag_.ReportError(68, "");
    }
    if (open)
        z.erase(0, 1);
    if (close && !z.empty())
        z.pop_back();
    int32_t v = eval(z, RELOCT_LOW);
    // An offset must be known now; a relocatable one is error 70 and counts as 0.
    if (eval_.Relocatable) {
        diag_.ReportError(70, "");
        return 0;
    }
    diag_.CheckRange(v, 0, 127);
    return v;
}

void CoreOps::e_movsf(const Encoding &op, const std::string &text)
{
    std::string zs, fd;
    s_split(text, zs, fd);
    // Tested first, so a missing destination is reported before anything about the offset.
    bool haveDest = present(fd);
    emitter_.EmitWord(op.word + (offsetOperand(zs, true) & 0x7F));
    int32_t dest = 0;
    if (haveDest) {
        dest = eval(fd, RELOCT_FF2);
        if (eval_.Relocatable) {
            dest = 0;
        } else {
            maps_.CheckRamAddress(dest);
            // The same four addresses that e_movff refuses; values beyond 0xFFF are left to the
            // range check.
            if (dest == 0xFF9 || dest == 0xFFD || dest == 0xFFE || dest == 0xFFF)
                diag_.ReportError(72, "");
            diag_.CheckRange(dest, 0, 4095);
        }
    }
    eval_.RelocationType = RELOCT_FF2;
    emitter_.EmitWord(secondWord() + (dest & 0xFFF));
}

void CoreOps::e_movss(const Encoding &op, const std::string &text)
{
    std::string zs, rest, zd, extra;
    s_split(text, zs, rest);
    s_split(rest, zd, extra);
    present(zd);
    // Extra operands are refused; the search for a comma also catches a trailing one, where
    // `extra` is empty.
    if (!extra.empty() || rest.find(',') != std::string::npos)
        diag_.ReportError(8, ",");
    emitter_.EmitWord(op.word + (offsetOperand(zs, true) & 0x7F));
    int32_t dest = offsetOperand(zd, !zd.empty());
    eval_.RelocationType = RELOCT_LOW;
    emitter_.EmitWord(secondWord() + (dest & 0x7F));
}

// Builds all families' tables on the first call and keeps them until the program ends, so the
// pointers SelectInstructionTables takes stay valid. A new instruction needs a database row whose
// syntax has an encoder for the family; a new pseudo-instruction needs its database entry and a
// line in kPseudo.
const CoreOps::Tables &CoreOps::tables()
{

    // The encoder of each operand syntax of the rows, by family (Mell, Nedd,
    // Lorn, Rusk) where the families differ; null for a syntax the assembler
    // spells through another row or not at all.
    using C = CoreOps;
    struct SyntaxEncoder {
        int syntax;
        // Indexed by family number less one: Mell 0, Nedd 1, Lorn 2, Rusk 3.
        InstructionEncoder byFamily[4];
    };
    static const SyntaxEncoder kBySyntax[] = {
        {KD_ASM_NONE, {&C::e_none, &C::e_none, &C::e_none, &C::e_none}},
        {KD_ASM_NOT_SPELLED, {}},
        {KD_ASM_FILE, {&C::e_register, &C::e_register, &C::e_register, nullptr}},
        {KD_ASM_FILE_HASH, {nullptr, &C::e_registerHash, nullptr, nullptr}},
        {KD_ASM_FILE_DEST, {&C::e_registerDest, &C::e_registerDest, &C::e_registerDest, nullptr}},
        {KD_ASM_FILE_BIT, {&C::e_registerBit, &C::e_registerBit, &C::e_registerBit, nullptr}},
        {KD_ASM_FILE_ACCESS, {nullptr, nullptr, nullptr, &C::e_ruskRegisterAccess}},
        {KD_ASM_FILE_DEST_ACCESS, {nullptr, nullptr, nullptr, &C::e_ruskRegisterDestAccess}},
        {KD_ASM_FILE_BIT_ACCESS, {nullptr, nullptr, nullptr, &C::e_ruskRegisterBitAccess}},
        {KD_ASM_LITERAL, {&C::e_literal, &C::e_literal, &C::e_literal, &C::e_literal}},
        {KD_ASM_BANK, {nullptr, &C::e_movlb, nullptr, &C::e_movlb}},
        {KD_ASM_BANK_HIGH, {nullptr, &C::e_movlr, nullptr, nullptr}},
        {KD_ASM_TRIS, {&C::e_mellTris, nullptr, &C::e_lornTris, nullptr}},
        {KD_ASM_CALL, {&C::e_mellCallGoto, &C::e_neddCallGoto, &C::e_lornCall, &C::e_ruskCall}},
        {KD_ASM_GOTO, {&C::e_mellCallGoto, &C::e_neddCallGoto, &C::e_lornGoto, &C::e_ruskGoto}},
        {KD_ASM_LONG_CALL, {nullptr, &C::e_neddLcall, nullptr, nullptr}},
        {KD_ASM_BRANCH, {nullptr, nullptr, nullptr, &C::e_branch}},
        {KD_ASM_CONDITIONAL, {nullptr, nullptr, nullptr, &C::e_conditionalBranch}},
        {KD_ASM_FAST, {nullptr, nullptr, nullptr, &C::e_fastReturn}},
        {KD_ASM_LFSR, {nullptr, nullptr, nullptr, &C::e_lfsr}},
        {KD_ASM_FSR_ARITH, {nullptr, nullptr, nullptr, &C::e_fsrArithmetic}},
        {KD_ASM_LINK, {nullptr, nullptr, nullptr, &C::e_linkArithmetic}},
        {KD_ASM_FILE_FILE, {nullptr, nullptr, nullptr, &C::e_movff}},
        {KD_ASM_SLOT_FILE, {nullptr, nullptr, nullptr, &C::e_movsf}},
        {KD_ASM_SLOT_SLOT, {nullptr, nullptr, nullptr, &C::e_movss}},
        {KD_ASM_FILE_PERIPHERAL, {nullptr, &C::e_movfp, nullptr, nullptr}},
        {KD_ASM_PERIPHERAL_FILE, {nullptr, &C::e_movpf, nullptr, nullptr}},
        {KD_ASM_TABLE, {nullptr, nullptr, nullptr, &C::e_tableAccess}},
        {KD_ASM_TABLE_MODE, {}},
        {KD_ASM_TABLE_TRANSFER, {nullptr, &C::e_tableTransfer, nullptr, nullptr}},
        {KD_ASM_TABLE_LATCH, {nullptr, &C::e_tableLatch, nullptr, nullptr}},
    };

    // The assembler's own spellings that take operands: their encoders. The
    // other spellings take none.
    static const Spelled kSpelledEncoders[] = {
        {"MOVFX", &C::e_movfx, R},
        {"SCNEND_LFSR", &C::e_scnendLfsr, R},
        {"SCNSTART_LFSR", &C::e_scnstartLfsr, R},
    };

    // Keep these in ASCII order: the pseudo tables are filled in this order and not sorted
    // afterwards, and s_search is a binary search.
    static const PseudoEncoders kPseudo[] = {
        {"ADDCF", &CoreOps::e_registerDest, &CoreOps::e_registerDest, 1},
        {"ADDDCF", &CoreOps::e_registerDest, &CoreOps::e_registerDest, 1},
        {"B", &CoreOps::e_lornGoto, &CoreOps::e_mellCallGoto, 1},
        {"BC", &CoreOps::e_lornGoto, &CoreOps::e_mellCallGoto, 1},
        {"BDC", &CoreOps::e_lornGoto, &CoreOps::e_mellCallGoto, 1},
        {"BNC", &CoreOps::e_lornGoto, &CoreOps::e_mellCallGoto, 1},
        {"BNDC", &CoreOps::e_lornGoto, &CoreOps::e_mellCallGoto, 1},
        {"BNZ", &CoreOps::e_lornGoto, &CoreOps::e_mellCallGoto, 1},
        {"BZ", &CoreOps::e_lornGoto, &CoreOps::e_mellCallGoto, 1},
        {"CLRC", &CoreOps::e_none, &CoreOps::e_none, 0},
        {"CLRDC", &CoreOps::e_none, &CoreOps::e_none, 0},
        {"CLRZ", &CoreOps::e_none, &CoreOps::e_none, 0},
        {"HALT", &CoreOps::e_none, &CoreOps::e_none, 0},
        {"LCALL", &CoreOps::p_longCallGoto, &CoreOps::p_longCallGoto, 1},
        {"LGOTO", &CoreOps::p_longCallGoto, &CoreOps::p_longCallGoto, 1},
        {"MOVFW", &CoreOps::p_movfw, &CoreOps::p_movfw, 1},
        {"NEGF", &CoreOps::p_negf, &CoreOps::p_negf, 1},
        {"RETURN", &CoreOps::p_return, nullptr, 0},
        {"SETC", &CoreOps::e_none, &CoreOps::e_none, 0},
        {"SETDC", &CoreOps::e_none, &CoreOps::e_none, 0},
        {"SETLAT", nullptr, &CoreOps::p_setlat, 1},
        {"SETZ", &CoreOps::e_none, &CoreOps::e_none, 0},
        {"SKPC", &CoreOps::e_none, &CoreOps::e_none, 0},
        {"SKPDC", &CoreOps::e_none, &CoreOps::e_none, 0},
        {"SKPNC", &CoreOps::e_none, &CoreOps::e_none, 0},
        {"SKPNDC", &CoreOps::e_none, &CoreOps::e_none, 0},
        {"SKPNZ", &CoreOps::e_none, &CoreOps::e_none, 0},
        {"SKPZ", &CoreOps::e_none, &CoreOps::e_none, 0},
        {"SUBCF", &CoreOps::e_registerDest, &CoreOps::e_registerDest, 1},
        {"SUBDCF", &CoreOps::e_registerDest, &CoreOps::e_registerDest, 1},
        {"TSTF", &CoreOps::p_tstf, &CoreOps::p_tstf, 1},
    };

    static const Tables t = [] {
        Tables t;
        // Every row the family spells, with the encoder of its syntax, and
        // the family's own spellings, in ASCII order of their mnemonics.
        auto spelled = [](InstSet family) {
            std::vector<InstructionRow> rows;
            for (InstType type = 1; type <= INST_PAGESEL; ++type) {
                if (!getInstFacts(type, family).member)
                    continue;
                const int syntax = getAsmSyntax(type, family);
                const SyntaxEncoder *e = std::find_if(std::begin(kBySyntax), std::end(kBySyntax),
                                                      [&](const SyntaxEncoder &s) { return s.syntax == syntax; });
                KD_ASSERT("kvasm", e != std::end(kBySyntax));
                InstructionEncoder encoder = e->byFamily[family - 1];
                // Only a syntax marked as not spelled, or a table mode, may lack an encoder; the
                // table modes are reached through e_tableAccess. Any other gap in kBySyntax fails
                // the assertion.
                if (!encoder) {
                    KD_ASSERT("kvasm", syntax == KD_ASM_NOT_SPELLED || syntax == KD_ASM_TABLE_MODE);
                    continue;
                }
                rows.push_back(s_row({getInstName(type), encoder, s_operandRule(getOperandRule(type, family))},
                                     family));
            }
            int count = 0;
            const KdSpelling *spellings = getSpellings(family, &count);
            for (int i = 0; i < count; ++i) {
                // Generic because it compares both finished rows and kSpelledEncoders entries. A
                // spelling that shares an instruction's name is already in the list, its type and
                // word taken by s_row.
                auto same = [&](const auto &r) { return std::strcmp(r.mnemonic, spellings[i].name) == 0; };
                if (std::any_of(rows.begin(), rows.end(), same))
                    continue;
                const Spelled *own = std::find_if(std::begin(kSpelledEncoders), std::end(kSpelledEncoders), same);
                rows.push_back(s_row(own != std::end(kSpelledEncoders) ? *own
                                                                       : Spelled{spellings[i].name, &C::e_none, N},
                                     family));
            }
            std::sort(rows.begin(), rows.end(), [](const InstructionRow &a, const InstructionRow &b) {
                return std::strcmp(a.mnemonic, b.mnemonic) < 0;
            });
            return rows;
        };
        t.lorn = spelled(KD_FAMILY_LORN);
        t.mell = spelled(KD_FAMILY_MELL);
        t.rusk = spelled(KD_FAMILY_RUSK);
        // The Nedd rows the rows mark as needing the multiplier only with it.
        t.neddMultiply = spelled(KD_FAMILY_NEDD);
        // Copying in order keeps the smaller table sorted. Rows of type 0 are kept without asking
        // needsMultiplier.
        for (const InstructionRow &row : t.neddMultiply)
            if (row.type == 0 || !needsMultiplier(row.type, KD_FAMILY_NEDD))
                t.nedd.push_back(row);
        int count = 0;
        const KdPseudo *pseudo = getPseudoInsts(&count);
        for (const PseudoEncoders &e : kPseudo) {
            const KdPseudo *p = std::find_if(pseudo, pseudo + count, [&](const KdPseudo &k) {
                return std::strcmp(k.name, e.name) == 0;
            });
            // The pseudo-instruction must exist in the database, and for just the families that
            // have an encoder here.
            KD_ASSERT("kvasm", p != pseudo + count && p->lorn == (e.lorn != nullptr) &&
                                   p->mell == (e.mell != nullptr));
            int32_t prefix = 0, word = 0;
            if (e.lorn) {
                pseudoWords(*p, KD_FAMILY_LORN, &prefix, &word);
                t.lornPseudo.push_back({e.name, p->type, prefix, word, e.lorn, e.required});
            }
            if (e.mell) {
                pseudoWords(*p, KD_FAMILY_MELL, &prefix, &word);
                t.mellPseudo.push_back({e.name, p->type, prefix, word, e.mell, e.required});
            }
        }
        return t;
    }();
    return t;
}

// Points at the family's tables and sets the address unit: 1 for word addresses, 2 for Rusk's byte
// addresses, 0 for the data families, which have no instructions. For Rusk AccessSplit must be set
// before the call, as AccessRamTop is derived from it.
void CoreOps::SelectInstructionTables(InstSet family, uint8_t flags)
{
    const Tables &t = tables();
    if (flags & (FAMILY_DATA8 | FAMILY_DATA16)) {
        instructions_ = nullptr;
        pseudoOps_ = nullptr;
        device_.AddressUnit = 0;
        return;
    }
    switch (family) {
    case KD_FAMILY_LORN: instructions_ = &t.lorn; pseudoOps_ = &t.lornPseudo; device_.AddressUnit = 1; break;
    case KD_FAMILY_MELL: instructions_ = &t.mell; pseudoOps_ = &t.mellPseudo; device_.AddressUnit = 1; break;
    case KD_FAMILY_NEDD:
        instructions_ = flags & FAMILY_MULTIPLY ? &t.neddMultiply : &t.nedd;
        pseudoOps_ = nullptr;
        device_.AddressUnit = 1;
        break;
    case KD_FAMILY_RUSK:
        instructions_ = &t.rusk;
        pseudoOps_ = nullptr;
        device_.AddressUnit = 2;
        // A split of 0x5F gives 0xF60.
        device_.AccessRamTop = 0xF00 + device_.AccessSplit + 1;
        break;
    default: break;
    }
}

int CoreOps::FindInstruction(const std::string &name) const
{
    if (!device_.ProcessorSelected())
        return 0;
    int row = s_search(instructions_, name, [](const InstructionRow &r) { return r.mnemonic; });
    // Extended instructions count as unknown names unless extended mode is requested.
    if (row != 0 && (*instructions_)[row - 1].extendedOnly && device_.ExtendedRequest != 1)
        return 0;
    return row;
}

int CoreOps::FindPseudoOp(const std::string &name) const
{
    if (!device_.ProcessorSelected())
        return 0;
    return s_search(pseudoOps_, name, [](const PseudoOpRow &r) { return r.name; });
}

// There is no range check: the row must come from FindInstruction and not be 0. The reference
// points into the shared tables and outlives the call.
const InstructionRow &CoreOps::InstructionAt(int row) const { return (*instructions_)[row - 1]; }
const PseudoOpRow &CoreOps::PseudoOpAt(int row) const { return (*pseudoOps_)[row - 1]; }
int CoreOps::InstructionCount() const { return instructions_ ? static_cast<int>(instructions_->size()) : 0; }
int CoreOps::PseudoOpCount() const { return pseudoOps_ ? static_cast<int>(pseudoOps_->size()) : 0; }

// `row` is FindInstruction's result under the tables still selected; changing the family in
// between would make it name another instruction.
void CoreOps::AssembleInstruction(int row, const std::string &operands)
{
    if (!device_.ProcessorSelected()) {
        diag_.ReportError(31, "");
        return;
    }
    const InstructionRow &r = InstructionAt(row);
    (this->*r.encoder)(Encoding{r.type, r.opcode}, operands);
}

void CoreOps::AssemblePseudoOp(int row, const std::string &operands)
{
    if (!device_.ProcessorSelected()) {
        diag_.ReportError(31, "");
        return;
    }
    const PseudoOpRow &r = PseudoOpAt(row);
    // A prefix word goes out before the encoder's own; -1 marks a row without one.
    if (r.prefix != -1)
        emitter_.EmitWord(r.prefix);
    (this->*r.encoder)(Encoding{r.type, static_cast<uint16_t>(r.opcode & 0xFFFF)}, operands);
}

void CoreOps::EmitPagesel(int32_t address, int32_t pageCount, bool wForm)
{
    diag_.CheckRange(address, 0, device_.MaxRom);
    if (device_.Family != KD_FAMILY_LORN && device_.Family != KD_FAMILY_MELL && device_.Family != KD_FAMILY_NEDD)
        return;
    const InstSet family = device_.Family;
    const KdSelectRegs &regs = getSelectRegs(family);
    switch (device_.Family) {
    case KD_FAMILY_LORN:
    case KD_FAMILY_MELL:
        // Lorn uses the bit form whatever `wForm` says; Mell takes the W form on request and Nedd
        // in every case, through default.
        if (!wForm || device_.Family == KD_FAMILY_LORN) {
            pageBitWords(address, pageCount > 2 ? 2 : 1);
            break;
        }
        [[fallthrough]];
    default:
        // The high byte through W into the page register.
        emitter_.EmitWord(makeInstWord(INST_MOVLW, family, static_cast<uint16_t>((address >> 8) & 0xFF)));
        // This form overwrites W, which the bit form leaves alone. Address 0x1234 loads 0x12.
        emitter_.EmitWord(makeInstWord(INST_MOVWF, family, regs.pageReg));
        break;
    }
}

// BSF or BCF of bit `bit` of `reg`, as `set` says.
void CoreOps::bitWord(bool set, uint8_t reg, int bit)
{
    emitter_.EmitWord(makeInstWord(set ? INST_BSF : INST_BCF, device_.Family, reg, static_cast<uint16_t>(bit)));
}

// MOVLB or, with `movlr`, MOVLR of the bank of `address`.
void CoreOps::bankLiteral(int32_t address, bool movlr)
{
    // Four bank bits are kept: with a bankShift of 8, address 0x3A5 gives bank 3.
    const uint16_t bank = static_cast<uint16_t>((address >> getSelectRegs(device_.Family).bankShift) & 0xF);
    emitter_.EmitWord(makeInstWord(movlr ? INST_MOVLR : INST_MOVLB, device_.Family, bank));
}



void CoreOps::EmitBanksel(int32_t address, int32_t bankCount)
{
    maps_.CheckRamAddress(address);
    switch (device_.Family) {
    case KD_FAMILY_LORN:
    case KD_FAMILY_MELL: {
        const KdSelectRegs &regs = getSelectRegs(device_.Family);
        // Lorn takes two bits whatever the bank count; Mell takes one for up to two banks and two
        // from three banks on, low bit first.
        const int bits = device_.Family == KD_FAMILY_LORN || bankCount >= 3 ? 2 : 1;
        for (int i = 0; i < bits; ++i)
            bitWord((address >> (regs.bankShift + i)) & 1, regs.bankReg, regs.bankBit + i);
        break;
    }
    // With a multiplier, 0x120 takes MOVLR, since its middle digit is above 1, and 0x110 takes
    // MOVLB.
    case KD_FAMILY_NEDD: bankLiteral(address, device_.Multiply() && s_generalPurpose(address)); break;
    case KD_FAMILY_RUSK: bankLiteral(address, false); break;
    default: break;
    }
}

void CoreOps::EmitBankisel(int32_t address)
{
    maps_.CheckRamAddress(address);
    switch (device_.Family) {
    case KD_FAMILY_MELL: {
        const KdSelectRegs &regs = getSelectRegs(device_.Family);
        // Banks are selected in pairs here, so the upper bank bit alone counts: banks 0 and 1
        // clear ibankBit, 2 and 3 set it.
        bitWord((address >> (regs.bankShift + 1)) & 1, regs.bankReg, regs.ibankBit);
        break;
    }
    case KD_FAMILY_NEDD: bankLiteral(address, device_.Multiply() && s_generalPurpose(address)); break;
    default: break;
    }
}

int32_t CoreOps::DestinationOperand(const std::string &text)
{
    std::string t = TrimBlanks(text);
    if (t.empty()) {
        // The default destination is the register itself. Only Rusk accepts the omission without
        // message 5.
        if (device_.Family != KD_FAMILY_RUSK)
            diag_.ReportMessage(5, "");
        return 1;
    }
    if (t == "F" || t == "f")
        return 1;
    if (t == "W" || t == "w")
        return 0;
    int32_t d = evalAbsolute(t);
    diag_.CheckRangeWarning(d, 0, 1);
    return d;
}

// True for addresses reached with access bit 0. With a split of 0x5F and so a top of 0xF60, 0x20
// and 0xF80 are, 0x100 is not. In extended mode everything below 0x60 is left out, because access
// bit 0 there means an indexed offset.
bool CoreOps::AccessDefault(int32_t address)
{
    if (device_.ExtendedRequest == 1)
        return (address >= 0x60 && address <= device_.AccessSplit) || address >= device_.AccessRamTop;
    return address <= device_.AccessSplit || address >= device_.AccessRamTop;
}

int32_t CoreOps::AccessOperand(const std::string &text, int32_t address, bool relocatable)
{
    std::string t = TrimBlanks(text);
    if (t.empty())
        return AccessDefault(address) ? 0 : 1;
    int32_t a = evalAbsolute(t);
    diag_.CheckRangeWarning(a, 0, 1);
    // An explicit 0 for these registers would encode an indexed operand in extended mode, so it is
    // refused. A relocatable address is not known yet and is skipped.
    if (device_.ExtendedRequest == 1 && !relocatable && (address & 0xFF) <= 0x5F && a == 0)
        diag_.ReportError(71, "");
    return a;
}

int32_t CoreOps::FastOperand(const std::string &text)
{
    std::string t = TrimBlanks(text);
    if (t.empty())
        return 0;
    int32_t s = evalAbsolute(t);
    diag_.CheckRangeWarning(s, 0, 1);
    return s;
}

}  // namespace kvasm
