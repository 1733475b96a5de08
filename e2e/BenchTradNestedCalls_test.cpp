// Nested and sibling calls with statically stored parameters:
// programs/trad_nested_calls.c, compiled with each default storage class,
// the optimiser on and off; recursion with them:
// programs/trad_static_recursion.c.
#include "BenchProgram_testutil.h"

namespace e2e {
namespace {

// Host copies of the target's functions turn nested calls into expected values, which are then
// compared with programs built under several storage-class options. With parameters in fixed
// memory, an inner call of the same function writes the slots the outer call is filling. The
// formulas therefore treat their operands differently, so that a lost or swapped argument shows in
// the result.
uint8_t f8(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a << 4) ^ b); }
uint8_t g8(uint8_t x) { return f8(x, 1); }
uint16_t f16(uint16_t a, uint16_t b) { return static_cast<uint16_t>(a - b); }
uint16_t g16(uint16_t x) { return f16(x, 0x0101); }
uint32_t f32(uint32_t a, uint32_t b) { return a - b; }
// The difference is cut to 8 bits before the exclusive or: sp(0x30, 0x05, 0x02) forms 0x2E, then
// 0x2E ^ 0x05 = 0x2B.
uint8_t sp(uint8_t plo, uint8_t phi, uint8_t qhi) { return static_cast<uint8_t>(static_cast<uint8_t>(plo - qhi) ^ phi); }
uint16_t k16(uint16_t a, uint8_t b, uint8_t c) { return static_cast<uint16_t>((a - b) ^ c); }

TEST(BenchTradNestedCallsTest, ArgumentsSurviveInnerCallsOfTheSameCallee)
{
    const uint8_t v8 = 0x0C;
    const uint16_t v16 = 0x4000;
    Expectations e;
    // The inner call gives 0x23 and the outer one 0x10 ^ 0x23 = 0x33. Had the inner 2 replaced the
    // outer 1, the result would be 0x20 ^ 0x23 = 0x03.
    e.add("r8a", Kind::U8, f8(1, f8(2, 3)));
    e.add("r8b", Kind::U8, f8(f8(4, 5), 6));
    e.add("r8c", Kind::U8, f8(7, 8) + f8(9, 1));
    e.add("r8d", Kind::U8, f8(0x0A, g8(4)));
    e.add("r8e", Kind::U8, f8(1, f8(2, f8(3, 4))));
    e.add("r8f", Kind::U8, f8(v8, 2 + f8(3, v8)));
    e.add("r8g", Kind::U8, f8(g8(5), g8(6)));
    e.add("r16a", Kind::U16, f16(0x1234, f16(0x5678, 0x0111)));
    e.add("r16b", Kind::U16, f16(f16(0x0100, 2), f16(0x0030, 4)));
    e.add("r16c", Kind::U16, f16(v16, g16(0x2222)));
    e.add("r16d", Kind::U16, f16(0x9000, f16(0x0800, f16(0x0070, 6))));
    e.add("r16e", Kind::U16, f16(3, 1) + f16(0x0200, 0x0100));
    e.add("r16f", Kind::U16, k16(k16(0x1000, 1, 2), 3, 8));
    e.add("r16g", Kind::U16, k16(0x0500, static_cast<uint8_t>(k16(0x0020, 1, 1)), 0x10));
    e.add("r16h", Kind::U16,
          k16(k16(0x0100, 2, 3), static_cast<uint8_t>(k16(0x0040, 5, 6)), static_cast<uint8_t>(k16(0x0007, 8, 9))));
    e.add("r32a", Kind::U32, f32(f32(0x12345678, 0x01010101), f32(0x00100000, 0x00000001)));
    e.add("r32b", Kind::U32, f32(0x80000000, f32(0x40000000, f32(0x20000000, 7))));
    e.add("r8h", Kind::U8, sp(0x30, 0x05, 0x02));
    // The inner results are 0x2B and 0x30, so the subtraction wraps to 0xFB, and 0xFB ^ 0x11
    // leaves 0xEA.
    e.add("r8i", Kind::U8, sp(sp(0x30, 0x05, 0x02), 0x11, sp(0x40, 0x00, 0x10)));
    e.add("r16i", Kind::U16, k16(v16, v8, static_cast<uint8_t>(f16(0x0055, 0x0011))));
    runStorageClasses({"-sca", "-scs", "-sco"}, {"e2e/programs/trad_nested_calls.c"}, e.get());
}

// Recursion through functions with statically stored parameters links
// and runs, unless a function on the cycle has overlaid locals.
TEST(BenchTradNestedCallsTest, RecursionRefusedOnlyThroughActivationRecords)
{
    const char *const program = "e2e/programs/trad_static_recursion.c";
    const std::vector<Bench::Expect> expected = {{"r_down", 1, 5}, {"r_count", 1, 8}};
    runStorageClasses({"-sca", "-scs"}, {program}, expected);

    Bench bench;
    bench.setTraditional(true);
    bench.setCompilerOptions({"-sco"});
    // Failure is the wanted outcome here, so the checks read the log: it has to name count as the
    // offender, leave down unnamed and carry the linker's failure status.
    EXPECT_EQ(Bench::Build::Failed, bench.build({program}));
    EXPECT_NE(bench.log().find("Recursion not supported for functions with locals of \"overlay\" storage "
                               "class: count\n"),
              std::string::npos)
        << bench.log();
    EXPECT_EQ(bench.log().find("class: down"), std::string::npos) << "down has no activation record";
    EXPECT_NE(bench.log().find("-> _kvlink failed with status 1"), std::string::npos) << bench.log();

    // Without count the program links with -sco as well.
    Bench alone;
    alone.setTraditional(true);
    alone.setCompilerOptions({"-sco", "-DDOWN_ONLY"});
    BUILD_OR_SKIP(alone, program);
    RUN_TO_STOP(alone);
    alone.check({{"r_down", 1, 5}});
}

} // namespace
} // namespace e2e
