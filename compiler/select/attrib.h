// The reducer's attribute frames. They live on the reducer's stack
// (reduce_state_t): a rule's action finds its own frame just below the top
// and kid i's frame at top[i]; frames are reused without clearing.
#ifndef COMPILER_ATTRIB_H
#define COMPILER_ATTRIB_H

#include <cstddef>
#include <cstdint>

struct symbol_t;
struct ocode_t;

// Kinds of a general constant.
enum { INT_CONST = 0, FLOAT_CONST = 1, RELOC_CONST = 2 };

// A general constant: an integer, a float's bit pattern, or the address of
// a symbol plus an offset.
struct gcnst_t {
    int32_t type; // INT_CONST, FLOAT_CONST, RELOC_CONST
    union {
        int32_t ival;  // INT_CONST
        uint32_t bits; // FLOAT_CONST: IEEE single-precision pattern
        symbol_t *sym; // RELOC_CONST: the symbol whose address is meant
    } value;
    int32_t offset; // RELOC_CONST: bytes added to the symbol's address
};

struct attrib_t {
    symbol_t *sym;       // location holding or receiving the value; null: frame slot
    int32_t offset;      // byte offset within sym, or the frame offset
    int32_t size;        // bytes of an aggregate
    int32_t bit_offset;  // a bit-field's lowest bit
    int32_t bit_width;   // a bit-field's width
    uint8_t bitf_flags;  // bit 0: signed bit-field
    int32_t icnst;       // an integer constant
    gcnst_t gcnst;       // a general constant
    ocode_t *ilist;      // the subtree's complete code, or null
    symbol_t *true_lbl;  // logic: label reached when the condition holds
    symbol_t *false_lbl; // logic: label reached when it does not
    uint8_t flags;       // bit 0: logic branch sense (1: branch to false_lbl)
};

// Frames the stack holds at first; it grows when a deeper tree needs more.
constexpr size_t sATTRIBSTACKSIZE = 1024;

#endif
