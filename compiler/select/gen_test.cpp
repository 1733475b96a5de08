// The code-generation driver over statement lists.
#include "gen.h"
#include "unit.h"

#include <gtest/gtest.h>

#include <cstring>

#include "brg.h"
#include "ll.h"
#include "ozx_testutil.h"
#include "pcodell.h"
#include "reduce.h"
#include "tmp.h"
#include "type.h"
#include "util.h"

namespace {

class GenTest : public OzxTest {
protected:
    stmt_t *section_stmt(int kind, const char *name)
    {
        sym_enter_section(u(), kind, name, 0, 0, 0, 0, 0);
        pcodell_t *p = pcodell_create(u(), I_SECTION, nullptr, nullptr, 1, "a.c");
        for (void *n = list_first(sym_section_set(u())); n; n = list_next(n)) {
            section_t *s = static_cast<section_t *>(n);
            if (std::strcmp(s->name, name) == 0)
                p->section = s;
        }
        return stmtCreate(u(), p);
    }
    // Declares an external function that returns void. The return type hangs off the function
    // type's `next`.
    symbol_t *function(const char *name)
    {
        type_t *ret = type_create(u());
        ret->type = BASIC_TYPE;
        ret->data.basic.base = BT_VOID;
        type_t *ft = type_create(u());
        ft->type = FUNCTION_TYPE;
        ft->next = ret;
        symbol_t *f = sym_create_symbol(u(), name, ft, EXTERNAL_LINKAGE, SC_NONE);
        sym_declare_symbol(u(), f, 1, 1, "a.c");
        return f;
    }
    bool temps_declared()
    {
        for (void *n = list_first(sym_master_list(u())); n; n = list_next(n)) {
            // A node of the master list holds a pointer to a symbol, hence the double pointer; a
            // node of the section set is the section itself.
            symbol_t *s = *static_cast<symbol_t **>(n);
            if (s->type == VARIABLE && s->data.var.is_temp)
                return true;
        }
        return false;
    }
};

} // namespace

TEST_F(GenTest, NoFunctionsNoCodeNoTemporaries)
{
    stmt_t *list = section_stmt(SCN_CODE, "mycode");
    list = stmtAppend(list, section_stmt(SCN_TMPDATA, "mytmp"));
    list = stmtAppend(list, section_stmt(SCN_UDATA, "myudata"));
    // Section statements change the driver's current section and tmpdata name but are never
    // reduced, so neither code nor temporaries can come of them.
    generate_code(u(), list);
    EXPECT_EQ(sym_get_default_code_section(u())->code, nullptr);
    EXPECT_FALSE(temps_declared());
    EXPECT_FALSE(tmp_non_default(u()));
    stmtFreeList(list);
}

// void g(void) {} in its own code section, with a section pragma in its
// body: the body's pragma applies to the functions after it and never
// reaches the labeler.
TEST_F(GenTest, EmptyFunctionIsOnlyReturn)
{
    symbol_t *g = function("g");
    stmt_t *list = section_stmt(SCN_CODE, "gcode");
    list = stmtAppend(list, stmtCreate(u(), ll_function_begin(u(), g, 0, 0, 2, "a.c")));
    list = stmtAppend(list, section_stmt(SCN_CODE, "later"));
    list = stmtAppend(list, stmtCreate(u(), ll_function_end(u(), g, 0, 0, 3, "a.c")));
    generate_code(u(), list);
    section_t *gcode = nullptr;
    for (void *n = list_first(sym_section_set(u())); n; n = list_next(n))
        if (std::strcmp(static_cast<section_t *>(n)->name, "gcode") == 0)
            gcode = static_cast<section_t *>(n);
    ASSERT_NE(gcode, nullptr);
    Lines lines;
    for (const ocode_t *n = gcode->code; n; n = n->next)
        if (n->type == OC_INST)
            lines.push_back(inst_print(u(), n->data.inst.ins));
    EXPECT_EQ(lines, (Lines{"return 0"}));
    // gcode was current before the function began, so nothing may land in the default section.
    EXPECT_EQ(sym_get_default_code_section(u())->code, nullptr);
    EXPECT_TRUE(g->data.var.is_defined);
    EXPECT_STREQ(g->data.var.section_name, "gcode");
    EXPECT_FALSE(temps_declared());
    // The driver has already freed the trees of the function's begin and end and set them to null;
    // the statements themselves still belong to the test.
    stmtFreeList(list);
}
