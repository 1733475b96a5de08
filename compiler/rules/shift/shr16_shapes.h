// Shapes of the rules that copy a 16-bit value into the own destination
// and shift it right there bit by bit (genzx-shift).
#ifndef COMPILER_RULES_SHIFT_SHR16_SHAPES_H
#define COMPILER_RULES_SHIFT_SHR16_SHAPES_H

struct brg_ctx_t;

// Where kid 0, the value shifted, lies.
enum shr16_from_t {
    SHR16_RAM,  // a variable: its location and offset
    SHR16_SLOT, // a frame slot (FSR2-relative)
};
// The count: kid 1 in W, possibly zero (a loop entered at its test), or
// kid 1 in W with the Z flag set by it; else a constant from 2 to 15.
enum : int { SHR16_BY_W = -1, SHR16_BY_WZ = -2 };

// Kid 0 copied into the destination and shifted right, logically, by the
// count: a loop of BCF STATUS,C; RRCF high; RRCF low; DECF WREG (two steps
// in line for a constant 2 from a frame slot). An FSR holds 12 bits, so
// bits shifted down from its high nibble would be lost: where the
// destination is FSR0, FSR1 or FSR2, the value is shifted in PRODH:PRODL
// and moved there at the end.
void shr16_copied(brg_ctx_t &c, shr16_from_t from, int count);

#endif
