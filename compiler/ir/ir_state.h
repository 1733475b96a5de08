// The ir layer's state of one compilation: one record, made with the
// unit (unit_t::ir) and reached only through the layer's functions.
#ifndef COMPILER_IR_STATE_H
#define COMPILER_IR_STATE_H

struct ir_state_t {
};

#endif
