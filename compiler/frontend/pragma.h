// Line markers and "#pragma" lines of the preprocessed text. The scanner
// calls these in its directive state; they read the rest of the line through
// yylex with one token of look-ahead, kept in the unit's record.
#ifndef COMPILER_PRAGMA_H
#define COMPILER_PRAGMA_H

#include <cstdint>

#include "front_state.h"
#include "tokens.h"
#include "unit.h"

// The configuration-byte table (pragma_config.h) that config pragmas name.
struct config_byte_t;
struct config_setting_t;
struct config_value_t;

enum {
    PRAGMA_SECTION = 0,
    PRAGMA_INTERRUPT = 1,
    PRAGMA_CONFIG = 2,
    PRAGMA_TMPDATA = 3,
};

enum { SECT_CODE = 1, SECT_IDATA = 2, SECT_UDATA = 3, SECT_ROMDATA = 4 };

// Nosave flags of an interrupt pragma, in record order.
enum {
    NOSAVE_WREG, NOSAVE_BSR, NOSAVE_STATUS, NOSAVE_FSR0, NOSAVE_PROD, NOSAVE_TBLPTR,
    NOSAVE_TBLPTRU, NOSAVE_TABLAT, NOSAVE_TMPDATA, NOSAVE_MATH_DATA, NOSAVE_PCLATH,
    NOSAVE_PCLATU, NOSAVE_COUNT
};

// Save flags of an interrupt pragma, in record order.
enum {
    SAVE_WREG, SAVE_BSR, SAVE_STATUS, SAVE_FSR0, SAVE_FSR2, SAVE_PROD, SAVE_TBLPTR,
    SAVE_TBLPTRU, SAVE_TABLAT, SAVE_TMPDATA, SAVE_MATH_DATA, SAVE_PCLATH, SAVE_PCLATU,
    SAVE_COUNT
};

// An entry of a save list: kind 0 a symbol name, 1 a section name (without
// quotes). New entries go to the head.
struct save_entry_t {
    intptr_t kind;
    char *name;
    save_entry_t *next;
};

// One "setting = value" of a config pragma, entries from the device's
// table. New nodes go to the head.
struct config_choice_t {
    config_byte_t *byte;
    const config_setting_t *setting;
    const config_value_t *value;
    config_choice_t *next;
};

// The pragma record: 35 words, the layout of a value record, so that it
// travels as the value of the pragma token. Every string is a heap copy
// owned by the record.
struct pragma_t {
    intptr_t kind; // PRAGMA_SECTION ...
    intptr_t line;
    char *file;
    union {
        struct {
            intptr_t type; // SECT_CODE ...
            char *name;    // null for the default section of the type
            intptr_t overlay;
            intptr_t unused6;
            intptr_t access;
            intptr_t has_address;
            intptr_t address;
        } section;
        struct {
            char *function;
            char *tmpdata; // the function's temporary-data section, or null
            intptr_t high; // 1 "interrupt", 0 "interruptlow"
            intptr_t has_section_save;
            save_entry_t *save_list;
            intptr_t unused8;
            intptr_t unused9;
            intptr_t nosave[NOSAVE_COUNT];
            intptr_t save[SAVE_COUNT];
        } interrupt;
        struct {
            config_choice_t *settings;
        } config;
        struct {
            intptr_t unused3;
            char *name; // section name, or null
        } tmpdata;
    };
};

static_assert(sizeof(pragma_t) == sizeof(hl_value_t), "a pragma record is one value record");

// The locations the compiler saves itself when an interrupt needs them are
// the build's row (kBuild.interrupt_pragma.compiler_managed_locations).

// The look-ahead of a directive line (front_state_t::pragmas): advance reads
// the next token into it, match reads one when there is none and compares
// its code, resetlookahead releases what its value owns.
int advance(unit_t &u);
bool match(unit_t &u, int token);
void resetlookahead(unit_t &u);
void pragma_release(pragma_state_t &P);

// Reads a line marker after "#line": number, optional file name, line end.
void line_directive(unit_t &u);

// Reads one pragma line into the record (cleared first); 1 when the record
// goes to the parser as a pragma token, 0 otherwise.
int pragma_directive(unit_t &u, pragma_t *record);

// Frees what a pragma record owns (its strings, save list and settings).
void pragma_free(pragma_t *record);

#endif
