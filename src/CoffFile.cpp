/*
 * Converts COFF records between structs and their little-endian bytes, classifies symbols, headers
 * and sections, and prints records as text. Each record has one field table, and the toBytes and
 * fromBytes pair generated from it walks that table in both directions, so a layout is changed in
 * a single place. Symbols and auxiliary entries share one slot size, and hasAux tells from a
 * symbol which layout its auxiliary slot has. That answer has to come before fromBytes, because
 * the slot's own bytes do not say what kind they are. Nothing here keeps state between calls.
 */
#include "CoffFile.h"

#include "FieldTable.h"
#include "UtMisc.h"

#include <cstring>
#include <type_traits>
#include <ctime>
#include <string>

namespace {

// Name field of section headers and symbols: 8 characters inline, or four
// zero bytes and a string-table offset.
bool nameInTable(const char *name8)
{
    // All four bytes must be zero, not just the first. A name such as ".text" starts with a
    // nonzero byte and is inline, while a field of eight zero bytes counts as a table reference
    // with offset 0, not as an empty name.
    return name8[0] == 0 && name8[1] == 0 && name8[2] == 0 && name8[3] == 0;
}

// Offset 4 becomes the bytes 00 00 00 00 04 00 00 00. An inline name is copied as 8 raw bytes with
// no terminator added, so a name of exactly 8 characters fills the field.
void putName(uint8_t *out, const char *name8, uint32_t offset)
{
    if (nameInTable(name8)) {
        putLE32(out, 0);
        putLE32(out + 4, offset);
    } else {
        std::memcpy(out, name8, 8);
    }
}

// Assigns only the form it finds: zeroes and offset for a table reference, name8 for an inline
// name. Code that uses the result must test nameInTable before it trusts the offset.
void getName(const uint8_t *in, char *name8, uint32_t &zeroes, uint32_t &offset)
{
    if (in[0] == 0 && in[1] == 0 && in[2] == 0 && in[3] == 0) {
        zeroes = 0;
        offset = getLE32(in + 4);
    } else {
        std::memcpy(name8, in, 8);
    }
}

std::string inlineName(const char *name8)
{
    // An 8-character name has no terminating zero, so the scan is bounded by 8 and the length is
    // passed on explicitly; treating the field as a C string would run past it. ".text" padded
    // with zeros stops at n = 5.
    size_t n = 0;
    while (n < 8 && name8[n] != 0)
        ++n;
    return std::string(name8, n);
}

// The 24-character form of ctime, in the C locale, without the newline.
std::string timeText(uint32_t stamp)
{
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The stamp is taken as a signed 32-bit number, so values from 0x80000000 up mean times before
    // 1970: 0xFFFFFFFF becomes -1, one second before the epoch.
    time_t t = static_cast<time_t>(static_cast<int32_t>(stamp));
    struct tm tmv;
    // The weekday and month index the arrays above, so they are range-checked first. The result is
    // local time, so the same stamp can print differently on machines in different time zones.
    if (!localtime_r(&t, &tmv) || tmv.tm_wday < 0 || tmv.tm_wday > 6 || tmv.tm_mon < 0 ||
        tmv.tm_mon > 11)
        return "invalid time";
    char buf[64];
    // The day is padded to three columns, which supplies the space after the month: stamp 0 in UTC
    // gives "Thu Jan  1 00:00:00 1970".
    std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", days[tmv.tm_wday],
                  months[tmv.tm_mon], tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec,
                  tmv.tm_year + 1900);
    return buf;
}

// ---- byte images -------------------------------------------------------
//
// Each record is described once, as a table of its fields (FieldTable.h);
// writing and reading both walk the table, every field little-endian. An
// auxiliary entry's table names only the bytes its kind defines, so writing
// it leaves the slot's other bytes as they are.

#define COFF_FIELD(R, member, offset, width) KV_NUMBER_FIELD(R, member, offset, width, LE)

