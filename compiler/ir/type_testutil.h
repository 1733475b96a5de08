// Type records for the front end's tests.
#ifndef COMPILER_TYPE_TESTUTIL_H
#define COMPILER_TYPE_TESTUTIL_H

#include "type.h"
#include "unit.h"

// A basic type; `sign` 1 signed, `s` short, `l` long.
inline type_t *tt_basic(unit_t &u, int base, int sign = 1, int s = 0, int l = 0, int location = RAM_LOC,
                        int range = FAR_RANGE)
{
    // The `next` field is not set here, so a basic type keeps what type_create gave it.
    type_t *t = type_create(u);
    t->type = BASIC_TYPE;
    t->data.basic.base = base;
    t->data.basic.is_signed = sign;
    t->data.basic.is_short = s;
    t->data.basic.is_long = l;
    t->location = location;
    t->range = range;
    return t;
}

inline type_t *tt_char(unit_t &u, int sign = 1) { return tt_basic(u, BT_CHAR, sign); }
inline type_t *tt_int(unit_t &u, int sign = 1) { return tt_basic(u, BT_INT, sign); }
// Both length flags go in as 1 over BT_INT, where tt_long passes 0 and 1, so the pair of flags
// tells the two types apart.
inline type_t *tt_short_long(unit_t &u, int sign = 1) { return tt_basic(u, BT_INT, sign, 1, 1); }
inline type_t *tt_long(unit_t &u, int sign = 1) { return tt_basic(u, BT_INT, sign, 0, 1); }
// The sign argument is 0 here, so a float record has is_signed 0.
inline type_t *tt_float(unit_t &u) { return tt_basic(u, BT_FLOAT, 0); }

// A type of another kind over `next`.
inline type_t *tt_derived(unit_t &u, int kind, type_t *next, int location = RAM_LOC, int range = FAR_RANGE)
{
    // The `data` part is left untouched, so a kind that needs it must fill it afterwards, as
    // tt_array does.
    type_t *t = type_create(u);
    t->type = kind;
    t->next = next;
    t->location = location;
    t->range = range;
    return t;
}

// Location and range are the defaults of tt_derived and belong to the pointer itself; the target
// keeps its own in `to`.
inline type_t *tt_pointer(unit_t &u, type_t *to) { return tt_derived(u, POINTER_TYPE, to); }

inline type_t *tt_array(unit_t &u, type_t *elem, int count)
{
    type_t *t = tt_derived(u, ARRAY_TYPE, elem);
    t->data.array.count = count;
    return t;
}

#endif
