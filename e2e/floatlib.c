/* The run-time math library's floating-point routines for the bench, in C
 * with integer operations only. A float is IEEE-754 single precision, low
 * byte first (1.0 is 00 00 80 3F).
 *
 * Calling convention (as the compiled code uses it): the operands are on
 * the software stack, FSR1 at the first free byte; a two-operand routine
 * finds the right operand pushed first and the left one above it. Every
 * routine consumes its operands and leaves its result where the first
 * operand began, FSR1 just above it; the comparisons leave nothing on the
 * stack and return 0 or 1 in W (Z set from it). FSR0, FSR2, TBLPTR, BSR,
 * the compiler's temporaries and the stack below the operands are kept;
 * W, STATUS, PROD and TABLAT are not.
 *
 * Arithmetic rounds to nearest, ties to even; float to integer truncates
 * toward zero and leaves the low n bytes of the 32-bit two's complement
 * result, so one routine serves signed and unsigned targets.
 *
 * Left out, as the bench does not need it: denormals are read as zero and
 * results below the smallest normal become zero of their sign; an overflow
 * gives infinity, x / 0 infinity and 0 / 0 a NaN, but infinities and NaNs
 * as operands are treated as ordinary numbers; float to integer of a value
 * outside the 32-bit range gives 0.
 *
 * The working bytes are static and the routines' temporaries have their
 * own block, so a call leaves the caller's temporaries alone; the routines
 * are not reentrant: an interrupt function must not use them while the
 * program may be inside one. */
#pragma tmpdata float_tmp

#pragma udata float_data
/* The operation's code from the entry point, the bytes it consumes and
 * the bytes it leaves; the caller's registers while the routine runs. */
unsigned char fl_op, fl_nin, fl_nout;
unsigned char fl_bsr, fl_fsr0[2], fl_tblptr[3];
/* FSR1 on entry, just above the operands. */
unsigned char *fl_top;
/* The operands, copied from below fl_top to the top of fl_arg: [0] the
 * right operand and [1] the left one; a single operand ends at the top of
 * fl_arg[1]. */
unsigned long fl_arg[2];
/* The result: fl_res to the stack, fl_w to W. */
unsigned long fl_res;
unsigned char fl_w;
/* The operands unpacked: sign, biased exponent, mantissa. fl_s, fl_e and
 * fl_m are the value being built: fl_m / 2^30 * 2^(fl_e - 127). */
unsigned char fl_sa, fl_sb, fl_s;
int fl_ea, fl_eb, fl_e;
unsigned long fl_ma, fl_mb, fl_m;
unsigned char fl_i, fl_sticky;
#pragma udata

#define FL_SIGN 0x80000000
#define FL_INFINITY 0x7F800000
#define FL_NAN 0x7FC00000

/* fl_s, fl_e, fl_m from the float x: the mantissa with its leading one at
 * bit 23, or 0 for a zero exponent (zero or a denormal). */
void fl_unpack(unsigned long x)
{
    fl_s = 0;
    if (x & FL_SIGN)
        fl_s = 1;
    fl_e = (unsigned int)(x >> 23) & 0xFF;
    fl_m = 0;
    if (fl_e != 0)
        fl_m = (x & 0x007FFFFF) | 0x00800000;
}

void fl_unpack_operands(void)
{
    fl_unpack(fl_arg[0]);
    fl_sb = fl_s;
    fl_eb = fl_e;
    fl_mb = fl_m;
    fl_unpack(fl_arg[1]);
    fl_sa = fl_s;
    fl_ea = fl_e;
    fl_ma = fl_m;
}

/* fl_res: zero with the sign fl_s. */
void fl_zero(void)
{
    fl_res = 0;
    if (fl_s)
        fl_res = FL_SIGN;
}

/* fl_res from fl_s, fl_e and a nonzero fl_m of any magnitude: the leading
 * one is brought to bit 30 (bits shifted out on the right stick to bit 0),
 * the 24 bits from there are kept and the 7 below round them. */
