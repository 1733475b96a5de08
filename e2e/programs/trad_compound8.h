/* The body of the non-extended build's 8-bit compound assignment programs,
 * for one kind (U8 or S8) that the including program chooses:
 * +=, -=, *=, &=, |=, ^= on targets in frame slots (slot 0 and slot k),
 * through a pointer and in program memory, with right operands in the
 * access bank, in banked RAM, in frame slots, through a pointer, in
 * program memory and computed into W; a slot combined with itself; values
 * used; and the constant forms but division and modulo on both kinds of
 * frame slot. The pairs and values of the other kind are left out. */
#include "arith8_cases.h"

/* The including program defines TRAD_C8_T, its type, and
 * TRAD_C8_ONLY_U8(x) and TRAD_C8_ONLY_S8(x), which expand x for its kind
 * and drop it for the other. */
#define TRAD_C8_ONLY(K, x) TRAD_C8_ONLY_##K(x)

#pragma udata access trad_c8_near
near TRAD_C8_T N_b;
#pragma udata trad_c8_operands
TRAD_C8_T B_a, B_b;
TRAD_C8_T *P_a, *P_b;
rom TRAD_C8_T *M_a, *M_b;
#pragma udata
rom TRAD_C8_T M_ta = 0, M_tb = 0;

/* Results: Z slot-0 target with a banked operand, Y slot 0 with W; K slot
 * k with a banked operand, J with an access-bank one, S with another slot
 * k, T with slot 0, F with an operand through a pointer, R with one in
 * program memory; P and Q a target through a pointer with a slot-k and a
 * slot-0 operand, M and O one in program memory with the same; X slot k
 * with itself; V and U the value of the assignment on slot k and slot 0. */
#define RESULT(on, op, pn, K, kn) BENCH_T(K) r_##kn##_##on##_##pn;
#define RESULTS(pn, K, a, b, kn) TRAD_C8_ONLY(K, ARITH8_ASSIGN_OPS(RESULT, pn, K, kn))
#pragma udata trad_c8_z
ARITH8_PAIRS(RESULTS, Z)
ARITH8_PAIRS(RESULTS, Y)
ARITH8_PAIRS(RESULTS, K)
ARITH8_PAIRS(RESULTS, J)
ARITH8_PAIRS(RESULTS, S)
ARITH8_PAIRS(RESULTS, T)
#pragma udata trad_c8_f
ARITH8_PAIRS(RESULTS, F)
ARITH8_PAIRS(RESULTS, R)
ARITH8_PAIRS(RESULTS, P)
ARITH8_PAIRS(RESULTS, Q)
ARITH8_PAIRS(RESULTS, M)
ARITH8_PAIRS(RESULTS, O)
#pragma udata trad_c8_x
ARITH8_PAIRS(RESULTS, X)
ARITH8_PAIRS(RESULTS, V)
ARITH8_PAIRS(RESULTS, U)
#pragma udata

/* The constant forms on slot 0 (Z) and slot k (K). */
#define CRESULT(cn, expr, K, vn, kn) BENCH_T(K) r_##kn##_##vn##_##cn;
#define CRESULTS(vn, K, v, kn) TRAD_C8_ONLY(K, ARITH8_ASSIGN_CONST_NODIV(K, CRESULT, x, K, vn, kn))
#pragma udata trad_c8_cz
ARITH8_VALUES(CRESULTS, Z)
#pragma udata trad_c8_ck
ARITH8_VALUES(CRESULTS, K)
#pragma udata

#define COMPUTE(on, op, pn, K, a)                                             \
    a0 = a; a0 op B_b; r_Z_##on##_##pn = a0;                                  \
    a0 = a; a0 op (N_b + 1); r_Y_##on##_##pn = a0;                            \
    b1 = a; b1 op B_b; r_K_##on##_##pn = b1;                                  \
    b1 = a; b1 op N_b; r_J_##on##_##pn = b1;                                  \
    b1 = a; b1 op r2; r_S_##on##_##pn = b1;                                   \
    a0 = B_b; b1 = a; b1 op a0; r_T_##on##_##pn = b1;                         \
    b1 = a; b1 op *P_b; r_F_##on##_##pn = b1;                                 \
    b1 = a; b1 op *M_b; r_R_##on##_##pn = b1;                                 \
    B_a = a; *P_a op r2; r_P_##on##_##pn = B_a;                               \
    B_a = a; a0 = B_b; *P_a op a0; r_Q_##on##_##pn = B_a;                     \
    *M_a = a; *M_a op r2; r_M_##on##_##pn = *M_a;                             \
    *M_a = a; a0 = B_b; *M_a op a0; r_O_##on##_##pn = *M_a;                   \
    b1 = a; b1 op b1; r_X_##on##_##pn = b1;                                   \
    b1 = a; r_V_##on##_##pn = (b1 op N_b);                                    \
    a0 = a; r_U_##on##_##pn = (a0 op N_b);
#define PAIR(pn, K, a, b, unused)                                             \
    TRAD_C8_ONLY(K, N_b = b; B_b = b; r2 = b; *M_b = b;                       \
                 ARITH8_ASSIGN_OPS(COMPUTE, pn, K, a))

#define CZ(cn, expr, K, vn, v) a0 = v; expr; r_Z_##vn##_##cn = a0;
#define CK(cn, expr, K, vn, v) b1 = v; expr; r_K_##vn##_##cn = b1;
#define VALUE(vn, K, v, unused)                                               \
    TRAD_C8_ONLY(K, ARITH8_ASSIGN_CONST_NODIV(K, CZ, a0, K, vn, v)        \
                 ARITH8_ASSIGN_CONST_NODIV(K, CK, b1, K, vn, v))

void main(void)
{
    /* a0 is frame slot 0, b1 and r2 lie at offsets 1 and 2. */
    auto TRAD_C8_T a0, b1, r2;
    P_a = &B_a;
    P_b = &B_b;
    M_a = &M_ta;
    M_b = &M_tb;
    ARITH8_PAIRS(PAIR, 0)
    ARITH8_VALUES(VALUE, 0)
}
