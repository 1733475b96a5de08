/* The run-time math library's part that the bench's programs need, linked
 * with every program: __RETVAL0, the 4 bytes through which functions
 * return 3- and 4-byte values and the library routines take their data.
 * The compiler knows __RETVAL0 as a char; the section keeps the bytes
 * after it in order. */
#pragma udata math_data
char __RETVAL0, __RETVAL1, __RETVAL2, __RETVAL3;
#pragma udata

/* __pow2x16: 1 shifted left by the count in W into PRODH:PRODL; 0 for a
 * count of 16 or more. */
void __pow2x16(void)
{
    _asm
    clrf PRODL, 0
    clrf PRODH, 0
    addlw 0xF0
    bc pow2x16_done
    incf PRODL, 1, 0
    addlw 0x10
    bz pow2x16_done
pow2x16_next:
    bcf STATUS, 0, 0
    rlcf PRODL, 1, 0
    rlcf PRODH, 1, 0
    decf WREG, 1, 0
    bnz pow2x16_next
pow2x16_done:
    _endasm
}
