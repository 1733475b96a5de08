/* 32-bit compound shifts by a frame count (shift_wide_assign.h). */
#define T unsigned long
#define ST long
#define V SHIFTW_V32
#define WIDE32
#include "shift_wide_assign.h"
