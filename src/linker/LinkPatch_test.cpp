/*
 * Checks relocation patching at three depths: single records handed to doPatch, the patchSections
 * phase on a small placed link, and whole links from object files to an output. The table tests
 * put records through apply, which lays two words out as section contents, patches them and reads
 * them back. runCases then compares the words and the message, and demands that a refused record
 * leaves both words unchanged. Tests that depend on a device's pages or banks look one up with
 * deviceWhere and store its number in the linker before patching.
 */
#include <gtest/gtest.h>

#include "LinkFixture_test.h"
#include "kdreloc.h"

#include <functional>
#include <vector>

namespace {

// One relocation applied to two instruction words through the family's
// patcher; the words afterwards, or the error.
struct Outcome {
    bool ok;
    // Read back whether or not doPatch succeeded, so that a refused relocation can be checked for
    // stray writes.
    uint16_t w0, w1;
    std::string err;
};

// r_vaddr and r_symndx keep the values of a newly made reloc, and the cases expect these to mean
// the first word and the sole symbol. `start` is therefore also the address of the patched
// instruction, from which relative branches are measured.
Outcome apply(Linker &l, uint16_t type, uint32_t value, int16_t addend = 0, uint16_t w0 = 0,
              uint16_t w1 = 0, uint32_t start = 0, const std::string &name = "sym")
{
    Coff::StringTable strings;
    std::vector<syment> syms(1);
    Coff::setName(syms[0], strings, name);
    syms[0].n_value = value;
    uint8_t bytes[4] = {uint8_t(w0), uint8_t(w0 >> 8), uint8_t(w1), uint8_t(w1 >> 8)};
    Data d(4, bytes);
    reloc r;
    r.r_type = type;
    r.r_offset = addend;
    Outcome o;
    o.ok = l.doPatch(start, d, r, syms, strings, o.err);
    o.w0 = uint16_t(d.bytes()[0] | d.bytes()[1] << 8);
    o.w1 = uint16_t(d.bytes()[2] | d.bytes()[3] << 8);
    return o;
}

// A device of the family for which `pred` holds; 0 when there is none.
int32_t deviceWhere(InstSet family, const std::function<bool(int32_t)> &pred)
{
    // The family is tested first, so `pred` is asked about devices of that family alone. The
    // lowest matching number wins, and since the search begins at 1 a result of 0 is free to mean
    // that none was found.
    for (int32_t id = 1; id <= 376; ++id)
        if (getInstSet(id) == family && pred(id))
            return id;
    return 0;
}

// One row for runCases. When `err` is set, e0 and e1 are not read and stand as zeros in the
// tables, because the words are then compared with w0 and w1.
struct Case {
    uint16_t type;
    uint32_t value;
    int16_t addend;
    uint16_t w0, w1;      // words before
    uint16_t e0, e1;      // words after (when accepted)
    const char *err;      // expected message, null when accepted
};

void runCases(Linker &l, const std::vector<Case> &cases, uint32_t start = 0)
{
    for (const Case &c : cases) {
        Outcome o = apply(l, c.type, c.value, c.addend, c.w0, c.w1, start);
        // The rows of a table share the same checks, so without this trace a failure would not
        // tell which row it came from.
        SCOPED_TRACE("type " + std::to_string(c.type) + " value " + std::to_string(c.value));
        if (c.err) {
            EXPECT_FALSE(o.ok);
            EXPECT_EQ(c.err, o.err);
            EXPECT_EQ(c.w0, o.w0) << "nothing written";
            EXPECT_EQ(c.w1, o.w1) << "nothing written";
        } else {
            EXPECT_TRUE(o.ok) << o.err;
            EXPECT_EQ(c.e0, o.w0);
            EXPECT_EQ(c.e1, o.w1);
        }
    }
}

// Repeats the constant of the same name in LinkPatch.cpp, which its unnamed namespace hides from
// here; a change of wording must be made in both.
const char *const kUnsupported = "unsupported relocation type.";
const char *const kCallOdd = "Symbol 'sym' is not word-aligned.\n"
                             "It can not be used as the target of a call or goto instruction.";
// Differs from kCallOdd in "cannot" against "can not", since doPatchRusk words the two messages
// separately and they are compared exactly.
const char *const kBranchOdd = "Symbol 'sym' is not word-aligned.\n"
                               "It cannot be used as the target of a call or goto instruction.";
const char *const kRange = "Symbol 'sym' out of range of relative branch instruction.";

} // namespace