// The 8-byte name field: the name inline, or four zero bytes and the
// string-table offset.
#define COFF_NAME(R, name8, zeroes, tableOffset)                                                   \
    fieldtable::Field<R>                                                                           \
    {                                                                                              \
        #name8, 0, 8, [](const R &r, uint8_t *at) { putName(at, r.name8, r.tableOffset); },        \
            [](R &r, const uint8_t *at) { getName(at, r.name8, r.zeroes, r.tableOffset); }         \
    }

// The records that pass true for tile have fields that follow one another from byte 0 without a
// gap. The auxiliary tables pass false and may leave gaps, as kAuxTag does for bytes 0 to 5 and 8
// to 11.
#define COFF_RECORD(R, table, size, tile, ...) KV_FIELD_TABLE(R, table, size, tile, __VA_ARGS__)

// Offsets are written by hand, each being the previous offset plus the previous width: f_timdat at
// 4 with 4 bytes puts f_symptr at 8. Widening a field means moving every later one. The last field
// ends at byte 20.
COFF_RECORD(filehdr, kFileHdr, filehdr::SIZE, true,
            COFF_FIELD(filehdr, f_magic, 0, 2),
            COFF_FIELD(filehdr, f_nscns, 2, 2),
            COFF_FIELD(filehdr, f_timdat, 4, 4),
            COFF_FIELD(filehdr, f_symptr, 8, 4),
            COFF_FIELD(filehdr, f_nsyms, 12, 4),
            COFF_FIELD(filehdr, f_opthdr, 16, 2),
            COFF_FIELD(filehdr, f_flags, 18, 2));

// The 4-byte fields start at 2, 6, 10 and 14, which are not multiples of 4. A compiler would
// normally pad such a struct, so copying it as a block would not give this layout.
COFF_RECORD(opthdr, kOptHdr, opthdr::SIZE, true,
            COFF_FIELD(opthdr, magic, 0, 2),
            COFF_FIELD(opthdr, vstamp, 2, 4),
            COFF_FIELD(opthdr, proc_type, 6, 4),
            COFF_FIELD(opthdr, rom_width_bits, 10, 4),
            COFF_FIELD(opthdr, ram_width_bits, 14, 4));

// The relocation and line-number counts are 2 bytes wide, so the image can state at most 65535 of
// each for a section.
COFF_RECORD(scnhdr, kScnHdr, scnhdr::SIZE, true,
            COFF_NAME(scnhdr, s_name, s_zeroes, s_offset),
            COFF_FIELD(scnhdr, s_paddr, 8, 4),
            COFF_FIELD(scnhdr, s_vaddr, 12, 4),
            COFF_FIELD(scnhdr, s_size, 16, 4),
            COFF_FIELD(scnhdr, s_scnptr, 20, 4),
            COFF_FIELD(scnhdr, s_relptr, 24, 4),
            COFF_FIELD(scnhdr, s_lnnoptr, 28, 4),
            COFF_FIELD(scnhdr, s_nreloc, 32, 2),
            COFF_FIELD(scnhdr, s_nlnno, 34, 2),
            COFF_FIELD(scnhdr, s_flags, 36, 4));

COFF_RECORD(reloc, kReloc, reloc::SIZE, true,
            COFF_FIELD(reloc, r_vaddr, 0, 4),
            COFF_FIELD(reloc, r_symndx, 4, 4),
            COFF_FIELD(reloc, r_offset, 8, 2),
            COFF_FIELD(reloc, r_type, 10, 2));

// Without r_offset the type moves from byte 10 to byte 8 and an entry takes 10 bytes instead of
// 12, so a table read with the wrong one of the two records goes astray from the first entry on.
COFF_RECORD(gnu_reloc, kGnuReloc, gnu_reloc::SIZE, true,
            COFF_FIELD(gnu_reloc, r_vaddr, 0, 4),
            COFF_FIELD(gnu_reloc, r_symndx, 4, 4),
            COFF_FIELD(gnu_reloc, r_type, 8, 2));

