// Basic blocks: leaders, edges, the -tob listing, joining again, and the
// removal of a block that becomes empty.
#include "child_testutil.h"
#include "opt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "opt_testutil.h"
#include "sym_testutil.h"


using opttest::code_t;
using opttest::function_symbol;
using opttest::label_symbol;
using opttest::text;

namespace {

class OptBlocks : public opttest::OptTest {
protected:
    ~OptBlocks() override
    {
        for (symbol_t *s : {f, L, M})
            objtest::free_symbol(u_, s);
    }
    symbol_t *f = function_symbol(u_, "f");
    symbol_t *L = label_symbol(u_, "L");
    symbol_t *M = label_symbol(u_, "M");

    // f: `lead` NOPs, a BZ to L over one NOP, L, a NOP and a RETURN; the BZ.
    ocode_t *branch_over_one(code_t &c, int lead)
    {
        c.begin(f);
        c.nops(lead);
        ocode_t *bz = c.bz(L);
        c.nops(1);
        c.label(L);
        c.nops(1);
        c.ret();
        c.end(f);
        return bz;
    }
};

// The listing line of an instruction node.
std::string inst_line(const char *text)
{
    char line[64];
    std::snprintf(line, sizeof line, "(   1): %-25s\n", text);
    return line;
}

basic_block_t *block_by_id(basic_block_t *entry, int id)
{
    for (basic_block_t *b = entry; b; b = b->next)
        if (b->id == id)
            return b;
    return nullptr;
}

} // namespace

TEST_F(OptBlocks, BlocksEdgesAndTheirListing)
{
    code_t c;
    branch_over_one(c, 1);
    int counter = 1;
    basic_block_t *entry = s_calculate_basic_blocks(u, c.head, &counter);
    // Numbers in the order the leaders were found: the function, the first
    // instruction, the branch's target, the node after it, the exit; the
    // exit's second mention used up number 6.
    EXPECT_EQ(counter, 7);
    auto dump = run_compiler_child([&] {
        dumpBasicBlocks(u_, entry);
        return 0;
    });
    EXPECT_EQ(dump.out, "\nBLOCK #1:\n    predecessors: none\n\n    successors: #2 \n"
                        "(   1): OC_BFUNCT: f\n"
                        "\nBLOCK #2:\n    predecessors: #1 \n    successors: #4 #3 \n" +
                            inst_line("nop") + "(   1): OC_BZ block #3\n"
                            "\nBLOCK #4:\n    predecessors: #2 \n    successors: #3 \n" +
                            inst_line("nop") +
                            "\nBLOCK #3:\n    predecessors: #4 #2 \n    successors: #5 \n" +
                            inst_line("nop") + inst_line("return 0") +
                            "\nBLOCK #5:\n    predecessors: #3 \n    successors: none\n\n"
                            "(   1): OC_EFUNCT: f\n");
    EXPECT_TRUE(entry->isImmutable);
    EXPECT_TRUE(block_by_id(entry, 5)->isImmutable);
    EXPECT_FALSE(block_by_id(entry, 2)->isImmutable);
    for (basic_block_t *b = entry; b; b = b->next) {
        EXPECT_EQ(b->bblock->prev, nullptr);
        EXPECT_EQ(b->eblock->next, nullptr);
    }
    s_convert_block_branches(entry);
    s_free_basic_blocks(u, entry);
    EXPECT_EQ(text(u_, c.head), "{f; nop; BZ L1; nop; L1:; nop; return 0; }f");
}

TEST_F(OptBlocks, EveryBranchToABlockGetsALabelOfItsOwn)
{
    code_t c;
    c.begin(f);
    ocode_t *bz = c.bz(L);
    ocode_t *bc = c.add(objBCSymbol(L, 1, "t.c"));
    c.nops(1);
    c.label(L);
    c.ret();
    c.end(f);
    int counter = 1;
    basic_block_t *entry = s_calculate_basic_blocks(u, c.head, &counter);
    s_convert_block_branches(entry);
    s_free_basic_blocks(u, entry);
    EXPECT_EQ(text(u_, c.head), "{f; BZ L1; BC L2; nop; L1:; L2:; return 0; }f");
    EXPECT_NE(bz->data.branch.label_node, bc->data.branch.label_node);
}

TEST_F(OptBlocks, AnEmptiedBlockHandsItsPredecessorsOn)
{
    code_t c;
    c.begin(f);
    ocode_t *bz = c.bz(L);
    c.bra(M);
    c.label(L);
    ocode_t *lone = c.inst(izx_NOP());
    c.label(M);
    c.ret();
    c.end(f);
    int counter = 1;
    basic_block_t *entry = s_calculate_basic_blocks(u, c.head, &counter);
    basic_block_t *b2 = block_by_id(entry, 2), *b3 = block_by_id(entry, 3);
    basic_block_t *b4 = block_by_id(entry, 4), *b5 = block_by_id(entry, 5);
    ASSERT_TRUE(b2 && b3 && b4 && b5);
    ASSERT_EQ(b3->bblock, lone);
    remove_instruction_from_block(u, b3, lone);

    std::string ids;
    for (basic_block_t *b = entry; b; b = b->next)
        ids += std::to_string(b->id) + " ";
    EXPECT_EQ(ids, "1 2 4 5 7 ");
    EXPECT_EQ(bz->data.branch.block, b5);
    EXPECT_TRUE(s_is_adjacency(b2->succ, b5));
    EXPECT_TRUE(s_is_adjacency(b2->succ, b4));
    EXPECT_TRUE(s_is_adjacency(b5->pred, b2));
    EXPECT_TRUE(s_is_adjacency(b5->pred, b4));
    s_convert_block_branches(entry);
    s_free_basic_blocks(u, entry);
    EXPECT_EQ(text(u_, c.head), "{f; BZ L1; BRA L2; L1:; L2:; return 0; }f");
}

