/*
 * Builds the linker's map file, a text report on a finished output module, and writes it to disk.
 * MapFile::write turns section headers and symbol table entries into flat records, split into
 * program and data memory, and sorts each group by itself. From these it prints the section table,
 * the program memory usage and the symbols twice, by name and by address. The whole report is
 * gathered in memory first, and the file is opened only at the end. The usage figures rely on the
 * program sections having been sorted by address beforehand.
 */
#include "MapFile.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <vector>

#include "UtError.h"
#include "UtMisc.h"
#include "Version.h"
#include "kdproc.h"

SectionInfo::SectionInfo(const std::string &name, uint32_t address, uint32_t size,
                         Location location, Coff::ScnType type, bool abs, bool shared,
                         bool access)
    : cName(name), cAddress(address), cSize(size), cLocation(location), cType(type),
      cAbs(abs), cShared(shared), cAccess(access)
{
}

void SectionInfo::print(std::ostream &out) const
{
    out << "SectionInfo:\n"
        << "cName=" << cName << "\n"
        << "cAddress=" << cAddress << "\n"
        << "cSize=" << cSize << "\n"
        << "cLocation=" << cLocation << "\n"
        << "cType=" << cType << "\n"
        << "cAbs=" << cAbs << "\n"
        << "cShared=" << cShared << "\n"
        << "cAccess=" << cAccess << "\n";
}

SymbolInfo::SymbolInfo(const std::string &name, uint32_t address,
                       SectionInfo::Location location, StorageClass storageClass, Kind kind,
                       const std::string &file)
    : cName(name), cAddress(address), cLocation(location), cStorageClass(storageClass),
      cKind(kind), cFile(file)
{
}

void SymbolInfo::print(std::ostream &out) const
{
    out << "SymbolInfo: \n"
        << "cName=" << cName << "\n"
        << "cAddress=" << cAddress << "\n"
        << "cLocation=" << cLocation << "\n"
        << "cStorageClass=" << cStorageClass << "\n"
        << "cKind=" << cKind << "\n"
        << "cFile=" << cFile << "\n";
}

// Strict comparison, as std::sort requires. Sections with equal addresses count as equivalent, and
// std::sort promises no order between them.
bool sectioninfo_address_less(const SectionInfo &a, const SectionInfo &b)
{
    return a.cAddress < b.cAddress;
}

bool symbolinfo_address_less(const SymbolInfo &a, const SymbolInfo &b)
{
    return a.cAddress < b.cAddress;
}

bool symbolinfo_name_less(const SymbolInfo &a, const SymbolInfo &b)
{
    // std::string compares through char_traits<char>, which orders bytes as
    // unsigned values.
    return a.cName.compare(b.cName) < 0;
}

// A value outside the enumerators leaves the switch and gives an empty string, so the column stays
// blank.
std::string MapFile::strType(Coff::ScnType type)
{
    switch (type) {
    case Coff::none: return "unknown";
    case Coff::text: return "code";
    case Coff::data: return "idata";
    case Coff::bss: return "udata";
    case Coff::romdata: return "romdata";
    case Coff::actrec: return "actrec";
    }
    return "";
}

std::string MapFile::strLocation(SectionInfo::Location location)
{
    // In builds without assertions, anything other than progMem is reported as data.
    assert(location == SectionInfo::progMem || location == SectionInfo::dataMem);
    return location == SectionInfo::progMem ? "program" : "data";
}

std::string MapFile::strStorageClass(SymbolInfo::StorageClass storageClass)
{
    switch (storageClass) {
    case SymbolInfo::ext: return "extern";
    case SymbolInfo::stat: return "static";
    }
    return "";
}

std::string MapFile::strKind(SymbolInfo::Kind kind)
{
    switch (kind) {
    case SymbolInfo::function: return "function";
    case SymbolInfo::variable: return "variable";
    }
    return "";
}

