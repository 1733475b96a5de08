// Object file of object mode: sections, symbols, relocations, line numbers.
#include "ObjFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "CoreOps.h"
#include "Device.h"
#include "Diagnostics.h"
#include "ObjectModule.h"
#include "RunState.h"
#include "SymTab.h"
#include "ToolBox.h"
#include "Types.h"
#include "platform.h"

namespace kvasm {

bool ObjFile::rusk() const { return device_.Family == KD_FAMILY_RUSK; }

// A name of at most 7 characters inline, a longer one in the string table.
void ObjFile::setName(char *field, const std::string &name)
{
    std::memset(field, 0, 8);
    if (name.size() <= 7) {
        std::memcpy(field, name.data(), name.size());
        return;
    }
    uint32_t offset = stringTableSize_;
    strings_[static_cast<int>(offset)] = name;
    stringTableSize_ += static_cast<uint32_t>(name.size()) + 1;
    uint8_t b[8] = {0, 0, 0, 0, static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8),
                    static_cast<uint8_t>(offset >> 16), static_cast<uint8_t>(offset >> 24)};
    std::memcpy(field, b, 8);
}

int32_t ObjFile::addSymbol(const syment &s, int auxKind, const syment *aux)
{
    int32_t index = static_cast<int32_t>(symbols_.size());
    symbols_.push_back(s);
    kinds_.push_back(AUX_NONE);
    if (aux) {
        symbols_.push_back(*aux);
        kinds_.push_back(auxKind);
    }
    return index;
}

int32_t ObjFile::specialSymbol(const std::string &name, int8_t sclass, uint32_t value)
{
    syment s;
    setName(s.n_name, name);
    s.n_value = value;
    s.n_scnum = -2;
    s.n_sclass = sclass;
    return addSymbol(s, AUX_NONE, nullptr);
}

ObjFile::Section *ObjFile::current() { return current_ >= 0 ? &sections_[static_cast<size_t>(current_)] : nullptr; }

const ObjFile::Section *ObjFile::current() const
{
    return current_ >= 0 ? &sections_[static_cast<size_t>(current_)] : nullptr;
}

// The current address in the section's units: bytes on Rusk, words elsewhere.
uint32_t ObjFile::unitAddress() const { return rusk() ? run_.LocationCounter : run_.LocationCounter / 2; }

void ObjFile::OpenObjectFile(const std::string &name)
{
    // The object is written at the end of the run; a directory or anything
    // else that is no file under its name is refused now, and stays.
    if (OutputRefused(diag_, name, "object file")) {
        diag_.CannotOpenMessage(name, "object file");
        return;
    }
    fileName_ = name;
    sections_.clear();
    sectionsNamed_.clear();
    current_ = returnTo_ = ended_ = -1;
    pass2Next_ = 0;
    sectionFlags_ = overlaySize_ = endedAt_ = 0;
    symbols_.clear();
    kinds_.clear();
    strings_.clear();
    stringTableSize_ = 4;
}

// Start of pass 2: the sections are revisited in their order of creation.
void ObjFile::startPass2()
{
    current_ = returnTo_ = -1;
    pass2Next_ = 0;
    for (Section &s : sections_) {
        s.data.clear();
        s.relocs.clear();
        s.lines.clear();
    }
}

void ObjFile::BeginSection(const std::string &name, uint32_t address, uint32_t flags, bool packed)
{
    // The last section of the name up to the current one.
    int found = -1;
    auto named = sectionsNamed_.find(name);
    if (named != sectionsNamed_.end()) {
        auto after = std::upper_bound(named->second.begin(), named->second.end(), current_);
        if (after != named->second.begin())
            found = *(after - 1);
    }
    if (found >= 0) {
        Section &s = sections_[static_cast<size_t>(found)];
        if (!(flags & SCN_OVERLAY) || s.hdr.s_flags != flags) {
            // Refused: the section that was open goes on where it ended,
            // so that its size never runs backwards.
            diag_.ReportError(54, "section " + name);
            current_ = ended_;
            run_.LocationCounter = endedAt_;
            return;
        }
        overlaySize_ = s.hdr.s_size;
        sectionFlags_ = flags;
        returnTo_ = current_;
        current_ = found;
        if (s.hdr.s_paddr != address) {
            // The overlay goes on at its own start, not at the address given.
            diag_.ReportError(55, "");
            run_.LocationCounter = s.hdr.s_paddr * (rusk() ? 1u : 2u);
        }
        return;
    }
    overlaySize_ = 0;
    sectionFlags_ = flags;
    returnTo_ = current_;
    if (run_.Pass1) {
        Section s;
        s.number = static_cast<int32_t>(sections_.size()) + 1;
        s.name = name;
        s.packed = packed;
        setName(s.hdr.s_name, name);
        s.hdr.s_paddr = s.hdr.s_vaddr = address;
        s.hdr.s_flags = flags;
        sections_.push_back(s);
        current_ = returnTo_ = static_cast<int>(sections_.size()) - 1;
        sectionsNamed_[name].push_back(current_);
        sections_.back().symbol = AddObjectSymbol(name, SYM_SECTION, static_cast<int32_t>(address));
        return;
    }
    if (pass2Next_ >= sections_.size())
        return;   // pass 2 met a section pass 1 did not: its code was refused there
    current_ = returnTo_ = static_cast<int>(pass2Next_++);
}