COFF_RECORD(coff_lineno, kLineno, coff_lineno::SIZE, true,
            COFF_FIELD(coff_lineno, l_srcndx, 0, 4),
            COFF_FIELD(coff_lineno, l_lnno, 4, 2),
            COFF_FIELD(coff_lineno, l_paddr, 6, 4),
            COFF_FIELD(coff_lineno, l_flags, 10, 2),
            COFF_FIELD(coff_lineno, l_fcnndx, 12, 4));

COFF_RECORD(gnu_lineno, kGnuLineno, gnu_lineno::SIZE, true,
            COFF_FIELD(gnu_lineno, l_symndx, 0, 4),
            COFF_FIELD(gnu_lineno, l_lnno, 4, 2));

// n_type takes 4 bytes here, which makes the entry 20 bytes long instead of the 18 of common COFF
// with its 2-byte type. n_numaux is a single byte, so a symbol can announce at most 255 auxiliary
// slots.
COFF_RECORD(syment, kSyment, syment::SIZE, true,
            COFF_NAME(syment, n_name, n_zeroes, n_offset),
            COFF_FIELD(syment, n_value, 8, 4),
            COFF_FIELD(syment, n_scnum, 12, 2),
            COFF_FIELD(syment, n_type, 14, 4),
            COFF_FIELD(syment, n_sclass, 18, 1),
            COFF_FIELD(syment, n_numaux, 19, 1));

// Auxiliary entries: 20-byte slots, each kind naming only its own bytes.
COFF_RECORD(aux_file, kAuxFile, syment::SIZE, false,
            COFF_FIELD(aux_file, x_offset, 0, 4),
            COFF_FIELD(aux_file, x_incline, 4, 4),
            COFF_FIELD(aux_file, x_flags, 8, 1));

COFF_RECORD(aux_scn, kAuxScn, syment::SIZE, false,
            COFF_FIELD(aux_scn, x_scnlen, 0, 4),
            COFF_FIELD(aux_scn, x_nreloc, 4, 2),
            COFF_FIELD(aux_scn, x_nlinno, 6, 2));

COFF_RECORD(aux_tag, kAuxTag, syment::SIZE, false,
            COFF_FIELD(aux_tag, x_size, 6, 2),
            COFF_FIELD(aux_tag, x_endndx, 12, 4));

COFF_RECORD(aux_eos, kAuxEos, syment::SIZE, false,
            COFF_FIELD(aux_eos, x_tagndx, 0, 4),
            COFF_FIELD(aux_eos, x_size, 6, 2));

// x_size is 4 bytes at offset 4 here, but 2 bytes at offset 6 in the tag, end-of-structure, array,
// variable and field entries. Reading a slot as the wrong kind therefore gives a wrong size
// without any error.
COFF_RECORD(aux_fcn, kAuxFcn, syment::SIZE, false,
            COFF_FIELD(aux_fcn, x_tagndx, 0, 4),
            COFF_FIELD(aux_fcn, x_size, 4, 4),
            COFF_FIELD(aux_fcn, x_lnnoptr, 8, 4),
            COFF_FIELD(aux_fcn, x_endndx, 12, 4),
            COFF_FIELD(aux_fcn, x_actscnum, 16, 2));

// Six 2-byte dimensions from byte 8 reach byte 20, so this kind fills its slot completely.
COFF_RECORD(aux_arr, kAuxArr, syment::SIZE, false,
            COFF_FIELD(aux_arr, x_tagndx, 0, 4),
            COFF_FIELD(aux_arr, x_lnno, 4, 2),
            COFF_FIELD(aux_arr, x_size, 6, 2),
            COFF_FIELD(aux_arr, x_dimen[0], 8, 2),
            COFF_FIELD(aux_arr, x_dimen[1], 10, 2),
            COFF_FIELD(aux_arr, x_dimen[2], 12, 2),
            COFF_FIELD(aux_arr, x_dimen[3], 14, 2),
            COFF_FIELD(aux_arr, x_dimen[4], 16, 2),
            COFF_FIELD(aux_arr, x_dimen[5], 18, 2));

