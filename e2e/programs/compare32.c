/* 32-bit comparisons of operands in RAM and frame slots, as values and
 * conditions, against bytes in W. */
#include "compare32_cases.h"

#define CMP_PAIRS COMPARE32_PAIRS
#define CMP_BYTE_PAIRS COMPARE32_BYTE_PAIRS
#define CMP_KINDS(X) X(U32) X(S32)
#define CMP_MEMORY

#include "compare_long_memory.h"