void ObjFile::EndSection()
{
    Section *s = current();
    ended_ = current_;
    endedAt_ = run_.LocationCounter;
    if (!s || sectionFlags_ == 0)
        return;
    // A section never ends before its start (its size would wrap round).
    if (s->hdr.s_flags & SCN_CODE) {
        const uint32_t start = (rusk() ? 1 : 2) * s->hdr.s_paddr;
        const uint32_t end = run_.LocationCounter;
        s->hdr.s_size = end > start ? end - start : 0;
        return;
    }
    uint32_t size = unitAddress() > s->hdr.s_paddr ? unitAddress() - s->hdr.s_paddr : 0;
    if ((s->hdr.s_flags & SCN_OVERLAY) && overlaySize_ > size)
        size = overlaySize_;
    s->hdr.s_size = size;
    current_ = returnTo_;
}

void ObjFile::CloseSection()
{
    EndSection();
    current_ = returnTo_ = -1;
    sectionFlags_ = 0;
}

uint32_t ObjFile::CurrentSectionFlags() const { return current() ? current()->hdr.s_flags : 0; }
int32_t ObjFile::CurrentSectionNumber() const { return current() ? current()->number : 0; }
std::string ObjFile::CurrentSectionName() const { return current() ? current()->name : ""; }
bool ObjFile::CurrentSectionPacked() const { return current() && current()->packed; }

int32_t ObjFile::AddObjectSymbol(const std::string &name, uint8_t kind, int32_t value)
{
    Section *sec = current();
    if (!sec && kind != SYM_EXTERNAL) {
        diag_.ReportError(50, "");
        return 0;
    }
    syment s;
    setName(s.n_name, name);
    s.n_value = static_cast<uint32_t>(value);
    s.n_scnum = kind == SYM_EXTERNAL ? 0 : static_cast<int16_t>(sec->number);
    if (kind == SYM_EXTERNAL || kind == SYM_GLOBAL)
        s.n_sclass = 2;
    else if (kind == SYM_SECTION)
        s.n_sclass = 109;
    else
        s.n_sclass = (sec->hdr.s_flags & (SCN_IDATA | SCN_UDATA)) ? 3 : 6;
    if (kind != SYM_SECTION)
        return addSymbol(s, AUX_NONE, nullptr);
    s.n_numaux = 1;
    syment aux = makeAux(aux_scn());
    return addSymbol(s, AUX_SCN, &aux);
}

void ObjFile::MarkSymbolExternal(int32_t index)
{
    if (index >= 0 && static_cast<size_t>(index) < symbols_.size())
        symbols_[static_cast<size_t>(index)].n_sclass = 2;
}

int32_t ObjFile::AddFileSymbol(const std::string &name)
{
    syment s;
    setName(s.n_name, ".file");
    s.n_scnum = -2;
    s.n_sclass = 103;
    s.n_numaux = 1;
    aux_file a;
    a.x_offset = stringTableSize_;
    a.x_incline = run_.LineNumber;
    strings_[static_cast<int>(stringTableSize_)] = name;
    stringTableSize_ += static_cast<uint32_t>(name.size()) + 1;
    syment aux = makeAux(a);
    return addSymbol(s, AUX_FILE, &aux);
}

void ObjFile::AddEofSymbol() { specialSymbol(".eof", 107, 0); }

void ObjFile::AddListSymbol(bool on) { specialSymbol(on ? ".list" : ".nolist", 108, run_.LineNumber); }

