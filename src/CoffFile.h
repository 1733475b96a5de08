// Records of the toolchain's COFF object format, their predicates and debug
// printers. Every record converts to and from its exact little-endian byte
// image (toBytes / fromBytes, SIZE bytes), both walking the record's one
// field table (name, offset, width) in CoffFile.cpp; nothing is ever copied
// as a host structure. Auxiliary entries live in 20-byte `syment` slots of the symbol
// table and are viewed through the structure of their kind with getAux /
// setAux.
#ifndef KV_COFFFILE_H
#define KV_COFFFILE_H

#include <cstddef>
#include <cstdint>
#include <ostream>

// File header magic numbers and optional header size.
constexpr uint16_t COFF_MAGIC = 0x1240;
constexpr uint16_t COFF_MAGIC_OLD = 0x1234;  // older format, refused as out of date
constexpr uint16_t COFF_OPTHDR_SIZE = 18;
constexpr uint16_t COFF_OPTHDR_MAGIC = 0x5678;  // optional header magic of the tools' objects

// File header flags (f_flags).
constexpr uint16_t F_RELFLG = 0x0001;    // relocation entries stripped
constexpr uint16_t F_EXEC = 0x0002;      // executable (absolute, linked)
constexpr uint16_t F_LNNO = 0x0004;      // line numbers stripped
constexpr uint16_t F_LSYMS = 0x0080;     // local symbols stripped
constexpr uint16_t F_EXTENDED = 0x4000;  // built for the extended instruction set
constexpr uint16_t F_GENERIC = 0x8000;   // not bound to one device type

// Section flags (s_flags).
constexpr uint32_t STYP_TEXT = 0x00020;
constexpr uint32_t STYP_DATA = 0x00040;
constexpr uint32_t STYP_BSS = 0x00080;
constexpr uint32_t STYP_DATA_ROM = 0x00100;
constexpr uint32_t STYP_ABS = 0x01000;
constexpr uint32_t STYP_SHARED = 0x02000;
constexpr uint32_t STYP_OVERLAY = 0x04000;
constexpr uint32_t STYP_ACCESS = 0x08000;
constexpr uint32_t STYP_ACTREC = 0x10000;

// Line-number flags (l_flags).
constexpr uint16_t LINENO_HASFCN = 0x0001;

// Special section numbers (n_scnum).
constexpr int16_t N_UNDEF = 0;
constexpr int16_t N_ABS = -1;
constexpr int16_t N_DEBUG = -2;

// Storage classes (n_sclass).
enum : int {
    C_AUTO = 1,
    C_EXT = 2,
    C_STAT = 3,
    C_LABEL = 6,
    C_MOS = 8,
    C_STRTAG = 10,
    C_MOU = 11,
    C_UNTAG = 12,
    C_ENTAG = 15,
    C_FIELD = 18,
    C_BLOCK = 100,
    C_FCN = 101,
    C_EOS = 102,
    C_FILE = 103,
    C_EOF = 107,
    C_SECTION = 109
};

// Base types (bits 0-4 of n_type) and derivations (3 bits each from bit 5).
enum : int {
    T_NULL = 0, T_VOID = 1, T_CHAR = 2, T_SHORT = 3, T_INT = 4, T_LONG = 5, T_FLOAT = 6,
    T_DOUBLE = 7, T_STRUCT = 8, T_UNION = 9, T_ENUM = 10, T_UCHAR = 12, T_USHORT = 13,
    T_UINT = 14, T_ULONG = 15, T_SLONG = 17, T_USLONG = 18
};
enum : int { DT_NON = 0, DT_RAMPTR = 1, DT_FCN = 2, DT_ARY = 3, DT_ROMPTR = 4, DT_FARROMPTR = 5 };
// Layout of n_type: the base type under N_BTMASK, then the derivations from
// the outermost, N_TSHIFT bits each (under N_TMASK), from bit N_BTSHFT.
constexpr uint32_t N_BTMASK = 0x1F;
constexpr int N_BTSHFT = 5;
constexpr uint32_t N_TMASK = 0x7;
constexpr int N_TSHIFT = 3;

// Entry kinds of the symbol table: what each 20-byte slot holds.
enum : int {
    AUX_NONE = 0,  // a primary symbol entry
    AUX_FILE = 1,
    AUX_SCN = 2,
    AUX_TAG = 3,
    AUX_EOS = 4,
    AUX_FCN = 5,
    AUX_ARR = 6,
    AUX_EOBF = 7,
    AUX_BOBF = 8,
    AUX_VAR = 9,
    AUX_FCN_CALLS = 10,
    AUX_FIELD = 11
};

struct filehdr {
    static constexpr size_t SIZE = 20;
    uint16_t f_magic = 0;
    uint16_t f_nscns = 0;
    uint32_t f_timdat = 0;
    uint32_t f_symptr = 0;
    uint32_t f_nsyms = 0;
    uint16_t f_opthdr = 0;
    uint16_t f_flags = 0;

