// Compiles a C text through translation and code generation in a child
// process (diagnostics keep process-wide counters) and returns the code it
// generated: one line per node of every code section, instructions as
// inst_print prints them, branches as "bz N", "btfbc SYM+OFF,BIT,N",
// "btfbs SYM+OFF,BIT LABEL" (a slot as [N]) or
// "bnc LABEL", labels as "LABEL:", each function begun by "FUNC {" and
// ended by "}", then each enumeration label waiting for the object writer
// as "enum label NAME at line N". A compilation that stops prints its diagnostics and "=N".
#ifndef COMPILER_RULES_TESTUTIL_H
#define COMPILER_RULES_TESTUTIL_H

#include <gtest/gtest.h>
#include "unit.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../src/ChildRun_test.h"

#include "build_facts.h"
#include "builtin.h"
#include "diag.h"
#include "driver.h"
#include "gen.h"
#include "inst.h"
#include "util.h"
#include "ocode.h"
#include "passes.h"
#include "scan.h"
#include "sym.h"
#include "trn_driver.h"
#include "unit_testutil.h"

namespace rulestest {

// A Rusk device with the extended instruction set.
constexpr int kDevice = 290;

inline std::string s_name(const symbol_t *s)
{
    return s != nullptr && s->name != nullptr ? s->name : "?";
}

inline void s_print_code(unit_t &u, const ocode_t *n)
{
    for (; n != nullptr; n = n->next) {
        const auto &b = n->data.branch;
        switch (n->type) {
        case OC_INST: std::printf("%s\n", inst_print(u, n->data.inst.ins)); break;
        case OC_LABEL: std::printf("%s:\n", s_name(n->data.label.sym).c_str()); break;
        case OC_BFUNCT: std::printf("%s {\n", s_name(n->data.function.sym).c_str()); break;
        case OC_EFUNCT: std::printf("}\n"); break;
        case OC_BTFBC: case OC_BTFBS:
            if (b.label != nullptr) { // to a label: "btfbs x+1,3 LABEL", "btfbc [2],0 LABEL"
                const std::string where = b.data.src_type == SRC_SYMBOL
                                              ? s_name(b.data.file.sym) + "+" + std::to_string(b.data.offset)
                                              : "[" + std::to_string(b.data.file.slot) + "]";
                std::printf("%s %s,%d %s\n", n->type == OC_BTFBC ? "btfbc" : "btfbs", where.c_str(), b.data.bit,
                            s_name(b.label).c_str());
                break;
            }
            std::printf("%s %s+%d,%d,%d\n", n->type == OC_BTFBC ? "btfbc" : "btfbs",
                        b.data.src_type == SRC_SYMBOL ? s_name(b.data.file.sym).c_str() : "[slot]", b.data.offset,
                        b.data.bit, b.literal);
            break;
        case OC_BZ: case OC_BNZ: case OC_BC: case OC_BNC: case OC_BN: case OC_BNN: case OC_BRANCH: {
            const char *op = n->type == OC_BZ ? "bz" : n->type == OC_BNZ ? "bnz" : n->type == OC_BC ? "bc"
                           : n->type == OC_BNC ? "bnc" : n->type == OC_BN ? "bn" : n->type == OC_BNN ? "bnn" : "bra";
            if (b.label != nullptr)
                std::printf("%s %s\n", op, s_name(b.label).c_str());
            else
                std::printf("%s %d\n", op, b.literal);
            break;
        }
        default: std::printf("<node %d>\n", n->type); break;
        }
    }
}

// Sets options of the unit a compilation below is made in, before the
// parse.
using unit_setup_t = std::function<void(unit_t &)>;

// The generated code of `text`, or its diagnostics and "=N" when the
// compilation stops; with `trace` the -x dumps come first.
inline std::string generate(const std::string &text, bool trace = false, const unit_setup_t &setup = {})
{
    char dir[] = "/tmp/rules_test_XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    const std::string source = std::string(dir) + "/t.c";
    const std::string object = std::string(dir) + "/t.o";
    std::ofstream(source) << "\n";
    ChildResult r = runChild([&] {
        unit_test::scoped_unit scoped;
        unit_t &u = scoped.u;
        try {
            if (_initialize_compiler(u, source.c_str(), nullptr, object.c_str(), kDevice) != 0)
                _exit(121);
            kvcc_unit().diag.level = 3;
            u.opt.debug_code_gen_flag = trace ? 1 : 0;
            if (setup)
                setup(u);
            yyinitparse(u);
            FILE *in = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
            yyrestart(kvcc_unit(), in);
            kvcc_unit().diag.line = 1;
            kvcc_unit().diag.file = "t.c";
            yyparse(kvcc_unit());
            stmt_t *list = nullptr;
            if (get_error_count(kvcc_unit().diag) == 0) {
                trnBeginModule(u);
                genInit(u);
                list = trnTranslateAST(u, hl_get_ast(u));
            }
            if (get_error_count(kvcc_unit().diag) == 0)
                genTranslate(u, list);
            if (get_error_count(kvcc_unit().diag) == 0) {
                for (void *n = list_first(sym_section_set(u)); n; n = list_next(n))
                    s_print_code(u, static_cast<section_t *>(n)->code);
                for (const builtin_enum_label_info_t *e = getBuiltinEnumLabelInfoHead(u); e; e = e->next)
                    std::printf("enum label %s at line %ld\n", s_name(e->label).c_str(), e->line);
            } else
                std::printf("=%u\n", get_error_count(kvcc_unit().diag));
        } catch (const compile_abort &) {
            std::printf("=%u\n", get_error_count(kvcc_unit().diag));
        }
    });
    std::remove(source.c_str());
    std::remove(object.c_str());
    rmdir(dir);
    if (r.status != 0)
        r.out += "EXIT" + std::to_string(r.status) + "\n";
    return r.out;
}

// The statements' code of the function named `func` in `text`: the lines
// between "func {" and its "}" without the frame set-up and release, the
// return and the return label, joined by "; ".
inline std::string body(const std::string &text, const std::string &func = "f", const unit_setup_t &setup = {})
{
    std::string code = generate(text, false, setup);
    std::istringstream in(code);
    std::string line, out;
    std::vector<std::string> lines;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line == func + " {") {
            inside = true;
            continue;
        }
        if (!inside)
            continue;
        if (line == "}")
            break;
        lines.push_back(line);
    }
    if (!inside)
        return "(no function " + func + ") " + code;
    // Frame set-up through its ADDFSR 1s; release from its SUBFSR 1s; the
    // return and the return label.
    size_t from = 0, to = lines.size();
    // The non-extended frame: FSR2 saved and set from FSR1, then FSR1
    // raised over the locals (MOVLW n; ADDWF FSR1L,F, or MOVF POSTINC1,F
    // for a byte); the release follows the return label.
    const bool extended = kBuild.extended_instructions;
    if (!extended && lines.size() >= 4 && lines[0] == "movff FSR2L" && lines[3] == "word2 FSR2L") {
        from = 4;
        if (from + 1 < lines.size() && lines[from].rfind("movlw ", 0) == 0 && lines[from + 1] == "addwf FSR1L, 1, 0")
            from += 2;
        while (from < lines.size() && lines[from] == "movf POSTINC1, 1, 0")
            from++;
        for (size_t i = from; i < lines.size(); i++)
            if (lines[i].rfind("___return_lbl", 0) == 0) {
                to = i;
                break;
            }
    }
    if (extended && !lines.empty() && lines[0] == "movff FSR2L") {
        while (from < lines.size() && lines[from].rfind("addfsr 1,", 0) != 0)
            from++;
        while (from < lines.size() && lines[from].rfind("addfsr 1,", 0) == 0)
            from++;
        for (size_t i = lines.size(); i-- > from;)
            if (lines[i].rfind("subfsr 1,", 0) == 0) {
                to = i;
                while (to > from && lines[to - 1].rfind("subfsr 1,", 0) == 0)
                    to--;
                break;
            }
    }
    for (size_t i = from; i < to; i++) {
        if (lines[i] == "return 0" || lines[i].rfind("___return_lbl", 0) == 0)
            continue;
        out += (out.empty() ? "" : "; ") + lines[i];
    }
    return out;
}

