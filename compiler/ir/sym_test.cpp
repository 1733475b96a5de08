// Symbol table: scopes, tags, labels, sections, the master list and the
// generated names.
#include <gtest/gtest.h>
#include "unit.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "diag.h"
#include "driver.h"
#include "passes.h"
#include "platform.h"
#include "sym.h"
#include "sym_env.h"
#include "sym_testutil.h"
#include "type_testutil.h"
#include "unit_testutil.h"
#include "util.h"

namespace {

// Drives the symbol table through its public calls and checks the results in three places:
// lookups, the master list and captured diagnostics or dumps. The tests build on a module the base
// fixture has already opened, so the master list starts with the default section records, not
// empty. Tests therefore measure list growth from a recorded size, and read error counts as
// differences. One helper creates and declares a symbol in the current scope, the other copies the
// master list into a vector for indexing. The last test needs no symbol table and checks the
// default ranges on a unit of its own.
class SymTest : public SymModuleTest {
protected:
    // Every master-list record after the first `skip` ones.
    std::vector<symbol_t *> master(size_t skip = 0)
    {
        std::vector<symbol_t *> out;
        size_t i = 0;
        // The list hands out the address of a slot that holds a symbol pointer, not the symbol
        // itself, hence the extra dereference when copying. Passing the size taken earlier as skip
        // yields just the records added since.
        for (void *it = list_first(sym_master_list(u_)); it; it = list_next(it), i++) {
            if (i >= skip)
                out.push_back(*static_cast<symbol_t **>(it));
        }
        return out;
    }