void fl_pack(void)
{
    while (fl_m & FL_SIGN) {
        fl_m = (fl_m >> 1) | (fl_m & 1);
        fl_e++;
    }
    while (!(fl_m & 0x40000000)) {
        fl_m <<= 1;
        fl_e--;
    }
    fl_i = (unsigned char)fl_m & 0x7F;
    fl_m >>= 7;
    if (fl_i > 0x40 || (fl_i == 0x40 && (fl_m & 1))) {
        fl_m++;
        if (fl_m & 0x01000000) {
            fl_m >>= 1;
            fl_e++;
        }
    }
    if (fl_e >= 255) {
        fl_res = FL_INFINITY;
    } else if (fl_e <= 0) {
        fl_res = 0;
    } else {
        fl_res = (unsigned long)fl_e << 23;
        fl_res = fl_res | (fl_m & 0x007FFFFF);
    }
    if (fl_s)
        fl_res = fl_res | FL_SIGN;
}

/* left + right. */
void fl_add(void)
{
    fl_unpack_operands();
    if (fl_ma == 0 && fl_mb == 0) {
        fl_s = fl_sa & fl_sb;
        fl_zero();
        return;
    }
    if (fl_mb == 0) {
        fl_res = fl_arg[1];
        return;
    }
    if (fl_ma == 0) {
        fl_res = fl_arg[0];
        return;
    }
    /* The larger exponent in a; both leading ones at bit 29, 6 bits below
     * for the rounding, the smaller operand shifted right with sticky. */
    if (fl_ea < fl_eb) {
        fl_s = fl_sa;
        fl_sa = fl_sb;
        fl_sb = fl_s;
        fl_e = fl_ea;
        fl_ea = fl_eb;
        fl_eb = fl_e;
        fl_m = fl_ma;
        fl_ma = fl_mb;
        fl_mb = fl_m;
    }
    fl_ma <<= 6;
    fl_mb <<= 6;
    fl_e = fl_ea - fl_eb;
    if (fl_e > 30) {
        fl_mb = 1;
    } else {
        while (fl_e != 0) {
            fl_mb = (fl_mb >> 1) | (fl_mb & 1);
            fl_e--;
        }
    }
    fl_s = fl_sa;
    if (fl_sa == fl_sb) {
        fl_m = fl_ma + fl_mb;
    } else if (fl_ma >= fl_mb) {
        fl_m = fl_ma - fl_mb;
    } else {
        fl_m = fl_mb - fl_ma;
        fl_s = fl_sb;
    }
    if (fl_m == 0) {
        /* x - x is +0. */
        fl_res = 0;
        return;
    }
    fl_e = fl_ea + 1;
    fl_pack();
}

/* left * right: the 24 x 24-bit product by shifts and adds, keeping its
 * top 31 bits and the rest as a sticky bit. */
void fl_mul(void)
{
    fl_unpack_operands();
    fl_s = fl_sa ^ fl_sb;
    if (fl_ma == 0 || fl_mb == 0) {
        fl_zero();
        return;
    }
    fl_ma <<= 7;
    fl_m = 0;
    fl_sticky = 0;
    for (fl_i = 0; fl_i < 24; fl_i++) {
        if (fl_mb & 1)
            fl_m = fl_m + fl_ma;
        fl_sticky |= (unsigned char)fl_m & 1;
        fl_m >>= 1;
        fl_mb >>= 1;
    }
    fl_m = fl_m | fl_sticky;
    fl_e = fl_ea + fl_eb - 126;
    fl_pack();
}

/* left / right: 31 quotient bits by restoring division, the remainder as
 * a sticky bit. */
void fl_div(void)
{
    fl_unpack_operands();
    fl_s = fl_sa ^ fl_sb;
    if (fl_mb == 0) {
        fl_res = FL_NAN;
        if (fl_ma != 0) {
            fl_res = FL_INFINITY;
            if (fl_s)
                fl_res = fl_res | FL_SIGN;
        }
        return;
    }
    if (fl_ma == 0) {
        fl_zero();
        return;
    }
    fl_m = 0;
    for (fl_i = 0; fl_i < 31; fl_i++) {
        fl_m <<= 1;
        if (fl_ma >= fl_mb) {
            fl_ma = fl_ma - fl_mb;
            fl_m = fl_m | 1;
        }
        fl_ma <<= 1;
    }
    if (fl_ma != 0)
        fl_m = fl_m | 1;
    fl_e = fl_ea - fl_eb + 127;
    fl_pack();
}

