// Type records for the front end's tests.
#ifndef COMPILER_TYPE_TESTUTIL_H
#define COMPILER_TYPE_TESTUTIL_H

#include "type.h"

// A basic type; `sign` 1 signed, `s` short, `l` long.
inline type_t *tt_basic(int base, int sign = 1, int s = 0, int l = 0, int location = RAM_LOC,
                        int range = FAR_RANGE)
{
    type_t *t = type_create();
    t->type = BASIC_TYPE;
    t->data.basic.base = base;
    t->data.basic.is_signed = sign;
    t->data.basic.is_short = s;
    t->data.basic.is_long = l;
    t->location = location;
    t->range = range;
    return t;
}

inline type_t *tt_char(int sign = 1) { return tt_basic(BT_CHAR, sign); }
inline type_t *tt_int(int sign = 1) { return tt_basic(BT_INT, sign); }
inline type_t *tt_short_long(int sign = 1) { return tt_basic(BT_INT, sign, 1, 1); }
inline type_t *tt_long(int sign = 1) { return tt_basic(BT_INT, sign, 0, 1); }
inline type_t *tt_float() { return tt_basic(BT_FLOAT, 0); }

// A type of another kind over `next`.
inline type_t *tt_derived(int kind, type_t *next, int location = RAM_LOC, int range = FAR_RANGE)
{
    type_t *t = type_create();
    t->type = kind;
    t->next = next;
    t->location = location;
    t->range = range;
    return t;
}

inline type_t *tt_pointer(type_t *to) { return tt_derived(POINTER_TYPE, to); }

inline type_t *tt_array(type_t *elem, int count)
{
    type_t *t = tt_derived(ARRAY_TYPE, elem);
    t->data.array.count = count;
    return t;
}

#endif
