/* 32-bit comparisons of a frame slot, an access-RAM and a banked value
 * with constants at the byte boundaries of both kinds, on either side. */
#include "compare32_cases.h"

#define CMP_CONSTANTS COMPARE32_CONSTANTS
#define CMP_VALUES_U32 COMPARE32_VALUES_U32
#define CMP_VALUES_S32 COMPARE32_VALUES_S32
#define CMP_KINDS(X) X(U32) X(S32)
#include "compare_long_const.h"
