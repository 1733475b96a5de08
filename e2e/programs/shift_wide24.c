/* 24-bit shifts by a frame count into a destination (shift_wide_plain.h). */
#define T unsigned short long
#define ST short long
#define V SHIFTW_V24
#define WIDE24
#include "shift_wide_plain.h"
