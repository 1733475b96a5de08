/*
 * Loads a COFF module from a file into tables in memory, answers questions about its names, flags
 * and indices, and writes it out again. Reading goes through a bounds-checked reader and takes the
 * strings before the symbols and sections, because long names are offsets into them. Section
 * contents, relocations and line numbers are keyed by section name, while cScnNum maps section
 * numbers to those names and sets the order in which parts are laid out and written. After an edit
 * that moves or resizes a part, preWrite() has to recompute the headers. write() compares the
 * headers with the layout it would produce and refuses the module when they disagree.
 */
#include "Coff.h"

#include "UtDebug.h"
#include "UtError.h"
#include "UtMisc.h"
#include "platform.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <sstream>
#include <sys/types.h>
#include <unordered_map>

namespace {

const char *const kMake = "Coff::make()";
const char *const kWrite = "Coff::write()";

// Largest total of the sections given without contents in the file (they
// are held as zeros): far beyond any memory of the supported devices, small
// enough to allocate however many section headers claim it.
const uint64_t kMaxUnstoredSections = 0x1000000;

// RELOCT_LOW, the type given to every relocation of the GNU layout.
const uint16_t kGnuRelocType = 4;

// Passes false as the last argument, so the report comes back and the caller can return its own
// failure value; the name lookups pass true for failures that must not be survived.
void reportError(const char *where, const std::string &text)
{
    Error::report(Error::error, where, text, false);
}

// Positioned, bounds-checked reads of one module inside an open file.
class ModuleReader {
public:
    // Finds the end of the file by seeking there. When that fails the end stays at UINT64_MAX, so
    // fits() lets nearly everything pass and a short file is noticed by the byte count of fread()
    // instead.
    ModuleReader(FILE *fp, uint32_t base) : cFp(fp), cBase(base)
    {
        cEnd = UINT64_MAX;
        if (fseeko(fp, 0, SEEK_END) == 0) {
            off_t e = ftello(fp);
            if (e >= 0)
                cEnd = static_cast<uint64_t>(e);
        }
    }

    // True when `length` bytes at module position `pos` lie inside the file.
    bool fits(uint64_t pos, uint64_t length) const
    {
        // The start is tested first so that the subtraction cannot wrap below zero. In a file of
        // 100 bytes with base 0, 20 bytes at position 90 are refused, since only 10 remain; 0
        // bytes at position 100 are accepted.
        uint64_t start = cBase + pos;
        return start <= cEnd && length <= cEnd - start;
    }

    bool read(uint64_t pos, void *buf, size_t length)
    {
        if (!fits(pos, length))
            return false;
        // An empty read needs no seek, but its position has already been tested: a header that
        // places an empty table beyond the end of the file still fails.
        if (length == 0)
            return true;
        if (fseeko(cFp, static_cast<off_t>(cBase + pos), SEEK_SET) != 0)
            return false;
        return std::fread(buf, 1, length, cFp) == length;
    }

    bool read(uint64_t pos, std::vector<uint8_t> &buf, uint64_t length)
    {
        if (!fits(pos, length))
            return false;  // checked before anything is allocated
        buf.resize(static_cast<size_t>(length));
        return read(pos, buf.data(), buf.size());
    }

private:
    FILE *cFp;
    // Held in 64 bits, so that adding a 32-bit position from a header to it does not wrap.
    uint64_t cBase;
    // An absolute file position, not relative to cBase; compare it only with sums that include the
    // base.
    uint64_t cEnd;
};

// A name of exactly 8 characters fills the field and has no terminator, so the field cannot be
// used as a C string; the scan stops at 8.
std::string inlineName(const char *name8)
{
    size_t n = 0;
    while (n < 8 && name8[n] != 0)
        ++n;
    return std::string(name8, n);
}

// Four zero bytes at the front mark the field as a string-table reference, with the offset in the
// other four bytes. Both section headers and symbols use this form.
bool nameInTable(const char *name8)
{
    return name8[0] == 0 && name8[1] == 0 && name8[2] == 0 && name8[3] == 0;
}

// Stores a name inline when it fits in 8 bytes, else as the string-table
// offset `found` (null when the table lacks the name).
void storeName(char *name8, uint32_t &zeroes, uint32_t &offset, const int *found,
               const std::string &name, const char *what)
{
    // The field is cleared first because the reader finds the end of a short name by its zero
    // padding: a 5-character name leaves 3 zeros, one of 8 leaves none. What the caller found in
    // the table is ignored here.
    if (name.size() <= 8) {
        std::memset(name8, 0, 8);
        std::memcpy(name8, name.data(), name.size());
        return;
    }
    if (found) {
        zeroes = 0;
        offset = static_cast<uint32_t>(*found);
        return;
    }
    // Nothing is added to the string table on the way here, so a name of more than 8 characters
    // must be in the table before it is set on a header or symbol.
    Error::report(Error::error, "Coff::setName()",
                  std::string("Could not find ") + what + " name '" + name + "' in string table.",
                  true);
}

// Where a writer that recorded no symbol-table position put the string
// table: right after the last part of the module.
uint64_t endOfParts(ModuleReader &in, const filehdr &fh, bool &ok)
{
    // Starts after the headers, which is the answer for a module whose sections are all empty.
    // With an 18-byte optional header and 3 sections this is 20 + 18 + 120 = 158. Each part found
    // below can only move the end further out.
    uint64_t end = 20 + static_cast<uint64_t>(fh.f_opthdr) + 40ull * fh.f_nscns;
    // Relocation and line records differ in size between the two layouts. The optional header's
    // size decides, by the same test that make() uses, so both agree on where a part ends.
    uint32_t relSize = fh.f_opthdr == COFF_OPTHDR_SIZE ? reloc::SIZE : gnu_reloc::SIZE;
    uint32_t lineSize = fh.f_opthdr == COFF_OPTHDR_SIZE ? coff_lineno::SIZE : gnu_lineno::SIZE;
    ok = true;
    for (uint32_t n = 0; n < fh.f_nscns; ++n) {
        uint8_t b[scnhdr::SIZE];
        if (!in.read(20 + static_cast<uint64_t>(fh.f_opthdr) + 40ull * n, b, sizeof b)) {
            ok = false;
            return end;
        }
        scnhdr h = scnhdr::fromBytes(b);
        // The counts and positions of an empty section are ignored, as make() ignores them when it
        // reads the sections.
        if (h.s_size == 0)
            continue;
        if (h.s_scnptr != 0)
            end = std::max<uint64_t>(end, static_cast<uint64_t>(h.s_scnptr) + h.s_size);
        if (h.s_nreloc != 0)
            end = std::max<uint64_t>(end, static_cast<uint64_t>(h.s_relptr) +
                                              static_cast<uint64_t>(relSize) * h.s_nreloc);
        if (h.s_nlnno != 0)
            end = std::max<uint64_t>(end, static_cast<uint64_t>(h.s_lnnoptr) +
                                              static_cast<uint64_t>(lineSize) * h.s_nlnno);
    }
    return end;
}

} // namespace

