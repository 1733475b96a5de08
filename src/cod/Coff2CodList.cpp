// The listing of kv2cod: every listed source file line by line with the
// program words of its lines, their addresses and their disassembly, in
// pages under a banner. Every row also becomes a COD line record.
#include "Coff2Cod.h"

#include "Coff.h"
#include "FileInfo.h"
#include "UtError.h"
#include "UtMisc.h"
#include "Version.h"
#include "kdinst.h"
#include "kdproc.h"
#include "platform.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The titles stand where writeRow puts its fields: the disassembly at column 6 + 3 + 6 + 3 = 18,
// the source at 18 + 24 + 1 = 43 and the file at 43 + 80 + 1 = 124. A change of widths must be
// made in both places.
const char *const COLUMN_HEADER =
    "Address  Value    Disassembly              Source                        "
    "                                                   File";
const char *const RULE_LINE =
    "-------  -------  -----------------------  ------------------------------"
    "-------------------------------------------------  -----";

// Symbol-table scans look at primary entries from the cursor and stop
// before the table's last slot.
size_t scanEnd(const Coff &coff)
{
    return coff.cSymTab.empty() ? 0 : coff.cSymTab.size() - 1;
}

// What the scans look for in a symbol-table slot.
enum SymClass : uint8_t { SC_OTHER, SC_FILE, SC_EOF, SC_LIST, SC_NOLIST };

SymClass classify(const Coff &coff, size_t i)
{
    // Slots of a nonzero kind are not looked at by name, since their bytes need not hold one.
    if (i >= coff.cSymKind.size() || coff.cSymKind[i] != 0)
        return SC_OTHER;
    const std::string name = Coff::getName(coff.cSymTab[i], coff.cStrTab);
    if (name == ".file")
        return SC_FILE;
    if (name == ".eof")
        return SC_EOF;
    if (name == ".list")
        return SC_LIST;
    if (name == ".nolist")
        return SC_NOLIST;
    return SC_OTHER;
}

// The width is a minimum: 0x100 in width 6 gives 000100, and a larger value gets the digits it
// needs instead of being cut.
std::string hexText(unsigned long value, int width)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lx", width, value);
    return buf;
}

} // namespace

int Coff2Cod::symClass(const Coff &coff, size_t i) const
{
    // The table built by createListFile is used only while it has one entry per symbol slot. Once
    // it has been cleared the class is worked out from the name again, which gives the same answer
    // more slowly.
    if (cSymClass.size() == coff.cSymTab.size())
        return cSymClass[i];
    return classify(coff, i);
}

// The entry is copied out only on success, so a caller must not read it after a false result.
// Passing null asks for the answer alone.
bool Coff2Cod::isListableFile(const Coff &coff, size_t i, aux_file *entry) const
{
    aux_file aux;
    if (symClass(coff, i) != SC_FILE || !fileEntry(coff, i, aux) || (aux.x_flags & 1))
        return false;
    if (entry)
        *entry = aux;
    return true;
}

void Coff2Cod::buildLineMap(Coff &coff)
{
    for (const auto &scn : coff.cScnHdr) {
        if (Coff::getScnType(scn.second) != Coff::text)
            continue;
        auto lines = coff.cLines.find(scn.first);
        if (lines == coff.cLines.end())
            continue;
        for (const coff_lineno &l : lines->second)
            cLine[l.l_srcndx][l.l_lnno].push_back(LstLine(scn.first, l));
    }
}

void Coff2Cod::addLine(size_t region, const LineInfo &record)
{
    // A record for a region without a table goes to region 0 instead of being lost or written out
    // of bounds. The check comes first so that an empty table list also ends up at index 0, which
    // is then created.
    if (region >= cLineInfoTable.size())
        region = 0;
    if (cLineInfoTable.empty())
        cLineInfoTable.emplace_back();
    cLineInfoTable[region].push_back(record);
}

void Coff2Cod::writeRow(const std::string &address, const std::string &value,
                        const std::string &disassembly, const std::string &source,
                        const std::string &file)
{
    // The first call only measures, so that long source lines and file names are written uncut.
    // The extra byte in the row is for the terminator that the second call writes.
    int n = std::snprintf(nullptr, 0, "%-6s   %-6s   %-24s %-80s %-s\n", address.c_str(),
                          value.c_str(), disassembly.c_str(), source.c_str(), file.c_str());
    std::string row(size_t(n) + 1, '\0');
    std::snprintf(&row[0], row.size(), "%-6s   %-6s   %-24s %-80s %-s\n", address.c_str(),
                  value.c_str(), disassembly.c_str(), source.c_str(), file.c_str());
    std::fputs(row.c_str(), cListing.stream());
}