COFF_RECORD(aux_eobf, kAuxEobf, syment::SIZE, false,
            COFF_FIELD(aux_eobf, x_srcndx, 0, 4),
            COFF_FIELD(aux_eobf, x_lnno, 4, 2));

// Like the end entry above, plus x_endndx at byte 12. The two need separate kinds, because in an
// end entry those bytes are not defined.
COFF_RECORD(aux_bobf, kAuxBobf, syment::SIZE, false,
            COFF_FIELD(aux_bobf, x_srcndx, 0, 4),
            COFF_FIELD(aux_bobf, x_lnno, 4, 2),
            COFF_FIELD(aux_bobf, x_endndx, 12, 4));

COFF_RECORD(aux_var, kAuxVar, syment::SIZE, false,
            COFF_FIELD(aux_var, x_tagndx, 0, 4),
            COFF_FIELD(aux_var, x_size, 6, 2));

COFF_RECORD(aux_field, kAuxField, syment::SIZE, false,
            COFF_FIELD(aux_field, x_size, 6, 2));

// None of the kinds hasAux returns stands for this layout, so a reader has to recognise such a
// slot by other means.
COFF_RECORD(aux_fcn_calls, kAuxFcnCalls, syment::SIZE, false,
            COFF_FIELD(aux_fcn_calls, x_calleendx, 0, 4),
            COFF_FIELD(aux_fcn_calls, x_is_interrupt, 4, 4));

} // namespace

// toBytes needs a buffer as long as the record, or a whole symbol slot for an auxiliary entry.
// fromBytes keeps only the fields in the table, so to carry an auxiliary slot's other bytes
// through a read and a write, call toBytes on a copy of the original slot rather than on a fresh
// buffer.
#define COFF_BYTES(R, table)                                                                       \
    void R::toBytes(uint8_t *o) const { fieldtable::write(table, *this, o); }                      \
    R R::fromBytes(const uint8_t *i)                                                               \
    {                                                                                              \
        R r;                                                                                       \
        fieldtable::read(table, i, r);                                                             \
        return r;                                                                                  \
    }

// The tables are local to this file, so a new record needs both a table above and a line here
// pairing it with its type.
COFF_BYTES(filehdr, kFileHdr)
COFF_BYTES(opthdr, kOptHdr)
COFF_BYTES(scnhdr, kScnHdr)
COFF_BYTES(reloc, kReloc)
COFF_BYTES(gnu_reloc, kGnuReloc)
COFF_BYTES(coff_lineno, kLineno)
COFF_BYTES(gnu_lineno, kGnuLineno)
COFF_BYTES(syment, kSyment)
COFF_BYTES(aux_file, kAuxFile)
COFF_BYTES(aux_scn, kAuxScn)
COFF_BYTES(aux_tag, kAuxTag)
COFF_BYTES(aux_eos, kAuxEos)
COFF_BYTES(aux_fcn, kAuxFcn)
COFF_BYTES(aux_arr, kAuxArr)
COFF_BYTES(aux_eobf, kAuxEobf)
COFF_BYTES(aux_bobf, kAuxBobf)
COFF_BYTES(aux_var, kAuxVar)
COFF_BYTES(aux_field, kAuxField)
COFF_BYTES(aux_fcn_calls, kAuxFcnCalls)

bool operator<(const reloc &a, const reloc &b) { return a.r_vaddr < b.r_vaddr; }
// r_offset takes no part in the comparison. The ordering above looks at the address alone, so two
// entries at one address tie in a sort even when they are unequal, and only a stable sort keeps
// their file order.
bool operator==(const reloc &a, const reloc &b)
{
    return a.r_vaddr == b.r_vaddr && a.r_symndx == b.r_symndx && a.r_type == b.r_type;
}

