/*
 * Builds small modules in memory and checks the values that symbols, line numbers and external
 * references hold once the inputs are placed, and which call targets are refused. The first two
 * tests give symbols values relative to their own section headers, run placeAndLoad, then call
 * relocateSymbols before the pass for lines or externals. Expected values are offsets from the
 * addresses that s.at reports after placement. The last test skips placement and hands
 * verifyRelocations one hand-made module per case.
 */
#include <gtest/gtest.h>

#include "LinkFixture_test.h"
#include "kdreloc.h"

namespace {

// Collects the definitions, places and loads the inputs.
bool placeAndLoad(LinkSetup &s)
{
    if (!s.attributes())
        return false;
    s.l.mergeStringTbls();
    // The order of the chain matters: loadSections asserts that each input section is already
    // allocated, so it must follow mapSections, and buildInitTable reads the allocated addresses.
    // The first step that fails ends the chain.
    return s.l.buildExtSymDef(s.e) && s.l.buildExtRefDef(s.e) && s.l.mapSections(s.e) &&
           s.l.loadSections(s.e) && s.l.buildInitTable(s.e);
}

syment &symbol(Coff &c, const std::string &name)
{
    // Auxiliary entries sit in the same table right after their symbol, so a symbol at index 3
    // with two of them is followed by the next symbol at index 6. Stepping by one would read an
    // auxiliary entry as a symbol.
    for (size_t i = 0; i < c.cSymTab.size(); i += 1 + c.cSymTab[i].n_numaux)
        if (Coff::getName(c.cSymTab[i], c.cStrTab) == name)
            return c.cSymTab[i];
    ADD_FAILURE() << "no symbol " << name;
    // ADD_FAILURE lets the test run on, so the caller still needs something to refer to; a plain
    // local would be gone after the return.
    static syment none;
    return none;
}

void addLine(Coff &c, const std::string &scn, uint32_t paddr, uint16_t lnno)
{
    coff_lineno l;
    l.l_paddr = paddr;
    l.l_lnno = lnno;
    c.cLines[scn].push_back(l);
}

} // namespace

TEST(LinkRelocTest, SymbolsAndLinesTakeTheirModulesPart)
{
    LinkSetup s(KD_FAMILY_RUSK);
    // There is no initialised data here, so a stripped table gets size 0 and takes no room in the
    // page.
    s.l.AddStripSection(".cinit");
    s.code("page", 0x400, 0x7FF);
    s.data("bank", 0x100, 0x1FF);
    Coff &a = s.module("a.o");
    addScn(a, ".code", STYP_TEXT, 0x10, 0x10); // header address 0x10
    addScn(a, ".udata", STYP_BSS, 4);
    addSym(a, "fa", 1, C_EXT);
    // The header address is 0x10, so 0x14 means offset 4 in this part and must come out as the
    // placed start plus 4.
    a.cSymTab.back().n_value = 0x14;
    addSym(a, "lab", 1, C_LABEL);
    a.cSymTab.back().n_value = 0x10;
    addSym(a, "v", 2, C_STAT);
    a.cSymTab.back().n_value = 2;
    // Left alone: undefined, absolute and debugging symbols, other classes.
    struct Kept {
        const char *name;
        int16_t scnum;
        int sclass;
    } kept[] = {{"und", 0, C_STAT}, {"abs", -1, C_STAT}, {"dbg", N_DEBUG, C_STAT},
                {"auto", 1, 1}, {"mos", 1, 8}, {"far", 9, C_STAT}};
    // 0x12 lies inside the header range of .code, 0x10 to 0x1F, so a symbol relocated by mistake
    // would move to 0x400 or above and show up.
    for (const Kept &k : kept) {
        addSym(a, k.name, k.scnum, k.sclass);
        a.cSymTab.back().n_value = 0x12;
    }
    addLine(a, ".code", 0x12, 7);
    addLine(a, ".udata", 0x1, 8); // not code: unchanged
    // This part has no header address of its own. It follows the 0x10 bytes of a.o, so offset 4
    // ends up at the section's start plus 0x14.
    Coff &b = s.module("b.o");
    addScn(b, ".code", STYP_TEXT, 0x8);
    addSym(b, "fb", 1, C_STAT);
    b.cSymTab.back().n_value = 0x4;
    addLine(b, ".code", 0x6, 3);

    ASSERT_TRUE(placeAndLoad(s)) << s.e;
    const uint32_t code = s.at(".code"), udata = s.at(".udata");
    ASSERT_TRUE(s.l.relocateSymbols(s.e));
    ASSERT_TRUE(s.l.relocateLineInfo(s.e));
    EXPECT_EQ(code + 4, symbol(a, "fa").n_value);
    EXPECT_EQ(code, symbol(a, "lab").n_value);
    EXPECT_EQ(udata + 2, symbol(a, "v").n_value);
    for (const Kept &k : kept)
        EXPECT_EQ(0x12u, symbol(a, k.name).n_value) << k.name;
    EXPECT_EQ(code + 0x10 + 4, symbol(b, "fb").n_value) << "b.o's part follows a.o's";
    EXPECT_EQ(code + 2, a.cLines[".code"].front().l_paddr);
    EXPECT_EQ(7, a.cLines[".code"].front().l_lnno);
    EXPECT_EQ(1u, a.cLines[".udata"].front().l_paddr);
    EXPECT_EQ(code + 0x10 + 6, b.cLines[".code"].front().l_paddr);
}