TEST(LinkPatchTest, RuskFieldTypes)
{
    LinkSetup s(KD_FAMILY_RUSK);
    // The bits around a field show what patching must keep. For RELOCT_GOTO 0x1FFFFE is shifted to
    // 0xFFFFF, whose low eight bits turn 0xEF00 into 0xEFFF. RELOCT_IBANKSEL takes 3 from 0x345
    // and has to clear old ones as well, so 0xFFFF becomes 0xFF03. RELOCT_ALL must stop at 16 bits
    // and leave the 0x5678 behind it alone.
    runCases(s.l, {
        {RELOCT_CALL, 0x1234, 0, 0xEC00, 0xF000, 0xEC1A, 0xF000, nullptr},
        {RELOCT_CALL2, 0x1234, 0, 0xF000, 0, 0xF009, 0, nullptr},
        {RELOCT_CALL, 0x1235, 0, 0xEC00, 0, 0, 0, kCallOdd},
        {RELOCT_GOTO, 0x1FFFFE, 0, 0xEF00, 0, 0xEFFF, 0, nullptr},
        {RELOCT_GOTO, 0x0FFF, 0, 0xEF00, 0, 0, 0, kCallOdd},
        {RELOCT_CALL2, 0x1FFFFF, 0, 0xF000, 0, 0xFFFF, 0, nullptr}, // no alignment check
        {RELOCT_LOW, 0x2345, 0, 0xAB00, 0, 0xAB45, 0, nullptr},
        {RELOCT_HIGH, 0x0100, -1, 0x0EFF, 0, 0x0E00, 0, nullptr},
        {RELOCT_UPPER, 0x12345, 0, 0x0E00, 0, 0x0E01, 0, nullptr},
        {RELOCT_BANKSEL, 0x345, 0, 0x0100, 0, 0x0103, 0, nullptr},
        {RELOCT_IBANKSEL, 0x345, 0, 0xFFFF, 0, 0xFF03, 0, nullptr},
        {RELOCT_MOVLB, 0x0F80, 0, 0x0100, 0, 0x010F, 0, nullptr},
        {RELOCT_ALL, 0xBEEF, 0, 0x1234, 0x5678, 0xBEEF, 0x5678, nullptr},
        {RELOCT_F, 0x2345, 0, 0x6E00, 0, 0x6E45, 0, nullptr},
        {RELOCT_FF1, 0xABC, 0, 0xC000, 0, 0xCABC, 0, nullptr},
        {RELOCT_FF2, 0xFFC, 0, 0xF000, 0, 0xFFFC, 0, nullptr},
        {RELOCT_FF2, 0xFFF, 0, 0xF000, 0, 0, 0,
         "TOSU cannot be used as the destination of a MOVFF or MOVSF instruction."},
        {RELOCT_FF2, 0xFFE, 0, 0xF000, 0, 0, 0,
         "TOSH cannot be used as the destination of a MOVFF or MOVSF instruction."},
        {RELOCT_FF2, 0xFFD, 0, 0xF000, 0, 0, 0,
         "TOSL cannot be used as the destination of a MOVFF or MOVSF instruction."},
        {RELOCT_FF2, 0xFF9, 0, 0xF000, 0, 0, 0,
         "PCL cannot be used as the destination of a MOVFF or MOVSF instruction."},
        {RELOCT_FF2, 0x1FFE, 0, 0xF000, 0, 0xFFFE, 0, nullptr}, // whole value compared
        {RELOCT_LFSR1, 0xA55, 0, 0xEE00, 0, 0xEE0A, 0, nullptr},
        {RELOCT_LFSR2, 0xA55, 0, 0xF000, 0, 0xF055, 0, nullptr},
    });
    for (uint16_t t : {0, 5, 7, 11, 12, 23, 24, 33, 34, 200})
        runCases(s.l, {{t, 0x1234, 0, 0x1111, 0x2222, 0, 0, kUnsupported}});
}

