// The translator layer's state of one compilation: one record, made with the
// unit (unit_t::trn) and reached only through the layer's functions.
#ifndef COMPILER_TRN_STATE_H
#define COMPILER_TRN_STATE_H

struct trn_state_t {
};

#endif
