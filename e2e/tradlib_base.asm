; The non-extended build's math library, base part: the math registers
; and the conversion routines between integers and floats. The other
; tradlib_*.asm files add the arithmetic routines; the bench assembles
; every one of them and links them with each non-extended program.
;
; The compiler names a value of n bytes by its least significant register
; and reaches the more significant ones at offsets 1 to n-1, so the
; registers lie at rising addresses as
;   __AARGB7 ... __AARGB0 __AEXP     (__REMB3 ... __REMB0 on __AARGB7 ... __AARGB4)
;   __BARGB3 ... __BARGB0 __BEXP
; A float is the 4 bytes from __AARGB2 (or __BARGB2) upward, low byte first.

        GLOBAL __AARGB0, __AARGB1, __AARGB2, __AARGB3, __AARGB4, __AARGB5, __AARGB6, __AARGB7
        GLOBAL __BARGB0, __BARGB1, __BARGB2, __BARGB3, __AEXP, __BEXP
        GLOBAL __REMB0, __REMB1, __REMB2, __REMB3
        GLOBAL __TEMP, __TEMPB0, __TEMPB1, __TEMPB2, __TEMPB3, __FPFLAGS

MATH_DATA UDATA_ACS
__AARGB7
__REMB3   RES 1
__AARGB6
__REMB2   RES 1
__AARGB5
__REMB1   RES 1
__AARGB4
__REMB0   RES 1
__AARGB3  RES 1
__AARGB2  RES 1
__AARGB1  RES 1
__AARGB0  RES 1
__AEXP    RES 1
__BARGB3  RES 1
__BARGB2  RES 1
__BARGB1  RES 1
__BARGB0  RES 1
__BEXP    RES 1
__TEMPB3  RES 1
__TEMPB2  RES 1
__TEMPB1  RES 1
__TEMPB0  RES 1
__TEMP    RES 1
__FPFLAGS RES 1

; The conversions' own working bytes: a 32-bit magnitude (cvt_m0 the least
; significant byte), the biased exponent, the sign (bit 7) and a count.
tradlib_base_data UDATA_ACS
cvt_m0    RES 1
cvt_m1    RES 1
cvt_m2    RES 1
cvt_m3    RES 1
cvt_exp   RES 1
cvt_sign  RES 1
cvt_count RES 1

STATUS   EQU 0xFD8

        GLOBAL FLO0832U, FLO0832S, FLO1632U, FLO1632S, FLO2432U, FLO2432S, FLO3232U, FLO3232S
        GLOBAL INT3208, INT3216, INT3224, INT3232

        CODE
; Integers to floats. FLOnn32U and FLOnn32S take an unsigned or signed
; integer of nn bits from __AARGB0 (8), __AARGB1 (16), __AARGB2 (24) or
; __AARGB3 (32) upward and leave the IEEE single nearest to it (ties to
; even) in the 4 bytes from __AARGB2 upward.
FLO0832U
        MOVFF __AARGB0, cvt_m0
        CLRF cvt_m1
        CLRF cvt_m2
        CLRF cvt_m3
        BRA flo_unsigned
FLO0832S
        MOVFF __AARGB0, cvt_m0
        MOVLW 0
        BTFSC cvt_m0, 7
        MOVLW 0xFF
        MOVWF cvt_m1
        MOVWF cvt_m2
        MOVWF cvt_m3
        BRA flo_signed
FLO1632U
        MOVFF __AARGB1, cvt_m0
        MOVFF __AARGB0, cvt_m1
        CLRF cvt_m2
        CLRF cvt_m3
        BRA flo_unsigned
FLO1632S
        MOVFF __AARGB1, cvt_m0
        MOVFF __AARGB0, cvt_m1
        MOVLW 0
        BTFSC cvt_m1, 7
        MOVLW 0xFF
        MOVWF cvt_m2
        MOVWF cvt_m3
        BRA flo_signed
FLO2432U
        MOVFF __AARGB2, cvt_m0
        MOVFF __AARGB1, cvt_m1
        MOVFF __AARGB0, cvt_m2
        CLRF cvt_m3
        BRA flo_unsigned
FLO2432S
        MOVFF __AARGB2, cvt_m0
        MOVFF __AARGB1, cvt_m1
        MOVFF __AARGB0, cvt_m2
        MOVLW 0
        BTFSC cvt_m2, 7
        MOVLW 0xFF
        MOVWF cvt_m3
        BRA flo_signed
FLO3232U
        MOVFF __AARGB3, cvt_m0
        MOVFF __AARGB2, cvt_m1
        MOVFF __AARGB1, cvt_m2
        MOVFF __AARGB0, cvt_m3
        BRA flo_unsigned
FLO3232S
        MOVFF __AARGB3, cvt_m0
        MOVFF __AARGB2, cvt_m1
        MOVFF __AARGB1, cvt_m2
        MOVFF __AARGB0, cvt_m3
flo_signed
        CLRF cvt_sign
        BTFSS cvt_m3, 7
        BRA flo_magnitude
        BSF cvt_sign, 7
        RCALL cvt_negate
        BRA flo_magnitude
