// The record of one compilation (one translation unit): made by the driver
// for the compilation and passed by the phase table to every phase, which
// passes it on to what it calls. It carries the options, the diagnostics
// with their position, the source's names and what one phase leaves behind
// for the next; each layer's own state is a record of that layer, defined
// in the layer and reached only through its functions (a layer below does
// not see the records of the layers above it).
#ifndef COMPILER_UNIT_H
#define COMPILER_UNIT_H

#include "diag.h"
#include "options.h"

#include <string>

struct list_t;
struct pcodehl_t;
struct stmt_t;

// Each layer's state, defined in the layer (its *_state.h).
struct ir_state_t;
struct front_state_t;
struct trn_state_t;
struct machine_state_t;
struct opt_state_t;
struct select_state_t;

// The files of the compilation.
struct unit_names_t {
    std::string source;       // the source's full path
    std::string object;       // the object file to write
    std::string error;        // the error file
    std::string preprocessed; // the preprocessor's output, which the parser reads
};

struct unit_t {
    options_t opt; // the command line's settings; the passes only read them
    diag_t diag;   // the diagnostics, their counts and their position
    int device = 0; // the device compiled for
    unit_names_t names;
    std::string default_include_path; // KVCC_INCLUDE, empty when unset
    // Full paths of the source files named by line markers, in order of
    // first appearance; items are `char *` heap copies owned by the list.
    list_t *dependent_files = nullptr;

    // What the phases hand on: the parser's syntax tree to the translator,
    // the translator's statement list to the code generator.
    pcodehl_t *tree = nullptr;
    stmt_t *statements = nullptr;

    // The layers' records, made with the unit (unit_open_rooms).
    ir_state_t *ir = nullptr;
    front_state_t *front = nullptr;
    trn_state_t *trn = nullptr;
    machine_state_t *machine = nullptr;
    opt_state_t *opt_state = nullptr;
    select_state_t *select = nullptr;
};

// Makes and frees the layers' records of a unit (driver/unit_rooms.cpp).
void unit_open_rooms(unit_t &u);
void unit_close_rooms(unit_t &u);

#endif
