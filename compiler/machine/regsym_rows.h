// The rows from which genInitSymbols (regsym.cpp) makes the register and
// math-library symbols: the registers both builds make are regsym.cpp's
// own; the registers and routines of each build's math library are the
// rows of the build's file (regsym_ext.cpp, regsym_trad.cpp), made after
// them in row order.
#ifndef COMPILER_MACHINE_REGSYM_ROWS_H
#define COMPILER_MACHINE_REGSYM_ROWS_H

#include "regsym.h"

// The type a register's symbol gets: a basic type, or the structure of
// "__FPFLAGSbits".
enum { REGSYM_CHAR, REGSYM_INT, REGSYM_SHORTLONG, REGSYM_FPFLAGS_BITS };
// What becomes of the volatile mark of the register's basic type.
enum { REGSYM_VOL_KEEP, REGSYM_VOL_SET, REGSYM_VOL_CLEAR };

struct regsym_row_t {
    const char *name;
    symbol_t *regsyms_t::*global;
    int base;       // REGSYM_CHAR ... REGSYM_FPFLAGS_BITS
    int banked;     // 1: banked RAM (far), 0: access bank (near)
    int keep_sign;  // 1: the signed bit stays as in the base type
    int volatility; // REGSYM_VOL_KEEP, REGSYM_VOL_SET, REGSYM_VOL_CLEAR
};

// A math-library routine: its name and its field.
struct regsym_routine_t {
    const char *name;
    symbol_t *regsyms_t::*global;
};

struct regsym_build_rows_t {
    const regsym_row_t *registers; // after the registers both builds make
    int register_count;
    const regsym_routine_t *routines;
    int routine_count;
};

// The rows of the build being compiled.
const regsym_build_rows_t &regsym_build_rows();

#endif