// ---- construction and copying -------------------------------------------

Coff::Coff() = default;

Coff::Coff(const Coff &other)
{
    init(other);
}

Coff &Coff::operator=(const Coff &other)
{
    // Assigning a module to itself is skipped; there is nothing to copy.
    if (this != &other)
        init(other);
    return *this;
}

Coff::~Coff() = default;

// Both the copy constructor and the assignment rely on this list. A member added to the class must
// be added here as well, or copies will silently lack it.
void Coff::init(const Coff &other)
{
    cName = other.cName;
    cFileHdr = other.cFileHdr;
    cOptHdr = other.cOptHdr;
    cScnNum = other.cScnNum;
    cScnHdr = other.cScnHdr;
    cRawData = other.cRawData;
    cRelocs = other.cRelocs;
    cLines = other.cLines;
    cSymTab = other.cSymTab;
    cSymKind = other.cSymKind;
    cStrTab = other.cStrTab;
    cActRecContents = other.cActRecContents;
}

// ---- reading -----------------------------------------------------------

Coff *Coff::make(const std::string &fileName)
{
    // Closed on every way out, also when a report ends the program through
    // an exit handler that unwinds (the fuzz targets).
    std::unique_ptr<FILE, int (*)(FILE *)> fp(std::fopen(plat_native_path(fileName).c_str(), "rb"),
                                              std::fclose);
    if (!fp) {
        reportError(kMake, "Could not open Coff file '" + fileName + "' for reading.");
        return nullptr;
    }
    return make(fp.get(), 0, fileName);
}

// Compares the error count before and after reading, which also catches problems that make()
// reports without giving up, such as a missing optional header. A module read with such a report
// is destroyed here and null is returned.
Coff *Coff::makeFlawless(const std::string &fileName)
{
    const int errors = Error::errors();
    std::unique_ptr<Coff> c(make(fileName));
    return Error::errors() == errors ? c.release() : nullptr;
}

