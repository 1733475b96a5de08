/* 24- and 32-bit <, <=, >, >=, == and != of a frame slot and a value that
 * the code pushes on the software stack (the address of target converted
 * to the width), on either side: l_ slot op pushed, m_ pushed op slot. The
 * slot holds each of the kind's values, or the address itself (vn a). */
#include "compare8_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

/* V(name, kind, value, x) per kind. */
#define STACK_VALUES(V, x) \
    V(z, U24, 0, x) V(b, U24, 0xFF, x) V(h, U24, 0x10000, x) V(f, U24, 0xFFFFFF, x) \
    V(z, S24, -8388608, x) V(b, S24, -1, x) V(h, S24, 0x10000, x) V(f, S24, 8388607, x) \
    V(z, U32, 0, x) V(b, U32, 0xFF, x) V(h, U32, 0x10000, x) V(f, U32, 0xFFFFFFFF, x) \
    V(z, S32, -2147483647 - 1, x) V(b, S32, -1, x) V(h, S32, 0x10000, x) V(f, S32, 2147483647, x)
#define STACK_KINDS(X) X(U24) X(S24) X(U32) X(S32)

#pragma udata compare32_stack_target
unsigned char target;

#define STACK_RESULT(on, op, vn, K, u, v, w) unsigned char l_##K##_##vn##_##on, m_##K##_##vn##_##on;
#define STACK_RESULTS(vn, K, v, x) COMPARE8_OPS(STACK_RESULT, vn, K, 0, 0, 0)
#define STACK_ADDRESS_RESULTS(K) COMPARE8_OPS(STACK_RESULT, a, K, 0, 0, 0)
#pragma udata compare32_stack_values
STACK_VALUES(STACK_RESULTS, 0)
#pragma udata compare32_stack_address
STACK_KINDS(STACK_ADDRESS_RESULTS)
#pragma udata

#define PUSHED(K) ((BENCH_T(K))&target)
#define STACK_COMPARE(on, op, vn, K, u, v, w)                             \
    l_##K##_##vn##_##on = lv op PUSHED(K);                                \
    m_##K##_##vn##_##on = PUSHED(K) op lv;
#define STACK_VALUE(vn, K, v, x)                                          \
    {                                                                     \
        BENCH_T(K) lv;                                                    \
        lv = v;                                                           \
        COMPARE8_OPS(STACK_COMPARE, vn, K, 0, 0, 0)                       \
    }
#define STACK_ADDRESS(K)                                                  \
    {                                                                     \
        BENCH_T(K) lv;                                                    \
        lv = PUSHED(K);                                                   \
        COMPARE8_OPS(STACK_COMPARE, a, K, 0, 0, 0)                        \
    }

void main(void)
{
    STACK_VALUES(STACK_VALUE, 0)
    STACK_KINDS(STACK_ADDRESS)
}
