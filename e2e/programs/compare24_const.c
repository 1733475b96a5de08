/* 24-bit comparisons of a frame slot, an access-RAM and a banked value
 * with constants at the byte boundaries of both kinds, on either side. */
#include "compare24_cases.h"

#define CMP_CONSTANTS COMPARE24_CONSTANTS
#define CMP_VALUES_U24 COMPARE24_VALUES_U24
#define CMP_VALUES_S24 COMPARE24_VALUES_S24
#define CMP_KINDS(X) X(U24) X(S24)
#include "compare_long_const.h"