flo_unsigned
        CLRF cvt_sign
flo_magnitude
        MOVF cvt_m0, W
        IORWF cvt_m1, W
        IORWF cvt_m2, W
        IORWF cvt_m3, W
        BZ flo_zero
        ; 1.0 times 2 to the 31 when bit 31 leads (exponent 158).
        MOVLW 0x9E
        MOVWF cvt_exp
flo_normalise
        BTFSC cvt_m3, 7
        BRA flo_round
        BCF STATUS, 0
        RLCF cvt_m0, F
        RLCF cvt_m1, F
        RLCF cvt_m2, F
        RLCF cvt_m3, F
        DECF cvt_exp, F
        BRA flo_normalise
flo_round
        ; The 24 bits from bit 31 are kept; cvt_m0 is what is rounded off.
        BTFSS cvt_m0, 7
        BRA flo_pack
        MOVF cvt_m0, W
        ANDLW 0x7F
        BNZ flo_round_up
        BTFSS cvt_m1, 0
        BRA flo_pack
flo_round_up
        INCF cvt_m1, F
        BNZ flo_pack
        INCF cvt_m2, F
        BNZ flo_pack
        INCF cvt_m3, F
        BNZ flo_pack
        BSF cvt_m3, 7
        INCF cvt_exp, F
flo_pack
        MOVFF cvt_m1, __AARGB2
        MOVFF cvt_m2, __AARGB1
        MOVF cvt_m3, W
        ANDLW 0x7F
        BTFSC cvt_exp, 0
        IORLW 0x80
        MOVWF __AARGB0
        BCF STATUS, 0
        RRCF cvt_exp, W
        IORWF cvt_sign, W
        MOVWF __AEXP
        RETURN
flo_zero
        CLRF __AARGB2
        CLRF __AARGB1
        CLRF __AARGB0
        CLRF __AEXP
        RETURN

; Floats to integers. INT32nn takes the IEEE single in the 4 bytes from
; __AARGB2 upward and leaves its value truncated toward zero, as the low nn
; bits of its two's complement, from __AARGB0 (8), __AARGB1 (16), __AARGB2
; (24) or __AARGB3 (32) upward; a magnitude from 2 to the 32 on gives 0.
INT3208
        RCALL int_truncate
        MOVFF cvt_m0, __AARGB0
        RETURN
INT3216
        RCALL int_truncate
        MOVFF cvt_m0, __AARGB1
        MOVFF cvt_m1, __AARGB0
        RETURN
INT3224
        RCALL int_truncate
        MOVFF cvt_m0, __AARGB2
        MOVFF cvt_m1, __AARGB1
        MOVFF cvt_m2, __AARGB0
        RETURN
INT3232
        RCALL int_truncate
        MOVFF cvt_m0, __AARGB3
        MOVFF cvt_m1, __AARGB2
        MOVFF cvt_m2, __AARGB1
        MOVFF cvt_m3, __AARGB0
        RETURN

; The float's value truncated, in cvt_m3:cvt_m2:cvt_m1:cvt_m0.
int_truncate
        RLCF __AARGB0, W
        RLCF __AEXP, W
        MOVWF cvt_exp
        MOVLW 0x7F
        SUBWF cvt_exp, W
        BNC int_zero
        MOVFF __AARGB2, cvt_m0
        MOVFF __AARGB1, cvt_m1
        MOVF __AARGB0, W
        IORLW 0x80
        MOVWF cvt_m2
        CLRF cvt_m3
        ; The mantissa's bit 23 weighs 2 to the (exponent - 150); numbers
        ; are hexadecimal unless marked.
        MOVLW 0x96
        SUBWF cvt_exp, W
        BC int_left
        SUBLW 0
        MOVWF cvt_count
int_right
        BCF STATUS, 0
        RRCF cvt_m3, F
        RRCF cvt_m2, F
        RRCF cvt_m1, F
        RRCF cvt_m0, F
        DECFSZ cvt_count, F
        BRA int_right
        BRA int_sign
int_left
        MOVWF cvt_count
        BZ int_sign
        MOVLW 9
        SUBWF cvt_count, W
        BC int_zero
int_left_step
        BCF STATUS, 0
        RLCF cvt_m0, F
        RLCF cvt_m1, F
        RLCF cvt_m2, F
        RLCF cvt_m3, F
        DECFSZ cvt_count, F
        BRA int_left_step
int_sign
        BTFSC __AEXP, 7
        RCALL cvt_negate
        RETURN
int_zero
        CLRF cvt_m0
        CLRF cvt_m1
        CLRF cvt_m2
        CLRF cvt_m3
        RETURN

; cvt_m3:cvt_m2:cvt_m1:cvt_m0 negated.
cvt_negate
        COMF cvt_m0, F
        COMF cvt_m1, F
        COMF cvt_m2, F
        COMF cvt_m3, F
        INCF cvt_m0, F
        BNZ cvt_negate_done
        INCF cvt_m1, F
        BNZ cvt_negate_done
        INCF cvt_m2, F
        BNZ cvt_negate_done
        INCF cvt_m3, F
cvt_negate_done
        RETURN

        END
