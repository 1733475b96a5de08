/* The values and counts of the 24- and 32-bit shift programs and of the
 * compound 16-bit shifts, shared with the bench's host side, which
 * computes the expected results. The values have their top bit set, so
 * that a signed operand is negative. C(x, y, k) runs for each count k, x and y passed through. */
#ifndef E2E_SHIFT32_CASES_H
#define E2E_SHIFT32_CASES_H

#define SHIFT_V16 0xA55AU
#define SHIFT_V24 0x81A55AUL
#define SHIFT_V32 0x8123A5C3UL

/* Constant counts: every count up to the width (16 bits: and past it,
 * where a constant count clears the value). */
#define SHIFT_COUNTS16(C, x, y) \
    C(x, y, 0) C(x, y, 1) C(x, y, 2) C(x, y, 3) C(x, y, 4) C(x, y, 5) C(x, y, 6) C(x, y, 7) C(x, y, 8) C(x, y, 9) C(x, y, 10) C(x, y, 11) C(x, y, 12) C(x, y, 13) C(x, y, 14) C(x, y, 15) C(x, y, 16) C(x, y, 17)
#define SHIFT_COUNTS24(C, x, y)                                                                          \
    C(x, y, 0) C(x, y, 1) C(x, y, 2) C(x, y, 3) C(x, y, 4) C(x, y, 5) C(x, y, 6) C(x, y, 7) C(x, y, 8) C(x, y, 9) C(x, y, 10) C(x, y, 11) C(x, y, 12) C(x, y, 13) C(x, y, 14) C(x, y, 15) C(x, y, 16) \
    C(x, y, 17) C(x, y, 18) C(x, y, 19) C(x, y, 20) C(x, y, 21) C(x, y, 22) C(x, y, 23)
#define SHIFT_COUNTS32(C, x, y) \
    SHIFT_COUNTS24(C, x, y) C(x, y, 24) C(x, y, 25) C(x, y, 26) C(x, y, 27) C(x, y, 28) C(x, y, 29) C(x, y, 30) C(x, y, 31)

/* Run-time counts: none, one bit, around each byte boundary, the last. */
#define SHIFT_RUN_COUNTS16(C, x, y) C(x, y, 0) C(x, y, 1) C(x, y, 7) C(x, y, 8) C(x, y, 9) C(x, y, 15)
#define SHIFT_RUN_COUNTS24(C, x, y) C(x, y, 0) C(x, y, 1) C(x, y, 7) C(x, y, 8) C(x, y, 9) C(x, y, 16) C(x, y, 17) C(x, y, 23)
#define SHIFT_RUN_COUNTS32(C, x, y) SHIFT_RUN_COUNTS24(C, x, y) C(x, y, 24) C(x, y, 31)

#endif
