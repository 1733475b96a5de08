// Fuzz target: the compiler proper over a preprocessed unit, in this
// process and through every pass: scanner, parser, translation, code
// selection, the optimiser, the configuration sections and the object
// writer. Built once per instruction-set mode (kvcc_extended_fuzz,
// kvcc_traditional_fuzz). Each unit starts with fresh diagnostic counts and
// leaves its module closed, as a process of its own would.
#include "FuzzSupport.h"
#include "diag.h"
#include "driver.h"
#include "passes.h"
#include "position.h"
#include "scan.h"
#include "strtab.h"
#include "sym.h"
#include "trn_decl.h"
#include "trn_driver.h"

#include <cstdio>

namespace {

// A Rusk device with the extended instruction set.
const int kDevice = 290;

std::string s_object;

bool s_start()
{
    // The units' diagnostics are of no interest here.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return false;
    uint8_t nothing = 0;
    std::string source = fuzzFile(&nothing, 0, ".c");
    s_object = source + ".o";
    return _initialize_compiler(source.c_str(), nullptr, s_object.c_str(), kDevice) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = s_start();
    if (!started || size == 0)
        return 0;
    FILE *in = fmemopen(const_cast<uint8_t *>(data), size, "r");
    if (in == nullptr)
        return 0;
    fuzzRun([&] {
        // What the translator keeps of a unit (for one unit a process).
        (diag_current().errors = diag_current().warnings = diag_current().messages = 0);
        trn_reset_translation();
        trn_reset_declarations();
        strtab_reset();
        diag_current().internal_errors_name_position = 1;
        try {
            yyinitparse(kvcc_unit());
            yyrestart(kvcc_unit(), in);
            diag_set_position(1, "t.c");
            kvcc_run_passes(s_object);
        } catch (const compile_abort &) {
        }
        // Closing a module that the passes never opened changes nothing.
        sym_end_module();
        yyuninitparse(kvcc_unit());
    });
    std::fclose(in);
    std::remove(s_object.c_str());
    return 0;
}
