// The non-extended build's object files: small sources parsed, translated
// and written in a child process of this non-extended test program (no
// code generation: the objects carry the symbols, sections and call
// entries); the storage-class options through kvcc-traditional itself.
#include "Coff.h"
#include "unit.h"
#include "child_testutil.h"
#include "diag.h"
#include "driver.h"
#include "passes.h"
#include "program_testutil.h"
#include "scan.h"
#include "unit_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// A Rusk device with the extended instruction set (either build takes it).
constexpr int kDevice = 290;

using programtest::read_file;

class TraditionalObject : public programtest::ScratchProgram {
protected:

    // Translates `text` as t.c with the default storage class and data
    // range given and writes its object; the number of errors, the
    // diagnostics in `out` and the object in `obj` (null when none).
    int compile(const std::string &text, int storage_class = 103, int data_range = 100)
    {
        const std::string name = stem + ".c", source = dir + "/" + name, object = dir + "/" + stem + ".o";
        std::ofstream(source) << "\n";
        std::remove(object.c_str());
        ChildResult child = run_compiler_child([&] {
            unit_test::scoped_unit scoped;
            unit_t &u = scoped.u;
            if (_initialize_compiler(u, source.c_str(), nullptr, object.c_str(), kDevice) != 0)
                return 121;
            u.opt.default_local_storage_class = storage_class;
            u.opt.stack_multi_bank_flag = large_stack;
            u.opt.default_ram_range = data_range;
            kvcc_unit().diag.level = 3;
            yyinitparse(u);
            FILE *in = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
            yyrestart(u, in);
            kvcc_unit().diag.line = 1;
            kvcc_unit().diag.file = name.c_str();
            yyparse(u);
            if (get_error_count(kvcc_unit().diag) == 0) {
                trnBeginModule(u);
                genInit(u);
                trnTranslateAST(u, hl_get_ast(u));
            }
            if (get_error_count(kvcc_unit().diag) == 0)
                emit_write_object_file(u); // writes `object`
            return static_cast<int>(get_error_count(kvcc_unit().diag));
        });
        out = child.out;
        obj.reset(get_error_count_free_make(object));
        return child.status;
    }
    // The object, read quietly (a missing one is no error here).
    static Coff *get_error_count_free_make(const std::string &path)
    {
        if (access(path.c_str(), R_OK) != 0)
            return nullptr;
        return Coff::make(path);
    }
    // Runs kvcc-traditional with the options; its standard output.
    std::string run(const std::string &options, const std::string &text = "char c;\n")
    {
        run_on(text, "kvcc-traditional", "-p 9R6416 " + options, "run.txt");
        return read_file(dir + "/run.txt");
    }
    // Index of the symbol-table slot of a name (-1 when absent).
    int find(const std::string &name) const
    {
        for (size_t i = 0; i < obj->cSymTab.size(); i += 1 + obj->cSymTab[i].n_numaux)
            if (Coff::getName(obj->cSymTab[i], obj->cStrTab) == name)
                return static_cast<int>(i);
        return -1;
    }
    const syment &sym(const std::string &name) const
    {
        int i = find(name);
        EXPECT_GE(i, 0) << name;
        return obj->cSymTab[i < 0 ? 0 : i];
    }
    // The last symbol of a name: a definition's parameter, whose function
    // type declared it in the prototype's scope first.
    const syment &last(const std::string &name) const
    {
        int at = -1;
        for (size_t i = 0; i < obj->cSymTab.size(); i += 1 + obj->cSymTab[i].n_numaux)
            if (Coff::getName(obj->cSymTab[i], obj->cStrTab) == name)
                at = static_cast<int>(i);
        EXPECT_GE(at, 0) << name;
        return obj->cSymTab[at < 0 ? 0 : at];
    }
    std::string section_of(const std::string &name) const
    {
        auto it = obj->cScnNum.find(sym(name).n_scnum);
        return it == obj->cScnNum.end() ? "" : it->second;
    }
    // The callees named by a function's call entries ("*" a pointer) and,
    // last, "irq1"/"irq2" for an interrupt entry.
    std::vector<std::string> calls(const std::string &function) const
    {
        std::vector<std::string> names;
        int i = find(function);
        EXPECT_GE(i, 0) << function;
        if (i < 0)
            return names;
        for (int k = 2; k <= obj->cSymTab[i].n_numaux; k++) {
            aux_fcn_calls c = getAux<aux_fcn_calls>(obj->cSymTab[i + k]);
            if (c.x_is_interrupt != 0)
                names.push_back("irq" + std::to_string(c.x_is_interrupt));
            else if (c.x_calleendx == 0xFFFFFFFFu)
                names.push_back("*");
            else
                names.push_back(Coff::getName(obj->cSymTab.at(c.x_calleendx), obj->cStrTab));
        }
        return names;
    }
    std::string out;
    std::string stem = "t"; // the module's file names: <stem>.c, <stem>.o
    int large_stack = 0;    // the frame pointer takes two bytes
    std::unique_ptr<Coff> obj;
};