TEST(LinkPatchTest, RuskRelativeBranches)
{
    LinkSetup s(KD_FAMILY_RUSK);
    const uint32_t at = 0x1000; // the branch instruction's address
    // Passed to runCases as `start`, so distances are taken from here. The pairs +2048 and +2050,
    // and -2046 and -2048, straddle the limits of the 11-bit field; the conditional form does the
    // same with +256 and +258, and -254 and -256. A target at +3 gives n = 1, which is in range
    // but odd, so the alignment message appears.
    runCases(s.l, {
        {RELOCT_BRA, at + 2048, 0, 0xD000, 0, 0xD3FF, 0, nullptr}, // +1023 words
        {RELOCT_BRA, at + 2050, 0, 0xD000, 0, 0, 0, kRange},
        {RELOCT_BRA, at - 2046, 0, 0xD000, 0, 0xD400, 0, nullptr}, // -1024 words
        {RELOCT_BRA, at - 2048, 0, 0xD000, 0, 0, 0, kRange},
        {RELOCT_BRA, at + 3, 0, 0xD000, 0, 0, 0, kBranchOdd},
        {RELOCT_CONDBRA, at, 0, 0xE000, 0, 0xE0FF, 0, nullptr},        // n = -2
        {RELOCT_CONDBRA, at + 256, 0, 0xE000, 0, 0xE07F, 0, nullptr},
        {RELOCT_CONDBRA, at - 254, 0, 0xE000, 0, 0xE080, 0, nullptr},
        {RELOCT_CONDBRA, at + 258, 0, 0xE000, 0, 0, 0, kRange},
        {RELOCT_CONDBRA, at - 256, 0, 0xE000, 0, 0, 0, kRange},
        {RELOCT_CONDBRA, at + 5, 0, 0xE000, 0, 0, 0, kBranchOdd},
    }, at);
    // The message names a section reference without its leading full stop.
    Outcome o = apply(s.l, RELOCT_BRA, 0x9000, 0, 0, 0, 0, ".code");
    EXPECT_EQ("Symbol 'code' out of range of relative branch instruction.", o.err);
}

TEST(LinkPatchTest, RuskAccessBit)
{
    LinkSetup none(KD_FAMILY_RUSK);
    EXPECT_EQ(0x0100, apply(none.l, RELOCT_ACCESS, 0x10, 0, 0x0000).w0) << "no access bank";

    LinkSetup s(KD_FAMILY_RUSK);
    s.access("acs0", 0x000, 0x05F);
    s.access("acs1", 0xF60, 0xFFF);
    // The first and last address of both banks must clear bit 8, turning 0x6F10 into 0x6E10, which
    // shows that the ends are inclusive.
    for (uint32_t v : {0x000u, 0x05Fu, 0xF60u, 0xFFFu})
        EXPECT_EQ(0x6E10, apply(s.l, RELOCT_ACCESS, v, 0, 0x6F10).w0) << v;
    // Addresses outside the banks, two of them next to an end. The word starts with the bit clear,
    // so an instruction left unpatched would fail.
    for (uint32_t v : {0x060u, 0xF5Fu, 0x1000u})
        EXPECT_EQ(0x6F10, apply(s.l, RELOCT_ACCESS, v, 0, 0x6E10).w0) << v;
}

TEST(LinkPatchTest, RuskSectionSizesAndEnds)
{
    LinkSetup s(KD_FAMILY_RUSK);
    // Sizes are entered directly, so no section has to be placed. The keys carry no full stop,
    // although the references below do.
    s.l.cScnSize["sec"] = 0x20;
    s.l.cScnSize["big"] = 0x123456;
    struct C {
        uint16_t type;
        const char *name;
        uint32_t value; // the reference's value: the section's start
        int16_t addend;
        uint16_t expected;
    } cases[] = {
        {RELOCT_SCNEND_LOW, ".sec", 0x300, 0, 0x1F},
        {RELOCT_SCNEND_HIGH, ".sec", 0x300, 0, 0x03},
        {RELOCT_SCNEND_UPPER, ".big", 0x10000, 0, 0x13},
        {RELOCT_SCNEND_LFSR1, ".sec", 0x3F0, 0, 0x04},
        {RELOCT_SCNEND_LFSR2, ".sec", 0x3F0, 0, 0x0F},
        {RELOCT_SCNSZ_LOW, ".sec", 0x300, 1, 0x21},
        {RELOCT_SCNSZ_HIGH, ".big", 0, 0, 0x34},
        {RELOCT_SCNSZ_UPPER, ".big", 0, 0, 0x12},
        {RELOCT_SCNSZ_LOW, ".none", 0x300, 5, 0x05}, // unknown section: size 0
    };
    // For .big the end is 0x10000 + 0x123456 - 1 = 0x133455, whose upper byte is 0x13. For .sec at
    // 0x3F0 it is 0x40F, split into 0x4 for RELOCT_SCNEND_LFSR1 and 0x0F for RELOCT_SCNEND_LFSR2.
    for (const C &c : cases)
        EXPECT_EQ(c.expected, apply(s.l, c.type, c.value, c.addend, 0, 0, 0, c.name).w0)
            << c.type << " " << c.name;
    // cScnSize has an entry for this name, yet the missing full stop alone makes doPatchRusk
    // refuse it.
    Outcome o = apply(s.l, RELOCT_SCNSZ_LOW, 0, 0, 0, 0, 0, "sec");
    EXPECT_FALSE(o.ok);
    EXPECT_NE(std::string::npos, o.err.find("not a section reference")) << o.err;
}

