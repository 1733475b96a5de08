/* Float ++ and --, before and after, with and without their value, and
 * the compound assignments += -= *= /=, on a float in banked RAM (b), in
 * the access bank (n), in a frame slot (l) and through a pointer (p):
 * FLOAT_STEP_STARTS and FLOAT_COMPOUND_CASES of float_ops_cases.h. Each
 * step's value goes to <place>_<start>_<k>, the float's own value after
 * each step to <place>_<start>_x<k>. */
#include "float_ops_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define STEP_RESULTS(sn, v, pl) float pl##_##sn##_1, pl##_##sn##_2, pl##_##sn##_3, pl##_##sn##_4, \
    pl##_##sn##_x1, pl##_##sn##_x2, pl##_##sn##_x3, pl##_##sn##_x4, pl##_##sn##_x5, pl##_##sn##_x6;
#define COMPOUND_RESULTS(an, v, w, pl) float pl##_##an##_add, pl##_##an##_sub, pl##_##an##_mul, \
    pl##_##an##_div;
#define PLACE_RESULTS(pl) FLOAT_STEP_STARTS(STEP_RESULTS, pl) FLOAT_COMPOUND_CASES(COMPOUND_RESULTS, pl)
#pragma udata float_steps_b
PLACE_RESULTS(b)
#pragma udata float_steps_n
PLACE_RESULTS(n)
#pragma udata float_steps_l
PLACE_RESULTS(l)
#pragma udata float_steps_p
PLACE_RESULTS(p)
#pragma udata float_steps_data
float banked, target, operand;
float *pointer;
#pragma udata access float_steps_near
near float nearby;
#pragma udata

/* The steps on the float X, results of the place pl. */
#define STEPS(sn, v, pl, X) \
    X = v;                  \
    pl##_##sn##_1 = ++X;    \
    pl##_##sn##_x1 = X;     \
    pl##_##sn##_2 = X++;    \
    pl##_##sn##_x2 = X;     \
    X--;                    \
    pl##_##sn##_x3 = X;     \
    pl##_##sn##_3 = --X;    \
    pl##_##sn##_x4 = X;     \
    pl##_##sn##_4 = X--;    \
    pl##_##sn##_x5 = X;     \
    X++;                    \
    pl##_##sn##_x6 = X;
#define COMPOUND(an, v, w, pl, X) \
    operand = w;                  \
    X = v;                        \
    X += operand;                 \
    pl##_##an##_add = X;          \
    X -= operand;                 \
    pl##_##an##_sub = X;          \
    X *= operand;                 \
    pl##_##an##_mul = X;          \
    X /= operand;                 \
    pl##_##an##_div = X;
#define ON_PLACE(pl, X) \
    FLOAT_STEP_STARTS(STEPS_ON, pl) FLOAT_COMPOUND_CASES(COMPOUND_ON, pl)

void main(void)
{
    float local;

#define STEPS_ON(sn, v, pl) STEPS(sn, v, pl, PLACE_##pl)
#define COMPOUND_ON(an, v, w, pl) COMPOUND(an, v, w, pl, PLACE_##pl)
#define PLACE_b banked
#define PLACE_n nearby
#define PLACE_l local
#define PLACE_p (*pointer)
    pointer = &target;
    ON_PLACE(b, banked)
    ON_PLACE(n, nearby)
    ON_PLACE(l, local)
    ON_PLACE(p, (*pointer))
}
