// Relocation patching: every relocation record of every input module is
// applied to that module's own contents of its section, through the patcher
// of the link's instruction-set family.
#include "Linker.h"

#include "UtDebug.h"
#include "UtMisc.h"
#include "kdinst.h"
#include "kdproc.h"
#include "kdreloc.h"

#include <cassert>

namespace {

const char *const kUnsupported = "unsupported relocation type.";

// Sets the error for a relocation whose field lies beyond the contents.
bool outside(uint32_t offset, std::string &error)
{
    error = "relocation at offset " + hexPrint(offset, 4) +
            " lies outside the section's contents.";
    return false;
}

// True when bits dstBegin .. dstBegin+width-1 of the word at byte `offset`
// lie inside `d`; otherwise sets the error naming the offset.
bool fieldInside(const Data &d, uint32_t offset, uint16_t dstBegin, uint16_t width,
                 std::string &error)
{
    // The last byte is worked out in 64 bits so that an offset near 0xFFFFFFFF cannot wrap round
    // to a small one. An 8-bit field at offset 2 ends in byte 2 + 7 / 8 = 2 and fits three bytes
    // of contents, whereas bit 8 at the same offset needs byte 3.
    const uint64_t lastByte = uint64_t(offset) + (uint64_t(dstBegin) + width - 1) / 8;
    return (width != 0 && lastByte < d.size()) || outside(offset, error);
}

// Both words of a two-word sequence at `offset` lie inside `d`.
bool twoWordsInside(const Data &d, uint32_t offset, std::string &error)
{
    return uint64_t(offset) + 4 <= d.size() || outside(offset, error);
}

// One instruction word built from the word 0: `type` with its operands.
uint16_t makeWord(InstType type, InstSet family, uint16_t first)
{
    // Starting from 0 means that the word already in the contents is replaced whole, whereas a
    // FieldPatch keeps the bits around its field.
    uint16_t w = 0;
    setInstType(&w, type, family);
    setOperandOne(&w, first, family);
    return w;
}

// A bit instruction: BSF when `set`, else BCF, of bit `bit` of register `f`.
uint16_t makeBitWord(bool set, InstSet family, uint16_t f, uint16_t bit)
{
    uint16_t w = makeWord(set ? INST_BSF : INST_BCF, family, f);
    setOperandTwo(&w, bit, family);
    return w;
}

// Bits are laid down from the lowest up, so the low byte goes to `offset` and the high byte to
// `offset` + 1. The caller must have checked the bounds.
void writeWord(Data &d, uint32_t offset, uint16_t word) { Linker::patch(d, offset, word, 0, 0, 16); }

// A field of `value` into the word at the relocation's offset, after the
// bounds check.
bool writeField(Data &d, const reloc &r, uint32_t value, uint16_t srcBegin, uint16_t dstBegin,
                uint16_t width, std::string &error)
{
    if (!fieldInside(d, r.r_vaddr, dstBegin, width, error))
        return false;
    Linker::patch(d, r.r_vaddr, value, srcBegin, dstBegin, width);
    return true;
}

// One or two whole words at the relocation's offset, after the bounds check.
bool writeWords(Data &d, const reloc &r, uint16_t first, std::string &error)
{
    if (!fieldInside(d, r.r_vaddr, 0, 16, error))
        return false;
    writeWord(d, r.r_vaddr, first);
    return true;
}
bool writeWords(Data &d, const reloc &r, uint16_t first, uint16_t second, std::string &error)
{
    // Both words are checked before the first is written, so a sequence whose second word falls
    // beyond the contents leaves no half of itself behind.
    if (!twoWordsInside(d, r.r_vaddr, error))
        return false;
    writeWord(d, r.r_vaddr, first);
    writeWord(d, r.r_vaddr + 2, second);
    return true;
}

// A selection of one or two bit instructions by the device's number of
// pages or banks: nothing for one, the first word for two, both for more.
bool writeSelection(Data &d, const reloc &r, uint32_t count, uint16_t first, uint16_t second,
                    std::string &error)
{
    // With one page or bank there is nothing to select: the words stay as they were and the offset
    // is not looked at. A count of 0 is handled alike.
    if (count <= 1)
        return true;
    if (count == 2)
        return writeWords(d, r, first, error);
    return writeWords(d, r, first, second, error);
}

// The referenced symbol, or null with the error set when the index lies
// outside the module's symbol table.
const syment *symbolOf(const reloc &r, const std::vector<syment> &symbols, std::string &error)
{
    if (r.r_symndx < symbols.size())
        return &symbols[r.r_symndx];
    error = "relocation names symbol index " + std::to_string(r.r_symndx) +
            ", which is outside the symbol table.";
    return nullptr;
}

uint32_t relocValue(const syment &s, const reloc &r)
{
    // The addend is widened as a signed number and must go in before a byte is cut out. A symbol
    // at 0x0100 with an r_offset of -1 gives 0xFF, so its high byte is 0 and not 1.
    return s.n_value + static_cast<uint32_t>(static_cast<int32_t>(r.r_offset));
}

bool bit(uint32_t value, unsigned n) { return ((value >> n) & 1) != 0; }

// A plain field patch: bits shift .. shift+width-1 of the relocated value
// go into bits dstBit .. dstBit+width-1 of the word at the relocation.
struct FieldPatch {
    int type; // RELOCT_...
    uint8_t shift;
    uint8_t dstBit;
    uint8_t width;
};

// The field patches of each family. Where a type needs a check or a value
// of its own (an alignment, a range, a bank number, a branch offset) the
// family's patcher does that first and then writes the row's field.
const FieldPatch RUSK_FIELDS[] = {
    {RELOCT_CALL, 1, 0, 8},          {RELOCT_GOTO, 1, 0, 8},          {RELOCT_CALL2, 9, 0, 12},
    {RELOCT_LOW, 0, 0, 8},           {RELOCT_HIGH, 8, 0, 8},          {RELOCT_UPPER, 16, 0, 8},
    {RELOCT_ALL, 0, 0, 16},          {RELOCT_F, 0, 0, 8},             {RELOCT_BANKSEL, 8, 0, 8},
    {RELOCT_IBANKSEL, 8, 0, 8},      {RELOCT_MOVLB, 8, 0, 8},         {RELOCT_ACCESS, 0, 8, 1},
    {RELOCT_FF1, 0, 0, 12},          {RELOCT_FF2, 0, 0, 12},          {RELOCT_LFSR1, 8, 0, 4},
    {RELOCT_LFSR2, 0, 0, 8},         {RELOCT_BRA, 1, 0, 11},          {RELOCT_CONDBRA, 1, 0, 8},
    {RELOCT_SCNSZ_LOW, 0, 0, 8},     {RELOCT_SCNSZ_HIGH, 8, 0, 8},    {RELOCT_SCNSZ_UPPER, 16, 0, 8},
    {RELOCT_SCNEND_LOW, 0, 0, 8},    {RELOCT_SCNEND_HIGH, 8, 0, 8},   {RELOCT_SCNEND_UPPER, 16, 0, 8},
    {RELOCT_SCNEND_LFSR1, 8, 0, 4},  {RELOCT_SCNEND_LFSR2, 0, 0, 8},
};

// Bank numbers go into bits 4-7 for RELOCT_MOVLR but into bits 0-3 for RELOCT_MOVLB, so bank 2
// becomes 0x20 in the one and 0x02 in the other. doPatchNedd passes these two rows a bank number,
// not an address.
const FieldPatch NEDD_FIELDS[] = {
    {RELOCT_CALL, 0, 0, 13}, {RELOCT_GOTO, 0, 0, 13}, {RELOCT_LOW, 0, 0, 8},
    {RELOCT_HIGH, 8, 0, 8},  {RELOCT_ALL, 0, 0, 16},  {RELOCT_F, 0, 0, 8},
    {RELOCT_P, 0, 8, 5},     {RELOCT_MOVLR, 0, 4, 4}, {RELOCT_MOVLB, 0, 0, 4},
};

// A call holds one address bit fewer than a goto here: from 0x1FF the call keeps 0xFF and the goto
// all nine bits. Bits 9 and 10 fit in neither and are set by the page selection in doPatchLorn.
const FieldPatch LORN_FIELDS[] = {
    {RELOCT_CALL, 0, 0, 8}, {RELOCT_GOTO, 0, 0, 9}, {RELOCT_LOW, 0, 0, 8},     {RELOCT_HIGH, 8, 0, 8},
    {RELOCT_ALL, 0, 0, 16}, {RELOCT_F, 0, 0, 5},    {RELOCT_TRIS, 0, 0, 3},    {RELOCT_TRIS_4BIT, 0, 0, 4},
};

const FieldPatch MELL_FIELDS[] = {
    {RELOCT_CALL, 0, 0, 11}, {RELOCT_GOTO, 0, 0, 11}, {RELOCT_LOW, 0, 0, 8},
    {RELOCT_HIGH, 8, 0, 8},  {RELOCT_ALL, 0, 0, 16},  {RELOCT_F, 0, 0, 7},
};

// Writes `value` through the family's row for the relocation's type; an
// unknown type is refused.
template <size_t N>
bool writeTableField(const FieldPatch (&rows)[N], Data &d, const reloc &r, uint32_t value,
                     std::string &error)
{
    // Value bits beyond the row's width are dropped without an error, so a type that needs a range
    // or alignment check must get it before this call.
    for (const FieldPatch &f : rows)
        if (f.type == r.r_type)
            return writeField(d, r, value, f.shift, f.dstBit, f.width, error);
    error = kUnsupported;
    return false;
}

} // namespace

