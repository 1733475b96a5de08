// The ir layer's state of one compilation: one record, made with the unit
// (unit_t::ir) and reached only through the layer's functions. One part
// per room: the symbol table, the type records, the configuration bytes
// with the placement requests, and the pending built-in labels.
#ifndef COMPILER_IR_STATE_H
#define COMPILER_IR_STATE_H

#include <string>
#include <vector>

#include "builtin.h"
#include "const.h"
#include "pragma_config.h"
#include "sym.h"
#include "type.h"
#include "unit.h"
#include "util.h"

struct list_t;
struct sym_scope_t;

// The symbol table (sym.cpp): the scopes, the current and default section
// of each kind, the counters of the generated names and the source file of
// the master list's latest record. sym_begin_module makes the two lists;
// the translator, the optimiser, the code generator and the object writer
// read them through sym_master_list and sym_section_set.
struct sym_table_t {
    list_t *master_list = nullptr; // symbol_t pointers, in source order
    list_t *sections = nullptr;    // section_t records

    sym_scope_t *symbols = nullptr;    // innermost symbol scope
    sym_scope_t *file_scope = nullptr; // outermost symbol scope
    sym_scope_t *tags = nullptr;       // innermost tag scope
    sym_scope_t *labels = nullptr;     // the function's labels

    bool module_open = false;
    bool in_function = false;
    bool first_block = false; // the next block is the function's body, which shares its scopes
    int nesting_level = 0;

    // Current and default section of each kind, indexed by kind.
    section_t *current_section[SCN_TMPDATA + 1] = {};
    section_t *default_section[SCN_TMPDATA + 1] = {};

    // The numbers of the next generated names.
    int tag_count = 0;    // __tag_
    int tmp_count = 0;    // __tmp_
    int tmplbl_count = 0; // __tmplbl_
    int string_count = 0; // __string_
    int config_count = 0; // __config_

    // Source file (full path) of the master list's latest record.
    bool have_file = false;
    std::string current_file;
};

// The type records (type.cpp): the pool they are cut from, and the one
// record per constant type code that type_constant hands every caller.
struct type_records_t {
    // Made for nearly every node of the lowered trees and mostly kept to
    // the end of the compilation.
    util_pool_t pool = {sizeof(type_t), 256, nullptr, 0, nullptr};
    type_t *constants[CT_FLOAT + 1] = {};
};

// What "#pragma config" and "#pragma varlocate" leave behind
// (pragma_config.cpp): the configuration bytes, which the pragmas change
// and the "configuration bytes" phase reads, and the placement requests
// the optimiser applies after code generation.
struct pragma_config_state_t {
    std::vector<config_byte_t> bytes;            // the unit's copy of its device's table
    std::vector<varlocate_request_t> varlocate; // oldest first
};

// The statements marked by __builtin_enum_label that still wait for their
// first instruction (builtin.cpp), newest first.
struct builtin_state_t {
    builtin_enum_label_info_t *enum_labels = nullptr;
};

struct ir_state_t {
    sym_table_t symbols;
    type_records_t types;
    pragma_config_state_t config;
    builtin_state_t builtins;
};

#endif
