/* Control flow: for, while and do loops with break and continue, nested
 * loops, if/else chains, goto, &&, || and ! as values and in conditions
 * (with operands that must not run), and conditional values. Each call's
 * result goes into r_<name>. */
#include "control_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define RESULT(name, expr) unsigned char r_##name;
CONTROL_CASES(RESULT)

void main(void)
{
#define CALL(name, expr) r_##name = expr;
    CONTROL_CASES(CALL)
}