    // SC_STATIC is the default because the tests need their symbols to reach the master list; an
    // SC_EXTERN one is left out of it. A nonzero outermost enters the symbol at level 0 whatever
    // scope is open.
    symbol_t *declare(const char *name, long line = 1, const char *file = "main.c", int outermost = 0,
                      int sclass = SC_STATIC)
    {
        symbol_t *s = sym_create_symbol(u_, name, tt_int(u_), INTERNAL_LINKAGE, sclass);
        sym_declare_symbol(u_, s, outermost, line, file);
        return s;
    }
};

// The nesting level goes 0, 1, 1, 2 on the way in: the function opens level 1, its first block
// stays there, and the second block opens level 2. The calls to end blocks still have to pair with
// both begins, although the first begin raised no level.
TEST_F(SymTest, ScopesEnterShadowAndLeave)
{
    symbol_t *gx = declare("x");
    symbol_t *g = declare("g");
    EXPECT_EQ(gx->nesting_level, 0);
    EXPECT_EQ(sym_get_nesting_level(u_), 0);

    symbol_t *f = declare("f");
    sym_begin_function(u_, f, 2, "main.c");
    EXPECT_EQ(sym_get_nesting_level(u_), 1);
    sym_begin_block(u_, 2, "main.c"); // the function's first block shares its scopes
    EXPECT_EQ(sym_get_nesting_level(u_), 1);
    symbol_t *y = declare("y", 3);
    EXPECT_EQ(y->nesting_level, 1);

    sym_begin_block(u_, 4, "main.c");
    EXPECT_EQ(sym_get_nesting_level(u_), 2);
    symbol_t *lx = declare("x", 5);
    EXPECT_EQ(lx->nesting_level, 2);

    // Two symbols named x are live, at levels 0 and 2. The three modes agree here because each of
    // them tries the innermost scope first; mode 2 goes on to the file scope when that fails, as
    // it does for g below.
    EXPECT_EQ(sym_lookup_sym(u_, "x", 0), lx); // the inner declaration shadows
    EXPECT_EQ(sym_lookup_sym(u_, "x", 1), lx);
    EXPECT_EQ(sym_lookup_sym(u_, "x", 2), lx);
    EXPECT_EQ(sym_lookup_sym(u_, "y", 0), y);
    EXPECT_EQ(sym_lookup_sym(u_, "y", 1), nullptr); // only in an enclosing scope
    EXPECT_EQ(sym_lookup_sym(u_, "y", 2), nullptr); // an enclosing block is not the file scope
    EXPECT_EQ(sym_lookup_sym(u_, "g", 1), nullptr);
    EXPECT_EQ(sym_lookup_sym(u_, "g", 2), g);
    EXPECT_EQ(sym_lookup_sym(u_, "nothing", 0), nullptr);

    // Declared into the outermost scope from inside a block.
    symbol_t *o = declare("o", 6, "main.c", 1);
    EXPECT_EQ(o->nesting_level, 0);
    EXPECT_EQ(sym_lookup_sym(u_, "o", 1), nullptr);
    EXPECT_EQ(sym_lookup_sym(u_, "o", 2), o);

    // The same name twice in one scope: the later one is found.
    symbol_t *lx2 = declare("x", 7);
    EXPECT_EQ(sym_lookup_sym(u_, "x", 1), lx2);

    sym_end_block(u_, 8, "main.c");
    EXPECT_EQ(sym_get_nesting_level(u_), 1);
    // Both inner declarations of x leave with their block, so the outward search passes level 1,
    // which has no x, and reaches the one at level 0.
    EXPECT_EQ(sym_lookup_sym(u_, "x", 0), gx);
    EXPECT_EQ(sym_lookup_sym(u_, "y", 1), y);
    sym_end_block(u_, 9, "main.c");
    sym_end_function(u_, f, 9, "main.c");
    EXPECT_EQ(sym_get_nesting_level(u_), 0);
    EXPECT_EQ(sym_lookup_sym(u_, "y", 0), nullptr);
    // With the function closed, the file scope is itself the innermost one, so mode 1 now finds
    // the symbol that it missed from inside the block.
    EXPECT_EQ(sym_lookup_sym(u_, "o", 1), o);
    EXPECT_EQ(sym_lookup_sym(u_, "x", 0), gx);
    EXPECT_EQ(f->data.var.bfunct->type, SYM_BFUNCT);
    // The function symbol and its begin record point at each other, so a walk of the master list
    // can get from the record back to the function.
    EXPECT_EQ(f->data.var.bfunct->data.var.func, f);
    EXPECT_EQ(f->data.var.efunct->type, SYM_EFUNCT);
}

TEST_F(SymTest, PrototypeScopes)
{
    symbol_t *gx = declare("x");
    sym_begin_prototype(u_);
    symbol_t *px = declare("x");
    // A prototype's parameters get a level of their own, so this x hides the file-scope one until
    // the prototype ends instead of clashing with it.
    EXPECT_EQ(px->nesting_level, 1);
    EXPECT_EQ(sym_lookup_sym(u_, "x", 0), px);
    sym_end_prototype(u_);
    EXPECT_EQ(sym_lookup_sym(u_, "x", 0), gx);
}

TEST_F(SymTest, TagsAndLabels)
{
    tag_t *outer = sym_declare_tag(u_, "s", STRUCT_TAG);
    // Declaring a tag gives it a name and a kind but no definition, which is the state of a struct
    // that is named before its body.
    EXPECT_EQ(outer->type, nullptr);
    symbol_t *f = declare("f");
    sym_begin_function(u_, f, 1, "main.c");
    sym_begin_block(u_, 1, "main.c");
    EXPECT_EQ(sym_lookup_tag(u_, "s", 0), outer);
    EXPECT_EQ(sym_lookup_tag(u_, "s", 1), nullptr);
    // Reusing the name in an inner scope makes a second tag, free to have another kind, and leaves
    // the outer struct as it was.
    tag_t *inner = sym_declare_tag(u_, "s", UNION_TAG);
    EXPECT_EQ(sym_lookup_tag(u_, "s", 1), inner);
    EXPECT_EQ(inner->kind, UNION_TAG);

    symbol_t *l = sym_create_label(u_, "done");
    EXPECT_EQ(l->type, SYM_LABEL);
    EXPECT_EQ(sym_lookup_label(u_, "done"), l);
    EXPECT_EQ(sym_lookup_label(u_, "other"), nullptr);
    sym_end_block(u_, 2, "main.c");
    // The inner tag is gone once the function's outermost block ends, before sym_end_function is
    // called. The label is looked up after that call, since labels belong to the function rather
    // than to a block.
    EXPECT_EQ(sym_lookup_tag(u_, "s", 0), outer);
    sym_end_function(u_, f, 2, "main.c");
    EXPECT_EQ(sym_lookup_label(u_, "done"), nullptr);
    EXPECT_STREQ(l->name, "done"); // records outlive their scope
}

// EXPECT_DEATH runs its statement in a child process, so the failed calls leave this process's
// table unchanged and the checks can follow one another. The order still matters: the first two
// need no function to be open, while the nested sym_begin_function needs the real call before it.
TEST_F(SymTest, BrokenPreconditionsAreInternalErrors)
{
    symbol_t *f = declare("f");
    EXPECT_DEATH(sym_end_function(u_, f, 1, "main.c"), "Internal compiler error");
    EXPECT_DEATH(sym_begin_block(u_, 1, "main.c"), "Internal compiler error");
    EXPECT_DEATH(sym_begin_module(u_), "Internal compiler error");
    sym_begin_function(u_, f, 1, "main.c");
    EXPECT_DEATH(sym_begin_function(u_, f, 1, "main.c"), "Internal compiler error");
    // The section kinds run 1 to 4 and then 6, so 5 is a value inside the range that names no
    // kind.
    EXPECT_DEATH(sym_enter_section(u_, 5, nullptr, 0, 0, 0, 0, 0), "Internal compiler error");
}

TEST_F(SymTest, DefaultSectionsAndNames)
{
    // This is the order in which the records are made. The names end in the object file's base
    // name, except for the temporary-data section, which has a fixed one.
    const char *expect[] = {".tmpdata", ".udata_out.o", ".idata_out.o", ".romdata_out.o", ".code_out.o"};
    std::vector<symbol_t *> recs = master();
    ASSERT_EQ(recs.size(), 5u);
    for (size_t i = 0; i < 5; i++) {
        EXPECT_EQ(recs[i]->type, SYM_SECTION);
        EXPECT_STREQ(recs[i]->name, expect[i]);
    }
    // The comparison is exact, so the section must have the overlay bit and no other. That holds
    // in a build where SCN_TMPDATA_ACCESS is 0.
    EXPECT_EQ(recs[0]->data.var.section->attributes, unsigned(SCN_OVERLAY));
    EXPECT_EQ(recs[0]->data.var.section->kind, SCN_TMPDATA);
    EXPECT_STREQ(sym_get_default_code_section(u_)->name, ".code_out.o");
    EXPECT_EQ(sym_get_default_code_section(u_)->first_record, recs[4]);
    EXPECT_STREQ(sym_get_current_romdata_scn(u_)->name, ".romdata_out.o");
    EXPECT_STREQ(sym_get_default_udata_scn_name(u_), ".udata_out.o");
    EXPECT_STREQ(sym_get_default_idata_scn_name(u_), ".idata_out.o");
    char *act = sym_make_act_rec_scn_name(u_, "main");
    // Unlike the default section names, this one keeps the object file's whole path, followed by a
    // colon and the function's name. The caller owns the string and frees it.
    EXPECT_EQ(std::string(act), dir_ + "/out.o:main");
    std::free(act);
}

TEST_F(SymTest, EnteringSections)
{
    size_t base = master().size();
    unsigned errors = get_error_count(u_.diag);
    symbol_t *c1 = sym_enter_section(u_, SCN_CODE, "mycode", 0, 0, 0, 0, 0);
    symbol_t *c2 = sym_enter_section(u_, SCN_CODE, "mycode", 0, 0, 0, 0, 0);
    // Entering a code section again returns its first record and adds nothing to the master list.
    // Data sections behave differently: below, two entries of the same name give two records that
    // share one section_t, which takes the count from base + 1 to base + 3.
    EXPECT_EQ(c1, c2);
    EXPECT_EQ(master().size(), base + 1);
    // The default code section adds nothing either.
    EXPECT_EQ(sym_enter_section(u_, SCN_CODE, nullptr, 0, 0, 0, 0, 0), sym_get_default_code_section(u_)->first_record);
    EXPECT_EQ(master().size(), base + 1);

    symbol_t *u1 = sym_enter_section(u_, SCN_UDATA, "mydata", 0, 0, 0, 1, 0x100);
    // Naming the section again without an address is accepted, and the section keeps the address
    // 0x100 from its first entry.
    symbol_t *u2 = sym_enter_section(u_, SCN_UDATA, "mydata", 0, 0, 0, 0, 0);
    EXPECT_NE(u1, u2);
    EXPECT_EQ(master().size(), base + 3);
    section_t *scn = u1->data.var.section;
    EXPECT_EQ(u2->data.var.section, scn);
    EXPECT_EQ(scn->first_record, u1);
    EXPECT_EQ(scn->attributes, unsigned(SCN_ABSOLUTE));
    EXPECT_EQ(scn->address, 0x100u);
    char *name = sym_get_current_udata_scn_name(u_);
    EXPECT_STREQ(name, "mydata");
    std::free(name);
    // A null name selects the default section of the kind, which makes it current again in place
    // of the named one.
    sym_enter_section(u_, SCN_UDATA, nullptr, 0, 0, 0, 0, 0);
    name = sym_get_current_udata_scn_name(u_);
    EXPECT_STREQ(name, ".udata_out.o");
    std::free(name);
    EXPECT_EQ(get_error_count(u_.diag), errors);
}

TEST_F(SymTest, SectionAttributeMismatches)
{
    sym_enter_section(u_, SCN_UDATA, "shared", 1, 0, 1, 1, 0x80);
    unsigned before = get_error_count(u_.diag);
    testing::internal::CaptureStdout();
    // Another kind, share and access, an address again: 1050, 1054, 1055, 1053.
    sym_enter_section(u_, SCN_IDATA, "shared", 0, 0, 0, 1, 0x90);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(get_error_count(u_.diag), before + 4);
    size_t p1050 = out.find("[1050]"), p1054 = out.find("[1054]");
    size_t p1055 = out.find("[1055]"), p1053 = out.find("[1053]");
    ASSERT_NE(p1050, std::string::npos);
    ASSERT_NE(p1054, std::string::npos);
    ASSERT_NE(p1055, std::string::npos);
    ASSERT_NE(p1053, std::string::npos);
    EXPECT_LT(p1050, p1054);
    EXPECT_LT(p1054, p1055);
    EXPECT_LT(p1055, p1053);
    EXPECT_EQ(out.find("[1052]"), std::string::npos);
    // The first definition's attributes stay, and the section stays current
    // under its own kind only.
    char *name = sym_get_current_udata_scn_name(u_);
    EXPECT_STREQ(name, "shared");
    std::free(name);
    name = sym_get_current_idata_scn_name(u_);
    EXPECT_STREQ(name, ".idata_out.o");
    std::free(name);

    testing::internal::CaptureStdout();
    // Kind, share and access match the first entry and no address is given, leaving overlay as the
    // one difference. A single new error also shows that the mismatching entry in between did not
    // overwrite the stored attributes.
    sym_enter_section(u_, SCN_UDATA, "shared", 1, 1, 1, 0, 0);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[1052]"), std::string::npos);
    EXPECT_EQ(get_error_count(u_.diag), before + 5);
}

TEST_F(SymTest, MasterListNamesEachSourceFile)
{
    std::string main_full = plat_fullpath(source_);
    std::string inc_full = plat_fullpath(dir_ + "/inc.h");
    for (const std::string &dep : {main_full, inc_full}) {
        // list_append returns the new slot to be filled in. The list's items are owned strings, so
        // it gets a heap copy rather than a pointer into the std::string.
        char **slot = static_cast<char **>(list_append(u_.dependent_files));
        *slot = strdup(dep.c_str());
    }
    std::string inc = dir_ + "/inc.h";
    size_t base = master().size();
    // This record makes the main source the current file, so declaring a from the same file needs
    // no further file record. The move to inc.h adds one before b, c adds none, and the return
    // adds one before d: three file records and four variables make the seven.
    sym_enter_file(u_, source_.c_str(), 0, source_.c_str(), 0);
    declare("a", 1, source_.c_str());
    declare("b", 2, inc.c_str());
    declare("c", 3, inc.c_str());
    declare("d", 9, source_.c_str());
    declare("e", 10, source_.c_str(), 0, SC_EXTERN); // extern: not listed

    std::vector<symbol_t *> recs = master(base);
    ASSERT_EQ(recs.size(), 7u);
    EXPECT_EQ(recs[0]->type, SYM_FILE);
    EXPECT_EQ(recs[0]->data.var.file_flag, 0);
    EXPECT_STREQ(recs[1]->name, "a");
    EXPECT_EQ(recs[2]->type, SYM_FILE);
    EXPECT_EQ(recs[2]->data.var.file_flag, 1);
    // A record made by a change of file carries the full path, while the first record keeps the
    // name as it was passed in. The expected dump below shows both forms.
    EXPECT_EQ(std::string(recs[2]->name), inc_full);
    EXPECT_STREQ(recs[3]->name, "b");
    EXPECT_STREQ(recs[4]->name, "c");
    EXPECT_EQ(recs[5]->type, SYM_FILE);
    EXPECT_EQ(std::string(recs[5]->name), main_full);
    EXPECT_STREQ(recs[6]->name, "d");
    // Both files were named by records, so neither stays a dependency.
    EXPECT_EQ(u_.dependent_files->count, 0u);

    testing::internal::CaptureStdout();
    sym_dump_symtbl(u_);
    std::string out = testing::internal::GetCapturedStdout();
    std::string expect = ".section: .tmpdata\n.section: .udata_out.o\n.section: .idata_out.o\n"
                         ".section: .romdata_out.o\n.section: .code_out.o\n.file: " +
                         source_ + "\n1: var: a\n.file: " + inc_full + "\n2: var: b\n3: var: c\n.file: " +
                         main_full + "\n9: var: d\n";
    EXPECT_EQ(out, expect);
}

TEST_F(SymTest, DumpOfFunctionRecords)
{
    size_t base = master().size();
    // With an empty file name no file records appear between the others, which leaves the
    // function, block and label records alone to be counted.
    symbol_t *f = declare("f", 1, "");
    sym_begin_function(u_, f, 1, "");
    sym_begin_block(u_, 1, "");
    sym_begin_block(u_, 2, "");
    sym_end_block(u_, 3, "");
    sym_end_block(u_, 4, "");
    sym_end_function(u_, f, 4, "");
    symbol_t *label = sym_temp_label(u_, 5, "");
    // sym_temp_label does not list the label it makes, so the test appends it by hand to have the
    // dump print one. It is the eighth record, after the function's symbol, its begin and end
    // records and four block records.
    symbol_t **slot = static_cast<symbol_t **>(list_append(sym_master_list(u_)));
    *slot = label;
    EXPECT_EQ(master(base).size(), 8u);
    // Skip the default sections in the dump.
    testing::internal::CaptureStdout();
    sym_dump_symtbl(u_);
    std::string out = testing::internal::GetCapturedStdout();
    out = out.substr(out.find("1: var: f"));
    // The function's first block has its own bb and eb lines even though it opens no new scope.
    EXPECT_EQ(out, "1: var: f\n1: bf\n1: bb\n2: bb\n3: eb\n4: eb\n4: ef\n5: label: __tmplbl_0\n");
}

TEST_F(SymTest, GeneratedNames)
{
    // Each kind of generated name counts from 0 on its own: the temporaries reach 1 here, yet the
    // first string, configuration symbol, label and tag below are numbered 0 again.
    symbol_t *t0 = sym_temp_symbol(u_, 4);
    symbol_t *t1 = sym_temp_symbol(u_, 1);
    EXPECT_STREQ(t0->name, "__tmp_0");
    EXPECT_STREQ(t1->name, "__tmp_1");
    EXPECT_EQ(t0->data.var.is_temp, 1);
    EXPECT_EQ(t0->data.var.linkage, INTERNAL_LINKAGE);
    EXPECT_EQ(t0->data.var.sclass, SC_STATIC);
    type_t *tt = t0->data.var.type;
    EXPECT_EQ(tt->type, ARRAY_TYPE);
    // The requested size becomes the element count of a char array, so a size of 4 gives an object
    // of 4 bytes.
    EXPECT_EQ(tt->data.array.count, 4);
    EXPECT_EQ(tt->location, RAM_LOC);
    EXPECT_EQ(tt->range, FAR_RANGE);
    EXPECT_EQ(tt->next->data.basic.base, BT_CHAR);
    EXPECT_EQ(tt->next->location, RAM_LOC);
    EXPECT_EQ(ll_sizeof_type(u_, tt), 4);
    EXPECT_EQ(sym_lookup_sym(u_, "__tmp_0", 0), nullptr); // in no scope

    symbol_t *s0 = sym_string_symbol(u_, 3);
    EXPECT_STREQ(s0->name, "__string_0");
    type_t *st = s0->data.var.type;
    // The length passed in leaves out the terminating zero, so 3 characters need an array of 4.
    EXPECT_EQ(st->data.array.count, 4);
    EXPECT_EQ(st->is_const, 1u);
    EXPECT_EQ(st->location, ROM_LOC);
    EXPECT_EQ(st->range, NEAR_RANGE);
    // Const, location and range are set on the element type as well as on the array, so code that
    // looks at either type sees a constant in program memory.
    EXPECT_EQ(st->next->is_const, 1u);
    EXPECT_EQ(st->next->location, ROM_LOC);
    EXPECT_EQ(st->next->range, NEAR_RANGE);

    // The string above was made while the default was near. Changing the option now makes the next
    // program-memory symbol far, which shows that the range comes from the option and is not
    // fixed.
    u_.opt.default_rom_range = FAR_RANGE;
    symbol_t *c0 = sym_config_symbol(u_);
    EXPECT_STREQ(c0->name, "__config_0");
    EXPECT_EQ(c0->data.var.type->data.basic.base, BT_CHAR);
    EXPECT_EQ(c0->data.var.type->location, ROM_LOC);
    EXPECT_EQ(c0->data.var.type->range, FAR_RANGE);
    EXPECT_STREQ(sym_config_symbol(u_)->name, "__config_1");

    symbol_t *l0 = sym_temp_label(u_, 12, "x.c");
    EXPECT_STREQ(l0->name, "__tmplbl_0");
    EXPECT_EQ(l0->type, SYM_LABEL);
    EXPECT_EQ(l0->line, 12);
    EXPECT_STREQ(l0->file, "x.c");

    char buf[16];
    // The result counts the terminating zero: "__tag_0" has 7 characters, giving 8. The 5-byte
    // buffer below cannot hold that, and the call aborts the compilation by throwing.
    EXPECT_EQ(sym_get_fake_tag_name(u_, buf, sizeof buf), 8);
    EXPECT_STREQ(buf, "__tag_0");
    EXPECT_EQ(sym_get_fake_tag_name(u_, buf, sizeof buf), 8);
    EXPECT_STREQ(buf, "__tag_1");
    testing::internal::CaptureStdout();
    EXPECT_THROW(sym_get_fake_tag_name(u_, buf, 5), compile_abort);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[100] -internal- compiler tag name buffer too small"), std::string::npos);
}

TEST_F(SymTest, AutoInProgramMemoryMovesToDataMemory)
{
    type_t *t = tt_basic(u_, BT_INT, 1, 0, 0, ROM_LOC, NEAR_RANGE);
    unsigned before = get_error_count(u_.diag);
    testing::internal::CaptureStdout();
    // An auto object lives in the frame, which is data memory, so the request for program memory
    // is reported once and then corrected. The symbol is still returned, with the data-memory
    // default range in place of the near one it asked for.
    symbol_t *s = sym_create_symbol(u_, "local", t, NO_LINKAGE, SC_AUTO);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(get_error_count(u_.diag), before + 1);
    EXPECT_NE(out.find("[1174] local 'local' in program memory can not be 'auto'"), std::string::npos);
    EXPECT_EQ(s->data.var.type->location, RAM_LOC);
    EXPECT_EQ(s->data.var.type->range, FAR_RANGE);

    // The same type with static storage is legal and stays in program memory without an error. It
    // is built afresh, so this case does not depend on what the auto case did with t.
    symbol_t *st =
        sym_create_symbol(u_, "kept", tt_basic(u_, BT_INT, 1, 0, 0, ROM_LOC, NEAR_RANGE), NO_LINKAGE, SC_STATIC);
    EXPECT_EQ(st->data.var.type->location, ROM_LOC);
    EXPECT_EQ(get_error_count(u_.diag), before + 1);
    EXPECT_EQ(st->type, VARIABLE);
    EXPECT_STREQ(st->name, "kept");
}

// The memory model's options set the default ranges; without them program
// memory is near and data memory far.
TEST(SymEnvTest, DefaultRangesFollowTheOptions)
{
    unit_test::scoped_unit scoped;
    unit_t &u = scoped.u;
    EXPECT_EQ(get_default_rom_range(u), NEAR_RANGE);
    EXPECT_EQ(trnGetDefaultRange(u, ROM_LOC), NEAR_RANGE);
    EXPECT_EQ(trnGetDefaultRange(u, RAM_LOC), FAR_RANGE);
    u.opt.default_rom_range = FAR_RANGE;
    u.opt.default_ram_range = NEAR_RANGE;
    EXPECT_EQ(get_default_rom_range(u), FAR_RANGE);
    EXPECT_EQ(trnGetDefaultRange(u, ROM_LOC), FAR_RANGE);
    // The near setting for data memory is ignored because kBuild.ram_always_far is tested before
    // the option is read; this expectation holds for builds with that flag set.
    EXPECT_EQ(trnGetDefaultRange(u, RAM_LOC), FAR_RANGE); // data memory: always far here
}

} // namespace