// Positions inside the module count from `offset`, so a module embedded in a larger file reads
// like one that stands alone. The caller keeps ownership of `fp` and takes ownership of the
// result. Null means that a report has been made.
Coff *Coff::make(FILE *fp, uint32_t offset, const std::string &name)
{
    ModuleReader in(fp, offset);
    // Owned until it is complete, so that no failure path can lose it.
    std::unique_ptr<Coff> owned(new Coff);
    Coff *c = owned.get();
    c->cName = name;
    const std::string prefix = "Coff file '" + name + "'";
    auto fail = [&](const char *tail) -> Coff * {
        reportError(kMake, prefix + tail);
        return nullptr;
    };

    // 1-3: file header and optional header.
    uint8_t fb[filehdr::SIZE];
    if (!in.read(0, fb, sizeof fb))
        return fail(" could not read file header.");
    c->cFileHdr = filehdr::fromBytes(fb);
    const filehdr &fh = c->cFileHdr;
    if (fh.f_magic != COFF_MAGIC) {
        if (fh.f_magic == COFF_MAGIC_OLD) {
            reportError(kMake, "Coff file format for '" + name + "' is out of date.");
            return nullptr;
        }
        return fail(" does not appear to be a valid COFF file.");
    }
    // Any other size of optional header selects the GNU record layouts for line numbers and
    // relocations and the GNU way of storing file names.
    bool gnu = fh.f_opthdr != COFF_OPTHDR_SIZE;
    if (!gnu) {
        uint8_t ob[opthdr::SIZE];
        if (!in.read(20, ob, sizeof ob))
            return fail(" could not read optional file header.");
        c->cOptHdr = opthdr::fromBytes(ob);
    } else {
        // Reading goes on after this report, with the optional header left as constructed. Such a
        // module can be inspected, but write() refuses it because f_opthdr keeps its size from the
        // file.
        reportError(kMake, prefix + " missing optional file header.");
    }

    // 4: string table, right after the symbol table.
    uint64_t strPos = static_cast<uint64_t>(fh.f_symptr) + 20ull * fh.f_nsyms;
    // Normally the strings follow the symbols: a symbol table at 500 with 10 entries of 20 bytes
    // puts them at 700. With both fields zero that sum would be 0, the file header itself, so the
    // position is worked out from the sections.
    if (fh.f_nsyms == 0 && fh.f_symptr == 0) {
        bool ok;
        strPos = endOfParts(in, fh, ok);
        if (!ok)
            return fail(" could not read section header.");
    }
    uint8_t lb[4];
    if (!in.read(strPos, lb, sizeof lb))
        return fail(" could not read string table length.");
    // The stored length counts its own 4 bytes. A value of 4 or less therefore means no strings,
    // and 20 means that 16 bytes follow.
    uint32_t strLen = getLE32(lb);
    std::vector<uint8_t> strings;
    if (strLen >= 5 && !in.read(strPos + 4, strings, strLen - 4ull))
        return fail(" could not read string table.");
    size_t p = 0;
    // Cuts the block at its terminators and keys each string by its offset from the length field,
    // hence the 4 added. An 11-character string at the start gets key 4, and with its terminator
    // the next one gets 16. An empty string ends the table, and a last string without terminator
    // takes what is left.
    while (p < strings.size()) {
        const uint8_t *start = strings.data() + p;
        const void *nul = std::memchr(start, 0, strings.size() - p);
        size_t len = nul ? static_cast<size_t>(static_cast<const uint8_t *>(nul) - start)
                         : strings.size() - p;
        if (len == 0)
            break;
        c->cStrTab[static_cast<int>(p + 4)] = std::string(reinterpret_cast<const char *>(start), len);
        p += len + 1;
    }
    // The first offset after the strings read, where the file names of a GNU module are appended
    // below.
    uint32_t nextFree = static_cast<uint32_t>(p + 4);

    // 5: symbol table.
    std::vector<uint8_t> symBytes;
    // Read even when there are no symbols, in which case only the position is tested against the
    // file's length.
    if (!in.read(fh.f_symptr, symBytes, 20ull * fh.f_nsyms))
        return fail(" could not read symbol table.");
    c->cSymTab.reserve(fh.f_nsyms);
    c->cSymKind.reserve(fh.f_nsyms);
    // Each round takes one symbol together with its auxiliary entries. cSymTab and cSymKind grow
    // in step and keep the file's numbering, because relocations, line entries and auxiliary
    // entries refer to symbols by that index.
    for (uint32_t i = 0; i < fh.f_nsyms; ++i) {
        uint8_t *slot = symBytes.data() + 20ull * i;
        syment s = syment::fromBytes(slot);
        c->cSymTab.push_back(s);
        c->cSymKind.push_back(AUX_NONE);
        int k = hasAux(s);
        if (gnu && k == AUX_FILE && i + 1 < fh.f_nsyms) {
            // The auxiliary entry holds the file name itself; move it into
            // the string table.
            uint8_t *aux = slot + 20;
            // A name that fills all 20 bytes has no terminator, so the scan is bounded.
            size_t len = 0;
            while (len < 20 && aux[len] != 0)
                ++len;
            c->cStrTab[static_cast<int>(nextFree)] = std::string(reinterpret_cast<char *>(aux), len);
            aux_file af = aux_file::fromBytes(aux);
            af.x_offset = nextFree;
            af.x_incline = 0;
            // The changed entry goes back into the raw bytes, so the loop below, which copies
            // auxiliary entries from there, picks up the string offset instead of the characters.
            // This has to happen before that loop.
            af.toBytes(aux);
            nextFree += static_cast<uint32_t>(len + 1);
        }
        // Auxiliary entries of no known kind have no layout that the
        // module's users could agree on: every reader would step over them
        // as it saw fit.
        if (k == AUX_NONE && s.n_numaux != 0)
            return fail(" does not appear to be a valid COFF file.");
        if (k != AUX_NONE) {
            // With 10 symbols, one at index 8 may have one auxiliary entry, at index 9; one at
            // index 9 may have none. The symbol itself is already stored, and reading of symbols
            // ends here, so cSymTab can be shorter than f_nsyms until preWrite() sets the count
            // again.
            if (static_cast<uint64_t>(i) + s.n_numaux >= fh.f_nsyms)
                break;  // auxiliary entries past the end are dropped
            for (uint32_t a = 1; a <= s.n_numaux; ++a) {
                c->cSymTab.push_back(syment::fromBytes(slot + 20ull * a));
                // Only the first auxiliary entry has the kind that follows from the symbol;
                // further ones are taken as call entries, whatever that kind is.
                c->cSymKind.push_back(a == 1 ? k : AUX_FCN_CALLS);
            }
            i += s.n_numaux;
        }
    }

    // 6: sections.
    uint64_t unstored = 0;
    // Numbered from 1, since n_scnum of a symbol refers to sections this way and 0 stands for
    // undefined.
    for (uint32_t n = 1; n <= fh.f_nscns; ++n) {
        uint8_t hb[scnhdr::SIZE];
        if (!in.read(20 + static_cast<uint64_t>(fh.f_opthdr) + 40ull * (n - 1), hb, sizeof hb))
            return fail(" could not read section header.");
        scnhdr h = scnhdr::fromBytes(hb);
        std::string scnName = getName(h, c->cStrTab);
        // Headers are keyed by name, so a second section of the same name replaces the first one's
        // header while cScnNum keeps both numbers. verify() notices this by the differing sizes of
        // the two maps.
        c->cScnHdr[scnName] = h;
        c->cScnNum[static_cast<int>(n)] = scnName;
        // Nothing but the header is taken from an empty section, even if it claims relocations or
        // line numbers. holdsImageLayout() depends on this rule.
        if (h.s_size == 0)
            continue;

        // A size without a file position takes no bytes from the file, so the file's length cannot
        // bound it. The sizes are therefore summed over all such sections: two of 0xA00000 bytes
        // make 0x1400000 and exceed the limit of 0x1000000, though either alone would pass.
        if (h.s_scnptr == 0) {
            unstored += h.s_size;
            if (unstored > kMaxUnstoredSections)
                return fail(" could not read raw data.");
            c->cRawData[scnName] = Data(h.s_size);
        } else {
            std::vector<uint8_t> raw;
            if (!in.read(h.s_scnptr, raw, h.s_size))
                return fail(" could not read raw data.");
            c->cRawData[scnName] = Data(h.s_size, raw.data());
        }

        if (h.s_nlnno > 0) {
            size_t recSize = gnu ? gnu_lineno::SIZE : coff_lineno::SIZE;
            std::vector<uint8_t> lines;
            if (!in.read(h.s_lnnoptr, lines, static_cast<uint64_t>(recSize) * h.s_nlnno))
                return fail(" could not read line numbers.");
            std::vector<coff_lineno> &list = c->cLines[scnName];
            list.reserve(h.s_nlnno);
            uint32_t fcn = 0;
            for (uint32_t j = 0; j < h.s_nlnno; ++j) {
                const uint8_t *rec = lines.data() + recSize * j;
                if (!gnu) {
                    list.push_back(coff_lineno::fromBytes(rec));
                    continue;
                }
                gnu_lineno g = gnu_lineno::fromBytes(rec);
                if (g.l_lnno == 0) {
                    fcn = g.l_symndx;
                    continue;
                }
                coff_lineno l;
                // The GNU record has no source file index, so symbol 0 is entered.
                l.l_srcndx = 0;
                l.l_lnno = g.l_lnno;
                l.l_paddr = g.l_paddr;
                l.l_flags = LINENO_HASFCN;
                l.l_fcnndx = fcn;
                list.push_back(l);
            }
        }

        if (h.s_nreloc > 0) {
            size_t recSize = gnu ? gnu_reloc::SIZE : reloc::SIZE;
            std::vector<uint8_t> rels;
            if (!in.read(h.s_relptr, rels, static_cast<uint64_t>(recSize) * h.s_nreloc))
                return fail(" could not read relocation info.");
            std::vector<reloc> &list = c->cRelocs[scnName];
            list.reserve(h.s_nreloc);
            for (uint32_t j = 0; j < h.s_nreloc; ++j) {
                const uint8_t *rec = rels.data() + recSize * j;
                if (!gnu) {
                    list.push_back(reloc::fromBytes(rec));
                    continue;
                }
                // GNU relocations carry neither a type that is used here nor an offset, so both
                // are filled with fixed values to give later code a single record form.
                gnu_reloc g = gnu_reloc::fromBytes(rec);
                reloc r;
                r.r_vaddr = g.r_vaddr;
                r.r_symndx = g.r_symndx;
                r.r_offset = 0;
                r.r_type = kGnuRelocType;
                list.push_back(r);
            }
        }
    }
    // The caller takes ownership here; on the earlier returns the unique_ptr destroys the partly
    // filled module.
    return owned.release();
}

