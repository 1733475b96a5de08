#include "CoffFile.h"

#include "UtMisc.h"

#include <cstring>
#include <ctime>
#include <string>

namespace {

// Name field of section headers and symbols: 8 characters inline, or four
// zero bytes and a string-table offset.
bool nameInTable(const char *name8)
{
    return name8[0] == 0 && name8[1] == 0 && name8[2] == 0 && name8[3] == 0;
}

void putName(uint8_t *out, const char *name8, uint32_t offset)
{
    if (nameInTable(name8)) {
        putLE32(out, 0);
        putLE32(out + 4, offset);
    } else {
        std::memcpy(out, name8, 8);
    }
}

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
    time_t t = static_cast<time_t>(static_cast<int32_t>(stamp));
    struct tm tmv;
    if (!localtime_r(&t, &tmv) || tmv.tm_wday < 0 || tmv.tm_wday > 6 || tmv.tm_mon < 0 ||
        tmv.tm_mon > 11)
        return "invalid time";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", days[tmv.tm_wday],
                  months[tmv.tm_mon], tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec,
                  tmv.tm_year + 1900);
    return buf;
}

} // namespace

// ---- byte images -------------------------------------------------------

void filehdr::toBytes(uint8_t *o) const
{
    putLE16(o, f_magic);
    putLE16(o + 2, f_nscns);
    putLE32(o + 4, f_timdat);
    putLE32(o + 8, f_symptr);
    putLE32(o + 12, f_nsyms);
    putLE16(o + 16, f_opthdr);
    putLE16(o + 18, f_flags);
}

filehdr filehdr::fromBytes(const uint8_t *i)
{
    filehdr h;
    h.f_magic = getLE16(i);
    h.f_nscns = getLE16(i + 2);
    h.f_timdat = getLE32(i + 4);
    h.f_symptr = getLE32(i + 8);
    h.f_nsyms = getLE32(i + 12);
    h.f_opthdr = getLE16(i + 16);
    h.f_flags = getLE16(i + 18);
    return h;
}

void opthdr::toBytes(uint8_t *o) const
{
    putLE16(o, magic);
    putLE32(o + 2, vstamp);
    putLE32(o + 6, proc_type);
    putLE32(o + 10, rom_width_bits);
    putLE32(o + 14, ram_width_bits);
}

opthdr opthdr::fromBytes(const uint8_t *i)
{
    opthdr h;
    h.magic = getLE16(i);
    h.vstamp = getLE32(i + 2);
    h.proc_type = getLE32(i + 6);
    h.rom_width_bits = getLE32(i + 10);
    h.ram_width_bits = getLE32(i + 14);
    return h;
}

void scnhdr::toBytes(uint8_t *o) const
{
    putName(o, s_name, s_offset);
    putLE32(o + 8, s_paddr);
    putLE32(o + 12, s_vaddr);
    putLE32(o + 16, s_size);
    putLE32(o + 20, s_scnptr);
    putLE32(o + 24, s_relptr);
    putLE32(o + 28, s_lnnoptr);
    putLE16(o + 32, s_nreloc);
    putLE16(o + 34, s_nlnno);
    putLE32(o + 36, s_flags);
}

scnhdr scnhdr::fromBytes(const uint8_t *i)
{
    scnhdr h;
    getName(i, h.s_name, h.s_zeroes, h.s_offset);
    h.s_paddr = getLE32(i + 8);
    h.s_vaddr = getLE32(i + 12);
    h.s_size = getLE32(i + 16);
    h.s_scnptr = getLE32(i + 20);
    h.s_relptr = getLE32(i + 24);
    h.s_lnnoptr = getLE32(i + 28);
    h.s_nreloc = getLE16(i + 32);
    h.s_nlnno = getLE16(i + 34);
    h.s_flags = getLE32(i + 36);
    return h;
}

void reloc::toBytes(uint8_t *o) const
{
    putLE32(o, r_vaddr);
    putLE32(o + 4, r_symndx);
    putLE16(o + 8, static_cast<uint16_t>(r_offset));
    putLE16(o + 10, r_type);
}

