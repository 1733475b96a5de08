// Constant value records: reading by code, conversion and increment.
#include <gtest/gtest.h>

#include <cmath>

#include "const.h"

namespace {

// Checks the constant readers, the conversions and the increment against tables of words and
// expected results. make and make_float build a record straight from a code and its bits, so a
// case can set bits above the significant ones. Results are mostly read back by code, which skips
// the upper bits that 8- and 16-bit stores leave in place; a few checks look at the raw word
// instead.
constant_t make(int32_t code, uint32_t word)
{
    constant_t c{};
    c.type = code;
    c.value.word = word;
    return c;
}

constant_t make_float(float f)
{
    return make(CT_FLOAT, const_float_bits(f));
}

TEST(ConstRead, SignedAndUnsignedByCode)
{
    struct Case {
        int32_t code;
        uint32_t word;
        int32_t as_signed;
        uint32_t as_unsigned;
    };
    // The 8- and 16-bit rows carry extra high bits that must be ignored: 0x12345680 under CT_SCHAR
    // is the byte 0x80, -128 signed and 128 unsigned. Bit 23 is the sign for CT_SSHORTLONG, so
    // 8388608 reads as -8388608.
    const Case cases[] = {
        {CT_SCHAR, 0x12345680u, -128, 0x80u},
        {CT_UCHAR, 0xFFFFFF80u, 128, 0x80u},
        {CT_SINT, 0x1234FFFEu, -2, 0xFFFEu},
        {CT_UINT, 0xFFFF8000u, 32768, 0x8000u},
        {CT_SSHORTLONG, 8388608u, -8388608, 8388608u},
        {CT_SSHORTLONG, 0xFFFFFFFFu, -1, 0xFFFFFFFFu},
        {CT_USHORTLONG, 0x00FFFFFFu, 0x00FFFFFF, 0x00FFFFFFu},
        {CT_SLONG, 0x80000000u, INT32_MIN, 0x80000000u},
        {CT_ULONG, 0xFFFFFFFFu, -1, 0xFFFFFFFFu},
        {CT_SCHAR, 65535u, -1, 255u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " word " << c.word);
        EXPECT_EQ(get_signed_constant_value(c.code, c.word), c.as_signed);
        EXPECT_EQ(get_unsigned_constant_value(c.code, c.word), c.as_unsigned);
    }
}

TEST(ConstRead, FloatsConvertTowardZero)
{
    EXPECT_EQ(get_signed_constant_value(CT_FLOAT, const_float_bits(-2.7f)), -2);
    EXPECT_EQ(get_signed_constant_value(CT_FLOAT, const_float_bits(2.7f)), 2);
    // Unsigned: through a 64-bit integer, keeping the low 32 bits.
    EXPECT_EQ(get_unsigned_constant_value(CT_FLOAT, const_float_bits(4294967296.0f)), 0u);
    EXPECT_EQ(get_unsigned_constant_value(CT_FLOAT, const_float_bits(-1.0f)), 0xFFFFFFFFu);
    // Out-of-range and NaN values do not trap.
    EXPECT_EQ(get_unsigned_constant_value(CT_FLOAT, const_float_bits(NAN)), 0u);
    // 1e30 is held at INT64_MAX, so the low word is all ones.
    EXPECT_EQ(get_unsigned_constant_value(CT_FLOAT, const_float_bits(1e30f)), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(get_float_constant_value(CT_FLOAT, const_float_bits(1.5f)), 1.5f);
}

TEST(ConstRead, BadCodesAreInternalErrors)
{
    // Codes run from 0 to 8, so 9 and -1 lie just outside on either side, and
    // get_float_constant_value accepts CT_FLOAT alone. EXPECT_DEATH runs its statement in a child
    // process, so the failed assertion does not end the test run.
    EXPECT_DEATH(get_signed_constant_value(9, 0), "Internal compiler error");
    EXPECT_DEATH(get_unsigned_constant_value(-1, 0), "Internal compiler error");
    EXPECT_DEATH(get_float_constant_value(CT_SLONG, 0), "Internal compiler error");
}

TEST(ConstBits, PerCode)
{
    const int32_t expect[] = {8, 8, 16, 16, 24, 24, 32, 32, 32};
    for (int32_t code = 0; code <= 8; code++)
        EXPECT_EQ(nbits_in_type(code), expect[code]) << code;
    EXPECT_EQ(nbits_in_type(42), 8);
}

TEST(ConstConvert, IntegerTargets)
{
    struct Case {
        int32_t from;
        uint32_t word;
        int32_t to;
        int32_t signed_value;
    };
    // Each source is widened by its own code and then cut to the target: CT_SINT 0xFFFF is -1, or
    // 0xFFFFFFFF, and its low byte is 255. CT_SINT 0x8000 is stored as 0xFF8000 in 24 bits, which
    // reads as -32768.
    const Case cases[] = {
        {CT_SINT, 0xFFFFu, CT_UCHAR, 255},         // -1 to unsigned char
        {CT_SCHAR, 0xFFu, CT_SLONG, -1},           // sign extension
        {CT_UCHAR, 0xFFu, CT_SLONG, 255},          // zero extension
        {CT_SLONG, 0xFFFFFFFFu, CT_ULONG, -1},     // bits kept
        {CT_SLONG, 0x12345678u, CT_SSHORTLONG, 0x345678},
        {CT_SINT, 0x8000u, CT_SSHORTLONG, -32768},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        constant_t k = make(c.from, c.word);
        do_convert_constant_type(&k, c.to);
        EXPECT_EQ(k.type, c.to);
        EXPECT_EQ(get_signed_constant_value(k.type, k.value.word), c.signed_value);
    }
    // 24-bit targets store the low 24 bits with the top byte zero.
    constant_t k = make(CT_SLONG, 0xFFFFFFFFu);
    do_convert_constant_type(&k, CT_SSHORTLONG);
    EXPECT_EQ(k.value.word, 0x00FFFFFFu);
    // 8- and 16-bit targets write their low bits only.
    k = make(CT_SLONG, 0xAABBCCDDu);
    do_convert_constant_type(&k, CT_UCHAR);
    // The low byte was 0xDD already, so the word looks unchanged; a store that cleared the upper
    // bytes would give 0x000000DD.
    EXPECT_EQ(k.value.word, 0xAABBCCDDu);
    EXPECT_EQ(get_unsigned_constant_value(k.type, k.value.word), 0xDDu);
}

TEST(ConstConvert, FloatTargetsAndSources)
{
    constant_t k = make(CT_USHORTLONG, 16777215u);
    do_convert_constant_type(&k, CT_FLOAT);
    EXPECT_EQ(k.type, CT_FLOAT);
    EXPECT_FLOAT_EQ(const_bits_float(k.value.word), 16777215.0f);

    k = make(CT_SSHORTLONG, 0x00800000u);
    do_convert_constant_type(&k, CT_FLOAT);
    EXPECT_FLOAT_EQ(const_bits_float(k.value.word), -8388608.0f);

    k = make(CT_ULONG, 0xFFFFFFFFu);
    do_convert_constant_type(&k, CT_FLOAT);
    // The literal rounds to 4294967296.0, as the conversion does, so the two agree.
    EXPECT_FLOAT_EQ(const_bits_float(k.value.word), 4294967295.0f);

    k = make_float(-2.7f);
    do_convert_constant_type(&k, CT_SCHAR);
    EXPECT_EQ(k.type, CT_SCHAR);
    // The upper three bytes still hold bits of the float; CT_SCHAR reads just the low byte 0xFE,
    // which is -2.
    EXPECT_EQ(get_signed_constant_value(k.type, k.value.word), -2);

    // Float to float takes the default case of the inner switch and keeps the bits.
    k = make_float(2.5f);
    do_convert_constant_type(&k, CT_FLOAT);
    EXPECT_FLOAT_EQ(const_bits_float(k.value.word), 2.5f);
}

TEST(ConstInc, MovesToTheNextKindAtTheTop)
{
    struct Case {
        int32_t code;
        uint32_t word;
        int32_t new_code;
        uint32_t new_value; // read unsigned by the new code
    };
    // Rows at the top of a kind move to the next code, except CT_ULONG, which wraps in place.
    // Negative values must not be taken for a top: 0xFFFF under CT_SINT is widened to 0xFFFFFFFF,
    // differs from 32767 and goes to 0 under the same code.
    const Case cases[] = {
        {CT_SCHAR, 127, CT_UCHAR, 128},
        {CT_SCHAR, 0xFB, CT_SCHAR, 0xFC}, // -5 -> -4
        {CT_UCHAR, 255, CT_SINT, 256},
        {CT_UCHAR, 7, CT_UCHAR, 8},
        {CT_SINT, 32767, CT_UINT, 32768},
        {CT_SINT, 0xFFFF, CT_SINT, 0}, // -1 -> 0
        {CT_UINT, 65535, CT_SSHORTLONG, 65536},
        {CT_SSHORTLONG, 8388607, CT_USHORTLONG, 8388608},
        {CT_SSHORTLONG, 0xFFFFFFFF, CT_SSHORTLONG, 0},
        {CT_USHORTLONG, 16777215, CT_SLONG, 16777216},
        {CT_SLONG, 2147483647u, CT_ULONG, 2147483648u},
        {CT_ULONG, 4294967295u, CT_ULONG, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " word " << c.word);
        constant_t k = make(c.code, c.word);
        const_inc(&k);
        EXPECT_EQ(k.type, c.new_code);
        EXPECT_EQ(get_unsigned_constant_value(k.type, k.value.word), c.new_value);
    }
    constant_t f = make_float(1.5f);
    const_inc(&f);
    EXPECT_EQ(f.type, CT_FLOAT);
    EXPECT_FLOAT_EQ(const_bits_float(f.value.word), 2.5f);
    constant_t s = make(CT_SCHAR, 0xFB);
    const_inc(&s);
    EXPECT_EQ(get_signed_constant_value(s.type, s.value.word), -4);
}

} // namespace
