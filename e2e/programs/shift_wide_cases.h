/* The values, counts and result arrays of the 24- and 32-bit shift
 * programs by a count in the frame (shift_wide*.c) and of the 16-bit
 * shifts by whole bytes (shift16_bytes.c), shared with the bench's host
 * side, which computes the expected results. */
#ifndef E2E_SHIFT_WIDE_CASES_H
#define E2E_SHIFT_WIDE_CASES_H

/* Top bits set, so that a signed operand is negative. */
#define SHIFTW_V24 0x81A55AUL
#define SHIFTW_V32 0x8123A5C3UL

/* Every count from 0 to 33 is run, each result at its place of an array
 * indexed by the count. */
#define SHIFTW_COUNTS 34

/* F(array, left, wraps): the results of one form of shift; `wraps`: the
 * non-extended build takes this form's count modulo 32 (the others run
 * the full count). Plain shifts into a destination: the value behind
 * FSR0 (f) or in program memory (r) into access RAM (a) or banked RAM
 * (b), a signed value (s...), and 32 bits of a frame value at offset 0
 * (shl_ss). */
#define SHIFTW_PLAIN(F)                                                                          \
    F(shl_fa, 1, 1) F(shl_fb, 1, 1) F(shl_ra, 1, 1) F(shl_rb, 1, 1) F(shr_fa, 0, 1) F(shr_fb, 0, 1) \
    F(shr_ra, 0, 1) F(shr_rb, 0, 1) F(sshr_fa, 0, 1) F(sshr_ra, 0, 1)
#define SHIFTW_PLAIN32(F) F(shl_ss, 1, 0)
/* Compound shifts in place behind FSR0 (fp; fp0 the count at frame offset
 * 0) and in program memory (rp, rp0), a signed value behind FSR0. */
#define SHIFTW_ASSIGN(F) F(cshl_fp, 1, 0) F(cshr_fp, 0, 1) F(csshr_fp, 0, 1) F(cshr_rp, 0, 1)
#define SHIFTW_ASSIGN24(F) F(cshl_rp, 1, 1)
#define SHIFTW_ASSIGN32(F) F(cshl_fp0, 1, 0) F(cshl_rp, 1, 0) F(cshl_rp0, 1, 0)

/* 16 bits: a sum whose addition leaves the carry set, shifted by every
 * constant from 0 to 16. */
#define SHIFTW_A16 0xF000U
#define SHIFTW_B16 0xB55AU
#define SHIFTW_SA16 0xC000U
#define SHIFTW_SB16 0xE55AU
#define SHIFTW_COUNTS16(C)                                                                       \
    C(0) C(1) C(2) C(3) C(4) C(5) C(6) C(7) C(8) C(9) C(10) C(11) C(12) C(13) C(14) C(15) C(16)

#endif
