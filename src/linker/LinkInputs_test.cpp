#include <gtest/gtest.h>

#include <sys/stat.h>

#include "LinkFixture_test.h"

namespace {

const uint16_t kRusk = typeOf(KD_FAMILY_RUSK);

// A module defining and referencing the given external names.
Coff moduleWith(const std::string &name, const std::list<std::string> &defs,
                const std::list<std::string> &refs)
{
    Coff c = newModule(name, kRusk);
    addScn(c, ".code", STYP_TEXT, 2);
    for (const std::string &d : defs)
        addSym(c, d, 1);
    for (const std::string &r : refs)
        addSym(c, r, 0);
    return c;
}

std::list<std::string> moduleNames(const Linker &l)
{
    std::list<std::string> names;
    for (const Coff *c : l.cCoff)
        names.push_back(c->cName);
    return names;
}

} // namespace

TEST(LinkInputsTest, NoObjectFileEvenWithALibrary)
{
    Linker l;
    std::string e;
    l.cLibraryFile.push_back("x.lib");
    EXPECT_FALSE(l.buildCoffs(e));
    EXPECT_EQ("no input object files specified.", e);
}

TEST(LinkInputsTest, FindingFiles)
{
    ScratchDir dir;
    ASSERT_EQ(0, mkdir(dir.path("lib").c_str(), 0777));
    ASSERT_TRUE(writeModule(moduleWith("m", {"main"}, {}), dir.path("main.o")));
    ASSERT_TRUE(writeModule(moduleWith("m", {"main"}, {}), dir.path("lib/main.o")));
    ASSERT_TRUE(writeModule(moduleWith("x", {"x"}, {}), dir.path("lib/x.o")));
    ASSERT_TRUE(writeLibrary(dir.path("lib/c.lib"), {moduleWith("m1.o", {"f"}, {})}));
    ASSERT_TRUE(writeLibrary(dir.path("c.lib"), {moduleWith("m1.o", {"f"}, {})}));
    InDir in(dir.dir());
    ASSERT_TRUE(in.ok());

    {
        // The current directory comes first; "lib/" and "lib" give one candidate.
        Linker l;
        std::string e;
        l.cObjectFile = {"main.o", "x.o"};
        l.cLibraryFile = {"c.lib"};
        l.cLibPath = {"lib/", "lib"};
        ASSERT_TRUE(l.buildCoffs(e)) << e;
        EXPECT_EQ((std::list<std::string>{"./main.o", "lib/x.o"}), l.cObjectFile);
        EXPECT_EQ((std::list<std::string>{"./main.o", "lib/x.o"}), moduleNames(l));
        // A library is looked for on the library path only.
        ASSERT_TRUE(l.buildLibs(e)) << e;
        EXPECT_EQ((std::list<std::string>{"lib/c.lib"}), l.cLibraryFile);
        ASSERT_EQ(1u, l.cArchives.size());
    }
    {
        Linker l;
        std::string e;
        l.cObjectFile = {"main.o"};
        l.cLibraryFile = {"c.lib"};
        ASSERT_TRUE(l.buildCoffs(e));
        EXPECT_FALSE(l.buildLibs(e));
        EXPECT_EQ("could not find file 'c.lib'.", e);
    }
    {
        // Only the first missing name is reported, before anything is read;
        // a name with a directory part is not searched for.
        Linker l;
        std::string e;
        l.cObjectFile = {"main.o", "none/x.o", "gone.o"};
        l.cLibPath = {"lib"};
        EXPECT_FALSE(l.buildCoffs(e));
        EXPECT_EQ("could not find file 'none/x.o'.", e);
        EXPECT_TRUE(l.cCoff.empty());
    }
}

TEST(LinkInputsTest, UnreadableAndCorruptObjects)
{
    ScratchDir dir;
    writeFile(dir.path("junk.o"), {1, 2, 3});
    Coff bad = moduleWith("bad", {"main"}, {});
    reloc r;
    r.r_symndx = 99; // no such symbol
    bad.cRelocs[".code"].push_back(r);
    ASSERT_TRUE(writeModule(bad, dir.path("bad.o")));
    for (const char *name : {"junk.o", "bad.o"}) {
        Linker l;
        std::string e;
        l.cObjectFile = {dir.path(name)};
        int before = Error::errors();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(l.buildCoffs(e)) << name;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ("", e) << "the reader reported the cause";
        EXPECT_GT(Error::errors(), before);
        EXPECT_NE(std::string::npos, out.find("Error - ")) << out;
        EXPECT_TRUE(l.cCoff.empty());
        Error::cErrors = before;
    }
}

TEST(LinkInputsTest, PullingOrder)
{
    ScratchDir dir;
    // lib0 is named first: it supplies c (needed only by a member of lib1)
    // and one of the two definitions of f.
    ASSERT_TRUE(writeLibrary(dir.path("lib0.lib"),
                             {moduleWith("mc.o", {"c"}, {}), moduleWith("f0.o", {"f"}, {})}));
    ASSERT_TRUE(writeLibrary(dir.path("lib1.lib"),
                             {moduleWith("mb.o", {"b"}, {}), moduleWith("ma.o", {"a"}, {"c"}),
                              moduleWith("unused.o", {"u"}, {})}));
    ASSERT_TRUE(writeLibrary(dir.path("lib2.lib"), {moduleWith("f2.o", {"f", "g"}, {})}));

    struct Case {
        std::list<std::string> refs;
        std::list<std::string> pulled;
    } cases[] = {
        // The lowest unresolved name goes first; a pulled member's references
        // join the next pass, whichever library satisfies them.
        {{"b", "a"}, {"main.o", "ma.o", "mb.o", "mc.o"}},
        // The library named first wins; the other member still comes for g.
        {{"f"}, {"main.o", "f0.o"}},
        {{"g", "f"}, {"main.o", "f0.o", "f2.o"}},
        // Names nobody defines leave the phase successful.
        {{"nowhere", "a"}, {"main.o", "ma.o", "mc.o"}},
        // Everything defined by the objects: nothing is pulled.
        {{"main"}, {"main.o"}},
    };
    for (const Case &c : cases) {
        Linker l;
        std::string e;
        l.cCoff.push_back(new Coff(moduleWith("main.o", {"main"}, c.refs)));
        l.cLibraryFile = {dir.path("lib0.lib"), dir.path("lib1.lib"), dir.path("lib2.lib")};
        ASSERT_TRUE(l.buildLibs(e)) << e;
        EXPECT_TRUE(l.importLibraryMembers(e));
        EXPECT_EQ(c.pulled, moduleNames(l)) << c.refs.front();
    }
}
