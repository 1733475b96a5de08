/* 24-bit shifts into a destination (shift_plain.h). */
#include "shift32_cases.h"

#define T unsigned short long
#define ST short long
#define V SHIFT_V24
#define COUNTS SHIFT_COUNTS24
#define RUN_COUNTS SHIFT_RUN_COUNTS24
#include "shift_plain.h"