/* fl_m: the float x as an unsigned key in the order of the values, with
 * +0 and -0 equal. */
void fl_key(unsigned long x)
{
    fl_m = x & 0x7FFFFFFF;
    if (x & FL_SIGN)
        fl_m = FL_SIGN - fl_m;
    else
        fl_m = fl_m + FL_SIGN;
}

/* fl_w: 1 when left op right holds (op 4 <, 5 >, 6 ==), else 0. */
void fl_compare(unsigned char op)
{
    fl_key(fl_arg[0]);
    fl_mb = fl_m;
    fl_key(fl_arg[1]);
    fl_w = 0;
    if (op == 4) {
        if (fl_m < fl_mb)
            fl_w = 1;
    } else if (op == 5) {
        if (fl_m > fl_mb)
            fl_w = 1;
    } else if (fl_m == fl_mb) {
        fl_w = 1;
    }
}

/* The float fl_arg[1] truncated toward zero, as a 32-bit integer. */
void fl_to_integer(void)
{
    fl_unpack(fl_arg[1]);
    fl_res = 0;
    /* Exponents 127 to 158: 2^0 to 2^31 (158 written out: the sum of two
     * byte constants would be a byte). */
    if (fl_m == 0 || fl_e < 127 || fl_e > 158)
        return;
    /* The value is fl_m * 2^(fl_e - 127 - 23). */
    fl_e = fl_e - 127;
    while (fl_e < 23) {
        fl_m >>= 1;
        fl_e++;
    }
    while (fl_e > 23) {
        fl_m <<= 1;
        fl_e--;
    }
    fl_res = fl_m;
    if (fl_s)
        fl_res = 0 - fl_m;
}

/* The fl_nin-byte integer at the bottom of fl_arg[1] as a float, read
 * signed or unsigned. */
void fl_from_integer(unsigned char is_signed)
{
    unsigned long top;

    top = 0x80;
    if (fl_nin == 2)
        top = 0x8000;
    else if (fl_nin == 3)
        top = 0x800000;
    else if (fl_nin == 4)
        top = FL_SIGN;
    /* top << 1 is 0 for 4 bytes, and 0 - 1 keeps all 32 bits. */
    fl_m = fl_arg[1] & ((top << 1) - 1);
    fl_s = 0;
    if (is_signed && (fl_m & top)) {
        fl_s = 1;
        fl_m = (0 - fl_m) & ((top << 1) - 1);
    }
    if (fl_m == 0) {
        fl_res = 0;
        return;
    }
    /* 2^30, the unit of fl_m in fl_pack, is 2^(157 - 127). */
    fl_e = 157;
    fl_pack();
}

/* The operation that fl_op names, bits 4-7: 0 +, 1 -, 2 *, 3 /, 4 <, 5 >,
 * 6 ==, 7 float to integer, 8 signed and 9 unsigned integer to float, on
 * an integer of the size in bits 0-2. Sets fl_nin and fl_nout, the bytes
 * the operation consumes and leaves, and copies the fl_nin bytes of its
 * operands from below fl_top to fl_arg (only those: below them lies the
 * caller's stack, or other memory for a stack that starts there). */
void fl_dispatch(void)
{
    unsigned char op, size;
    unsigned char *to;

    op = fl_op >> 4;
    size = fl_op & 7;
    fl_nin = 8;
    fl_nout = 4;
    if (op >= 4 && op <= 6)
        fl_nout = 0;
    if (op == 7) {
        fl_nin = 4;
        fl_nout = size;
    }
    if (op >= 8)
        fl_nin = size;
    to = (unsigned char *)fl_arg + 8;
    for (fl_i = 0; fl_i < fl_nin; fl_i++)
        *--to = *--fl_top;
    if (op == 1)
        fl_arg[0] = fl_arg[0] ^ FL_SIGN;
    if (op <= 1) {
        fl_add();
    } else if (op == 2) {
        fl_mul();
    } else if (op == 3) {
        fl_div();
    } else if (op <= 6) {
        fl_compare(op);
    } else if (op == 7) {
        fl_to_integer();
    } else {
        /* The integer's bytes to the bottom of fl_arg[1]. */
        for (fl_i = size; fl_i < 4; fl_i++)
            fl_arg[1] >>= 8;
        fl_from_integer(op == 8);
    }
}

