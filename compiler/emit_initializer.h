// Initializer records of a statically stored object: its initial bytes in
// memory order, hung on the symbol as data.var.init. The object writer
// places them into the object's section.
#ifndef COMPILER_EMIT_INITIALIZER_H
#define COMPILER_EMIT_INITIALIZER_H

#include <cstdint>

struct symbol_t;
struct pcodell_t;

enum { VALUE_INITIALIZER = 0, ADDRESS_INITIALIZER = 1, EXPRESSION_INITIALIZER = 2 };

struct initializer_t {
    int32_t type; // VALUE_INITIALIZER ... EXPRESSION_INITIALIZER
    union {
        uint32_t value;   // VALUE_INITIALIZER: the byte (low 8 bits)
        symbol_t *sym;    // ADDRESS_INITIALIZER: the symbol whose address is taken
        pcodell_t *tree;  // EXPRESSION_INITIALIZER: the statement's tree
    } data;
    int32_t offset;       // ADDRESS_INITIALIZER: added to the symbol's address
    int32_t byte;         // ADDRESS_INITIALIZER: 0 low, 1 high, 2 upper
    initializer_t *next;
};

#endif
