// Test helpers for the link phases: object modules and libraries built in
// memory and written to scratch files, and devices picked by family.
#ifndef LINKER_LINKFIXTURE_TEST_H
#define LINKER_LINKFIXTURE_TEST_H

#include <cstdint>
#include <gtest/gtest.h>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ArFile.h"
#include "ChildRun_test.h"
#include "Coff.h"
#include "CoffFixture_test.h"
#include "Linker.h"
#include "kdproc.h"
#include "UtError.h"
#include <unistd.h>

// The path of the toolchain's program `program` (in KV_BIN_DIR).
inline std::string toolPath(const std::string &program)
{
    const char *bin = std::getenv("KV_BIN_DIR");
    return std::string(bin ? bin : ".") + "/" + program;
}

// Runs the toolchain's program `program` (from KV_BIN_DIR) in `dir` with
// the blank-separated arguments `args`; hands back what it printed on
// standard output and standard error together, and how it ended.
inline ChildResult runTool(const std::string &dir, const std::string &program,
                           const std::string &args)
{
    std::vector<std::string> argv;
    std::istringstream words(args);
    for (std::string w; words >> w;)
        argv.push_back(w);
    return runProgram(toolPath(program), argv, dir, true);
}

// What the linker, librarian or a converter printed after its banner and
// notice lines.
inline std::string afterBanner(const std::string &out)
{
    size_t first = out.find('\n');
    size_t second = first == std::string::npos ? first : out.find('\n', first + 1);
    return second == std::string::npos ? out : out.substr(second + 1);
}

// The first device id of a family; with `wide`, of one whose program
// addresses go above 0xFFFF (otherwise one whose do not).
inline int32_t deviceOf(InstSet family, int skip = 0)
{
    for (int32_t id = 1; id <= 376; ++id)
        if (getInstSet(id) == family && skip-- == 0)
            return id;
    return 0;
}

inline uint16_t typeOf(InstSet family, int skip = 0)
{
    return getQelProcType(deviceOf(family, skip));
}

// An empty relocatable module for a device type.
inline Coff newModule(const std::string &name, uint16_t procType, uint16_t flags = 0)
{
    Coff c;
    c.cName = name;
    c.cFileHdr.f_magic = COFF_MAGIC;
    c.cFileHdr.f_opthdr = COFF_OPTHDR_SIZE;
    c.cFileHdr.f_flags = flags;
    c.cOptHdr.vstamp = 41000;
    c.cOptHdr.proc_type = procType;
    return c;
}

// Offset of `s` in the module's string table, added at its end when new.
inline void addString(Coff &c, const std::string &s)
{
    int next = 4;
    for (const auto &e : c.cStrTab) {
        if (e.second == s)
            return;
        next = e.first + static_cast<int>(e.second.size()) + 1;
    }
    c.cStrTab[next] = s;
}

// Appends a section (raw data of `size` bytes unless bss) numbered after the last.
inline void addScn(Coff &c, const std::string &name, uint32_t flags, uint32_t size,
                   uint32_t paddr = 0)
{
    if (name.size() > 8)
        addString(c, name);
    int number = c.cScnNum.empty() ? 1 : c.cScnNum.rbegin()->first + 1;
    addSection(c, number, name, flags, (flags & STYP_BSS) ? Data() : Data(size));
    c.cScnHdr[name].s_size = size;
    c.cScnHdr[name].s_paddr = paddr;
}

// Appends a symbol without auxiliary entries.
inline void addSym(Coff &c, const std::string &name, int16_t scnum, int sclass = C_EXT)
{
    if (name.size() > 8)
        addString(c, name);
    c.cSymTab.push_back(makeSym(c, name, scnum, sclass, 0, 0));
    c.cSymKind.push_back(AUX_NONE);
}

inline bool writeModule(Coff c, const std::string &path)
{
    c.cName = path;
    c.preWrite();
    return c.write();
}

// Writes a library of copies of the modules, each named by its cName.
inline bool writeLibrary(const std::string &path, const std::list<Coff> &members)
{
    Archive a;
    a.cName = path;
    for (const Coff &m : members) {
        Coff *copy = new Coff(m);
        copy->preWrite();
        a.cMembers.push_back(copy);
    }
    return a.write();
}

inline Memory region(const std::string &name, uint32_t start, uint32_t end, MemType type,
                     bool isProtected = false)
{
    return Memory(name, start, end, type, isProtected, false, "");
}

// A linker for one device of a family, with memories added by the test and
// input modules built in memory; place() runs the phases up to placement.
struct LinkSetup {
    explicit LinkSetup(InstSet family) : id(deviceOf(family))
    {
        l.cProcessor = static_cast<unsigned>(id);
        l.cInstSet = static_cast<unsigned>(family);
        l.cRomWidthBits = static_cast<uint16_t>(getRomWidth(id));
        l.cRamWidthBits = static_cast<uint16_t>(getRamWidth(id));
    }
    void code(const std::string &name, uint32_t start, uint32_t end, bool prot = false)
    {
        EXPECT_TRUE(l.AddCodePage(region(name, start, end, rom, prot), e)) << e;
    }
    void data(const std::string &name, uint32_t start, uint32_t end, bool prot = false)
    {
        EXPECT_TRUE(l.AddDataBank(region(name, start, end, ram, prot), e)) << e;
    }
    void share(const std::string &name, uint32_t start, uint32_t end)
    {
        EXPECT_TRUE(l.AddShareBank(region(name, start, end, ram), e)) << e;
    }
    void access(const std::string &name, uint32_t start, uint32_t end)
    {
        EXPECT_TRUE(l.AddAccessBank(region(name, start, end, ram), e)) << e;
    }
    void section(const std::string &name, const std::string &romMem, const std::string &ramMem)
    {
        EXPECT_TRUE(l.AddSectionDesc(SectionDesc(name, romMem, ramMem), e)) << e;
    }
    Coff &module(const std::string &name)
    {
        l.cCoff.push_back(new Coff(newModule(name, getQelProcType(id))));
        return *l.cCoff.back();
    }
    bool attributes()
    {
        for (Memory &m : l.cCodePage)
            m.setRangeWidths(l.cRomWidthBits);
        for (std::list<Memory> *list : {&l.cDataBanks, &l.cShareBanks, &l.cAccessBanks})
            for (Memory &m : *list)
                m.setRangeWidths(l.cRamWidthBits);
        if (!l.buildSectionAttribs(e))
            return false;
        l.eraseZeroLengthSections();
        return true;
    }
    bool place() { return attributes() && l.mapSections(e); }
    // Start of a placed section, or ~0 when it has not been placed.
    uint32_t at(const std::string &name)
    {
        auto m = l.cScnMem.find(name);
        return m == l.cScnMem.end() ? ~0u : m->second->getAllocatedStart(name);
    }
    // Name of the memory holding a section, "" when none.
    std::string where(const std::string &name)
    {
        auto m = l.cScnMem.find(name);
        return m == l.cScnMem.end() ? "" : m->second->getName();
    }

    int32_t id;
    Linker l;
    std::string e;
};

// Runs the rest of a scope in another working directory.
class InDir {
public:
    explicit InDir(const std::string &dir)
    {
        char buf[4096];
        cOld = getcwd(buf, sizeof buf) ? buf : ".";
        cOk = chdir(dir.c_str()) == 0;
    }
    ~InDir()
    {
        if (chdir(cOld.c_str()) != 0)
            std::abort();
    }
    bool ok() const { return cOk; }

private:
    std::string cOld;
    bool cOk;
};

#endif