TEST(LinkPatchTest, NeddTypes)
{
    LinkSetup s(KD_FAMILY_NEDD);
    const int32_t id = s.id;
    // Finds the lowest 16-bit address in `bank` for which isGpr agrees with `gpr`, or 0xFFFFFFFF
    // when there is none. The result of isGpr is reduced to true or false first, since it is
    // compared with a bool.
    auto addrOf = [id](uint16_t bank, bool gpr) {
        for (uint32_t a = 0; a < 0x10000; ++a)
            if (getDataBankNumber(id, a) == bank && (isGpr(id, a) != 0) == gpr)
                return a;
        return 0xFFFFFFFFu;
    };
    const uint32_t gpr1 = addrOf(1, true), sfr1 = addrOf(1, false), bank2 = addrOf(2, true);
    // These checks end the test, because the value for "not found" would otherwise be patched in
    // as an address.
    ASSERT_NE(0xFFFFFFFFu, gpr1);
    ASSERT_NE(0xFFFFFFFFu, sfr1);
    ASSERT_NE(0xFFFFFFFFu, bank2);
    // A call target of 0x3456 loses the bits above its 13 and adds 0x1456 to 0xE000. RELOCT_P
    // writes 0x15 into bits 8-12 alone, so 0xFFFF becomes 0xF5FF. The bank selections replace the
    // first word whole and leave 0x7777 in the second.
    runCases(s.l, {
        {RELOCT_CALL, 0x3456, 0, 0xE000, 0, 0xF456, 0, nullptr},
        {RELOCT_GOTO, 0x1FFF, 0, 0xC000, 0, 0xDFFF, 0, nullptr},
        {RELOCT_HIGH, 0x1234, 0, 0xB000, 0, 0xB012, 0, nullptr},
        {RELOCT_LOW, 0x1234, 0, 0xB000, 0, 0xB034, 0, nullptr},
        {RELOCT_P, 0x15, 0, 0xFFFF, 0, 0xF5FF, 0, nullptr},
        {RELOCT_PAGESEL, 0x1234, 0, 0xFFFF, 0xFFFF, 0xB012, 0x0103, nullptr},
        {RELOCT_PAGESEL_WREG, 0x1234, 0, 0, 0, 0xB012, 0x0103, nullptr},
        {RELOCT_BANKSEL, gpr1, 0, 0xFFFF, 0x7777, 0xBA10, 0x7777, nullptr},
        {RELOCT_BANKSEL, sfr1, 0, 0xFFFF, 0x7777, 0xB801, 0x7777, nullptr},
        {RELOCT_IBANKSEL, gpr1, 0, 0, 0, 0xBA10, 0, nullptr},
        {RELOCT_ALL, 0xBEEF, 0, 0, 0, 0xBEEF, 0, nullptr},
        {RELOCT_F, 0x1234, 0, 0x6A00, 0, 0x6A34, 0, nullptr},
        {RELOCT_MOVLR, bank2, 0, 0xFFFF, 0, 0xFF2F, 0, nullptr},
        {RELOCT_MOVLB, bank2, 0, 0xFFFF, 0, 0xFFF2, 0, nullptr},
    });
    for (uint16_t t : {0, 11, 14, 19, 22, 24, 33})
        runCases(s.l, {{t, 0x10, 0, 0x1111, 0x2222, 0, 0, kUnsupported}});
}

