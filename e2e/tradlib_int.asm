; The non-extended build's math library, 8- and 16-bit integer part:
; division and modulo of bytes and of 16-bit values, and the 16 x 16-bit
; product.
;
; An n-byte operand is named by its least significant register, the more
; significant ones above it (tradlib_base.asm): a 16-bit A operand is
; __AARGB1 (low) and __AARGB0 (high), B is __BARGB1 and __BARGB0, a 16-bit
; remainder __REMB1 and __REMB0, a 32-bit product __AARGB3 (low) up to
; __AARGB0 (high).
;
;   FXD0808U, FXD0808S  __AARGB0 / __BARGB0: quotient in __AARGB0,
;                       remainder in __REMB0
;   FXD1616U, FXD1616S  A / B (16 bits): quotient in A, remainder at __REMB1
;   FXM1616U, FXM1616S  A * B (16 bits): the 32-bit product at __AARGB3
;   pow2x16             1 shifted left by the count in W, in PRODH:PRODL;
;                       0 for a count of 16 or more (a shift by a count
;                       the code does not know is a product)
;
; A signed division truncates the quotient toward zero; its remainder is
; |A| mod |B|, negated when the operands' signs differ (the compiler
; negates it once more for a negative divisor, which gives C's remainder).
; A zero divisor gives an all-ones quotient and the dividend as the
; remainder. The routines change W, STATUS, PRODL, PRODH, the math
; registers and __TEMP, __TEMPB0, __TEMPB1; FSR0, FSR1, FSR2, TBLPTR and
; TABLAT keep their values.

STATUS  EQU 0xFD8
WREG    EQU 0xFE8
PRODL   EQU 0xFF3
PRODH   EQU 0xFF4
C       EQU 0

        EXTERN __AARGB0, __AARGB1, __AARGB2, __AARGB3
        EXTERN __BARGB0, __BARGB1, __REMB0, __REMB1
        EXTERN __TEMP, __TEMPB0, __TEMPB1
        GLOBAL FXD0808U, FXD0808S, FXD1616U, FXD1616S, FXM1616U, FXM1616S, pow2x16

        CODE

; ------------------------------------------------------------ bytes

; Restoring division, one quotient bit per round shifted in from the right
; of the dividend. A remainder that carries out of its byte when shifted
; is larger than any divisor and is reduced at once.
FXD0808U
        CLRF __REMB0
        MOVLW 0x08              ; 8 rounds
        MOVWF __TEMP
d8_loop
        BCF STATUS, C
        RLCF __AARGB0, F
        RLCF __REMB0, F
        BC d8_take
        MOVF __BARGB0, W
        SUBWF __REMB0, W
        BNC d8_next
        MOVWF __REMB0
        BSF __AARGB0, 0
        BRA d8_next
d8_take
        MOVF __BARGB0, W
        SUBWF __REMB0, F
        BSF __AARGB0, 0
d8_next
        DECFSZ __TEMP, F
        BRA d8_loop
        RETURN

; The magnitudes divided, then quotient and remainder negated when the
; signs differ.
FXD0808S
        MOVF __AARGB0, W
        XORWF __BARGB0, W
        MOVWF __TEMPB1
        BTFSC __AARGB0, 7
        NEGF __AARGB0
        BTFSC __BARGB0, 7
        NEGF __BARGB0
        CALL FXD0808U
        BTFSS __TEMPB1, 7
        RETURN
        NEGF __AARGB0
        NEGF __REMB0
        RETURN

; ------------------------------------------------------------ 16 bits

FXD1616U
        CLRF __REMB1
        CLRF __REMB0
        MOVLW 0x10              ; 16 rounds
        MOVWF __TEMP
d16_loop
        BCF STATUS, C
        RLCF __AARGB1, F
        RLCF __AARGB0, F
        RLCF __REMB1, F
        RLCF __REMB0, F
        BC d16_take
        MOVF __BARGB1, W
        SUBWF __REMB1, W
        MOVWF __TEMPB0
        MOVF __BARGB0, W
        SUBWFB __REMB0, W
        BNC d16_next
        MOVWF __REMB0
        MOVFF __TEMPB0, __REMB1
        BSF __AARGB1, 0
        BRA d16_next
d16_take
        MOVF __BARGB1, W
        SUBWF __REMB1, F
        MOVF __BARGB0, W
        SUBWFB __REMB0, F
        BSF __AARGB1, 0
d16_next
        DECFSZ __TEMP, F
        BRA d16_loop
        RETURN

FXD1616S
        MOVF __AARGB0, W
        XORWF __BARGB0, W
        MOVWF __TEMPB1
        BTFSS __AARGB0, 7
        BRA d16s_b
        NEGF __AARGB1
        COMF __AARGB0, F
        MOVLW 0
        ADDWFC __AARGB0, F
d16s_b
        BTFSS __BARGB0, 7
        BRA d16s_div
        NEGF __BARGB1
        COMF __BARGB0, F
        MOVLW 0
        ADDWFC __BARGB0, F
d16s_div
        CALL FXD1616U
        BTFSS __TEMPB1, 7
        RETURN
        NEGF __AARGB1
        COMF __AARGB0, F
        MOVLW 0
        ADDWFC __AARGB0, F
        NEGF __REMB1
        COMF __REMB0, F
        MOVLW 0
        ADDWFC __REMB0, F
        RETURN

; The four byte products added into place; A is kept in __TEMPB0 (low)
; and __TEMPB1 (high), since the product's upper half overwrites it.
FXM1616U
        MOVFF __AARGB1, __TEMPB0
        MOVFF __AARGB0, __TEMPB1
        MOVF __TEMPB0, W
        MULWF __BARGB1
        MOVFF PRODL, __AARGB3
        MOVFF PRODH, __AARGB2
        MOVF __TEMPB1, W
        MULWF __BARGB0
        MOVFF PRODL, __AARGB1
        MOVFF PRODH, __AARGB0
        MOVF __TEMPB0, W
        MULWF __BARGB0
        RCALL m16_middle
        MOVF __TEMPB1, W
        MULWF __BARGB1
; A cross product added in at byte 1, the carry running to the top.
m16_middle
        MOVF PRODL, W
        ADDWF __AARGB2, F
        MOVF PRODH, W
        ADDWFC __AARGB1, F
        CLRF WREG
        ADDWFC __AARGB0, F
        RETURN

; The unsigned product, less B in the upper half when A is negative and A
; there when B is negative.
FXM1616S
        CALL FXM1616U
        BTFSS __TEMPB1, 7
        BRA m16s_b
        MOVF __BARGB1, W
        SUBWF __AARGB1, F
        MOVF __BARGB0, W
        SUBWFB __AARGB0, F
m16s_b
        BTFSS __BARGB0, 7
        RETURN
        MOVF __TEMPB0, W
        SUBWF __AARGB1, F
        MOVF __TEMPB1, W
        SUBWFB __AARGB0, F
        RETURN

; ------------------------------------------------------------ powers of two

; W - 16 carries for a count of 16 or more; otherwise the bit starts at 1
; and moves up count places.
pow2x16
        CLRF PRODL
        CLRF PRODH
        ADDLW 0xF0
        BC p2_done
        INCF PRODL, F
        ADDLW 0x10
        BZ p2_done
p2_next
        BCF STATUS, C
        RLCF PRODL, F
        RLCF PRODH, F
        DECF WREG, F
        BNZ p2_next
p2_done
        RETURN

        END
