// Assembly of the absolute output module: section numbering, symbol table
// with rebased indexes, raw data, line numbers, section and file headers.
#include "Linker.h"

#include <cassert>
#include <set>

#include "UtMisc.h"
#include "Version.h"
#include "kdinst.h"

namespace {

// Offset just past the last string of a table and its NUL (4 when empty).
int nextStringOffset(const Coff::StringTable &strTab)
{
    // The first four bytes of a COFF string table hold its length, so the lowest offset a string
    // can have is 4.
    if (strTab.empty())
        return 4;
    // The map is ordered by offset, so the last entry is the one furthest into the table. A
    // 9-character name at offset 4 ends with its NUL at 13, giving 14.
    const auto &last = *strTab.rbegin();
    return last.first + static_cast<int>(last.second.size()) + 1;
}

// Adds `base` to the u32 at byte `offset` of an auxiliary slot.
void rebaseIndex(syment &slot, size_t offset, uint32_t base)
{
    // An auxiliary record shares the slot type of a symbol, so its index is reached through the
    // slot's byte form, changed in little-endian order and packed back.
    uint8_t b[syment::SIZE];
    slot.toBytes(b);
    putLE32(b + offset, getLE32(b + offset) + base);
    slot = syment::fromBytes(b);
}

} // namespace

// A name of up to 8 characters fits in the name field of the symbol or header itself; only a
// longer one needs a string table entry, and it is added once.
void Linker::addLongString(const std::string &name)
{
    if (name.size() <= 8)
        return;
    if (cOutStrIndex.count(name) == 0)
        addOutputString(nextStringOffset(cOutput.cStrTab), name);
}

// Adds a string to the output's table; a later equal string keeps the
// first one's offset in the index, as a search from the table's start finds.
void Linker::addOutputString(int offset, const std::string &s)
{
    cOutput.cStrTab[offset] = s;
    cOutStrIndex.emplace(s, offset);
}

// Converts a memory's width in bits to bytes per address. The width of the memory asked for must
// already be set. A Mell device gives 2 for rom and 1 for ram, a Rusk device 1 for rom.
uint16_t Linker::bytesPerLocation(MemType memType) const
{
    assert((memType == rom) || (memType == ram));
    if (memType == rom) {
        assert(cRomWidthBits);
        return bytes_per_location_helper(cRomWidthBits);
    }
    assert(cRamWidthBits);
    return bytes_per_location_helper(cRamWidthBits);
}

// Protected pages count as well: pages of 0x100 and 0x10 locations give 0x110.
uint32_t Linker::calcProgMemSize()
{
    uint32_t total = 0;
    for (const Memory &m : cCodePage)
        total += m.size();
    return total;
}

// Numbers sections from 1 in the order the modules first mention them, each data section followed
// at once by its ROM image. Must run before buildOutputSymbolTbl, which translates section numbers
// through this table.
bool Linker::buildOutputScnNum(std::string &)
{
    std::set<std::string> numbered;
    auto number = [&](const std::string &name) {
        // The name is inserted before the size is read, so the first section gets 1 and numbers
        // have no gaps.
        if (numbered.insert(name).second)
            cOutput.cScnNum[static_cast<int>(numbered.size())] = name;
    };
    for (const Coff *c : cCoff)
        for (const auto &s : c->cScnNum) {
            // A section already met in an earlier module keeps its number; parts from several
            // modules share one output section.
            if (numbered.count(s.second))
                continue;
            number(s.second);
            auto t = cScnType.find(s.second);
            if (t != cScnType.end() && t->second == Coff::data)
                number(getInitImageName(s.second));
        }
    if (!sectionTobeStripped(cInitScnName))
        number(cInitScnName);
    if (cHasStackDesc)
        number(cStackScnName);
    return true;
}

