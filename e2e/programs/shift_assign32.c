/* 32-bit compound shifts in place (shift_assign.h). */
#include "shift32_cases.h"

#define T unsigned long
#define ST long
#define V SHIFT_V32
#define COUNTS SHIFT_COUNTS32
#define RUN_COUNTS SHIFT_RUN_COUNTS32
#include "shift_assign.h"
