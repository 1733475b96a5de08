// Bit-fields on the core: programs/bitfield.c works every field of
// programs/bitfield_cases.h; the expected bytes come from a model of the
// field in its byte on the host.
#include "BenchProgram_testutil.h"

#include "programs/bitfield_cases.h"

namespace e2e {
namespace {

// A field of `width` bits at `shift` in one byte.
struct FieldModel {
    int width, shift;
    bool is_signed;

    int mask() const { return (1 << width) - 1; }
    int get(uint8_t byte) const
    {
        const int v = (byte >> shift) & mask();
        return is_signed && (v >> (width - 1)) != 0 ? v - (1 << width) : v;
    }
    void set(uint8_t &byte, int v) const
    {
        byte = static_cast<uint8_t>((byte & ~(mask() << shift)) | ((v & mask()) << shift));
    }
};

uint32_t packed(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return b0 | (b1 << 8) | (b2 << 16) | (static_cast<uint32_t>(b3) << 24);
}

// The program's test_<name> on a field whose byte starts as 0xA5: ra_, rb_
// and rc_ of the field, byte by byte.
void expectField(Expectations &e, const std::string &name, const FieldModel &f, int max)
{
    auto u8 = [](int v) { return static_cast<uint8_t>(v); };
    uint8_t byte = 0xA5;
    const uint8_t copy = byte;
    const uint8_t x = u8(max + 1);
    uint8_t r[12];
    r[0] = u8(f.get(copy));
    f.set(byte, max);
    r[1] = u8(f.get(byte));
    f.set(byte, x);
    r[2] = u8(f.get(byte));
    r[3] = byte;
    const int old = f.get(byte);
    f.set(byte, old + 1);
    r[4] = u8(old);
    f.set(byte, f.get(byte) - 1);
    r[5] = u8(f.get(byte));
    f.set(byte, f.get(byte) - 1);
    const int v = f.get(byte);
    r[6] = u8((v == max ? 1 : 0) | (v != 0 ? 2 : 0) | (v == 0 ? 4 : 0) | (v > 0 ? 8 : 0));
    r[7] = byte;
    f.set(byte, x);
    r[8] = u8(f.get(byte));
    f.set(byte, u8(x - 1));
    r[9] = byte;
    f.set(byte, f.get(byte) + 1);
    r[10] = u8(f.get(byte));
    r[11] = u8(f.get(byte));
    e.add("ra_" + name, Kind::U32, packed(r[0], r[1], r[2], r[3]));
    e.add("rb_" + name, Kind::U32, packed(r[4], r[5], r[6], r[7]));
    e.add("rc_" + name, Kind::U32, packed(r[8], r[9], r[10], r[11]));
}

TEST(BenchBitfieldTest, EveryWidthAtEveryOffsetReadWrittenSteppedAndTested)
{
    Expectations e;
#define EXPECT_FIELD(n, w, b, h, sg) expectField(e, #n, FieldModel{w, b, sg != 0}, BF_MAX(w, sg));
    BF_CASES(EXPECT_FIELD)
#undef EXPECT_FIELD
    runOptimisedAndNot("e2e/programs/bitfield.c", e.get());
}

} // namespace
} // namespace e2e
