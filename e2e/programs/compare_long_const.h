/* The body of the 24- and 32-bit programs that compare a frame slot (L),
 * an access-RAM value (N) and a banked value (B) with constants on either
 * side: k_ holds the relations of x and the constant, j_ those of the
 * constant and x, one bit each: 1 <, 2 <=, 4 >, 8 >=, 16 ==, 32 !=. The
 * program defines CMP_CONSTANTS, CMP_VALUES_<kind> for its two kinds and
 * CMP_KINDS(X) (X of its unsigned and its signed kind). */
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#pragma udata access cmplk_near
#define CMPK_NEAR(K) near BENCH_T(K) n_##K;
CMP_KINDS(CMPK_NEAR)
#pragma udata cmplk_operands
#define CMPK_FAR(vn, K, v, x, y, z) BENCH_T(K) b_##K##_##vn;
#define CMPK_FARS(K) CMP_VALUES_##K(CMPK_FAR, 0, 0, 0)
CMP_KINDS(CMPK_FARS)

#define CMPK_RESULT(vn, K, v, kn, where, z) unsigned char k_##where##_##kn##_##vn, j_##where##_##kn##_##vn;
#define CMPK_RESULTS(kn, K, k, where) CMP_VALUES_##K(CMPK_RESULT, kn, where, 0)
#pragma udata cmplk_l
CMP_CONSTANTS(CMPK_RESULTS, L)
#pragma udata cmplk_n
CMP_CONSTANTS(CMPK_RESULTS, N)
#pragma udata cmplk_b
CMP_CONSTANTS(CMPK_RESULTS, B)
#pragma udata

#define CMPK_BITS(r, x, k)                                                \
    r = 0;                                                                \
    if (x < k)                                                            \
        r |= 1;                                                           \
    if (x <= k)                                                           \
        r |= 2;                                                           \
    if (x > k)                                                            \
        r |= 4;                                                           \
    if (x >= k)                                                           \
        r |= 8;                                                           \
    if (x == k)                                                           \
        r |= 16;                                                          \
    if (x != k)                                                           \
        r |= 32;
#define CMPK_X_L(K, vn) l_##K##_##vn
#define CMPK_X_N(K, vn) n_##K
#define CMPK_X_B(K, vn) b_##K##_##vn
#define CMPK_ONE(vn, K, v, kn, where, k)                                  \
    n_##K = v;                                                            \
    CMPK_BITS(k_##where##_##kn##_##vn, CMPK_X_##where(K, vn), (BENCH_T(K))(k)) \
    CMPK_BITS(j_##where##_##kn##_##vn, (BENCH_T(K))(k), CMPK_X_##where(K, vn))
#define CMPK_RUN(kn, K, k, where) CMP_VALUES_##K(CMPK_ONE, kn, where, k)
#define CMPK_LOCAL(vn, K, v, x, y, z) BENCH_T(K) l_##K##_##vn;
#define CMPK_LOCALS(K) CMP_VALUES_##K(CMPK_LOCAL, 0, 0, 0)
#define CMPK_SET_LOCAL(vn, K, v, x, y, z) l_##K##_##vn = v;
#define CMPK_SET_LOCALS(K) CMP_VALUES_##K(CMPK_SET_LOCAL, 0, 0, 0)
#define CMPK_SET(vn, K, v, x, y, z) b_##K##_##vn = v;
#define CMPK_SETS(K) CMP_VALUES_##K(CMPK_SET, 0, 0, 0)

void slots(void)
{
    CMP_KINDS(CMPK_LOCALS)
    CMP_KINDS(CMPK_SET_LOCALS)
    CMP_CONSTANTS(CMPK_RUN, L)
}

void banks(void)
{
    CMP_CONSTANTS(CMPK_RUN, N)
    CMP_CONSTANTS(CMPK_RUN, B)
}

void main(void)
{
    CMP_KINDS(CMPK_SETS)
    slots();
    banks();
}
