// Straightening, tail merging and unreachable-code removal on the blocks of
// one function, each pass repeated until it reports no change.
#include "opt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "opt_testutil.h"
#include "regsym.h"
#include "sym_testutil.h"

using opttest::code_t;
using opttest::function_symbol;
using opttest::label_symbol;
using opttest::text;

namespace {

class OptStraight : public SymModuleTest {
protected:
    void SetUp() override
    {
        SymModuleTest::SetUp();
        genInitSymbols();
    }
    // Runs the pass until it changes nothing; the edges must stay
    // consistent on the way (checked after every call).
    std::string run(code_t &c, const std::function<int(basic_block_t *, int *)> &pass,
                    int *calls_that_changed = nullptr)
    {
        int changes = 0;
        opttest::on_blocks(c.head, [&](basic_block_t *entry) {
            int counter = 100;
            while (pass(entry, &counter)) {
                changes++;
                check_edges(entry);
            }
            return 0;
        });
        if (calls_that_changed != nullptr)
            *calls_that_changed = changes;
        return text(c.head);
    }
    static void check_edges(basic_block_t *entry)
    {
        for (basic_block_t *b = entry; b != nullptr; b = b->next) {
            for (blockset_t *s = b->succ; s != nullptr; s = s->next)
                EXPECT_TRUE(s_is_adjacency(s->node->pred, b)) << "block " << b->id;
            for (blockset_t *p = b->pred; p != nullptr; p = p->next)
                EXPECT_TRUE(s_is_adjacency(p->node->succ, b)) << "block " << b->id;
            ocode_t *last = b->eblock;
            if (last->type >= OC_BRANCH && last->type <= OC_BTFBC) {
                EXPECT_TRUE(s_is_adjacency(b->succ, last->data.branch.block)) << "block " << b->id;
            }
        }
    }
    symbol_t *f = function_symbol("f");
    symbol_t *a = objtest::make_symbol("a");
    symbol_t *b = objtest::make_symbol("b");
    symbol_t *x = objtest::make_symbol("x");
    symbol_t *y = objtest::make_symbol("y");
    symbol_t *z = objtest::make_symbol("z");
    symbol_t *L = label_symbol("L");
    symbol_t *M = label_symbol("M");
};

int straighten(basic_block_t *entry, int *counter) { return s_straighten(entry, counter); }
int tails(basic_block_t *entry, int *counter) { return s_tail_merging(entry, counter); }
int unreachable(basic_block_t *entry, int *) { return s_unreachable_code_removal(entry); }

} // namespace

TEST_F(OptStraight, BlockReachedOnlyByAJumpMovesBehindIt)
{
    code_t c;
    c.begin(f);
    c.inst(izx_MOVWF(a, 0));
    c.bra(L);
    c.label(M);
    c.inst(izx_CLRF(x, 0));
    c.ret();
    c.label(L);
    c.inst(izx_CLRF(y, 0));
    c.bra(M);
    c.end(f);
    int changes = 0;
    // The first jump goes; the block at M ends in a return, which ends the
    // next scan.
    EXPECT_EQ(run(c, straighten, &changes), "{f; movwf a, 1; clrf y, 1; BRA L1; L1:; clrf x, 1; "
                                            "return 0; }f");
    EXPECT_EQ(changes, 1);
}

TEST_F(OptStraight, MovedBlockEndingInAConditionalBranchKeepsItsFallThrough)
{
    code_t c;
    c.begin(f);
    c.inst(izx_MOVWF(a, 0));
    c.bra(L);
    c.label(M);
    c.inst(izx_CLRF(x, 0));
    c.ret();
    c.label(L);
    c.inst(izx_CLRF(y, 0));
    c.bz(M);
    c.inst(izx_CLRF(z, 0));
    c.ret();
    c.end(f);
    EXPECT_EQ(run(c, straighten), "{f; movwf a, 1; clrf y, 1; BZ L1; BRA L2; L1:; clrf x, 1; "
                                  "return 0; L2:; clrf z, 1; return 0; }f");
}

TEST_F(OptStraight, JumpsThatStay)
{
    // L is also reached by falling through; M is the jump's own block.
    code_t c;
    c.begin(f);
    c.bz(L);
    c.bra(L);
    c.label(L);
    c.inst(izx_CLRF(x, 0));
    c.label(M);
    c.inst(izx_CLRF(y, 0));
    c.bra(M);
    c.end(f);
    EXPECT_EQ(run(c, straighten), "{f; BZ L1; BRA L2; L1:; L2:; clrf x, 1; L3:; clrf y, 1; BRA L3; }f");
}

