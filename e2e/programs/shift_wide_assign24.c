/* 24-bit compound shifts by a frame count (shift_wide_assign.h). */
#define T unsigned short long
#define ST short long
#define V SHIFTW_V24
#define WIDE24
#include "shift_wide_assign.h"
