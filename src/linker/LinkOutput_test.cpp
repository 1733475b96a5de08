/*
 * Checks the assembly of the linker's output module in memory, without running the linker program.
 * Each full test describes memory pages and input modules in a LinkSetup, and assemble then runs
 * the merging, placing, loading and output steps in the order they depend on each other. The tests
 * read the result straight from the linker's cOutput and compare it with values worked out from
 * the inputs, and verified finally puts the module through its own consistency check. The last
 * test needs no modules and calls the size and width functions directly.
 */
#include <gtest/gtest.h>

#include "LinkFixture_test.h"
#include "UtMisc.h"
#include "kdinst.h"

namespace {

// Places and loads the inputs, then assembles the output module.
bool assemble(LinkSetup &s)
{
    Linker &l = s.l;
    // String tables are merged first because later steps take the offsets of long names from the
    // output's table.
    l.mergeStringTbls();
    // Raw data needs the load addresses and the init table, so assembly starts only when all of
    // these steps have succeeded.
    if (!s.place() || !l.loadSections(s.e) || !l.buildInitTable(s.e))
        return false;
    // The order matters: symbols need the section numbers, line entries need the symbol bases, and
    // headers need the long image names in the string table. The first failing step ends the
    // chain, with its message expected in s.e.
    return l.buildOutputScnNum(s.e) && l.buildOutputSymbolTbl(s.e) &&
           l.buildOutputRawData(s.e) && l.buildOutputLineInfo(s.e) &&
           l.addInitScnNames(s.e) && l.buildOutputScnHdrs(s.e) && l.buildOutputHdrs(s.e);
}

// Runs preWrite on the output before verifying it, so it belongs after a successful assemble.
bool verified(Linker &l)
{
    l.cOutput.preWrite();
    return l.cOutput.verify();
}

// Keeps the header size equal to the number of bytes; buildOutputRawData asserts that a part's
// loaded size matches its raw data.
void setBytes(Coff &c, const std::string &scn, std::vector<uint8_t> bytes)
{
    c.cRawData[scn] = Data(static_cast<uint32_t>(bytes.size()), bytes.data());
    c.cScnHdr[scn].s_size = static_cast<uint32_t>(bytes.size());
}

Data bytes(std::vector<uint8_t> b) { return Data(static_cast<uint32_t>(b.size()), b.data()); }

// Returns the section names in number order and, on the way, expects the numbers to be 1, 2, 3 and
// so on.
std::vector<std::string> numbering(const Coff &c)
{
    std::vector<std::string> names;
    int expect = 1;
    for (const auto &n : c.cScnNum) {
        EXPECT_EQ(expect++, n.first) << "numbers run without gaps";
        names.push_back(n.second);
    }
    return names;
}

} // namespace

