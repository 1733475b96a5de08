// Branch resolution: literal branches find their targets, every branch
// becomes machine instructions that reach them, unused labels go.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "inst.h"
#include "izx.h"
#include "obj.h"
#include "obj_testutil.h"
#include "ocode.h"
#include "passes.h"
#include "sym_testutil.h"

namespace {

class BranchResolutionTest : public SymModuleTest {
protected:
    section_t *section()
    {
        sym_enter_section(SCN_CODE, "rcode", 0, 0, 0, 0, 0);
        for (void *n = list_first(section_set); n; n = list_next(n))
            if (std::strcmp(static_cast<section_t *>(n)->name, "rcode") == 0)
                return static_cast<section_t *>(n);
        return nullptr;
    }
    // A function f around `body`, resolved; its lines.
    std::vector<std::string> resolve(ocode_t *body)
    {
        section_t *scn = section();
        symbol_t *f = objtest::make_symbol("f");
        ocode_t *code = objBeginFunct(f, 1, "a.c");
        code = objAppend(code, body);
        code = objAppend(code, objInst(izx_RETURN(0), 1, "a.c"));
        code = objAppend(code, objEndFunct(f, 1, "a.c"));
        scn->code = code;
        optimize_assembly();
        std::vector<std::string> lines;
        for (const ocode_t *n = scn->code; n; n = n->next)
            lines.push_back(n->type == OC_INST ? inst_print(n->data.inst.ins)
                            : n->type == OC_LABEL ? "<label>"
                                                  : "<node " + std::to_string(n->type) + ">");
        return lines;
    }
    ocode_t *inst(inst_t *i) { return objInst(i, 1, "a.c"); }
};

TEST_F(BranchResolutionTest, LiteralBranchesOverSetfs)
{
    symbol_t *x = objtest::make_symbol("x", NEAR_RANGE);
    // BZ over one SETF: the short form BZ 1.
    ocode_t *body = objBZLiteral(2, 1, "a.c");
    body = objAppend(body, inst(izx_SETF(x, 1)));
    // A bit test over one SETF skips it; over two it inverts over a BRA.
    body = objAppend(body, objBTFBCLiteral(x, 0, 0, 7, 2, 1, "a.c"));
    body = objAppend(body, inst(izx_SETF(x, 1)));
    body = objAppend(body, objBTFBCLiteral(x, 0, 0, 7, 3, 1, "a.c"));
    body = objAppend(body, inst(izx_SETF(x, 1)));
    body = objAppend(body, inst(izx_SETF(x, 2)));
    EXPECT_EQ(resolve(body), (std::vector<std::string>{"<node 2>", "bz 1", "setf x + 1, 0", "btfsc x, 7, 0",
                                                       "setf x + 1, 0", "btfss x, 7, 0", "bra 2",
                                                       "setf x + 1, 0", "setf x + 2, 0", "return 0",
                                                       "<node 3>"}));
    objtest::free_symbol(x);
}

TEST_F(BranchResolutionTest, UnusedLabelsGoAndBackwardBranchesCount)
{
    symbol_t *top = sym_temp_label(1, "a.c");
    ocode_t *body = objLabel(top, 1, "a.c");
    body = objAppend(body, inst(izx_NOP()));
    body = objAppend(body, objBranchSymbol(top, 1, "a.c"));
    body = objAppend(body, objLabel(sym_temp_label(1, "a.c"), 1, "a.c"));
    // The label is reached by BRA, which needs no relocation: no label stays.
    EXPECT_EQ(resolve(body), (std::vector<std::string>{"<node 2>", "nop", "bra -2", "return 0", "<node 3>"}));
}

} // namespace
