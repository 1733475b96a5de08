/*
 * Builds small modules in memory and checks the symbol phases in the order the link runs them:
 * string tables are merged, external definitions collected, then references matched. The first
 * test follows exact string offsets through the output table and the modules; the second puts good
 * and failing inputs through the two lookup phases and compares messages and record addresses. The
 * modules are allocated with new because the Linker deletes those in its list.
 */
#include <gtest/gtest.h>

#include "LinkFixture_test.h"

TEST(LinkSymbolsTest, MergedStringTable)
{
    Linker l;
    Coff *a = new Coff(newModule("a.o", 0));
    addScn(*a, ".sect_longname", STYP_TEXT, 2);
    addSym(*a, "longname_b", 1);
    addSym(*a, "longname_a", 0);
    Coff *b = new Coff(newModule("b.o", 0));
    addSym(*b, "longname_a", 1);
    addSym(*b, "Upper_case", 0);
    addSym(*b, "short", 0);
    // A .file symbol whose auxiliary entry names the source file.
    addString(*b, "source.c");
    // Pushed by hand, so cSymKind must get one entry per record as well, the auxiliary one
    // included.
    b->cSymTab.push_back(makeSym(*b, ".file", N_DEBUG, C_FILE, 0, 1));
    b->cSymKind.push_back(AUX_NONE);
    aux_file af;
    af.x_offset = static_cast<uint32_t>(b->cStrTab.rbegin()->first);
    b->cSymTab.push_back(makeAux(af));
    b->cSymKind.push_back(AUX_FILE);
    Coff *c = new Coff(newModule("c.o", 0)); // no string table at all
    addSym(*c, "inline", 1);
    l.cCoff = {a, b, c};
    // Exactly 8 characters fit inline, so this name gets no string.
    l.SymbolToBeAddedToSymbolTable("eight_ch", 1);
    l.SymbolToBeAddedToSymbolTable("longname_a", 2); // equal to an input string

    l.mergeStringTbls();
    // Byte order puts '.' before upper case and upper case before lower case. Each offset adds
    // length plus one: 4 + 14 + 1 = 19, 19 + 10 + 1 = 30, and so on to 52 + 8 + 1 = 61, the second
    // copy, made for the added symbol.
    const Coff::StringTable expected = {{4, ".sect_longname"}, {19, "Upper_case"},
                                        {30, "longname_a"},    {41, "longname_b"},
                                        {52, "source.c"},      {61, "longname_a"}};
    EXPECT_EQ(expected, l.cOutput.cStrTab);
    // Each module keeps its own strings, at their merged offsets.
    EXPECT_EQ((Coff::StringTable{{4, ".sect_longname"}, {30, "longname_a"}, {41, "longname_b"}}), a->cStrTab);
    EXPECT_EQ((Coff::StringTable{{19, "Upper_case"}, {30, "longname_a"}, {52, "source.c"}}), b->cStrTab);
    EXPECT_TRUE(c->cStrTab.empty());
    EXPECT_EQ(4u, a->cScnHdr[".sect_longname"].s_offset);
    EXPECT_EQ(41u, a->cSymTab[0].n_offset);
    EXPECT_EQ(30u, a->cSymTab[1].n_offset);
    EXPECT_EQ(30u, b->cSymTab[0].n_offset);
    EXPECT_EQ(19u, b->cSymTab[1].n_offset);
    // Short names stay in the record and must come through the rewrite untouched.
    EXPECT_EQ("short", Coff::getName(b->cSymTab[2], b->cStrTab));
    // Three names, then `.file` at index 3, put the auxiliary record at 4.
    EXPECT_EQ(52u, getAux<aux_file>(b->cSymTab[4]).x_offset);
    EXPECT_EQ("inline", Coff::getName(c->cSymTab[0], c->cStrTab));
}