// ---- names and flags ---------------------------------------------------

bool Coff::needsString(const scnhdr &h) { return nameInTable(h.s_name); }
bool Coff::needsString(const syment &s) { return nameInTable(s.n_name); }

namespace {

// The string under `offset`; a missing one is fatal.
const std::string &tableString(const Coff::StringTable &strTab, uint32_t offset, const char *what)
{
    auto it = strTab.find(static_cast<int>(offset));
    if (it == strTab.end())
        Error::report(Error::error, "Coff::getName()",
                      std::string("Unable to find ") + what + " name in string table.", true);
    // Dereferencing the iterator relies on the report above not returning for a missing entry.
    return it->second;
}

} // namespace

std::string Coff::getName(const scnhdr &h, const StringTable &strTab)
{
    return needsString(h) ? tableString(strTab, h.s_offset, "section") : inlineName(h.s_name);
}

std::string Coff::getName(const syment &s, const StringTable &strTab)
{
    return needsString(s) ? tableString(strTab, s.n_offset, "symbol") : inlineName(s.n_name);
}

std::string Coff::getName(const aux_file &a, const StringTable &strTab)
{
    return tableString(strTab, a.x_offset, "aux_file");
}

namespace {

// Searches the table from its beginning, so with equal strings the first entry wins. The pointer
// leads to the key inside the table and is valid while that entry exists. Short names give null
// without a search, because storeName() keeps them inline.
const int *firstOffset(const Coff::StringTable &strTab, const std::string &name)
{
    if (name.size() <= 8)
        return nullptr;
    for (const auto &entry : strTab)
        if (entry.second == name)
            return &entry.first;
    return nullptr;
}

// Does the same by one lookup in an index from name to offset, which saves a scan per name when
// many are set. The index must match the string table that the module is written with, since its
// offsets are stored unchecked.
const int *firstOffset(const Coff::StringIndex &index, const std::string &name)
{
    auto it = name.size() <= 8 ? index.end() : index.find(name);
    return it == index.end() ? nullptr : &it->second;
}

} // namespace

void Coff::setName(scnhdr &h, const StringTable &strTab, const std::string &name)
{
    storeName(h.s_name, h.s_zeroes, h.s_offset, firstOffset(strTab, name), name, "section");
}

void Coff::setName(syment &s, const StringTable &strTab, const std::string &name)
{
    storeName(s.n_name, s.n_zeroes, s.n_offset, firstOffset(strTab, name), name, "symbol");
}

void Coff::setName(scnhdr &h, const StringIndex &index, const std::string &name)
{
    storeName(h.s_name, h.s_zeroes, h.s_offset, firstOffset(index, name), name, "section");
}

void Coff::setName(syment &s, const StringIndex &index, const std::string &name)
{
    storeName(s.n_name, s.n_zeroes, s.n_offset, firstOffset(index, name), name, "symbol");
}

// The first matching bit decides, so the order of the tests is a priority: a header with both
// STYP_TEXT and STYP_DATA counts as text.
Coff::ScnType Coff::getScnType(const scnhdr &h)
{
    if (h.s_flags & STYP_TEXT)
        return text;
    if (h.s_flags & STYP_DATA)
        return data;
    if (h.s_flags & STYP_BSS)
        return bss;
    if (h.s_flags & STYP_DATA_ROM)
        return romdata;
    if (h.s_flags & STYP_ACTREC)
        return actrec;
    return none;
}

bool Coff::isAbs(const scnhdr &h) { return (h.s_flags & STYP_ABS) != 0; }
bool Coff::isShared(const scnhdr &h) { return (h.s_flags & STYP_SHARED) != 0; }
bool Coff::isOverlay(const scnhdr &h) { return (h.s_flags & STYP_OVERLAY) != 0; }
bool Coff::isAccess(const scnhdr &h) { return (h.s_flags & STYP_ACCESS) != 0; }

void Coff::setScnFlags(scnhdr &h, ScnType type, bool absolute, bool shared, bool access)
{
    // Indexed by ScnType, so the entries must stay in the order of the enumeration, from none to
    // actrec.
    static const uint32_t kindBits[] = {0, STYP_TEXT, STYP_DATA, STYP_BSS, STYP_DATA_ROM,
                                        STYP_ACTREC};
    uint32_t f = absolute ? STYP_ABS : 0;
    if (shared)
        f |= STYP_SHARED;
    if (access)
        f |= STYP_ACCESS;
    if (type >= none && type <= actrec)
        f |= kindBits[type];
    // The word is replaced, not merged. Bits without a parameter here, STYP_OVERLAY among them,
    // are clear afterwards.
    h.s_flags = f;
}

// A positive n_scnum names a section and 0 means undefined. An external symbol with a negative
// number, such as an absolute one, is neither a definition nor a reference.
bool Coff::isExtDefinition(const syment &s) { return s.n_sclass == C_EXT && s.n_scnum > 0; }
bool Coff::isExtReference(const syment &s) { return s.n_sclass == C_EXT && s.n_scnum == 0; }

// ---- editing, checking, dumping ----------------------------------------

void Coff::eraseSection(const std::string &name)
{
    // The loop must stop after the erase, which invalidates the iterator. The other sections keep
    // their numbers and the file header its count: erasing 2 from 1, 2, 3 leaves 1 and 3, which
    // write() refuses until the sections are renumbered. Symbols that refer to the erased number
    // are left alone too.
    for (auto it = cScnNum.begin(); it != cScnNum.end(); ++it) {
        if (it->second == name) {
            cScnNum.erase(it);
            break;
        }
    }
    cScnHdr.erase(name);
    cRawData.erase(name);
    cRelocs.erase(name);
    cLines.erase(name);
}

bool Coff::isLinked() const
{
    // Empty lists are passed over, because a section can have an entry here without any
    // relocation; print() creates such entries. The first section with pending ones is reported
    // and ends the search.
    for (const auto &relocs : cRelocs)
        if (!relocs.second.empty()) {
            std::ostringstream msg;
            msg << "Coff file '" << cName << "' has not been linked: section '" << relocs.first << "' has "
                << relocs.second.size() << " pending relocations.";
            Error::report(Error::error, "Coff::isLinked()", msg.str(), false);
            return false;
        }
    return true;
}

