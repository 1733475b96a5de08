// Constant value records: a constant type code and one 32-bit value word.
// Only the part of the word that the code names is significant; every reader
// masks or extends by the code.
#ifndef COMPILER_CONST_H
#define COMPILER_CONST_H

#include <cstdint>

// Constant type codes.
enum {
    CT_SCHAR = 0,      // signed 8-bit, low byte
    CT_UCHAR = 1,      // unsigned 8-bit
    CT_SINT = 2,       // signed 16-bit, low 16 bits
    CT_UINT = 3,       // unsigned 16-bit
    CT_SSHORTLONG = 4, // signed 24-bit, low 24 bits, bit 23 the sign
    CT_USHORTLONG = 5, // unsigned 24-bit
    CT_SLONG = 6,      // signed 32-bit
    CT_ULONG = 7,      // unsigned 32-bit
    CT_FLOAT = 8       // 32-bit single-precision float
};

struct constant_t {
    int32_t type; // constant type code
    union {
        int8_t int8;
        int16_t int16;
        int32_t int24; // low 24 bits significant
        int32_t int32;
        float flt;
        uint32_t word; // the raw value word
    } value;
};

int32_t get_signed_constant_value(int32_t code, uint32_t word);
uint32_t get_unsigned_constant_value(int32_t code, uint32_t word);
float get_float_constant_value(int32_t code, uint32_t word);

// Converts the record in place to another code.
void do_convert_constant_type(constant_t *c, int32_t code);
// Adds one in place, moving to the next kind when the value would not fit.
void const_inc(constant_t *c);
// Bits of a code: 8, 16, 24 or 32 (8 for an unknown code).
int32_t nbits_in_type(int32_t code);

// The value word of a float, and the float of a value word.
uint32_t const_float_bits(float f);
float const_bits_float(uint32_t word);
// A float converted toward zero to a 64-bit integer, cut to its low 32 bits
// (NaN gives 0, values beyond the 64-bit range the nearest limit).
uint32_t const_float_to_word(float f);

#endif
