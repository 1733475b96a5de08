; The assembly half of the mixed program: routines that C calls and that
; call C, data that C reads, and operands whose access bit the linker
; chooses by where it places them.

; Registers of the device.
TBLPTRU  EQU 0xFF8
TBLPTRH  EQU 0xFF7
TBLPTRL  EQU 0xFF6
TABLAT   EQU 0xFF5
PLUSW1   EQU 0xFE3
POSTINC1 EQU 0xFE6
POSTDEC1 EQU 0xFE5

        EXTERN c_add
        GLOBAL asm_twice, asm_sum, asm_table, asm_word, asm_acs, asm_banked

; Copied to RAM by the start-up.
        IDATA
asm_table DB 0x11, 0x22, 0x33
asm_word  DW 0x4455

        UDATA_ACS
asm_acs   RES 1

; Away from bank 0, so that a wrong access bit reaches another byte.
bankvars  UDATA 0x250
asm_banked RES 1

; Packed: the fourth byte follows the third without a pad byte.
romtab  CODE_PACK
asm_rom DB 1, 2, 3
        DB 0x5A

        CODE
; unsigned char asm_twice(unsigned char x): stores 2x in asm_acs and
; asm_banked and returns 2x plus the packed table's fourth byte.
asm_twice
        MOVLW 0xFF
        MOVF PLUSW1, W          ; x, the last byte pushed
        BANKSEL asm_banked
        MOVWF asm_banked
        MOVWF asm_acs           ; in the access bank while BSR selects bank 2
        ADDWF asm_banked, F
        ADDWF asm_acs, F
        MOVLW UPPER (asm_rom + 3)
        MOVWF TBLPTRU
        MOVLW HIGH (asm_rom + 3)
        MOVWF TBLPTRH
        MOVLW LOW (asm_rom + 3)
        MOVWF TBLPTRL
        TBLRD *
        MOVF TABLAT, W
        ADDWF asm_banked, W
        RETURN

; unsigned char asm_sum(void): c_add(asm_table[2], asm_acs) + 1; the
; caller pushes the arguments and pops them after the call.
asm_sum
        BANKSEL asm_table
        MOVF asm_table + 2, W
        MOVWF POSTINC1
        MOVF asm_acs, W
        MOVWF POSTINC1
        CALL c_add
        MOVF POSTDEC1, F
        MOVF POSTDEC1, F
        ADDLW 1
        RETURN
        END