bool operator<(const coff_lineno &a, const coff_lineno &b) { return a.l_lnno < b.l_lnno; }
// The flags and function index are ignored. The ordering above uses the line number alone, so
// sorting mixes entries of different source files.
bool operator==(const coff_lineno &a, const coff_lineno &b)
{
    return a.l_srcndx == b.l_srcndx && a.l_lnno == b.l_lnno && a.l_paddr == b.l_paddr;
}

// ---- predicates --------------------------------------------------------

bool isAry(const syment &s)
{
    // Above the base type, n_type holds a chain of derivations in groups of N_TSHIFT bits, the
    // outermost lowest. Every group is examined, so a pointer to an array counts as well as an
    // array.
    uint32_t d = s.n_type >> N_BTSHFT;
    for (int k = 0; k < 9; ++k, d >>= N_TSHIFT)
        if ((d & N_TMASK) == DT_ARY)
            return true;
    return false;
}

// Looks at the outermost derivation only, so a pointer to a function is not a function.
bool isFcn(const syment &s) { return ((s.n_type >> N_BTSHFT) & N_TMASK) == DT_FCN; }
bool isTag(const syment &s)
{
    return s.n_sclass == C_STRTAG || s.n_sclass == C_UNTAG || s.n_sclass == C_ENTAG;
}
bool isField(const syment &s) { return s.n_sclass == C_FIELD; }
bool isVar(const syment &s)
{
    // Derivations are masked off, so a pointer to a structure counts too, while a plain integer
    // variable does not.
    uint32_t base = s.n_type & N_BTMASK;
    return base == T_STRUCT || base == T_UNION || base == T_ENUM;
}
bool isScn(const syment &s)
{
    // Tests the inline bytes only. A static symbol whose name is in the string table starts with a
    // zero byte and is not recognised by its dot.
    return s.n_sclass == C_SECTION || (s.n_sclass == C_STAT && s.n_name[0] == '.');
}
bool isRelocatable(const syment &s)
{
    return s.n_scnum > 0 && (s.n_sclass == C_EXT || s.n_sclass == C_STAT ||
                             s.n_sclass == C_LABEL || s.n_sclass == C_BLOCK ||
                             s.n_sclass == C_FCN);
}
// The relocation, line-number and local-symbol flags mean that the information was removed, hence
// the == 0; F_EXEC is the one with direct sense. A header with f_flags 0 thus has all three and is
// not executable.
bool hasRelocation(const filehdr &h) { return (h.f_flags & F_RELFLG) == 0; }
bool isExecutable(const filehdr &h) { return (h.f_flags & F_EXEC) != 0; }
bool hasLineNumbers(const filehdr &h) { return (h.f_flags & F_LNNO) == 0; }
bool hasLocalSymbols(const filehdr &h) { return (h.f_flags & F_LSYMS) == 0; }
bool hasFcnIndex(const coff_lineno &l) { return (l.l_flags & LINENO_HASFCN) != 0; }
// Each of these five tests its own bit, so a header with several kind bits set answers true to
// several of them.
bool isTextScn(const scnhdr &h) { return (h.s_flags & STYP_TEXT) != 0; }
bool isDataScn(const scnhdr &h) { return (h.s_flags & STYP_DATA) != 0; }
bool isBssScn(const scnhdr &h) { return (h.s_flags & STYP_BSS) != 0; }
bool isRomDataScn(const scnhdr &h) { return (h.s_flags & STYP_DATA_ROM) != 0; }
bool isActRecScn(const scnhdr &h) { return (h.s_flags & STYP_ACTREC) != 0; }

