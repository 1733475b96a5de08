/*
 * Checks the two agreement tests of the linker by calling them directly on modules built in
 * memory. Each case lists its modules and the exact error text, where an empty text means the link
 * is accepted. A fresh Linker is made for each case, because both the regions and the device
 * members would otherwise carry over. Accepted processor cases go on to compare the device, widths
 * and mode that verifyProcessor stored.
 */
#include <gtest/gtest.h>

#include "LinkFixture_test.h"
#include "UtMisc.h"

namespace {

// One input of a processor case: the type code and the file header flags handed to newModule.
struct Mod {
    uint16_t type;
    uint16_t flags;
};

// A linker whose inputs are modules m0.o, m1.o, ... of the given kinds.
void addModules(Linker &l, const std::list<Mod> &mods)
{
    int n = 0;
    for (const Mod &m : mods)
        l.cCoff.push_back(new Coff(newModule("m" + std::to_string(n++) + ".o", m.type, m.flags)));
}

} // namespace

// The cases cover which module sets the device, how far a generic module may differ from it, and
// which error wins when several apply.
TEST(LinkChecksTest, ProcessorAgreement)
{
    const uint16_t rusk0 = typeOf(KD_FAMILY_RUSK, 0), rusk1 = typeOf(KD_FAMILY_RUSK, 1);
    const uint16_t mell = typeOf(KD_FAMILY_MELL);
    const uint16_t G = F_GENERIC, X = F_EXTENDED;
    struct Case {
        std::list<Mod> mods;
        std::string error;
        uint16_t device; // type of the link's device when accepted
    } cases[] = {
        {{{mell, G | X}}, "", mell},
        // A generic first module only has to share the family of the device.
        {{{rusk0, G}, {rusk1, 0}}, "", rusk1},
        {{{rusk0, G}, {rusk1, G}}, "", rusk0},
        {{{rusk0, 0}, {rusk1, G}, {rusk0, 0}}, "", rusk0},
        {{{rusk0, 0}, {rusk1, 0}}, "processor types do not agree across all input files.", 0},
        {{{rusk0, G}, {mell, G}}, "processor types do not agree across all input files.", 0},
        {{{rusk0, 0}, {0x0001, 0}}, "Unsupported processor type in file 'm1.o'", 0},
        {{{0x0001, 0}}, "Unsupported processor type in file 'm0.o'", 0},
        {{{rusk0, X}, {rusk0, 0}},
         "mixing extended and non-extended mode modules not allowed.", 0},
        // The device check of a module comes before its mode check.
        {{{rusk0, X}, {rusk1, 0}}, "processor types do not agree across all input files.", 0},
    };
    // The unsupported type in m1.o is found only by the second pass, since m0.o is not generic and
    // ends the first one.
    for (const Case &c : cases) {
        Linker l;
        std::string e;
        std::string ok;
        // The regions go in before the device is known, as verifyProcessor is what gives them
        // their widths. Both end at 0xFF, within any address space used here.
        ASSERT_TRUE(l.AddCodePage(region("page", 0, 0xFF, rom), ok));
        ASSERT_TRUE(l.AddDataBank(region("gpr", 0, 0xFF, ram), ok));
        addModules(l, c.mods);
        EXPECT_EQ(c.error.empty(), l.verifyProcessor(e)) << c.error;
        // Also proves that an accepted link leaves the error text empty.
        EXPECT_EQ(c.error, e);
        if (!c.error.empty())
            continue;
        int32_t id = convertQelProcType(c.device);
        EXPECT_EQ(static_cast<unsigned>(id), l.cProcessor);
        EXPECT_EQ(static_cast<unsigned>(getInstSet(id)), l.cInstSet);
        EXPECT_EQ(getRomWidth(id), l.cRomWidthBits);
        EXPECT_EQ(8u, l.cRamWidthBits);
        // The first module decides the mode, so its flag is the expected value even when that
        // module is generic.
        EXPECT_EQ((c.mods.front().flags & X) != 0, l.cExtended);
        // Memories now count in locations of the device's widths.
        EXPECT_EQ(0x100u * ((getRomWidth(id) + 7) / 8), l.cCodePage.front().largestHole());
        // Data locations are one byte wide, so the 0x100 locations from 0 to 0xFF make a hole of
        // 0x100 bytes.
        EXPECT_EQ(0x100u, l.cDataBanks.front().largestHole());
    }
}

// Three ways to set configuration bits are mixed here: the _configuration symbol, .config sections
// and .config_ sections. Repeats are accepted for .config, and for .config_ as long as the
// addresses differ.
TEST(LinkChecksTest, ConfigurationSettings)
{
    // One module of a case: whether it defines _configuration, and its sections as pairs of name
    // and address.
    struct Part {
        bool symbol;
        std::list<std::pair<std::string, uint32_t>> sections;
    };
    const std::string pragma = "cannot be used with either Ostrand KVC's #pragma config "
                               "directive or KVASM's CONFIG directive (found in '";
    struct Case {
        std::list<Part> mods;
        std::string error;
    } cases[] = {
        {{{false, {{".config", 0}}}, {false, {{".config", 0}}}}, ""},
        {{{false, {{".config_1", 0x300000}}}, {false, {{".config_2", 0x300001}}}}, ""},
        {{{true, {}}, {true, {}}},
         "The _CONFIG_DECL macro can only be specified in one module.  Found in 'm1.o', "
         "previously found in 'm0.o'"},
        {{{false, {{".config_1", 0x300000}}}, {false, {{".config_2", 0x300000}}}},
         "Configuration settings have been specified for address 0x00300000 in more than one "
         "object module.  Found in 'm1.o', previously found in 'm0.o'"},
        {{{false, {{".config_a", 7}, {".config_b", 7}}}},
         "Configuration settings have been specified for address 0x00000007 in more than one "
         "object module.  Found in 'm0.o', previously found in 'm0.o'"},
        {{{false, {{".config", 0}}}, {false, {{".config", 0}}}, {false, {{".config_", 1}}}},
         "KVASM's __CONFIG directive (found in 'm1.o') " + pragma + "m2.o')"},
        {{{true, {}}, {false, {{".config", 0}}}},
         "The _CONFIG_DECL macro (found in 'm0.o') cannot be used with KVASM's __CONFIG "
         "directive (found in 'm1.o')"},
        {{{true, {{".config_x", 2}}}}, "The _CONFIG_DECL macro (found in 'm0.o') " + pragma +
                                           "m0.o')"},
    };
    for (const Case &c : cases) {
        Linker l;
        int n = 0;
        for (const Part &p : c.mods) {
            // The type is 0 because the configuration check does not look at the processor.
            Coff *m = new Coff(newModule("m" + std::to_string(n++) + ".o", 0));
            for (const auto &s : p.sections)
                addScn(*m, s.first, STYP_DATA_ROM | STYP_ABS, 1, s.second);
            // An ordinary symbol comes first, so _configuration has to be found by name and not by
            // its place in the table.
            addSym(*m, "other", 1);
            if (p.symbol)
                addSym(*m, "_configuration", N_ABS, C_STAT);
            l.cCoff.push_back(m);
        }
        std::string e;
        EXPECT_EQ(c.error.empty(), l.verifyConfigurationSettings(e)) << c.error;
        EXPECT_EQ(c.error, e);
    }
}
