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

// The driver's passes after the parse, each only while no error was posted.
void s_compile(bool &module_open)
{
    yyparse();
    if (get_error_count() != 0)
        return;
    pcodehl_t *ast = hl_get_ast();
    module_open = true;
    trnBeginModule();
    genInit();
    stmt_t *list = trnTranslateAST(ast);
    if (get_error_count() != 0)
        return;
    hl_free_ast(ast);
    genTranslate(list);
    if (get_error_count() != 0)
        return;
    stmtFreeList(list);
    optimize_assembly();
    if (get_error_count() != 0)
        return;
    pragma_config_generate_info();
    if (get_error_count() != 0)
        return;
    emit_write_object_file(s_object);
    if (get_error_count() == 0)
        genFree();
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
        bool module_open = false;
        // What the translator keeps of a unit (for one unit a process).
        reset_diagnostic_counts();
        trn_reset_translation();
        trn_reset_declarations();
        strtab_reset();
        try {
            yyinitparse();
            yyrestart(in);
            yylineno = 1;
            yyfilename = "t.c";
            s_compile(module_open);
        } catch (const compile_abort &) {
        }
        if (module_open)
            sym_end_module();
        yyuninitparse();
    });
    std::fclose(in);
    std::remove(s_object.c_str());
    return 0;
}