// Despite its name this does not flip the bit but gives it `value`. Positions count from the
// lowest bit of the first byte, so 31 is the top bit of the fourth.
void Linker::bitToggle(Data &d, uint32_t bitPos, bool value)
{
    assert(bitPos / 8 < d.size());
    if (bitPos / 8 >= d.size())
        return;
    uint8_t &byte = d.bytes()[bitPos / 8];
    const uint8_t mask = static_cast<uint8_t>(1u << (bitPos % 8));
    byte = value ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
}

// Copies `width` bits of `value`, from srcBegin up, and leaves their neighbours in the contents
// alone. With srcBegin 0, dstBegin 8 and width 1 at offset 0 the target is bit 8, the lowest bit
// of byte 1.
void Linker::patch(Data &d, uint32_t rawOffset, uint32_t value, uint16_t srcBegin,
                   uint16_t dstBegin, uint16_t width)
{
    // The limit on the sum keeps the shift in bit below 32. The offset test does not cover the end
    // of the field, which writeField and writeWords check beforehand.
    assert(width <= 16 && srcBegin <= 31 && dstBegin <= 15 && srcBegin + width <= 31 &&
           rawOffset <= d.size());
    for (uint16_t i = 0; i < width; ++i)
        bitToggle(d, 8 * rawOffset + dstBegin + i, bit(value, srcBegin + i));
}

