// The symbol table of one translation unit: nested scopes of symbols, tags
// and labels, the sections that code and data are placed in, and the master
// symbol list that the object writer walks in source order. Records are
// allocated zero-filled and live until the program exits.
#ifndef COMPILER_SYM_H
#define COMPILER_SYM_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "build_facts.h"
#include "const.h"
#include "type.h"

struct list_t;
struct stmt_t;
struct section_t;
struct tagdef_t;
struct initializer_t;
struct interrupt_record_t;
struct ocode_t;
struct unit_t;

// Record kinds (symbol_t::type).
enum {
    SYM_LABEL = 0,
    VARIABLE = 1, // any object or function
    SYM_BFUNCT = 2,
    SYM_EFUNCT = 3,
    SYM_FILE = 4,
    SYM_BBLOCK = 5,
    SYM_EBLOCK = 6,
    SYM_SECTION = 7
};

// Linkage (data.var.linkage).
enum { NO_LINKAGE = 0, EXTERNAL_LINKAGE = 100, INTERNAL_LINKAGE = 101 };

// Storage classes (data.var.sclass, param_t::sclass), with their short names.
enum { SC_NONE = 0, SC_EXTERN = 100, SC_STATIC = 101, SC_OVERLAY = 102, SC_AUTO = 103, SC_TYPEDEF = 104 };
enum { STATIC = SC_STATIC, OVERLAY = SC_OVERLAY, AUTO = SC_AUTO };

// Section kinds (section_t::kind).
enum { SCN_CODE = 1, SCN_IDATA = 2, SCN_UDATA = 3, SCN_ROMDATA = 4, SCN_TMPDATA = 6 };

// Section attribute bits (section_t::attributes).
enum { SCN_SHARE = 1, SCN_OVERLAY = 2, SCN_ACCESS = 4, SCN_ABSOLUTE = 8 };

// The access attribute of every temporary-data section, the default one and
// those of the tmpdata pragma alike: the non-extended build reaches its
// temporaries in access RAM.
constexpr int SCN_TMPDATA_ACCESS = kBuild.temporaries_in_access ? 1 : 0;

// One callee of a function (the object file's call graph, which the
// non-extended build keeps): at most one record per direct callee and one
// for all calls through pointers.
enum { CALL_DIRECT = 0, CALL_INDIRECT = 1 };
struct call_t {
    int32_t type;     // CALL_DIRECT or CALL_INDIRECT
    symbol_t *callee; // null for CALL_INDIRECT
    int32_t count;    // calls of this kind and callee
    call_t *next;     // the record added before this one
    call_t *prev;     // the record added after this one
};

struct symbol_t {
    int32_t type;     // record kind
    char *name;       // owned
    int32_t line;
    const char *file; // shared copy (util_shared_name)
    struct {
        struct {
            union {
                type_t *type;       // VARIABLE and LABEL: the type record
                symbol_t *func;     // SYM_BFUNCT, SYM_EFUNCT: the function's symbol
                intptr_t file_flag; // SYM_FILE: 0 first record, 1 the list moved to another file
                section_t *section; // SYM_SECTION
            };
            union {
                int32_t linkage;        // variables
                stmt_t *label_stmt;     // labels: the statement that defines the label
            };
            int32_t sclass;
            int32_t offset;             // signed frame offset of an auto or parameter
            type_t *use_pointer;        // variables: the pointer to the type that its uses share
            uint8_t is_temp;            // made by sym_temp_symbol
            uint8_t is_param : 1;       // flags, bit 0: a parameter
            uint8_t is_tentative : 1;   // bit 1: file-scope object without initializer
            uint8_t is_initialized : 1; // bit 2: file-scope object with initializer
            uint8_t is_defined : 1;     // bit 3: the function's body has been seen
            uint8_t has_asm : 1;        // bit 4: the function contains inline assembly
            interrupt_record_t *interrupt;
            call_t *calls;              // functions: the callees, newest first (the call graph)
            symbol_t *bfunct;           // functions: the function-begin record
            symbol_t *efunct;           // functions: the function-end record
            uint32_t is_alias : 1;      // the file-scope alias of a static parameter
            symbol_t *alias;            // a static parameter: its alias
            uint32_t is_enum_constant : 1;
            constant_t enum_value;
            int32_t count;              // references (string literals)
            char *string_text;          // string literals: the bytes and a zero byte
            int32_t string_length;      // without the zero byte
            uint32_t has_section : 1;
            char *section_name;         // owned
            initializer_t *init;        // static objects: initializer records
            // Code generator and optimiser state.
            uint32_t has_bank : 1;      // a bank was chosen by varlocate
            int32_t bank;
            uint8_t act_rec;            // the function has overlay locals
            ocode_t *ocode;             // label: its OC_LABEL node; function: its OC_BFUNCT node
        } var;
    } data;
    int32_t nesting_level; // 0 for the file scope and the outermost scope
};

