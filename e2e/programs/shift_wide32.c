/* 32-bit shifts by a frame count into a destination (shift_wide_plain.h). */
#define T unsigned long
#define ST long
#define V SHIFTW_V32
#define WIDE32
#include "shift_wide_plain.h"
