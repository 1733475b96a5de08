// Shapes of the non-extended build's bit-field rules that the extended
// build has no twin of: a field of several bits at FSR0 or in program
// memory at TBLPTR stepped by one with its old value wanted, which these
// rules deliver in the math register __AARGB0.
#ifndef COMPILER_RULES_AGGREGATE_BITFIELD_TRAD_SHAPES_H
#define COMPILER_RULES_AGGREGATE_BITFIELD_TRAD_SHAPES_H

#include "../aggregate/bitfield_shapes.h"

struct attrib_t;
struct brg_ctx_t;

// The field (place BITF_FSR0 or BITF_TBLPTR) stepped up by one (down when
// `down`), wrapping within its width: its old value, right-aligned and
// sign-extended for a signed field, into __AARGB0; the byte's other bits
// kept. TBLPTR is left where the kid's code put it.
void bitf_step_old_to_math(brg_ctx_t &c, const attrib_t &field, bitf_place_t place, bool down);

#endif
