/* The single operand of the 8-bit constant programs, of each kind, in the
 * access bank, in banked RAM, reached through a pointer to the banked one
 * and through a pointer into program memory; ARITH8_LOCALS opens main with
 * the frame-slot operands and points the pointers. */
#ifndef E2E_ARITH8_OPERAND_H
#define E2E_ARITH8_OPERAND_H

#pragma udata access arith8_x_near
near unsigned char N_U8_x;
near signed char N_S8_x;
#pragma udata arith8_x_operands
unsigned char B_U8_x;
signed char B_S8_x;
unsigned char *P_U8_x;
signed char *P_S8_x;
rom unsigned char *M_U8_x;
rom signed char *M_S8_x;
#pragma udata
rom unsigned char M_U8_byte = 0;
rom signed char M_S8_byte = 0;

#define ARITH8_LOCALS       \
    unsigned char L_U8_x;   \
    signed char L_S8_x;     \
    P_U8_x = &B_U8_x;       \
    P_S8_x = &B_S8_x;       \
    M_U8_x = &M_U8_byte;    \
    M_S8_x = &M_S8_byte;

#endif
