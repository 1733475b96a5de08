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
    runBothBuilds("e2e/programs/bitfield.c", e.get());
}

TEST(BenchBitfieldTest, OneBitAndWiderFieldsInEveryPlace)
{
    // Program memory starts as a = 1, s = -1, m = 5, n = -3 (0xB7) and
    // a = 0, s = 0, m = 2, n = 3 (0x68); a at bit 0, s at 1, m at 2-4, n
    // at 5-7. w = 6.
    Expectations e;
    const struct {
        const char *name;
        uint8_t value;
    } bytes[] = {
        {"r_ra_a", 1}, {"r_ra_s", 0xFF}, {"r_ra_m", 5}, {"r_ra_n", 0xFD}, {"r_fa_m", 2}, {"r_fa_n", 3},
        {"r_rp_n", 0xFD}, {"r_fp_s", 0},
        // m = 6, s = 0, a toggled to 0; n-- gives -3 and leaves -4; ++m gives 7.
        {"r_rp_post", 0xFD}, {"r_rp_pre", 7}, {"r_ra_byte", 0x9C},
        // 13 cut to 3 bits is -3; m steps to 3.
        {"r_fp_set", 0xFD}, {"r_fa_byte", 0xAC},
        // a = 1; s = 3 reads -1; m = 6; n = 6 reads -2.
        {"r_na_set", 0xFF}, {"r_na_n", 0xFE}, {"r_na_byte", 0xDB}, {"r_na_s", 0xFF}, {"r_na_not_s", 0},
        {"r_na_com_a", 0xFE}, {"r_na_com_s", 0},
        // An unsigned bit copied into a signed field reads -1.
        {"r_copy", 0xFF}, {"r_bb_byte", 0x01},
        // Volatile: a = 0, s = bit 0 of 6, m = 1 over 0xFF.
        {"r_va_byte", 0xE4},
        // Copied from themselves through p: the bits stay.
        {"r_alias", 0x03},
        // ba: m = 7, a = !1; na.a toggled.
        {"r_ba_byte", 0x1E}, {"r_na_after", 0xDA},
        {"r_local", 0xF7}, {"r_local_n", 0xFF}, {"r_byval", 0xFE},
        {"r_op_m", 7}, {"r_ob_byte", 0x9D},
        // bb.a = 1 with m = 6 and n = 6 (-2) through the returned pointer.
        {"r_get", 0xFE}, {"r_bb_after", 0xD9},
        // cells[2]: m = 6, n = 15 in 5 bits.
        {"r_cell", 15}, {"r_cell_byte", 0x7E},
        // p->m == 7, rp->n < 0, fp->m > 2; a is 0, then 1, then 0 again.
        {"r_cond", 4 | 8 | 16},
        // A signed one-bit field steps -1 -> 0 -> -1; a post-decrement gives the old 0.
        {"r_step_s", 0}, {"r_step_s2", 0xFF}, {"r_step_a", 0},
        // A field assigned its own negation reads the new bit: na.a 0 -> 1 -> 0,
        // na.s 0 -> -1 -> 0; ba.a and ba.s from 1 and -1 to 0; through p
        // (p == &ba) 0 -> 1, then 0 and 1 again from ba by the other way.
        {"r_nn_a", 1}, {"r_nn_a2", 0}, {"r_nn_s", 0xFF}, {"r_nn_s2", 0}, {"r_nb_a", 0}, {"r_nb_s", 0},
        {"r_np_a", 1}, {"r_np_to", 0}, {"r_np_from", 1},
        // The statement toggles na.a to 1; the first condition sees 0, the
        // second 1, which stays.
        {"r_nn_cond", 2}, {"r_nn_byte", 0x01},
        // In the frame: a 0 -> 1, s 0 -> -1, then a back to 0.
        {"r_nl_a", 1}, {"r_nl_s", 0xFF}, {"r_nl_byte", 0x02},
        // The logical not of a signed field is 0 or 1; two complements keep -1.
        {"r_not_s", 1}, {"r_comcom_s", 0xFF},
    };
    for (const auto &b : bytes)
        e.add(b.name, Kind::U8, b.value);
    runBothBuilds("e2e/programs/bitfield_places.c", e.get());
}

} // namespace
} // namespace e2e
