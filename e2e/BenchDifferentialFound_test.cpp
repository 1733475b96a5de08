// Faults that the differential test (e2e/differential) found, kept as
// bench cases: the program runs in both builds, the optimiser on and off.
#include "BenchProgram_testutil.h"

namespace e2e {
namespace {

// A signed field of `width` bits holding v, divided (or its remainder
// taken) by an unsigned value at least as wide: the field's value taken
// as unsigned char, the divisor converted to unsigned char, the result
// cut to the field and read back signed.
int64_t unsignedFieldStep(int64_t v, unsigned width, bool remainder, uint32_t divisor)
{
    const uint8_t x = static_cast<uint8_t>(v), d = static_cast<uint8_t>(divisor);
    const unsigned r = (remainder ? x % d : x / d) & ((1u << width) - 1);
    return r & (1u << (width - 1)) ? static_cast<int64_t>(r) - (int64_t(1) << width) : r;
}

TEST(BenchDifferentialFoundTest, FoundFaultsStayMended)
{
    Expectations e;
    // Fields of a 7-byte structure a call returns: s = -3, u = the argument.
    e.add("r_call_s", Kind::S8, -3);
    e.add("r_call_u", Kind::U8, 6);
    e.add("r_call_sum", Kind::U8, 2 + 3);
    e.add("r_call_neg", Kind::S16, 1);
    e.add("r_call_fp", Kind::U8, 7);
    // Signed fields divided by unsigned long, char and int values.
    const uint32_t vLong = 163, vChar = 100, vInt = 3;
    e.add("r_mod_a", Kind::S8, unsignedFieldStep(-4, 3, true, vLong));
    e.add("r_div_a", Kind::S8, unsignedFieldStep(-4, 3, false, vChar));
    e.add("r_div_s", Kind::S8, unsignedFieldStep(-2, 3, false, vInt));
    e.add("r_ptr_a", Kind::S8, unsignedFieldStep(-3, 3, false, vChar));
    e.add("r_ptr_s", Kind::S8, unsignedFieldStep(-1, 3, true, vLong));
    e.add("r_slot_a", Kind::S8, unsignedFieldStep(-4, 3, true, vLong));
    e.add("r_slot_s", Kind::S8, unsignedFieldStep(-2, 3, false, vChar));
    // The fields beside them keep their values.
    e.add("r_pad", Kind::U8, 1 + 2 + 3 + 3);
    // Members of the structure a conditional chooses.
    e.add("r_cond_a1", Kind::S16, 0x1111);
    e.add("r_cond_a2", Kind::S16, 0x3333);
    e.add("r_cond_b1", Kind::S8, -2);
    e.add("r_cond_b2", Kind::S8, 5);
    e.add("r_cond_c", Kind::S24, 0x222222);
    e.add("r_cond_s", Kind::S16, 0x55AA);
    e.add("r_cond_sb", Kind::S8, -9);
    e.add("r_cond_nest", Kind::S16, 0x1234);
    // Elements at indexes computed through values wider than an address.
    const unsigned u = 65428;
    const int c = -108;
    e.add("ix_b+" + std::to_string((u >> 5) - 2040), Kind::U8, 7);
    e.add("ix_b+" + std::to_string(u / 16 - 4086), Kind::U8, 8);
    e.add("ix_w+" + std::to_string(2 * (c / 32 + 4)), Kind::S16, 0x1234);
    e.add("ix_l+" + std::to_string(4 * (u % 5000 - 426)), Kind::S32, 0x12345678);
    e.add("r_ix_read", Kind::S16, 0x1234);
    // Folded comparisons are plain chars: ~1, -1 and 1 << 7 at 8 bits.
    e.add("r_fold_not", Kind::S32, -2);
    e.add("r_fold_neg", Kind::S32, -1);
    e.add("r_fold_shift", Kind::S32, -128);
    // Elements whose index subtracts a frame slot from an element, or an
    // element from a frame slot: 2 - 1, 5 - 2, (2 - 70 + 1) & 7.
    e.add("sub_a+1", Kind::U8, 1);
    e.add("sub_b+3", Kind::U8, 2);
    e.add("sub_c+" + std::to_string((2u - 70u + 1u) & 7u), Kind::U8, 3);
    e.add("sub_a+0", Kind::U8, 0);
    e.add("sub_b+0", Kind::U8, 0);
    // Indexes shifted right by a call's count from a value above 4096 in a
    // variable and in a frame slot: 0xF123 >> 12.
    e.add("sh_a+15", Kind::U8, 1);
    e.add("sh_b+15", Kind::U8, 2);
    e.add("sh_a+0", Kind::U8, 0);
    e.add("sh_b+0", Kind::U8, 0);
    // One-bit fields (bit 2 beside fields of 2 and 3 bits) through a
    // pointer and through variable indexes: 1 ^ 1, 0 + 1, 1 << 1, 1 >> 1.
    e.add("ob+1", Kind::U8, 0x19);
    e.add("ob+3", Kind::U8, 0x1D);
    e.add("ob+5", Kind::U8, 0x19);
    e.add("ob+7", Kind::U8, 0x19);
    runBothBuilds("e2e/programs/differential_found.c", e.get());
}

// With integer promotion, in both builds with the optimiser on and off.
TEST(BenchDifferentialFoundTest, PromotedFaultsStayMended)
{
    Expectations e;
    e.add("r_plain", Kind::U8, 1);
    e.add("r_comma_const", Kind::U8, 1);
    e.add("r_comma_var", Kind::U8, 1);
    e.add("r_cast", Kind::U8, 2);
    e.add("r_cast_u", Kind::U8, 2);
    e.add("r_cond", Kind::U8, 2);
    e.add("r_cond_var", Kind::U8, 2);
    for (bool traditional : {false, true})
        for (bool optimise : {true, false}) {
            SCOPED_TRACE(std::string(traditional ? "non-extended build" : "extended build") +
                         (optimise ? ", -Oi+" : ", -Oi+ -O-"));
            Bench bench;
            bench.setTraditional(traditional);
            std::vector<std::string> options{"-Oi+"};
            if (!optimise)
                options.push_back("-O-");
            bench.setCompilerOptions(options);
            BUILD_OR_SKIP(bench, "e2e/programs/differential_found_promoted.c");
            RUN_TO_STOP(bench);
            bench.check(e.get());
        }
}

} // namespace
} // namespace e2e