const char *const kLocal = "void f(void) { char loc; loc = 1; }\n";

TEST_F(TraditionalObject, StorageClassOptionsResolveConflicts)
{
    const std::string conflict = "Warning: conflicting local storage classes of ";
    const std::string so = conflict + "'static' and 'overlay' specified; will use 'overlay'\n";
    const std::string oa = conflict + "'overlay' and 'auto' specified; will use 'overlay'\n";
    const std::string sa = conflict + "'static' and 'auto' specified; will use 'static'\n";
    struct Case {
        const char *options;
        std::string warnings;
    } cases[] = {
        {"-sca", ""}, {"-scs -sco", so}, {"-sco -scs", so}, {"-Ol -sco", so}, {"-scs -sca", sa},
        {"-sca -scs", ""}, {"-sco -Ol-", ""}, {"-sco -sca", oa}, {"--no-extended", ""},
    };
    for (const Case &c : cases) {
        std::string printed = run(c.options);
        EXPECT_EQ(printed.rfind(c.warnings, 0), 0u) << c.options << printed;
        EXPECT_EQ(printed.find("Warning:", c.warnings.size()), std::string::npos) << c.options << printed;
    }
    EXPECT_EQ(run("-scs -sco -sca").find(oa), so.size()) << "one warning per conflicting option";
    std::string help = run("--help");
    for (const char *shown : {"-sca ", "-scs ", "-sco ", "-Oa+ ", "-Oa- ", "--no-extended "})
        EXPECT_NE(help.find(shown), std::string::npos) << shown;
    EXPECT_EQ(help.find("-Ol "), std::string::npos);
    EXPECT_LT(help.find("-p <processor>"), help.find("--extended")) << "the mode options follow -p";
    EXPECT_LT(help.find("--extended"), help.find("-D <macro>"));
    std::string ext = run("--extended -sca -p NOSUCH");
    EXPECT_NE(ext.find("Fatal [103] --extended cannot be specified to the non-extended mode compiler\n"),
              std::string::npos);
    EXPECT_NE(ext.find("Unknown processor 'NOSUCH'"), std::string::npos) << "parsing goes on";
}

TEST_F(TraditionalObject, DefaultStorageClassPlacesLocals)
{
    struct Case {
        int storage_class;
        const char *section; // of the local: "" on the stack
    } cases[] = {{103, ""}, {101, ".udata_t.o"}, {102, ":f"}};
    // The activation record is named after the object file's path.
    const std::string record = dir + "/t.o:f";
    for (const Case &c : cases) {
        ASSERT_EQ(0, compile(kLocal, c.storage_class)) << c.storage_class << out;
        ASSERT_TRUE(obj) << c.storage_class;
        bool overlay = std::string(c.section) == ":f";
        EXPECT_EQ(section_of("loc"), overlay ? record : c.section) << c.storage_class;
        // An overlay local makes the function's activation record.
        EXPECT_EQ(obj->cScnHdr.count(record), overlay ? 1u : 0u) << c.storage_class;
    }
    // Auto locals count up from the frame pointer, parameters down from
    // below the saved frame pointer.
    ASSERT_EQ(0, compile("void f(int a, char b) { char x; int y; x = b; y = a; }\n")) << out;
    EXPECT_EQ(static_cast<int32_t>(sym("x").n_value), 0);
    EXPECT_EQ(static_cast<int32_t>(sym("y").n_value), 1);
    EXPECT_EQ(static_cast<int32_t>(last("a").n_value), -3);
    EXPECT_EQ(static_cast<int32_t>(last("b").n_value), -4);
    large_stack = 1;
    ASSERT_EQ(0, compile("void f(int a) { int y; y = a; }\n")) << out;
    EXPECT_EQ(static_cast<int32_t>(last("a").n_value), -4) << "below a two-byte frame pointer";
    EXPECT_EQ(static_cast<int32_t>(sym("y").n_value), 0);
}