// Goes through all the tables and reports each fault it meets instead of stopping at the first, so
// one call gives the whole picture. The module is not changed.
bool Coff::verify()
{
    bool ok = true;
    const std::string prefix = "Coff file '" + cName;
    auto fault = [&](const std::string &text) {
        reportError("Coff::verify()", prefix + text);
        ok = false;
    };
    // Symbols added without a kind lie past the end of cSymKind and count as ordinary symbols.
    auto kindOf = [&](size_t i) { return i < cSymKind.size() ? cSymKind[i] : AUX_NONE; };
    // Highest valid index, compared unsigned (wraps for an empty table).
    const uint32_t maxIndex = static_cast<uint32_t>(cSymTab.size()) - 1u;
    // The test for an empty table comes first because maxIndex is then 0xFFFFFFFF and would accept
    // every index. With 10 symbols, index 9 passes and 10 does not.
    auto bad = [&](uint32_t index) { return cSymTab.empty() || index > maxIndex; };

    for (size_t i = 0; i < cSymTab.size(); ++i) {
        const syment &s = cSymTab[i];
        // Auxiliary entries share the table with symbols but use their bytes differently, so what
        // would be n_scnum there means nothing.
        if (kindOf(i) != AUX_NONE)
            continue;
        if (s.n_scnum != N_DEBUG && s.n_scnum != N_ABS && s.n_scnum != N_UNDEF &&
            cScnNum.find(s.n_scnum) == cScnNum.end())
            fault("' symbol[" + std::to_string(i) + "] has an invalid n_scnum.");
    }
    for (size_t i = 0; i < cSymTab.size(); ++i) {
        const syment &s = cSymTab[i];
        if (kindOf(i) == AUX_NONE && needsString(s) &&
            cStrTab.find(static_cast<int>(s.n_offset)) == cStrTab.end())
            fault("' symbol[" + std::to_string(i) + "] has an invalid n_offset.");
    }
    size_t j = 0;
    for (const auto &h : cScnHdr) {
        if (needsString(h.second) &&
            cStrTab.find(static_cast<int>(h.second.s_offset)) == cStrTab.end())
            fault("' section[" + std::to_string(j) + "] has an invalid s_offset.");
        ++j;
    }
    for (const auto &sec : cRelocs) {
        if (cSymTab.empty()) {
            fault("' has relocation entries but an empty symbol table.");
            continue;
        }
        j = 0;
        for (const reloc &r : sec.second) {
            if (bad(r.r_symndx))
                fault("', section '" + sec.first + "' reloc[" + std::to_string(j) +
                      "] has an invalid r_symndx.");
            ++j;
        }
    }
    for (size_t i = 0; i < cSymTab.size(); ++i) {
        bool invalid = false;
        // The recorded kind tells which structure the entry's bytes hold, and so which of its
        // fields are symbol indices. Kinds without a case here are not checked.
        switch (kindOf(i)) {
        case AUX_TAG:
            invalid = bad(getAux<aux_tag>(cSymTab[i]).x_endndx);
            break;
        case AUX_EOS:
            invalid = bad(getAux<aux_eos>(cSymTab[i]).x_tagndx);
            break;
        case AUX_FCN: {
            aux_fcn f = getAux<aux_fcn>(cSymTab[i]);
            invalid = bad(f.x_tagndx) || bad(f.x_endndx);
            break;
        }
        case AUX_ARR:
            invalid = bad(getAux<aux_arr>(cSymTab[i]).x_tagndx);
            break;
        case AUX_BOBF:
            invalid = bad(getAux<aux_bobf>(cSymTab[i]).x_endndx);
            break;
        case AUX_VAR:
            invalid = bad(getAux<aux_var>(cSymTab[i]).x_tagndx);
            break;
        case AUX_FCN_CALLS: {
            uint32_t callee = getAux<aux_fcn_calls>(cSymTab[i]).x_calleendx;
            // 0xFFFFFFFF is accepted as a callee that refers to no symbol; any other value must be
            // a valid index.
            invalid = callee != 0xFFFFFFFFu && bad(callee);
            break;
        }
        default:
            break;
        }
        if (invalid)
            fault("' symbol[" + std::to_string(i) + "] has an invalid index.");
    }
    for (const auto &sec : cLines) {
        j = 0;
        for (const coff_lineno &l : sec.second) {
            if (bad(l.l_srcndx))
                fault("', section '" + sec.first + "' line[" + std::to_string(j) +
                      "] has an invalid l_srcndx.");
            if (bad(l.l_fcnndx))
                fault("', section '" + sec.first + "' line[" + std::to_string(j) +
                      "] has an invalid l_fcnndx.");
            ++j;
        }
    }
    if (cScnHdr.size() != cScnNum.size())
        fault("', cScnHdr.size() != cScnNum.size() . ");
    return ok;
}

// Not const, because looking up lines and relocations with [] adds an empty list for a section
// that has none. Raw data is looked up with find(), so no empty contents are created. Sections
// appear in number order, and one without a number is not shown.
void Coff::print(std::ostream &out)
{
    out << "CoffFile: \n\n";
    ::print(cFileHdr, out);
    out << "\n";
    ::print(cOptHdr, out);
    out << "\n";
    for (const auto &num : cScnNum) {
        const std::string &name = num.second;
        ::print(cScnHdr[name], out);
        out << "\n";
        const std::vector<coff_lineno> &lines = cLines[name];
        for (const coff_lineno &l : lines)
            ::print(l, out);
        if (!lines.empty())
            out << "\n";
        const std::vector<reloc> &rels = cRelocs[name];
        for (const reloc &r : rels)
            ::print(r, out);
        if (!rels.empty())
            out << "\n";
        out << "Raw Data: \n";
        auto raw = cRawData.find(name);
        if (raw != cRawData.end()) {
            raw->second.print(out);
            out << "\n\n";
        }
    }
    out << "Symbol Table: \n";
    for (size_t i = 0; i < cSymTab.size(); ++i) {
        const syment &s = cSymTab[i];
        out << "Index[" << i << "]= ";
        switch (i < cSymKind.size() ? cSymKind[i] : AUX_NONE) {
        case AUX_FILE: ::print(getAux<aux_file>(s), out); break;
        case AUX_SCN: ::print(getAux<aux_scn>(s), out); break;
        case AUX_TAG: ::print(getAux<aux_tag>(s), out); break;
        case AUX_EOS: ::print(getAux<aux_eos>(s), out); break;
        case AUX_FCN: ::print(getAux<aux_fcn>(s), out); break;
        case AUX_ARR: ::print(getAux<aux_arr>(s), out); break;
        case AUX_EOBF: ::print(getAux<aux_eobf>(s), out); break;
        case AUX_BOBF: ::print(getAux<aux_bobf>(s), out); break;
        case AUX_VAR: ::print(getAux<aux_var>(s), out); break;
        case AUX_FCN_CALLS: ::print(getAux<aux_fcn_calls>(s), out); break;
        case AUX_FIELD: ::print(getAux<aux_field>(s), out); break;
        default: ::print(s, out); break;
        }
    }
    if (!cSymTab.empty())
        out << "\n";
    out << "String Table: \n";
    for (const auto &str : cStrTab)
        out << "Offset[" << str.first << "]= " << str.second << "\n";
    if (!cStrTab.empty())
        out << "\n";
}