TEST(LinkOutputTest, SectionsDataAndHeaders)
{
    LinkSetup s(KD_FAMILY_RUSK);
    s.code("page", 0x100, 0x1FF);
    s.data("gpr", 0x20, 0xFF);
    // A stack description makes the linker add .stack as the last section, with 8 bytes of raw
    // data.
    ASSERT_TRUE(s.l.AddStackDesc(StackDesc(8, ""), s.e)) << s.e;
    Coff &a = s.module("a.o");
    addScn(a, ".code", STYP_TEXT, 0);
    addScn(a, ".idata", STYP_DATA, 0);
    addScn(a, ".udata", STYP_BSS, 3);
    setBytes(a, ".code", {1, 2, 3, 4});
    setBytes(a, ".idata", {7, 8});
    Coff &b = s.module("b.o");
    // Placed before .code on purpose: .code already has number 1 from a.o, so .other is numbered
    // behind all of a.o's sections, as 5.
    addScn(b, ".other", STYP_TEXT, 0);
    addScn(b, ".code", STYP_TEXT, 0);
    setBytes(b, ".other", {9, 9});
    setBytes(b, ".code", {5, 6});
    ASSERT_TRUE(assemble(s)) << s.e;
    Coff &out = s.l.cOutput;

    EXPECT_EQ((std::vector<std::string>{".code", ".idata", ".idata_i", ".udata", ".other",
                                        ".cinit", ".stack"}),
              numbering(out));
    // The parts of both modules at their own offsets; the image is a copy on
    // a byte-addressed device.
    EXPECT_EQ(s.at(".code") + 4, s.l.cScnMem[".code"]->getLoadedStart("b.o", ".code"));
    EXPECT_EQ(bytes({1, 2, 3, 4, 5, 6}), out.cRawData[".code"]);
    EXPECT_EQ(bytes({7, 8}), out.cRawData[".idata_i"]);
    // Uninitialized sections and the stack still get raw data of their full size, although no
    // module bytes are copied into them.
    EXPECT_EQ(Data(3), out.cRawData[".udata"]);
    EXPECT_EQ(Data(8), out.cRawData[".stack"]);
    // With one byte per location the init table is stored as it is, like the image of .idata.
    EXPECT_EQ(s.l.cInitTable, out.cRawData[".cinit"]);

    struct Hdr {
        const char *name;
        // The ROM image and .cinit are expected as data in program memory, while .idata itself
        // stays ordinary data.
        uint32_t flags;
    } hdrs[] = {{".code", STYP_TEXT},        {".idata", STYP_DATA}, {".idata_i", STYP_DATA_ROM},
                {".udata", STYP_BSS},        {".other", STYP_TEXT}, {".cinit", STYP_DATA_ROM},
                {".stack", STYP_BSS}};
    for (const Hdr &h : hdrs) {
        const scnhdr &sh = out.cScnHdr[h.name];
        EXPECT_EQ(h.flags, sh.s_flags) << h.name;
        EXPECT_EQ(s.at(h.name), sh.s_paddr) << h.name;
        EXPECT_EQ(0u, sh.s_vaddr) << h.name;
    }

    EXPECT_EQ(COFF_OPTHDR_SIZE, out.cFileHdr.f_opthdr);
    EXPECT_EQ(F_EXEC, out.cFileHdr.f_flags);
    EXPECT_EQ(41000u, out.cOptHdr.vstamp);
    EXPECT_EQ(getQelProcType(s.id), out.cOptHdr.proc_type);
    EXPECT_EQ(s.l.cRomWidthBits, out.cOptHdr.rom_width_bits);
    EXPECT_EQ(s.l.cRamWidthBits, out.cOptHdr.ram_width_bits);
    EXPECT_TRUE(verified(s.l));
    EXPECT_TRUE(out.cRelocs.empty() || out.cRelocs.begin()->second.empty());
}

TEST(LinkOutputTest, WordImagesAreRetlwTables)
{
    // On both families a program word is not a whole number of bytes, so romImage takes its RETLW
    // branch.
    for (InstSet family : {KD_FAMILY_MELL, KD_FAMILY_LORN}) {
        LinkSetup s(family);
        s.code("page", 0, 0xFF);
        s.data("gpr", 0x20, 0x3F);
        Coff &a = s.module("a.o");
        addScn(a, ".longdata", STYP_DATA, 0); // image name of 11 characters
        setBytes(a, ".longdata", {0x12, 0xAB, 0x00});
        ASSERT_TRUE(assemble(s)) << s.e;
        const Data &image = s.l.cOutput.cRawData[".longdata_i"];
        // Three data bytes, one two-byte instruction word for each.
        ASSERT_EQ(6u, image.size()) << family;
        for (int k = 0; k < 3; ++k) {
            // Each word is decoded again and its operand compared with the data byte, so one loop
            // serves both families despite their different encodings.
            uint16_t word = getLE16(image.bytes() + 2 * k);
            EXPECT_EQ(INST_RETLW, getInstType(word, family)) << family << " " << k;
            EXPECT_EQ(s.l.cOutput.cRawData[".longdata"].bytes()[k],
                      getOperandOne(word, family));
        }
        // The long image name went into the string table, and .cinit is a
        // RETLW table as well.
        bool found = false;
        for (const auto &e : s.l.cOutput.cStrTab)
            found = found || e.second == ".longdata_i";
        EXPECT_TRUE(found);
        EXPECT_EQ(2 * s.l.cInitTable.size(), s.l.cOutput.cRawData[".cinit"].size());
        EXPECT_TRUE(verified(s.l)) << family;
    }
}

