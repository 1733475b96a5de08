// Shapes of the shift rules (genzx-shift) that hand a shift of 2, 3 or 4
// bytes to the engine's shift routines: an object shifted in place by a
// count in W, in a byte variable or by a constant, and a value shifted into
// the own destination. The node's operator gives the width and the
// direction; right shifts are logical whatever the operand's type.
#ifndef COMPILER_RULES_SHIFT_SHAPES_H
#define COMPILER_RULES_SHIFT_SHAPES_H

struct attrib_t;
struct brg_ctx_t;

// Where a shifted value or a count lies.
enum shift_place_t {
    SHIFT_ACCESS, // a variable in access RAM: the frame's location and offset
    SHIFT_BANKED, // a variable that may need its bank selected
    SHIFT_FSR0,   // the value FSR0 points at
    SHIFT_TBLPTR, // the value in program memory at TBLPTR
    SHIFT_W,      // a count in W
    SHIFT_STK,    // a count in the frame byte at the frame's offset (FSR2)
};

// `obj` shifted in place by `count`. A variable hands its location and
// offset up; a value reached through a pointer stays where the pointer
// points. A count in W comes last after the object's code; a count in a
// variable comes first before a pointer's code, and the routine loads it.
void shift_in_place(brg_ctx_t &c, const attrib_t &obj, shift_place_t at, const attrib_t &count, shift_place_t count_at);
// The same by the constant in `count`'s integer constant (its low 16 bits
// for a 2-byte value, all 32 for a wider one).
void shift_in_place_const(brg_ctx_t &c, const attrib_t &obj, shift_place_t at, const attrib_t &count);
// `src` (a variable, or the value FSR0 or TBLPTR points at) copied into the
// own destination, which the parent chose (`banked` when it may need its
// bank selected), and shifted there by `count` modulo 32.
void shift_into(brg_ctx_t &c, const attrib_t &src, shift_place_t at, const attrib_t &count, shift_place_t count_at,
                int banked);

// A 16-bit value shifted by a whole byte or more into the own destination,
// for the count `count` (8 to 16 left, 8 to 15 right) that the rule's
// guard holds. `src` is the operand's location, which phase 0 made the
// destination itself. With `banked` one BANKSEL comes first: of the
// destination where a byte is moved or cleared, of the operand where its
// byte is turned in W.
void shift16_by_const(brg_ctx_t &c, const attrib_t &src, int count, int banked);

// An 8-bit value in W (kid 0) shifted left by a count in W (kid 1): the
// count's code, the count kept in a fresh 1-byte temporary that becomes
// the own location, the value's code, then the W-shift loop on the
// temporary. The temporary is taken once both kids are reduced. With
// `banked` each of the two uses selects the temporary's bank first.
void shl8_w_by_w(brg_ctx_t &c, bool banked);

// A 16-bit general constant (kid 0) shifted by the count in W (kid 1) into
// the own frame slot: the count goes to INDF1, the constant's bytes into
// the slot, then a loop of carry-clear rotates counts INDF1 down below 0,
// entered at its count step (BRA +4). A float constant cannot be shifted
// and stops with an internal error.
void shift16_gconst_by_w(brg_ctx_t &c, bool left);

// A 16-bit value in a frame slot (kid 0) shifted into the own slot by the
// count in W (kid 1): the two bytes copied unless the slots are the same,
// then a loop of carry-clear rotates of the own slot that counts W down.
// With `count_z` the count's Z flag is still valid and 0 skips the loop (BZ
// +6, BNZ -4); else the loop is entered at its count step (BRA +4) and
// runs until W goes below 0 (BNN -4).
void shift16_stk_by_w(brg_ctx_t &c, bool left, bool count_z);
// The same by the constant `count`, 3 to 6, that the rule's guard holds:
// the copy unless the slots are the same, then MOVLW count and the loop,
// ended by BNZ -4. For 4 into another slot, nibble swaps in place of the
// copy and the loop.
void shift16_stk_const(brg_ctx_t &c, bool left, int count);
// A 16-bit value in the own location shifted in place by kid 1's integer
// constant (its low byte; kid 1's code first): nothing for 0, else MOVLW
// the count and the carry-clear rotate loop, ended by BNZ -4.
void shift16_by_icnst(brg_ctx_t &c, bool left);
// A one-bit field (kid 0, in banked RAM) shifted in place by the node's
// constant: nothing for 0, else the bit cleared (BANKSEL, BCF), except a
// signed field shifted right, which keeps its sign.
void shift_bit1_const(brg_ctx_t &c, bool left);

#endif