TEST(LinkPatchTest, LornTypes)
{
    LinkSetup s(KD_FAMILY_LORN);
    // The 8-bit call field takes 0xFF from 0x1FF. RELOCT_TRIS cuts 0xFF to 7 without an error,
    // while RELOCT_TRIS_4BIT accepts 5 and 9 and refuses their neighbours 4 and 10.
    runCases(s.l, {
        {RELOCT_CALL, 0x1FF, 0, 0x900, 0, 0x9FF, 0, nullptr},
        {RELOCT_GOTO, 0x3FF, 0, 0xA00, 0, 0xBFF, 0, nullptr},
        {RELOCT_HIGH, 0x1234, 0, 0xC00, 0, 0xC12, 0, nullptr},
        {RELOCT_LOW, 0x1234, 0, 0xC00, 0, 0xC34, 0, nullptr},
        {RELOCT_BANKSEL, 0x30, 0, 0, 0, 0x5A4, 0x4C4, nullptr},
        {RELOCT_IBANKSEL, 0x50, 0, 0, 0, 0x4A4, 0x5C4, nullptr},
        {RELOCT_ALL, 0xABCD, 0, 0, 0, 0xABCD, 0, nullptr},
        {RELOCT_F, 0x3F, 0, 0x200, 0, 0x21F, 0, nullptr},
        {RELOCT_TRIS, 0xFF, 0, 0x000, 0, 0x007, 0, nullptr},
        {RELOCT_TRIS_4BIT, 5, 0, 0x000, 0, 0x005, 0, nullptr},
        {RELOCT_TRIS_4BIT, 9, 0, 0x000, 0, 0x009, 0, nullptr},
        {RELOCT_TRIS_4BIT, 4, 0, 0x000, 0, 0, 0,
         "TRIS argument is out of range (0x00000004 not between 0x05 and 0x09)"},
        {RELOCT_TRIS_4BIT, 10, 0, 0x000, 0, 0, 0,
         "TRIS argument is out of range (0x0000000a not between 0x05 and 0x09)"},
    });
    for (uint16_t t : {0, 5, 12, 13, 19, 23, 34})
        runCases(s.l, {{t, 0x10, 0, 0x1111, 0x2222, 0, 0, kUnsupported}});
}

TEST(LinkPatchTest, LornPageSelection)
{
    struct C {
        uint32_t pages;
        uint32_t target;
        uint16_t e0, e1;
    } cases[] = {
        {1, 0x600, 0x1111, 0x2222}, // one page: both words as they were
        {2, 0x200, 0x5A3, 0x2222},  // two pages: the first word only
        {2, 0x000, 0x4A3, 0x2222},
        {4, 0x600, 0x5A3, 0x5C3},
        {4, 0x400, 0x4A3, 0x5C3},
    };
    for (const C &c : cases) {
        int32_t id = deviceWhere(KD_FAMILY_LORN,
                                 [&](int32_t d) { return getNumberOfPages(d) == c.pages; });
        // A page count that no device has is a failure here, though the other rows still run;
        // MellBankAndPageSelection leaves such rows out with a printed note.
        if (id == 0) {
            ADD_FAILURE() << "no Lorn device with " << c.pages << " pages";
            continue;
        }
        LinkSetup s(KD_FAMILY_LORN);
        // doPatchLorn asks for the page count by this number, so it must replace the fixture's own
        // device.
        s.l.cProcessor = static_cast<unsigned>(id);
        // Both types take the same branch in doPatchLorn and must give the same words. Target
        // 0x600 has bits 9 and 10 set, hence BSF in both words; 0x400 has bit 9 clear, so the
        // first becomes BCF, 0x4A3.
        for (uint16_t t : {RELOCT_PAGESEL, RELOCT_PAGESEL_BITS}) {
            Outcome o = apply(s.l, t, c.target, 0, 0x1111, 0x2222);
            EXPECT_TRUE(o.ok) << o.err;
            EXPECT_EQ(c.e0, o.w0) << c.pages << " pages, target " << c.target;
            EXPECT_EQ(c.e1, o.w1) << c.pages << " pages, target " << c.target;
        }
    }
}

