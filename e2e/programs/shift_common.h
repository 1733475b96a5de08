/* What the shift programs (shift_plain.h, shift_assign.h) share: the
 * operands of type T holding V (u, the signed s, program memory through
 * rq), the pointer q, the banked count, the access-RAM operands and count,
 * and the declaration of one result of type T for each count. */
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

T u = V;
ST s = (ST)V;
T *q;
rom T *rq;
unsigned char count;

#pragma udata access shift_near
near T n_in, n_out;
near unsigned char n_count;
#pragma udata

#define DECLARE_ONE(op, at, k) T op##_##at##_##k;
#define DECLARE(op, at) COUNTS(DECLARE_ONE, op, at)
#define DECLARE_RUN(op, at) RUN_COUNTS(DECLARE_ONE, op, at)
