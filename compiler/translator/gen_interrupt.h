// The interrupt record of a function named in an interrupt pragma: what the
// routine's context save and restore and its temporaries block need.
#ifndef COMPILER_GEN_INTERRUPT_H
#define COMPILER_GEN_INTERRUPT_H

#include <cstdint>

#include "pragma.h"

struct symbol_t;

// Kinds of a save-list entry.
enum { IRQ_SAVE_VARIABLE = 0, IRQ_SAVE_SECTION = 1 };

struct interrupt_save_t {
    int32_t kind;   // IRQ_SAVE_VARIABLE or IRQ_SAVE_SECTION
    symbol_t *sym;  // the variable, or the section's symbol ("." + name)
    int32_t size;   // a variable's byte size
    interrupt_save_t *next;
    interrupt_save_t *prev;
};

struct interrupt_record_t {
    symbol_t *function;         // declaring file and line name the messages
    char *tmp_section_name;     // the routine's own temporary-data section
    int32_t high_priority;      // 1 "interrupt" (RETFIE 1), 0 "interruptlow"
    int32_t has_section_save;   // the save list names a section
    interrupt_save_t *save_list; // newest first
    int32_t nosave[NOSAVE_COUNT]; // NOSAVE_WREG ... NOSAVE_PCLATU
    int32_t save[SAVE_COUNT];     // SAVE_WREG ... SAVE_PCLATU
};

#endif
