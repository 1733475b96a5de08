/* The cases of the members program (trad_members.c); the bench's host
 * side includes this file too. Each kind of widths.h is a member of a
 * structure; in every place the member is set to the kind's pattern, read
 * back (rd), added to the kind's operand, a global (sum),
 * and, starting from the pattern each time, combined with that operand by
 * each compound operator. A nested structure's array byte is set (nb) and
 * its 16-bit member set and increased (nw). Results are
 * r_<place>_<case>_<kind>, r_<place>_nb and r_<place>_nw. */
#ifndef E2E_TRAD_MEMBERS_CASES_H
#define E2E_TRAD_MEMBERS_CASES_H

#include "widths.h"

/* The kinds: X(name, kind, pattern, operand, a, b), a and b passed
 * through; pattern plus operand carries through every byte. Half of them
 * are members of the smaller structure that fits the access bank. */
#define TM_KINDS_NEAR(X, a, b)                                                          \
    X(u8, U8, 0xA5, 0x6C, a, b) X(s16, S16, 0x1234, -0x2345, a, b)                    \
    X(s24, S24, 0x123456, -0x3456, a, b) X(u32, U32, 0xA5B6C7D8, 0x5A493828, a, b)
#define TM_KINDS(X, a, b)                                                               \
    TM_KINDS_NEAR(X, a, b) X(s8, S8, 0x5A, 0x37, a, b) X(u16, U16, 0xA55A, 0x5AA7, a, b) \
    X(u24, U24, 0xA5B6C7, 0x5A4939, a, b) X(s32, S32, 0x12345678, -0x12345679, a, b)

/* The compound operators: O(name, operator, n, pat, a, b), the rest
 * passed through. */
#define TM_OPS(O, n, pat, a, b) \
    O(add, +=, n, pat, a, b) O(sub, -=, n, pat, a, b) O(and, &=, n, pat, a, b) O(or, |=, n, pat, a, b) \
    O(xor, ^=, n, pat, a, b)

/* The places, P(name, kinds): a local structure at frame offset 0 (f0)
 * and one above other locals (fk), a structure parameter (par), a
 * structure through a pointer parameter (ptr) and the smaller structure in
 * the access bank through a pointer to it (near). */
#define TM_PLACES(P) P(f0, TM_KINDS) P(fk, TM_KINDS) P(par, TM_KINDS) P(ptr, TM_KINDS) P(near, TM_KINDS_NEAR)

/* The nested member: in.b[2] set to TM_NB; in.w set to TM_NW0, then
 * TM_NW1 added. */
#define TM_NB 0xC3
#define TM_NW0 0x80FF
#define TM_NW1 0x0F01

/* The members of the returned structures. */
#define TM_R2A 0x21
#define TM_R2B 0x9E
#define TM_R3A 0x31
#define TM_R3B 0x32
#define TM_R3C 0xB3
#define TM_R4A 0x41
#define TM_R4B 0xC2
#define TM_R4W 0xF3E4
#define TM_R4LO 0x6
#define TM_R4HI 0xB

#endif