// ---- writing -----------------------------------------------------------

namespace {

uint32_t stringTableLength(const Coff::StringTable &strTab)
{
    // Starts with the 4 bytes of the length field itself, then adds each string with its
    // terminator: a single string of 11 characters gives 4 + 12 = 16.
    uint64_t len = 4;
    for (const auto &s : strTab)
        len += s.second.size() + 1;
    return static_cast<uint32_t>(len);
}

// Lookups of the writer that do not add entries for sections without any.
template <class M> const typename M::mapped_type &lookup(const M &map, const std::string &name)
{
    // One shared empty value per map type makes it possible to return a reference even when the
    // name is missing, and to do so from const methods.
    static const typename M::mapped_type empty{};
    auto it = map.find(name);
    return it == map.end() ? empty : it->second;
}

// Starts and lengths of the parts of a module's image.
struct Layout {
    // Positions count from the start of the module, not of the file. The parts follow one another
    // in the order declared here, which is also the order in which write() emits them.
    uint64_t secHdrStart = 0, secHdrLength = 0;
    uint64_t rawStart = 0, rawLength = 0;
    uint64_t relocStart = 0, relocLength = 0;
    uint64_t lineStart = 0, lineLength = 0;
    uint64_t symbolStart = 0, symbolLength = 0;
    uint64_t stringStart = 0, stringLength = 0;

    uint64_t total() const { return stringStart + stringLength; }

    void trace(const char *title) const
    {
        // Values are shown as 32 bits, the width at which the headers store positions.
        auto h = [](uint64_t v) { return hexPrint(static_cast<uint32_t>(v), 4); };
        std::printf("\n%s\n", title);
        std::printf("secHdrStart=%s, secHdrLength=%s\n", h(secHdrStart).c_str(), h(secHdrLength).c_str());
        std::printf("rawDataStart=%s, rawDataLength=%s\n", h(rawStart).c_str(), h(rawLength).c_str());
        std::printf("relocStart=%s, relocLength=%s\n", h(relocStart).c_str(), h(relocLength).c_str());
        std::printf("lineStart=%s, lineLength=%s\n", h(lineStart).c_str(), h(lineLength).c_str());
        std::printf("symbolStart=%s, symbolLength=%s\n", h(symbolStart).c_str(), h(symbolLength).c_str());
        std::printf("stringStart=%s, stringLength=%s\n", h(stringStart).c_str(), h(stringLength).c_str());
    }
};

// True when the image holds the section's contents: every section but
// uninitialised data and, where the module says so, activation records.
bool holdsContents(const Coff &c, const scnhdr &hdr)
{
    return !isBssScn(hdr) && (c.cActRecContents || !isActRecScn(hdr));
}

// The layout of the image. As the headers stand, a section's raw data is
// written when its header has a file pointer; once preWrite has laid the
// module out, every section whose contents the image holds has its buffer
// written.
Layout layoutOf(const Coff &c, bool afterPreWrite)
{
    Layout l;
    // Goes by section numbers, so contents stored under a name that has no number take no room in
    // the image.
    for (const auto &num : c.cScnNum) {
        const std::string &name = num.second;
        const scnhdr &hdr = lookup(c.cScnHdr, name);
        l.secHdrLength += scnhdr::SIZE;
        if (afterPreWrite ? holdsContents(c, hdr) : hdr.s_scnptr != 0)
            l.rawLength += lookup(c.cRawData, name).size();
        l.relocLength += reloc::SIZE * lookup(c.cRelocs, name).size();
        l.lineLength += coff_lineno::SIZE * lookup(c.cLines, name).size();
    }
    l.symbolLength = syment::SIZE * static_cast<uint64_t>(c.cSymTab.size());
    l.stringLength = stringTableLength(c.cStrTab);
    // Each part starts where the previous one ends. For 2 sections with 100 bytes of raw data in
    // all, no relocations or lines and 5 symbols, the headers start at 20 + 18 = 38, raw data at
    // 118, symbols at 218 and strings at 318.
    l.secHdrStart = filehdr::SIZE + opthdr::SIZE;
    l.rawStart = l.secHdrStart + l.secHdrLength;
    l.relocStart = l.rawStart + l.rawLength;
    l.lineStart = l.relocStart + l.relocLength;
    l.symbolStart = l.lineStart + l.lineLength;
    l.stringStart = l.symbolStart + l.symbolLength;
    return l;
}

} // namespace

// Measures the image as the present headers describe it: raw data of a section counts only if it
// has a file position. After contents have changed, call preWrite() first so that the positions
// are current.
uint32_t Coff::size() const
{
    Layout l = layoutOf(*this, false);
    if (Debug("Coff::size")) {
        l.trace("Coff::size");
        std::printf("fileLength=%s\n", hexPrint(static_cast<uint32_t>(l.total()), 4).c_str());
    }
    return static_cast<uint32_t>(l.total());
}

