/* The values the mixed program passes between C and assembly. */
#define MIXED_X 0x21
#define MIXED_BIAS 3
