// Assembly and C in one program: an assembled module (linked as an object,
// or pulled from a library) whose routines C calls and which call C, whose
// initialised data the start-up copies and whose packed table it reads,
// with the access bit of its register operands chosen by the linker.
#include "BenchProgram_testutil.h"

#include "programs/mixed_cases.h"

namespace e2e {
namespace {

const char *const ASM_SOURCE = "e2e/programs/mixed_asm.asm";
const char *const C_SOURCE = "e2e/programs/mixed.c";

// The word at a byte address of the loaded program.
uint16_t programWord(const RuskCore &core, uint32_t address)
{
    return static_cast<uint16_t>(core.programByte(address) | core.programByte(address + 1) << 8);
}

TEST(BenchMixedTest, AssemblyAndCCallEachOther)
{
    // The host's view of what the routines compute.
    const uint8_t table[3] = {0x11, 0x22, 0x33};
    const uint8_t twice = static_cast<uint8_t>(2 * MIXED_X);
    const uint8_t packedFourth = 0x5A;
    Expectations e;
    e.add("r_table0", Kind::U8, table[0]);
    e.add("r_table1", Kind::U8, table[1]);
    e.add("r_word", Kind::U16, 0x4455);
    e.add("r_twice", Kind::U8, twice + packedFourth);
    e.add("r_acs", Kind::U8, twice);
    e.add("r_banked", Kind::U8, twice);
    e.add("r_sum", Kind::U8, table[2] + twice + MIXED_BIAS + 1);

    const char *const labels[2] = {"optimiser on", "optimiser off (-O-)"};
    const std::vector<std::string> options[2] = {{}, {"-O-"}};
    for (int k = 0; k < 4; ++k)  // each build, optimiser on and off
        for (bool fromLibrary : {false, true}) {
            const bool traditional = k >= 2;
            SCOPED_TRACE(std::string(traditional ? "non-extended build, " : "extended build, ") + labels[k % 2] +
                         (fromLibrary ? ", from a library" : ", as an object"));
            Bench bench;
            bench.setTraditional(traditional);
            bench.setCompilerOptions(options[k % 2]);
            ASSERT_EQ(Bench::Build::Ready, bench.assemble(ASM_SOURCE)) << bench.log();
            std::vector<std::string> inputs{"mixed_asm.o"};
            if (fromLibrary) {
                ASSERT_EQ(Bench::Build::Ready, bench.archive("mixed.lib", inputs)) << bench.log();
                inputs = {"./mixed.lib"};   // libraries are not looked for in "."
            }
            const Bench::Build built = bench.build({C_SOURCE}, inputs);
            if (built == Bench::Build::NoCode)
                GTEST_SKIP() << "kvcc has no code yet for what the program needs:\n" << bench.log();
            ASSERT_EQ(Bench::Build::Ready, built) << bench.log();
            RUN_TO_STOP(bench);
            bench.check(e.get());

            // ADDWF asm_banked, F and ADDWF asm_acs, F: the banked register
            // through BSR (a = 1), the access-bank one directly (a = 0).
            uint32_t routine = 0, banked = 0, acs = 0;
            ASSERT_TRUE(bench.address("asm_twice", routine));
            ASSERT_TRUE(bench.address("asm_banked", banked));
            ASSERT_TRUE(bench.address("asm_acs", acs));
            EXPECT_EQ(0x250u, banked);
            // The access bank's RAM: 0x60-0x7F in extended mode, where the
            // low part serves frame-relative operands; all of 0x00-0x7F without.
            EXPECT_TRUE(acs >= (traditional ? 0x00u : 0x60u) && acs <= 0x7Fu) << acs;
            EXPECT_EQ(0x2700 | (banked & 0xFF), programWord(bench.core(), routine + 10));
            EXPECT_EQ(0x2600 | (acs & 0xFF), programWord(bench.core(), routine + 12));
        }
}

} // namespace
} // namespace e2e
