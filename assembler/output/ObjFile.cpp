// Object file of object mode: sections, symbols, relocations, line numbers.
#include "ObjFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <list>
#include <map>
#include <vector>

#include "Coff.h"
#include "CoreOps.h"
#include "Lister.h"
#include "NewTypes.h"
#include "ToolBox.h"

namespace kvasm {

namespace {

struct ObjSection {
    int32_t number;
    std::string name;
    bool packed;
    scnhdr hdr;
    int32_t symbol;
    std::vector<uint8_t> data;
    std::list<reloc> relocs;
    std::list<coff_lineno> lines;
};

struct ObjState {
    std::string fileName;
    std::vector<ObjSection> sections;   // in order of definition
    std::map<std::string, std::vector<int>> sectionsNamed;   // each name's indexes, ascending
    int current = -1, returnTo = -1;
    size_t pass2Next = 0;
    uint32_t sectionFlags = 0;
    uint32_t overlaySize = 0;
    // The section that ended last and the location counter where it ended.
    int ended = -1;
    uint32_t endedAt = 0;
    std::vector<syment> symbols;   // auxiliary entries included
    std::vector<int> kinds;        // AUX_ kind of each slot
    std::map<int, std::string> strings;
    uint32_t stringTableSize = 4;
    bool pass2 = false;
};

ObjState s_obj;

bool s_rusk() { return g.Family == FAMILY_RUSK; }

// A name of at most 7 characters inline, a longer one in the string table.
template <class Header> void s_setName(Header &h, char *field, const std::string &name)
{
    std::memset(field, 0, 8);
    if (name.size() <= 7) {
        std::memcpy(field, name.data(), name.size());
        return;
    }
    uint32_t offset = s_obj.stringTableSize;
    s_obj.strings[static_cast<int>(offset)] = name;
    s_obj.stringTableSize += static_cast<uint32_t>(name.size()) + 1;
    uint8_t b[8] = {0, 0, 0, 0, static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8),
                    static_cast<uint8_t>(offset >> 16), static_cast<uint8_t>(offset >> 24)};
    std::memcpy(field, b, 8);
    (void)h;
}

int32_t s_addSymbol(const syment &s, int auxKind, const syment *aux)
{
    int32_t index = static_cast<int32_t>(s_obj.symbols.size());
    s_obj.symbols.push_back(s);
    s_obj.kinds.push_back(AUX_NONE);
    if (aux) {
        s_obj.symbols.push_back(*aux);
        s_obj.kinds.push_back(auxKind);
    }
    return index;
}

int32_t s_specialSymbol(const std::string &name, int8_t sclass, uint32_t value)
{
    syment s;
    s_setName(s, s.n_name, name);
    s.n_value = value;
    s.n_scnum = -2;
    s.n_sclass = sclass;
    return s_addSymbol(s, AUX_NONE, nullptr);
}

ObjSection *s_current() { return s_obj.current >= 0 ? &s_obj.sections[static_cast<size_t>(s_obj.current)] : nullptr; }

// The current address in the section's units: bytes on Rusk, words elsewhere.
uint32_t s_address() { return s_rusk() ? g.LocationCounter : g.LocationCounter / 2; }

}  // namespace

void ResetObjectState() { s_obj = ObjState(); }

void OpenObjectFile(const std::string &name)
{
    ResetObjectState();
    s_obj.fileName = name;
}

// Start of pass 2: the sections are revisited in their order of creation.
static void s_startPass2()
{
    s_obj.pass2 = true;
    s_obj.current = s_obj.returnTo = -1;
    s_obj.pass2Next = 0;
    for (ObjSection &s : s_obj.sections) {
        s.data.clear();
        s.relocs.clear();
        s.lines.clear();
    }
}

void BeginSection(const std::string &name, uint32_t address, uint32_t flags, bool packed)
{
    // The last section of the name up to the current one.
    int found = -1;
    auto named = s_obj.sectionsNamed.find(name);
    if (named != s_obj.sectionsNamed.end()) {
        auto after = std::upper_bound(named->second.begin(), named->second.end(), s_obj.current);
        if (after != named->second.begin())
            found = *(after - 1);
    }
    if (found >= 0) {
        ObjSection &s = s_obj.sections[static_cast<size_t>(found)];
        if (!(flags & SCN_OVERLAY) || s.hdr.s_flags != flags) {
            // Refused: the section that was open goes on where it ended,
            // so that its size never runs backwards.
            ReportError(54, "section " + name);
            s_obj.current = s_obj.ended;
            g.LocationCounter = s_obj.endedAt;
            return;
        }
        s_obj.overlaySize = s.hdr.s_size;
        s_obj.sectionFlags = flags;
        s_obj.returnTo = s_obj.current;
        s_obj.current = found;
        if (s.hdr.s_paddr != address) {
            // The overlay goes on at its own start, not at the address given.
            ReportError(55, "");
            g.LocationCounter = s.hdr.s_paddr * (s_rusk() ? 1u : 2u);
        }
        return;
    }
    s_obj.overlaySize = 0;
    s_obj.sectionFlags = flags;
    s_obj.returnTo = s_obj.current;
    if (g.Pass1) {
        ObjSection s;
        s.number = static_cast<int32_t>(s_obj.sections.size()) + 1;
        s.name = name;
        s.packed = packed;
        s_setName(s.hdr, s.hdr.s_name, name);
        s.hdr.s_paddr = s.hdr.s_vaddr = address;
        s.hdr.s_flags = flags;
        s_obj.sections.push_back(s);
        s_obj.current = s_obj.returnTo = static_cast<int>(s_obj.sections.size()) - 1;
        s_obj.sectionsNamed[name].push_back(s_obj.current);
        s_obj.sections.back().symbol = AddObjectSymbol(name, SYM_SECTION, static_cast<int32_t>(address));
        return;
    }
    if (s_obj.pass2Next >= s_obj.sections.size())
        return;   // pass 2 met a section pass 1 did not: its code was refused there
    s_obj.current = s_obj.returnTo = static_cast<int>(s_obj.pass2Next++);
}

