// Fuzz target: the compiler proper's front end (scanner, parser and
// translator) over a preprocessed unit, in this process. The diagnostic
// counters are the process's own and are never reset: once the error limit
// has been reached, every later diagnostic ends its unit at once.
#include "FuzzSupport.h"
#include "diag.h"
#include "driver.h"
#include "passes.h"
#include "scan.h"
#include "sym.h"

#include <cstdio>

namespace {

// A Rusk device with the extended instruction set.
const int kDevice = 290;

bool s_start()
{
    // The units' diagnostics are of no interest here.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return false;
    uint8_t nothing = 0;
    std::string source = fuzzFile(&nothing, 0, ".c");
    std::string object = source + ".o";
    return _initialize_compiler(source.c_str(), nullptr, object.c_str(), kDevice) == 0;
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
        bool translated = false;
        try {
            yyinitparse();
            yyrestart(in);
            yylineno = 1;
            yyfilename = "t.c";
            unsigned errors = get_error_count();
            yyparse();
            if (get_error_count() == errors) {
                translated = true;
                trnTranslateAST(hl_get_ast());
            }
        } catch (const compile_abort &) {
        }
        if (translated)
            sym_end_module();
        yyuninitparse();
    });
    std::fclose(in);
    return 0;
}
