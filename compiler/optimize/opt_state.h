// The optimize layer's state of one compilation: one record, made with the
// unit (unit_t::opt_state) and reached only through the layer's functions.
#ifndef COMPILER_OPT_STATE_H
#define COMPILER_OPT_STATE_H

struct opt_state_t {
};

#endif