// Module a.o fills slots 0 to 4 and b.o slots 5 to 8; the two added symbols take 9 and 10. The
// base of b.o is therefore 5.
TEST(LinkOutputTest, SymbolTableIsRebased)
{
    LinkSetup s(KD_FAMILY_RUSK);
    s.code("page", 0, 0xFF);
    s.data("gpr", 0x20, 0xFF);
    s.l.SymbolToBeAddedToSymbolTable("zeta", 5);
    s.l.SymbolToBeAddedToSymbolTable("alpha_long_name", 7);
    Coff &a = s.module("a.o");
    addScn(a, ".empty", STYP_TEXT, 0); // erased for being empty
    // This is section 2 of a.o but becomes output section 1, since .empty is gone.
    addScn(a, ".code", STYP_TEXT, 4);
    addSym(a, "gone", 1, C_STAT);        // 0: in the erased section
    a.cSymTab.push_back(makeSym(a, "f", 2, C_EXT, DT_FCN << 5, 2));  // 1
    a.cSymKind.push_back(AUX_NONE);
    aux_fcn fa;
    fa.x_tagndx = 0;
    // The slot after the function's own entries: f is at 1 with two auxiliary slots, so the next
    // symbol, "ref", is at 4.
    fa.x_endndx = 4;
    a.cSymTab.push_back(makeAux(fa));
    a.cSymKind.push_back(AUX_FCN);
    aux_fcn_calls call;
    call.x_calleendx = 1;
    a.cSymTab.push_back(makeAux(call));
    a.cSymKind.push_back(AUX_FCN_CALLS);
    addSym(a, "ref", 0);                 // 4
    coff_lineno ln;
    ln.l_srcndx = 0;
    ln.l_fcnndx = 1;
    ln.l_lnno = 3;
    a.cLines[".code"].push_back(ln);

    Coff &b = s.module("b.o");
    addScn(b, ".code", STYP_TEXT, 2);
    addScn(b, ".bss", STYP_BSS, 2);
    b.cSymTab.push_back(makeSym(b, "g", 1, C_EXT, DT_FCN << 5, 1));
    b.cSymKind.push_back(AUX_NONE);
    // The same record as in a.o is reused, so that the only difference in the output is the base
    // added to it.
    b.cSymTab.push_back(makeAux(fa));
    b.cSymKind.push_back(AUX_FCN);
    addSym(b, "v", 2, C_STAT);
    // Section number -1 is already absolute and must come through unchanged.
    addSym(b, "ab", -1, C_EXT);
    b.cLines[".code"].push_back(ln);
    ASSERT_TRUE(assemble(s)) << s.e;
    const Coff &out = s.l.cOutput;
    ASSERT_EQ((std::vector<std::string>{".code", ".bss", ".cinit"}), numbering(out));

    // 5 slots from a.o, 4 from b.o and the 2 added symbols.
    ASSERT_EQ(11u, out.cSymTab.size());
    EXPECT_EQ((std::vector<int>{AUX_NONE, AUX_NONE, AUX_FCN, AUX_FCN_CALLS, AUX_NONE, AUX_NONE,
                                AUX_FCN, AUX_NONE, AUX_NONE, AUX_NONE, AUX_NONE}),
              out.cSymKind);
    EXPECT_EQ(N_ABS, out.cSymTab[0].n_scnum) << "never names an unrelated section";
    EXPECT_EQ(1, out.cSymTab[1].n_scnum);
    EXPECT_EQ(0u, getAux<aux_fcn>(out.cSymTab[2]).x_tagndx) << "first module keeps its indexes";
    EXPECT_EQ(4u, getAux<aux_fcn>(out.cSymTab[2]).x_endndx);
    EXPECT_EQ(1u, getAux<aux_fcn_calls>(out.cSymTab[3]).x_calleendx) << "copied unchanged";
    EXPECT_EQ(2, out.cSymTab[1].n_numaux);
    // An undefined reference stays at section 0.
    EXPECT_EQ(0, out.cSymTab[4].n_scnum);
    EXPECT_EQ(1, out.cSymTab[5].n_scnum);
    EXPECT_EQ(5u, getAux<aux_fcn>(out.cSymTab[6]).x_tagndx) << "0 becomes the base";
    EXPECT_EQ(9u, getAux<aux_fcn>(out.cSymTab[6]).x_endndx);
    EXPECT_EQ(2, out.cSymTab[7].n_scnum) << "b's .bss is output section 2";
    EXPECT_EQ(N_ABS, out.cSymTab[8].n_scnum);
    // The /z symbols last, in name order.
    EXPECT_EQ("alpha_long_name", Coff::getName(out.cSymTab[9], out.cStrTab));
    EXPECT_EQ(7u, out.cSymTab[9].n_value);
    EXPECT_EQ("zeta", Coff::getName(out.cSymTab[10], out.cStrTab));
    EXPECT_EQ(N_ABS, out.cSymTab[10].n_scnum);
    // Only the name, value and section of an added symbol are filled in, so its storage class
    // keeps its default.
    EXPECT_EQ(0, out.cSymTab[10].n_sclass);

    const auto &lines = out.cLines.at(".code");
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(0u, lines.front().l_srcndx);
    EXPECT_EQ(1u, lines.front().l_fcnndx);
    // Both modules hold the same line entry with indexes 0 and 1; the one from b.o is shifted by
    // 5, the one from a.o by 0.
    EXPECT_EQ(5u, lines.back().l_srcndx);
    EXPECT_EQ(6u, lines.back().l_fcnndx);
    EXPECT_EQ(5, s.l.cSymIndexBase["b.o"]);
    EXPECT_TRUE(verified(s.l));
}