// Several of the tests can hold for one symbol, so their order decides the kind. Moving one
// changes how existing slots are read and written.
int hasAux(const syment &s)
{
    if (s.n_numaux == 0)
        return AUX_NONE;
    if (s.n_sclass == C_FILE)
        return AUX_FILE;
    if (s.n_sclass == C_EOS)
        return AUX_EOS;
    // Comes before the variable test because an array of structures passes both; the array layout
    // has a tag index as well as the dimensions.
    if (isAry(s))
        return AUX_ARR;
    if (isFcn(s))
        return AUX_FCN;
    // A bit field with an enumeration type would also pass isVar, whose layout has a tag index
    // that the field layout lacks.
    if (isField(s))
        return AUX_FIELD;
    // The four names are three characters long and so are stored inline. They are tested before
    // isScn, which would accept a static symbol with any of them because of the leading dot.
    if (!nameInTable(s.n_name)) {
        std::string name = inlineName(s.n_name);
        if (name == ".bf" || name == ".bb")
            return AUX_BOBF;
        if (name == ".ef" || name == ".eb")
            return AUX_EOBF;
    }
    // A structure tag normally has T_STRUCT as its base type and would pass isVar too, so the
    // storage class is consulted first.
    if (isTag(s))
        return AUX_TAG;
    if (isVar(s))
        return AUX_VAR;
    if (isScn(s))
        return AUX_SCN;
    // Here the symbol does have auxiliary slots, but of no known layout. AUX_NONE therefore does
    // not mean that n_numaux is 0, and a walk over the table must still step over those slots.
    return AUX_NONE;
}

// ---- printers ----------------------------------------------------------

void print(const filehdr &r, std::ostream &o)
{
    o << "File Header: \n";
    o << "f_magic=" << r.f_magic << "\n";
    o << "f_nscns=" << r.f_nscns << "\n";
    o << "f_timdat=" << r.f_timdat << " (" << timeText(r.f_timdat) << ") \n";
    // The second argument of hexPrint matches the field's width in the image, 4 bytes here and 2
    // for f_flags; the other printers follow the same pattern.
    o << "f_symptr=" << hexPrint(r.f_symptr, 4) << "\n";
    o << "f_nsyms=" << r.f_nsyms << "\n";
    o << "f_opthdr=" << r.f_opthdr << "\n";
    o << "f_flags=" << hexPrint(r.f_flags, 2) << "\n";
}

void print(const opthdr &r, std::ostream &o)
{
    o << "Optional Header: \n";
    o << "magic=" << r.magic << "\n";
    o << "vstamp=" << r.vstamp << "\n";
    o << "proc_type=" << hexPrint(r.proc_type, 4) << "\n";
    o << "rom_width_bits=" << r.rom_width_bits << "\n";
    o << "ram_width_bits=" << r.ram_width_bits << "\n";
}

void print(const scnhdr &r, std::ostream &o)
{
    o << "Section Header: \n";
    // No string table is available here, so a long name appears as its offset, under a different
    // label. Coff::getName turns it into text.
    if (nameInTable(r.s_name))
        o << "_s_offset=" << r.s_offset << "\n";
    else
        o << "_s_name=" << inlineName(r.s_name) << "\n";
    o << "s_paddr=" << hexPrint(r.s_paddr, 4) << "\n";
    o << "s_vaddr=" << hexPrint(r.s_vaddr, 4) << "\n";
    o << "s_size=" << hexPrint(r.s_size, 4) << "\n";
    o << "s_scnptr=" << hexPrint(r.s_scnptr, 4) << "\n";
    o << "s_relptr=" << hexPrint(r.s_relptr, 4) << "\n";
    o << "s_lnnoptr=" << hexPrint(r.s_lnnoptr, 4) << "\n";
    o << "s_nreloc=" << r.s_nreloc << "\n";
    o << "s_nlnno=" << r.s_nlnno << "\n";
    o << "s_flags=" << hexPrint(r.s_flags, 4) << "\n";
}

void print(const reloc &r, std::ostream &o)
{
    o << "Relocation: r_vaddr=" << hexPrint(r.r_vaddr, 4) << ", r_symndx=" << r.r_symndx
      << ", r_offset=" << r.r_offset << ", r_type=" << r.r_type << "\n";
}

void print(const gnu_lineno &r, std::ostream &o)
{
    o << "Gnu Line Number: \n";
    // The line number decides what the first word means: 0 marks an entry that refers to a symbol,
    // anything else an entry that gives the address of that line.
    if (r.l_lnno != 0) {
        o << "l_paddr=" << hexPrint(r.l_paddr, 4) << "\n";
        o << "l_lnno=" << r.l_lnno << "\n";
    } else {
        o << "l_symndx=" << r.l_symndx << "\n";
    }
}