// Prepares the symbol indexes, prints the first banner and then walks the outermost source files
// with one cursor; doNextFile handles included files itself by recursion. The indexes describe
// this object's symbol table and are cleared when the walk is done.
bool Coff2Cod::createListFile(Coff &coff)
{
    cListingName = listFileName(coff.cName);
    if (!cListing.open(cListingName)) {
        Error::report(Error::error, "Coff2Cod::createListFile()",
                      cannotWrite("list", cListingName), false);
        return false;
    }
    // The scans run once per source line: every slot is classified once,
    // and the scans' stops and the listing switches are indexed.
    const size_t end = scanEnd(coff);
    cSymClass.clear();
    for (size_t i = 0; i < coff.cSymTab.size(); ++i)
        cSymClass.push_back(uint8_t(i < end ? classify(coff, i) : SC_OTHER));
    // The extra last element holds the end, so the backward pass has a value to start from and a
    // slot with no stop after it yields the end. With a .file in slot 0 and the next stop an .eof
    // in slot 4, slot 0 maps to 0 and slots 1 to 4 map to 4.
    cNextStop.assign(end + 1, end);
    for (size_t i = end; i-- > 0;)
        cNextStop[i] = cSymClass[i] == SC_FILE || cSymClass[i] == SC_EOF ? i : cNextStop[i + 1];
    cListSwitches.clear();
    for (size_t i = 0; i < end; ++i)
        if (cSymClass[i] == SC_LIST || cSymClass[i] == SC_NOLIST)
            cListSwitches.emplace_back(coff.cSymTab[i].n_value, i);
    // Sorting by line and then by slot is what lets updateListOn find a switch by binary search.
    std::sort(cListSwitches.begin(), cListSwitches.end());
    lstBanner(true);
    unsigned long cursor = 0;
    while (getNextFileIndex(coff, cursor)) {
        // Each outermost file starts with the listing on. An included file instead inherits the
        // state of its includer, and hands its own final state back. The result of doNextFile is
        // not needed here, because the cursor moves on even when the file could not be opened.
        cListOn = true;
        doNextFile(coff, cursor);
    }
    cSymClass.clear();
    cNextStop.clear();
    cListSwitches.clear();
    return true;
}

bool Coff2Cod::commitListing()
{
    if (!cListing.stream())
        return true;
    // The listing is kept only when it was written whole.
    if (!cListing.commit()) {
        Error::report(Error::error, "Coff2Cod::commitListing()",
                      "Could not write list file '" + cListingName + "'.", false);
        return false;
    }
    return true;
}

void Coff2Cod::lstBanner(bool first)
{
    const LineInfo record(0, LineInfo::NOT_SOURCE, 1, 0);
    FILE *out = cListing.stream();
    if (first) {
        // The time is taken once, so that every page shows the same one.
        if (!cHaveBannerTime) {
            cBannerTime = std::time(nullptr);
            cHaveBannerTime = true;
        }
        addLine(0, record);
    } else {
        std::fputs("\f\n", out);
        addLine(0, record);
    }
    std::fprintf(out, "%s\n", Version::coff2cod());
    addLine(0, record);
    std::fprintf(out, "%s\n", Version::notice());
    addLine(0, record);
    char when[64];
    std::tm local;
    // The text from asctime_r ends in its own newline, so a blank line follows the date. The other
    // branch prints two newlines to keep the banner the same height.
    if (localtime_r(&cBannerTime, &local) && asctime_r(&local, when))
        std::fprintf(out, "Listing File Generated: %s\n", when);
    else
        std::fprintf(out, "Listing File Generated: \n\n");
    addLine(0, record);
    addLine(0, record);
    std::fputs("\n", out);
    addLine(0, record);
    std::fprintf(out, "%s\n", COLUMN_HEADER);
    addLine(0, record);
    std::fprintf(out, "%s\n", RULE_LINE);
    addLine(0, record);
}

void Coff2Cod::doBanner()
{
    // Only rows are counted, not banner lines. With a page length of 3 a new banner follows rows
    // 3, 6 and so on, even if no row comes after it. A length of 0 means a single page.
    ++cLineCount;
    if (cPageLength != 0 && cLineCount % cPageLength == 0)
        lstBanner(false);
}

// The cursor is left on the .file symbol found, not past it. When there is none it goes to the
// scan end, which also stops the loop in createListFile.
bool Coff2Cod::getNextFileIndex(Coff &coff, unsigned long &cursor)
{
    const size_t end = scanEnd(coff);
    for (size_t i = cursor; i < end; ++i)
        if (isListableFile(coff, i)) {
            cursor = i;
            return true;
        }
    if (cursor < end)
        cursor = end;
    return false;
}