// Needs placement, loading and symbol relocation to be done, since it uses load addresses and
// final symbol values. It stops at the first relocation that fails; those applied before it stay
// applied.
bool Linker::patchSections(std::string &error)
{
    for (Coff *c : cCoff)
        for (const auto &scn : c->cScnNum) {
            const std::string &name = scn.second;
            auto relocs = c->cRelocs.find(name);
            // This comes before the placement test, so a section without relocations need not have
            // been placed.
            if (relocs == c->cRelocs.end() || relocs->second.empty())
                continue;
            const std::string where = "file '" + c->cName + "', section '" + name + "', ";
            auto mem = cScnMem.find(name);
            if (mem == cScnMem.end() || !mem->second->isLoaded(c->cName, name)) {
                error = where + "the section has not been placed.";
                return false;
            }
            // The address of this module's part, not of the whole section. r_vaddr counts from it
            // when doPatchRusk measures a branch.
            const uint32_t start = mem->second->getLoadedStart(c->cName, name);
            Data &data = c->cRawData[name];
            for (const reloc &r : relocs->second)
                if (!doPatch(start, data, r, c->cSymTab, c->cStrTab, error)) {
                    error = where + error;
                    return false;
                }
        }
    return true;
}

bool Linker::doPatch(uint32_t start, Data &data, const reloc &r,
                     const std::vector<syment> &symbols, const Coff::StringTable &strings,
                     std::string &error)
{
    switch (cInstSet) {
    case KD_FAMILY_MELL:
        return doPatchMell(data, r, symbols, error);
    case KD_FAMILY_NEDD:
        return doPatchNedd(data, r, symbols, error);
    case KD_FAMILY_LORN:
        return doPatchLorn(data, r, symbols, error);
    case KD_FAMILY_RUSK:
        return doPatchRusk(start, data, r, symbols, strings, error);
    default:
        error = kUnsupported;
        return false;
    }
}

