/*
 * Reads, writes and indexes library files: an 8-byte magic, then for each member a 280-byte text
 * header directly followed by the member's object image. Reading builds a Coff from each image in
 * turn and then the symbol index; writing lays the members out in list order and replaces the old
 * file only at the final commit. The archive owns its members through the raw pointers in
 * cMembers, while cIndex merely points at them. Code that changes the list directly must therefore
 * call makeSymbols() before it looks a symbol up.
 */
#include "ArFile.h"

#include "UtDebug.h"
#include "UtError.h"
#include "UtMisc.h"
#include "platform.h"

#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sys/types.h>

namespace {

void reportError(const char *where, const std::string &text)
{
    Error::report(Error::error, where, text, false);
}

// Decimal number at the start of a text field; 0 when there is none.
uint32_t fieldNumber(const char *field, size_t width)
{
    // Stops at the first non-digit, so the "l" that ends a stored number is ignored, and at
    // `width`, since a full field has no terminator. The 64-bit sum lets a value above 32 bits be
    // noticed before it wraps: "4294967296" gives 0xFFFFFFFF.
    uint64_t v = 0;
    for (size_t i = 0; i < width && field[i] >= '0' && field[i] <= '9'; ++i) {
        v = v * 10 + static_cast<uint64_t>(field[i] - '0');
        if (v > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(v);
}

// Stores at most `keep` characters of text into a field of `width` bytes,
// zero-filling the rest.
void putField(char *field, size_t width, size_t keep, const std::string &text)
{
    // `keep` must not exceed `width`, or the copy would run past the field. The callers pass one
    // less than the width, which leaves the last byte zero.
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(keep, text.size()));
}

} // namespace

void ar_hdr::toBytes(uint8_t *o) const
{
    // Fields are copied one by one to fixed offsets: name at 0, date at 256, size at 268, magic at
    // 278, 280 bytes in all. fromBytes() must use the same offsets.
    std::memcpy(o, ar_name, 256);
    std::memcpy(o + 256, ar_date, 12);
    std::memcpy(o + 268, ar_size, 10);
    std::memcpy(o + 278, ar_fmag, 2);
}

ar_hdr ar_hdr::fromBytes(const uint8_t *i)
{
    ar_hdr h;
    std::memcpy(h.ar_name, i, 256);
    std::memcpy(h.ar_date, i + 256, 12);
    std::memcpy(h.ar_size, i + 268, 10);
    std::memcpy(h.ar_fmag, i + 278, 2);
    return h;
}

Archive::Archive() = default;

Archive::Archive(const Archive &other)
{
    *this = other;
}

Archive &Archive::operator=(const Archive &other)
{
    // Without this test, clear() would delete the very members that are about to be copied.
    if (this == &other)
        return *this;
    clear();
    cName = other.cName;
    for (const Coff *m : other.cMembers)
        cMembers.push_back(new Coff(*m));
    // The index is rebuilt rather than copied, because the entries of the other archive point at
    // its own members. Names defined twice are reported again here.
    makeSymbols();
    return *this;
}

Archive::~Archive()
{
    clear();
}

void Archive::clear()
{
    for (Coff *m : cMembers)
        delete m;
    // List and index are emptied together, as both still hold the deleted pointers.
    cMembers.clear();
    cIndex.clear();
}

// ---- header fields -----------------------------------------------------

void Archive::setName(ar_hdr &h, const std::string &name)
{
    // Only the base name is kept: a member never carries a directory.
    size_t sep = name.find_last_of("/\\");
    std::string base = sep == std::string::npos ? name : name.substr(sep + 1);
    // At most 255 characters are kept, so the closing "/" fits even at the last index of the
    // 256-byte field.
    if (base.size() > 255)
        base.resize(255);
    std::memset(h.ar_name, ' ', sizeof h.ar_name);
    std::memcpy(h.ar_name, base.data(), base.size());
    h.ar_name[base.size()] = '/';
}

void Archive::setDate(ar_hdr &h, int32_t date)
{
    // The stamp is printed unsigned: -1 becomes "4294967295l", whose eleven characters are the
    // longest text possible and just fit.
    putField(h.ar_date, sizeof h.ar_date, 11,
             std::to_string(static_cast<uint32_t>(date)) + "l");
}

void Archive::setSize(ar_hdr &h, uint32_t size)
{
    putField(h.ar_size, sizeof h.ar_size, 9, std::to_string(size) + "l");
}

void Archive::setMagic(ar_hdr &h)
{
    h.ar_fmag[0] = '`';
    h.ar_fmag[1] = '\n';
}

std::string Archive::getName(const ar_hdr &h)
{
    // The scan is bounded by the field because a 255-character name and its "/" fill it without a
    // zero byte. Cutting at the first "/" also drops the blanks behind it.
    size_t n = 0;
    while (n < sizeof h.ar_name && h.ar_name[n] != 0)
        ++n;
    std::string name(h.ar_name, n);
    size_t slash = name.find('/');
    return slash == std::string::npos ? name : name.substr(0, slash);
}

uint32_t Archive::getDate(const ar_hdr &h) { return fieldNumber(h.ar_date, sizeof h.ar_date); }
uint32_t Archive::getSize(const ar_hdr &h) { return fieldNumber(h.ar_size, sizeof h.ar_size); }

// ---- reading -----------------------------------------------------------

Archive *Archive::make(const std::string &path, bool reportIndex)
{
    const char *where = "Archive::make()";
    FILE *fp = std::fopen(plat_native_path(path).c_str(), "rb");
    if (!fp) {
        reportError(where, "Could not open library file '" + path + "' for reading.");
        return nullptr;
    }
    // The file and the archive are owned until it is complete, so that no
    // failure path can lose them.
    std::unique_ptr<FILE, int (*)(FILE *)> file(fp, std::fclose);
    std::unique_ptr<Archive> owned(new Archive);
    Archive *ar = owned.get();
    ar->cName = path;
    auto fail = [&](const std::string &text) -> Archive * {
        reportError(where, text);
        return nullptr;
    };
    const std::string invalid = "File '" + path + "' is not a valid library file.";

    char magic[SARMAG];
    if (std::fread(magic, 1, SARMAG, fp) != SARMAG)
        return fail("Could not read archive magic string in library file '" + path + "'.");
    if (std::memcmp(magic, ARMAG, SARMAG) != 0)
        return fail(invalid);

    uint64_t fileEnd = 0;
    // The position is tested while still signed; a failed ftello() would otherwise turn into a
    // huge unsigned length.
    if (fseeko(fp, 0, SEEK_END) != 0 || ftello(fp) < 0)
        return fail(invalid);
    fileEnd = static_cast<uint64_t>(ftello(fp));

    uint64_t pos = SARMAG;
    // A file that holds just the magic ends the loop at once and gives a valid, empty library.
    while (pos != fileEnd) {
        // A header that is cut short, or a member that ran past the end of
        // the file, makes the library invalid.
        if (pos > fileEnd || fileEnd - pos < ar_hdr::SIZE)
            return fail(invalid);
        uint8_t hb[ar_hdr::SIZE];
        if (fseeko(fp, static_cast<off_t>(pos), SEEK_SET) != 0 ||
            std::fread(hb, 1, sizeof hb, fp) != sizeof hb)
            return fail(invalid);
        std::string member = getName(ar_hdr::fromBytes(hb));
        pos += ar_hdr::SIZE;
        // Coff::make() takes a 32-bit offset, so a member starting beyond that range is refused. A
        // file of 288 bytes with one complete header is refused too: pos equals fileEnd and no
        // image follows.
        if (pos >= fileEnd || pos > 0xFFFFFFFFull)
            return fail("Library file '" + path + "' has a missing member object file.");
        Coff *c = Coff::make(fp, static_cast<uint32_t>(pos), member);
        if (!c)
            return fail("Could not build member '" + member + "' in library file '" + path +
                        "'. ");
        ar->cMembers.push_back(c);
        // The next header is sought right after the size the built module reports; the size field
        // of the header is not consulted. If that size passes the end of the file, the check at
        // the top of the loop rejects the library.
        pos += c->size();
    }
    file.reset();
    ar->makeSymbols(reportIndex);
    // Ownership passes to the caller only here. Duplicate symbols do not make the read fail, as
    // the result of makeSymbols() is ignored.
    return owned.release();
}

// ---- writing -----------------------------------------------------------

bool Archive::write()
{
    const char *where = "Archive::write()";
    // Each return before commit() leaves the library already on disk as it was.
    OutputFile out;
    FILE *fp = out.open(cName);
    if (!fp) {
        reportError(where, cannotWrite("library", cName));
        return false;
    }
    if (std::fwrite(ARMAG, 1, SARMAG, fp) != SARMAG) {
        reportError(where, "Could not write archive magic string in library file '" + cName +
                               "'. ");
        return false;
    }
    for (Coff *m : cMembers) {
        ar_hdr h;
        setName(h, m->cName);
        setDate(h, static_cast<int32_t>(m->cFileHdr.f_timdat));
        setSize(h, m->size());
        setMagic(h);
        uint8_t hb[ar_hdr::SIZE];
        h.toBytes(hb);
        if (std::fwrite(hb, 1, sizeof hb, fp) != sizeof hb) {
            reportError(where, "Could not write member header for '" + m->cName +
                                   "' in library file '" + cName + "'. ");
            return false;
        }
        // The module is told where its image starts in the library, which is 288 for the first
        // member, and that offset must fit in 32 bits.
        off_t at = ftello(fp);
        if (at < 0 || static_cast<uint64_t>(at) > 0xFFFFFFFFull || !m->write(fp, static_cast<uint32_t>(at)))
            return false;  // reported by Coff::write; the old library stays
    }
    if (!out.commit()) {
        reportError(where, "Could not write library file '" + cName + "'.");
        return false;
    }
    return true;
}

// ---- index -------------------------------------------------------------

bool Archive::makeSymbols(bool report)
{
    // The old entries go first, since they may point at members that have since been removed.
    cIndex.clear();
    bool ok = true;
    for (Coff *m : cMembers) {
        for (size_t i = 0; i < m->cSymTab.size(); ++i) {
            // Entries marked as auxiliary are no symbols and are skipped. An entry without a kind,
            // when cSymKind is shorter than the table, is treated as a symbol.
            if (i < m->cSymKind.size() && m->cSymKind[i] != AUX_NONE)
                continue;
            const syment &s = m->cSymTab[i];
            if (!Coff::isExtDefinition(s))
                continue;
            std::string name = Coff::getName(s, m->cStrTab);
            // emplace() never replaces an entry, so the first member in file order keeps the name.
            // Three definitions of one name give two reports.
            if (!cIndex.emplace(name, m).second) {
                if (report)
                    reportError("Archive::makeSymbols()",
                                "Symbol '" + name + "' has multiple external definitions.");
                ok = false;
            }
        }
    }
    if (Debug("Archive::makeSymbols")) {
        std::cout << "  Symbols: \n";
        for (const auto &e : cIndex)
            std::cout << "    " << std::setw(15) << std::right << ("'" + e.first + "'") << " -> "
                      << e.second->cName << "\n";
        std::cout << "\n";
    }
    return ok;
}

bool Archive::hasExtDefinition(const std::string &symbol) const
{
    return cIndex.find(symbol) != cIndex.end();
}

Coff *Archive::getCoff(const std::string &symbol) const
{
    // The copy stays valid after the archive is destroyed or its members change.
    auto it = cIndex.find(symbol);
    return it == cIndex.end() ? nullptr : new Coff(*it->second);
}

void Archive::print(std::ostream &out)
{
    out << "Archive: \n";
    out << "  Symbols: \n";
    // Symbols come out in the sorted order of the map, members below in file order.
    for (const auto &e : cIndex)
        out << "    '" << e.first << "' -> " << e.second->cName << "\n";
    out << "\n";
    out << "  Members: \n";
    size_t n = 0;
    for (Coff *m : cMembers) {
        out << "    Member[" << n++ << "] = ";
        m->print(out);
        out << "\n";
    }
}
