// Absolute object file to COD model: directories per 64 KB region, code
// pages, memory map, source names and symbols.
#include "Coff2Cod.h"

#include "Coff.h"
#include "FileInfo.h"
#include "UtError.h"
#include "UtMisc.h"
#include "Version.h"
#include "kdproc.h"
#include "scnaddr.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

Coff2Cod::Coff2Cod()
    : cListOn(true), cPageLength(0), cLineCount(0),
      cHaveBannerTime(false), cBannerTime(0)
{
}

Coff2Cod::~Coff2Cod() {}

namespace {

// The COD or listing name of an object file: its directory, a backslash,
// its base name and the extension.
std::string besideObject(const std::string &objectName, const char *ext)
{
    // A directory that already ends in a separator gets no second one. Otherwise a backslash joins
    // the parts, whichever separator the object name used, so a/b.x/prog becomes a/b.x\prog.cod.
    FileInfo info(objectName);
    std::string name = info.basename() + ext;
    if (info.path().empty())
        return name;
    char lastChar = info.path().back();
    if (lastChar == '/' || lastChar == '\\')
        return info.path() + name;
    return info.path() + "\\" + name;
}

// The device type number of the object file.
int32_t procType(const Coff &coff) { return int32_t(coff.cOptHdr.proc_type & 0xFFFF); }

} // namespace

std::string Coff2Cod::listFileName(const std::string &objectName)
{
    return besideObject(objectName, ".lst");
}

std::string Coff2Cod::codFileNameFor(const std::string &objectName)
{
    return besideObject(objectName, ".cod");
}

// unitSize is the number of bytes behind one program address: the ROM width in bits rounded up to
// whole bytes, so widths of 12, 14 and 16 bits give 2 and a width of 8 gives 1. Section addresses
// are multiplied by it to get byte addresses.
Coff2Cod::Device Coff2Cod::deviceOf(const Coff &coff) const
{
    Device dev;
    int32_t id = convertQelProcType(procType(coff));
    dev.family = getInstSet(id);
    dev.unitSize = (getRomWidth(id) + 7) / 8;
    dev.extended = (coff.cFileHdr.f_flags & F_EXTENDED) ? 1 : 0;
    return dev;
}

// The steps append to the model's tables without clearing them, so each conversion needs a fresh
// object. Their order matters: the listing files its line records in the per-region tables that
// the raw data step sizes, and stamps them with the file numbers that the source step hands out.
// With noListing set no line records are made. The returned pointer is this object itself, not a
// new one to free.
Cod *Coff2Cod::transform(Coff &coff, int pageLength, bool noListing)
{
    if (!coff.isLinked())
        return nullptr;
    cPageLength = pageLength;
    cLineCount = 0;
    buildLineMap(coff);
    // An object file for a device the database does not know cannot be
    // converted: refuse it before any step asks the database about it.
    if (!isQelProcTypeSupported(procType(coff))) {
        std::ostringstream msg;
        msg << "Coff file '" << coff.cName << "' has an unknown processor type "
            << hexPrint(uint32_t(procType(coff)), 2) << ".";
        Error::report(Error::error, "Coff2Cod::transform()", msg.str(), false);
        return nullptr;
    }
    createDirectory(coff);
    if (!createRawDataAndMemoryMap(coff))
        return nullptr;
    if (!createSourceFileInfo(coff))
        return nullptr;
    if (!createSymbolTables(coff))
        return nullptr;
    if (!noListing && !createListFile(coff))
        return nullptr;
    return this;
}

void Coff2Cod::createDirectory(Coff &coff)
{
    // This directory stands for region 0 and is made even when no section lies there;
    // createRawDataAndMemoryMap adds one for each further region up to the highest one used.
    cDirectory.emplace_back();
    Directory &dir = cDirectory.back();
    cCodName = codFileNameFor(coff.cName);
    dir.setSource(cCodName);
    dir.setVersion(Version::coff2cod_short());
    dir.setNotice(Version::notice());
    dir.setProcessor(getQelProcName(convertQelProcType(procType(coff))));
    dir.IsExtended = (coff.cFileHdr.f_flags & F_EXTENDED) ? 1 : 0;
}