// A prototype's parameters are in its scope; an auto one is written as a
// frame entry, a static one not at all (its storage is the definition's).
TEST_F(TraditionalObject, PrototypeParametersAreFrameEntriesOnly)
{
    const char *kPrototype = "int f(int pa, char pb);\nchar c;\n";
    ASSERT_EQ(0, compile(kPrototype)) << out;
    for (const char *p : {"pa", "pb"}) {
        EXPECT_EQ(sym(p).n_sclass, C_AUTO) << p;
        EXPECT_EQ(sym(p).n_value, 0u) << p;
    }
    ASSERT_EQ(0, compile(kPrototype, 101)) << out;
    EXPECT_EQ(find("pa"), -1);
    EXPECT_EQ(find("pb"), -1);
    EXPECT_EQ(find("__f:0"), -1) << "no call stores into the alias";
}

TEST_F(TraditionalObject, StaticParametersGetAliasesAtTheirPlace)
{
    ASSERT_EQ(0, compile("int f(int a, char b) { return a + b; }\n", 102)) << out;
    // Parameters are never overlaid: static, each behind its alias.
    for (const char *p : {"a", "b"}) {
        std::string alias = std::string("__f:") + (p[0] == 'a' ? "0" : "1");
        EXPECT_EQ(section_of(p), ".udata_t.o") << p;
        EXPECT_EQ(sym(alias).n_scnum, sym(p).n_scnum) << alias;
        EXPECT_EQ(sym(alias).n_value, sym(p).n_value) << alias;
        EXPECT_EQ(sym(alias).n_sclass, C_EXT) << "the function's linkage";
    }
    EXPECT_EQ(sym("__f:1").n_value, sym("__f:0").n_value + 2);
    // The alias of a static function's parameter is static too.
    ASSERT_EQ(0, compile("static int s(int a) { return a; }\nint t(void) { return s(1); }\n", 101)) << out;
    EXPECT_EQ(sym("__s:0").n_sclass, C_STAT);
    EXPECT_EQ(sym("__s:0").n_value, sym("a").n_value);

    // Auto parameters have no alias.
    ASSERT_EQ(0, compile("int f(int a) { return a; }\n")) << out;
    EXPECT_EQ(find("__f:0"), -1);
    EXPECT_EQ(find("__f:0"), -1);

    // Diagnostics of the classes.
    struct Case {
        const char *source;
        int storage_class;
        const char *message;
    } cases[] = {
        {"void f(overlay int a) { }\n", 103, "Warning [2071]"},
        {"void (*fp)(int);\n", 101, "Error [1175]"},
        {"void (*fp)(auto int);\n", 101, nullptr},
        {"overlay int x;\n", 103, "Error [1155]"},
        {"overlay void f(void);\n", 103, "Error [1506]"},
        {"void f(void) { overlay near char c; }\n", 103, "Error [1507]"},
        {"void f(void) { near char c; c = 1; }\n", 103, nullptr},
        {"void f(void) { char big[121]; }\n", 103, "Error [1300]"},
        {"void f(void) { char big[120]; }\n", 103, nullptr},
        {"void f(char a[121]) { }\n", 103, nullptr},
        {"struct s { char b[121]; };\nvoid f(struct s a) { }\n", 103, "Error [1301]"},
    };
    for (const Case &c : cases) {
        compile(c.source, c.storage_class);
        if (c.message == nullptr)
            EXPECT_EQ(out.find(" ["), std::string::npos) << c.source << out;
        else
            EXPECT_NE(out.find(c.message), std::string::npos) << c.source << out;
    }
}

TEST_F(TraditionalObject, ArgumentTemporariesAreNeverOverlaid)
{
    // An argument with a call that runs before a later argument's call
    // waits in a local of the caller, which never gives it an activation
    // record.
    const char *const source = "char f(static char a, static char b) { return a; }\n"
                               "void m(void) { char r; r = f(f(1, 2), f(3, 4)); }\n";
    struct Case {
        int storage_class;
        const char *section; // of the temporary: "" on the stack
    } cases[] = {{103, ""}, {101, ".udata_t.o"}, {102, ".udata_t.o"}};
    for (const Case &c : cases) {
        ASSERT_EQ(0, compile(source, c.storage_class)) << c.storage_class << out;
        ASSERT_TRUE(obj) << c.storage_class;
        EXPECT_EQ(section_of("__argtmp_0"), c.section) << c.storage_class;
        EXPECT_EQ(find("__argtmp_1"), -1) << "one temporary" << c.storage_class;
    }
    // With overlay locals only r makes m's record.
    EXPECT_EQ(section_of("r"), dir + "/t.o:m");
    ASSERT_EQ(0, compile("char f(char a, char b) { return a; }\nvoid m(void) { f(f(1, 2), f(3, 4)); }\n", 102))
        << out;
    EXPECT_EQ(obj->cScnHdr.count(dir + "/t.o:m"), 0u);
}