bool Coff2Cod::getEofIndex(Coff &coff, unsigned long &cursor)
{
    const size_t end = scanEnd(coff);
    for (size_t i = cursor; i < end; ++i)
        if (symClass(coff, i) == SC_EOF) {
            // The cursor ends up just past the .eof, where the symbols of the including file go
            // on.
            cursor = i + 1;
            return true;
        }
    if (cursor < end)
        cursor = end;
    return false;
}

// Both look at the symbols from the cursor to the first `.file` or `.eof`.
bool Coff2Cod::hasInclude(Coff &coff, unsigned long cursor, unsigned long line)
{
    if (cursor >= scanEnd(coff))
        return false;
    const size_t i = cNextStop[cursor];
    // An .eof ahead of any .file means that the current file has no further include.
    if (i >= scanEnd(coff) || symClass(coff, i) == SC_EOF)
        return false;
    aux_file aux;
    if (!isListableFile(coff, i, &aux))
        return false;
    // The include line must match, except that an include line of 0 is taken at once when its
    // .file sits directly at the cursor.
    return aux.x_incline == line || (aux.x_incline == 0 && i == cursor);
}

void Coff2Cod::updateListOn(Coff &coff, unsigned long cursor, unsigned long line)
{
    // The line is compared as 32 bits below; a larger one would wrap in the cast and could match a
    // switch of another line.
    if (cursor >= scanEnd(coff) || line > UINT32_MAX)
        return;
    // The first switch of the line at or after the cursor, if it comes
    // before the stop.
    auto it = std::lower_bound(cListSwitches.begin(), cListSwitches.end(),
                               std::make_pair(uint32_t(line), size_t(cursor)));
    // A switch beyond the next .file or .eof belongs to another file, so it is not applied yet. If
    // it lies after an include in the same file, it comes within reach once the cursor has moved
    // past that include.
    if (it != cListSwitches.end() && it->first == line && it->second < cNextStop[cursor])
        cListOn = cSymClass[it->second] == SC_LIST;
}

// Prints one row per program word of a source line, or a single row without code, and makes one
// line record for each. The skip count lives in the caller because an instruction may have its
// second word under a later source line.
void Coff2Cod::codeRows(Coff &coff, const Device &dev, const std::list<LstLine> &entries,
                        uint8_t fileNumber, unsigned long line, unsigned char &skip,
                        const std::string &source, const std::string &file)
{
    bool first = true;
    for (const LstLine &entry : entries) {
        const uint32_t paddr = entry.cLine.l_paddr;
        const scnhdr &hdr = coff.cScnHdr[entry.cSection];
        auto data = coff.cRawData.find(entry.cSection);
        const uint64_t size = data == coff.cRawData.end() ? 0 : data->second.size();
        // The subtraction is in 32 bits and wraps when the entry lies below its section, so the
        // offset means something only after the test that follows. For a two-byte section at 0, an
        // entry at 0x40 fails that test.
        const uint64_t offset = uint64_t(paddr - hdr.s_paddr) * dev.unitSize;
        // An entry whose word lies outside its section's contents has nothing
        // to show: it is left out of the listing and of the line table.
        if (paddr < hdr.s_paddr || offset >= size) {
            std::ostringstream msg;
            msg << "Line number entry at address " << hexPrint(paddr, 4) << " of section '"
                << entry.cSection << "' lies outside the section's contents.";
            Error::report(Error::warning, "Coff2Cod::doNextFile()", msg.str(), false);
            continue;
        }
        const uint8_t *bytes = data->second.bytes();
        // Bytes past the end of the section read as 0, so an odd last byte 0x05 gives the word
        // 0x0005.
        auto byteAt = [&](uint64_t k) -> unsigned { return k < size ? bytes[k] : 0; };
        const uint16_t word = uint16_t(byteAt(offset) | (byteAt(offset + 1) << 8));
        const uint16_t next =
            offset + 2 < size ? uint16_t(byteAt(offset + 2) | (byteAt(offset + 3) << 8)) : 0;

        // A region is 64 KB of bytes, hence 65536 addresses with one-byte units and 32768 with
        // two-byte units. Address 0x8000 in the latter case belongs to region 1, as it does for
        // the raw data.
        size_t region = paddr / (65536 / dev.unitSize);
        addLine(region, LineInfo(fileNumber, first ? LineInfo::FIRST : 0,
                                 uint16_t(line & 0xFFFF), uint16_t(paddr & 0xFFFF)));

        std::string text;
        // The disassembler sets skip to the number of words of the instruction. After a two-word
        // one it is 2: the next row lowers it to 1 and stays blank, and the row after that reaches
        // 0 and is decoded. An illegal word leaves it at 0, so the following word is tried at
        // once.
        if (skip != 0)
            --skip;
        if (skip == 0) {
            if (isOpcodeValid(word, dev.family, dev.extended))
                text = disasm(paddr, word, next, &skip, dev.family, dev.extended);
            else
                text = "??? Illegal Opcode";
        }
        writeRow(hexText(paddr, 6), hexText(word, 4), text, first ? source : "",
                 first ? file : "");
        first = false;
        doBanner();
    }
    // Still set when the line had no entries or all of them were dropped above, so the source text
    // is shown in either case.
    if (first) {
        addLine(0, LineInfo(fileNumber, LineInfo::FIRST | LineInfo::NO_CODE,
                            uint16_t(line & 0xFFFF), 0));
        writeRow("", "", "", source, file);
        doBanner();
    }
}

