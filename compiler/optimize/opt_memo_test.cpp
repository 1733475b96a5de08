// The block memo: a noted block matches while it holds the same nodes with
// the same instruction bytes, and no longer after any edit a pass makes.
#include "opt_memo.h"

#include <gtest/gtest.h>

#include <functional>

#include "opt_testutil.h"
#include "sym_testutil.h"

using opttest::code_t;
using opttest::function_symbol;

namespace {

// Each test takes the body block from split(), works on it, and hands the blocks back through
// join(), which needs the entry that split() stored. GoogleTest builds a new fixture for every
// test, so the symbols are made and freed once per test.
class OptMemo : public opttest::OptTest {
protected:
    ~OptMemo() override
    {
        for (symbol_t *s : {f, x, y})
            objtest::free_symbol(u_, s);
    }
    // {f; movwf x; movlw 5; addwf y, F; return 0; }f: the body is the
    // block after the entry.
    basic_block_t *split()
    {
        c.begin(f);
        c.inst(izx_MOVWF(x, 0));
        c.inst(izx_opLW(INST_MOVLW, 5));
        c.inst(izx_opWF(INST_ADDWF, y, 0, 1));
        c.ret();
        c.end(f);
        // The entry block is kept because join() needs the head of the block list, while the tests
        // mostly edit the block after it.
        entry = s_calculate_basic_blocks(u, c.head, &counter);
        return entry->next;
    }
    // Joins the blocks again.
    void join()
    {
        // This has to come before the blocks are freed, since it works from them.
        s_convert_block_branches(entry);
        s_free_basic_blocks(u, entry);
        entry = nullptr;
        c = code_t{};
    }
    symbol_t *f = function_symbol(u_, "f");
    symbol_t *x = objtest::make_symbol(u_, "x");
    symbol_t *y = objtest::make_symbol(u_, "y");
    code_t c;
    int counter = 1;
    basic_block_t *entry = nullptr;
};

} // namespace

TEST_F(OptMemo, ABlockMatchesUntilItIsEdited)
{
    struct case_t {
        const char *name;
        std::function<void(basic_block_t *)> edit;
        bool same;
    };
    // An equal copy still matches because same() compares a record's bytes, not its address.
    // Changing the literal from 5 to 6 fails at the second node's bytes, and removing an inner
    // node fails because another node stands in its position. Immutability is kept apart from the
    // record, so that last edit fails with equal bytes.
    const case_t cases[] = {
        {"nothing", [](basic_block_t *) {}, true},
        {"a record replaced by an equal copy",
         [](basic_block_t *b) { b->bblock->data.inst.ins = inst_copy(b->bblock->data.inst.ins); },
         true},
        {"an operand renamed in place",
         [&](basic_block_t *b) { b->bblock->data.inst.ins->operand[0].data.symbol.sym = y; }, false},
        {"a literal changed in place",
         [](basic_block_t *b) { b->bblock->next->data.inst.ins->operand[0].data.literal = 6; }, false},
        {"a record replaced by another",
         [&](basic_block_t *b) { b->bblock->data.inst.ins = izx_MOVWF(y, 0); }, false},
        {"the first node removed", [&](basic_block_t *b) { remove_instruction_from_block(u, b, b->bblock); },
         false},
        {"a node inside removed",
         [&](basic_block_t *b) { remove_instruction_from_block(u, b, b->bblock->next); }, false},
        {"the last node removed", [&](basic_block_t *b) { remove_instruction_from_block(u, b, b->eblock); },
         false},
        {"a node made immutable", [](basic_block_t *b) { b->eblock->is_immutable = 1; }, false},
    };
    for (const case_t &k : cases) {
        SCOPED_TRACE(k.name);
        basic_block_t *body = split();
        // A new memo for each case, so nothing noted for an earlier case's nodes can answer here.
        opt_block_memo_t<int> memo;
        memo.note(body, 7);
        k.edit(body);
        const int *tag = memo.same(body);
        EXPECT_EQ(tag != nullptr, k.same);
        // EXPECT_EQ does not end the test, so a wrongly null tag must not be read, and join()
        // still runs.
        if (tag != nullptr) {
            EXPECT_EQ(*tag, 7);
        }
        join();
    }
}

TEST_F(OptMemo, TheLatestNoteOfABlockCountsUntilItIsForgotten)
{
    basic_block_t *body = split();
    opt_block_memo_t<int> memo;
    EXPECT_EQ(memo.same(body), nullptr) << "never noted";
    // These notes become records 0, 1 and 2. The body's map entry moves from 1 to 2, and
    // forgetting the body erases only that entry, so the entry block still finds record 0.
    memo.note(entry, 1);
    memo.note(body, 2);
    memo.note(body, 3);
    ASSERT_NE(memo.same(body), nullptr);
    EXPECT_EQ(*memo.same(body), 3);
    memo.forget(body);
    EXPECT_EQ(memo.same(body), nullptr);
    ASSERT_NE(memo.same(entry), nullptr) << "another block keeps its note";
    EXPECT_EQ(*memo.same(entry), 1);
    memo.clear();
    EXPECT_EQ(memo.same(entry), nullptr);
    join();
}
