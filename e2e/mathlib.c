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

/* The multiply, divide and modulo routines. The caller pushes the right
 * operand, then the left one, n bytes each, low byte first, on the software
 * stack (FSR1 at the first free byte) and calls; the routine takes both and
 * leaves the n-byte result where the right operand was, FSR1 just above it.
 * FSR0, FSR2, TBLPTR, BSR and everything below the operands are kept; W and
 * STATUS are not. Every entry names its operation in W and goes on to
 * __mathop: bits 0-2 the width n, bit 4 signed, bit 5 modulo, bit 6
 * multiplication. Signed division truncates toward zero and the remainder
 * takes the dividend's sign; dividing by zero gives a quotient of all ones
 * (negated by the signs) and the dividend as remainder. The working bytes
 * below are the routines' own: they are not reentrant, so an interrupt
 * function must not call them while the program may be inside one. */
#pragma udata math_work
unsigned char mA[4], mB[4], mR[4], mT[4];
unsigned char mflags, mcount, mcarry, msign;
#pragma udata

void __mathop(void)
{
    _asm
    /* The caller's BSR and FSR0 go on the software stack, above the operands. */
    movff BSR, POSTINC1
    movff FSR0L, POSTINC1
    movff FSR0H, POSTINC1
    /* The working bytes' bank. */
    lfsr 0, mA
    movff FSR0H, BSR
    movwf mflags, 1
    /* FSR0 at the left operand's top byte, four below FSR1. */
    movff FSR1L, FSR0L
    movff FSR1H, FSR0H
    subfsr 0, 4
    /* Left operand into mA, right into mB, both extended to 32 bits. */
    movf mflags, 0, 1
    andlw 7
    movwf mcount, 1
    clrf mA, 1
    clrf mA+1, 1
    clrf mA+2, 1
    clrf mA+3, 1
    btfss mflags, 4, 1
    bra mop_load_a
    btfss INDF0, 7, 0
    bra mop_load_a
    setf mA, 1
    setf mA+1, 1
    setf mA+2, 1
    setf mA+3, 1
mop_load_a:
    movff mA+2, mA+3
    movff mA+1, mA+2
    movff mA, mA+1
    movff POSTDEC0, mA
    decfsz mcount, 1, 1
    bra mop_load_a
    movf mflags, 0, 1
    andlw 7
    movwf mcount, 1
    clrf mB, 1
    clrf mB+1, 1
    clrf mB+2, 1
    clrf mB+3, 1
    btfss mflags, 4, 1
    bra mop_load_b
    btfss INDF0, 7, 0
    bra mop_load_b
    setf mB, 1
    setf mB+1, 1
    setf mB+2, 1
    setf mB+3, 1
mop_load_b:
    movff mB+2, mB+3
    movff mB+1, mB+2
    movff mB, mB+1
    movff POSTDEC0, mB
    decfsz mcount, 1, 1
    bra mop_load_b
    btfsc mflags, 6, 1
    bra mop_multiply
    /* Division: |left| by |right|; msign bit 0 negates the quotient, bit 1 the remainder. */
    clrf msign, 1
    btfss mflags, 4, 1
    bra mop_unsigned
    btfss mA+3, 7, 1
    bra mop_right_sign
    bsf msign, 0, 1
    bsf msign, 1, 1
    negf mA, 1
    comf mA+1, 1, 1
    comf mA+2, 1, 1
    comf mA+3, 1, 1
    movlw 0
    addwfc mA+1, 1, 1
    addwfc mA+2, 1, 1
    addwfc mA+3, 1, 1
mop_right_sign:
    btfss mB+3, 7, 1
    bra mop_unsigned
    btg msign, 0, 1
    negf mB, 1
    comf mB+1, 1, 1
    comf mB+2, 1, 1
    comf mB+3, 1, 1
    movlw 0
    addwfc mB+1, 1, 1
    addwfc mB+2, 1, 1
    addwfc mB+3, 1, 1
mop_unsigned:
    /* The dividend's n bytes to the top of mA, so that 8n steps take all its bits. */
    movf mflags, 0, 1
    andlw 7
    sublw 4
    bz mop_aligned
    movwf mcount, 1
mop_align:
    movff mA+2, mA+3
    movff mA+1, mA+2
    movff mA, mA+1
    clrf mA, 1
    decfsz mcount, 1, 1
    bra mop_align
mop_aligned:
    clrf mR, 1
    clrf mR+1, 1
    clrf mR+2, 1
    clrf mR+3, 1
    movf mflags, 0, 1
    andlw 7
    movwf mcount, 1
    rlncf mcount, 1, 1
    rlncf mcount, 1, 1
    rlncf mcount, 1, 1
mop_divide:
    /* Next dividend bit into the remainder, the bit shifted out of it kept in mcarry. */
    bcf STATUS, 0, 0
    rlcf mA, 1, 1
    rlcf mA+1, 1, 1
    rlcf mA+2, 1, 1
    rlcf mA+3, 1, 1
    rlcf mR, 1, 1
    rlcf mR+1, 1, 1
    rlcf mR+2, 1, 1
    rlcf mR+3, 1, 1
    clrf mcarry, 1
    rlcf mcarry, 1, 1
    movf mB, 0, 1
    subwf mR, 0, 1
    movwf mT, 1
    movf mB+1, 0, 1
    subwfb mR+1, 0, 1
    movwf mT+1, 1
    movf mB+2, 0, 1
    subwfb mR+2, 0, 1
    movwf mT+2, 1
    movf mB+3, 0, 1
    subwfb mR+3, 0, 1
    movwf mT+3, 1
    bc mop_take
    btfss mcarry, 0, 1
    bra mop_next
mop_take:
    movff mT, mR
    movff mT+1, mR+1
    movff mT+2, mR+2
    movff mT+3, mR+3
    bsf mA, 0, 1
mop_next:
    decfsz mcount, 1, 1
    bra mop_divide
    btfss mflags, 5, 1
    bra mop_quotient
    movff mR, mA
    movff mR+1, mA+1
    movff mR+2, mA+2
    movff mR+3, mA+3
    btfss msign, 1, 1
    bra mop_result
    bra mop_negate
mop_quotient:
    btfss msign, 0, 1
    bra mop_result
    /* The result in mA negated (two's complement of 32 bits). */
mop_negate:
    negf mA, 1
    comf mA+1, 1, 1
    comf mA+2, 1, 1
    comf mA+3, 1, 1
    movlw 0
    addwfc mA+1, 1, 1
    addwfc mA+2, 1, 1
    addwfc mA+3, 1, 1
    bra mop_result
    /* Multiplication: the low 32 bits of mA * mB by shifts and adds. */
mop_multiply:
    clrf mR, 1
    clrf mR+1, 1
    clrf mR+2, 1
    clrf mR+3, 1
    movf mflags, 0, 1
    andlw 7
    movwf mcount, 1
    rlncf mcount, 1, 1
    rlncf mcount, 1, 1
    rlncf mcount, 1, 1
mop_mul_step:
    btfss mB, 0, 1
    bra mop_mul_shift
    movf mA, 0, 1
    addwf mR, 1, 1
    movf mA+1, 0, 1
    addwfc mR+1, 1, 1
    movf mA+2, 0, 1
    addwfc mR+2, 1, 1
    movf mA+3, 0, 1
    addwfc mR+3, 1, 1
mop_mul_shift:
    bcf STATUS, 0, 0
    rlcf mA, 1, 1
    rlcf mA+1, 1, 1
    rlcf mA+2, 1, 1
    rlcf mA+3, 1, 1
    bcf STATUS, 0, 0
    rrcf mB+3, 1, 1
    rrcf mB+2, 1, 1
    rrcf mB+1, 1, 1
    rrcf mB, 1, 1
    decfsz mcount, 1, 1
    bra mop_mul_step
    movff mR, mA
    movff mR+1, mA+1
    movff mR+2, mA+2
    movff mR+3, mA+3
    /* The result's n bytes where the right operand was (FSR0 is one below it). */
mop_result:
    addfsr 0, 1
    movf mflags, 0, 1
    andlw 7
    movwf mcount, 1
mop_store:
    movff mA, POSTINC0
    movff mA+1, mA
    movff mA+2, mA+1
    movff mA+3, mA+2
    decfsz mcount, 1, 1
    bra mop_store
    /* The caller's FSR0 and BSR back, and FSR1 n bytes above the result. */
    movf mflags, 0, 1
    andlw 7
    movf POSTDEC1, 1, 0
    movff POSTDEC1, FSR0H
    movff POSTDEC1, FSR0L
    movff INDF1, BSR
    subwf FSR1L, 1, 0
    movlw 0
    subwfb FSR1H, 1, 0
    _endasm
}