/* Runs fl_dispatch on the code in W and the operands below FSR1; then
 * puts fl_res where the operands began, FSR1 fl_nout bytes above that, and
 * gives back the caller's registers and fl_w in W. An interrupt pushes its
 * context above FSR1 at any instruction, so FSR1 first goes 4 bytes up (one
 * ADDFSR, over the widest result) before fl_res is written, and then down
 * to its place: its low byte first, which leaves it at or above that place
 * while the high byte is still the old one. */
void fl_call(void)
{
    _asm
    movff WREG, fl_op
    movff BSR, fl_bsr
    movff FSR0L, fl_fsr0
    movff FSR0H, fl_fsr0+1
    movff TBLPTRL, fl_tblptr
    movff TBLPTRH, fl_tblptr+1
    movff TBLPTRU, fl_tblptr+2
    movff FSR1L, fl_top
    movff FSR1H, fl_top+1
    call fl_dispatch, 0
    movff FSR1L, FSR0L
    movff FSR1H, FSR0H
    addfsr 1, 4
    movff fl_nin, WREG
    subwf FSR0L, 1, 0
    movlw 0
    subwfb FSR0H, 1, 0
    movff fl_res, POSTINC0
    movff fl_res+1, POSTINC0
    movff fl_res+2, POSTINC0
    movff fl_res+3, POSTINC0
    subfsr 0, 4
    movff fl_nout, WREG
    addwf FSR0L, 1, 0
    movlw 0
    addwfc FSR0H, 1, 0
    movff FSR0L, FSR1L
    movff FSR0H, FSR1H
    movff fl_fsr0, FSR0L
    movff fl_fsr0+1, FSR0H
    movff fl_tblptr, TBLPTRL
    movff fl_tblptr+1, TBLPTRH
    movff fl_tblptr+2, TBLPTRU
    movff fl_bsr, BSR
    movff fl_w, WREG
    iorlw 0
    _endasm
}

/* The entry points: each puts its operation's code in W for fl_call. */

void __addFP(void)
{
    _asm
    movlw 0x00
    goto fl_call
    _endasm
}

void __subFP(void)
{
    _asm
    movlw 0x10
    goto fl_call
    _endasm
}

void __mulFP(void)
{
    _asm
    movlw 0x20
    goto fl_call
    _endasm
}

void __divFP(void)
{
    _asm
    movlw 0x30
    goto fl_call
    _endasm
}

void __ltFP(void)
{
    _asm
    movlw 0x40
    goto fl_call
    _endasm
}

void __gtFP(void)
{
    _asm
    movlw 0x50
    goto fl_call
    _endasm
}

void __eqFP(void)
{
    _asm
    movlw 0x60
    goto fl_call
    _endasm
}

void __castFP08(void)
{
    _asm
    movlw 0x71
    goto fl_call
    _endasm
}

void __castFP16(void)
{
    _asm
    movlw 0x72
    goto fl_call
    _endasm
}

void __castFP24(void)
{
    _asm
    movlw 0x73
    goto fl_call
    _endasm
}

void __castFP32(void)
{
    _asm
    movlw 0x74
    goto fl_call
    _endasm
}

void __cast08sFP(void)
{
    _asm
    movlw 0x81
    goto fl_call
    _endasm
}

void __cast16sFP(void)
{
    _asm
    movlw 0x82
    goto fl_call
    _endasm
}

void __cast24sFP(void)
{
    _asm
    movlw 0x83
    goto fl_call
    _endasm
}

void __cast32sFP(void)
{
    _asm
    movlw 0x84
    goto fl_call
    _endasm
}

void __cast08uFP(void)
{
    _asm
    movlw 0x91
    goto fl_call
    _endasm
}

void __cast16uFP(void)
{
    _asm
    movlw 0x92
    goto fl_call
    _endasm
}

void __cast24uFP(void)
{
    _asm
    movlw 0x93
    goto fl_call
    _endasm
}

void __cast32uFP(void)
{
    _asm
    movlw 0x94
    goto fl_call
    _endasm
}
