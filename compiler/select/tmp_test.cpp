// Blocks of temporaries and the saving of live temporaries around calls.
#include "unit.h"
#include "tmp.h"

#include <gtest/gtest.h>

#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "util.h"
#include "obj_testutil.h"
#include "ozx_testutil.h"

namespace {

class TmpTest : public OzxTest {
protected:
    void SetUp() override
    {
        OzxTest::SetUp();
        tmp_enter_main(u());
        t = tmp_get_sym(u());
        g = objtest::make_symbol(u_, "g", FAR_RANGE);
    }
    void TearDown() override
    {
        objtest::free_symbol(u_, g);
        OzxTest::TearDown();
    }

    // A statement's code from a compact description: "w N" writes tmp+N
    // (MOVWF), "r N" reads it (MOVF ,W), "c" a call, "<" and ">" markers,
    // "m A B" a MOVFF tmp+A to tmp+B, "b" a BZ over one instruction.
    ocode_t *code(std::initializer_list<const char *> items)
    {
        ocode_t *list = nullptr;
        for (const char *it : items) {
            int a = 0, b = 0;
            ocode_t *n = nullptr;
            if (std::sscanf(it, "w %d", &a) == 1)
                n = objInst(izx_MOVWF(t, a), 5, "s.c");
            else if (std::sscanf(it, "r %d", &a) == 1)
                n = objInst(izx_opWF(INST_MOVF, t, a, 0), 5, "s.c");
            else if (std::sscanf(it, "m %d %d", &a, &b) == 2) {
                n = objInst(izx_MOVFF(t, a), 5, "s.c");
                n = objAppend(n, objInst(izx_MOVFF2(t, a, t, b), 5, "s.c"));
            } else if (it[0] == 'c') {
                n = objInst(izx_CALL(g, 0, 0), 5, "s.c");
                n = objAppend(n, objInst(izx_CALL2(g, 0), 5, "s.c"));
            } else if (it[0] == '<')
                n = objPushTemps(4, "push.c");
            else if (it[0] == '>')
                n = objPopTemps(6, "pop.c");
            else if (it[0] == 'b')
                n = objBZLiteral(1, 5, "s.c");
            list = objAppend(list, n);
        }
        return list;
    }
    std::string tn(int off) const
    {
        std::string name = t->name;
        return off ? name + " + " + std::to_string(off) : name;
    }
    Lines save(int off) const { return {"movff " + tn(off), "word2 POSTINC1"}; }
    Lines restore(int off) const { return {"movf POSTDEC1, 1, 0", "movff INDF1", "word2 " + tn(off)}; }
    Lines ln(const char *what, int off) const
    {
        if (what[0] == 'w')
            return {"movwf " + tn(off) + ", 1"};
        return {"movf " + tn(off) + ", 0, 1"};
    }
    static Lines cat(std::initializer_list<Lines> parts)
    {
        Lines out;
        for (const Lines &p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }
    symbol_t *t = nullptr, *g = nullptr;
    const Lines call_ = {"call g, 0", "word2 g"};
};

} // namespace

TEST_F(TmpTest, SumOfTwoCallsSavesTheFirstResult)
{
    const regsyms_t &R = regsyms(u_);
    ocode_t *result = tmp_save_and_restore(u(), code({"w 0", "w 1", "<", "c", ">", "r 0", "r 1"}));
    EXPECT_EQ(ozx_lines(result), cat({ln("w", 0), ln("w", 1), save(0), save(1), call_, restore(1),
                                      restore(0), ln("r", 0), ln("r", 1)}));
    // Save code carries the push marker's line, restore code the pop's.
    for (const ocode_t *n = result; n; n = n->next) {
        if (n->type == OC_INST && n->data.inst.ins->opcode == INST_MOVF &&
            n->data.inst.ins->operand[0].data.symbol.sym == R.POSTDEC1sym) {
            EXPECT_EQ(n->line, 6);
        }
        if (n->next && n->next->type == OC_INST && n->next->data.inst.ins->operand[0].type == SYMBOL_OP &&
            n->next->data.inst.ins->operand[0].data.symbol.sym == R.POSTINC1sym) {
            EXPECT_EQ(n->line, 4);
        }
    }
    objFree(u(), result);
}

TEST_F(TmpTest, OnlyBytesWrittenBeforeAndReadAfterAreSaved)
{
    struct Case {
        const char *what;
        ocode_t *code;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"written before, not read after", code({"w 0", "<", "c", ">"}), cat({ln("w", 0), call_})},
        {"read after but written after first", code({"w 0", "<", "c", ">", "w 0", "r 0"}),
         cat({ln("w", 0), call_, ln("w", 0), ln("r", 0)})},
        {"moved after the call", code({"w 2", "<", "c", ">", "m 2 3", "r 3"}),
         cat({ln("w", 2), save(2), call_, restore(2), {"movff " + tn(2), "word2 " + tn(3)}, ln("r", 3)})},
        {"no calls", code({"w 0", "r 0"}), cat({ln("w", 0), ln("r", 0)})},
        {"only markers", code({"<", ">"}), {}},
        // The inner call saves what is needed up to the outer pop; the outer
        // call what is needed after it.
        {"nested", code({"w 0", "<", "w 1", "<", "c", ">", "r 1", "c", ">", "r 0"}),
         cat({ln("w", 0), save(0), ln("w", 1), save(1), call_, restore(1), ln("r", 1), call_, restore(0),
              ln("r", 0)})},
        // The first arm of a conditional wrote the destination; the second
        // arm's call copies its result there before the pop: the copy is
        // the value after the pop and is not overwritten by a restore.
        {"result copied before the pop", code({"w 0", "w 1", "<", "c", "w 0", ">", "r 0", "r 1"}),
         cat({ln("w", 0), ln("w", 1), save(1), call_, ln("w", 0), restore(1), ln("r", 0), ln("r", 1)})},
        // Only a write on every path after the call counts.
        {"written after the call behind a branch", code({"w 0", "<", "c", "b", "w 0", ">", "r 0"}),
         cat({ln("w", 0), save(0), call_, {"bz 1"}, ln("w", 0), restore(0), ln("r", 0)})},
        {"copied after the call, then a branch", code({"w 0", "<", "c", "w 0", "b", ">", "r 0"}),
         cat({ln("w", 0), call_, ln("w", 0), {"bz 1"}, ln("r", 0)})},
        {"written before the call", code({"w 0", "<", "w 0", "c", ">", "r 0"}),
         cat({ln("w", 0), save(0), ln("w", 0), call_, restore(0), ln("r", 0)})},
        // A later pair's save code reads the byte, so the earlier pair saves it.
        {"two calls in a row", code({"w 0", "<", "c", ">", "<", "c", ">", "r 0"}),
         cat({ln("w", 0), save(0), call_, restore(0), save(0), call_, restore(0), ln("r", 0)})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ocode_t *result = tmp_save_and_restore(u(), c.code);
        EXPECT_EQ(ozx_lines(result), c.lines);
        if (result) {
            EXPECT_EQ(result->prev, nullptr);
        }
        objFree(u(), result);
    }
    EXPECT_EQ(tmp_save_and_restore(u(), nullptr), nullptr);
}

TEST_F(TmpTest, OffsetsBeyondTheSetEndTheCompilation)
{
    // The statement is left as it was: the offset is met before any pair.
    ocode_t *beyond = code({"w 4128", "r 0"});
    testing::internal::CaptureStdout();
    EXPECT_THROW(tmp_save_and_restore(u(), beyond), compile_abort);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[1511]"), std::string::npos);
    EXPECT_EQ(get_error_count(u().diag), 1u);
    objFree(u(), beyond);
    ocode_t *ok = tmp_save_and_restore(u(), code({"w 4127", "<", "c", ">", "r 4127"}));
    EXPECT_EQ(ozx_lines(ok).size(), 1u + 2 + 2 + 3 + 1);
    objFree(u(), ok);
}

TEST_F(TmpTest, BlocksGrowToTheLargestStatement)
{
    EXPECT_FALSE(tmp_non_default(u()));
    EXPECT_EQ(tmp_alloc(u(), 2), 0);
    EXPECT_EQ(tmp_alloc(u(), 1), 2);
    EXPECT_EQ(tmp_clear(u()), 3);
    EXPECT_EQ(tmp_alloc(u(), 3), 0);
    EXPECT_EQ(tmp_clear(u()), 3);

    tmp_enter_int(u());
    EXPECT_TRUE(tmp_non_default(u()));
    symbol_t *isr_block = tmp_get_sym(u());
    EXPECT_NE(isr_block, t);
    EXPECT_EQ(tmp_alloc(u(), 5), 0);
    EXPECT_EQ(tmp_clear(u()), 5);
    tmp_exit_int(u(), "isr_tmp");
    EXPECT_FALSE(tmp_non_default(u()));
    EXPECT_EQ(tmp_get_sym(u()), t);

    tmp_enter_pragmatmp(u());
    EXPECT_TRUE(tmp_non_default(u()));
    tmp_exit_pragmatmp(u(), "unused_tmp"); // size 0: nothing declared
    tmp_exit_main(u());

    // The default block is declared with its largest extent, the
    // interrupt block in its own section.
    EXPECT_EQ(t->data.var.type->data.array.count, 3);
    EXPECT_EQ(isr_block->data.var.type->data.array.count, 5);
    bool seen_t = false, seen_isr = false;
    for (void *n = list_first(sym_master_list(u())); n; n = list_next(n)) {
        symbol_t *s = *static_cast<symbol_t **>(n);
        seen_t |= s == t;
        seen_isr |= s == isr_block;
        if (s->type == SYM_SECTION) {
            EXPECT_STRNE(s->name, "unused_tmp");
        }
    }
    EXPECT_TRUE(seen_t);
    EXPECT_TRUE(seen_isr);
}
