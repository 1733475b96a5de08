// Calls of the non-extended build with statically stored parameters (-scs)
// and with overlaid activation records (-sco), across two modules: the
// results show that the arguments reached the callees through their
// parameter aliases and that each function's locals survived the calls it
// made; the link map shows that records of functions that can be active
// together do not share bytes, while the others do.
#include "BenchProgram_testutil.h"
#include "Coff.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace e2e {
namespace {

const char *const CALLER = "e2e/programs/trad_calls.c";
const char *const CALLEES = "e2e/programs/trad_calls_callees.c";

struct Record {
    uint32_t address;
    uint32_t size;
};

// The activation records of a link map by function: the rows
// "<object>:<function> actrec <address> data <size>".
std::map<std::string, Record> activationRecords(const std::string &mapPath)
{
    std::map<std::string, Record> records;
    std::ifstream in(mapPath);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string name, type, address, location, size;
        if (!(row >> name >> type >> address >> location >> size) || type != "actrec")
            continue;
        records[name.substr(name.rfind(':') + 1)] =
            Record{static_cast<uint32_t>(std::stoul(address, nullptr, 16)),
                   static_cast<uint32_t>(std::stoul(size, nullptr, 16))};
    }
    return records;
}

bool overlap(const Record &a, const Record &b)
{
    return a.address < b.address + b.size && b.address < a.address + a.size;
}

TEST(BenchTradCallsTest, StaticParametersAndOverlaidActivationRecords)
{
    const std::vector<Bench::Expect> expected = {
        {"r_f", 1, 0x10 + 0x21 + 0x0F + 0x10 + 0x21},
        {"r_h", 1, 0xFF ^ 0xEE ^ 0x5A},
        {"r_g", 1, 0x40 | 0x11 | 0x22 | 0x33},
        {"r_k", 1, 0x70 + 0x07},
        {"r_twice", 1, 0x01 + 0x02 + 0x0F + 0x01 + 0x02},
    };
    runStorageClasses({"-scs", "-sco"}, {CALLER, CALLEES}, expected, [](Bench &bench, const std::string &storage) {
        // The objects do not claim the extended instruction set.
        for (const char *object : {"trad_calls.o", "trad_calls_callees.o"}) {
            std::unique_ptr<Coff> o(Coff::make(bench.dir() + "/" + object));
            ASSERT_TRUE(o) << object;
            EXPECT_EQ(o->cFileHdr.f_flags & F_EXTENDED, 0) << object;
        }
        // Each statically stored parameter lies behind its alias.
        uint32_t alias = 0;
        EXPECT_TRUE(bench.address("__f:1", alias));

        std::map<std::string, Record> records = activationRecords(bench.dir() + "/bench.map");
        if (storage == "-scs") {
            EXPECT_TRUE(records.empty()) << "static locals make no activation records";
            return;
        }
        for (const char *f : {"f", "g", "h", "k", "isr"})
            ASSERT_EQ(records.count(f), 1u) << f;
        // f calls h: both are active together.
        EXPECT_FALSE(overlap(records["f"], records["h"]));
        // The interrupt function can interrupt any of them.
        for (const char *f : {"f", "g", "h", "k"})
            EXPECT_FALSE(overlap(records["isr"], records[f])) << f;
        // main calls g and k only when f and h have returned: their
        // records may share bytes with those, and the linker does share.
        uint32_t low = 0xFFFF, high = 0, total = 0;
        for (const auto &r : records) {
            low = std::min(low, r.second.address);
            high = std::max(high, r.second.address + r.second.size);
            total += r.second.size;
        }
        EXPECT_LT(high - low, total) << "no record shares bytes";
    });
}

} // namespace
} // namespace e2e