TEST(LinkRelocTest, ExternalsAndSectionReferences)
{
    LinkSetup s(KD_FAMILY_RUSK);
    s.l.AddStripSection(".cinit");
    s.code("page", 0x400, 0x7FF);
    s.data("bank", 0x100, 0x1FF);
    ASSERT_TRUE(s.l.AddStackDesc(StackDesc(0x20, ""), s.e)) << s.e;
    Coff &a = s.module("a.o");
    addScn(a, ".code", STYP_TEXT, 0x10);
    addScn(a, "mydata", STYP_BSS, 0x8);
    addSym(a, "_f", 1, C_EXT);
    a.cSymTab.back().n_value = 6;
    Coff &b = s.module("b.o");
    addScn(b, "mydata", STYP_BSS, 0x4);
    addSym(b, "_f", 0, C_EXT);
    addSym(b, ".mydata", 0, C_EXT);
    addSym(b, "_stack", 0, C_EXT);
    addSym(b, "_stksize", 0, C_EXT);
    ASSERT_TRUE(placeAndLoad(s)) << s.e;
    ASSERT_TRUE(s.l.relocateSymbols(s.e));
    ASSERT_TRUE(s.l.resolveExternals(s.e)) << s.e;
    EXPECT_EQ(s.at(".code") + 6, symbol(b, "_f").n_value);
    // Resolving fills in the value alone; the symbol still counts as undefined in b.o.
    EXPECT_EQ(0, symbol(b, "_f").n_scnum);
    // The part of b.o begins 8 bytes into the merged section, after the part of a.o. The reference
    // must give the start of the merged section and not of that part.
    EXPECT_EQ(s.at("mydata"), symbol(b, ".mydata").n_value) << "the whole section's start";
    EXPECT_EQ(s.at(".stack"), symbol(b, "_stack").n_value);
    EXPECT_EQ(0x20u, symbol(b, "_stksize").n_value);

    // A leading dot makes the name a section reference, and the message quotes it without the dot,
    // so "." leaves an empty name. Other names are reported as symbols.
    struct C {
        const char *ref;
        const char *err;
    } cases[] = {
        {".nosuch", "could not resolve section reference 'nosuch' in file 'c.o'."},
        {".", "could not resolve section reference '' in file 'c.o'."},
        {"_gone", "could not resolve symbol '_gone' in file 'c.o'."},
    };
    for (const C &c : cases) {
        Coff &m = s.module("c.o");
        addSym(m, c.ref, 0, C_EXT);
        EXPECT_FALSE(s.l.resolveExternals(s.e));
        EXPECT_EQ(c.err, s.e);
        // The module must go before the next case, or its unresolved reference would still be
        // there and could be reported instead. The list holds plain pointers, so the object is
        // deleted before its entry is popped, and m must not be used afterwards.
        delete s.l.cCoff.back();
        s.l.cCoff.pop_back();
    }
}

TEST(LinkRelocTest, LornCallsStayInTheLowerHalfOfAPage)
{
    int32_t lorn = 0;
    // Takes the first processor of the family with pages of 0x200 locations, because the values
    // below are chosen for a lower half of offsets 0 to 0xFF.
    for (int32_t id = 1; id <= 376 && !lorn; ++id)
        if (getInstSet(id) == KD_FAMILY_LORN && getLocationsPerPage(id) == 0x200)
            lorn = id;
    ASSERT_NE(0, lorn);
    // The target is value plus addend. 0xFE + 1 = 0xFF is the last allowed offset and 0xFE + 2 =
    // 0x100 the first refused one; 0x2FF passes because it is offset 0xFF of the second page. A
    // goto to 0x100 passes, as does the same call in the other family.
    struct C {
        InstSet family;
        uint32_t value;
        int16_t addend;
        uint16_t type;
        bool ok;
    } cases[] = {
        {KD_FAMILY_LORN, 0x0FE, 1, RELOCT_CALL, true},
        {KD_FAMILY_LORN, 0x0FE, 2, RELOCT_CALL, false},
        {KD_FAMILY_LORN, 0x2FF, 0, RELOCT_CALL, true},
        {KD_FAMILY_LORN, 0x1FF, 0, RELOCT_CALL, false},
        {KD_FAMILY_LORN, 0x100, 0, RELOCT_GOTO, true},
        {KD_FAMILY_MELL, 0x0FE, 2, RELOCT_CALL, true},
    };
    for (const C &c : cases) {
        LinkSetup s(c.family);
        if (c.family == KD_FAMILY_LORN)
            s.l.cProcessor = static_cast<unsigned>(lorn);
        Coff &m = s.module("a.o");
        addScn(m, ".code", STYP_TEXT, 4);
        addSym(m, "callee", 1, C_EXT);
        m.cSymTab.back().n_value = c.value;
        reloc r;
        r.r_type = c.type;
        r.r_offset = c.addend;
        m.cRelocs[".code"].push_back(r);
        EXPECT_EQ(c.ok, s.l.verifyRelocations(s.e)) << c.value << "+" << c.addend;
        if (!c.ok) {
            EXPECT_EQ("file 'a.o', section '.code', performs a call to \n symbol 'callee' which "
                      "is not in the lower half of a page.",
                      s.e);
        }
    }
}