// Makes the headers agree with the tables: first the whole layout, then three positions that
// advance through the sections in the same order as layoutOf() and write(). Call it after the last
// edit, since a later change of contents makes the headers stale again.
void Coff::preWrite()
{
    Debug trace("Coff::preWrite");
    Layout l = layoutOf(*this, true);
    if (trace)
        l.trace("Coff::preWrite");
    auto h = [](uint64_t v) { return hexPrint(static_cast<uint32_t>(v), 4); };

    cFileHdr.f_nscns = static_cast<uint16_t>(cScnNum.size());
    // The current time goes into the image, so two images of the same module prepared at different
    // times can differ in these bytes.
    cFileHdr.f_timdat = static_cast<uint32_t>(std::time(nullptr));
    cFileHdr.f_nsyms = static_cast<uint32_t>(cSymTab.size());
    // The position is recorded even without symbols: the string table is
    // found through it.
    cFileHdr.f_symptr = static_cast<uint32_t>(l.symbolStart);

    uint64_t rawPos = l.rawStart, relPos = l.relocStart, linePos = l.lineStart;
    for (const auto &num : cScnNum) {
        const std::string &name = num.second;
        scnhdr &hdr = cScnHdr[name];
        const Data &raw = lookup(cRawData, name);
        size_t nrel = lookup(cRelocs, name).size();
        size_t nline = lookup(cLines, name).size();
        if (trace) {
            std::printf("scnNum=%d, secName=%s\n", num.first, name.c_str());
            std::printf("raw data: size=%s, ptr=%s\n", h(raw.size()).c_str(), h(rawPos).c_str());
            std::printf("reloc: num=%zu, ptr=%s\n", nrel, h(relPos).c_str());
            std::printf("line: num=%zu, ptr=%s\n", nline, h(linePos).c_str());
        }
        bool stored = holdsContents(*this, hdr);
        // The buffer decides the size, whatever the header said before. A section that is not
        // stored keeps its size with position 0, from which make() recreates it as zeros.
        hdr.s_size = raw.size();
        hdr.s_scnptr = (raw.size() == 0 || !stored) ? 0 : static_cast<uint32_t>(rawPos);
        // Advances under the same condition by which layoutOf() counted raw data; otherwise the
        // sections after this one would be placed wrongly.
        if (stored)
            rawPos += raw.size();
        // The field holds 16 bits: 70000 entries would leave 4464 here. write() tests the lists
        // themselves against 0xFFFF and refuses such a module.
        hdr.s_nreloc = static_cast<uint16_t>(nrel);
        hdr.s_relptr = nrel > 0 ? static_cast<uint32_t>(relPos) : 0;
        relPos += reloc::SIZE * nrel;
        hdr.s_nlnno = static_cast<uint16_t>(nline);
        hdr.s_lnnoptr = nline > 0 ? static_cast<uint32_t>(linePos) : 0;
        linePos += coff_lineno::SIZE * nline;
    }
    // Must follow the loop, because it computes addresses from the s_lnnoptr values just assigned.
    fixupAuxFcns();
    cFileHdr.f_magic = COFF_MAGIC;
}

// Points the auxiliary entry of each function symbol at that function's entry in the line table,
// relative to the module's start. Functions without a line entry keep the pointer they have.
void Coff::fixupAuxFcns()
{
    Debug trace("Coff::fixupAuxFcns");
    // Per section, the position of the last line entry that names each
    // function symbol: one pass over the entries, not one per function.
    std::map<std::string, std::unordered_map<uint32_t, uint32_t>> entryOf;
    for (const auto &lines : cLines) {
        std::unordered_map<uint32_t, uint32_t> &at = entryOf[lines.first];
        uint32_t j = 0;
        for (const coff_lineno &l : lines.second) {
            // Entries not marked as having a function index are skipped but still counted, since j
            // is a position in the full list. A later entry for the same function overwrites the
            // earlier position.
            if (hasFcnIndex(l))
                at[l.l_fcnndx] = j;
            ++j;
        }
    }
    size_t i = 0;
    while (i < cSymTab.size()) {
        const syment &s = cSymTab[i];
        if (hasAux(s) != AUX_FCN) {
            // Steps over the symbol and its auxiliary entries, so that those are not mistaken for
            // symbols.
            i += static_cast<size_t>(s.n_numaux) + 1;
            continue;
        }
        // The symbol is the last in the table and its auxiliary entry is absent, so there is
        // nothing to update.
        if (i + 1 >= cSymTab.size())
            break;
        auto scn = cScnNum.find(s.n_scnum);
        if (scn == cScnNum.end()) {
            reportError("Coff::fixupAuxFcns()", "Coff file '" + cName + "' symbol[" +
                                                    std::to_string(i) +
                                                    "] has an invalid n_scnum.");
            i += 2;
            continue;
        }
        uint32_t base = lookup(cScnHdr, scn->second).s_lnnoptr;
        aux_fcn aux = getAux<aux_fcn>(cSymTab[i + 1]);
        uint32_t old = aux.x_lnnoptr;
        auto lines = entryOf.find(scn->second);
        if (lines != entryOf.end()) {
            auto entry = lines->second.find(static_cast<uint32_t>(i));
            // With line numbers starting at 1000 and the function at position 3 of the list, the
            // pointer becomes 1000 plus three record sizes. Comparing the key with i once more
            // rejects an index that was cut to 32 bits for the lookup.
            if (entry != lines->second.end() && entry->first == i)
                aux.x_lnnoptr = base + coff_lineno::SIZE * entry->second;
        }
        if (aux.x_lnnoptr != old) {
            // getAux() gave a separate structure, so the change has to be put back into the symbol
            // table.
            setAux(cSymTab[i + 1], aux);
            if (trace)
                std::printf("Coff::fixupAuxFcns() - symbol '%s' in section '%s'  from %s to %s\n",
                            getName(s, cStrTab).c_str(), scn->second.c_str(),
                            hexPrint(old, 4).c_str(), hexPrint(aux.x_lnnoptr, 4).c_str());
        }
        i += 2;
    }
}

// Tells whether the headers describe exactly the image that write() would emit, so that a reader
// following them finds each part. Walks the sections with the same running positions as
// preWrite(). On failure `part` names the first mismatch for the message; on success it is left
// untouched.
bool Coff::holdsImageLayout(std::string &part) const
{
    // The reader takes f_nscns headers, numbered from 1 in file order; the
    // writer emits one per entry of cScnNum in number order.
    int number = 1;
    for (const auto &num : cScnNum)
        if (num.first != number++) {
            part = "the section numbers";
            return false;
        }
    if (cFileHdr.f_nscns != cScnNum.size()) {
        part = "the section headers";
        return false;
    }
    // Each part at the position the writer reaches when it emits it. The
    // reader takes nothing but the header of a section of size 0, and a
    // section's contents only from its position when it has one.
    const Layout l = layoutOf(*this, false);
    uint64_t rawPos = l.rawStart, relPos = l.relocStart, linePos = l.lineStart;
    for (const auto &num : cScnNum) {
        const std::string &name = num.second;
        const scnhdr &h = lookup(cScnHdr, name);
        const uint64_t raw = lookup(cRawData, name).size();
        const size_t nrel = lookup(cRelocs, name).size();
        const size_t nline = lookup(cLines, name).size();
        const std::string of = " of section '" + name + "'";
        if (h.s_scnptr != 0) {
            // The position matters only if there are bytes to find. A section with position 0 is
            // not tested and does not advance rawPos, because write() emits nothing for it.
            if (raw != h.s_size || (raw != 0 && h.s_scnptr != rawPos)) {
                part = "the raw data" + of;
                return false;
            }
            rawPos += raw;
        }
        // An empty section must have no entries, since the reader would not look for them.
        // Otherwise the count must match, and the position too if there are any entries.
        if ((h.s_size == 0 && nrel != 0) ||
            (h.s_size != 0 && (h.s_nreloc != nrel || (nrel != 0 && h.s_relptr != relPos)))) {
            part = "the relocation entries" + of;
            return false;
        }
        relPos += reloc::SIZE * nrel;
        if ((h.s_size == 0 && nline != 0) ||
            (h.s_size != 0 && (h.s_nlnno != nline || (nline != 0 && h.s_lnnoptr != linePos)))) {
            part = "the line numbers" + of;
            return false;
        }
        linePos += coff_lineno::SIZE * nline;
    }
    // The string table is found right after the symbol table (or, with
    // neither a symbol nor its position, after the last part, where the
    // writer puts it too).
    if (cFileHdr.f_nsyms != cSymTab.size() ||
        ((cFileHdr.f_nsyms != 0 || cFileHdr.f_symptr != 0) && cFileHdr.f_symptr != l.symbolStart)) {
        part = "the symbol table";
        return false;
    }
    // Names refer to the strings by the offsets at which the writer puts
    // them one after another; the reader stops at an empty one.
    uint64_t at = 4;
    for (const auto &str : cStrTab) {
        // Offsets must run without gaps: after an 11-character string at 4 the next has to be at
        // 16. Removing a string from the middle breaks this, and names that refer to later ones
        // would then miss. A zero inside a string would make the reader split it in two.
        if (static_cast<uint64_t>(str.first) != at || str.second.empty() ||
            str.second.find('\0') != std::string::npos) {
            part = "the string table";
            return false;
        }
        at += str.second.size() + 1;
    }
    return true;
}

