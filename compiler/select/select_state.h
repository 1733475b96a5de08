// The select layer's state of one compilation: one record, made with the
// unit (unit_t::select) and reached only through the layer's functions.
#ifndef COMPILER_SELECT_STATE_H
#define COMPILER_SELECT_STATE_H

struct select_state_t {
};

#endif
