/* Switch statements on 8-, 16-, 24- and 32-bit selectors (dense, sparse,
 * with and without a default, with fallthrough) and single-bit tests, the
 * selectors arriving as parameters; then the same on static selectors in
 * the access bank, in banked RAM and through a pointer; an enumeration
 * label on a statement. */
#include "widths.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define SW_U8 unsigned char
#define SW_S8 signed char
#define SW_S16 int
#define SW_S24 short long
#define SW_U32 unsigned long
#include "switch_cases.h"

#define RESULT(n, f, K, v) unsigned char r_##n;
#pragma udata switch_results
SWITCH_CASES(RESULT)
unsigned char r_banked16, r_ptr16, r_near32, r_bits_near, r_bits_banked, r_label;
int banked16;
int *ptr16;
#pragma udata access switch_near
near unsigned long near32;
near unsigned char near_bits;
#pragma udata switch_more
unsigned char banked_bits;
#pragma udata

void main(void)
{
#define CALL(n, f, K, v) r_##n = f(v);
    SWITCH_CASES(CALL)

    banked16 = -1;
    switch (banked16) {
    case 0x1234: r_banked16 = 1; break;
    case -1: r_banked16 = 2; break;
    default: r_banked16 = 3;
    }
    ptr16 = &banked16;
    switch (*ptr16) {
    case -1: r_ptr16 = 4;
    }
    near32 = 0x80000000;
    switch (near32) {
    case 0x80000000: r_near32 = 5; break;
    case 0: r_near32 = 6; break;
    }
    near_bits = 0x21;
    banked_bits = 0x84;
    if (near_bits & 0x20) r_bits_near |= 1;
    if (!(near_bits & 0x02)) r_bits_near |= 2;
    if (banked_bits & 0x80) r_bits_banked |= 1;
    if (!(banked_bits & 0x04)) r_bits_banked |= 2;
    __builtin_enum_label("entry", 1);
    r_label = 0x42;
}
