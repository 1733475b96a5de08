; The thermostat example's module in assembly, assembled in object mode
; for either build (kvasmwin /o, with /y+ for the extended build and /y-
; for the non-extended one):
;
;   unsigned char bcd8(unsigned char value);
;
; returns a value of 0 to 99 as two BCD digits, the tens in the high
; nibble. A C caller pushes the argument onto the software stack and
; calls; on entry the argument is the byte just below FSR1, the first free
; byte, and the caller removes it after the return. The result goes back
; in W. Like a compiled function the routine may change W, STATUS, BSR and
; PROD; it keeps FSR1 and FSR2 and writes nothing at or above FSR1, where
; an interrupt saves its context.

        RADIX   DEC

; The registers used (the assembler knows no register names of its own).
PLUSW1  EQU     0xFE3
PRODH   EQU     0xFF4

        GLOBAL  bcd8

        CODE
bcd8:
        MOVLW   -1
        MOVF    PLUSW1, W, 0    ; W = value, the byte at FSR1 - 1
        CLRF    PRODH, 0        ; the tens
tens:
        ADDLW   -10
        BNC     ones            ; borrow: the rest was below 10
        INCF    PRODH, F, 0
        BRA     tens
ones:
        ADDLW   10              ; W = the ones
        SWAPF   PRODH, F, 0
        IORWF   PRODH, W, 0     ; the tens above the ones
        RETURN  0

        END
