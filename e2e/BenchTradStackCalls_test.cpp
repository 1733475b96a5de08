// Calls with auto parameters and results of every width:
// programs/trad_stack_calls.c.
#include "BenchProgram_testutil.h"

namespace e2e {
namespace {

// Passes and returns values of 8 to 32 bits and compares the stored results, in both builds, with
// sums formed here. The operands are named constants where several results depend on them, so
// changing one has to be matched in the target program.
TEST(BenchTradStackCallsTest, ArgumentsAndResultsOfEveryWidth)
{
    const uint8_t x8 = 5;
    const uint16_t x16 = 0x1234;
    const uint32_t x24 = 0x123456, x32 = 0x12345678;
    Expectations e;
    e.add("r8a", Kind::U8, x8);
    e.add("r8b", Kind::U8, 2);
    e.add("r16", Kind::U16, x16 + 3);
    e.add("r24a", Kind::U24, x24 + 0xFF);
    e.add("r24b", Kind::U24, 0xFF01);
    e.add("r32a", Kind::U32, x32 + 0x10000);
    e.add("r32b", Kind::U32, x32 - x16);
    e.add("r32c", Kind::U32, x8);
    e.add("r32d", Kind::U32, 0x12FF0034);
    e.add("r32e", Kind::U32, x32);
    e.add("r32f", Kind::U32, x32 + 1);
    e.add("r8c", Kind::U8, 44);
    e.add("r8d", Kind::U8, 9);
    e.add("r8e", Kind::U8, 66);
    e.add("r32g", Kind::U32, (x32 + 1) + (x32 - 2));
    e.add("r8f", Kind::U8, 5);
    e.add("r8g", Kind::U8, 11);
    e.add("r8h", Kind::U8, 0xA5);
    e.add("r16b", Kind::U16, 0xABCD);
    e.add("r8i", Kind::U8, 0x42);
    e.add("r16c", Kind::U16, 0x0FFE + 3);
    // The host sum is 0x10002, of which the 16-bit result keeps 0x0002.
    e.add("r16d", Kind::U16, 0xFFFF + 3);
    // The u suffixes make this unsigned 32-bit arithmetic, so the sum wraps to 2.
    e.add("r32i", Kind::U32, 0x80000001u + 0x80000001u);
    e.add("r32h", Kind::U32, x32 + 0xFF000000u);
    runBothBuilds("e2e/programs/trad_stack_calls.c", e.get());
}

} // namespace
} // namespace e2e