bool Coff2Cod::createRawDataAndMemoryMap(Coff &coff)
{
    const uint64_t unit = deviceOf(coff).unitSize;
    // Region 0 gets its entry in each table here, beside the directory made by createDirectory.
    // The tables share one index, the byte address shifted right by 16, and must stay equally
    // long.
    cMemoryMapList.emplace_back();
    cRawDataMap.emplace_back();
    cLineInfoTable.emplace_back();

    std::vector<ScnAddr> sections;
    for (const auto &scn : coff.cScnHdr) {
        Coff::ScnType kind = Coff::getScnType(scn.second);
        if (kind != Coff::text && kind != Coff::romdata)
            continue;
        auto data = coff.cRawData.find(scn.first);
        // Sections without contents are dropped here because the end address below is computed as
        // first + n - 1, which needs at least one byte.
        if (data == coff.cRawData.end() || data->second.size() == 0)
            continue;
        sections.emplace_back(scn.first, scn.second.s_paddr);
    }
    std::stable_sort(sections.begin(), sections.end(), scnaddr_less);
    if (sections.empty()) {
        Error::report(Error::error, "Coff2Cod::createRawDataAndMemoryMap()",
                      "Coff file '" + coff.cName +
                          "' must contain at least one 'code' or 'romdata' section.",
                      false);
        return false;
    }

    for (const ScnAddr &sa : sections) {
        const Data &data = coff.cRawData[sa.name];
        const uint8_t *bytes = data.bytes();
        const uint64_t n = data.size();
        // The product is taken in 64 bits so that a high word address cannot wrap. With two-byte
        // units, 5 bytes at address 0x10 run from byte 0x20 to 0x24. With one-byte units, 0x20
        // bytes at 0xFFF0 end at 0x1000F and so touch regions 0 and 1.
        const uint64_t first = unit * sa.address;
        const uint64_t last = first + n - 1;
        const uint64_t r0 = first >> 16, r1 = last >> 16;
        // A directory's HighAddr is 16 bits: program memory above 4 GB of
        // byte addresses has no directory to go into.
        if (r1 > 0xFFFF) {
            Error::report(Error::error, "Coff2Cod::createRawDataAndMemoryMap()",
                          "Section '" + sa.name + "' of Coff file '" + coff.cName +
                              "' lies beyond the addressable program memory.",
                          false);
            return false;
        }
        // A section far up the address space needs tens of thousands of
        // directories at once; they are not moved while they are made.
        cDirectory.reserve(r1 + 1);
        while (cDirectory.size() <= r1)
            addDirectory();

        uint64_t pos = 0;
        for (uint64_t r = r0; r <= r1; ++r) {
            unsigned start = r == r0 ? unsigned(first & 0xFFFF) : 0;
            unsigned end = r == r1 ? unsigned(last & 0xFFFF) : 0xFFFF;
            // The map ends on the last byte of a whole unit: with two-byte units an end of 0x24
            // becomes 0x25, while 0xFFFF stays as it is and so still fits 16 bits.
            unsigned lastByte = end + unsigned((end + 1) % unit);
            cMemoryMapList[r].push_back(MemoryMap(uint16_t(start), uint16_t(lastByte)));
            // Pages are 512 bytes and numbered within the region. Offset 0xFFF0 falls in page 127
            // at byte 496. Only the first and the last page of a range can be partly filled.
            for (unsigned p = start >> 9; p <= end >> 9; ++p) {
                unsigned from = p == (start >> 9) ? (start & 511) : 0;
                unsigned to = p == (end >> 9) ? (end & 511) : 511;
                // The index creates the page on first use. Two sections that share a page each
                // fill their own bytes of it, and where they overlap the later one in the sorted
                // order wins.
                Block &page = cRawDataMap[r][int(p)];
                std::memcpy(page.bytes() + from, bytes + pos, to - from + 1);
                pos += to - from + 1;
            }
        }
    }
    return true;
}

