// The compiler's own COFF object: an in-memory module that the object writer
// fills, the layout pass that computes every file offset, the writer, a
// reader and a text dump, and the predicates on symbols and sections.
//
// Every record is kept as plain fields and written and read field by field,
// little-endian. A symbol-table entry (primary or auxiliary) is kept as its
// 20 bytes; the accessors below read and write its fields at their offsets.
#ifndef COMPILER_COFF_H
#define COMPILER_COFF_H

#include <cstdint>
#include <string>
#include <vector>

// Record sizes in the file.
enum : uint32_t {
    KVCC_FILEHDR_SIZE = 20,
    KVCC_OPTHDR_SIZE = 18,
    KVCC_SCNHDR_SIZE = 40,
    KVCC_RELOC_SIZE = 12,
    KVCC_LINENO_SIZE = 16,
    KVCC_SYMENT_SIZE = 20
};

constexpr uint16_t KVCC_COFF_MAGIC = 0x1240;

// File-header flags.
enum : uint16_t {
    KVCC_F_RELFLG = 0x0001,
    KVCC_F_EXEC = 0x0002,
    KVCC_F_LNNO = 0x0004,
    KVCC_F_LSYMS = 0x0080,
    KVCC_F_EXTENDED = 0x4000,
    KVCC_F_GENERIC = 0x8000
};

// Section flags.
enum : uint32_t {
    KVCC_STYP_TEXT = 0x20,
    KVCC_STYP_DATA = 0x40,
    KVCC_STYP_BSS = 0x80,
    KVCC_STYP_ROMDATA = 0x100,
    KVCC_STYP_ABS = 0x1000,
    KVCC_STYP_SHARED = 0x2000,
    KVCC_STYP_OVERLAY = 0x4000,
    KVCC_STYP_ACCESS = 0x8000,
    KVCC_STYP_ACTREC = 0x10000
};

// Kinds of auxiliary entries (coff_has_aux).
enum {
    KVCC_AUX_NONE = 0,
    KVCC_AUX_FILE = 1,
    KVCC_AUX_SCN = 2,
    KVCC_AUX_TAG = 3,
    KVCC_AUX_EOS = 4,
    KVCC_AUX_FCN = 5,
    KVCC_AUX_ARR = 6,
    KVCC_AUX_EOBF = 7,
    KVCC_AUX_BOBF = 8,
    KVCC_AUX_VAR = 9,
    KVCC_AUX_FIELD = 11
};

struct coff_filehdr_t {
    uint16_t f_magic;
    uint16_t f_nscns;
    uint32_t f_timdat;
    uint32_t f_symptr;
    uint32_t f_nsyms;
    uint16_t f_opthdr;
    uint16_t f_flags;
};

struct coff_opthdr_t {
    uint16_t magic;
    uint32_t vstamp;
    uint32_t proc_type;
    uint32_t rom_width_bits;
    uint32_t ram_width_bits;
};

struct coff_scnhdr_t {
    uint8_t s_name[8]; // inline name, or four zero bytes and the string offset
    uint32_t s_paddr;
    uint32_t s_vaddr;
    uint32_t s_size;
    uint32_t s_scnptr;
    uint32_t s_relptr;
    uint32_t s_lnnoptr;
    uint16_t s_nreloc;
    uint16_t s_nlnno;
    uint32_t s_flags;
};

struct coff_reloc_t {
    uint32_t r_vaddr;
    uint32_t r_symndx;
    int16_t r_offset;
    uint16_t r_type;
};

struct coff_lineno_t {
    uint32_t l_srcndx;
    uint16_t l_lnno;
    uint32_t l_paddr;
    uint16_t l_flags;
    uint32_t l_fcnndx;
};

// One symbol-table entry, primary or auxiliary, as its bytes.
struct coff_entry_t {
    uint8_t b[KVCC_SYMENT_SIZE];
};

// Field offsets of a primary entry.
enum { KVCC_N_NAME = 0, KVCC_N_OFFSET = 4, KVCC_N_VALUE = 8, KVCC_N_SCNUM = 12, KVCC_N_TYPE = 14, KVCC_N_SCLASS = 18, KVCC_N_NUMAUX = 19 };

// Field offsets of the auxiliary entries.
enum {
    X_FILE_OFFSET = 0, X_FILE_INCLINE = 4, X_FILE_FLAGS = 8,
    X_SCN_SCNLEN = 0, X_SCN_NRELOC = 4, X_SCN_NLINNO = 6,
    X_TAG_SIZE = 6, X_TAG_ENDNDX = 12,
    X_EOS_TAGNDX = 0, X_EOS_SIZE = 6,
    X_FCN_TAGNDX = 0, X_FCN_SIZE = 4, X_FCN_LNNOPTR = 8, X_FCN_ENDNDX = 12, X_FCN_ACTSCNUM = 16,
    X_ARR_TAGNDX = 0, X_ARR_LNNO = 4, X_ARR_SIZE = 6, X_ARR_DIMEN = 8,
    X_EOBF_SRCNDX = 0, X_EOBF_LNNO = 4,
    X_BOBF_SRCNDX = 0, X_BOBF_LNNO = 4, X_BOBF_ENDNDX = 12,
    X_VAR_TAGNDX = 0, X_VAR_SIZE = 6,
    X_FIELD_SIZE = 6,
    X_CALL_CALLEENDX = 0, X_CALL_IS_INTERRUPT = 4
};