    void toBytes(uint8_t *out) const;
    static filehdr fromBytes(const uint8_t *in);
};

struct opthdr {
    static constexpr size_t SIZE = 18;
    uint16_t magic = 0;
    uint32_t vstamp = 0;
    uint32_t proc_type = 0;
    uint32_t rom_width_bits = 0;
    uint32_t ram_width_bits = 0;

    void toBytes(uint8_t *out) const;
    static opthdr fromBytes(const uint8_t *in);
};

struct scnhdr {
    static constexpr size_t SIZE = 40;
    // The name inline (NUL-padded, no terminator at 8 characters) or, when
    // s_zeroes is 0, the string-table offset of the name in s_offset.
    union {
        char s_name[8] = {};
        struct {
            uint32_t s_zeroes;
            uint32_t s_offset;
        };
    };
    uint32_t s_paddr = 0;
    uint32_t s_vaddr = 0;
    uint32_t s_size = 0;
    uint32_t s_scnptr = 0;
    uint32_t s_relptr = 0;
    uint32_t s_lnnoptr = 0;
    uint16_t s_nreloc = 0;
    uint16_t s_nlnno = 0;
    uint32_t s_flags = 0;

    void toBytes(uint8_t *out) const;
    static scnhdr fromBytes(const uint8_t *in);
};

struct reloc {
    static constexpr size_t SIZE = 12;
    uint32_t r_vaddr = 0;
    uint32_t r_symndx = 0;
    int16_t r_offset = 0;
    uint16_t r_type = 0;

    void toBytes(uint8_t *out) const;
    static reloc fromBytes(const uint8_t *in);
};
// Ordered by r_vaddr; equal when r_vaddr, r_symndx and r_type are.
bool operator<(const reloc &a, const reloc &b);
bool operator==(const reloc &a, const reloc &b);

// Relocation entry of the GNU layout (10 bytes).
struct gnu_reloc {
    static constexpr size_t SIZE = 10;
    uint32_t r_vaddr = 0;
    uint32_t r_symndx = 0;
    uint16_t r_type = 0;

    void toBytes(uint8_t *out) const;
    static gnu_reloc fromBytes(const uint8_t *in);
};

struct coff_lineno {
    static constexpr size_t SIZE = 16;
    uint32_t l_srcndx = 0;
    uint16_t l_lnno = 0;
    uint32_t l_paddr = 0;
    uint16_t l_flags = 0;
    uint32_t l_fcnndx = 0;

    void toBytes(uint8_t *out) const;
    static coff_lineno fromBytes(const uint8_t *in);
};
// Ordered by l_lnno; equal when l_srcndx, l_lnno and l_paddr are.
bool operator<(const coff_lineno &a, const coff_lineno &b);
bool operator==(const coff_lineno &a, const coff_lineno &b);

// Line-number entry of the GNU layout (6 bytes): l_symndx when l_lnno is 0.
struct gnu_lineno {
    static constexpr size_t SIZE = 6;
    union {
        uint32_t l_symndx = 0;
        uint32_t l_paddr;
    };
    uint16_t l_lnno = 0;

    void toBytes(uint8_t *out) const;
    static gnu_lineno fromBytes(const uint8_t *in);
};

struct syment {
    static constexpr size_t SIZE = 20;
    // The name inline or, when n_zeroes is 0, its string-table offset in n_offset.
    union {
        char n_name[8] = {};
        struct {
            uint32_t n_zeroes;
            uint32_t n_offset;
        };
    };
    uint32_t n_value = 0;
    int16_t n_scnum = 0;
    uint32_t n_type = 0;
    int8_t n_sclass = 0;
    uint8_t n_numaux = 0;

    void toBytes(uint8_t *out) const;
    static syment fromBytes(const uint8_t *in);
};

// Auxiliary entries. toBytes writes only the entry's own fields into a
// 20-byte slot image and leaves the other bytes as they are.
struct aux_file {
    uint32_t x_offset = 0;
    uint32_t x_incline = 0;
    uint8_t x_flags = 0;
    void toBytes(uint8_t *out) const;
    static aux_file fromBytes(const uint8_t *in);
};

struct aux_scn {
    uint32_t x_scnlen = 0;
    uint16_t x_nreloc = 0;
    uint16_t x_nlinno = 0;
    void toBytes(uint8_t *out) const;
    static aux_scn fromBytes(const uint8_t *in);
};

struct aux_tag {
    uint16_t x_size = 0;    // offset 6
    uint32_t x_endndx = 0;  // offset 12
    void toBytes(uint8_t *out) const;
    static aux_tag fromBytes(const uint8_t *in);
};