void EndSection()
{
    ObjSection *s = s_current();
    s_obj.ended = s_obj.current;
    s_obj.endedAt = g.LocationCounter;
    if (!s || s_obj.sectionFlags == 0)
        return;
    // A section never ends before its start (its size would wrap round).
    if (s->hdr.s_flags & SCN_CODE) {
        const uint32_t start = (s_rusk() ? 1 : 2) * s->hdr.s_paddr;
        const uint32_t end = g.LocationCounter;
        s->hdr.s_size = end > start ? end - start : 0;
        return;
    }
    uint32_t size = s_address() > s->hdr.s_paddr ? s_address() - s->hdr.s_paddr : 0;
    if ((s->hdr.s_flags & SCN_OVERLAY) && s_obj.overlaySize > size)
        size = s_obj.overlaySize;
    s->hdr.s_size = size;
    s_obj.current = s_obj.returnTo;
}

void CloseSection()
{
    EndSection();
    s_obj.current = s_obj.returnTo = -1;
    s_obj.sectionFlags = 0;
}

bool InSection() { return s_current() != nullptr; }
uint32_t CurrentSectionFlags() { return s_current() ? s_current()->hdr.s_flags : 0; }
int32_t CurrentSectionNumber() { return s_current() ? s_current()->number : 0; }
std::string CurrentSectionName() { return s_current() ? s_current()->name : ""; }
bool CurrentSectionPacked() { return s_current() && s_current()->packed; }

int32_t AddObjectSymbol(const std::string &name, uint8_t kind, int32_t value)
{
    ObjSection *sec = s_current();
    if (!sec && kind != SYM_EXTERNAL) {
        ReportError(50, "");
        return 0;
    }
    syment s;
    s_setName(s, s.n_name, name);
    s.n_value = static_cast<uint32_t>(value);
    s.n_scnum = kind == SYM_EXTERNAL ? 0 : static_cast<int16_t>(sec->number);
    if (kind == SYM_EXTERNAL || kind == SYM_GLOBAL)
        s.n_sclass = 2;
    else if (kind == SYM_SECTION)
        s.n_sclass = 109;
    else
        s.n_sclass = (sec->hdr.s_flags & (SCN_IDATA | SCN_UDATA)) ? 3 : 6;
    if (kind != SYM_SECTION)
        return s_addSymbol(s, AUX_NONE, nullptr);
    s.n_numaux = 1;
    syment aux = makeAux(aux_scn());
    return s_addSymbol(s, AUX_SCN, &aux);
}

void MarkSymbolExternal(int32_t index)
{
    if (index >= 0 && static_cast<size_t>(index) < s_obj.symbols.size())
        s_obj.symbols[static_cast<size_t>(index)].n_sclass = 2;
}

int32_t AddFileSymbol(const std::string &name)
{
    syment s;
    s_setName(s, s.n_name, ".file");
    s.n_scnum = -2;
    s.n_sclass = 103;
    s.n_numaux = 1;
    aux_file a;
    a.x_offset = s_obj.stringTableSize;
    a.x_incline = g.LineNumber;
    s_obj.strings[static_cast<int>(s_obj.stringTableSize)] = name;
    s_obj.stringTableSize += static_cast<uint32_t>(name.size()) + 1;
    syment aux = makeAux(a);
    return s_addSymbol(s, AUX_FILE, &aux);
}

void AddEofSymbol() { s_specialSymbol(".eof", 107, 0); }

void AddListSymbol(bool on) { s_specialSymbol(on ? ".list" : ".nolist", 108, g.LineNumber); }

void StartObjectPass()
{
    if (g.Pass1) {
        s_obj.current = s_obj.returnTo = -1;
        s_obj.sectionFlags = 0;
    } else {
        s_startPass2();
    }
}

void WriteSectionByte(uint8_t byte)
{
    if (ObjSection *s = s_current())
        s->data.push_back(byte);
}

