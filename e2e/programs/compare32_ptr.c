/* 32-bit comparisons through FSR0 and in program memory. */
#include "compare32_cases.h"

#define CMP_PAIRS COMPARE32_PAIRS
#define CMP_BYTE_PAIRS COMPARE32_BYTE_PAIRS
#define CMP_KINDS(X) X(U32) X(S32)
#define CMP_POINTER
#include "compare_long_memory.h"