uint16_t coff_get16(const coff_entry_t &e, int offset);
uint32_t coff_get32(const coff_entry_t &e, int offset);
void coff_put16(coff_entry_t &e, int offset, uint16_t value);
void coff_put32(coff_entry_t &e, int offset, uint32_t value);

// Primary-entry fields.
inline uint32_t coff_n_value(const coff_entry_t &e) { return coff_get32(e, KVCC_N_VALUE); }
inline int16_t coff_n_scnum(const coff_entry_t &e) { return static_cast<int16_t>(coff_get16(e, KVCC_N_SCNUM)); }
inline uint32_t coff_n_type(const coff_entry_t &e) { return coff_get32(e, KVCC_N_TYPE); }
inline int coff_n_sclass(const coff_entry_t &e) { return static_cast<int8_t>(e.b[KVCC_N_SCLASS]); }
inline int coff_n_numaux(const coff_entry_t &e) { return e.b[KVCC_N_NUMAUX]; }
inline void coff_set_n_value(coff_entry_t &e, uint32_t v) { coff_put32(e, KVCC_N_VALUE, v); }
inline void coff_set_n_scnum(coff_entry_t &e, int16_t v) { coff_put16(e, KVCC_N_SCNUM, static_cast<uint16_t>(v)); }
inline void coff_set_n_type(coff_entry_t &e, uint32_t v) { coff_put32(e, KVCC_N_TYPE, v); }
inline void coff_set_n_sclass(coff_entry_t &e, int v) { e.b[KVCC_N_SCLASS] = static_cast<uint8_t>(v); }
inline void coff_set_n_numaux(coff_entry_t &e, int v) { e.b[KVCC_N_NUMAUX] = static_cast<uint8_t>(v); }

// One section: its header and the three arrays it owns.
struct coff_section_t {
    coff_scnhdr_t header;
    std::vector<coff_reloc_t> relocs;  // s_nreloc records
    std::vector<coff_lineno_t> lines;  // s_nlnno records
    std::vector<uint8_t> data;         // s_size bytes when the file holds them
};

struct coff_object_t {
    std::string path;
    coff_filehdr_t file_header;
    coff_opthdr_t opt_header;
    std::vector<coff_section_t> sections;
    std::vector<coff_entry_t> symbols;  // f_nsyms entries
    std::vector<uint8_t> strings;       // the whole block, length word first
};

// A zero-filled object; "Out of memory." and null when it cannot be made.
coff_object_t *coff_create();
// Computes the file layout, stamps the time and the magic number; returns
// the result of coff_fixupAuxFcns.
int coff_preWrite(coff_object_t *obj);
// Points every function's auxiliary entry at its first line-number entry.
int coff_fixupAuxFcns(coff_object_t *obj);
// Writes the object to its path; 1 on success, 0 on failure (after a
// message, except when the file cannot be created). The file is written
// completely or not at all.
int coff_write(coff_object_t *obj);
void coff_free_section(coff_section_t *section);
void coff_free(coff_object_t *obj);
// Reads an object written by coff_write; null after a message.
coff_object_t *coff_read(const std::string &path);
// Text dump to standard output.
void coff_print(const coff_object_t *obj);

// Section flags of a kind (1 code ... 6 temporary data) and attributes.
void set_scn_flags(coff_scnhdr_t *header, int kind, int absolute, int shared, int overlay,
                   int access);
// True when the file holds no raw data for the section.
bool coff_scn_has_no_data(const coff_scnhdr_t &header);

// Predicates.
bool coff_is_array(const coff_entry_t &sym);
bool coff_is_function(const coff_entry_t &sym);
bool coff_is_tag(const coff_entry_t &sym);
bool coff_is_sue_var(const coff_entry_t &sym);
bool coff_isScn(const coff_entry_t &sym);
bool coff_isRelocatable(const coff_entry_t &sym);
bool coff_hasRelocation(const coff_filehdr_t &h);
bool coff_isExecutable(const coff_filehdr_t &h);
bool coff_hasLineNumbers(const coff_filehdr_t &h);
bool coff_hasLocalSymbols(const coff_filehdr_t &h);
int getScnType(const coff_scnhdr_t &h);
bool isScnActRec(const coff_scnhdr_t &h);
bool isScnAbs(const coff_scnhdr_t &h);
bool isScnShared(const coff_scnhdr_t &h);
bool isScnOverlay(const coff_scnhdr_t &h);
// Kind of the symbol's auxiliary entry (KVCC_AUX_...), 0 when it has none.
int coff_has_aux(const coff_entry_t &sym);

#endif
