// More faults that the differential test (e2e/differential) found, kept as
// bench cases: the program runs in both builds, the optimiser on and off.
#include "BenchProgram_testutil.h"

namespace e2e {
namespace {

struct Rec {
    int64_t a, b, c;
};

void addRec(Expectations &e, const std::string &name, const Rec &r)
{
    e.add(name + "+0", Kind::S16, r.a);
    e.add(name + "+2", Kind::S8, r.b);
    e.add(name + "+3", Kind::S24, r.c);
}

TEST(BenchDifferentialFound2Test, FoundFaultsStayMended)
{
    Expectations e;
    // Structure conditionals whose arm is a comma ending in a call (make(k)
    // is base with a = k) or in another conditional.
    const Rec other{0x0F0F, 9, 0x0A0B0C};
    auto made = [](int64_t k) { return Rec{k, -5, 0x345678}; };
    const struct {
        const char *result, *effect;
        Rec value;
        int64_t effectValue;
    } arms[] = {
        {"r_taken", "s_taken", made(100), 1},   {"r_skipped", "s_skipped", other, 0},
        {"r_else", "s_else", made(300), 300},   {"r_nested", "s_nested", made(600), 6},
        {"r_inner", "s_inner", made(700), 7},   {"r_test", "s_test", made(800), 8},
        {"r_deep", "s_deep", made(900), 9},     {"r_ret", "s_ret", made(1000), 10},
        {"r_local", "s_local", made(1100), 11},
    };
    for (const auto &arm : arms) {
        addRec(e, arm.result, arm.value);
        e.add(arm.effect, Kind::S16, arm.effectValue);
    }
    e.add("r_pass", Kind::S16, 400 - 5);
    e.add("s_pass", Kind::S16, 4);
    e.add("r_member", Kind::S16, 500);
    e.add("s_member", Kind::S16, 5);

    // Relations of a value in PRODL with a multiplying assignment of a
    // frame slot (2 *= 3): <, >, <=, >=, ==, != and then swapped.
    auto relations = [](int64_t x, int64_t y) {
        return std::vector<int64_t>{x < y, x > y, x <= y, x >= y, x == y, x != y,
                                    y < x, y > x, y <= x, y >= x, y == x, y != x};
    };
    const struct {
        const char *name;
        std::vector<int64_t> values;
    } tables[] = {
        {"cmp_s", relations(-5, 6)},
        {"cmp_u", relations(251, 6)},
        {"cmp_p", {15 < 6, 15 > 6, 15 < 6, 15 > 6, 6 < 15, 6 > 15}},
        {"cmp_f", {3 < 6, 3 > 6, 3 == 6, 3 < 6, 3 >= 6, 6 <= 3}},
        {"cmp_i", {-5 < 6, -5 > 6, -5 == 6, 6 < -5, 6 > -5, 6 != -5}},
    };
    for (const auto &table : tables)
        for (size_t i = 0; i < table.values.size(); ++i)
            e.add(std::string(table.name) + "+" + std::to_string(i), Kind::U8, table.values[i]);
    e.add("slot_s", Kind::S8, 6);
    e.add("slot_u", Kind::U8, 6);
    e.add("slot_i", Kind::S16, 6);
    // A call's result in PRODL:PRODH beside a value that calls too.
    e.add("r_sum8", Kind::S8, 100 + 2);
    e.add("r_call_sum", Kind::S16, 7 * 100 + 2);
    e.add("r_call_diff", Kind::S16, 7 * 100 - 2);
    // The value of a shifting assignment of the frame's first slot.
    e.add("r_shl", Kind::U8, (7 << 3) < 15);
    e.add("r_shr", Kind::U8, (56 >> 3) > 15);
    e.add("r_shifts", Kind::U8, 1);
    runBothBuilds("e2e/programs/differential_found2.c", e.get());
}

} // namespace
} // namespace e2e
