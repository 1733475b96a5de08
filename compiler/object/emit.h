// The object writer: turns the master symbol list and the machine-code
// lists of the sections into the relocatable object file. emit.cpp walks
// the records and the code, emit_symtab.cpp makes the symbol table.
#ifndef COMPILER_EMIT_H
#define COMPILER_EMIT_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Coff.h"
#include "ptr_map.h"

struct symbol_t;
struct type_t;
struct tag_t;
struct inst_t;
struct initializer_t;
struct unit_t;

// Writes the relocatable object file of the unit, u.names.object, from its
// master symbol list and its code sections (diagnostics in u.diag).
void emit_write_object_file(unit_t &u);

// The section kind of a function's activation record, beside the front
// end's kinds (SCN_CODE ... SCN_TMPDATA).
constexpr int KIND_ACTREC = 5;

// One section being built.
struct obj_section_t {
    std::string name;
    int kind;                              // 1 code ... 6 temporary data
    uint32_t loc;                          // location counter, in bytes
    scnhdr header;                         // name field, s_paddr, s_flags
    std::vector<reloc> relocs;
    std::vector<coff_lineno> lines;        // cLineList
    std::vector<uint16_t> words;           // raw data of a code section
    std::vector<uint8_t> bytes;            // raw data of any other section
};

// A relocation waiting for its symbol's index: section number and entry.
typedef std::pair<int, size_t> emit_reloc_ref_t;

// The lowest and highest code address of a code section's line entries for
// each (file, line) and for each line of any file: a block's range is found
// without a pass over every entry of the section.
struct emit_line_span_t {
    uint32_t low, high;
};
struct emit_line_index_t {
    size_t built = SIZE_MAX; // entries indexed; SIZE_MAX: not yet
    // Sorted by key: file index << 16 | line, and line.
    std::vector<std::pair<uint64_t, emit_line_span_t>> by_file;
    std::vector<std::pair<uint64_t, emit_line_span_t>> by_line;
};

// The words setOperandOne, Two and Three make, kept: each call decodes
// the word through the device's rows, and a unit sets the same operands of
// the same words over and over. A table of kSize slots keyed by the word,
// the operand's index (0-2) and its value; a slot holds one answer, the
// last asked of it. One instruction set per table.
class emit_operand_memo_t {
public:
    static constexpr int kBits = 12;
    static constexpr size_t kSize = size_t{1} << kBits;
    explicit emit_operand_memo_t(int family) : m_family(family), m_slots(kSize, 0) {}
    // *word with operand `index` set to `value`, as setOperandOne, Two or
    // Three would leave it.
    uint16_t set(uint16_t word, int index, uint16_t value);

private:
    int m_family;
    std::vector<uint64_t> m_slots; // key << 16 | answer; 0: empty
};

// The writer's state for one object file: made by emit_write_object_file
// for the write and passed to every step of it; it names the unit it
// writes, for the options and the diagnostics.
struct emit_state_t {
    emit_state_t(unit_t &unit, int family) : u(unit), cInstSet(family), operand_memo(family) {}
    ~emit_state_t();
    emit_state_t(const emit_state_t &) = delete;
    emit_state_t &operator=(const emit_state_t &) = delete;

    unit_t &u;
    Coff cOutput;                          // the module the object library writes
    std::string cObjFileName;
    int cInstSet;
    int cProcType = 0;
    std::vector<obj_section_t *> cSectionList; // owned
    obj_section_t *cCurrent[7] = {};       // current section of each kind