// One section: an element of the section set.
struct section_t {
    int32_t kind;            // SCN_CODE ... SCN_TMPDATA
    char *name;              // owned
    uint32_t attributes;     // SCN_SHARE | SCN_OVERLAY | SCN_ACCESS | SCN_ABSOLUTE
    uint32_t address;        // when SCN_ABSOLUTE is set
    symbol_t *first_record;  // first master-list record that switched to it
    ocode_t *code;           // machine-code list, owned by the machine-code layer
};

// A struct, union or enum tag of a tag scope.
struct tag_t {
    char *name;     // owned
    int32_t kind;   // STRUCT_TAG, UNION_TAG, ENUM_TAG
    tagdef_t *type; // definition; null until the body is seen
};

// The master symbol list: items are symbol_t pointers, in source order;
// null before sym_begin_module and after sym_end_module.
list_t *sym_master_list(unit_t &u);
// The section set: items are section_t records; null as the master list.
list_t *sym_section_set(unit_t &u);

// Module and scopes.
void sym_begin_module(unit_t &u);
// Closes the module's scopes and resets its lists and counters so that
// another module can be opened.
void sym_end_module(unit_t &u);
void sym_begin_function(unit_t &u, symbol_t *func, long line, const char *file);
void sym_end_function(unit_t &u, symbol_t *func, long line, const char *file);
void sym_begin_block(unit_t &u, long line, const char *file);
void sym_end_block(unit_t &u, long line, const char *file);
void sym_begin_prototype(unit_t &u);
void sym_end_prototype(unit_t &u);
int sym_get_nesting_level(unit_t &u);

// Symbols and labels. Lookup modes: 0 all scopes outward, 1 innermost only,
// 2 innermost then the file scope.
symbol_t *sym_create_symbol(unit_t &u, const char *name, type_t *type, int linkage, int sclass);
void sym_declare_symbol(unit_t &u, symbol_t *sym, int outermost, long line, const char *file);
symbol_t *sym_lookup_sym(unit_t &u, const char *name, int mode);
tag_t *sym_declare_tag(unit_t &u, const char *name, int kind);
tag_t *sym_lookup_tag(unit_t &u, const char *name, int innermost_only);
symbol_t *sym_create_label(unit_t &u, const char *name);
symbol_t *sym_lookup_label(unit_t &u, const char *name);
symbol_t *sym_temp_label(unit_t &u, long line, const char *file);
// Writes "__tag_%d" and returns its length plus one.
int sym_get_fake_tag_name(unit_t &u, char *buffer, size_t size);
// The tag's name for messages: its own, or "struct <unnamed>" (union, enum)
// for one the program left unnamed.
const char *sym_tag_display_name(const tag_t *tag);

// Compiler-made symbols, entered in no scope.
symbol_t *sym_temp_symbol(unit_t &u, int size);
symbol_t *sym_string_symbol(unit_t &u, int length);
symbol_t *sym_config_symbol(unit_t &u);

// Sections.
symbol_t *sym_enter_section(unit_t &u, int kind, const char *name, int share, int overlay, int access,
                            int absolute, uint32_t address);
void sym_enter_file(unit_t &u, const char *name, long line, const char *file, int flag);
section_t *sym_get_default_code_section(unit_t &u);
section_t *sym_get_current_romdata_scn(unit_t &u);
char *sym_get_current_udata_scn_name(unit_t &u);
char *sym_get_current_idata_scn_name(unit_t &u);
const char *sym_get_default_udata_scn_name(unit_t &u);
const char *sym_get_default_idata_scn_name(unit_t &u);
char *sym_make_act_rec_scn_name(unit_t &u, const char *function_name);
// Records one call of callee (null: through a pointer) by caller in the
// caller's call graph; a null caller (a call outside any function) records
// nothing.
void sym_add_call(symbol_t *caller, symbol_t *callee);
// The default name of a section kind.
std::string sym_default_section_name(unit_t &u, int kind);
void sym_dump_symtbl(unit_t &u);

#endif