bool Linker::doPatchRusk(uint32_t start, Data &data, const reloc &r,
                         const std::vector<syment> &symbols, const Coff::StringTable &strings,
                         std::string &error)
{
    Debug("Linker::doPatchRusk", 0);
    const syment *sym = symbolOf(r, symbols, error);
    if (!sym)
        return false;
    // A leading full stop marks a section reference. It is taken off because cScnSize is searched
    // without it and the messages show the bare name.
    std::string name = Coff::getName(*sym, strings);
    const bool sectionRef = !name.empty() && name[0] == '.';
    if (sectionRef)
        name.erase(0, 1);
    const uint32_t v = relocValue(*sym, r);
    // Kept apart from v because a section's size is adjusted by the addend alone, without the
    // symbol's value.
    const uint32_t addend = static_cast<uint32_t>(static_cast<int32_t>(r.r_offset));

    uint32_t value = v;
    switch (r.r_type) {
    case RELOCT_CALL:
    case RELOCT_GOTO:
        // Targets are byte addresses and the table's shift of 1 makes them word addresses, so an
        // odd one would lose its lowest bit. 0x1234 becomes word 0x91A, of which RELOCT_CALL
        // writes 0x1A and RELOCT_CALL2 the bits above, 0x009.
        if (v & 1) {
            error = "Symbol '" + name + "' is not word-aligned.\n"
                    "It can not be used as the target of a call or goto instruction.";
            return false;
        }
        break;
    case RELOCT_FF2: {
        const char *reg = v == 0xFFF ? "TOSU" : v == 0xFFE ? "TOSH" : v == 0xFFD ? "TOSL"
                                                           : v == 0xFF9 ? "PCL" : nullptr;
        if (reg) {
            error = std::string(reg) +
                    " cannot be used as the destination of a MOVFF or MOVSF instruction.";
            return false;
        }
        break;
    }
    case RELOCT_BRA:
    case RELOCT_CONDBRA: {
        // The word offset from the instruction after the branch.
        const bool bra = r.r_type == RELOCT_BRA;
        // The subtraction wraps in 32 bits and is then read as signed, so a target below the
        // branch comes out negative. The distance is in bytes from the branch itself.
        const int32_t d = static_cast<int32_t>(v - (start + r.r_vaddr));
        // The limits lie 2 above those of the field, which counts from the next instruction: 2048
        // gives n = 2046, or +1023 words, and -2046 gives -2048, or -1024 words. The 8-bit form
        // reaches from -128 to +127 words.
        if (bra ? (d < -2046 || d > 2048) : (d < -254 || d > 256)) {
            error = "Symbol '" + name + "' out of range of relative branch instruction.";
            return false;
        }
        int32_t n = d - 2;
        // Turns a negative n into its two's complement for the field, still in bytes. A branch to
        // itself has n = -2, which becomes 4094 and, after the row's shift of 1, 0x7FF; the 8-bit
        // form gives 510 and 0xFF.
        if (n < 0)
            n += bra ? 4096 : 512;
        // The constants added above are even, so the lowest bit still tells an odd distance. As
        // the range test comes first, a target both odd and too far is reported as out of range.
        if (n & 1) {
            error = "Symbol '" + name + "' is not word-aligned.\n"
                    "It cannot be used as the target of a call or goto instruction.";
            return false;
        }
        value = static_cast<uint32_t>(n);
        break;
    }
    case RELOCT_ACCESS:
        // The access bit: 0 when the address lies in an access bank.
        value = 1;
        // Both ends of a bank count as inside. With no access banks the value stays 1.
        for (const Memory &m : cAccessBanks)
            if (value == 1 && m.getPhysicalStart() <= v && v <= m.getPhysicalEnd())
                value = 0;
        break;
    case RELOCT_SCNSZ_LOW:
    case RELOCT_SCNSZ_HIGH:
    case RELOCT_SCNSZ_UPPER:
    case RELOCT_SCNEND_LOW:
    case RELOCT_SCNEND_HIGH:
    case RELOCT_SCNEND_UPPER:
    case RELOCT_SCNEND_LFSR1:
    case RELOCT_SCNEND_LFSR2: {
        // A section's size or last address.
        if (!sectionRef) {
            error = "relocation type " + std::to_string(r.r_type) +
                    " names symbol '" + name + "', which is not a section reference.";
            return false;
        }
        auto size = cScnSize.find(name);
        // A section without an entry counts as empty, so its size reference yields the addend
        // alone.
        const uint32_t s = size == cScnSize.end() ? 0 : size->second;
        const bool sizeRef = r.r_type == RELOCT_SCNSZ_LOW || r.r_type == RELOCT_SCNSZ_HIGH ||
                             r.r_type == RELOCT_SCNSZ_UPPER;
        // v already holds the section's start plus the addend. A start of 0x300 and a size of 0x20
        // end at 0x31F, of which the low type writes 0x1F and the high type 0x03.
        value = sizeRef ? s + addend : s + v - 1;
        break;
    }
    default:
        break;
    }
    return writeTableField(RUSK_FIELDS, data, r, value, error);
}

