/* The 16-bit comparisons with the second group of constants. */
#define COMPARE16_CONSTANTS COMPARE16_CONSTANTS_B
#include "compare16_const.h"