reloc reloc::fromBytes(const uint8_t *i)
{
    reloc r;
    r.r_vaddr = getLE32(i);
    r.r_symndx = getLE32(i + 4);
    r.r_offset = static_cast<int16_t>(getLE16(i + 8));
    r.r_type = getLE16(i + 10);
    return r;
}

bool operator<(const reloc &a, const reloc &b) { return a.r_vaddr < b.r_vaddr; }
bool operator==(const reloc &a, const reloc &b)
{
    return a.r_vaddr == b.r_vaddr && a.r_symndx == b.r_symndx && a.r_type == b.r_type;
}

void gnu_reloc::toBytes(uint8_t *o) const
{
    putLE32(o, r_vaddr);
    putLE32(o + 4, r_symndx);
    putLE16(o + 8, r_type);
}

gnu_reloc gnu_reloc::fromBytes(const uint8_t *i)
{
    gnu_reloc r;
    r.r_vaddr = getLE32(i);
    r.r_symndx = getLE32(i + 4);
    r.r_type = getLE16(i + 8);
    return r;
}

void coff_lineno::toBytes(uint8_t *o) const
{
    putLE32(o, l_srcndx);
    putLE16(o + 4, l_lnno);
    putLE32(o + 6, l_paddr);
    putLE16(o + 10, l_flags);
    putLE32(o + 12, l_fcnndx);
}

coff_lineno coff_lineno::fromBytes(const uint8_t *i)
{
    coff_lineno l;
    l.l_srcndx = getLE32(i);
    l.l_lnno = getLE16(i + 4);
    l.l_paddr = getLE32(i + 6);
    l.l_flags = getLE16(i + 10);
    l.l_fcnndx = getLE32(i + 12);
    return l;
}

bool operator<(const coff_lineno &a, const coff_lineno &b) { return a.l_lnno < b.l_lnno; }
bool operator==(const coff_lineno &a, const coff_lineno &b)
{
    return a.l_srcndx == b.l_srcndx && a.l_lnno == b.l_lnno && a.l_paddr == b.l_paddr;
}

void gnu_lineno::toBytes(uint8_t *o) const
{
    putLE32(o, l_symndx);
    putLE16(o + 4, l_lnno);
}

gnu_lineno gnu_lineno::fromBytes(const uint8_t *i)
{
    gnu_lineno l;
    l.l_symndx = getLE32(i);
    l.l_lnno = getLE16(i + 4);
    return l;
}

void syment::toBytes(uint8_t *o) const
{
    putName(o, n_name, n_offset);
    putLE32(o + 8, n_value);
    putLE16(o + 12, static_cast<uint16_t>(n_scnum));
    putLE32(o + 14, n_type);
    o[18] = static_cast<uint8_t>(n_sclass);
    o[19] = n_numaux;
}

syment syment::fromBytes(const uint8_t *i)
{
    syment s;
    getName(i, s.n_name, s.n_zeroes, s.n_offset);
    s.n_value = getLE32(i + 8);
    s.n_scnum = static_cast<int16_t>(getLE16(i + 12));
    s.n_type = getLE32(i + 14);
    s.n_sclass = static_cast<int8_t>(i[18]);
    s.n_numaux = i[19];
    return s;
}

void aux_file::toBytes(uint8_t *o) const
{
    putLE32(o, x_offset);
    putLE32(o + 4, x_incline);
    o[8] = x_flags;
}
aux_file aux_file::fromBytes(const uint8_t *i)
{
    aux_file a;
    a.x_offset = getLE32(i);
    a.x_incline = getLE32(i + 4);
    a.x_flags = i[8];
    return a;
}

void aux_scn::toBytes(uint8_t *o) const
{
    putLE32(o, x_scnlen);
    putLE16(o + 4, x_nreloc);
    putLE16(o + 6, x_nlinno);
}
aux_scn aux_scn::fromBytes(const uint8_t *i)
{
    aux_scn a;
    a.x_scnlen = getLE32(i);
    a.x_nreloc = getLE16(i + 4);
    a.x_nlinno = getLE16(i + 6);
    return a;
}