    std::vector<syment> cCoffSymbolList;
    std::vector<std::string> cCoffStringList;
    uint32_t cCoffStringOffset = 4;
    // Compiler record -> its entry; symbol -> its index; tag -> its index.
    util_ptr_map_t<uint32_t> record_entry;
    util_ptr_map_t<uint32_t> symbol_index;
    util_ptr_map_t<int64_t> tag_index;
    std::vector<const symbol_t *> cReferenceList;
    std::unordered_map<const symbol_t *, std::vector<emit_reloc_ref_t>> cReferenceHash;
    // Call auxiliary entries waiting for their callee's index.
    std::unordered_map<const symbol_t *, std::vector<uint32_t>> cReferenceCalls;
    std::unordered_map<std::string, uint32_t> entered_file_hash;
    // The file name (a shared copy) last asked of s_file_index and its
    // index: an entered file keeps its index, and runs of code share a file.
    const char *last_index_file = nullptr;
    uint32_t last_index = 0;
    int64_t cSourceFileIndex = -1;
    std::vector<uint32_t> cAuxBobfList;    // aux entries of open ".bb" records
    std::vector<std::pair<uint32_t, const tag_t *>> s_forward_tag_references;
    int64_t s_previous_tag_aux = -1;
    int64_t prev_file_sym = -1;
    int64_t prev_func_bf_aux = -1;
    int member_counter = 0;             // names of unnamed members
    std::unordered_map<const obj_section_t *, emit_line_index_t> line_indexes;
    emit_operand_memo_t operand_memo;
};

// Sections and code (emit.cpp).
// The section flags of a kind (1 code ... 6 temporary data) and its
// attributes.
uint32_t s_section_flags(int kind, int absolute, int shared, int overlay, int access);
obj_section_t *s_section(emit_state_t &st, const char *name, int kind, int share, int overlay,
                         int access, int absolute, uint32_t address);
int s_section_number(emit_state_t &st, const obj_section_t *section);
void s_instruction(emit_state_t &st, const inst_t *ins, long line, const char *file,
                   int64_t function_index);
void s_generate_relocation(emit_state_t &st, obj_section_t *section, int type, int32_t offset,
                           const symbol_t *sym);
void s_add_label_to_symbol_table(emit_state_t &st, const symbol_t *label);

// Symbol table (emit_symtab.cpp).
uint32_t s_add_coff_string(emit_state_t &st, const std::string &text);
void s_set_coff_symbol_name(emit_state_t &st, syment &entry, const std::string &name);
void s_set_coff_section_name(emit_state_t &st, scnhdr &header, const std::string &name);
int s_convert_storage_class(const symbol_t *sym);
uint32_t s_convert_type(const type_t *type);
bool s_lookup_var_func_label(emit_state_t &st, const symbol_t *sym, uint32_t *index);
uint32_t s_append_entry(emit_state_t &st, const syment &entry);
syment &s_entry(emit_state_t &st, uint32_t index);
void s_patch_references(emit_state_t &st, const symbol_t *sym, uint32_t index);
// Keeps a call auxiliary entry until its callee's index is known.
void s_add_reference_auxcall(emit_state_t &st, const symbol_t *sym, uint32_t entry);
void s_source_file_begin(emit_state_t &st, const std::string &name, uint32_t include_line, int flag);
void s_source_file_end(emit_state_t &st);
void s_function_begin(emit_state_t &st, const symbol_t *record, const symbol_t *func);
void s_function_end(emit_state_t &st, const symbol_t *record);
void s_block_begin(emit_state_t &st, const symbol_t *record);
void s_block_end(emit_state_t &st, const symbol_t *record);
void s_process_tag_type(emit_state_t &st, const type_t *type);
void s_define_sue_tag(emit_state_t &st, const tag_t *tag);
void s_add_aux_arr_or_sue_var(emit_state_t &st, const type_t *type, uint32_t entry);
uint32_t s_variable_entry(emit_state_t &st, const symbol_t *sym, uint32_t value, int16_t scnum);
void s_populate_external_references(emit_state_t &st);
void s_make_symbol_table(emit_state_t &st);
void s_make_string_table(emit_state_t &st);
// Index of a file's ".file" entry (by its full path); an unknown file is an
// internal error.
uint32_t s_file_index(emit_state_t &st, const char *file);

#endif
