/* Floats moved without the math library: constants stored, copies between
 * banked RAM, the access bank, a frame slot, program memory and through a
 * pointer, and a float member of a structure. FLOAT_CASES lists
 * X(name, constant). */
#include "float_cases.h"

#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

#define DECLARE(n, k) float n##_const, n##_copy, n##_near_copy, n##_local, n##_ptr, n##_rom, n##_member;
#pragma udata float_moves
FLOAT_CASES(DECLARE)
#pragma udata access float_near
#define NEAR(n, k) near float n##_near;
FLOAT_CASES(NEAR)
#pragma udata
#define ROM(n, k) rom float n##_in_rom = k;
FLOAT_CASES(ROM)
struct with_float { unsigned char pad; float f; } holder;
float *fp;

void main(void)
{
#define MOVES(n, k)                 \
    n##_const = k;                  \
    n##_copy = n##_const;           \
    n##_near = n##_copy;            \
    n##_near_copy = n##_near;       \
    {                               \
        float l = n##_copy;         \
        n##_local = l;              \
    }                               \
    fp = &n##_ptr;                  \
    *fp = n##_const;                \
    n##_rom = n##_in_rom;           \
    holder.f = n##_rom;             \
    n##_member = holder.f;
    FLOAT_CASES(MOVES)
}
