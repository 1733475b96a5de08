// Initializers: the flat item list of a declaration's initializer, walked
// against the object's type. A static object gets initializer records, its
// initial bytes (or address bytes) in memory order, hung on its symbol as
// data.var.init for the object writer; an automatic or overlay object gets
// statements that assign the value at run time.
#ifndef COMPILER_INIT_H
#define COMPILER_INIT_H

#include <cstdint>
#include "unit.h"

struct symbol_t;
struct pcodell_t;
struct stmt_t;
struct type_t;

enum { VALUE_INITIALIZER = 0, ADDRESS_INITIALIZER = 1, EXPRESSION_INITIALIZER = 2 };

// One initializer record, in memory order of the object.
struct initializer_t {
    int32_t type; // VALUE_INITIALIZER ... EXPRESSION_INITIALIZER
    union {
        uint32_t value;   // VALUE_INITIALIZER: the byte (low 8 bits)
        symbol_t *sym;    // ADDRESS_INITIALIZER: the symbol whose address is taken
        pcodell_t *tree;  // EXPRESSION_INITIALIZER: the statement's tree
    } data;
    int32_t offset;       // ADDRESS_INITIALIZER: signed, added to the symbol's address
    int32_t byte;         // ADDRESS_INITIALIZER: which address byte, 0 the lowest
    initializer_t *next;
};

// Kinds of initializer items.
enum { INIT_OPEN_BRACE = 0, INIT_CLOSE_BRACE = 1, INIT_VALUE = 2 };

// One item of a declaration's initializer, built by the translator. A braced
// list is an opening item, the items inside and a closing item.
struct init_item_t {
    int32_t kind;      // INIT_OPEN_BRACE, INIT_CLOSE_BRACE, INIT_VALUE
    pcodell_t *value;  // INIT_VALUE: the translated expression
    int32_t line;
    const char *file;
    init_item_t *next;
};

// A new item (diagnostic 101 when memory runs out).
init_item_t *ll_new_init_item(int kind, pcodell_t *value, long line, const char *file);

// Initializes `sym` from the items: returns a statement list beginning with
// an I_NOP statement at the symbol's position; automatic and overlay objects
// get one statement per assignment or I_INITX after it, static objects get
// their records as data.var.init.
stmt_t *ll_process_initializers(unit_t &u, symbol_t *sym, init_item_t *items);

// The bytes of a string literal and its terminating zero as records, also
// stored as the symbol's data.var.init; null when the symbol has no text.
initializer_t *ll_initialize_string_literal(symbol_t *sym);

#endif
