// Straightening, tail merging and unreachable-code removal on the blocks of
// one function, each pass repeated until it reports no change.
#include "opt.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "opt_testutil.h"
#include "regsym.h"
#include "sym_testutil.h"

using opttest::code_t;
using opttest::function_symbol;
using opttest::label_symbol;
using opttest::text;

namespace {

class OptStraight : public opttest::OptTest {
protected:
    void SetUp() override
    {
        SymModuleTest::SetUp();
        genInitSymbols(u_);
    }
    // Runs the pass until it changes nothing; the edges must stay
    // consistent on the way (checked after every call).
    std::string run(code_t &c, const std::function<int(basic_block_t *, int *)> &pass,
                    int *calls_that_changed = nullptr)
    {
        int changes = 0;
        opttest::on_blocks(u, c.head, [&](basic_block_t *entry) {
            int counter = 100;
            while (pass(entry, &counter)) {
                changes++;
                check_edges(entry);
            }
            return 0;
        });
        if (calls_that_changed != nullptr)
            *calls_that_changed = changes;
        return text(u_, c.head);
    }
    // Every edge is an entry in each set, each the other's mirror.
    static void check_edges(basic_block_t *entry)
    {
        for (basic_block_t *b = entry; b != nullptr; b = b->next) {
            for (blockset_t *s = b->succ; s != nullptr; s = s->next) {
                EXPECT_TRUE(s_is_adjacency(s->node->pred, b)) << "block " << b->id;
                ASSERT_NE(s->mirror, nullptr) << "block " << b->id;
                EXPECT_EQ(s->mirror->node, b) << "block " << b->id;
                EXPECT_EQ(s->mirror->mirror, s) << "block " << b->id;
            }
            for (blockset_t *p = b->pred; p != nullptr; p = p->next) {
                EXPECT_TRUE(s_is_adjacency(p->node->succ, b)) << "block " << b->id;
                ASSERT_NE(p->mirror, nullptr) << "block " << b->id;
                EXPECT_EQ(p->mirror->node, b) << "block " << b->id;
            }
            ocode_t *last = b->eblock;
            if (last->type >= OC_BRANCH && last->type <= OC_BTFBC) {
                EXPECT_TRUE(s_is_adjacency(b->succ, last->data.branch.block)) << "block " << b->id;
            }
        }
    }
    symbol_t *f = function_symbol(u_, "f");
    symbol_t *a = objtest::make_symbol(u_, "a");
    symbol_t *b = objtest::make_symbol(u_, "b");
    symbol_t *x = objtest::make_symbol(u_, "x");
    symbol_t *y = objtest::make_symbol(u_, "y");
    symbol_t *z = objtest::make_symbol(u_, "z");
    symbol_t *L = label_symbol(u_, "L");
    symbol_t *M = label_symbol(u_, "M");
    // The passes, for run.
    using pass_t = std::function<int(basic_block_t *, int *)>;
    const pass_t straighten = [this](basic_block_t *e, int *counter) { return s_straighten(u, e, counter); };
    const pass_t tails = [this](basic_block_t *e, int *counter) { return s_tail_merging(u, e, counter); };
    const pass_t tails_by_walk = [this](basic_block_t *e, int *counter) {
        return s_tail_merging_by_walk(u, e, counter);
    };
    const pass_t unreachable = [this](basic_block_t *e, int *) { return s_unreachable_code_removal(u, e); };
};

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
    symbol_t *N = label_symbol(u_, "N");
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
    opttest::on_blocks(u, c.head, [&](basic_block_t *entry) {
        int counter = 100;
        while (changes < 50 && s_straighten(u, entry, &counter)) {
            changes++;
            check_edges(entry);
        }
        return 0;
    });
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(text(u_, c.head), "{f; clrf a, 1; return 0; L1:; clrf x, 1; BZ L2; clrf y, 1; BZ L3; "
                            "clrf z, 1; BRA L1; L2:; L3:; return 0; }f");
}

namespace {

// Random functions of blocks that end in jumps to a few joins, returns of
// a few kinds, conditional branches and fall-throughs, with short bodies
// from a small set of instructions (a two-word move among them), so that
// many blocks share tails, stop each other's search or merge.
class OptStraightRandom : public OptStraight {
protected:
    void build(code_t &c, unsigned seed)
    {
        std::mt19937 rnd(seed);
        auto pick = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
        // Up to 300 blocks: a function of more than 127 goes through tail
        // merging's index.
        const int blocks = 3 + (pick(2) ? pick(30) : pick(300));
        while (labels.size() < static_cast<size_t>(blocks))
            labels.push_back(label_symbol(u_, ("R" + std::to_string(labels.size())).c_str()));
        c.begin(f);
        for (int i = 0; i < blocks; i++)
            if (pick(3) != 0)
                c.bz(labels[pick(blocks)]);
        auto body = [&] {
            for (int k = pick(4); k > 0; k--) {
                switch (pick(6)) {
                case 0: c.inst(izx_CLRF(a, 0)); break;
                case 1: c.inst(izx_CLRF(b, 0)); break;
                case 2: c.inst(izx_MOVWF(x, 0)); break;
                case 3: c.inst(izx_MOVLW(pick(2))); break;
                case 4:
                    c.inst(izx_MOVFF(a, 0));
                    c.inst(izx_MOVFF2(a, 0, pick(2) ? x : y, 0));
                    break;
                default: c.bz(labels[pick(blocks)]); break;
                }
            }
        };
        for (int i = 0; i < blocks; i++) {
            c.label(labels[i]);
            body();
            switch (pick(7)) {
            case 0: case 1: c.bra(labels[pick(3)]); break;
            case 2: c.bra(labels[pick(blocks)]); break;
            case 3: c.ret(); break;
            case 4: c.ret(pick(2)); break;
            case 5: c.inst(izx_RETLW(pick(3))); break;
            default: break; // falls through
            }
        }
        c.ret();
        c.end(f);
    }
    // The function after the pass, repeated until it changes nothing (at
    // most 1,000 times).
    std::string after(unsigned seed, const std::function<int(basic_block_t *, int *)> &pass)
    {
        code_t c;
        build(c, seed);
        int calls = 0;
        return run(c, [&](basic_block_t *entry, int *counter) { return ++calls <= 1000 && pass(entry, counter); });
    }
    static int nothing(basic_block_t *, int *) { return 0; }
    std::vector<symbol_t *> labels;
};

} // namespace

