// The compiler's COFF object: layout, writer, reader, dump and predicates.
#include "coff.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <unordered_map>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

// ------------------------------------------------------------ byte access

uint16_t coff_get16(const coff_entry_t &e, int offset)
{
    // The low byte comes first: bytes 0x34, 0x12 give 0x1234. Offsets count from the start of the
    // entry, and the caller must leave room for two bytes, as nothing is checked here.
    return static_cast<uint16_t>(e.b[offset] | (e.b[offset + 1] << 8));
}

// Reads four bytes, lowest first. Each byte is widened to uint32_t before its shift, since a byte
// promoted to int and shifted by 24 could run into the sign bit.
uint32_t coff_get32(const coff_entry_t &e, int offset)
{
    return static_cast<uint32_t>(e.b[offset]) | (static_cast<uint32_t>(e.b[offset + 1]) << 8) |
           (static_cast<uint32_t>(e.b[offset + 2]) << 16) |
           (static_cast<uint32_t>(e.b[offset + 3]) << 24);
}

// Inverse of coff_get16; the casts keep the low eight bits of each shifted value.
void coff_put16(coff_entry_t &e, int offset, uint16_t value)
{
    e.b[offset] = static_cast<uint8_t>(value);
    e.b[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Byte i receives bits 8*i to 8*i+7, so 0x12345678 is stored as 78 56 34 12, whatever the byte
// order of the host.
void coff_put32(coff_entry_t &e, int offset, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        e.b[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

namespace {

// Serialises records into a byte buffer, little-endian.
struct out_buf_t {
    // Grows with every put; coff_write uses a fresh buffer for each part of the file.
    std::vector<uint8_t> bytes;
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v)
    {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    // Built from two u16 calls, low half first, which keeps the whole word little-endian.
    void u32(uint32_t v)
    {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void raw(const uint8_t *p, size_t n) { bytes.insert(bytes.end(), p, p + n); }
};

// Reads records from a byte buffer, little-endian, within its bounds.
struct in_buf_t {
    // Borrowed, not owned: the buffer must outlive the reader. In coff_read it is the vector that
    // holds the whole file.
    const uint8_t *p;
    size_t size;
    // May be set to any offset taken from a file header, even one past the end; ok() has to be
    // asked before the next read.
    size_t pos;
    // Testing pos first keeps size - pos from wrapping, and comparing n with the remainder avoids
    // a sum pos + n that could overflow. With size 10 and pos 8, ok(2) holds and ok(3) does not.
    bool ok(size_t n) const { return pos <= size && n <= size - pos; }
    // Does no bounds check of its own, so every read needs an earlier ok() that covers the whole
    // record.
    uint8_t u8() { return p[pos++]; }
    uint16_t u16()
    {
        // The low byte is read in a statement of its own because C++ does not fix the order in
        // which the operands of | are evaluated, and each u8() moves pos.
        uint16_t lo = u8();
        return static_cast<uint16_t>(lo | (u8() << 8));
    }
    uint32_t u32()
    {
        uint32_t lo = u16();
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }
};

// Emits 20 bytes. The put and get functions of a record must list the same fields with the same
// widths in the same order, as nothing else ties the two together.
void put_filehdr(out_buf_t &o, const coff_filehdr_t &h)
{
    o.u16(h.f_magic);
    o.u16(h.f_nscns);
    o.u32(h.f_timdat);
    o.u32(h.f_symptr);
    o.u32(h.f_nsyms);
    o.u16(h.f_opthdr);
    o.u16(h.f_flags);
}

// Emits 18 bytes: a 2-byte word directly followed by four 4-byte words. Writing field by field
// keeps the host's structure padding out of the file.
void put_opthdr(out_buf_t &o, const coff_opthdr_t &h)
{
    o.u16(h.magic);
    o.u32(h.vstamp);
    o.u32(h.proc_type);
    o.u32(h.rom_width_bits);
    o.u32(h.ram_width_bits);
}

// Emits 40 bytes. The name goes out as eight raw bytes, since it may hold either text or zeros
// followed by a string table offset.
void put_scnhdr(out_buf_t &o, const coff_scnhdr_t &h)
{
    o.raw(h.s_name, 8);
    o.u32(h.s_paddr);
    o.u32(h.s_vaddr);
    o.u32(h.s_size);
    o.u32(h.s_scnptr);
    o.u32(h.s_relptr);
    o.u32(h.s_lnnoptr);
    o.u16(h.s_nreloc);
    o.u16(h.s_nlnno);
    o.u32(h.s_flags);
}

// Emits 12 bytes. The signed offset is stored as its 16-bit pattern, so -2 becomes 0xFFFE;
// get_reloc casts it back.
void put_reloc(out_buf_t &o, const coff_reloc_t &r)
{
    o.u32(r.r_vaddr);
    o.u32(r.r_symndx);
    o.u16(static_cast<uint16_t>(r.r_offset));
    o.u16(r.r_type);
}

// Emits 16 bytes. l_fcnndx is the symbol index of the function the line belongs to, which
// coff_fixupAuxFcns uses as its key.
void put_lineno(out_buf_t &o, const coff_lineno_t &l)
{
    o.u32(l.l_srcndx);
    o.u16(l.l_lnno);
    o.u32(l.l_paddr);
    o.u16(l.l_flags);
    o.u32(l.l_fcnndx);
}

// Fields are assigned in separate statements so that the reads happen in file order. The caller
// has already checked that the record fits.
coff_filehdr_t get_filehdr(in_buf_t &in)
{
    coff_filehdr_t h;
    h.f_magic = in.u16();
    h.f_nscns = in.u16();
    h.f_timdat = in.u32();
    h.f_symptr = in.u32();
    h.f_nsyms = in.u32();
    h.f_opthdr = in.u16();
    h.f_flags = in.u16();
    return h;
}

coff_opthdr_t get_opthdr(in_buf_t &in)
{
    coff_opthdr_t h;
    h.magic = in.u16();
    h.vstamp = in.u32();
    h.proc_type = in.u32();
    h.rom_width_bits = in.u32();
    h.ram_width_bits = in.u32();
    return h;
}

coff_scnhdr_t get_scnhdr(in_buf_t &in)
{
    coff_scnhdr_t h;
    for (int i = 0; i < 8; i++)
        h.s_name[i] = in.u8();
    h.s_paddr = in.u32();
    h.s_vaddr = in.u32();
    h.s_size = in.u32();
    h.s_scnptr = in.u32();
    h.s_relptr = in.u32();
    h.s_lnnoptr = in.u32();
    h.s_nreloc = in.u16();
    h.s_nlnno = in.u16();
    h.s_flags = in.u32();
    return h;
}

coff_reloc_t get_reloc(in_buf_t &in)
{
    coff_reloc_t r;
    r.r_vaddr = in.u32();
    r.r_symndx = in.u32();
    // The cast restores the sign: 0xFFFE read from the file becomes -2 again.
    r.r_offset = static_cast<int16_t>(in.u16());
    r.r_type = in.u16();
    return r;
}

coff_lineno_t get_lineno(in_buf_t &in)
{
    coff_lineno_t l;
    l.l_srcndx = in.u32();
    l.l_lnno = in.u16();
    l.l_paddr = in.u32();
    l.l_flags = in.u16();
    l.l_fcnndx = in.u32();
    return l;
}

// Raw data written for the section: only when it has a position and a size.
bool writes_data(const coff_section_t &s)
{
    // coff_preWrite sets s_scnptr to 0 for sections that take no room in the file, so this test
    // skips exactly what the layout left out.
    return s.header.s_scnptr != 0 && s.header.s_size != 0;
}

// Returns the length stored in the table's first four bytes, which count themselves, or 0 when the
// table is too short to hold that word. The result can differ from strings.size(), so users that
// index the table must clamp it.
uint32_t string_length(const coff_object_t &obj)
{
    if (obj.strings.size() < 4)
        return 0;
    coff_entry_t e{};
    std::memcpy(e.b, obj.strings.data(), 4);
    return coff_get32(e, 0);
}

// Writes one part in a single call and reports a short write by naming the part. An empty buffer
// counts as success, which covers objects without relocations, lines or raw data.
bool write_part(FILE *fp, const out_buf_t &buf, const char *what, const std::string &path)
{
    if (buf.bytes.empty() || std::fwrite(buf.bytes.data(), 1, buf.bytes.size(), fp) == buf.bytes.size())
        return true;
    std::printf("File '%s' could not write COFF %s.\n", path.c_str(), what);
    return false;
}

} // namespace

// ------------------------------------------------------------ object

coff_object_t *coff_create()
{
    // Value-initialises the object and hands ownership to the caller, who releases it with
    // coff_free. A failed allocation prints a message and returns null instead of throwing.
    coff_object_t *obj = new (std::nothrow) coff_object_t();
    if (obj == nullptr) {
        std::printf("Out of memory.");
        return nullptr;
    }
    obj->file_header = coff_filehdr_t{};
    obj->opt_header = coff_opthdr_t{};
    return obj;
}

// Swapping with empty temporaries gives the memory back at once, whereas clear() would keep the
// capacity. The header stays as it was, so its counts no longer describe the vectors.
void coff_free_section(coff_section_t *section)
{
    if (section == nullptr)
        return;
    std::vector<coff_reloc_t>().swap(section->relocs);
    std::vector<coff_lineno_t>().swap(section->lines);
    std::vector<uint8_t>().swap(section->data);
}

// Accepts null, which lets callers release an object without testing it first.
void coff_free(coff_object_t *obj)
{
    if (obj == nullptr)
        return;
    for (coff_section_t &s : obj->sections)
        coff_free_section(&s);
    delete obj;
}

bool coff_scn_has_no_data(const coff_scnhdr_t &header)
{
    return (header.s_flags & (KVCC_STYP_BSS | KVCC_STYP_ACTREC)) != 0;
}

// Builds the flag word from scratch and replaces whatever the header held. For example, kind 3
// with absolute and access set gives ABS, ACCESS and BSS. Kinds 1 to 5 come back unchanged from
// getScnType.
void set_scn_flags(coff_scnhdr_t *header, int kind, int absolute, int shared, int overlay,
                   int access)
{
    uint32_t flags = absolute ? static_cast<uint32_t>(KVCC_STYP_ABS) : 0u;
    if (shared)
        flags = absolute ? (KVCC_STYP_SHARED | KVCC_STYP_ABS) : KVCC_STYP_SHARED;
    if (overlay)
        flags |= KVCC_STYP_OVERLAY;
    if (access)
        flags |= KVCC_STYP_ACCESS;
    switch (kind) {
    case 1: flags |= KVCC_STYP_TEXT; break;
    case 2: flags |= KVCC_STYP_DATA; break;
    // Kinds 3 and 6 share one flag, so getScnType reports both as 3.
    case 3:
    case 6: flags |= KVCC_STYP_BSS; break;
    case 4: flags |= KVCC_STYP_ROMDATA; break;
    case 5: flags |= KVCC_STYP_ACTREC; break;
    default: break;
    }
    header->s_flags = flags;
}

// Points each function's first auxiliary entry at the function's first line record in the file. It
// needs the final s_lnnoptr of every section, so coff_preWrite calls it last. Functions without
// line records keep the value they have.
int coff_fixupAuxFcns(coff_object_t *obj)
{
    size_t n = obj->symbols.size();
    // Each section's first line entry of each function, found in one pass.
    std::vector<std::unordered_map<uint32_t, size_t>> first_line(obj->sections.size());
    for (size_t j = 0; j < obj->sections.size(); j++) {
        const std::vector<coff_lineno_t> &lines = obj->sections[j].lines;
        // emplace leaves an existing key alone, so the lowest k wins. With function indexes 4, 4,
        // 10, 10 the map holds 4 at 0 and 10 at 2, and function 10 then gets s_lnnoptr plus two
        // line records.
        for (size_t k = 0; k < lines.size(); k++)
            first_line[j].emplace(lines[k].l_fcnndx, k);
    }
    // The bound i + 1 < n guarantees that the entry after the symbol exists before it is patched.
    for (size_t i = 0; i + 1 < n; i++) {
        const coff_entry_t &sym = obj->symbols[i];
        int numaux = coff_n_numaux(sym);
        if (numaux > 0 && coff_is_function(sym)) {
            int scn = coff_n_scnum(sym);
            // Section numbers count from 1; zero and negative numbers name no entry of sections
            // and are passed over.
            if (scn >= 1 && static_cast<size_t>(scn) <= obj->sections.size()) {
                const coff_section_t &s = obj->sections[scn - 1];
                // The map's keys are 32 bits wide, so a larger index is treated as not found
                // instead of being cut to a key that belongs to another symbol.
                auto k = i <= UINT32_MAX ? first_line[scn - 1].find(static_cast<uint32_t>(i))
                                         : first_line[scn - 1].end();
                if (k != first_line[scn - 1].end())
                    coff_put32(obj->symbols[i + 1], X_FCN_LNNOPTR,
                               s.header.s_lnnoptr + KVCC_LINENO_SIZE * static_cast<uint32_t>(k->second));
            }
        }
        // Steps over the auxiliary entries, whose bytes would make no sense when read as a symbol.
        // A symbol at 5 with two of them makes the loop go on at 8.
        i += static_cast<size_t>(numaux);
    }
    return 1;
}

// Lays out the file and fills in the counts and positions that coff_write later copies unchanged.
// The order is headers, raw data, relocations, line numbers, symbols, strings; both functions must
// keep it the same, or the stored positions point at the wrong bytes.
int coff_preWrite(coff_object_t *obj)
{
    coff_filehdr_t &fh = obj->file_header;
    fh.f_nscns = static_cast<uint16_t>(obj->sections.size());
    fh.f_nsyms = static_cast<uint32_t>(obj->symbols.size());
    fh.f_opthdr = KVCC_OPTHDR_SIZE;
    fh.f_timdat = static_cast<uint32_t>(std::time(nullptr));
    // Raw data starts after all the headers. With headers of 20, 18 and 40 bytes and two sections,
    // that is 20 + 18 + 2 * 40 = 118; if the sections hold 10 and 6 bytes, their data lies at 118
    // and 128 and the relocations start at 134.
    uint32_t pos = KVCC_FILEHDR_SIZE + KVCC_OPTHDR_SIZE +
                   KVCC_SCNHDR_SIZE * static_cast<uint32_t>(obj->sections.size());
    for (coff_section_t &s : obj->sections) {
        coff_scnhdr_t &h = s.header;
        // Sections without stored contents get position 0 and do not advance pos, although s_size
        // still tells how much memory they need.
        if (coff_scn_has_no_data(h) || h.s_size == 0) {
            h.s_scnptr = 0;
        } else {
            h.s_scnptr = pos;
            pos += h.s_size;
        }
    }
    // A separate pass, because the relocations of all sections follow the raw data of all
    // sections. The line numbers get a third pass for the same reason.
    for (coff_section_t &s : obj->sections) {
        s.header.s_nreloc = static_cast<uint16_t>(s.relocs.size());
        s.header.s_relptr = s.relocs.empty() ? 0 : pos;
        pos += KVCC_RELOC_SIZE * static_cast<uint32_t>(s.relocs.size());
    }
    for (coff_section_t &s : obj->sections) {
        s.header.s_nlnno = static_cast<uint16_t>(s.lines.size());
        s.header.s_lnnoptr = s.lines.empty() ? 0 : pos;
        pos += KVCC_LINENO_SIZE * static_cast<uint32_t>(s.lines.size());
    }
    // Without symbols the position is 0, and coff_read then has to work out where the strings
    // begin from the section headers.
    fh.f_symptr = fh.f_nsyms != 0 ? pos : 0;
    // An empty string table is still a length word of 4, counting itself. It must be present,
    // since coff_read rejects a file without it.
    if (obj->strings.size() < 4) {
        obj->strings.assign(4, 0);
        obj->strings[0] = 4;
    }
    fh.f_magic = KVCC_COFF_MAGIC;
    return coff_fixupAuxFcns(obj);
}

// Expects coff_preWrite to have run, as the headers are written as they stand. Parts go out in
// layout order, and the first failure makes ok false, which skips the remaining parts but not the
// closing and removal of the temporary file. Returns 1 on success and 0 otherwise.
int coff_write(coff_object_t *obj)
{
    const std::string &path = obj->path;
    // Written beside the target and renamed over it once complete, so that
    // no partial object is ever left under the output name.
    std::string tmp = path + ".XXXXXX";
    // mkstemp replaces the six X characters in place, so it needs a writable, null-terminated copy
    // of the name.
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0)
        return 0;
    // The umask can be read only by setting it, so it is set to 0 and restored at once. mkstemp
    // creates the file for its owner alone; the fchmod gives it the usual mode, for example 0644
    // with a mask of 022.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    FILE *fp = fdopen(fd, "wb");
    // fp does not own fd in this case, so the descriptor is closed by hand.
    if (fp == nullptr) {
        close(fd);
        std::remove(name.data());
        return 0;
    }
    bool ok = true;
    {
        out_buf_t b;
        put_filehdr(b, obj->file_header);
        ok = write_part(fp, b, "file header", path);
    }
    if (ok) {
        out_buf_t b;
        put_opthdr(b, obj->opt_header);
        ok = write_part(fp, b, "optional file header", path);
    }
    if (ok) {
        out_buf_t b;
        for (const coff_section_t &s : obj->sections)
            put_scnhdr(b, s.header);
        ok = write_part(fp, b, "section header", path);
    }
    if (ok) {
        out_buf_t b;
        for (const coff_section_t &s : obj->sections) {
            if (!writes_data(s))
                continue;
            // A section's raw data is exactly s_size bytes.
            size_t n = s.header.s_size;
            // Data shorter than s_size is filled up with zeros and longer data is cut, so that the
            // following parts stay at their computed positions. With s_size 6 and 4 bytes of data,
            // two zeros are added.
            size_t have = s.data.size() < n ? s.data.size() : n;
            b.raw(s.data.data(), have);
            b.bytes.resize(b.bytes.size() + (n - have), 0);
        }
        ok = write_part(fp, b, "raw data", path);
    }
    if (ok) {
        out_buf_t b;
        for (const coff_section_t &s : obj->sections)
            for (const coff_reloc_t &r : s.relocs)
                put_reloc(b, r);
        ok = write_part(fp, b, "relocation entries", path);
    }
    if (ok) {
        out_buf_t b;
        for (const coff_section_t &s : obj->sections)
            for (const coff_lineno_t &l : s.lines)
                put_lineno(b, l);
        ok = write_part(fp, b, "line numbers", path);
    }
    if (ok && obj->file_header.f_nsyms != 0) {
        out_buf_t b;
        for (const coff_entry_t &e : obj->symbols)
            b.raw(e.b, KVCC_SYMENT_SIZE);
        ok = write_part(fp, b, "symbol table", path);
    }
    // Holds after coff_preWrite, which leaves at least the length word of 4 in the table.
    if (ok && string_length(*obj) != 0) {
        out_buf_t b;
        b.raw(obj->strings.data(), obj->strings.size());
        ok = write_part(fp, b, "string table", path);
    }
    // Buffered output may fail only when it reaches the disk, so the flush is checked before the
    // file may take the output name.
    if (ok && std::fflush(fp) != 0) {
        std::printf("File '%s' could not write COFF string table.\n", path.c_str());
        ok = false;
    }
    // fclose stands first in the condition so that the file is closed even when an earlier part
    // failed; the message is printed only if none came before.
    if (std::fclose(fp) != 0 && ok) {
        std::printf("File '%s' could not write COFF string table.\n", path.c_str());
        ok = false;
    }
    // The temporary name is the target path plus a suffix, so both lie in the same directory and
    // the rename replaces the old file in one step. A failure here gives no message, just the
    // result 0.
    if (ok && std::rename(name.data(), path.c_str()) != 0)
        ok = false;
    if (!ok) {
        std::remove(name.data());
        return 0;
    }
    return 1;
}

// ------------------------------------------------------------ reader

coff_object_t *coff_read(const std::string &path)
{
    // Loads the whole file into memory and decodes it from there, so that each position taken from
    // a header can be checked against the real size. The caller owns the returned object; failures
    // print a message and return null.
    FILE *fp = std::fopen(path.c_str(), "rb");
    if (fp == nullptr) {
        std::printf("Could not open file '%s'.\n", path.c_str());
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, fp)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(fp);

    coff_object_t *obj = coff_create();
    if (obj == nullptr)
        return nullptr;
    obj->path = path;
    in_buf_t in{bytes.data(), bytes.size(), 0};
    // Every later error leaves through here, so the partly built object is freed in one place. The
    // format must contain exactly one %s, for the path.
    auto fail = [&](const char *format) -> coff_object_t * {
        std::printf(format, path.c_str());
        coff_free(obj);
        return nullptr;
    };
    if (!in.ok(KVCC_FILEHDR_SIZE))
        return fail("File '%s', could not read COFF file header.\n");
    obj->file_header = get_filehdr(in);
    const coff_filehdr_t &fh = obj->file_header;
    if (fh.f_magic != KVCC_COFF_MAGIC)
        return fail("File '%s', does not appear to be a valid COFF file.\n");
    // An optional header of another size is not fatal: a message is printed, opt_header stays
    // zeroed, and the section headers are still found because their position uses f_opthdr from
    // the file.
    if (fh.f_opthdr == KVCC_OPTHDR_SIZE) {
        if (!in.ok(KVCC_OPTHDR_SIZE))
            return fail("File '%s', could not read COFF optional file header.\n");
        obj->opt_header = get_opthdr(in);
    } else {
        std::printf("File '%s', missing COFF optional file header.\n", path.c_str());
    }

    for (uint32_t i = 0; i < fh.f_nscns; i++) {
        // Set anew for each header, since reading the previous section's data, lines and
        // relocations has moved pos elsewhere.
        in.pos = KVCC_FILEHDR_SIZE + fh.f_opthdr + KVCC_SCNHDR_SIZE * static_cast<size_t>(i);
        if (!in.ok(KVCC_SCNHDR_SIZE))
            return fail("File '%s', could not read section header.\n");
        coff_section_t s;
        s.header = get_scnhdr(in);
        const coff_scnhdr_t &h = s.header;
        // Line numbers and relocations are read only for sections with a nonzero size.
        if (h.s_size != 0) {
            // A section with a size but no position, such as uninitialised data, keeps an empty
            // data vector.
            if (h.s_scnptr != 0) {
                in.pos = h.s_scnptr;
                if (!in.ok(h.s_size))
                    return fail("File '%s', could not read raw data.\n");
                s.data.assign(bytes.begin() + static_cast<long>(h.s_scnptr),
                              bytes.begin() + static_cast<long>(h.s_scnptr + h.s_size));
            }
            // When there are no lines both position and count are 0, and ok(0) holds, so no
            // special case is needed.
            in.pos = h.s_lnnoptr;
            if (!in.ok(static_cast<size_t>(KVCC_LINENO_SIZE) * h.s_nlnno))
                return fail("File '%s', could not read line numbers.\n");
            for (uint16_t k = 0; k < h.s_nlnno; k++)
                s.lines.push_back(get_lineno(in));
            in.pos = h.s_relptr;
            if (!in.ok(static_cast<size_t>(KVCC_RELOC_SIZE) * h.s_nreloc))
                return fail("File '%s', could not read relocation info.\n");
            for (uint16_t k = 0; k < h.s_nreloc; k++)
                s.relocs.push_back(get_reloc(in));
        }
        obj->sections.push_back(std::move(s));
    }
    // String table: its length word, then the whole block.
    // Without symbols f_symptr is 0: the table then follows the last part
    // that the section headers locate.
    uint64_t strpos = static_cast<uint64_t>(fh.f_symptr) +
                      static_cast<uint64_t>(KVCC_SYMENT_SIZE) * fh.f_nsyms;
    if (fh.f_nsyms == 0) {
        // Starts at the end of the headers and moves on to the furthest end of any part. Headers
        // taking 78 bytes and one section with 10 bytes at 78 put the strings at 88.
        strpos = KVCC_FILEHDR_SIZE + static_cast<uint64_t>(fh.f_opthdr) +
                 static_cast<uint64_t>(KVCC_SCNHDR_SIZE) * fh.f_nscns;
        for (const coff_section_t &s : obj->sections) {
            const coff_scnhdr_t &h = s.header;
            // A part that is absent contributes 0 and so cannot move strpos. The sums are made in
            // 64 bits to keep them from wrapping.
            uint64_t ends[3] = {h.s_scnptr ? static_cast<uint64_t>(h.s_scnptr) + h.s_size : 0,
                                h.s_nreloc ? h.s_relptr + static_cast<uint64_t>(KVCC_RELOC_SIZE) * h.s_nreloc : 0,
                                h.s_nlnno ? h.s_lnnoptr + static_cast<uint64_t>(KVCC_LINENO_SIZE) * h.s_nlnno : 0};
            for (uint64_t e : ends)
                if (e > strpos)
                    strpos = e;
        }
    }
    if (strpos + 4 > bytes.size())
        return fail("File '%s', could not read COFF string table length.\n");
    in.pos = static_cast<size_t>(strpos);
    uint32_t strlen = in.u32();
    // The length includes its own four bytes, so anything below 4 is malformed.
    if (strlen < 4 || strpos + strlen > bytes.size())
        return fail("File '%s', could not read COFF string table.\n");
    obj->strings.assign(bytes.begin() + static_cast<long>(strpos),
                        bytes.begin() + static_cast<long>(strpos + strlen));

    if (fh.f_nsyms != 0) {
        // The symbols come before the strings in the file, so the position is moved back here.
        in.pos = fh.f_symptr;
        // Checked before the resize, so that a count larger than the file can hold fails instead
        // of allocating memory for it.
        if (!in.ok(static_cast<size_t>(KVCC_SYMENT_SIZE) * fh.f_nsyms))
            return fail("File '%s', could not read symbol table.\n");
        obj->symbols.resize(fh.f_nsyms);
        for (coff_entry_t &e : obj->symbols)
            for (uint8_t &b : e.b)
                b = in.u8();
    }

    return obj;
}

// ------------------------------------------------------------ dump

namespace {

// "0x" and twice as many hex digits as bytes, the value cut to them.
std::string hexPrint(uint32_t value, int bytes)
{
    // Widths outside 1 to 4 give a marker text. Four bytes need a mask of their own because
    // shifting a 32-bit value by 32 is undefined. Example: value 0x1234 with one byte gives
    // "0x34".
    if (bytes < 1 || bytes > 4)
        return "<NaN>";
    uint32_t mask = bytes == 4 ? 0xFFFFFFFFu : ((1u << (8 * bytes)) - 1);
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*lx", 2 * bytes, static_cast<unsigned long>(value & mask));
    return buf;
}

// The name field has no terminator when all eight bytes are used, so the length is counted up to
// eight and passed on explicitly.
std::string inline_name(const uint8_t *name)
{
    size_t n = 0;
    while (n < 8 && name[n] != 0)
        n++;
    return std::string(reinterpret_cast<const char *>(name), n);
}

void print_symbol(const coff_entry_t &e)
{
    // Four zero bytes at the start mean that the name is in the string table, and its offset is
    // printed; otherwise the name is stored in the entry itself.
    if (coff_get32(e, 0) == 0)
        std::printf("Symbol: _n_offset=%u", coff_get32(e, KVCC_N_OFFSET));
    else
        std::printf("Symbol: _n_name=%s", inline_name(e.b).c_str());
    std::printf(", n_value=%s, n_scnum=%d, n_type=%s, n_sclass=%d, n_numaux=%d\n",
                hexPrint(coff_n_value(e), 4).c_str(), coff_n_scnum(e),
                hexPrint(coff_n_type(e), 4).c_str(), coff_n_sclass(e), coff_n_numaux(e));
}

// An auxiliary entry does not say what it is, so the layout comes from kind, which coff_has_aux
// derives from the symbol before it. An unknown kind is printed as if it were a symbol.
void print_aux(int kind, const coff_entry_t &a)
{
    switch (kind) {
    case KVCC_AUX_FILE:
        std::printf("Aux File: x_offset=%u, x_incline=%u, x_flags=%s\n", coff_get32(a, X_FILE_OFFSET),
                    coff_get32(a, X_FILE_INCLINE), hexPrint(a.b[X_FILE_FLAGS], 1).c_str());
        break;
    case KVCC_AUX_SCN:
        std::printf("Aux Scn: x_scnlen=%u, x_nreloc=%u, x_nlinno=%u\n", coff_get32(a, X_SCN_SCNLEN),
                    coff_get16(a, X_SCN_NRELOC), coff_get16(a, X_SCN_NLINNO));
        break;
    case KVCC_AUX_TAG:
        std::printf("Aux Tag: x_size=%u, x_endndx=%u\n", coff_get16(a, X_TAG_SIZE),
                    coff_get32(a, X_TAG_ENDNDX));
        break;
    case KVCC_AUX_EOS:
        std::printf("Aux Eos: x_tagndx=%u, x_size=%u\n", coff_get32(a, X_EOS_TAGNDX),
                    coff_get16(a, X_EOS_SIZE));
        break;
    case KVCC_AUX_FCN:
        std::printf("Aux Fcn:  x_tagndx=%u, x_size=%u, x_lnnoptr=%s, x_endndx=%u, x_actscnum=%d\n",
                    coff_get32(a, X_FCN_TAGNDX), coff_get32(a, X_FCN_SIZE),
                    hexPrint(coff_get32(a, X_FCN_LNNOPTR), 4).c_str(), coff_get32(a, X_FCN_ENDNDX),
                    static_cast<int16_t>(coff_get16(a, X_FCN_ACTSCNUM)));
        break;
    case KVCC_AUX_ARR:
        std::printf("Aux Arr: x_tagndx=%u, x_lnno=%u, x_size=%u, x_dimen[0]=%u, x_dimen[1]=%u, "
                    "x_dimen[2]=%u, x_dimen[3]=%u\n",
                    coff_get32(a, X_ARR_TAGNDX), coff_get16(a, X_ARR_LNNO), coff_get16(a, X_ARR_SIZE),
                    coff_get16(a, X_ARR_DIMEN), coff_get16(a, X_ARR_DIMEN + 2),
                    coff_get16(a, X_ARR_DIMEN + 4), coff_get16(a, X_ARR_DIMEN + 6));
        break;
    case KVCC_AUX_EOBF:
        std::printf("Aux Eobf: x_srcndx=%u, x_lnno=%u\n", coff_get32(a, X_EOBF_SRCNDX),
                    coff_get16(a, X_EOBF_LNNO));
        break;
    case KVCC_AUX_BOBF:
        std::printf("Aux Bobf: x_srcndx=%u, x_lnno=%u, x_endndx=%u\n", coff_get32(a, X_BOBF_SRCNDX),
                    coff_get16(a, X_BOBF_LNNO), coff_get32(a, X_BOBF_ENDNDX));
        break;
    case KVCC_AUX_VAR:
        std::printf("Aux Var: x_tagndx=%u, x_size=%u\n", coff_get32(a, X_VAR_TAGNDX),
                    coff_get16(a, X_VAR_SIZE));
        break;
    case KVCC_AUX_FIELD:
        std::printf("Aux Field: x_size=%u\n", coff_get16(a, X_FIELD_SIZE));
        break;
    default:
        print_symbol(a);
        break;
    }
}

} // namespace

void coff_print(const coff_object_t *obj)
{
    if (obj->path.empty())
        std::printf("CoffFile: <unnamed>\n");
    else
        std::printf("CoffFile: '%s'\n", obj->path.c_str());
    const coff_filehdr_t &f = obj->file_header;
    std::printf("File Header:\n");
    std::printf("f_magic=%hu\n", f.f_magic);
    std::printf("f_nscns=%hu\n", f.f_nscns);
    std::printf("f_timdat=%u\n", f.f_timdat);
    std::printf("f_symptr=%s\n", hexPrint(f.f_symptr, 4).c_str());
    std::printf("f_nsyms=%u\n", f.f_nsyms);
    std::printf("f_opthdr=%hu\n", f.f_opthdr);
    std::printf("f_flags=%s\n", hexPrint(f.f_flags, 2).c_str());
    const coff_opthdr_t &o = obj->opt_header;
    std::printf("Optional Header:\n");
    std::printf("magic=%hu\n", o.magic);
    std::printf("vstamp=%u\n", o.vstamp);
    std::printf("proc_type=%s\n", hexPrint(o.proc_type, 4).c_str());
    std::printf("rom_width_bits=%u\n", o.rom_width_bits);
    std::printf("ram_width_bits=%u\n", o.ram_width_bits);
    for (const coff_section_t &s : obj->sections) {
        const coff_scnhdr_t &h = s.header;
        std::printf("Section Header:\n");
        // A section name follows the same rule as a symbol name: four zero bytes, then the string
        // table offset. It is copied into an entry so that coff_get32 can decode it.
        if (h.s_name[0] == 0 && h.s_name[1] == 0 && h.s_name[2] == 0 && h.s_name[3] == 0) {
            coff_entry_t e{};
            std::memcpy(e.b, h.s_name, 8);
            std::printf("_s_offset=%u\n", coff_get32(e, 4));
        } else {
            std::printf("_s_name=%s\n", inline_name(h.s_name).c_str());
        }
        std::printf("s_paddr=%s\n", hexPrint(h.s_paddr, 4).c_str());
        std::printf("s_vaddr=%s\n", hexPrint(h.s_vaddr, 4).c_str());
        std::printf("s_size=%s\n", hexPrint(h.s_size, 4).c_str());
        std::printf("s_scnptr=%s\n", hexPrint(h.s_scnptr, 4).c_str());
        std::printf("s_relptr=%s\n", hexPrint(h.s_relptr, 4).c_str());
        std::printf("s_lnnoptr=%s\n", hexPrint(h.s_lnnoptr, 4).c_str());
        std::printf("s_nreloc=%hu\n", h.s_nreloc);
        std::printf("s_nlnno=%hu\n", h.s_nlnno);
        std::printf("s_flags=%s\n", hexPrint(h.s_flags, 4).c_str());
        for (const coff_lineno_t &l : s.lines)
            std::printf("Line Number: l_srcndx=%u, l_lnno=%hu, l_paddr=%s, l_flags=%s, l_fcnndx=%u\n",
                        l.l_srcndx, l.l_lnno, hexPrint(l.l_paddr, 4).c_str(),
                        hexPrint(l.l_flags, 2).c_str(), l.l_fcnndx);
        for (const coff_reloc_t &r : s.relocs)
            std::printf("Relocation: r_vaddr=%s, r_symndx=%u, r_offset=%d, r_type=%hu\n",
                        hexPrint(r.r_vaddr, 4).c_str(), r.r_symndx, r.r_offset, r.r_type);
        std::printf("Raw Data:\n");
        // Prints sixteen bytes to a line and ends the last line even when it is shorter.
        for (size_t i = 0; i < s.data.size(); i++)
            std::printf("%s%s", hexPrint(s.data[i], 1).c_str(),
                        (i % 16 == 15 || i + 1 == s.data.size()) ? "\n" : " ");
    }
    std::printf("Symbol Table:\n");
    for (size_t i = 0; i < obj->symbols.size(); i++) {
        const coff_entry_t &sym = obj->symbols[i];
        std::printf("Index[%d]=", static_cast<int>(i));
        print_symbol(sym);
        int kind = coff_has_aux(sym);
        // Advances i over the auxiliary entries, which the outer loop must not print again as
        // symbols. The second condition stops at the end of the table when the count claims more
        // entries than there are.
        for (int k = 0; k < coff_n_numaux(sym) && i + 1 < obj->symbols.size(); k++) {
            i++;
            std::printf("Index[%d]=", static_cast<int>(i));
            print_aux(kind, obj->symbols[i]);
        }
    }
    std::printf("String Table:\n");
    // Offsets count from the start of the length word, so the first string is at 4. With "ab" and
    // "c" stored there, the output shows offsets 4 and 7.
    size_t pos = 4;
    size_t end = string_length(*obj);
    // The stored length may exceed the bytes at hand; the smaller of the two bounds the walk.
    if (end > obj->strings.size())
        end = obj->strings.size();
    while (pos < end) {
        size_t len = 0;
        while (pos + len < end && obj->strings[pos + len] != 0)
            len++;
        std::printf("Offset[%d]= %.*s\n", static_cast<int>(pos), static_cast<int>(len),
                    reinterpret_cast<const char *>(obj->strings.data() + pos));
        pos += len + 1;
    }
}

// ------------------------------------------------------------ predicates

bool coff_is_array(const coff_entry_t &sym)
{
    // Above the five bits of the basic type lie nine 3-bit codes, 5 + 9 * 3 = 32 bits in all, and
    // a 3 in any of them counts. Type 0x65 has base 5 and first code 3, so it is an array.
    uint32_t t = coff_n_type(sym) >> 5;
    for (int i = 0; i < 9; i++, t >>= 3)
        if ((t & 7) == 3)
            return true;
    return false;
}

// Looks at the first code only, unlike coff_is_array: 0x45 is a function, but a 2 further up, as
// in a pointer to a function, does not count.
bool coff_is_function(const coff_entry_t &sym)
{
    return ((coff_n_type(sym) >> 5) & 7) == 2;
}

bool coff_is_tag(const coff_entry_t &sym)
{
    int c = coff_n_sclass(sym);
    return c == 10 || c == 12 || c == 15;
}

// Tests the five low bits alone, so pointers to and arrays of such types qualify as well; 0x68 has
// base 8 and first code 3, and passes.
bool coff_is_sue_var(const coff_entry_t &sym)
{
    uint32_t base = coff_n_type(sym) & 0x1F;
    return base == 8 || base == 9 || base == 10;
}

bool coff_isScn(const coff_entry_t &sym)
{
    return coff_n_sclass(sym) == 109;
}

// Requires both a real section, numbered from 1, and one of the listed storage classes.
bool coff_isRelocatable(const coff_entry_t &sym)
{
    int c = coff_n_sclass(sym);
    return coff_n_scnum(sym) > 0 && (c == 2 || c == 3 || c == 6 || c == 100 || c == 101);
}

// These three bits mark what is absent, so a clear bit means yes, while the executable bit is read
// directly. A header with all flags clear therefore reports relocations, line numbers and local
// symbols, but is not executable.
bool coff_hasRelocation(const coff_filehdr_t &h) { return (h.f_flags & KVCC_F_RELFLG) == 0; }
bool coff_isExecutable(const coff_filehdr_t &h) { return (h.f_flags & KVCC_F_EXEC) != 0; }
bool coff_hasLineNumbers(const coff_filehdr_t &h) { return (h.f_flags & KVCC_F_LNNO) == 0; }
bool coff_hasLocalSymbols(const coff_filehdr_t &h) { return (h.f_flags & KVCC_F_LSYMS) == 0; }

// The first matching flag decides when several are set, and 0 means none of them is. The numbers
// are the kinds that set_scn_flags takes.
int getScnType(const coff_scnhdr_t &h)
{
    if (h.s_flags & KVCC_STYP_TEXT)
        return 1;
    if (h.s_flags & KVCC_STYP_DATA)
        return 2;
    if (h.s_flags & KVCC_STYP_BSS)
        return 3;
    if (h.s_flags & KVCC_STYP_ROMDATA)
        return 4;
    if (h.s_flags & KVCC_STYP_ACTREC)
        return 5;
    return 0;
}

bool isScnActRec(const coff_scnhdr_t &h) { return (h.s_flags & KVCC_STYP_ACTREC) != 0; }
bool isScnAbs(const coff_scnhdr_t &h) { return (h.s_flags & KVCC_STYP_ABS) != 0; }
bool isScnShared(const coff_scnhdr_t &h) { return (h.s_flags & KVCC_STYP_SHARED) != 0; }
bool isScnOverlay(const coff_scnhdr_t &h) { return (h.s_flags & KVCC_STYP_OVERLAY) != 0; }

// The order of the tests matters, because a symbol can satisfy several. An array of structures,
// type 0x68, must be taken as an array before coff_is_sue_var sees its base 8, and a tag whose
// base type is 8 must be found before the variable test.
int coff_has_aux(const coff_entry_t &sym)
{
    if (coff_n_numaux(sym) == 0)
        return KVCC_AUX_NONE;
    int c = coff_n_sclass(sym);
    if (c == 103)
        return KVCC_AUX_FILE;
    if (c == 102)
        return KVCC_AUX_EOS;
    if (c == 18)
        return KVCC_AUX_FIELD;
    if (coff_is_array(sym))
        return KVCC_AUX_ARR;
    if (coff_is_function(sym))
        return KVCC_AUX_FCN;
    // The marker names are compared only when stored in the entry; a zero first word would mean a
    // string table offset.
    if (coff_get32(sym, 0) != 0) {
        std::string name = inline_name(sym.b);
        if (name == ".bf" || name == ".bb")
            return KVCC_AUX_BOBF;
        if (name == ".ef" || name == ".eb")
            return KVCC_AUX_EOBF;
    }
    if (coff_is_tag(sym))
        return KVCC_AUX_TAG;
    if (coff_is_sue_var(sym))
        return KVCC_AUX_VAR;
    if (c == 109)
        return KVCC_AUX_SCN;
    return KVCC_AUX_NONE;
}
