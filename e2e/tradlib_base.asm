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

        END