bool Coff2Cod::fileEntry(const Coff &coff, size_t i, aux_file &aux)
{
    // The entry sits in the slot after the symbol, so both the symbol's own count and the end of
    // the table are checked before that slot is read.
    if (coff.cSymTab[i].n_numaux < 1 || i + 1 >= coff.cSymTab.size())
        return false;
    aux = getAux<aux_file>(coff.cSymTab[i + 1]);
    return true;
}

bool Coff2Cod::createSourceFileInfo(Coff &coff)
{
    const std::vector<syment> &tab = coff.cSymTab;
    // The step also jumps over the auxiliary slots, which hold no symbol and would be misread as
    // one.
    for (size_t i = 0; i < tab.size(); i += 1 + tab[i].n_numaux) {
        aux_file aux;
        // Files with the low flag bit set get no number. isListableFile applies the same test, so
        // a file that is listed is not one that was passed over here.
        if (tab[i].n_sclass != C_FILE || !fileEntry(coff, i, aux) || (aux.x_flags & 1))
            continue;
        std::string name = Coff::getName(aux, coff.cStrTab);
        if (name.size() > MAX_SOURCE_NAME) {
            std::ostringstream msg;
            msg << "Source file '" << name << "' name exceeds file format maximum of "
                << MAX_SOURCE_NAME << " characters.";
            Error::report(Error::error, "Coff2Cod::createSourceFileInfo()", msg.str(), false);
            return false;
        }
        // A line record names its file in one byte.
        if (cSourceName.size() >= MAX_SOURCE_FILES) {
            std::ostringstream msg;
            msg << "Coff file '" << coff.cName << "' names more than " << MAX_SOURCE_FILES
                << " source files, the file format maximum.";
            Error::report(Error::error, "Coff2Cod::createSourceFileInfo()", msg.str(), false);
            return false;
        }
        // The number is the position the name is about to take, so it must be read before the
        // push. The key is the index of the symbol, which is how doNextFile looks the number up
        // again.
        cFileNumber[int(i)] = int(cSourceName.size());
        cSourceName.push_back(SourceName(name));
    }
    return true;
}

bool Coff2Cod::createSymbolTables(Coff &coff)
{
    const std::vector<syment> &tab = coff.cSymTab;
    for (size_t i = 0; i < tab.size(); i += 1 + tab[i].n_numaux) {
        const syment &sym = tab[i];
        // Undefined and absolute symbols have section numbers of zero or below and are left out. A
        // positive number that matches no section is kept, and its symbol becomes a constant.
        if ((sym.n_sclass != C_EXT && sym.n_sclass != C_STAT && sym.n_sclass != C_LABEL) ||
            sym.n_scnum <= 0)
            continue;
        Coff::ScnType kind = Coff::none;
        auto num = coff.cScnNum.find(sym.n_scnum);
        if (num != coff.cScnNum.end()) {
            auto hdr = coff.cScnHdr.find(num->second);
            if (hdr != coff.cScnHdr.end())
                kind = Coff::getScnType(hdr->second);
        }
        SymbolTypes type =
            (kind == Coff::text || kind == Coff::romdata) ? SYM_address : SYM_constant;
        std::string name = Coff::getName(sym, coff.cStrTab);
        if (name.empty()) // no COD record can carry an empty name
            continue;
        if (name.size() > LongSymbol::MAX_LENGTH) {
            std::ostringstream msg;
            msg << "Symbol '" << name << "' name exceeds file format maximum of "
                << LongSymbol::MAX_LENGTH << " characters.";
            Error::report(Error::error, "Coff2Cod::createSymbolTables()", msg.str(), false);
            return false;
        }
        // The short record loses what does not fit: a 13-character name is cut to 12 and the value
        // 0x12345 becomes 0x2345. The long record made next keeps both whole, and the length check
        // above ensures that NameLen holds the full length.
        cSymbol.push_back(Symbol(name.substr(0, Symbol::MAX_LENGTH), type,
                                 uint16_t(sym.n_value & 0xFFFF)));
        LongSymbol ls;
        ls.NameLen = uint8_t(name.size());
        ls.Name = name;
        ls.Type = type;
        ls.Value = sym.n_value;
        cLongSymbol.push_back(ls);
    }
    return true;
}