void aux_tag::toBytes(uint8_t *o) const
{
    putLE16(o + 6, x_size);
    putLE32(o + 12, x_endndx);
}
aux_tag aux_tag::fromBytes(const uint8_t *i)
{
    aux_tag a;
    a.x_size = getLE16(i + 6);
    a.x_endndx = getLE32(i + 12);
    return a;
}

void aux_eos::toBytes(uint8_t *o) const
{
    putLE32(o, x_tagndx);
    putLE16(o + 6, x_size);
}
aux_eos aux_eos::fromBytes(const uint8_t *i)
{
    aux_eos a;
    a.x_tagndx = getLE32(i);
    a.x_size = getLE16(i + 6);
    return a;
}

void aux_fcn::toBytes(uint8_t *o) const
{
    putLE32(o, x_tagndx);
    putLE32(o + 4, x_size);
    putLE32(o + 8, x_lnnoptr);
    putLE32(o + 12, x_endndx);
    putLE16(o + 16, static_cast<uint16_t>(x_actscnum));
}
aux_fcn aux_fcn::fromBytes(const uint8_t *i)
{
    aux_fcn a;
    a.x_tagndx = getLE32(i);
    a.x_size = getLE32(i + 4);
    a.x_lnnoptr = getLE32(i + 8);
    a.x_endndx = getLE32(i + 12);
    a.x_actscnum = static_cast<int16_t>(getLE16(i + 16));
    return a;
}

void aux_arr::toBytes(uint8_t *o) const
{
    putLE32(o, x_tagndx);
    putLE16(o + 4, x_lnno);
    putLE16(o + 6, x_size);
    for (int k = 0; k < 6; ++k)
        putLE16(o + 8 + 2 * k, x_dimen[k]);
}
aux_arr aux_arr::fromBytes(const uint8_t *i)
{
    aux_arr a;
    a.x_tagndx = getLE32(i);
    a.x_lnno = getLE16(i + 4);
    a.x_size = getLE16(i + 6);
    for (int k = 0; k < 6; ++k)
        a.x_dimen[k] = getLE16(i + 8 + 2 * k);
    return a;
}

void aux_eobf::toBytes(uint8_t *o) const
{
    putLE32(o, x_srcndx);
    putLE16(o + 4, x_lnno);
}
aux_eobf aux_eobf::fromBytes(const uint8_t *i)
{
    aux_eobf a;
    a.x_srcndx = getLE32(i);
    a.x_lnno = getLE16(i + 4);
    return a;
}

void aux_bobf::toBytes(uint8_t *o) const
{
    putLE32(o, x_srcndx);
    putLE16(o + 4, x_lnno);
    putLE32(o + 12, x_endndx);
}
aux_bobf aux_bobf::fromBytes(const uint8_t *i)
{
    aux_bobf a;
    a.x_srcndx = getLE32(i);
    a.x_lnno = getLE16(i + 4);
    a.x_endndx = getLE32(i + 12);
    return a;
}

void aux_var::toBytes(uint8_t *o) const
{
    putLE32(o, x_tagndx);
    putLE16(o + 6, x_size);
}
aux_var aux_var::fromBytes(const uint8_t *i)
{
    aux_var a;
    a.x_tagndx = getLE32(i);
    a.x_size = getLE16(i + 6);
    return a;
}

void aux_field::toBytes(uint8_t *o) const { putLE16(o + 6, x_size); }
aux_field aux_field::fromBytes(const uint8_t *i)
{
    aux_field a;
    a.x_size = getLE16(i + 6);
    return a;
}

void aux_fcn_calls::toBytes(uint8_t *o) const
{
    putLE32(o, x_calleendx);
    putLE32(o + 4, x_is_interrupt);
}
aux_fcn_calls aux_fcn_calls::fromBytes(const uint8_t *i)
{
    aux_fcn_calls a;
    a.x_calleendx = getLE32(i);
    a.x_is_interrupt = getLE32(i + 4);
    return a;
}