bool Linker::doPatchNedd(Data &data, const reloc &r, const std::vector<syment> &symbols,
                         std::string &error)
{
    Debug("Linker::doPatchNedd", 0);
    const syment *sym = symbolOf(r, symbols, error);
    if (!sym)
        return false;
    const uint32_t v = relocValue(*sym, r);
    const int32_t id = static_cast<int32_t>(cProcessor);
    const InstSet family = KD_FAMILY_NEDD;

    switch (r.r_type) {
    case RELOCT_BANKSEL:
    case RELOCT_IBANKSEL: {
        // isGpr picks the instruction and the bank number is its operand: bank 1 gives 0xBA10 with
        // MOVLR and 0xB801 with MOVLB.
        const uint16_t bank = getDataBankNumber(id, v);
        return writeWords(data, r,
                          makeWord(isGpr(id, v) ? INST_MOVLR : INST_MOVLB, family, bank), error);
    }
    case RELOCT_PAGESEL:
    case RELOCT_PAGESEL_WREG:
        // The high byte of the address goes through W into register 0x03: 0x1234 gives the words
        // 0xB012 and 0x0103.
        return writeWords(data, r, makeWord(INST_MOVLW, family, (v >> 8) & 0xFF),
                          makeWord(INST_MOVWF, family, 0x03), error);
    case RELOCT_MOVLR:
    case RELOCT_MOVLB:
        return writeTableField(NEDD_FIELDS, data, r, getDataBankNumber(id, v), error);
    default:
        return writeTableField(NEDD_FIELDS, data, r, v, error);
    }
}

