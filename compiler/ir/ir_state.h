// The ir layer's state of one compilation: one record, made with the unit
// (unit_t::ir) and reached only through the layer's functions. One part
// per room: the type records, the configuration bytes with the placement
// requests, and the pending built-in labels.
#ifndef COMPILER_IR_STATE_H
#define COMPILER_IR_STATE_H

#include <vector>

#include "builtin.h"
#include "const.h"
#include "pragma_config.h"
#include "type.h"
#include "unit.h"
#include "util.h"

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
// and the "configuration bytes" phase and the object writer read, and the
// placement requests the optimiser applies after code generation.
struct pragma_config_state_t {
    config_byte_t *bytes = nullptr;  // the device's table or `copy`; null when none
    int count = 0;                   // bytes in the table
    std::vector<config_byte_t> copy; // the table pragma_config_load copied
    std::vector<varlocate_request_t> varlocate; // oldest first
};

// The statements marked by __builtin_enum_label that still wait for their
// first instruction (builtin.cpp), newest first.
struct builtin_state_t {
    builtin_enum_label_info_t *enum_labels = nullptr;
};

struct ir_state_t {
    type_records_t types;
    pragma_config_state_t config;
    builtin_state_t builtins;
};

#endif
