// Constant value records: reading by code, conversion between codes and the
// increment used for implicit enumeration values.
#include "const.h"

#include <cmath>
#include <cstring>

#include "diag.h"

// Reads, converts and increments constants held as a type code and a raw 32-bit word. The float
// helpers move between a float and its bits, and the readers turn a word into a number by its
// code. do_convert_constant_type and const_inc build on these and on s_store, which writes an
// integer back under its code. No state is shared between calls, and a code outside the known
// range stops in an assertion, except in nbits_in_type.
uint32_t const_float_bits(float f)
{
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

float const_bits_float(uint32_t word)
{
    float f;
    std::memcpy(&f, &word, sizeof f);
    return f;
}

uint32_t const_float_to_word(float f)
{
    // Toward zero into 64 bits, then the low 32 bits; the limits keep the
    // host conversion defined for every input.
    int64_t v;
    // NaN is tested first because it fails both range comparisons and would reach the cast. The
    // upper limit rounds to 2^63 as a float, so the cast sees smaller values; 1e30 becomes
    // INT64_MAX, whose low word is 0xFFFFFFFF.
    if (std::isnan(f))
        v = 0;
    else if (f >= 9223372036854775807.0f)
        v = INT64_MAX;
    else if (f <= -9223372036854775808.0f)
        v = INT64_MIN;
    else
        v = static_cast<int64_t>(f);
    return static_cast<uint32_t>(static_cast<uint64_t>(v));
}

static int32_t s_sext(uint32_t word, int bits)
{
    uint32_t m = 1u << (bits - 1);
    uint32_t v = word & ((m << 1) - 1);
    // Flipping the sign bit and then subtracting it extends the sign without a branch: for 0x80
    // with 8 bits, m is 0x80, v ^ m is 0 and the result is -128; 0x7F gives 0xFF - 0x80 = 127.
    return static_cast<int32_t>((v ^ m) - m);
}

int32_t get_signed_constant_value(int32_t code, uint32_t word)
{
    switch (code) {
    case CT_SCHAR: return s_sext(word, 8);
    case CT_UCHAR: return static_cast<int32_t>(word & 0xFFu);
    case CT_SINT: return s_sext(word, 16);
    case CT_UINT: return static_cast<int32_t>(word & 0xFFFFu);
    case CT_SSHORTLONG: return s_sext(word, 24);
    case CT_USHORTLONG:
    case CT_SLONG:
    case CT_ULONG: return static_cast<int32_t>(word);
    case CT_FLOAT: return static_cast<int32_t>(const_float_to_word(const_bits_float(word)));
    default: KV_ASSERT(!"constant type code"); return 0;
    }
}

uint32_t get_unsigned_constant_value(int32_t code, uint32_t word)
{
    switch (code) {
    case CT_SCHAR:
    case CT_UCHAR: return word & 0xFFu;
    case CT_SINT:
    case CT_UINT: return word & 0xFFFFu;
    case CT_SSHORTLONG:
    case CT_USHORTLONG:
    case CT_SLONG:
    case CT_ULONG: return word;
    case CT_FLOAT: return const_float_to_word(const_bits_float(word));
    default: KV_ASSERT(!"constant type code"); return 0;
    }
}

float get_float_constant_value(int32_t code, uint32_t word)
{
    KV_ASSERT(code == CT_FLOAT);
    return const_bits_float(word);
}

int32_t nbits_in_type(int32_t code)
{
    switch (code) {
    case CT_SINT:
    case CT_UINT: return 16;
    case CT_SSHORTLONG:
    case CT_USHORTLONG: return 24;
    case CT_SLONG:
    case CT_ULONG:
    case CT_FLOAT: return 32;
    default: return 8;
    }
}

// Stores an integer value under an integer code: 8- and 16-bit codes write
// only their low bits, 24-bit codes the low 24 bits with the top byte zero,
// 32-bit codes the whole word.
static void s_store(int32_t code, uint32_t *word, uint32_t v)
{
    switch (code) {
    case CT_SCHAR:
    case CT_UCHAR: *word = (*word & ~0xFFu) | (v & 0xFFu); break;
    case CT_SINT:
    case CT_UINT: *word = (*word & ~0xFFFFu) | (v & 0xFFFFu); break;
    case CT_SSHORTLONG:
    case CT_USHORTLONG: *word = v & 0xFFFFFFu; break;
    case CT_SLONG:
    case CT_ULONG: *word = v; break;
    default: KV_ASSERT(!"integer constant type code");
    }
}

void do_convert_constant_type(constant_t *c, int32_t code)
{
    KV_ASSERT(c != nullptr);
    KV_ASSERT(c->type >= CT_SCHAR && c->type <= CT_FLOAT);
    KV_ASSERT(code >= CT_SCHAR && code <= CT_FLOAT);
    uint32_t w = c->value.word;
    // A float target needs the numeric value, so signed and unsigned codes part here: 0xFFFFFFFF
    // is -1.0 from CT_SLONG but rounds to 4294967296.0 from CT_ULONG.
    if (code == CT_FLOAT) {
        float f;
        switch (c->type) {
        case CT_SCHAR: f = static_cast<float>(s_sext(w, 8)); break;
        case CT_UCHAR: f = static_cast<float>(w & 0xFFu); break;
        case CT_SINT: f = static_cast<float>(s_sext(w, 16)); break;
        case CT_UINT: f = static_cast<float>(w & 0xFFFFu); break;
        case CT_SSHORTLONG: f = static_cast<float>(s_sext(w, 24)); break;
        case CT_USHORTLONG: f = static_cast<float>(w & 0xFFFFFFu); break;
        case CT_SLONG: f = static_cast<float>(static_cast<int32_t>(w)); break;
        case CT_ULONG: f = static_cast<float>(w); break;
        default: f = const_bits_float(w); break;
        }
        c->value.word = const_float_bits(f);
        c->type = CT_FLOAT;
        return;
    }
    // The signed read widens by the source code, so CT_SCHAR 0xFF becomes 0xFFFFFFFF before
    // s_store cuts it to the target's width.
    uint32_t v = static_cast<uint32_t>(get_signed_constant_value(c->type, w));
    c->type = code;
    s_store(code, &c->value.word, v);
}

// The largest value of each integer kind below unsigned 32-bit, and the kind
// that holds that value plus one.
static const struct {
    // Rows stand in the order of the type codes, because const_inc uses the code as the index.
    uint32_t top;
    int32_t next;
} s_inc_limits[] = {
    {127u, CT_UCHAR},         {255u, CT_SINT},          {32767u, CT_UINT},
    {65535u, CT_SSHORTLONG},  {8388607u, CT_USHORTLONG}, {16777215u, CT_SLONG},
    {2147483647u, CT_ULONG},
};

void const_inc(constant_t *c)
{
    KV_ASSERT(c != nullptr);
    KV_ASSERT(c->type >= CT_SCHAR && c->type <= CT_FLOAT);
    uint32_t w = c->value.word;
    // CT_ULONG has no next kind and wraps from 4294967295 to 0. It and CT_FLOAT must return early
    // because s_inc_limits has no row for them.
    if (c->type == CT_ULONG) {
        c->value.word = w + 1;
        return;
    }
    if (c->type == CT_FLOAT) {
        c->value.word = const_float_bits(const_bits_float(w) + 1.0f);
        return;
    }
    // The mask lets 16777215 match its limit whatever the top byte holds.
    uint32_t v = c->type == CT_USHORTLONG ? w & 0xFFFFFFu
                                          : static_cast<uint32_t>(get_signed_constant_value(c->type, w));
    if (v == s_inc_limits[c->type].top)
        c->type = s_inc_limits[c->type].next;
    s_store(c->type, &c->value.word, v + 1);
}
