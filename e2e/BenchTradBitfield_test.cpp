// Bit-fields of local structures on the core, in both compiler builds:
// programs/bitfield_frame.c; the expected bytes come from a model of each
// field in its byte on the host.
#include "BenchProgram_testutil.h"

#include <map>

#include "programs/bitfield_frame_cases.h"

namespace e2e {
namespace BenchTradBitfield_tests {
namespace {

// A field of `width` bits at `shift` in byte `byte` of its structure.
struct FieldModel {
    int byte, shift, width;
    bool is_signed;

    int mask() const { return (1 << width) - 1; }
    // Shifts the field down to bit 0, then sign-extends by subtracting 1 << width if its top bit
    // is set: in three bits 4 reads as -4, and a one-bit signed field holds 0 or -1.
    int get(const uint8_t *s) const
    {
        const int v = (s[byte] >> shift) & mask();
        return is_signed && (v >> (width - 1)) != 0 ? v - (1 << width) : v;
    }
    // Clears only this field's bits, so its neighbours in the byte survive; excess high bits of v
    // are dropped, so 13 in three bits becomes 5.
    void set(uint8_t *s, int v) const
    {
        s[byte] = static_cast<uint8_t>((s[byte] & ~(mask() << shift)) | ((v & mask()) << shift));
    }
};

TEST(BenchTradBitfieldTest, FieldsOfLocalStructures)
{
    const std::map<std::string, FieldModel> fields = {
        {"a", {0, 0, 1, false}}, {"s", {0, 1, 1, true}},  {"m", {0, 2, 3, false}}, {"n", {0, 5, 3, true}},
        {"a2", {1, 0, 1, false}}, {"f", {1, 1, 5, true}}, {"lo", {1, 6, 2, false}},
    };
    uint8_t c0[2] = {0x5A, 0xC3}, c1[2] = {0xA5, 0x3C};
    // Pointers to the arrays, so stores made by name also show in c0 and c1 below.
    std::map<std::string, uint8_t *> structs = {{"c0", c0}, {"c1", c1}};
    Expectations e;
    // Negative field values are expected as their low byte, -4 as 0xFC.
    auto u8 = [](int v) { return static_cast<uint8_t>(v); };
#define STORE(st, fld, k)                                                                            \
    fields.at(#fld).set(structs.at(#st), k);                                                         \
    e.add("v_" #st "_" #fld, Kind::U8, u8(fields.at(#fld).get(structs.at(#st))));
    // Each field is read back right after its store; the whole bytes are taken once all stores are
    // done.
    FRAME_STORES(STORE)
#undef STORE
    e.add("s_c0_0", Kind::U8, c0[0]);
    e.add("s_c0_1", Kind::U8, c0[1]);
    e.add("s_c1_0", Kind::U8, c1[0]);
    e.add("s_c1_1", Kind::U8, c1[1]);

    const FieldModel &m = fields.at("m"), &n = fields.at("n"), &f = fields.at("f");
    // The old value 7 is recorded before the increment, which wraps the field to 0.
    m.set(c0, 7);
    e.add("r_old_m", Kind::U8, u8(m.get(c0)));
    m.set(c0, m.get(c0) + 1);
    // -4 is the minimum of three signed bits: one less wraps to 3, which r_n expects.
    n.set(c1, -4);
    e.add("r_old_n", Kind::U8, u8(n.get(c1)));
    n.set(c1, n.get(c1) - 1);
    // 0x2B keeps its low five bits, 0x0B; bit 4 is clear, so it reads as 11.
    f.set(c1, 0x2B);
    e.add("r_f", Kind::U8, u8(f.get(c1)));
    e.add("r_n", Kind::U8, u8(n.get(c1)));
    e.add("e_c0_0", Kind::U8, c0[0]);
    e.add("e_c0_1", Kind::U8, c0[1]);
    e.add("e_c1_0", Kind::U8, c1[0]);
    e.add("e_c1_1", Kind::U8, c1[1]);
    e.add("r_gap", Kind::U8, 0x77);
    // These stores change c1 again, so they must follow the e_c1 expectations above.
    fields.at("m").set(c1, 13);
    fields.at("n").set(c1, 3);
    e.add("p_n", Kind::U8, u8(fields.at("n").get(c1)));
    fields.at("a2").set(c1, 1);
    fields.at("lo").set(c1, 2);
    e.add("p_0", Kind::U8, c1[0]);
    e.add("p_1", Kind::U8, c1[1]);
    runBothBuilds("e2e/programs/bitfield_frame.c", e.get());
}

} // namespace
} // namespace BenchTradBitfield_tests
} // namespace e2e
