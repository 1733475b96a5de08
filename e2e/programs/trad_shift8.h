/* The values, counts and operations of trad_shift8.c, shared with the
 * bench's host side, which computes the expected results. */
#ifndef E2E_TRAD_SHIFT8_H
#define E2E_TRAD_SHIFT8_H

/* Bytes whose every bit is set in one and clear in the other. */
#define TSHIFT8_VALUES(V) V(a5, 0xA5) V(5a, 0x5A)

/* Counts 0 to 9: none, within the byte, 8 and past it. */
#define TSHIFT8_COUNTS(C, v, x) \
    C(v, x, 0) C(v, x, 1) C(v, x, 2) C(v, x, 3) C(v, x, 4) C(v, x, 5) C(v, x, 6) C(v, x, 7) C(v, x, 8) C(v, x, 9)

/* The shifts by a run-time count, each a function op_NAME(value, count)
 * of the program: O(NAME, L or R, ...); K: the count itself, which a shift
 * by a count behind FSR0 leaves in place. Two groups, a data section each. */
#define TSHIFT8_RUN_A(O, v, x, k)                                                                  \
    O(wl0, L, v, x, k) O(wr0, R, v, x, k) O(wlp, L, v, x, k) O(wl1, L, v, x, k) O(wrp, R, v, x, k) \
    O(ww, L, v, x, k) O(ml0, L, v, x, k) O(mr0, R, v, x, k) O(mlp, L, v, x, k) O(mrp, R, v, x, k)  \
    O(fl0, L, v, x, k) O(fr0, R, v, x, k) O(flp, L, v, x, k) O(frp, R, v, x, k) O(swr0, R, v, x, k) \
    O(fkeep, K, v, x, k)
#define TSHIFT8_RUN_B(O, v, x, k)                                                                  \
    O(tl0, L, v, x, k) O(tr0, R, v, x, k) O(tlp, L, v, x, k) O(trp, R, v, x, k) O(xl0, L, v, x, k) \
    O(xr0, R, v, x, k) O(xlf, L, v, x, k) O(xrf, R, v, x, k) O(xlfp, L, v, x, k) O(xrfp, R, v, x, k) \
    O(xlt, L, v, x, k) O(xrt, R, v, x, k) O(xltp, L, v, x, k) O(xrtp, R, v, x, k) O(sxr0, R, v, x, k) \
    O(sfr0, R, v, x, k)

/* The shifts by a constant count of consts_V(value, value): results
 * r_NAME_V_K, O(NAME, L or R). */
#define TSHIFT8_CONST_OPS(O, v, x, k)                                                              \
    O(cal, L, v, x, k) O(car, R, v, x, k) O(cbl, L, v, x, k) O(cbr, R, v, x, k) O(cnl, L, v, x, k) \
    O(cnr, R, v, x, k) O(cpl, L, v, x, k) O(cpr, R, v, x, k) O(csl, L, v, x, k) O(csr, R, v, x, k) \
    O(xal, L, v, x, k) O(xar, R, v, x, k) O(xbl, L, v, x, k) O(xbr, R, v, x, k) O(xpl, L, v, x, k) \
    O(xpr, R, v, x, k)

/* The complements of consts_V: r_NAME_V. */
#define TSHIFT8_COM_OPS(O, v, x) O(coma, v, x) O(comn, v, x) O(comp, v, x)

/* 16 bits: values, counts up to past the value, and the shift-assigns by
 * a count in access RAM, in a frame slot and in a parameter. */
#define TSHIFT16_VALUES(V) V(a55a, 0xA55A) V(8001, 0x8001)
#define TSHIFT16_COUNTS(C, v, x) \
    C(v, x, 0) C(v, x, 1) C(v, x, 7) C(v, x, 8) C(v, x, 9) C(v, x, 15) C(v, x, 16)
#define TSHIFT16_OPS(O, v, x, k) O(ix, v, x, k) O(in, v, x, k) O(ip, v, x, k)

#endif