void print(const coff_lineno &r, std::ostream &o)
{
    o << "Line Number: l_srcndx=" << r.l_srcndx << ", l_lnno=" << r.l_lnno
      << ", l_paddr=" << hexPrint(r.l_paddr, 4) << ", l_flags=" << hexPrint(r.l_flags, 2)
      << ", l_fcnndx=" << r.l_fcnndx << "\n";
}

void print(const syment &r, std::ostream &o)
{
    o << "Symbol: ";
    if (nameInTable(r.n_name))
        o << "_n_offset=" << r.n_offset;
    else
        o << "_n_name=" << inlineName(r.n_name);
    // The casts make the one-byte class and count print as numbers; a stream would write a
    // character-sized value as a character.
    o << ", n_value=" << hexPrint(r.n_value, 4) << ", n_scnum=" << r.n_scnum
      << ", n_type=" << hexPrint(r.n_type, 4) << ", n_sclass=" << static_cast<int>(r.n_sclass)
      << ", n_numaux=" << static_cast<unsigned>(r.n_numaux) << "\n";
}

// The printers for auxiliary entries are chosen by argument type alone, so the caller must already
// have read the slot as the right kind.
void print(const aux_file &r, std::ostream &o)
{
    o << "Aux File: x_offset=" << r.x_offset << ", x_incline=" << r.x_incline
      << ", x_flags=" << hexPrint(r.x_flags, 1) << "\n";
}

void print(const aux_scn &r, std::ostream &o)
{
    o << "Aux Scn: x_scnlen=" << r.x_scnlen << ", x_nreloc=" << r.x_nreloc
      << ", x_nlinno=" << r.x_nlinno << "\n";
}

void print(const aux_tag &r, std::ostream &o)
{
    o << "Aux Tag: x_size=" << r.x_size << ", x_endndx=" << r.x_endndx << "\n";
}

void print(const aux_eos &r, std::ostream &o)
{
    o << "Aux Eos: x_tagndx=" << r.x_tagndx << ", x_size=" << r.x_size << "\n";
}

void print(const aux_fcn &r, std::ostream &o)
{
    o << "Aux Fcn: x_tagndx=" << r.x_tagndx << " (unused?), x_size=" << r.x_size
      << " (unused?), x_lnnoptr=" << hexPrint(r.x_lnnoptr, 4) << ", x_endndx=" << r.x_endndx
      << ", x_actscnum=" << r.x_actscnum << "\n";
}

void print(const aux_arr &r, std::ostream &o)
{
    o << "Aux Arr: x_tagndx=" << r.x_tagndx << " (unused?), x_lnno=" << r.x_lnno
      << " (unused?), x_size=" << r.x_size;
    for (int k = 0; k < 4; ++k)
        o << ", x_dimen[" << k << "]=" << r.x_dimen[k];
    o << "\n";
}

void print(const aux_eobf &r, std::ostream &o)
{
    o << "Aux Eobf: x_srcndx=" << r.x_srcndx << ", x_lnno=" << r.x_lnno << "\n";
}

void print(const aux_bobf &r, std::ostream &o)
{
    o << "Aux Bobf: x_srcndx=" << r.x_srcndx << ", x_lnno=" << r.x_lnno
      << ", x_endndx=" << r.x_endndx << "\n";
}

void print(const aux_var &r, std::ostream &o)
{
    o << "Aux Var: x_tagndx=" << r.x_tagndx << ", x_size=" << r.x_size << "\n";
}

void print(const aux_field &r, std::ostream &o) { o << "Aux Field: x_size=" << r.x_size << "\n"; }

void print(const aux_fcn_calls &r, std::ostream &o)
{
    o << "Aux Calls: x_calleendx=" << r.x_calleendx << ", x_is_interrupt=" << r.x_is_interrupt
      << "\n";
}
