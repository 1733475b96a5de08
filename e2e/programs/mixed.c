/* The C half of the mixed program: calls the routines of mixed_asm.asm,
 * reads its data and gives it c_add to call; the values and the expected
 * results are in mixed_cases.h. */
#include "mixed_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

extern unsigned char asm_table[3];
extern unsigned int asm_word;
extern unsigned char asm_acs;
extern unsigned char asm_banked;
unsigned char asm_twice(unsigned char x);
unsigned char asm_sum(void);

unsigned char c_bias = MIXED_BIAS;
unsigned char r_table0, r_table1, r_twice, r_acs, r_banked, r_sum;
unsigned int r_word;

unsigned char c_add(unsigned char a, unsigned char b) { return a + b + c_bias; }

void main(void)
{
    r_table0 = asm_table[0];
    r_table1 = asm_table[1];
    r_word = asm_word;
    r_twice = asm_twice(MIXED_X);
    r_acs = asm_acs;
    r_banked = asm_banked;
    r_sum = asm_sum();
}