void __div08u(void)
{
    _asm
    movlw 0x01
    goto __mathop
    _endasm
}

void __div08s(void)
{
    _asm
    movlw 0x11
    goto __mathop
    _endasm
}

void __mod08u(void)
{
    _asm
    movlw 0x21
    goto __mathop
    _endasm
}

void __mod08s(void)
{
    _asm
    movlw 0x31
    goto __mathop
    _endasm
}

void __div16u(void)
{
    _asm
    movlw 0x02
    goto __mathop
    _endasm
}

void __div16s(void)
{
    _asm
    movlw 0x12
    goto __mathop
    _endasm
}

void __mod16u(void)
{
    _asm
    movlw 0x22
    goto __mathop
    _endasm
}

void __mod16s(void)
{
    _asm
    movlw 0x32
    goto __mathop
    _endasm
}

void __div24u(void)
{
    _asm
    movlw 0x03
    goto __mathop
    _endasm
}

void __div24s(void)
{
    _asm
    movlw 0x13
    goto __mathop
    _endasm
}

void __mod24u(void)
{
    _asm
    movlw 0x23
    goto __mathop
    _endasm
}

void __mod24s(void)
{
    _asm
    movlw 0x33
    goto __mathop
    _endasm
}

void __div32u(void)
{
    _asm
    movlw 0x04
    goto __mathop
    _endasm
}

void __div32s(void)
{
    _asm
    movlw 0x14
    goto __mathop
    _endasm
}

void __mod32u(void)
{
    _asm
    movlw 0x24
    goto __mathop
    _endasm
}

void __mod32s(void)
{
    _asm
    movlw 0x34
    goto __mathop
    _endasm
}

void __mul16(void)
{
    _asm
    movlw 0x42
    goto __mathop
    _endasm
}

void __mul24(void)
{
    _asm
    movlw 0x43
    goto __mathop
    _endasm
}

void __mul32(void)
{
    _asm
    movlw 0x44
    goto __mathop
    _endasm
}
