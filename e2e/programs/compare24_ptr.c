/* 24-bit comparisons through FSR0 and in program memory. */
#include "compare24_cases.h"

#define CMP_PAIRS COMPARE24_PAIRS
#define CMP_BYTE_PAIRS COMPARE24_BYTE_PAIRS
#define CMP_KINDS(X) X(U24) X(S24)
#define CMP_POINTER
#include "compare_long_memory.h"
