// Fuzz target: the assembler in this process, one full run (both passes,
// listing, HEX, COD or object file) per input. The input's first byte
// chooses the device (one of each family) and the mode: bit 2 set makes an
// object file, clear an absolute program. The rest is the source; what
// follows a line ";;;;" is an include file "t.inc" beside it, which the
// source can name.
#include "FuzzSupport.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "AsmUi.h"
#include "Assembly.h"

namespace {

// Rusk, Mell, Lorn and Nedd.
const char *const kDevices[] = {"9R6416", "9M02B", "9L025", "9N022"};

// Diagnostics and dialogs are of no interest here.
class QuietUi : public kvasm::HeadlessUi {
public:
    void errorBox(const std::string &) override {}
    void warningBox(const std::string &) override {}
    void diagnostic(const std::string &) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The run's files go beside the source, in a directory of this process.
    static const std::string dir = [] {
        std::string d = "/tmp/kvfuzz-asm-" + std::to_string(getpid());
        mkdir(d.c_str(), 0700);
        setenv("TMPDIR", d.c_str(), 1);
        return d;
    }();
    if (size == 0)
        return 0;
    const unsigned choice = data[0];
    std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    std::string include;
    size_t cut = text.find("\n;;;;\n");
    if (cut != std::string::npos) {
        include = text.substr(cut + 6);
        text.resize(cut + 1);
    }
    const std::string source = dir + "/t.asm";
    fuzzWrite(source, reinterpret_cast<const uint8_t *>(text.data()), text.size());
    fuzzWrite(dir + "/t.inc", reinterpret_cast<const uint8_t *>(include.data()), include.size());

    std::vector<std::string> tokens = {"kvasmwin", source,
                                       std::string("/p") + kDevices[choice % 4]};
    if (choice & 4)
        tokens.push_back("/o");
    fuzzRun([&] {
        QuietUi ui;
        kvasm::Assembly assembly(ui, kvasm::ProgramSetting{dir + "/", kvasm::TakeStartTime(), false});
        assembly.Run(tokens, "");
    });
    return 0;
}