TEST(LinkPatchTest, MellTypes)
{
    LinkSetup s(KD_FAMILY_MELL);
    // 0x0ABC keeps its low 11 bits, 0x2BC, which make 0xFABC and 0x2ABC. RELOCT_F writes seven
    // bits, so bit 7 of 0x0080 survives and the result is 0x00FF.
    runCases(s.l, {
        {RELOCT_CALL, 0x0ABC, 0, 0xF800, 0, 0xFABC, 0, nullptr},
        {RELOCT_GOTO, 0x0ABC, 0, 0x2800, 0, 0x2ABC, 0, nullptr},
        {RELOCT_HIGH, 0x1234, 0, 0x3000, 0, 0x3012, 0, nullptr},
        {RELOCT_LOW, 0x1234, 0, 0x3000, 0, 0x3034, 0, nullptr},
        {RELOCT_PAGESEL, 0x0812, 0, 0, 0, 0x3008, 0x008A, nullptr},
        {RELOCT_PAGESEL_WREG, 0x0812, 0, 0, 0, 0x3008, 0x008A, nullptr},
        {RELOCT_ALL, 0x3FFF, 0, 0, 0, 0x3FFF, 0, nullptr},
        {RELOCT_F, 0xFF, 0, 0x0080, 0, 0x00FF, 0, nullptr},
    });
    for (uint16_t t : {0, 5, 11, 12, 13, 19, 33})
        runCases(s.l, {{t, 0x10, 0, 0x1111, 0x2222, 0, 0, kUnsupported}});
}

TEST(LinkPatchTest, MellBankAndPageSelection)
{
    struct C {
        uint16_t type;
        bool byBanks;   // the device is picked by its banks, else by its pages
        uint32_t count; // banks or pages of the device
        uint32_t value;
        uint16_t e0, e1;
    } cases[] = {
        {RELOCT_BANKSEL, true, 4, 0x1A0, 0x1683, 0x1703},
        {RELOCT_BANKSEL, true, 4, 0x020, 0x1283, 0x1303},
        {RELOCT_BANKSEL, true, 2, 0x1A0, 0x1683, 0x2222},
        {RELOCT_BANKSEL, true, 1, 0x1A0, 0x1111, 0x2222},
        {RELOCT_IBANKSEL, true, 4, 0x120, 0x1783, 0x2222},
        {RELOCT_IBANKSEL, true, 4, 0x020, 0x1383, 0x2222},
        {RELOCT_IBANKSEL, true, 2, 0x120, 0x1111, 0x2222},
        {RELOCT_PAGESEL_BITS, false, 4, 0x1800, 0x158A, 0x160A},
        {RELOCT_PAGESEL_BITS, false, 2, 0x0800, 0x158A, 0x2222},
        {RELOCT_PAGESEL_BITS, false, 1, 0x1800, 0x1111, 0x2222},
    };
    for (const C &c : cases) {
        int32_t id = deviceWhere(KD_FAMILY_MELL, [&](int32_t d) {
            return (c.byBanks ? getNumberOfBanks(d) : getNumberOfPages(d)) == c.count;
        });
        if (id == 0) {
            std::cout << "no Mell device with " << c.count << (c.byBanks ? " banks" : " pages")
                      << "; case left out\n";
            continue;
        }
        LinkSetup s(KD_FAMILY_MELL);
        s.l.cProcessor = static_cast<unsigned>(id);
        // The starting words show what was written: a count of 1 keeps both and a count of 2 keeps
        // the second. RELOCT_IBANKSEL differs, with no word written for two banks and one for
        // four.
        Outcome o = apply(s.l, c.type, c.value, 0, 0x1111, 0x2222);
        EXPECT_TRUE(o.ok) << o.err;
        EXPECT_EQ(c.e0, o.w0) << c.type << " on " << c.count;
        EXPECT_EQ(c.e1, o.w1) << c.type << " on " << c.count;
    }
}

