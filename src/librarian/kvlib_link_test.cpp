// A library made by kvlib, searched by the real linker: only the member that
// defines a needed symbol is pulled into the link.
#include "CoffFixture_test.h"
#include "ProgramRun_test.h"
#include "kdproc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint16_t ruskType()
{
    for (int32_t id = 1; id <= 376; ++id)
        if (getInstSet(id) == KD_FAMILY_RUSK)
            return getQelProcType(id);
    return 0;
}

// A relocatable Rusk module with one code section, the external symbols it
// defines in that section and the ones it references.
void writeModule(const std::string &path, const std::string &section,
                 const std::vector<std::string> &defines, const std::vector<std::string> &uses)
{
    Coff c;
    c.cName = path;
    c.cFileHdr.f_magic = COFF_MAGIC;
    c.cFileHdr.f_opthdr = COFF_OPTHDR_SIZE;
    c.cOptHdr.vstamp = 41000;
    c.cOptHdr.proc_type = ruskType();
    c.cOptHdr.rom_width_bits = 8;
    c.cOptHdr.ram_width_bits = 8;
    addSection(c, 1, section, STYP_TEXT, Data(4));
    for (const std::string &d : defines) {
        c.cSymTab.push_back(makeSym(c, d, 1, C_EXT, 0, 0));
        c.cSymKind.push_back(AUX_NONE);
    }
    for (const std::string &u : uses) {
        c.cSymTab.push_back(makeSym(c, u, 0, C_EXT, 0, 0));
        c.cSymKind.push_back(AUX_NONE);
    }
    c.preWrite();
    ASSERT_TRUE(c.write());
}

class KvlibLinkTest : public ProgramTest {
protected:
    ChildResult run(const std::string &program, const std::vector<std::string> &args)
    {
        return runIn("", program, args);
    }
};

TEST_F(KvlibLinkTest, LinkerPullsTheDefiningMember)
{
    std::string p = dir + "/";
    writeModule(p + "main.o", ".code", {"_main"}, {"_fa"});
    writeModule(p + "a.o", ".code_a", {"_fa"}, {});
    // Pulling b.o would leave its reference unresolved and fail the link.
    writeModule(p + "b.o", ".code_b", {"_fb"}, {"_nowhere"});
    FILE *lkr = std::fopen((p + "t.lkr").c_str(), "w");
    ASSERT_TRUE(lkr);
    std::fputs("LIBPATH .\nCODEPAGE NAME=page START=0x0 END=0x7FFF\n", lkr);
    std::fclose(lkr);

    ChildResult r = run("kvlib", {"-q", "-c", "x.lib", "b.o", "a.o"});
    ASSERT_EQ(r.status, 0) << r.out;

    r = run("_kvlink", {"main.o", "t.lkr"});
    EXPECT_NE(r.out.find("could not find definition of symbol '_fa'"),
              std::string::npos)
        << r.out;

    r = run("_kvlink", {"main.o", "x.lib", "t.lkr", "/m", "t.map"});
    EXPECT_EQ(r.out.find("could not find definition"), std::string::npos) << r.out;
    // The map lists the placed sections: a.o's, not b.o's.
    std::vector<uint8_t> map = readFile(p + "t.map");
    std::string text(map.begin(), map.end());
    EXPECT_NE(text.find(" .code_a "), std::string::npos) << text;
    EXPECT_EQ(text.find(".code_b"), std::string::npos) << text;
}

} // namespace
