/* The 16-bit comparisons with the first group of constants. */
#define COMPARE16_CONSTANTS COMPARE16_CONSTANTS_A
#include "compare16_const.h"
