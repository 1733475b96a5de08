// The select layer's state of one compilation: one record, made with the
// unit (unit_t::select) and reached only through the layer's functions,
// one sub-record per room.
#ifndef COMPILER_SELECT_STATE_H
#define COMPILER_SELECT_STATE_H

#include "brg.h"
#include "reduce.h"
#include "tmp.h"
#include "unit.h"

struct select_state_t {
    // The labeler's states given back after each statement (brg.cpp).
    brg_spares_t spares;
    // The reducer's attribute stack and walks (reduce.cpp); the code
    // generator takes each statement's code from its bottom frame.
    reduce_state_t reduce;
    // The blocks of temporaries and the save-and-restore pass's work
    // (tmp.cpp); the reducer ends each statement's temporaries.
    tmp_state_t tmp;
};

inline reduce_state_t &reduce_state(unit_t &u)
{
    return u.select->reduce;
}

#endif