// Stripping yields 0x0086 and the extended mode adds 0x4000. Stripping the symbols and stripping
// .cinit are separate choices, so the third case keeps its symbols.
TEST(LinkOutputTest, StripOptions)
{
    struct Case {
        bool strip, extended, stripCinit;
        uint16_t flags;
    } cases[] = {
        {true, false, false, 0x0086},
        {true, true, false, 0x4086},
        {false, true, true, 0x4002},
    };
    for (const Case &c : cases) {
        LinkSetup s(KD_FAMILY_RUSK);
        s.code("page", 0, 0xFF);
        s.l.cStrip = c.strip;
        s.l.cExtended = c.extended;
        // An added symbol must disappear as well under strip, since the whole table is expected to
        // be empty.
        s.l.SymbolToBeAddedToSymbolTable("z", 1);
        if (c.stripCinit)
            s.l.AddStripSection(".cinit");
        Coff &a = s.module("a.o");
        addScn(a, ".code", STYP_TEXT, 2);
        addSym(a, "f", 1);
        // Gives the module a line entry, without which the check on cLines could not tell
        // stripping from having no lines.
        a.cLines[".code"].push_back(coff_lineno());
        ASSERT_TRUE(assemble(s)) << s.e;
        const Coff &out = s.l.cOutput;
        EXPECT_EQ(c.flags, out.cFileHdr.f_flags);
        EXPECT_EQ(c.strip, out.cSymTab.empty());
        EXPECT_EQ(c.strip, out.cLines.empty());
        // A stripped .cinit has to be missing from the headers, the raw data and the numbering
        // alike, because a different step builds each of them.
        EXPECT_EQ(!c.stripCinit, out.cScnHdr.count(".cinit") == 1);
        EXPECT_EQ(!c.stripCinit, out.cRawData.count(".cinit") == 1);
        // Either .code alone or .code and .cinit.
        EXPECT_EQ(c.stripCinit ? 1u : 2u, out.cScnNum.size());
        EXPECT_TRUE(verified(s.l));
    }
}

TEST(LinkOutputTest, ProgramMemorySizeAndLocationWidths)
{
    // No pages are defined here: the size is 0, yet the widths are already known from the device.
    LinkSetup none(KD_FAMILY_MELL);
    EXPECT_EQ(0u, none.l.calcProgMemSize());
    EXPECT_EQ(2u, none.l.bytesPerLocation(rom));
    EXPECT_EQ(1u, none.l.bytesPerLocation(ram));
    LinkSetup s(KD_FAMILY_RUSK);
    s.code("a", 0, 0xFF);
    s.code("b", 0x200, 0x20F, true); // protected pages count too
    // 0x100 locations in the first page and 0x10 in the second.
    EXPECT_EQ(0x110u, s.l.calcProgMemSize());
    EXPECT_EQ(1u, s.l.bytesPerLocation(rom));
}