struct aux_eos {
    uint32_t x_tagndx = 0;
    uint16_t x_size = 0;  // offset 6
    void toBytes(uint8_t *out) const;
    static aux_eos fromBytes(const uint8_t *in);
};

struct aux_fcn {
    uint32_t x_tagndx = 0;
    uint32_t x_size = 0;
    uint32_t x_lnnoptr = 0;
    uint32_t x_endndx = 0;
    int16_t x_actscnum = 0;
    void toBytes(uint8_t *out) const;
    static aux_fcn fromBytes(const uint8_t *in);
};

struct aux_arr {
    uint32_t x_tagndx = 0;
    uint16_t x_lnno = 0;
    uint16_t x_size = 0;
    // Four dimensions at offsets 8-14; the compiler also fills a fifth and
    // sixth at 16 and 18.
    uint16_t x_dimen[6] = {};
    void toBytes(uint8_t *out) const;
    static aux_arr fromBytes(const uint8_t *in);
};

struct aux_eobf {
    uint32_t x_srcndx = 0;
    uint16_t x_lnno = 0;
    void toBytes(uint8_t *out) const;
    static aux_eobf fromBytes(const uint8_t *in);
};

struct aux_bobf {
    uint32_t x_srcndx = 0;
    uint16_t x_lnno = 0;
    uint32_t x_endndx = 0;  // offset 12
    void toBytes(uint8_t *out) const;
    static aux_bobf fromBytes(const uint8_t *in);
};

struct aux_var {
    uint32_t x_tagndx = 0;
    uint16_t x_size = 0;  // offset 6
    void toBytes(uint8_t *out) const;
    static aux_var fromBytes(const uint8_t *in);
};

struct aux_field {
    uint16_t x_size = 0;  // offset 6
    void toBytes(uint8_t *out) const;
    static aux_field fromBytes(const uint8_t *in);
};

// x_calleendx of a call that names no function (a call through a pointer).
constexpr uint32_t X_CALLEE_NONE = 0xFFFFFFFF;

struct aux_fcn_calls {
    uint32_t x_calleendx = 0;  // X_CALLEE_NONE: a call that names no function
    uint32_t x_is_interrupt = 0;
    void toBytes(uint8_t *out) const;
    static aux_fcn_calls fromBytes(const uint8_t *in);
};

// The auxiliary entry held in a symbol-table slot, viewed as kind A.
template <class A> A getAux(const syment &slot)
{
    uint8_t b[syment::SIZE];
    slot.toBytes(b);
    return A::fromBytes(b);
}
// Stores an auxiliary entry into a slot; bytes the kind does not define keep
// their values.
template <class A> void setAux(syment &slot, const A &aux)
{
    uint8_t b[syment::SIZE];
    slot.toBytes(b);
    aux.toBytes(b);
    slot = syment::fromBytes(b);
}
// A new slot holding the auxiliary entry, all other bytes zero.
template <class A> syment makeAux(const A &aux)
{
    syment s;
    setAux(s, aux);
    return s;
}

// Predicates.
bool isAry(const syment &s);
bool isFcn(const syment &s);
bool isTag(const syment &s);
bool isField(const syment &s);
bool isVar(const syment &s);
bool isScn(const syment &s);
bool isRelocatable(const syment &s);
bool hasRelocation(const filehdr &h);
bool isExecutable(const filehdr &h);
bool hasLineNumbers(const filehdr &h);
bool hasLocalSymbols(const filehdr &h);
bool hasFcnIndex(const coff_lineno &l);
bool isTextScn(const scnhdr &h);
bool isDataScn(const scnhdr &h);
bool isBssScn(const scnhdr &h);
bool isRomDataScn(const scnhdr &h);
bool isActRecScn(const scnhdr &h);

// Entry kind (AUX_...) of the symbol's first auxiliary entry; 0 when none.
int hasAux(const syment &s);

// Debug printers.
void print(const filehdr &r, std::ostream &out);
void print(const opthdr &r, std::ostream &out);
void print(const scnhdr &r, std::ostream &out);
void print(const reloc &r, std::ostream &out);
void print(const gnu_lineno &r, std::ostream &out);
void print(const coff_lineno &r, std::ostream &out);
void print(const syment &r, std::ostream &out);
void print(const aux_file &r, std::ostream &out);
void print(const aux_scn &r, std::ostream &out);
void print(const aux_tag &r, std::ostream &out);
void print(const aux_eos &r, std::ostream &out);
void print(const aux_fcn &r, std::ostream &out);
void print(const aux_arr &r, std::ostream &out);
void print(const aux_eobf &r, std::ostream &out);
void print(const aux_bobf &r, std::ostream &out);
void print(const aux_var &r, std::ostream &out);
void print(const aux_field &r, std::ostream &out);
void print(const aux_fcn_calls &r, std::ostream &out);

#endif
