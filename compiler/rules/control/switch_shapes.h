// Shapes of the switch rules (genzx-aggregate): a chain of equality tests
// of the controlling value against each case, in the order of the switch
// record's case list, each followed by BZ to the case's label, and a final
// BRA to the default label or, without one, to the exit label.
#ifndef COMPILER_RULES_SWITCH_SHAPES_H
#define COMPILER_RULES_SWITCH_SHAPES_H

struct attrib_t;
struct brg_ctx_t;

// Where a 2- to 4-byte controlling value lies.
enum switch_operand_t {
    SWITCH_ACCESS = 0, // access RAM at the kid's location: no BANKSEL
    SWITCH_BANKED = 1, // RAM at the kid's location, BANKSEL first
    SWITCH_FSR0 = 2,   // the value FSR0 addresses after the kid's code
    SWITCH_TBLPTR = 3, // program memory at TBLPTR after the kid's code
};

// A byte in W: each XORLW turns W from the value XOR the previous case's
// value into the value XOR this case's, so Z tells equality. With
// `z_is_set` the kid already set Z from W, and a first case of 0 needs no
// XORLW; otherwise the first case always has one.
void switch_xor_chain(brg_ctx_t &c, const attrib_t &value, int z_is_set);
// A value of the node's width: the kid's code, then the byte-wise tests.
void switch_test_chain(brg_ctx_t &c, const attrib_t &value, int where);

#endif
