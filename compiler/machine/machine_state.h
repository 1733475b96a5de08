// The machine layer's state of one compilation: one record, made with the
// unit (unit_t::machine) and reached only through the layer's functions.
#ifndef COMPILER_MACHINE_STATE_H
#define COMPILER_MACHINE_STATE_H

struct machine_state_t {
};

#endif