// Fields beyond the section's contents and symbol indexes beyond the symbol
// table are refused before anything is written.
TEST(LinkPatchTest, RelocationOutsideTheContents)
{
    struct C {
        InstSet family;
        uint16_t type;
        uint32_t vaddr;
        uint32_t symndx;
        const char *err;
    } cases[] = {
        {KD_FAMILY_RUSK, RELOCT_LOW, 4, 0,
         "relocation at offset 0x00000004 lies outside the section's contents."},
        {KD_FAMILY_RUSK, RELOCT_ALL, 3, 0,
         "relocation at offset 0x00000003 lies outside the section's contents."},
        {KD_FAMILY_RUSK, RELOCT_LOW, 0xFFFFFFFF, 0,
         "relocation at offset 0xffffffff lies outside the section's contents."},
        {KD_FAMILY_NEDD, RELOCT_PAGESEL, 2, 0,
         "relocation at offset 0x00000002 lies outside the section's contents."},
        {KD_FAMILY_LORN, RELOCT_BANKSEL, 2, 0,
         "relocation at offset 0x00000002 lies outside the section's contents."},
        {KD_FAMILY_MELL, RELOCT_PAGESEL, 2, 0,
         "relocation at offset 0x00000002 lies outside the section's contents."},
        {KD_FAMILY_MELL, RELOCT_CALL, 0, 1,
         "relocation names symbol index 1, which is outside the symbol table."},
        {KD_FAMILY_RUSK, RELOCT_CALL, 0, 7,
         "relocation names symbol index 7, which is outside the symbol table."},
    };
    // A 16-bit field at offset 3 would end in byte 4, one past the contents. The two-word
    // sequences at offset 2 would fit by half, and must not write even that half.
    for (const C &c : cases) {
        LinkSetup s(c.family);
        Coff::StringTable strings;
        std::vector<syment> syms(1);
        Coff::setName(syms[0], strings, "sym");
        Data d(4, "\x11\x11\x22\x22");
        reloc r;
        r.r_type = c.type;
        r.r_vaddr = c.vaddr;
        r.r_symndx = c.symndx;
        std::string err;
        EXPECT_FALSE(s.l.doPatch(0, d, r, syms, strings, err));
        EXPECT_EQ(c.err, err);
        EXPECT_TRUE(Data(4, "\x11\x11\x22\x22") == d) << "nothing written";
    }
    // A byte field that ends the contents is inside them.
    LinkSetup s(KD_FAMILY_RUSK);
    Coff::StringTable strings;
    std::vector<syment> syms(1);
    Coff::setName(syms[0], strings, "sym");
    syms[0].n_value = 0xAB;
    // Three bytes hold no whole word at offset 2, but an 8-bit field there needs byte 2 alone. The
    // length has to be passed because the text consists of zero bytes.
    Data d(3, "\x00\x00\x00");
    reloc r;
    r.r_type = RELOCT_LOW;
    r.r_vaddr = 2;
    std::string err;
    EXPECT_TRUE(s.l.doPatch(0, d, r, syms, strings, err)) << err;
    EXPECT_EQ(0xAB, d.bytes()[2]);
}

TEST(LinkPatchTest, BitPrimitives)
{
    Data d(4, "\xFF\x00\xFF\x00");
    // 0x5A is 1011010 in binary. Its low five bits go to bits 3-7 of byte 1, giving 0xD0, and the
    // upper two, 10, to bits 0-1 of byte 2, turning 0xFF into 0xFE.
    Linker::patch(d, 1, 0x5A5, 4, 3, 7); // bits 4-10 of 0x5A5 = 0x5A
    EXPECT_TRUE(Data(4, "\xFF\xD0\xFE\x00") == d);
    Linker::bitToggle(d, 31, true);
    Linker::bitToggle(d, 0, false);
    EXPECT_TRUE(Data(4, "\xFE\xD0\xFE\x80") == d);
}

