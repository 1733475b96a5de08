/* 16-bit compound shifts in place (shift_assign.h). */
#include "shift32_cases.h"

#define T unsigned int
#define ST int
#define V SHIFT_V16
#define COUNTS SHIFT_COUNTS16
#define RUN_COUNTS SHIFT_RUN_COUNTS16
#include "shift_assign.h"