// ---- predicates --------------------------------------------------------

bool isAry(const syment &s)
{
    uint32_t d = s.n_type >> 5;
    for (int k = 0; k < 9; ++k, d >>= 3)
        if ((d & 7) == DT_ARY)
            return true;
    return false;
}

bool isFcn(const syment &s) { return ((s.n_type >> 5) & 7) == DT_FCN; }
bool isTag(const syment &s)
{
    return s.n_sclass == C_STRTAG || s.n_sclass == C_UNTAG || s.n_sclass == C_ENTAG;
}
bool isField(const syment &s) { return s.n_sclass == C_FIELD; }
bool isVar(const syment &s)
{
    uint32_t base = s.n_type & 0x1F;
    return base == T_STRUCT || base == T_UNION || base == T_ENUM;
}
bool isScn(const syment &s)
{
    return s.n_sclass == C_SECTION || (s.n_sclass == C_STAT && s.n_name[0] == '.');
}
bool isRelocatable(const syment &s)
{
    return s.n_scnum > 0 && (s.n_sclass == C_EXT || s.n_sclass == C_STAT ||
                             s.n_sclass == C_LABEL || s.n_sclass == C_BLOCK ||
                             s.n_sclass == C_FCN);
}
bool hasRelocation(const filehdr &h) { return (h.f_flags & F_RELFLG) == 0; }
bool isExecutable(const filehdr &h) { return (h.f_flags & F_EXEC) != 0; }
bool hasLineNumbers(const filehdr &h) { return (h.f_flags & F_LNNO) == 0; }
bool hasLocalSymbols(const filehdr &h) { return (h.f_flags & F_LSYMS) == 0; }
bool hasFcnIndex(const coff_lineno &l) { return (l.l_flags & LINENO_HASFCN) != 0; }
bool isTextScn(const scnhdr &h) { return (h.s_flags & STYP_TEXT) != 0; }
bool isDataScn(const scnhdr &h) { return (h.s_flags & STYP_DATA) != 0; }
bool isBssScn(const scnhdr &h) { return (h.s_flags & STYP_BSS) != 0; }
bool isRomDataScn(const scnhdr &h) { return (h.s_flags & STYP_DATA_ROM) != 0; }
bool isActRecScn(const scnhdr &h) { return (h.s_flags & STYP_ACTREC) != 0; }

int hasAux(const syment &s)
{
    if (s.n_numaux == 0)
        return AUX_NONE;
    if (s.n_sclass == C_FILE)
        return AUX_FILE;
    if (s.n_sclass == C_EOS)
        return AUX_EOS;
    if (isAry(s))
        return AUX_ARR;
    if (isFcn(s))
        return AUX_FCN;
    if (isField(s))
        return AUX_FIELD;
    if (!nameInTable(s.n_name)) {
        std::string name = inlineName(s.n_name);
        if (name == ".bf" || name == ".bb")
            return AUX_BOBF;
        if (name == ".ef" || name == ".eb")
            return AUX_EOBF;
    }
    if (isTag(s))
        return AUX_TAG;
    if (isVar(s))
        return AUX_VAR;
    if (isScn(s))
        return AUX_SCN;
    return AUX_NONE;
}

// ---- printers ----------------------------------------------------------

void print(const filehdr &r, std::ostream &o)
{
    o << "File Header: \n";
    o << "f_magic=" << r.f_magic << "\n";
    o << "f_nscns=" << r.f_nscns << "\n";
    o << "f_timdat=" << r.f_timdat << " (" << timeText(r.f_timdat) << ") \n";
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
    o << ", n_value=" << hexPrint(r.n_value, 4) << ", n_scnum=" << r.n_scnum
      << ", n_type=" << hexPrint(r.n_type, 4) << ", n_sclass=" << static_cast<int>(r.n_sclass)
      << ", n_numaux=" << static_cast<unsigned>(r.n_numaux) << "\n";
}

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
