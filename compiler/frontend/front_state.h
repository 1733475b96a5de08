// The frontend layer's state of one compilation: one record, made with the
// unit (unit_t::front) and reached only through the layer's functions.
#ifndef COMPILER_FRONT_STATE_H
#define COMPILER_FRONT_STATE_H

struct front_state_t {
};

#endif