TEST_F(OptBlocks, ALabelThatStaysInABlockIsFatal)
{
    code_t c;
    c.begin(f);
    c.nops(1);
    c.label(L)->is_immutable = 1;
    c.nops(1);
    c.ret();
    c.end(f);
    auto r = run_compiler_child([&] {
        int counter = 1;
        s_calculate_basic_blocks(u, c.head, &counter);
        return 0;
    });
    EXPECT_EQ(r.status, KVCC_CHILD_ABORTED);
    EXPECT_NE(r.out.find("t.c:1:OC_LABEL 'L' found in basic block."), std::string::npos) << r.out;
}

// A block that no longer begins at a leader (the branch before it went) is
// not what a split would make: the blocks keep their edges.
TEST_F(OptBlocks, BlocksThatASplitWouldCutOtherwiseAreNotTaken)
{
    code_t c;
    ocode_t *bz = branch_over_one(c, 1);
    int counter = 1;
    basic_block_t *entry = s_calculate_basic_blocks(u, c.head, &counter);
    EXPECT_TRUE(opt_blocks_as_split(u, entry));
    basic_block_t *b2 = block_by_id(entry, 2), *b3 = block_by_id(entry, 3);
    ASSERT_TRUE(b2 && b3);
    remove_instruction_from_block(u, b2, bz);
    EXPECT_FALSE(opt_blocks_as_split(u, entry));
    EXPECT_TRUE(s_is_adjacency(b2->succ, b3)); // the edge of the branch that went
    s_convert_block_branches(entry);
    s_free_basic_blocks(u, entry);
    EXPECT_EQ(text(u_, c.head), "{f; nop*3; return 0; }f");
}

// The test build's check of the blocks the loop keeps: blocks as a split
// made them, with an instruction gone from inside one, are what a fresh
// split gives, and stay as they were (records, numbers, edges, the nodes'
// numbers); blocks whose edges a row reordered are not, and the function is
// one plain list again.
TEST_F(OptBlocks, AFreshSplitGivesTheBlocksOnlyWhileTheyAreAsSplit)
{
    code_t c;
    branch_over_one(c, 2);
    int counter = 1;
    basic_block_t *entry = s_calculate_basic_blocks(u, c.head, &counter);
    basic_block_t *b2 = block_by_id(entry, 2), *b3 = block_by_id(entry, 3);
    ASSERT_TRUE(b2 && b3);
    remove_instruction_from_block(u, b2, b2->bblock);
    auto shape = [](const basic_block_t *first) {
        std::string s;
        for (const basic_block_t *b = first; b; b = b->next) {
            s += "#" + std::to_string(b->id) + "@" + std::to_string(reinterpret_cast<uintptr_t>(b)) + "(";
            for (const ocode_t *n = b->bblock; n; n = n->next)
                s += std::to_string(n->seq) + " ";
            s += ") >";
            for (const blockset_t *e = b->succ; e; e = e->next)
                s += " #" + std::to_string(e->node->id);
            s += " <";
            for (const blockset_t *e = b->pred; e; e = e->next)
                s += " #" + std::to_string(e->node->id);
            if (b->eblock->type == OC_BZ)
                s += " to #" + std::to_string(b->eblock->data.branch.block->id);
            s += "; ";
        }
        return s;
    };
    const std::string before = shape(entry);
    EXPECT_TRUE(opt_blocks_same_as_split(u, entry));
    EXPECT_EQ(shape(entry), before);
    EXPECT_EQ(counter, 7);

    // The fall-through edge first, where a split adds it last.
    s_remove_adjacency(u, b2, b3);
    s_add_adjacency(u, b2, b3);
    EXPECT_FALSE(opt_blocks_same_as_split(u, entry));
    EXPECT_EQ(text(u_, c.head), "{f; nop; BZ L1; nop; L1:; nop; return 0; }f");
}

// A run of labels is walked once; removing the instruction a walk ended
// at sends the labels of that run on to the next one.
TEST_F(OptBlocks, RealInstructionCacheForgetsARemovedInstruction)
{
    code_t c;
    c.begin(f);
    ocode_t *first = c.label(L);
    ocode_t *second = c.label(M);
    ocode_t *jump = c.bra(L);
    c.nops(1);
    ocode_t *nop = jump->next;
    c.end(f);
    real_instruction_cache_t real;
    EXPECT_EQ(real.get(first), jump);
    EXPECT_EQ(real.get(second), jump);
    EXPECT_EQ(real.get(jump), jump);
    real.forget(jump);
    remove_instruction(u_, jump);
    EXPECT_EQ(real.get(first), nop);
    EXPECT_EQ(real.get(second), nop);
    EXPECT_EQ(real.get(nop), nop);
}

// Splitting and the branch conversion ask is_branch and is_return only of
// an instruction that opt_may_transfer_control lets through: no other
// instruction may be either.
TEST(OptBlocksControl, OnlyInstructionsThatLeaveTheStraightLineBranchOrReturn)
{
    for (int op = 0; op <= INST_PAGESEL; op++) {
        inst_t ins{};
        ins.opcode = op;
        ocode_t node{};
        node.type = OC_INST;
        node.data.inst.ins = &ins;
        if (opt_may_transfer_control(&node))
            continue;
        EXPECT_FALSE(is_branch(&node)) << "opcode " << op;
        EXPECT_FALSE(is_return(&node)) << "opcode " << op;
    }
}
