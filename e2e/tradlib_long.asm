; The non-extended build's math library, 24- and 32-bit part: the
; multiplication (low half of the product), and the unsigned and signed
; division of 3- and 4-byte values through the math registers.
;
; A value of n bytes is named by its least significant register; the more
; significant ones follow at rising addresses (tradlib_base.asm):
;   n = 3: A __AARGB2..__AARGB0, B __BARGB2..__BARGB0, remainder
;          __REMB2..__REMB0, product low bytes __AARGB5..__AARGB3
;   n = 4: A __AARGB3..__AARGB0, B __BARGB3..__BARGB0, remainder
;          __REMB3..__REMB0, product low bytes __AARGB7..__AARGB4
; A division leaves the quotient in A and the remainder in the remainder
; registers; a signed one truncates towards zero, and its remainder is
; |A| mod |B|, negated when the signs of A and B differ. The routines
; change W, STATUS, A, B, the remainder, __TEMP, __TEMPB0-3 and
; __AEXP; FSR0, FSR1, FSR2, TBLPTR and TABLAT keep their values.

STATUS  EQU 0xFD8

        EXTERN __AARGB0, __AARGB1, __AARGB2, __AARGB3, __AARGB4, __AARGB5, __AARGB6, __AARGB7
        EXTERN __BARGB0, __BARGB1, __BARGB2, __BARGB3, __AEXP
        EXTERN __REMB0, __REMB1, __REMB2, __REMB3
        EXTERN __TEMP, __TEMPB0, __TEMPB1, __TEMPB2, __TEMPB3
        GLOBAL FXM2424U, FXM3232, FXD2424U, FXD2424S, FXD3232U, FXD3232S

        CODE

; FXM3232: the low 32 bits of A * B into the product's low bytes, by 32
; rounds of adding A where B's low bit is set, A shifted left and B right.
FXM3232
        clrf    __AARGB7
        clrf    __AARGB6
        clrf    __AARGB5
        clrf    __AARGB4
        movlw   D'32'
        movwf   __TEMP
mul32_loop
        btfss   __BARGB3, 0
        bra     mul32_shift
        movf    __AARGB3, W
        addwf   __AARGB7, F
        movf    __AARGB2, W
        addwfc  __AARGB6, F
        movf    __AARGB1, W
        addwfc  __AARGB5, F
        movf    __AARGB0, W
        addwfc  __AARGB4, F
mul32_shift
        bcf     STATUS, 0
        rlcf    __AARGB3, F
        rlcf    __AARGB2, F
        rlcf    __AARGB1, F
        rlcf    __AARGB0, F
        rrcf    __BARGB0, F
        rrcf    __BARGB1, F
        rrcf    __BARGB2, F
        rrcf    __BARGB3, F
        decfsz  __TEMP, F
        bra     mul32_loop
        return  

; FXD3232U: A / B unsigned, by restoring division: each round shifts the next
; dividend bit into the remainder and subtracts B where it goes; a bit
; shifted out of the remainder (in __TEMPB3) means that it does.
FXD3232U
        clrf    __REMB3
        clrf    __REMB2
        clrf    __REMB1
        clrf    __REMB0
        movlw   D'32'
        movwf   __TEMP
div32u_loop
        clrf    __TEMPB3
        bcf     STATUS, 0
        rlcf    __AARGB3, F
        rlcf    __AARGB2, F
        rlcf    __AARGB1, F
        rlcf    __AARGB0, F
        rlcf    __REMB3, F
        rlcf    __REMB2, F
        rlcf    __REMB1, F
        rlcf    __REMB0, F
        rlcf    __TEMPB3, F
        movf    __BARGB3, W
        subwf   __REMB3, W
        movwf   __TEMPB0
        movf    __BARGB2, W
        subwfb  __REMB2, W
        movwf   __TEMPB1
        movf    __BARGB1, W
        subwfb  __REMB1, W
        movwf   __TEMPB2
        movf    __BARGB0, W
        subwfb  __REMB0, W
        btfsc   STATUS, 0
        bsf     __TEMPB3, 0
        btfss   __TEMPB3, 0
        bra     div32u_next
        movwf   __REMB0
        movff   __TEMPB2, __REMB1
        movff   __TEMPB1, __REMB2
        movff   __TEMPB0, __REMB3
        bsf     __AARGB3, 0
div32u_next
        decfsz  __TEMP, F
        bra     div32u_loop
        return  

; FXD3232S: A / B signed: the magnitudes divided, quotient and remainder
; negated when the signs differ (bit 7 of __AEXP).
FXD3232S
        movf    __AARGB0, W
        xorwf   __BARGB0, W
        movwf   __AEXP
        btfsc   __AARGB0, 7
        rcall   div32s_negate_a
        btfss   __BARGB0, 7
        bra     div32s_bpos
        comf    __BARGB3, F
        comf    __BARGB2, F
        comf    __BARGB1, F
        comf    __BARGB0, F
        incf    __BARGB3, F
        movlw   0
        addwfc  __BARGB2, F
        addwfc  __BARGB1, F
        addwfc  __BARGB0, F
div32s_bpos
        call    FXD3232U
        btfss   __AEXP, 7
        return  
        rcall   div32s_negate_a
        comf    __REMB3, F
        comf    __REMB2, F
        comf    __REMB1, F
        comf    __REMB0, F
        incf    __REMB3, F
        movlw   0
        addwfc  __REMB2, F
        addwfc  __REMB1, F
        addwfc  __REMB0, F
        return  

; A negated in place.
div32s_negate_a
        comf    __AARGB3, F
        comf    __AARGB2, F
        comf    __AARGB1, F
        comf    __AARGB0, F
        incf    __AARGB3, F
        movlw   0
        addwfc  __AARGB2, F
        addwfc  __AARGB1, F
        addwfc  __AARGB0, F
        return

; The 24-bit routines through the 32-bit ones. A 24-bit operand lies in the
; top three bytes of the 32-bit registers, so with a zero low byte it is
; the operand times 256. Quotients do not change when both operands are
; scaled so (the quotient moves up one byte into place); the remainder is
; scaled too and lands in the 24-bit remainder registers as it is. Factors
; move down one byte instead, and the product's low bytes up two.
FXM2424U
        movff   __AARGB2, __AARGB3
        movff   __AARGB1, __AARGB2
        movff   __AARGB0, __AARGB1
        clrf    __AARGB0
        movff   __BARGB2, __BARGB3
        movff   __BARGB1, __BARGB2
        movff   __BARGB0, __BARGB1
        clrf    __BARGB0
        call    FXM3232
        movff   __AARGB5, __AARGB3
        movff   __AARGB6, __AARGB4
        movff   __AARGB7, __AARGB5
        return

FXD2424U
        clrf    __AARGB3
        clrf    __BARGB3
        call    FXD3232U
        bra     div24_quotient
FXD2424S
        clrf    __AARGB3
        clrf    __BARGB3
        call    FXD3232S
div24_quotient
        movff   __AARGB1, __AARGB0
        movff   __AARGB2, __AARGB1
        movff   __AARGB3, __AARGB2
        return

        END
