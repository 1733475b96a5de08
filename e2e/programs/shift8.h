/* The values and counts of shift8.c, shared with the bench's host side,
 * which computes the expected results: V(name, byte), and C(name, byte,
 * count) for every count with the value passed through. */
#ifndef E2E_SHIFT8_H
#define E2E_SHIFT8_H

#define SHIFT8_VALUES(V) V(a5, 0xA5) V(ff, 0xFF) V(01, 0x01) V(80, 0x80) V(00, 0x00)

/* Constant counts 0 to 9, and 16, past every bit of a byte. */
#define SHIFT8_COUNTS(C, v, x) \
    C(v, x, 0) C(v, x, 1) C(v, x, 2) C(v, x, 3) C(v, x, 4) C(v, x, 5) C(v, x, 6) C(v, x, 7) C(v, x, 8) C(v, x, 9) C(v, x, 16)

/* Run-time counts: none, within the byte, 8 and past it up to 255. */
#define SHIFT8_RUN_COUNTS(C, v, x) \
    C(v, x, 0) C(v, x, 1) C(v, x, 3) C(v, x, 5) C(v, x, 7) C(v, x, 8) C(v, x, 9) C(v, x, 100) C(v, x, 200) C(v, x, 255)

#endif
