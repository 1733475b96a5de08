// The object layer's state of one compilation: one record, made with the
// unit (unit_t::object) and reached only through the layer's functions.
#ifndef COMPILER_OBJECT_STATE_H
#define COMPILER_OBJECT_STATE_H

struct object_state_t {
};

#endif
