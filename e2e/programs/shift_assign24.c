/* 24-bit compound shifts in place (shift_assign.h). */
#include "shift32_cases.h"

#define T unsigned short long
#define ST short long
#define V SHIFT_V24
#define COUNTS SHIFT_COUNTS24
#define RUN_COUNTS SHIFT_RUN_COUNTS24
#include "shift_assign.h"