namespace {

// printf-style formatting into a string, never cut.
std::string format(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    // Formatting takes two passes, one to measure and one to write. The first pass uses up its
    // argument list, so it works on a copy and leaves ap for the second.
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // A formatting error gives a negative length and ends as an empty string. Otherwise the string
    // holds exactly n characters, and the size + 1 passed below counts the terminator, which lands
    // on the string's own.
    std::string s(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(&s[0], s.size() + 1, fmt, ap);
    va_end(ap);
    return s;
}

std::string hex3(uint32_t value) { return hexPrint(value, 3); }

// Decides both the Location column and the list a record is put in. Every type not named here,
// including romdata and none, counts as program memory.
SectionInfo::Location locationOf(Coff::ScnType type)
{
    return (type == Coff::data || type == Coff::bss || type == Coff::actrec)
               ? SectionInfo::dataMem
               : SectionInfo::progMem;
}

// Name column of a section: an activation record shows only what follows
// the last backslash, or else the last forward slash.
std::string shownName(const SectionInfo &s)
{
    if (s.cType != Coff::actrec)
        return s.cName;
    // The forward slash is tried only if there is no backslash at all: a/b\c is shown as c, but
    // a\b/c as b/c. A name without either is shown whole.
    size_t cut = s.cName.rfind('\\');
    if (cut == std::string::npos)
        cut = s.cName.rfind('/');
    return cut == std::string::npos ? s.cName : s.cName.substr(cut + 1);
}

// Widths are minimums: a longer name is printed in full and pushes the rest of its row to the
// right.
const char *const SECTION_ROW = "%25s %10s %10s %10s %10s\n";
const char *const RANGE_ROW = "                          %10s  %10s      \n";
const char *const SYMBOL_ROW = "%25s %10s %10s %10s %-25s\n";

void symbolTable(std::ostringstream &map, const char *title,
                 const std::vector<SymbolInfo> &prog, const std::vector<SymbolInfo> &data)
{
    map << "\n                              " << title << "\n";
    map << format(SYMBOL_ROW, "Name", "Address", "Location", "Storage", "File");
    map << format(SYMBOL_ROW, "---------", "---------", "---------", "---------", "---------");
    // Program symbols come first and data symbols after them, so the order holds within each group
    // and not across the whole table.
    for (const auto *list : {&prog, &data})
        for (const SymbolInfo &s : *list)
            map << format(SYMBOL_ROW, s.cName.c_str(), hex3(s.cAddress).c_str(),
                          MapFile::strLocation(s.cLocation).c_str(),
                          MapFile::strStorageClass(s.cStorageClass).c_str(), s.cFile.c_str());
    map << "\n\n";
}

} // namespace

// Returns false only if the file cannot be opened, fully written or committed. The module's
// headers are looked up with operator[], so each section listed in cScnNum is expected to have its
// header under the same name.
bool MapFile::write(const std::string &mapFile, Coff &output, uint32_t progMemSize)
{
    const uint16_t procType = static_cast<uint16_t>(output.cOptHdr.proc_type & 0xFFFFu);
    // Bytes per program address, rounded up from the width in bits: a width of 14 gives (14 + 7) /
    // 8 = 2. An unsupported processor type keeps 1, so that addresses and bytes count the same.
    uint32_t bytesPerLoc = 1;
    if (isQelProcTypeSupported(procType))
        bytesPerLoc = (getRomWidth(convertQelProcType(procType)) + 7) / 8;

    std::ostringstream map;
    std::time_t now = std::time(nullptr);
    const char *stamp = std::ctime(&now);
    // The text from ctime ends in a newline of its own; the fallback supplies just that newline,
    // so the heading line is closed either way.
    map << Version::linker() << "\nLinker Map File - Created " << (stamp ? stamp : "\n");

    // Sections.
    std::vector<SectionInfo> progScns, dataScns;
    for (const auto &n : output.cScnNum) {
        const scnhdr &h = output.cScnHdr[n.second];
        const Coff::ScnType type = Coff::getScnType(h);
        SectionInfo s(n.second, h.s_paddr, h.s_size, locationOf(type), type, Coff::isAbs(h),
                      Coff::isShared(h), Coff::isAccess(h));
        (s.cLocation == SectionInfo::dataMem ? dataScns : progScns).push_back(s);
    }
    // The usage pass below merges neighbours in a single walk, which works only on sections in
    // address order.
    std::sort(progScns.begin(), progScns.end(), sectioninfo_address_less);
    std::sort(dataScns.begin(), dataScns.end(), sectioninfo_address_less);

    map << "\n                                 Section Info\n";
    map << format(SECTION_ROW, "Section", "Type", "Address", "Location", "Size(Bytes)");
    map << format(SECTION_ROW, "---------", "---------", "---------", "---------", "---------");
    // Sizes here are in bytes as stored in the header, while the usage part below counts program
    // addresses.
    for (const auto *list : {&progScns, &dataScns})
        for (const SectionInfo &s : *list)
            map << format(SECTION_ROW, shownName(s).c_str(), strType(s.cType).c_str(),
                          hex3(s.cAddress).c_str(), strLocation(s.cLocation).c_str(),
                          hex3(s.cSize).c_str());
    map << "\n\n";

    // Program memory usage: runs of adjacent program sections.
    map << "\n                              Program Memory Usage \n";
    map << format(RANGE_ROW, "Start", "End");
    map << format(RANGE_ROW, "---------", "---------");
    unsigned long used = 0;
    bool open = false;
    uint32_t start = 0, end = 0;
    for (const SectionInfo &s : progScns) {
        // A partly filled address counts as a whole one: 5 bytes at 2 per address give 2 + 1 = 3.
        const uint32_t locs = s.cSize / bytesPerLoc + (s.cSize % bytesPerLoc ? 1 : 0);
        used += locs;
        // An empty section has no last address: start + 0 - 1 would lie before its start, and wrap
        // around for a start of 0.
        if (locs == 0)
            continue;
        // The end is inclusive, so a section directly behind the run starts at end + 1. With a run
        // of 0 to 3, a section at 4 with 2 addresses extends it to 5; one at 8 closes the run and
        // opens a new one.
        if (open && end + 1 == s.cAddress) {
            end += locs;
            continue;
        }
        if (open)
            map << format(RANGE_ROW, hex3(start).c_str(), hex3(end).c_str());
        open = true;
        start = s.cAddress;
        end = s.cAddress + locs - 1;
    }
    // The loop prints a run only when the next one begins, so the last is still pending here.
    // Without any non-empty program section there is none to print.
    if (open)
        map << format(RANGE_ROW, hex3(start).c_str(), hex3(end).c_str());
    // The share is rounded down, so 199 of 200 addresses show as 99%. A full or exceeded memory
    // shows 100, as does a size of zero, which must not reach the division. The 64-bit product
    // keeps used * 100 from overflowing where long has 32 bits.
    const unsigned percent =
        (progMemSize != 0 && used < progMemSize)
            ? static_cast<unsigned>(static_cast<uint64_t>(used) * 100 / progMemSize)
            : 100;
    map << format("            %lu out of %lu program addresses used, program memory "
                  "utilization is %u%%\n",
                  used, static_cast<unsigned long>(progMemSize), percent);
    map << "\n\n";

    // Symbols, with the source file from the .file/.eof nesting.
    std::vector<SymbolInfo> progSyms, dataSyms;
    // Works as a stack, because files can nest: .file pushes a name, .eof pops it, and the top is
    // the file that following symbols belong to.
    std::vector<std::string> files;
    const size_t count = output.cSymTab.size();
    // Auxiliary entries sit in the same table right after their symbol and must not be read as
    // symbols: from index 3 with 2 of them, the next symbol is at 6.
    for (size_t i = 0; i < count; i += 1 + output.cSymTab[i].n_numaux) {
        const syment &sym = output.cSymTab[i];
        const std::string name = Coff::getName(sym, output.cStrTab);
        // The file name is held in the auxiliary entry that follows. The bounds test covers a
        // table that ends before that entry, and a surplus .eof is ignored instead of popping an
        // empty stack.
        if (name == ".file" && sym.n_numaux > 0 && i + 1 < count)
            files.push_back(Coff::getName(getAux<aux_file>(output.cSymTab[i + 1]), output.cStrTab));
        else if (name == ".eof" && !files.empty())
            files.pop_back();
        const std::string current = files.empty() ? std::string() : files.back();
        // In COFF, section numbers of zero or below mark undefined, absolute and debugging
        // symbols, which have no place in a section. This filter comes after the file tracking, so
        // that skipped entries can still change the current file.
        if (sym.n_scnum <= 0 ||
            (sym.n_sclass != C_EXT && sym.n_sclass != C_STAT && sym.n_sclass != C_LABEL))
            continue;
        // Uses find, so a number without a section is skipped and adds no entry to the table.
        auto scn = output.cScnNum.find(sym.n_scnum);
        if (scn == output.cScnNum.end())
            continue;
        const SectionInfo::Location loc =
            locationOf(Coff::getScnType(output.cScnHdr[scn->second]));
        // Labels are listed as static too, since everything other than C_EXT that passed the
        // filter ends up there.
        SymbolInfo s(name, sym.n_value, loc,
                     sym.n_sclass == C_EXT ? SymbolInfo::ext : SymbolInfo::stat,
                     isFcn(sym) ? SymbolInfo::function : SymbolInfo::variable, current);
        (loc == SectionInfo::dataMem ? dataSyms : progSyms).push_back(s);
    }

    std::sort(progSyms.begin(), progSyms.end(), symbolinfo_name_less);
    std::sort(dataSyms.begin(), dataSyms.end(), symbolinfo_name_less);
    symbolTable(map, "Symbols - Sorted by Name", progSyms, dataSyms);
    // The same lists are sorted again in place, so the table by name must already have been
    // printed. Symbols that share an address may appear in any order.
    std::sort(progSyms.begin(), progSyms.end(), symbolinfo_address_less);
    std::sort(dataSyms.begin(), dataSyms.end(), symbolinfo_address_less);
    symbolTable(map, "Symbols - Sorted by Address", progSyms, dataSyms);

    // The file is opened once its text is complete: a report that ends the
    // program while the text is made leaves no temporary behind.
    const std::string text = map.str();
    OutputFile file;
    FILE *fp = file.open(mapFile);
    // The order matters: commit is reached only after every byte was accepted by fwrite, so a
    // short write is never committed. Each of the three failures gives the same message.
    if (!fp || std::fwrite(text.data(), 1, text.size(), fp) != text.size() || !file.commit()) {
        Error::report(Error::error, "MapFile::write()",
                      cannotWrite("map", mapFile), false);
        return false;
    }
    return true;
}