// All checks on the module come before the first seek, so a refused module leaves the file
// untouched. A failure later on leaves a partial image, which the caller has to discard. The
// module starts at `offset`, while the positions in its headers stay relative to its own start.
bool Coff::write(FILE *fp, uint32_t offset)
{
    const std::string prefix = "Coff file '" + cName + "'";
    auto fail = [&](const std::string &tail) {
        reportError(kWrite, prefix + tail);
        return false;
    };
    // The image has room for an 18-byte optional header only, and for
    // 16-bit counts.
    if (cFileHdr.f_opthdr != COFF_OPTHDR_SIZE)
        return fail(" missing optional file header.");
    if (cScnNum.size() > 0xFFFF)
        return fail(" has too many sections.");
    for (const auto &num : cScnNum) {
        if (lookup(cRelocs, num.second).size() > 0xFFFF)
            return fail(", section '" + num.second + "' has too many relocation entries.");
        if (lookup(cLines, num.second).size() > 0xFFFF)
            return fail(", section '" + num.second + "' has too many line numbers.");
    }
    std::string misplaced;
    if (!holdsImageLayout(misplaced))
        return fail(" cannot be written as it stands: its headers place " + misplaced +
                    " elsewhere than its image has it.");

    fseeko(fp, static_cast<off_t>(offset), SEEK_SET);
    auto put = [&](const void *bytes, size_t n) {
        // An empty part counts as written, so a null buffer with no bytes is not handed to
        // fwrite().
        return n == 0 || std::fwrite(bytes, 1, n, fp) == n;
    };
    // Sized for a section header, the largest of the items that go through this buffer; the file
    // header, optional header and string table length are smaller.
    uint8_t b[scnhdr::SIZE];
    cFileHdr.toBytes(b);
    if (!put(b, filehdr::SIZE))
        return fail(" could not write file header.");
    cOptHdr.toBytes(b);
    if (!put(b, opthdr::SIZE))
        return fail(" could not write optional file header.");
    for (const auto &num : cScnNum) {
        lookup(cScnHdr, num.second).toBytes(b);
        if (!put(b, scnhdr::SIZE))
            return fail(" could not write section header.");
    }
    for (const auto &num : cScnNum) {
        // The same condition by which layoutOf() counts raw data from the headers; a different one
        // here would shift all later parts.
        if (lookup(cScnHdr, num.second).s_scnptr == 0)
            continue;
        const Data &raw = lookup(cRawData, num.second);
        if (!put(raw.bytes(), raw.size()))
            return fail(" could not write raw data.");
    }
    // A section's relocations, its line numbers, the symbol table and the
    // strings each go out in one call, their records' images side by side.
    // The images are made first and written after: the buffer grows while
    // they are made, so its address is read only once they are complete.
    std::vector<uint8_t> run;
    auto putImages = [&run, &put](const auto &records, size_t size) {
        // The buffer is reused and resized to the exact length of this run, so no bytes of an
        // earlier run are written. `size` must be the record size of the type in `records`, as
        // toBytes() fills one record at each step.
        run.resize(records.size() * size);
        uint8_t *at = run.data();
        for (const auto &r : records) {
            r.toBytes(at);
            at += size;
        }
        return put(run.data(), run.size());
    };
    for (const auto &num : cScnNum)
        if (!putImages(lookup(cRelocs, num.second), reloc::SIZE))
            return fail(" could not write reloc.");
    for (const auto &num : cScnNum)
        if (!putImages(lookup(cLines, num.second), coff_lineno::SIZE))
            return fail(" could not write lineinfo.");
    if (!putImages(cSymTab, syment::SIZE))
        return fail(" could not write symbol.");
    // Written even without strings, as the value 4, because make() fails when it cannot read a
    // length.
    putLE32(b, stringTableLength(cStrTab));
    if (!put(b, 4))
        return fail(" could not write string table length.");
    run.clear();
    // One byte more than size() takes the terminator along, which the reader needs to separate the
    // strings. Their order gives each the offset that holdsImageLayout() has checked.
    for (const auto &s : cStrTab)
        run.insert(run.end(), s.second.c_str(), s.second.c_str() + s.second.size() + 1);
    if (!put(run.data(), run.size()))
        return fail(" could not write string.");
    return true;
}

// Writes the module as a file of its own under cName. The image goes to a temporary first and
// takes the final name with commit(), so each return before that leaves an existing file as it
// was.
bool Coff::write()
{
    OutputFile out;
    FILE *fp = out.open(cName);
    if (!fp) {
        reportError(kWrite, cannotWrite("Coff", cName));
        return false;
    }
    if (!write(fp, 0))
        return false;  // the temporary goes, an existing file stays
    // Success is reported only after the commit, since writing all the bytes does not yet mean
    // that the file is in place.
    if (!out.commit()) {
        reportError(kWrite, "Could not write Coff file '" + cName + "'.");
        return false;
    }
    return true;
}