// Copies the modules' symbol slots one for one in cCoff order, so an output index is the module's
// own index plus the slots of the modules before it.
bool Linker::buildOutputSymbolTbl(std::string &)
{
    if (cStrip)
        return true;
    // Inverts cScnNum so that a module's section number can go through its name to the output
    // number.
    std::map<std::string, int16_t> outNum;
    for (const auto &s : cOutput.cScnNum)
        outNum[s.second] = static_cast<int16_t>(s.first);

    uint32_t base = 0;
    for (const Coff *c : cCoff) {
        // Kept for buildOutputLineInfo, which shifts line entries by the same base.
        cSymIndexBase[c->cName] = static_cast<int>(base);
        const size_t count = c->cSymTab.size();
        for (size_t i = 0; i < count;) {
            syment sym = c->cSymTab[i];
            // Zero (undefined) and negative numbers (such as absolute) name no section and pass
            // through unchanged.
            if (sym.n_scnum > 0) {
                auto own = c->cScnNum.find(sym.n_scnum);
                // A section number whose section the module no longer has
                // (erased for being empty) would name an unrelated output
                // section; such a symbol becomes absolute.
                sym.n_scnum = own == c->cScnNum.end() ? N_ABS : outNum[own->second];
            }
            cOutput.cSymTab.push_back(sym);
            cOutput.cSymKind.push_back(AUX_NONE);
            const size_t numaux = c->cSymTab[i].n_numaux;
            // The second condition keeps a symbol whose auxiliary count runs past the table from
            // reading beyond its end.
            for (size_t a = 0; a < numaux && i + 1 + a < count; ++a) {
                syment aux = c->cSymTab[i + 1 + a];
                // Only the first auxiliary slot takes its kind from the symbol. Further ones are
                // marked as call records and copied with their index unchanged.
                int kind = AUX_FCN_CALLS;
                if (a == 0) {
                    kind = hasAux(c->cSymTab[i]);
                    switch (kind) {
                    case AUX_TAG:
                    case AUX_BOBF:
                        rebaseIndex(aux, 12, base);
                        break;
                    case AUX_EOS:
                    case AUX_ARR:
                    case AUX_VAR:
                        rebaseIndex(aux, 0, base);
                        break;
                    // Both the tag index and the end index move, even when zero: with a base of 5,
                    // indexes 0 and 4 become 5 and 9.
                    case AUX_FCN:
                        rebaseIndex(aux, 0, base);
                        rebaseIndex(aux, 12, base);
                        break;
                    default:
                        break;
                    }
                }
                cOutput.cSymTab.push_back(aux);
                cOutput.cSymKind.push_back(kind);
            }
            i += 1 + numaux;
        }
        // Auxiliary slots are counted too, since indexes address slots and not symbols.
        base += static_cast<uint32_t>(count);
    }

    // Appended after the modules' symbols so that no base computed above shifts. They have no
    // section, hence N_ABS.
    for (const auto &z : cSymbolsToAdd) {
        syment sym;
        Coff::setName(sym, cOutStrIndex, z.first);
        sym.n_value = static_cast<uint32_t>(z.second);
        sym.n_scnum = N_ABS;
        cOutput.cSymTab.push_back(sym);
        cOutput.cSymKind.push_back(AUX_NONE);
    }
    return true;
}

// An image of program-memory data for `data`: a copy when a program word is
// a multiple of 8 bits, else one RETLW word per data byte.
Data Linker::romImage(const Data &data) const
{
    // Equal sizes mean that program words hold whole bytes and the data can be stored as it is.
    // Otherwise the image must be twice as long: 3 data bytes become 6.
    const uint32_t size = getInitImageSize(data.size());
    if (size == data.size())
        return data;
    Data image(size);
    const uint8_t *in = data.bytes();
    uint8_t *out = image.bytes();
    for (uint32_t k = 0; k < data.size(); ++k) {
        uint16_t word = 0;
        setInstType(&word, INST_RETLW, static_cast<InstSet>(cInstSet));
        setOperandOne(&word, in[k], static_cast<InstSet>(cInstSet));
        putLE16(out + 2 * k, word);
    }
    return image;
}

bool Linker::buildOutputRawData(std::string &)
{
    // Buffers get their full size first, so each module's part can be copied to its own offset
    // whatever the order.
    for (const auto &s : cScnSize)
        cOutput.cRawData[s.first] = Data(s.second);

    for (const Coff *c : cCoff)
        for (const auto &s : c->cScnNum) {
            const std::string &name = s.second;
            auto t = cScnType.find(name);
            if (t != cScnType.end() && t->second == Coff::bss)
                continue;
            auto m = cScnMem.find(name);
            assert(m != cScnMem.end() && m->second->isAllocated(name));
            const Memory &mem = *m->second;
            auto raw = c->cRawData.find(name);
            if (raw == c->cRawData.end() || raw->second.size() == 0)
                continue;
            const uint32_t size = mem.getLoadedSize(c->cName, name);
            assert(size == raw->second.size());
            // Load addresses count locations, not bytes, so the distance from the section's start
            // is scaled. With one byte per location, a part loaded 4 locations in lands at byte 4.
            // The product is taken in 64 bits so that it cannot wrap before the bounds assertion.
            const uint64_t offset =
                static_cast<uint64_t>(mem.getLoadedStart(c->cName, name) -
                                      mem.getAllocatedStart(name)) *
                bytesPerLocation(mem.type());
            Data &out = cOutput.cRawData[name];
            assert(offset + size <= out.size());
            std::copy(raw->second.bytes(), raw->second.bytes() + size, out.bytes() + offset);
        }

    // Must follow the copying above, because an image is made from the completed data section.
    for (const auto &s : cScnSize) {
        auto t = cScnType.find(s.first);
        if (t != cScnType.end() && t->second == Coff::data)
            cOutput.cRawData[getInitImageName(s.first)] = romImage(cOutput.cRawData[s.first]);
    }
    if (!sectionTobeStripped(cInitScnName))
        cOutput.cRawData[cInitScnName] = romImage(cInitTable);
    if (cHasStackDesc)
        cOutput.cRawData[cStackScnName] = Data(cStackDesc.getSize());
    return true;
}