TEST(LinkSymbolsTest, DefinitionsAndReferences)
{
    struct Case {
        std::list<std::list<std::pair<std::string, int16_t>>> mods; // (name, section number)
        bool stack;
        // An empty text means that the phase succeeds; refError is compared only when the
        // definitions were accepted.
        std::string defError, refError;
    } cases[] = {
        {{{{"main", 1}, {"g", 0}}, {{"g", 1}, {".code", 0}, {"_cinit", 0}}}, false, "", ""},
        {{{{"f", 1}}, {{"f", 1}}}, false, "symbol 'f' has multiple definitions.", ""},
        {{{{"f", 1}, {"f", 2}}}, false, "symbol 'f' has multiple definitions.", ""},
        {{{{"_cinit", 1}}}, false, "symbol '_cinit' has multiple definitions.", ""},
        {{{{"_stack", 1}}}, true, "symbol '_stack' has multiple definitions.", ""},
        {{{{"_stack", 0}}}, false, "",
         "could not find definition of symbol '_stack' in file 'm0.o'."},
        {{{{"_stack", 0}, {"_stksize", 0}}}, true, "", ""},
        // Static and absolute symbols are neither definitions nor references.
        {{{{"zz", -1}}, {{"main", 1}, {"zz", 0}}}, false, "",
         "could not find definition of symbol 'zz' in file 'm1.o'."},
        // Only a "/z" option gives it: still undefined.
        {{{{"opt", 0}}}, false, "", "could not find definition of symbol 'opt' in file 'm0.o'."},
    };
    for (const Case &c : cases) {
        Linker l;
        std::string e;
        // No data region exists here, and the empty memory name lets AddStackDesc accept the
        // directive.
        if (c.stack) {
            ASSERT_TRUE(l.AddStackDesc(StackDesc(16, ""), e));
        }
        l.SymbolToBeAddedToSymbolTable("opt", 3);
        int n = 0;
        for (const auto &syms : c.mods) {
            Coff *m = new Coff(newModule("m" + std::to_string(n++) + ".o", 0));
            for (const auto &s : syms)
                addSym(*m, s.first, s.second);
            l.cCoff.push_back(m);
        }
        l.mergeStringTbls();
        bool defs = l.buildExtSymDef(e);
        EXPECT_EQ(c.defError.empty(), defs) << c.defError;
        EXPECT_EQ(c.defError, e);
        // The link stops at this point too, so references are not tried on a partial definition
        // map.
        if (!defs)
            continue;
        EXPECT_EQ(c.refError.empty(), l.buildExtRefDef(e)) << c.refError;
        EXPECT_EQ(c.refError, e);
        EXPECT_EQ(&l.cCinitSym, l.cExtSymDef["_cinit"]);
        // count gives 0 or 1 and, unlike operator[], does not insert a missing name.
        EXPECT_EQ(c.stack ? 3u : 1u, l.cExtSymDef.count("_cinit") + l.cExtSymDef.count("_stack") +
                                         l.cExtSymDef.count("_stksize"));
        EXPECT_EQ(C_EXT, l.cCinitSym.n_sclass);
        EXPECT_EQ(N_UNDEF, l.cCinitSym.n_scnum);
    }

    // A reference maps to the record that defines it.
    Linker l;
    Coff *a = new Coff(newModule("a.o", 0));
    addSym(*a, "g", 0);
    addSym(*a, "_cinit", 0);
    Coff *b = new Coff(newModule("b.o", 0));
    addSym(*b, "g", 1);
    l.cCoff = {a, b};
    l.mergeStringTbls();
    std::string e;
    ASSERT_TRUE(l.buildExtSymDef(e));
    ASSERT_TRUE(l.buildExtRefDef(e));
    // Compares addresses: the map must lead to the record in b's own table, not to a copy.
    EXPECT_EQ(&b->cSymTab[0], l.cExtRefDef[&a->cSymTab[0]]);
    EXPECT_EQ(&l.cCinitSym, l.cExtRefDef[&a->cSymTab[1]]);
}
