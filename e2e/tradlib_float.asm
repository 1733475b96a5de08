; The non-extended build's math library, floating point: FPA32 (A + B),
; FPS32 (A - B), FPM32 (A * B) and FPD32 (A / B) leave their IEEE single
; result, rounded to nearest (ties to even), in A; TALTB32, TAGTB32 and
; TAEQB32 return in W 1 when A < B, A > B or A = B holds, else 0. A is the 4
; bytes from __AARGB2 upward, B those from __BARGB2 upward, low byte first.
; Zeros of either sign compare equal; a result too small for a normal
; number is zero, one too large is infinity; subnormal operands count as
; zero, and infinities and NaNs are not handled. FSR0, FSR1 and FSR2 are
; left alone. Numbers are hexadecimal.

        EXTERN __AARGB0, __AARGB1, __AARGB2, __AEXP
        EXTERN __BARGB0, __BARGB1, __BARGB2, __BEXP

STATUS   EQU 0xFD8

; Working bytes: the operands unpacked into a sign (bit 7), a biased
; exponent and a significand of 32 bits (the 24 bits of the number from
; bit 31, then 8 bits below, whose bit 0 also stands for anything shifted
; out), the result's significand r (48 bits for the product), and the
; comparison keys.
tradlib_float_data UDATA_ACS
fa_s    RES 1
fa_e    RES 1
fa_m0   RES 1
fa_m1   RES 1
fa_m2   RES 1
fa_m3   RES 1
fb_s    RES 1
fb_e    RES 1
fb_m0   RES 1
fb_m1   RES 1
fb_m2   RES 1
fb_m3   RES 1
fr_e    RES 1
fr_eh   RES 1
fr_m0   RES 1
fr_m1   RES 1
fr_m2   RES 1
fr_m3   RES 1
fr_m4   RES 1
fr_m5   RES 1
f_count RES 1
f_tmp   RES 1

        GLOBAL FPA32, FPS32, FPM32, FPD32, TALTB32, TAGTB32, TAEQB32

        CODE
; ------------------------------------------------------------ unpacking
; A into fa_*, B into fb_*; a zero (or subnormal) gets exponent 0.
f_unpack
        MOVFF __AARGB2, fa_m1
        MOVFF __AARGB1, fa_m2
        MOVF __AARGB0, W
        IORLW 0x80
        MOVWF fa_m3
        CLRF fa_m0
        RLCF __AARGB0, W
        RLCF __AEXP, W
        MOVWF fa_e
        MOVF __AEXP, W
        ANDLW 0x80
        MOVWF fa_s
        MOVFF __BARGB2, fb_m1
        MOVFF __BARGB1, fb_m2
        MOVF __BARGB0, W
        IORLW 0x80
        MOVWF fb_m3
        CLRF fb_m0
        RLCF __BARGB0, W
        RLCF __BEXP, W
        MOVWF fb_e
        MOVF __BEXP, W
        ANDLW 0x80
        MOVWF fb_s
        RETURN

; ------------------------------------------------------------ packing
; fr_m3:fr_m2:fr_m1:fr_m0 (normalised: bit 31 set, or all zero), the
; exponent fr_eh:fr_e (signed 16 bits) and the sign fa_s, rounded into A.
f_pack
        BTFSS fr_m3, 7
        BRA f_zero
        ; Round to nearest: above half up, exactly half to even.
        BTFSS fr_m0, 7
        BRA f_rounded
        MOVF fr_m0, W
        ANDLW 0x7F
        BNZ f_round_up
        BTFSS fr_m1, 0
        BRA f_rounded
f_round_up
        INCF fr_m1, F
        BNZ f_rounded
        INCF fr_m2, F
        BNZ f_rounded
        INCF fr_m3, F
        BNZ f_rounded
        BSF fr_m3, 7
        INCF fr_e, F
        BTFSC STATUS, 2
        INCF fr_eh, F
f_rounded
        ; Exponent below 1: zero; above 254: infinity.
        BTFSC fr_eh, 7
        BRA f_zero
        MOVF fr_eh, W
        BTFSS STATUS, 2
        BRA f_infinity
        MOVF fr_e, W
        BTFSC STATUS, 2
        BRA f_zero
        INCF fr_e, W
        BTFSC STATUS, 2
        BRA f_infinity
        MOVFF fr_m1, __AARGB2
        MOVFF fr_m2, __AARGB1
        MOVF fr_m3, W
        ANDLW 0x7F
        BTFSC fr_e, 0
        IORLW 0x80
        MOVWF __AARGB0
        BCF STATUS, 0
        RRCF fr_e, W
        IORWF fa_s, W
        MOVWF __AEXP
        RETURN
