// One device, one memory map. A Rusk device's access split is a column of
// its processor record in the device data, which the assembler's default
// access bit follows; the linker command files of lkr/, the register
// modules of examples/ and the bench's core model must say the same: the
// access bank is bank 0 up to the split (from 0x60 in extended mode, where
// the offsets below are FSR2's) and the registers from 0xF00 + split + 1.
#include "Bench.h"

#include "Parser.h"
#include "ParserClient.h"
#include "TextMatch_testutil.h"
#include "devdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {
namespace BenchDeviceMap_tests {

const devdata::DeviceData &deviceData()
{
    static devdata::DeviceData data;
    static bool read = false;
    if (!read) {
        std::string error;
        read = devdata::read(KV_DEVICE_DATA, data, error);
        EXPECT_TRUE(read) << error;
    }
    return data;
}

// The device's Rusk processor record, or null (with a failure).
const devdata::ProcessorRecord *ruskRecord(const std::string &device)
{
    const devdata::ProcessorRecord *p = deviceData().processor(device);
    if (p == nullptr || p->family != "Rusk") {
        ADD_FAILURE() << device << " is no Rusk processor of the device data";
        return nullptr;
    }
    return p;
}

// Whether an instruction with a = 0 reaches the data address `x`.
bool inAccessBank(uint32_t x, uint32_t split, bool extended)
{
    return (x <= split && (!extended || x >= 0x60)) || (x > 0xF00 + split && x <= 0xFFF);
}

std::string hex(uint32_t v)
{
    std::ostringstream s;
    s << "0x" << std::uppercase << std::hex << v;
    return s.str();
}

std::string upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The data-memory regions of a command file, as the linker reads them.
class DataRegions : public ParserClient {
public:
    struct Region {
        std::string name;
        uint32_t start, end;
        bool access;
    };
    std::vector<Region> regions;