TEST_F(TraditionalObject, DefaultSectionsFollowTheDataRange)
{
    struct Case {
        int range;
        bool access;
    } cases[] = {{100, false}, {101, true}};
    for (const Case &c : cases) {
        ASSERT_EQ(0, compile("char u;\nchar i = 1;\n", 103, c.range)) << out;
        ASSERT_TRUE(obj);
        for (const char *s : {".udata_t.o", ".idata_t.o"})
            EXPECT_EQ((obj->cScnHdr.at(s).s_flags & STYP_ACCESS) != 0, c.access) << c.range << s;
        for (const char *s : {"MATH_DATA", ".tmpdata"})
            EXPECT_NE(obj->cScnHdr.at(s).s_flags & STYP_ACCESS, 0u) << s;
        EXPECT_EQ(obj->cFileHdr.f_flags & F_EXTENDED, 0) << "no extended-mode flag";
    }
}

// The access-memory options set the default data range (the last one
// wins): of the default data sections and of a pointer's target.
TEST_F(TraditionalObject, AccessOptionsSetTheDefaultDataRange)
{
    struct Case {
        const char *options;
        bool near_data;
    } cases[] = {{"", false}, {"-Oa+", true}, {"-Oa", true}, {"-Oa+ -Oa-", false}, {"-Oa- -Oa+", true}};
    for (const Case &c : cases) {
        std::string trace = run(std::string(c.options) + " -l", "char c;\nchar *p;\n");
        const char *pointer = c.near_data ? "declaring[p] NE[RN PTR][RN BSC]" : "declaring[p] NE[RF PTR][RF BSC]";
        EXPECT_NE(trace.find(pointer), std::string::npos) << c.options << trace;
        std::unique_ptr<Coff> o(get_error_count_free_make(dir + "/t.o"));
        ASSERT_TRUE(o) << c.options << trace;
        EXPECT_EQ((o->cScnHdr.at(".udata_t.o").s_flags & STYP_ACCESS) != 0, c.near_data) << c.options;
    }
}

TEST_F(TraditionalObject, CallEntriesNameEachCalleeOnce)
{
    ASSERT_EQ(0, compile("void g(void);\nvoid h(void);\nvoid later(void);\n"
                         "void (*p)(void), (*q)(void);\n"
                         "void f(void) { g(); g(); g(); h(); }\n"
                         "void ptrs(void) { p(); q(); }\n"
                         "void none(void) { }\n"
                         "void fwd(void) { later(); }\n"
                         "void later(void) { }\n"
                         "void hi(void) { g(); }\nvoid lo(void) { }\n"
                         "#pragma interrupt hi\n#pragma interruptlow lo\n"))
        << out;
    EXPECT_EQ(calls("f"), (std::vector<std::string>{"h", "g"})) << "newest first-called callee first";
    EXPECT_EQ(calls("ptrs"), std::vector<std::string>{"*"});
    EXPECT_EQ(calls("none"), std::vector<std::string>{});
    EXPECT_EQ(calls("fwd"), std::vector<std::string>{"later"}) << "patched when the callee is written";
    EXPECT_EQ(calls("hi"), (std::vector<std::string>{"g", "irq2"}));
    EXPECT_EQ(calls("lo"), std::vector<std::string>{"irq1"});
}

// A function calling n distinct functions.
std::string many_calls(const char *caller, int n)
{
    std::string text;
    for (int i = 0; i < n; i++)
        text += "void c" + std::to_string(i) + "(void);\n";
    text += "void " + std::string(caller) + "(void) {";
    for (int i = 0; i < n; i++)
        text += " c" + std::to_string(i) + "();";
    return text + " }\n";
}

TEST_F(TraditionalObject, AtMost255AuxiliaryEntries)
{
    ASSERT_EQ(0, compile(many_calls("f", 254))) << out;
    EXPECT_EQ(obj->cSymTab[find("f")].n_numaux, 255);
    EXPECT_NE(compile(many_calls("f", 255)), 0);
    EXPECT_NE(out.find("Error [1073] too many function calls for 'f'"), std::string::npos) << out;

    const std::string irq = "\n#pragma interrupt isr\n";
    ASSERT_EQ(0, compile(many_calls("isr", 253) + irq)) << out;
    EXPECT_EQ(obj->cSymTab[find("isr")].n_numaux, 255);
    EXPECT_NE(compile(many_calls("isr", 254) + irq), 0);
    EXPECT_NE(out.find("Error [1072] too many function calls for ISR 'isr'"), std::string::npos) << out;
}

} // namespace