f_infinity
        CLRF __AARGB2
        CLRF __AARGB1
        MOVLW 0x80
        MOVWF __AARGB0
        MOVLW 0x7F
        IORWF fa_s, W
        MOVWF __AEXP
        RETURN
f_zero
        CLRF __AARGB2
        CLRF __AARGB1
        CLRF __AARGB0
        MOVF fa_s, W
        MOVWF __AEXP
        RETURN

; fr_m3..fr_m0 shifted left until bit 31 is set, the exponent lowered as
; it goes; all zero stays zero.
f_normalise
        MOVF fr_m0, W
        IORWF fr_m1, W
        IORWF fr_m2, W
        IORWF fr_m3, W
        BTFSC STATUS, 2
        RETURN
f_normalise_step
        BTFSC fr_m3, 7
        RETURN
        BCF STATUS, 0
        RLCF fr_m0, F
        RLCF fr_m1, F
        RLCF fr_m2, F
        RLCF fr_m3, F
        DECF fr_e, F
        BTFSS STATUS, 0
        DECF fr_eh, F
        BRA f_normalise_step

; ------------------------------------------------------------ + and -
FPS32
        MOVLW 0x80
        XORWF __BEXP, F
        RCALL FPA32
        MOVLW 0x80
        XORWF __BEXP, F
        RETURN

FPA32
        RCALL f_unpack
        MOVF fb_e, W
        BNZ f_add_nonzero_b
        ; A + 0 is A; two zeros give -0 only when both are -0.
        MOVF fa_e, W
        BNZ f_add_done
        MOVF fb_s, W
        ANDWF fa_s, W
        MOVWF __AEXP
        CLRF __AARGB0
        CLRF __AARGB1
        CLRF __AARGB2
        RETURN
f_add_nonzero_b
        MOVF fa_e, W
        BNZ f_add_both
        ; 0 + B is B.
        MOVFF __BARGB2, __AARGB2
        MOVFF __BARGB1, __AARGB1
        MOVFF __BARGB0, __AARGB0
        MOVFF __BEXP, __AEXP
f_add_done
        RETURN
f_add_both
        ; The larger magnitude (exponent, then significand) into fa_*.
        MOVF fa_e, W
        SUBWF fb_e, W              ; fb_e - fa_e
        BNC f_add_ordered          ; fa_e > fb_e
        BNZ f_add_swap             ; fb_e > fa_e
        MOVF fb_m1, W
        SUBWF fa_m1, W
        MOVF fb_m2, W
        SUBWFB fa_m2, W
        MOVF fb_m3, W
        SUBWFB fa_m3, W
        BC f_add_ordered           ; fa_m >= fb_m
f_add_swap
        MOVF fa_s, W
        MOVFF fb_s, fa_s
        MOVWF fb_s
        MOVF fa_e, W
        MOVFF fb_e, fa_e
        MOVWF fb_e
        MOVF fa_m1, W
        MOVFF fb_m1, fa_m1
        MOVWF fb_m1
        MOVF fa_m2, W
        MOVFF fb_m2, fa_m2
        MOVWF fb_m2
        MOVF fa_m3, W
        MOVFF fb_m3, fa_m3
        MOVWF fb_m3
f_add_ordered
        ; B's significand shifted right by the exponents' difference, what
        ; falls off kept in bit 0.
        MOVF fb_e, W
        SUBWF fa_e, W
        MOVWF f_count
        BZ f_add_aligned
        MOVLW 0x1B
        SUBWF f_count, W
        BNC f_add_shift
        ; So far below that only the sticky bit is left.
        CLRF fb_m3
        CLRF fb_m2
        CLRF fb_m1
        MOVLW 1
        MOVWF fb_m0
        BRA f_add_aligned
f_add_shift
        BCF STATUS, 0
        RRCF fb_m3, F
        RRCF fb_m2, F
        RRCF fb_m1, F
        RRCF fb_m0, F
        BTFSC STATUS, 0
        BSF fb_m0, 0
        DECFSZ f_count, F
        BRA f_add_shift
f_add_aligned
        MOVFF fa_e, fr_e
        CLRF fr_eh
        MOVF fa_s, W
        XORWF fb_s, W
        ANDLW 0x80
        BNZ f_add_subtract
        MOVF fb_m0, W
        ADDWF fa_m0, W
        MOVWF fr_m0
        MOVF fb_m1, W
        ADDWFC fa_m1, W
        MOVWF fr_m1
        MOVF fb_m2, W
        ADDWFC fa_m2, W
        MOVWF fr_m2
        MOVF fb_m3, W
        ADDWFC fa_m3, W
        MOVWF fr_m3
        BNC f_add_pack
        ; A carry out: one step right, the lost bit kept.
        RRCF fr_m3, F
        RRCF fr_m2, F
        RRCF fr_m1, F
        RRCF fr_m0, F
        BTFSC STATUS, 0
        BSF fr_m0, 0
        INCF fr_e, F
        BTFSC STATUS, 2
        INCF fr_eh, F