void ObjFile::StartObjectPass()
{
    if (run_.Pass1) {
        current_ = returnTo_ = -1;
        sectionFlags_ = 0;
    } else {
        startPass2();
    }
}

void ObjFile::writeSectionByte(uint8_t byte)
{
    if (Section *s = current())
        s->data.push_back(byte);
}

void ObjFile::word(uint32_t at, const StoredWord &w)
{
    if (Section *s = current()) {
        coff_lineno l;
        l.l_srcndx = static_cast<uint32_t>(run_.LineFileSymbol);
        l.l_lnno = run_.LineNumber;
        l.l_paddr = rusk() ? at : at / 2;
        s->lines.push_back(l);
    }
    for (unsigned i = 0; i < w.count; ++i)
        writeSectionByte(w.bytes[i]);
}

void ObjFile::dataByte(uint32_t, uint8_t b) { writeSectionByte(b); }

void ObjFile::configByte(uint32_t, uint8_t b) { writeSectionByte(b); }

bool ObjFile::AddRelocation(int32_t symbol, int16_t offset, const RelocationSite &site)
{
    Section *s = current();
    if (run_.Pass1 || !s)
        return false;
    reloc r;
    if (s->hdr.s_flags & SCN_CODE) {
        // A byte packed into a word is relocated at its own byte; the word
        // families store the first byte of a word in its high half.
        uint32_t base = run_.LocationCounter;
        if (site.packedByte) {
            base = site.byteAddress;
            bool lowFirst = rusk() || device_.DataOnly();
            if (!lowFirst)
                base ^= 1;
        }
        r.r_vaddr = base - (rusk() ? 1 : 2) * s->hdr.s_paddr;
    } else {
        r.r_vaddr = unitAddress() - s->hdr.s_paddr;
    }
    r.r_symndx = static_cast<uint32_t>(symbol);
    r.r_offset = offset;
    r.r_type = site.type;
    s->relocs.push_back(r);
    // Two-word Rusk instructions carry the second half in their second word.
    if (rusk()) {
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

bool ObjFile::WriteObjectFile()
{
    // The object of an assembly that counted errors is never written (the
    // run fails and removes an object of an earlier run): its sections may
    // be what the errors left of them, such as two of one name.
    if (diag_.ErrorCount != 0) {
        sections_.clear();
        sectionsNamed_.clear();
        return true;
    }
    EndSection();
    AddEofSymbol();
    Coff c;
    c.cName = fileName_;
    c.cFileHdr.f_opthdr = opthdr::SIZE;
    c.cFileHdr.f_flags =
        static_cast<uint16_t>((device_.Generic ? F_GENERIC : 0) | (device_.ExtendedRequest == 1 ? F_EXTENDED : 0));
    c.cOptHdr.magic = COFF_OPTHDR_MAGIC;
    int major = 0, minor = 0, release = 0;
    std::sscanf(VersionText().c_str(), "%d.%d.%d", &major, &minor, &release);
    c.cOptHdr.vstamp = static_cast<uint32_t>(major * 10000 + minor * 100 + release);
    c.cOptHdr.proc_type = device_.GenericRusk && device_.ExtendedRequest == 1 ? 0x4620 : device_.DeviceType;
    switch (device_.Family) {
    case KD_FAMILY_LORN: c.cOptHdr.rom_width_bits = 12; break;
    case KD_FAMILY_MELL: c.cOptHdr.rom_width_bits = 14; break;
    case KD_FAMILY_NEDD: c.cOptHdr.rom_width_bits = 16; break;
    default: c.cOptHdr.rom_width_bits = device_.Data16() ? 16 : 8; break;
    }
    c.cOptHdr.ram_width_bits = 8;
    for (Section &s : sections_) {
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
        setAux(symbols_[static_cast<size_t>(s.symbol) + 1], a);
    }
    c.cSymTab = symbols_;
    c.cSymKind = kinds_;
    c.cStrTab = strings_;
    c.preWrite();
    // The start-up time in seconds since 1970 UTC, as every tool of the
    // toolchain writes and reads the stamp.
    c.cFileHdr.f_timdat = static_cast<uint32_t>(run_.Start.stamp);
    bool ok = c.write();
    sections_.clear();
    sectionsNamed_.clear();
    return ok;
}

void ObjFile::DeleteObjectFile()
{
    if (!fileName_.empty())
        plat_remove_file(fileName_);
}

}  // namespace kvasm
