/* Single-bit tests of bytes in the software-stack frame (offset 0, a
 * higher offset, a parameter below the frame) deciding an if and used as
 * values; switches on 24-bit frame values (dense, sparse, at the bounds,
 * one case) and on 24-bit values held in place (a call's result, a
 * product, a remainder). */
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define MK_AUTO auto
#define MK_U8 unsigned char
#define MK_S24 short long
#define MK_U24 unsigned short long
#include "mask_frame_cases.h"

#define RESULT(n, call) unsigned char r_##n;
#pragma udata mask_frame_results
MASK_FRAME_CASES(RESULT)
#pragma udata

void main(void)
{
#define CALL(n, call) r_##n = call;
    MASK_FRAME_CASES(CALL)
}