f_add_pack
        BRA f_pack
f_add_subtract
        MOVF fb_m0, W
        SUBWF fa_m0, W
        MOVWF fr_m0
        MOVF fb_m1, W
        SUBWFB fa_m1, W
        MOVWF fr_m1
        MOVF fb_m2, W
        SUBWFB fa_m2, W
        MOVWF fr_m2
        MOVF fb_m3, W
        SUBWFB fa_m3, W
        MOVWF fr_m3
        ; Equal magnitudes cancel to +0.
        IORWF fr_m2, W
        IORWF fr_m1, W
        IORWF fr_m0, W
        BTFSC STATUS, 2
        CLRF fa_s
        RCALL f_normalise
        BRA f_pack

; ------------------------------------------------------------ * and /
; Both operands unpacked, the result's sign in fa_s; Z set when A is zero.
f_unpack_product
        RCALL f_unpack
        MOVF fb_s, W
        XORWF fa_s, F
        MOVF fa_e, W
        RETURN

; fr_m5..fr_m0 shifted left by one.
f_shl48
        BCF STATUS, 0
        RLCF fr_m0, F
        RLCF fr_m1, F
        RLCF fr_m2, F
        RLCF fr_m3, F
        RLCF fr_m4, F
        RLCF fr_m5, F
        RETURN

FPM32
        RCALL f_unpack_product
        BTFSC STATUS, 2
        BRA f_zero
        MOVF fb_e, W
        BTFSC STATUS, 2
        BRA f_zero
        ; Exponent: ea + eb - 127, one more when the product reaches 2.
        MOVF fb_e, W
        ADDWF fa_e, W
        MOVWF fr_e
        CLRF fr_eh
        RLCF fr_eh, F
        MOVLW 0x7F
        SUBWF fr_e, F
        MOVLW 0
        SUBWFB fr_eh, F
        ; The 48-bit product of the 24-bit significands, shift and add.
        CLRF fr_m0
        CLRF fr_m1
        CLRF fr_m2
        CLRF fr_m3
        CLRF fr_m4
        CLRF fr_m5
        MOVLW 0x18
        MOVWF f_count
f_mul_step
        RCALL f_shl48
        BCF STATUS, 0
        RLCF fb_m1, F
        RLCF fb_m2, F
        RLCF fb_m3, F
        BNC f_mul_next
        MOVF fa_m1, W
        ADDWF fr_m0, F
        MOVF fa_m2, W
        ADDWFC fr_m1, F
        MOVF fa_m3, W
        ADDWFC fr_m2, F
        MOVLW 0
        ADDWFC fr_m3, F
        ADDWFC fr_m4, F
        ADDWFC fr_m5, F
f_mul_next
        DECFSZ f_count, F
        BRA f_mul_step
        ; Bit 47 or 46 leads; bring it to bit 47.
        BTFSC fr_m5, 7
        BRA f_mul_top
        RCALL f_shl48
        BRA f_mul_take
f_mul_top
        INCF fr_e, F
        BTFSC STATUS, 2
        INCF fr_eh, F
f_mul_take
        ; The top 32 bits, the two lowest bytes kept in bit 0.
        MOVF fr_m0, W
        IORWF fr_m1, W
        MOVFF fr_m2, fr_m0
        BTFSS STATUS, 2
        BSF fr_m0, 0
        MOVFF fr_m3, fr_m1
        MOVFF fr_m4, fr_m2
        MOVFF fr_m5, fr_m3
        BRA f_pack

FPD32
        RCALL f_unpack_product
        BTFSC STATUS, 2
        BRA f_zero
        MOVF fb_e, W
        BTFSC STATUS, 2
        BRA f_infinity
        ; Exponent: ea - eb + 127.
        MOVF fb_e, W
        SUBWF fa_e, W
        MOVWF fr_e
        CLRF fr_eh
        BTFSS STATUS, 0
        SETF fr_eh
        MOVLW 0x7F
        ADDWF fr_e, F
        MOVLW 0
        ADDWFC fr_eh, F
        ; The dividend below the divisor: doubled, the exponent one lower,
        ; so that the quotient's first bit is 1. The remainder runs in
        ; fa_m0:fa_m3:fa_m2:fa_m1 (25 bits).
        CLRF fa_m0
        MOVF fb_m1, W
        SUBWF fa_m1, W
        MOVF fb_m2, W
        SUBWFB fa_m2, W
        MOVF fb_m3, W
        SUBWFB fa_m3, W
        BC f_div_start
        BCF STATUS, 0
        RLCF fa_m1, F
        RLCF fa_m2, F
        RLCF fa_m3, F
        RLCF fa_m0, F
        DECF fr_e, F
        BTFSS STATUS, 0
        DECF fr_eh, F
