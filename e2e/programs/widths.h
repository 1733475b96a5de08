/* The integer kinds of the bench's programs and the values each is tried
 * with: X(name, kind, lowest, highest, byte pattern). The programs include
 * this file for kvcc; the bench's host side includes it to compute the
 * expected results with fixed-width host types. */
#ifndef E2E_WIDTHS_H
#define E2E_WIDTHS_H

#define BENCH_KINDS(X)                                   \
    X(s8, S8, -128, 127, 0x5A)                           \
    X(u8, U8, 0, 255, 0xA5)                              \
    X(s16, S16, -32768, 32767, 0x1234)                   \
    X(u16, U16, 0, 65535, 0xA55A)                        \
    X(s24, S24, -8388608, 8388607, 0x123456)             \
    X(u24, U24, 0, 16777215, 0xA5B6C7)                   \
    X(s32, S32, -2147483647 - 1, 2147483647, 0x12345678) \
    X(u32, U32, 0, 4294967295, 0xA5B6C7D8)

/* Every kind as a conversion target: F(source name, source kind, target
 * name, target kind). */
#define BENCH_TARGETS(F, n, K) \
    F(n, K, s8, S8) F(n, K, u8, U8) F(n, K, s16, S16) F(n, K, u16, U16) \
    F(n, K, s24, S24) F(n, K, u24, U24) F(n, K, s32, S32) F(n, K, u32, U32)

/* The kinds as kvcc's types. */
#define BENCH_T_S8 signed char
#define BENCH_T_U8 unsigned char
#define BENCH_T_S16 int
#define BENCH_T_U16 unsigned int
#define BENCH_T_S24 short long
#define BENCH_T_U24 unsigned short long
#define BENCH_T_S32 long
#define BENCH_T_U32 unsigned long
#define BENCH_T(K) BENCH_T_##K

#endif