void AddLineNumber()
{
    ObjSection *s = s_current();
    if (!s)
        return;
    coff_lineno l;
    l.l_srcndx = static_cast<uint32_t>(g.LineFileSymbol);
    l.l_lnno = g.LineNumber;
    l.l_paddr = s_address();
    s->lines.push_back(l);
}

bool AddRelocation(int32_t symbol, int16_t offset)
{
    ObjSection *s = s_current();
    if (g.Pass1 || !s)
        return false;
    reloc r;
    if (s->hdr.s_flags & SCN_CODE) {
        // A byte packed into a word is relocated at its own byte; the word
        // families store the first byte of a word in its high half.
        uint32_t base = g.LocationCounter;
        if (g.PackingData) {
            base = g.DataByteAddress;
            bool lowFirst = s_rusk() || g.Family == FAMILY_DATA8 || g.Family == FAMILY_DATA16;
            if (!lowFirst)
                base ^= 1;
        }
        r.r_vaddr = base - (s_rusk() ? 1 : 2) * s->hdr.s_paddr;
    } else {
        r.r_vaddr = s_address() - s->hdr.s_paddr;
    }
    r.r_symndx = static_cast<uint32_t>(symbol);
    r.r_offset = offset;
    r.r_type = g.RelocationType;
    s->relocs.push_back(r);
    // Two-word Rusk instructions carry the second half in their second word.
    if (s_rusk()) {
        uint16_t second = r.r_type == RELOCT_CALL || r.r_type == RELOCT_GOTO ? RELOCT_CALL2
                          : r.r_type == RELOCT_LFSR1                        ? RELOCT_LFSR2
                          : r.r_type == RELOCT_SCNEND_LFSR1                 ? RELOCT_SCNEND_LFSR2
                                                                            : 0;
        if (second) {
            r.r_vaddr += 2;
            r.r_type = second;
            s->relocs.push_back(r);
        }
    }
    return true;
}

bool WriteObjectFile()
{
    EndSection();
    AddEofSymbol();
    Coff c;
    c.cName = s_obj.fileName;
    c.cFileHdr.f_opthdr = opthdr::SIZE;
    c.cFileHdr.f_flags = static_cast<uint16_t>((g.Generic ? F_GENERIC : 0) | (g.ExtendedRequest == 1 ? F_EXTENDED : 0));
    c.cOptHdr.magic = COFF_OPTHDR_MAGIC;
    int major = 0, minor = 0, release = 0;
    std::sscanf(VersionText().c_str(), "%d.%d.%d", &major, &minor, &release);
    c.cOptHdr.vstamp = static_cast<uint32_t>(major * 10000 + minor * 100 + release);
    c.cOptHdr.proc_type = g.GenericRusk && g.ExtendedRequest == 1 ? 0x4620 : g.DeviceType;
    switch (g.Family) {
    case FAMILY_LORN: c.cOptHdr.rom_width_bits = 12; break;
    case FAMILY_MELL: c.cOptHdr.rom_width_bits = 14; break;
    case FAMILY_NEDD: case FAMILY_NEDD_MUL: case FAMILY_DATA16: c.cOptHdr.rom_width_bits = 16; break;
    default: c.cOptHdr.rom_width_bits = 8; break;
    }
    c.cOptHdr.ram_width_bits = 8;
    for (ObjSection &s : s_obj.sections) {
        c.cScnNum[s.number] = s.name;
        c.cScnHdr[s.name] = s.hdr;
        // An uninitialised section has no contents; its size stands in a
        // buffer the writer does not write.
        c.cRawData[s.name] = (s.hdr.s_flags & SCN_UDATA) ? Data(s.hdr.s_size)
                                                          : Data(static_cast<uint32_t>(s.data.size()), s.data.data());
        c.cRelocs[s.name] = s.relocs;
        c.cLines[s.name] = s.lines;
        aux_scn a;
        a.x_scnlen = (s.hdr.s_flags & SCN_UDATA) ? s.hdr.s_size : static_cast<uint32_t>(s.data.size());
        a.x_nreloc = static_cast<uint16_t>(s.relocs.size());
        a.x_nlinno = static_cast<uint16_t>(s.lines.size());
        setAux(s_obj.symbols[static_cast<size_t>(s.symbol) + 1], a);
    }
    c.cSymTab = s_obj.symbols;
    c.cSymKind = s_obj.kinds;
    c.cStrTab = s_obj.strings;
    c.preWrite();
    // The start-up time in seconds since 1970 UTC, as every tool of the
    // toolchain writes and reads the stamp.
    c.cFileHdr.f_timdat = static_cast<uint32_t>(RunStartTime().stamp);
    bool ok = c.write();
    s_obj.sections.clear();
    s_obj.sectionsNamed.clear();
    return ok;
}

void DeleteObjectFile()
{
    if (!s_obj.fileName.empty())
        std::remove(s_obj.fileName.c_str());
}

}  // namespace kvasm
