// Shapes of the single-bit test rules and the enumeration label
// (genzx-aggregate). A single-bit test frame holds the tested byte's
// location and offset (offset alone for a frame slot), the bit's number in
// bit_offset and the code that precedes the test; an `if` on it is one
// bit-test branch.
#ifndef COMPILER_RULES_BITMASK_SHAPES_H
#define COMPILER_RULES_BITMASK_SHAPES_H

struct attrib_t;
struct brg_ctx_t;

// Where the tested byte lies.
enum bit_place_t {
    BIT_ACCESS = 0, // access RAM
    BIT_BANKED = 1, // RAM that may need BANKSEL
    BIT_SLOT = 2,   // the frame slot FSR2 + offset, as an indexed operand
    BIT_STK = 3,    // the frame byte FSR2 + offset through PLUSW2 after MOVLW
    BIT_STK0 = 4,   // the frame byte FSR2 addresses, through INDF2
};

// A byte ANDed with a constant of one set bit (the node is the I_cop8):
// the byte's place and the number of the bit; the kid's code.
void bit_mask(brg_ctx_t &c, const attrib_t &byte);
// The kid's code, then a branch to the `if` node's label when the bit is
// set (`when_set` 1) or clear (0).
void branch_on_bit(brg_ctx_t &c, const attrib_t &test, int when_set, int place);
// The statement's code; when it has any, the node's label is recorded for
// the object writer to define at the statement's first instruction.
void enum_label(brg_ctx_t &c, const attrib_t &statement);

#endif