namespace {

const uint64_t kMaxSourceBytes = 64ull << 20;

// Opens a source file for the listing; null, with `regular` false, when the
// name is not a regular file of at most kMaxSourceBytes.
FILE *openSource(const std::string &name, bool &regular)
{
    regular = true;
    // Without O_NONBLOCK the open itself would wait on a pipe that has no writer.
    int fd = ::open(plat_native_path(name).c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st;
    // The checks are made on the open descriptor, so they hold for the very file that is read
    // afterwards. A device such as /dev/zero is refused by its type, whatever size it reports.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) > kMaxSourceBytes) {
        regular = false;
        ::close(fd);
        return nullptr;
    }
    // On success the stream owns the descriptor and closes it; on failure it must be closed here.
    FILE *src = ::fdopen(fd, "r");
    if (!src)
        ::close(fd);
    return src;
}

} // namespace

// Lists the file at or after the cursor and, by recursion, the files it includes. The cursor is
// shared by all levels: each level takes it past its own .file, and a file that was listed also
// takes it past an .eof, so the includer resumes behind the included symbols.
bool Coff2Cod::doNextFile(Coff &coff, unsigned long &cursor)
{
    if (!getNextFileIndex(coff, cursor))
        return false;
    // Both lookups use the index of the .file symbol, so they must come before the cursor moves.
    const uint32_t key = uint32_t(cursor);
    auto number = cFileNumber.find(int(cursor));
    const uint8_t fileNumber = number == cFileNumber.end() ? 0 : uint8_t(number->second);
    aux_file aux;
    Coff2Cod::fileEntry(coff, cursor, aux);
    const std::string name = Coff::getName(aux, coff.cStrTab);

    // Only a regular file of bounded size is listed: the name comes from the
    // object, and a device, a pipe or a growing file would give a listing
    // without end (a pipe would not even open without a writer).
    bool regular = true;
    std::unique_ptr<FILE, int (*)(FILE *)> file(openSource(name, regular), std::fclose);
    FILE *src = file.get();
    if (!src) {
        // One step is enough to keep the caller from meeting this .file again.
        cursor += 1;
        Error::report(Error::warning, "Coff2Cod::doNextFile()",
                      (regular ? "Could not open source file '" + name + "'."
                               : "Source file '" + name + "' is not a regular file of at most " +
                                     std::to_string(kMaxSourceBytes >> 20) + " MB.") +
                          "\nThis file will not be present in the list file.",
                      false);
        return false;
    }
    // Steps over the .file symbol and its file entry.
    cursor += 2;
    const Device dev = deviceOf(coff);
    // A start value of 1 drops to 0 on the first row, so the first word is decoded.
    unsigned char skip = 1;
    unsigned long line = 0;
    static const std::list<LstLine> none;
    const auto fileLines = cLine.find(key);

    char buffer[1024];
    uint64_t read = 0;
    while (std::fgets(buffer, sizeof buffer, src)) {
        read += std::strlen(buffer);
        if (read > kMaxSourceBytes)
            break; // the file grew past the bound while it was read
        ++line;
        updateListOn(coff, cursor, line);
        size_t len = std::strlen(buffer);
        // CR LF and LF line ends alike.
        if (len > 0 && buffer[len - 1] == '\n')
            buffer[--len] = '\0';
        if (len > 0 && buffer[len - 1] == '\r')
            buffer[--len] = '\0';
        // A hidden line leaves neither a row nor a line record, yet an include on it is still
        // followed below.
        if (cListOn) {
            const std::list<LstLine> *entries = &none;
            if (fileLines != cLine.end()) {
                auto at = fileLines->second.find(uint32_t(line));
                if (at != fileLines->second.end())
                    entries = &at->second;
            }
            codeRows(coff, dev, *entries, fileNumber, line, skip, buffer, name);
        }
        // The include is taken after the row of its own line, so the included text appears
        // directly beneath that row.
        if (hasInclude(coff, cursor, line))
            doNextFile(coff, cursor);
    }
    file.reset();
    getEofIndex(coff, cursor);
    return true;
}
