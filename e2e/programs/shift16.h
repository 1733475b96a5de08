/* The values and counts of shift16.c, shared with the bench's host side,
 * which computes the expected results: V(name, value), and C(name, value,
 * count) for every count with the value passed through. */
#ifndef E2E_SHIFT16_H
#define E2E_SHIFT16_H

#define SHIFT16_VALUES(V) V(a55a, 0xA55A) V(8001, 0x8001) V(ffff, 0xFFFF)

/* Constant counts 0 to 17. */
#define SHIFT16_COUNTS(C, v, x)                                                                        \
    C(v, x, 0) C(v, x, 1) C(v, x, 2) C(v, x, 3) C(v, x, 4) C(v, x, 5) C(v, x, 6) C(v, x, 7) C(v, x, 8) \
    C(v, x, 9) C(v, x, 10) C(v, x, 11) C(v, x, 12) C(v, x, 13) C(v, x, 14) C(v, x, 15) C(v, x, 16)   \
    C(v, x, 17)

/* Run-time counts: none, within the value, 16 and past it. */
#define SHIFT16_RUN_COUNTS(C, v, x) \
    C(v, x, 0) C(v, x, 1) C(v, x, 3) C(v, x, 7) C(v, x, 8) C(v, x, 9) C(v, x, 15) C(v, x, 16) C(v, x, 17)

#endif
