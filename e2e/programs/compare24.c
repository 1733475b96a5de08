/* 24-bit comparisons of operands in RAM and frame slots, as values and
 * conditions, against bytes in W, and the 24-bit conditional value. */
#include "compare24_cases.h"

#define CMP_PAIRS COMPARE24_PAIRS
#define CMP_BYTE_PAIRS COMPARE24_BYTE_PAIRS
#define CMP_KINDS(X) X(U24) X(S24)
#define CMP_MEMORY
#define CMP_COND_VALUES
#include "compare_long_memory.h"