f_div_start
        CLRF fr_m0
        CLRF fr_m1
        CLRF fr_m2
        CLRF fr_m3
        MOVLW 0x20
        MOVWF f_count
f_div_step
        ; Quotient bit: remainder >= divisor.
        MOVF fb_m1, W
        SUBWF fa_m1, W
        MOVWF f_tmp
        MOVF fb_m2, W
        SUBWFB fa_m2, W
        MOVWF fr_m4
        MOVF fb_m3, W
        SUBWFB fa_m3, W
        MOVWF fr_m5
        MOVLW 0
        SUBWFB fa_m0, W
        BNC f_div_shift
        MOVWF fa_m0
        MOVFF f_tmp, fa_m1
        MOVFF fr_m4, fa_m2
        MOVFF fr_m5, fa_m3
f_div_shift
        ; C is the quotient bit.
        RLCF fr_m0, F
        RLCF fr_m1, F
        RLCF fr_m2, F
        RLCF fr_m3, F
        BCF STATUS, 0
        RLCF fa_m1, F
        RLCF fa_m2, F
        RLCF fa_m3, F
        RLCF fa_m0, F
        DECFSZ f_count, F
        BRA f_div_step
        ; A remainder left over is kept in bit 0.
        MOVF fa_m0, W
        IORWF fa_m1, W
        IORWF fa_m2, W
        IORWF fa_m3, W
        BTFSS STATUS, 2
        BSF fr_m0, 0
        BRA f_pack

; ------------------------------------------------------------ comparisons
; The keys: a float's bits with the sign bit flipped when it is clear, all
; of them complemented when it is set, so that the keys compare as
; unsigned numbers the way the floats compare; both zeros give 0x80000000.
; A's key in fa_m3..fa_m0, B's in fb_m3..fb_m0.
f_keys
        MOVFF __BARGB2, fa_m0
        MOVFF __BARGB1, fa_m1
        MOVFF __BARGB0, fa_m2
        MOVFF __BEXP, fa_m3
        RCALL f_key_a
        MOVFF fa_m0, fb_m0
        MOVFF fa_m1, fb_m1
        MOVFF fa_m2, fb_m2
        MOVFF fa_m3, fb_m3
        MOVFF __AARGB2, fa_m0
        MOVFF __AARGB1, fa_m1
        MOVFF __AARGB0, fa_m2
        MOVFF __AEXP, fa_m3
        BRA f_key_a
; fa_m3..fa_m0 turned into its key in place.
f_key_a
        MOVF fa_m3, W
        ANDLW 0x7F
        IORWF fa_m2, W
        IORWF fa_m1, W
        IORWF fa_m0, W
        BNZ f_key_nonzero
        CLRF fa_m3
f_key_nonzero
        BTFSC fa_m3, 7
        BRA f_key_negative
        BSF fa_m3, 7
        RETURN
f_key_negative
        COMF fa_m0, F
        COMF fa_m1, F
        COMF fa_m2, F
        COMF fa_m3, F
        RETURN

; C set when A's key >= B's key, Z set when they are equal.
f_compare
        RCALL f_keys
        MOVF fb_m0, W
        SUBWF fa_m0, W
        MOVWF f_tmp
        MOVF fb_m1, W
        SUBWFB fa_m1, W
        IORWF f_tmp, F
        MOVF fb_m2, W
        SUBWFB fa_m2, W
        IORWF f_tmp, F
        MOVF fb_m3, W
        SUBWFB fa_m3, W
        IORWF f_tmp, F
        RETURN

TALTB32
        RCALL f_compare
        MOVLW 0
        BTFSS STATUS, 0
        MOVLW 1
        RETURN

TAGTB32
        RCALL f_compare
        MOVLW 0
        BTFSS STATUS, 0
        RETURN
        MOVF f_tmp, W
        MOVLW 0
        BTFSS STATUS, 2
        MOVLW 1
        RETURN

TAEQB32
        RCALL f_compare
        MOVF f_tmp, W
        MOVLW 0
        BTFSC STATUS, 2
        MOVLW 1
        RETURN

        END
