// Fuzz target: the compiler proper over a preprocessed unit, in this
// process and through every pass: scanner, parser, translation, code
// selection, the optimiser, the configuration sections and the object
// writer. Built once per instruction-set mode (kvcc_extended_fuzz,
// kvcc_traditional_fuzz). Every input is compiled in a unit record of its
// own, made and freed around it, as a run of the compiler would.
#include "FuzzSupport.h"
#include "diag.h"
#include "driver.h"
#include "unit.h"

#include <cstdio>
#include <string>

namespace {

// A Rusk device with the extended instruction set.
const int kDevice = 290;

// The unit's records for the length of one input, freed however it ends.
struct fuzz_unit_t {
    unit_t u;
    fuzz_unit_t()
    {
        unit_open_rooms(u);
        diag_report_internal_errors(&u.diag);
    }
    ~fuzz_unit_t()
    {
        diag_report_internal_errors(nullptr);
        unit_close_rooms(u);
    }
    fuzz_unit_t(const fuzz_unit_t &) = delete;
    fuzz_unit_t &operator=(const fuzz_unit_t &) = delete;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The units' diagnostics are of no interest here.
    return std::freopen("/dev/null", "w", stdout) == nullptr ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The input is the preprocessed text; the object and error files are
    // scratch files beside it, removed afterwards.
    const std::string preprocessed = fuzzFile(data, size, ".i");
    const std::string source = fuzzFile(data, 0, ".c");
    const std::string object = source + ".o";
    const std::string errors = source + ".err";
    fuzzRun([&] {
        fuzz_unit_t unit;
        unit_t &u = unit.u;
        if (_initialize_compiler(u, source.c_str(), errors.c_str(), object.c_str(), kDevice, nullptr) != 0)
            return;
        u.diag.internal_errors_name_position = 1;
        u.names.preprocessed = preprocessed;
        kvcc_compile_preprocessed(u);
    });
    for (const std::string *path : {&preprocessed, &source, &object, &errors})
        std::remove(path->c_str());
    return 0;
}