TEST_F(OptStraightRandom, TailMergingMergesWhatAWalkOverEveryLaterBlockMerges)
{
    int merged = 0;
    for (unsigned seed = 1; seed <= 400; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string original = after(seed, nothing);
        const std::string walk = after(seed, tails_by_walk);
        EXPECT_EQ(after(seed, tails), walk);
        merged += walk != original;
    }
    EXPECT_GT(merged, 100); // the functions do share tails
}

TEST_F(OptStraightRandom, StraighteningFromWhereItLastMovedMovesWhatAScanFromTheEntryMoves)
{
    int moved = 0;
    for (unsigned seed = 1; seed <= 400; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string scan = after(seed, straighten);
        basic_block_t *from = nullptr;
        const std::string resume = after(seed, [&](basic_block_t *entry, int *counter) {
            if (from == nullptr)
                from = entry;
            return s_straighten(u, entry, counter, &from);
        });
        EXPECT_EQ(resume, scan);
        moved += after(seed, nothing) != scan;
    }
    EXPECT_GT(moved, 100);
}

namespace {

// The blocks in order, each with its nodes (a branch naming its target by
// position), its successors and predecessors by position and whether it is
// immutable: what splitting decides, without the block numbers.
std::string shape(unit_t &u, basic_block_t *entry)
{
    std::vector<const basic_block_t *> order;
    for (const basic_block_t *b = entry; b != nullptr; b = b->next)
        order.push_back(b);
    auto at = [&](const basic_block_t *b) {
        for (size_t k = 0; k < order.size(); k++)
            if (order[k] == b)
                return std::to_string(k);
        return std::string("?");
    };
    std::string out;
    for (const basic_block_t *b : order) {
        out += "#" + at(b) + (b->isImmutable ? "!" : "") + ":";
        for (const ocode_t *n = b->bblock; n != nullptr; n = n->next) {
            if (n->type >= OC_BRANCH && n->type <= OC_BTFBC)
                out += std::string(" ") + opttest::kind_name(n->type) + " #" + at(n->data.branch.block);
            else if (n->type == OC_INST)
                out += std::string(" ") + inst_print(u, n->data.inst.ins);
            else
                out += " kind" + std::to_string(n->type);
            out += ";";
        }
        out += " succ";
        for (const blockset_t *s = b->succ; s != nullptr; s = s->next)
            out += " " + at(s->node);
        out += " pred";
        for (const blockset_t *p = b->pred; p != nullptr; p = p->next)
            out += " " + at(p->node);
        out += "\n";
    }
    return out;
}

} // namespace

// Blocks reshaped by the passes that opt_blocks_as_split accepts are those
// a new split of their joined list makes, edges in the same order; joined,
// they are cut again into the same blocks, which join into the same list.
TEST_F(OptStraightRandom, ReshapedBlocksThatASplitWouldMakeTakeItsEdges)
{
    int accepted = 0;
    for (unsigned seed = 1; seed <= 400; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        code_t c;
        build(c, seed);
        int counter = 100;
        basic_block_t *entry = s_calculate_basic_blocks(u, c.head, &counter);
        for (basic_block_t *from = entry; s_straighten(u, entry, &counter, &from);) {
        }
        for (int k = 0; k < 1000 && s_tail_merging(u, entry, &counter); k++) {
        }
        while (s_block_branch_optimizations(u, entry)) {
        }
        while (s_unreachable_code_removal(u, entry)) {
        }
        const bool as_split = opt_blocks_as_split(u, entry);
        const std::string kept = shape(u_, entry);
        s_convert_block_branches(entry);
        if (as_split) {
            const std::string joined = text(u_, c.head);
            opt_cut_blocks_again(u, entry);
            EXPECT_EQ(shape(u_, entry), kept);
            s_convert_block_branches(entry);
            EXPECT_EQ(text(u_, c.head), joined);
        }
        s_free_basic_blocks(u, entry);
        entry = s_calculate_basic_blocks(u, c.head, &counter);
        if (as_split) {
            EXPECT_EQ(kept, shape(u_, entry));
            accepted++;
        }
        s_convert_block_branches(entry);
        s_free_basic_blocks(u, entry);
    }
    EXPECT_GT(accepted, 100);
}