bool Linker::doPatchLorn(Data &data, const reloc &r, const std::vector<syment> &symbols,
                         std::string &error)
{
    Debug("Linker::doPatchLorn", 0);
    const syment *sym = symbolOf(r, symbols, error);
    if (!sym)
        return false;
    const uint32_t v = relocValue(*sym, r);
    const int32_t id = static_cast<int32_t>(cProcessor);
    const InstSet family = KD_FAMILY_LORN;

    switch (r.r_type) {
    case RELOCT_BANKSEL:
    case RELOCT_IBANKSEL:
        // Both words are written whatever the device's number of banks. Address 0x30 has bit 5 set
        // and bit 6 clear, hence BSF and then BCF, 0x5A4 and 0x4C4.
        return writeWords(data, r, makeBitWord(bit(v, 5), family, 0x04, 5),
                          makeBitWord(bit(v, 6), family, 0x04, 6), error);
    case RELOCT_PAGESEL:
    case RELOCT_PAGESEL_BITS:
        return writeSelection(data, r, getNumberOfPages(id),
                              makeBitWord(bit(v, 9), family, 0x03, 5),
                              makeBitWord(bit(v, 10), family, 0x03, 6), error);
    case RELOCT_TRIS_4BIT:
        // The whole value is tested before the table cuts it to four bits; otherwise 0x15 would
        // pass for 5.
        if (v < 5 || v > 9) {
            error = "TRIS argument is out of range (" + hexPrint(v, 4) + " not between " +
                    hexPrint(5, 1) + " and " + hexPrint(9, 1) + ")";
            return false;
        }
        return writeTableField(LORN_FIELDS, data, r, v, error);
    default:
        return writeTableField(LORN_FIELDS, data, r, v, error);
    }
}

bool Linker::doPatchMell(Data &data, const reloc &r, const std::vector<syment> &symbols,
                         std::string &error)
{
    Debug("Linker::doPatchMell", 0);
    const syment *sym = symbolOf(r, symbols, error);
    if (!sym)
        return false;
    const uint32_t v = relocValue(*sym, r);
    const int32_t id = static_cast<int32_t>(cProcessor);
    const InstSet family = KD_FAMILY_MELL;

    switch (r.r_type) {
    case RELOCT_BANKSEL:
        // Bits 7 and 8 form the bank number. 0x1A0 has both set, which gives 0x1683 and 0x1703 on
        // a four-bank device.
        return writeSelection(data, r, getNumberOfBanks(id),
                              makeBitWord(bit(v, 7), family, 0x03, 5),
                              makeBitWord(bit(v, 8), family, 0x03, 6), error);
    case RELOCT_PAGESEL:
    case RELOCT_PAGESEL_WREG:
        return writeWords(data, r, makeWord(INST_MOVLW, family, (v >> 8) & 0xFF),
                          makeWord(INST_MOVWF, family, 0x0A), error);
    case RELOCT_IBANKSEL:
        // With two banks or fewer, bit 8 of an address selects nothing, so the word is left alone
        // and the relocation counts as done.
        if (getNumberOfBanks(id) <= 2)
            return true;
        return writeWords(data, r, makeBitWord(bit(v, 8), family, 0x03, 7), error);
    case RELOCT_PAGESEL_BITS:
        // These are the bits that the 11-bit call and goto fields leave out. 0x0800 on a two-page
        // device gives the first word alone, 0x158A.
        return writeSelection(data, r, getNumberOfPages(id),
                              makeBitWord(bit(v, 11), family, 0x0A, 3),
                              makeBitWord(bit(v, 12), family, 0x0A, 4), error);
    default:
        return writeTableField(MELL_FIELDS, data, r, v, error);
    }
}
