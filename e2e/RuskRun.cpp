// ruskrun: runs a linked program on the bench's model of the Rusk core and
// prints what it computed.
//
//   ruskrun [--cycles N] PROGRAM.hex PROGRAM.cod [NAME[:SIZE]]...
//
// The program image comes from the HEX file, the symbols from the COD file;
// both are what kv2hex and kv2cod write for a program linked for the
// 9R6416, the device the model stands for. The core starts at reset with the
// instruction set the image's extended-mode configuration setting selects
// and runs until it reaches the program's _stop (before executing it),
// taking the interrupts the model's timers raise. Then the interrupts taken
// are counted, and every global named on the command line (SIZE bytes from
// its COD address, 1 when left out, at most 4) is printed in hex and
// decimal, lowest byte first in memory as the compiler stores it.
//
// Without --cycles the run must reach _stop within 10,000,000 cycles. With
// --cycles N it ends after N cycles at most, which is how to look into a
// program that never stops; reaching _stop earlier ends it too.
//
// Status 0 after a run that ended as asked, 1 after a fault of the core, a
// run that did not reach _stop, an unreadable input or an unknown name, 2
// for a wrong command line.
#include "RuskCore.h"

#include "Cod.h"
#include "ImageMode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char *const DEVICE = "9R6416";
const uint64_t DEFAULT_CYCLE_LIMIT = 10000000;

struct Global {
    std::string name;
    unsigned size = 1;
};

int usage(const char *message)
{
    std::fprintf(stderr, "ruskrun: %s\n", message);
    std::fprintf(stderr, "usage: ruskrun [--cycles N] PROGRAM.hex PROGRAM.cod [NAME[:SIZE]]...\n");
    return 2;
}

bool parseNumber(const std::string &text, uint64_t &value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18)
        return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    uint64_t cycleLimit = DEFAULT_CYCLE_LIMIT;
    bool limitAsked = false;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg == "--cycles") {
            if (i + 1 == argc || !parseNumber(argv[i + 1], cycleLimit) || cycleLimit == 0)
                return usage("--cycles needs a count of cycles above 0");
            limitAsked = true;
            i++;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage(("unknown option " + arg).c_str());
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.size() < 2)
        return usage("a HEX file and a COD file are needed");

    std::vector<Global> globals;
    for (size_t i = 2; i < operands.size(); i++) {
        Global g;
        const size_t colon = operands[i].find(':');
        g.name = operands[i].substr(0, colon);
        uint64_t size = 1;
        if (colon != std::string::npos &&
            (!parseNumber(operands[i].substr(colon + 1), size) || size < 1 || size > 4))
            return usage(("the size of " + g.name + " must be 1 to 4 bytes").c_str());
        if (g.name.empty())
            return usage("a global's name is empty");
        g.size = static_cast<unsigned>(size);
        globals.push_back(g);
    }

    const std::string &hexPath = operands[0], &codPath = operands[1];
    e2e::ProgramImage image;
    std::string error;
    if (!e2e::loadIntelHex(hexPath, image, error)) {
        std::printf("ruskrun: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<Cod> cod(Cod::make(codPath.c_str()));
    if (!cod)
        return 1;  // the reader has said why
    const std::string processor = cod->cDirectory.empty() ? "" : cod->cDirectory[0].processor();
    if (processor != DEVICE) {
        std::printf("ruskrun: %s is a program for %s; the core model runs programs for %s\n",
                    codPath.c_str(), processor.empty() ? "no device" : processor.c_str(), DEVICE);
        return 1;
    }
    std::map<std::string, const LongSymbol *> symbols;
    for (const LongSymbol &s : cod->cLongSymbol)
        symbols.emplace(s.Name, &s);

    // Every name is looked up before the run, so that a typo costs no run.
    std::vector<uint32_t> addresses;
    for (const Global &g : globals) {
        auto it = symbols.find(g.name);
        if (it == symbols.end()) {
            std::printf("ruskrun: %s is not in the symbol table of %s\n", g.name.c_str(), codPath.c_str());
            return 1;
        }
        // Code and program-memory data are addresses; variables in data
        // memory are plain values.
        const LongSymbol &s = *it->second;
        if (s.Type != SYM_constant || s.Value + g.size > e2e::RuskCore::DATA_BYTES) {
            std::printf("ruskrun: %s is not a variable in data memory\n", g.name.c_str());
            return 1;
        }
        addresses.push_back(s.Value);
    }
    auto stop = symbols.find("_stop");
    if (stop == symbols.end() && !limitAsked) {
        std::printf("ruskrun: %s has no _stop; --cycles says how long to run it\n", codPath.c_str());
        return 1;
    }

    bool extended = false;
    if (!e2e::imageExtendedMode(image, KV_DEVICE_DATA, DEVICE, extended, error)) {
        std::printf("ruskrun: %s\n", error.c_str());
        return 1;
    }
    uint8_t split = 0;
    if (!e2e::deviceAccessSplit(KV_DEVICE_DATA, DEVICE, split, error)) {
        std::printf("ruskrun: %s\n", error.c_str());
        return 1;
    }
    e2e::RuskCore core(extended, split);
    core.reset();
    core.load(image);
    std::printf("%s on the %s core model, %s instruction set (its extended-mode setting)\n", hexPath.c_str(),
                DEVICE, extended ? "extended" : "non-extended");
    // Without _stop the run can only end at the limit: the stop address is
    // then one the program counter never holds.
    const uint32_t stopAddress = stop != symbols.end() ? stop->second->Value : e2e::RuskCore::PROGRAM_BYTES;
    const e2e::RuskCore::Result r = core.run(stopAddress, cycleLimit);
    int status = 0;
    switch (r.outcome) {
    case e2e::RuskCore::Outcome::Stopped:
        std::printf("reached _stop after %llu cycles\n", static_cast<unsigned long long>(r.cycles));
        break;
    case e2e::RuskCore::Outcome::CycleLimit:
        std::printf("still running after %llu cycles, at 0x%06X\n", static_cast<unsigned long long>(r.cycles),
                    core.pc());
        if (!limitAsked) {
            std::printf("ruskrun: the program did not reach _stop within %llu cycles\n",
                        static_cast<unsigned long long>(cycleLimit));
            status = 1;
        }
        break;
    case e2e::RuskCore::Outcome::Fault:
        std::printf("ruskrun: the core stopped on a fault after %llu cycles: %s\n",
                    static_cast<unsigned long long>(r.cycles), r.fault.c_str());
        status = 1;
        break;
    }
    std::printf("interrupts taken: %llu at 0x08 (high priority), %llu at 0x18 (low priority)\n",
                static_cast<unsigned long long>(r.highInterrupts), static_cast<unsigned long long>(r.lowInterrupts));
    size_t width = 0;
    for (const Global &g : globals)
        width = std::max(width, g.name.size());
    for (size_t i = 0; i < globals.size(); i++) {
        const unsigned size = globals[i].size;
        const uint32_t value = core.dataValue(static_cast<uint16_t>(addresses[i]), size);
        std::printf("  %-*s = 0x%0*X = %u  (%u byte%s at 0x%03X)\n", static_cast<int>(width),
                    globals[i].name.c_str(), static_cast<int>(2 * size), value, value, size, size == 1 ? "" : "s",
                    addresses[i]);
    }
    return status;
}