// Runs after buildOutputSymbolTbl, which fills cSymIndexBase. Only text sections contribute, and
// parts of one section follow each other in module order.
bool Linker::buildOutputLineInfo(std::string &)
{
    if (cStrip)
        return true;
    for (const Coff *c : cCoff) {
        const uint32_t base = static_cast<uint32_t>(cSymIndexBase[c->cName]);
        for (const auto &s : c->cScnNum) {
            auto t = cScnType.find(s.second);
            auto lines = c->cLines.find(s.second);
            if (t == cScnType.end() || t->second != Coff::text || lines == c->cLines.end())
                continue;
            std::vector<coff_lineno> &out = cOutput.cLines[s.second];
            // The entry is taken by value, so the shift leaves the input module's own indexes as
            // they were.
            for (coff_lineno l : lines->second) {
                l.l_srcndx += base;
                l.l_fcnndx += base;
                out.push_back(l);
            }
        }
    }
    return true;
}

// Must precede buildOutputScnHdrs, where Coff::setName is handed cOutStrIndex for names too long
// for the header, such as ".longdata_i".
bool Linker::addInitScnNames(std::string &)
{
    for (const auto &t : cScnType)
        if (t.second == Coff::data)
            addLongString(getInitImageName(t.first));
    return true;
}

// The section must already be placed: its address comes from the memory that holds it.
void Linker::makeOutputScnHdr(const std::string &name, Coff::ScnType type, bool absolute,
                              bool shared, bool access)
{
    scnhdr &h = cOutput.cScnHdr[name];
    Coff::setName(h, cOutStrIndex, name);
    auto m = cScnMem.find(name);
    assert(m != cScnMem.end());
    h.s_paddr = m->second->getAllocatedStart(name);
    h.s_vaddr = 0;
    Coff::setScnFlags(h, type, absolute, shared, access);
}

bool Linker::buildOutputScnHdrs(std::string &)
{
    // A section without an entry counts as not flagged.
    auto flag = [](const std::map<std::string, bool> &m, const std::string &name) {
        auto it = m.find(name);
        return it != m.end() && it->second;
    };
    for (const auto &t : cScnType) {
        makeOutputScnHdr(t.first, t.second, flag(cScnAbs, t.first), flag(cScnShare, t.first),
                         flag(cScnAccess, t.first));
        // The image has its own address in program memory and does not inherit the absolute,
        // shared or access flags of its data section.
        if (t.second == Coff::data)
            makeOutputScnHdr(getInitImageName(t.first), Coff::romdata, false, false, false);
    }
    if (!sectionTobeStripped(cInitScnName))
        makeOutputScnHdr(cInitScnName, Coff::romdata, false, false, false);
    if (cHasStackDesc)
        makeOutputScnHdr(cStackScnName, Coff::bss, false, false, false);
    return true;
}

bool Linker::buildOutputHdrs(std::string &)
{
    // The first module supplies both magic numbers; with no modules, defaults are used.
    const Coff *first = cCoff.empty() ? nullptr : cCoff.front();
    cOutput.cFileHdr.f_magic = first ? first->cFileHdr.f_magic : COFF_MAGIC;
    cOutput.cFileHdr.f_opthdr = COFF_OPTHDR_SIZE;
    // F_LNNO and F_LSYMS state that line numbers and local symbols are absent, so they are set
    // exactly when buildOutputSymbolTbl and buildOutputLineInfo leave their tables empty.
    uint16_t flags = cStrip ? (F_EXEC | F_LNNO | F_LSYMS) : F_EXEC;
    if (cExtended)
        flags |= F_EXTENDED;
    cOutput.cFileHdr.f_flags = flags;
    cOutput.cOptHdr.magic = first ? first->cOptHdr.magic : 0;
    cOutput.cOptHdr.vstamp = Version::linker_stamp();
    cOutput.cOptHdr.proc_type = getQelProcType(static_cast<int32_t>(cProcessor)) & 0xFFFFu;
    cOutput.cOptHdr.rom_width_bits = cRomWidthBits;
    cOutput.cOptHdr.ram_width_bits = cRamWidthBits;
    cOutput.cName = cOutputFile;
    return true;
}