// One statement list of a table test: what it shows, the statements of a
// function f, and their expected code as `body` joins it.
struct Case {
    const char *what;
    const char *body;
    std::string code;
};

// Each case's statements compiled as f's body after `decls`.
inline void check_bodies(const char *decls, std::initializer_list<Case> cases, const unit_setup_t &setup = {})
{
    for (const Case &c : cases)
        EXPECT_EQ(body(std::string(decls) + "void f(void) { " + c.body + " }", "f", setup), c.code)
            << c.what << ": " << c.body;
}

// A test file's table check: `const rulestest::Bodies check{kDecls};` makes
// check({...}) compile each case after the file's declarations.
struct Bodies {
    const char *decls;
    void operator()(std::initializer_list<Case> cases, const unit_setup_t &setup = {}) const
    {
        check_bodies(decls, cases, setup);
    }
};

// One row of a table both builds run: what it shows, the statements of f,
// and the code each build's rules give them as `body` joins it. The
// non-extended column is kAsExtended where its code is the extended
// build's; a build whose rules do not select the row's rule line has
// kOtherRule in its column.
struct BuildCase {
    const char *what;
    const char *stmts;
    std::string extended;
    std::string traditional;
};

inline const std::string kOtherRule = "(another rule line)";
inline const std::string kAsExtended = "(as extended)";

// The column of the build this test program links.
inline const std::string &this_build(const BuildCase &c)
{
    if (kBuild.extended_instructions || c.traditional == kAsExtended)
        return c.extended;
    return c.traditional;
}

// Each row's statements compiled after `head`, which ends inside f's body
// ("...void f(void) { auto unsigned char a; "), against this build's column.
template <size_t N> void check_builds(const std::string &head, const BuildCase (&cases)[N])
{
    for (const BuildCase &c : cases)
        if (this_build(c) != kOtherRule) {
            EXPECT_EQ(body(head + c.stmts + " }"), this_build(c)) << c.what << ": " << c.stmts;
        }
}

} // namespace rulestest

#endif