TEST_F(OptStraight, TailsAreShared)
{
    struct case_t {
        const char *name;
        std::function<void(code_t &)> second; // the block at L
        const char *expected;
    };
    auto first = [&](code_t &c) {
        c.inst(izx_CLRF(a, 0));
        c.inst(izx_MOVWF(x, 0));
        c.ret();
    };
    const case_t cases[] = {
        {"different code before MOVWF x; RETURN",
         [&](code_t &c) { c.inst(izx_CLRF(b, 0)); c.inst(izx_MOVWF(x, 0)); c.ret(); },
         "{f; BZ L1; clrf a, 1; BRA L2; L1:; clrf b, 1; L2:; movwf x, 1; return 0; }f"},
        {"the whole second block is the tail",
         [&](code_t &c) { c.inst(izx_MOVWF(x, 0)); c.ret(); },
         "{f; BZ L1; clrf a, 1; BRA L2; L1:; L2:; movwf x, 1; return 0; }f"},
        {"only the RETURN in common",
         [&](code_t &c) { c.inst(izx_CLRF(b, 0)); c.ret(); },
         "{f; BZ L1; clrf a, 1; movwf x, 1; return 0; L1:; clrf b, 1; return 0; }f"},
        {"different returns",
         [&](code_t &c) { c.inst(izx_MOVWF(x, 0)); c.ret(1); },
         "{f; BZ L1; clrf a, 1; movwf x, 1; return 0; L1:; movwf x, 1; return 1; }f"},
    };
    for (const case_t &k : cases) {
        SCOPED_TRACE(k.name);
        code_t c;
        c.begin(f);
        c.bz(L);
        first(c);
        c.label(L);
        k.second(c);
        c.end(f);
        EXPECT_EQ(run(c, tails), k.expected);
    }
}

TEST_F(OptStraight, TailNeverBeginsWithASecondWord)
{
    code_t c;
    c.begin(f);
    c.bz(L);
    c.inst(izx_MOVFF(a, 0));
    c.inst(izx_MOVFF2(a, 0, x, 0));
    c.inst(izx_CLRF(y, 0));
    c.ret();
    c.label(L);
    c.inst(izx_MOVFF(b, 0));
    c.inst(izx_MOVFF2(b, 0, x, 0));
    c.inst(izx_CLRF(y, 0));
    c.ret();
    c.end(f);
    EXPECT_EQ(run(c, tails), "{f; BZ L1; movff a; word2 x; BRA L2; L1:; movff b; word2 x; L2:; "
                             "clrf y, 1; return 0; }f");
}

TEST_F(OptStraight, TailOfAJumpAndAFallThrough)
{
    // Both paths go on at M: one through a jump, one by falling through.
    code_t c;
    c.begin(f);
    c.bz(L);
    c.inst(izx_CLRF(a, 0));
    c.inst(izx_MOVWF(x, 0));
    c.bra(M);
    c.label(L);
    c.inst(izx_CLRF(b, 0));
    c.inst(izx_MOVWF(x, 0));
    c.label(M);
    c.inst(izx_CLRF(z, 0));
    c.ret();
    c.end(f);
    EXPECT_EQ(run(c, tails), "{f; BZ L1; clrf a, 1; BRA L2; L1:; clrf b, 1; L2:; movwf x, 1; "
                             "clrf z, 1; return 0; }f");
}

TEST_F(OptStraight, UnreachableBlocksGo)
{
    code_t c;
    c.begin(f);
    c.inst(izx_CLRF(a, 0));
    c.ret();
    c.inst(izx_CLRF(b, 0));
    c.bra(L);
    c.label(L);
    c.inst(izx_CLRF(x, 0));
    c.ret();
    c.end(f);
    EXPECT_EQ(run(c, unreachable), "{f; clrf a, 1; return 0; }f");
}

// A loop that nothing enters (the body of a branch never taken): moving its
// conditional block behind the jump gives the same loop again, so the pass
// leaves it as it is.
TEST_F(OptStraight, LoopNothingEntersIsLeftAsItIs)
{
    symbol_t *N = label_symbol("N");
    code_t c;
    c.begin(f);
    c.inst(izx_CLRF(a, 0));
    c.ret();
    c.label(M);
    c.inst(izx_CLRF(x, 0));
    c.bz(N);
    c.inst(izx_CLRF(y, 0));
    c.bz(N);
    c.inst(izx_CLRF(z, 0));
    c.bra(M);
    c.label(N);
    c.ret();
    c.end(f);
    int changes = 0;
    opttest::on_blocks(c.head, [&](basic_block_t *entry) {
        int counter = 100;
        while (changes < 50 && s_straighten(entry, &counter)) {
            changes++;
            check_edges(entry);
        }
        return 0;
    });
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(text(c.head), "{f; clrf a, 1; return 0; L1:; clrf x, 1; BZ L2; clrf y, 1; BZ L3; "
                            "clrf z, 1; BRA L1; L2:; L3:; return 0; }f");
}