// The phase: each module's relocations against its own contents and its
// own part of the section; the message names file and section.
TEST(LinkPatchTest, PhaseAppliesEachModulesPart)
{
    LinkSetup s(KD_FAMILY_RUSK);
    s.l.AddStripSection(".cinit");
    s.code("page", 0x200, 0x3FF);
    Coff &a = s.module("a.o");
    addScn(a, ".code", STYP_TEXT, 4);
    addScn(a, ".plain", STYP_TEXT, 2); // no relocations: left as it was
    a.cRawData[".plain"] = Data(2, "\x34\x12");
    Coff &b = s.module("b.o");
    addScn(b, ".code", STYP_TEXT, 4);
    addSym(b, "here", 1, C_STAT); // value 0: the start of b.o's part
    reloc r;
    r.r_type = RELOCT_BRA;
    r.r_symndx = 0;
    b.cRelocs[".code"].push_back(r);
    b.cRawData[".code"] = Data(4, "\x00\xD0\x00\x00");
    // The order of these steps matters: patchSections asks where a module's part was loaded, and
    // the branch distance uses the symbol value that relocateSymbols has turned from 0 into an
    // address.
    ASSERT_TRUE(s.place()) << s.e;
    ASSERT_TRUE(s.l.loadSections(s.e)) << s.e;
    ASSERT_TRUE(s.l.relocateSymbols(s.e));
    ASSERT_TRUE(s.l.patchSections(s.e)) << s.e;
    // A branch to itself: measured from b.o's part, the word offset is -1.
    EXPECT_TRUE(Data(4, "\xFF\xD7\x00\x00") == s.l.cCoff.back()->cRawData[".code"]);
    // a.o has a section of the same name but no relocations for it, so b.o's record must not touch
    // these bytes.
    EXPECT_TRUE(Data(4) == s.l.cCoff.front()->cRawData[".code"]);
    EXPECT_TRUE(Data(2, "\x34\x12") == s.l.cCoff.front()->cRawData[".plain"]);

    // The link stays placed, so patchSections can be run again with other records. The symbol
    // value set below comes after relocateSymbols and is therefore used as it stands.
    b.cRelocs[".code"].clear();
    r.r_type = RELOCT_FF2;
    b.cRelocs[".code"].push_back(r);
    b.cSymTab[0].n_value = 0xFFE;
    EXPECT_FALSE(s.l.patchSections(s.e));
    EXPECT_EQ("file 'b.o', section '.code', TOSH cannot be used as the destination of a MOVFF "
              "or MOVSF instruction.",
              s.e);

    b.cRelocs[".code"].clear();
    r.r_type = RELOCT_LOW;
    r.r_vaddr = 4;
    b.cRelocs[".code"].push_back(r);
    EXPECT_FALSE(s.l.patchSections(s.e));
    EXPECT_EQ("file 'b.o', section '.code', relocation at offset 0x00000004 lies outside the "
              "section's contents.",
              s.e);
}

// A whole link: the patched call reaches the output; a failing relocation
// ends the link naming file and section, and no output is written.
TEST(LinkPatchTest, WholeLinkPatchesOrFails)
{
    for (uint32_t target : {0x84u, 0x85u}) {
        // Made anew for each target, so that the output of the first link is not there when the
        // second checks that none was written.
        ScratchDir dir;
        InDir in(dir.dir());
        ASSERT_TRUE(in.ok());
        Coff a = newModule("", typeOf(KD_FAMILY_RUSK));
        addScn(a, ".code", STYP_TEXT, 4);
        a.cRawData[".code"] = Data(4, "\x00\xEC\x00\xF0");
        // Section number 0 leaves _far undefined in a.o; b.o defines it in its first section.
        addSym(a, "_far", 0);
        reloc call;
        call.r_type = RELOCT_CALL;
        reloc call2 = call;
        call2.r_type = RELOCT_CALL2;
        call2.r_vaddr = 2;
        // The call takes two records for the same symbol, one for each instruction word; the
        // second word begins at byte 2.
        a.cRelocs[".code"] = {call, call2};
        Coff b = newModule("", typeOf(KD_FAMILY_RUSK));
        addScn(b, ".far", STYP_TEXT | STYP_ABS, 2, 0x84);
        addSym(b, "_far", 1);
        // 0x84 is where .far starts; 0x85 is odd, so the call to it must be refused.
        b.cSymTab.back().n_value = target;
        ASSERT_TRUE(writeModule(a, "a.o"));
        ASSERT_TRUE(writeModule(b, "b.o"));

        Linker l;
        std::string e;
        ASSERT_TRUE(l.AddCodePage(region("page", 0x0, 0xFF, rom), e)) << e;
        ASSERT_TRUE(l.AddDataBank(region("gpr", 0x0, 0xFF, ram), e)) << e;
        ASSERT_TRUE(l.AddObjectFile("a.o", e) && l.AddObjectFile("b.o", e)) << e;
        bool ok = l.run(e);
        if (target == 0x84) {
            ASSERT_TRUE(ok) << e;
            Coff *out = Coff::make("a.out");
            ASSERT_TRUE(out);
            // 0x84 is word address 0x42, which goes into the first word; the bits from 9 up are 0,
            // so the second stays 0xF000.
            EXPECT_TRUE(Data(4, "\x42\xEC\x00\xF0") == out->cRawData[".code"]);
            delete out;
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ("file './a.o', section '.code', Symbol '_far' is not word-aligned.\n"
                      "It can not be used as the target of a call or goto instruction.",
                      e);
            EXPECT_NE(0, access("a.out", F_OK)) << "no output after a failed patch";
        }
    }
}
