/* The body of the byte compound division and modulo programs of one kind
 * (TC8_T its type, with TC8_PAIRS, TC8_VALUES and TC8_CONSTS its lists of
 * trad_compound8_cases.h). N_t, N_o in the access bank; B_t, B_o banked;
 * P_t points to B_t, M_t to the program-memory byte M_x; Z_t is main's
 * frame slot 0, L_t and L_o further slots. */
#include "trad_compound8_cases.h"

#pragma udata access tc8_near
near TC8_T N_t, N_o;
#pragma udata tc8_operands
TC8_T B_t, B_o, *P_t;
rom TC8_T *M_t;
#pragma udata
rom TC8_T M_x = 0;

#define TC8_RESULT(on, op, pn, K, pl) TC8_T r_##pl##_##on##_##pn;
#define TC8_RESULTS(pn, K, a, b, pl) TC8_OPS(TC8_RESULT, pn, K, pl)
#define TC8_CONST_RESULT(cn, op, c, vn, K, pl) TC8_T r_##pl##_##cn##_##vn;
#define TC8_CONST_RESULTS(vn, K, v, pl) TC8_CONSTS(TC8_CONST_RESULT, vn, K, pl)

#pragma udata tc8_r1
TC8_PAIRS(TC8_RESULTS, NB) TC8_PAIRS(TC8_RESULTS, BB) TC8_PAIRS(TC8_RESULTS, ZB) TC8_PAIRS(TC8_RESULTS, LB)
#pragma udata tc8_r2
TC8_PAIRS(TC8_RESULTS, PB) TC8_PAIRS(TC8_RESULTS, PL) TC8_PAIRS(TC8_RESULTS, PZ) TC8_PAIRS(TC8_RESULTS, MB)
#pragma udata tc8_r3
TC8_PAIRS(TC8_RESULTS, ML) TC8_PAIRS(TC8_RESULTS, MZ) TC8_PAIRS(TC8_RESULTS, PN) TC8_PAIRS(TC8_RESULTS, MN)
#pragma udata tc8_r4
TC8_VALUES(TC8_CONST_RESULTS, KN) TC8_VALUES(TC8_CONST_RESULTS, KB) TC8_VALUES(TC8_CONST_RESULTS, KZ)
#pragma udata tc8_r5
TC8_VALUES(TC8_CONST_RESULTS, KL) TC8_VALUES(TC8_CONST_RESULTS, KP) TC8_VALUES(TC8_CONST_RESULTS, KM)
#pragma udata

/* Each place: the target set to a, the divisor to b, the compound
 * assignment, the target stored into r. */
#define TC8_AT_NB(r, op, a, b) N_t = a; B_o = b; N_t op B_o; r = N_t;
#define TC8_AT_BB(r, op, a, b) B_t = a; B_o = b; B_t op B_o; r = B_t;
#define TC8_AT_ZB(r, op, a, b) Z_t = a; B_o = b; Z_t op B_o; r = Z_t;
#define TC8_AT_LB(r, op, a, b) L_t = a; B_o = b; L_t op B_o; r = L_t;
#define TC8_AT_PB(r, op, a, b) B_t = a; B_o = b; *P_t op B_o; r = B_t;
#define TC8_AT_PL(r, op, a, b) B_t = a; L_o = b; *P_t op L_o; r = B_t;
#define TC8_AT_PZ(r, op, a, b) B_t = a; Z_t = b; *P_t op Z_t; r = B_t;
#define TC8_AT_PN(r, op, a, b) B_t = a; N_o = b; *P_t op N_o; r = B_t;
#define TC8_AT_MB(r, op, a, b) *M_t = a; B_o = b; *M_t op B_o; r = *M_t;
#define TC8_AT_ML(r, op, a, b) *M_t = a; L_o = b; *M_t op L_o; r = *M_t;
#define TC8_AT_MZ(r, op, a, b) *M_t = a; Z_t = b; *M_t op Z_t; r = *M_t;
#define TC8_AT_MN(r, op, a, b) *M_t = a; N_o = b; *M_t op N_o; r = *M_t;
#define TC8_AT(pl, on, op, pn, a, b) TC8_AT_##pl(r_##pl##_##on##_##pn, op, a, b)
#define TC8_OP(on, op, pn, a, b) TC8_PLACES(TC8_AT, on, op, pn, a, b)
#define TC8_PAIR(pn, K, a, b, unused) TC8_OPS(TC8_OP, pn, a, b)

#define TC8_CONST_AT_KN(r, op, c, v) N_t = v; N_t op c; r = N_t;
#define TC8_CONST_AT_KB(r, op, c, v) B_t = v; B_t op c; r = B_t;
#define TC8_CONST_AT_KZ(r, op, c, v) Z_t = v; Z_t op c; r = Z_t;
#define TC8_CONST_AT_KL(r, op, c, v) L_t = v; L_t op c; r = L_t;
#define TC8_CONST_AT_KP(r, op, c, v) B_t = v; *P_t op c; r = B_t;
#define TC8_CONST_AT_KM(r, op, c, v) *M_t = v; *M_t op c; r = *M_t;
#define TC8_CONST_AT(pl, cn, op, c, vn, v, unused) TC8_CONST_AT_##pl(r_##pl##_##cn##_##vn, op, c, v)
#define TC8_CONST(cn, op, c, vn, K, v) TC8_CONST_PLACES(TC8_CONST_AT, cn, op, c, vn, v, 0)
#define TC8_VALUE(vn, K, v, unused) TC8_CONSTS(TC8_CONST, vn, K, v)

void main(void)
{
    auto volatile TC8_T Z_t, L_t, L_o;
    P_t = &B_t;
    M_t = &M_x;
    TC8_PAIRS(TC8_PAIR, 0)
    TC8_VALUES(TC8_VALUE, 0)
}