    bool AddMinHeapSize(uint32_t, std::string &) override { return true; }
    bool AddMapFile(const std::string &, std::string &) override { return true; }
    bool AddOutputFile(const std::string &, std::string &) override { return true; }
    bool AddObjectFile(const std::string &, std::string &) override { return true; }
    bool AddLibraryFile(const std::string &, std::string &) override { return true; }
    bool AddCodePage(const Memory &, std::string &) override { return true; }
    bool AddDataBank(const Memory &m, std::string &) override { return add(m, false); }
    bool AddShareBank(const Memory &m, std::string &) override { return add(m, false); }
    bool AddAccessBank(const Memory &m, std::string &) override { return add(m, true); }
    bool AddSectionDesc(const SectionDesc &, std::string &) override { return true; }
    bool AddStackDesc(const StackDesc &, std::string &) override { return true; }
    bool AddLibPath(const std::string &, std::string &) override { return true; }
    bool AddStrip(bool, std::string &) override { return true; }
    void SymbolToBeAddedToSymbolTable(std::string, int32_t) override {}
    void AddStripSection(std::string) override {}

private:
    bool add(const Memory &m, bool access)
    {
        regions.push_back({m.getName(), m.getPhysicalStart(), m.getPhysicalEnd(), access});
        return true;
    }
};

// Every Rusk command file: <device>.lkr for extended mode, <device>_trad.lkr
// without it. Each data address a file names is in an access bank exactly
// when the device's split puts it there.
TEST(BenchDeviceMapTest, CommandFilesSplitTheAccessBankWhereTheDeviceDoes)
{
    std::set<std::string> checked;
    for (const auto &entry : std::filesystem::directory_iterator(Bench::sourceRoot() + "/lkr")) {
        if (entry.path().extension() != ".lkr")
            continue;
        std::string stem = entry.path().stem().string();
        const bool extended = stem.size() < 5 || stem.compare(stem.size() - 5, 5, "_trad") != 0;
        const std::string device = upper(extended ? stem : stem.substr(0, stem.size() - 5));
        const devdata::ProcessorRecord *p = deviceData().processor(device);
        if (p == nullptr || p->family != "Rusk")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        checked.insert(entry.path().filename().string());
        DataRegions file;
        Parser().parseCmdFile(entry.path().string(), file);
        for (const DataRegions::Region &r : file.regions) {
            uint32_t wrong = r.start;
            while (wrong <= r.end && wrong <= 0xFFF && inAccessBank(wrong, p->accessSplit, extended) == r.access)
                ++wrong;
            EXPECT_TRUE(wrong > r.end || wrong > 0xFFF)
                << r.name << " (" << hex(r.start) << "-" << hex(r.end) << ") holds " << hex(wrong) << ", which is "
                << (r.access ? "not " : "") << "in the access bank of the " << device << " (split "
                << hex(p->accessSplit) << ")";
        }
    }
    for (const char *name : {"9r6416.lkr", "9r6416_trad.lkr", "9r2m16d.lkr", "9r2m16d_trad.lkr"})
        EXPECT_TRUE(checked.count(name)) << name << " was not checked";
}

// The registers of the register modules, in order: each `#pragma udata`
// with an address starts a run, each declaration takes its bytes.
struct Register {
    std::string name;
    uint32_t address, size;
    bool access;  // its section is an access section
};

// The first match of `pattern` in `line`, as the match and its groups, in
// `m`; false when there is none.
bool search(const std::string &line, const std::string &pattern, std::vector<std::string> &m)
{
    const std::vector<std::vector<std::string>> found = textmatch::findAll(line, pattern);
    if (found.empty())
        return false;
    m = found.front();
    return true;
}

std::vector<Register> moduleRegisters(const std::string &path)
{
    const char *const section = R"(^#pragma\s+udata\s+(.*\s)?\w+\s*=\s*(0[xX][0-9A-Fa-f]+))";
    const char *const declaration = R"(^near\s+(.*)\s(\w+)\s*;)";
    std::vector<Register> out;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::string line;
    uint32_t address = 0;
    bool access = false;
    std::vector<std::string> m;
    while (std::getline(in, line)) {
        if (search(line, section, m)) {
            address = static_cast<uint32_t>(std::stoul(m[2], nullptr, 16));
            access = !textmatch::findAll(m[1], R"(\baccess\b)").empty();
        } else if (search(line, declaration, m)) {
            const std::string type = " " + m[1] + " ";
            const uint32_t size = type.find(" short long ") != std::string::npos ? 3
                                  : type.find(" short ") != std::string::npos ? 2
                                                                              : 1;
            out.push_back({m[2], address, size, access});
            address += size;
        }
    }
    return out;
}

// The register modules of a device (examples/<device>_regs*.c) place every
// register in the access bank's registers, where the core model has it,
// and define every register their header declares.
TEST(BenchDeviceMapTest, RegisterModulesLieAboveTheSplitWhereTheModelHasThem)
{
    const std::string examples = Bench::sourceRoot() + "/examples";
    std::map<std::string, std::set<std::string>> defined;  // by device
    for (const auto &entry : std::filesystem::directory_iterator(examples)) {
        const std::string file = entry.path().filename().string();
        const size_t regs = file.find("_regs");
        if (regs == std::string::npos || entry.path().extension() != ".c")
            continue;
        SCOPED_TRACE(file);
        const std::string device = upper(file.substr(0, regs));
        const devdata::ProcessorRecord *p = ruskRecord(device);
        if (p == nullptr)
            continue;
        const std::vector<Register> registers = moduleRegisters(entry.path().string());
        EXPECT_FALSE(registers.empty());
        for (const Register &r : registers) {
            EXPECT_TRUE(r.access) << r.name << " is not in an access section";
            EXPECT_TRUE(r.address > 0xF00 + p->accessSplit && r.address + r.size - 1 <= 0xFFF)
                << r.name << " at " << hex(r.address) << " is not among the access bank's registers of the "
                << device << " (split " << hex(p->accessSplit) << ")";
            uint16_t model = 0;
            EXPECT_TRUE(sfrAddress(r.name, model) && model == r.address)
                << r.name << " at " << hex(r.address) << ", the core model's at " << hex(model);
            defined[device].insert(r.name);
        }
    }
    ASSERT_TRUE(defined.count("9R6416"));
    for (const auto &d : defined) {
        std::string stem = d.first;
        std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::tolower(c); });
        std::ifstream in(examples + "/" + stem + "_regs.h");
        std::string line;
        std::vector<std::string> m;
        while (std::getline(in, line))
            if (search(line, R"(^extern\s+[\w\s]*\s(\w+(\s*,\s*\w+)*)\s*;)", m)) {
                std::istringstream list(textmatch::replace(m[1], ",", " "));
                for (std::string name; list >> name;)
                    EXPECT_TRUE(d.second.count(name)) << stem << "_regs.h declares " << name << ", which no module defines";
            }
    }
}

// The bench runs its device's programs on a core model of that device's
// split.
TEST(BenchDeviceMapTest, BenchCoreModelHasItsDevicesSplit)
{
    const devdata::ProcessorRecord *p = ruskRecord("9R6416");
    ASSERT_NE(nullptr, p);
    Bench bench;
    EXPECT_EQ(p->accessSplit, bench.core().accessSplit());
}

} // namespace BenchDeviceMap_tests
} // namespace e2e
