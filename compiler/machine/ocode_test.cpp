// Output-code lists: constructors, joining, label insertion, numbering,
// classification and the debugging listing.
#include "child_testutil.h"
#include "obj.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "izx.h"
#include "kdinst.h"
#include "obj_testutil.h"
#include "unit_testutil.h"

using objtest::make_symbol;

namespace {

// The file name given to nodes whose test does not look at where the name came from. The label
// insertion test uses "a.c" and "b.c" instead, so that it can tell which node a label copied its
// position from.
const char *const F = "t.c";

// Nodes of a list from the head.
std::vector<ocode_t *> nodes_of(ocode_t *list)
{
    std::vector<ocode_t *> v;
    // Only the next links are followed, so callers check prev themselves. The walk ends at a null
    // next, and a null list gives an empty vector.
    for (ocode_t *n = list; n; n = n->next)
        v.push_back(n);
    return v;
}

// The listing line of one node, and what printOcode returned.
std::string listing(unit_t &u, const ocode_t *node, int newline, int *result = nullptr)
{
    // The node is printed in a child run: the text comes back as r.out and the lambda's return
    // value as r.status, so one call can check both.
    auto r = run_compiler_child([&] { return printOcode(u, node, newline); });
    if (result)
        *result = r.status;
    return r.out;
}

// The optimiser's block record begins with its number.
struct fake_block_t {
    // Tests cast this record to basic_block_t for the printer, so the number has to stay the first
    // member. With id 12 the listing shows "block #12".
    int32_t id;
    int32_t other;
};

// Each test's nodes and notes belong to a fresh unit.
class OcodeList : public ::testing::Test {
protected:
    // Must stay declared before u: members are initialised in declaration order, and u binds to a
    // member of this object.
    unit_test::scoped_unit scoped;
    unit_t &u = scoped.u;
};
// Adds nothing to the fixture. The separate class only gives its tests a suite name of their own,
// by which they can be filtered.
class OcodeNodes : public OcodeList {};
class OcodeListing : public OcodeList {};

} // namespace

TEST_F(OcodeList, AppendJoinsListsAndKeepsEmptyOnesOut)
{
    ocode_t *a = objNop(1, F);
    ocode_t *b = objNop(2, F);
    EXPECT_EQ(objAppend(nullptr, a), a);
    EXPECT_EQ(objAppend(a, nullptr), a);
    EXPECT_EQ(objAppend(nullptr, nullptr), nullptr);
    // Joining with null on either side must hand back the other list untouched, so a is still a
    // single node here.
    EXPECT_EQ(a->next, nullptr);

    ocode_t *c = objAppend(b, objNop(3, F)); // b, c2
    // The second list already has two nodes. The join must link a to its head and keep the link
    // inside it, which the prev checks on v[1] and v[2] show.
    EXPECT_EQ(objAppend(a, c), a);
    auto v = nodes_of(a);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1], b);
    EXPECT_EQ(v[0]->prev, nullptr);
    EXPECT_EQ(v[1]->prev, v[0]);
    EXPECT_EQ(v[2]->prev, v[1]);
    EXPECT_EQ(v[2]->line, 3);
    // Numbering starts at zero and returns the count: three nodes get seq 0, 1 and 2, and the
    // result is 3.
    EXPECT_EQ(ocode_enumerate(a), 3);
    EXPECT_EQ(v[0]->seq, 0);
    EXPECT_EQ(v[2]->seq, 2);
    objFree(u, a);
}

TEST_F(OcodeList, AppendingANodeOfTheListIsAnInternalError)
{
    ocode_t *a = objAppend(objNop(1, F), objNop(2, F));
    // Either join would tie the list into a ring, which a walk along next would never leave. The
    // death statement runs in a child process, so the parent's list stays intact and can be freed
    // below.
    EXPECT_DEATH(objAppend(a, a), "Internal compiler error");
    EXPECT_DEATH(objAppend(a, a->next), "Internal compiler error");
    objFree(u, a);
}

TEST_F(OcodeList, InsertLabelBeforeTheHeadAndInside)
{
    ocode_t *a = objNop(10, "a.c");
    ocode_t *b = objNop(20, "b.c");
    objAppend(a, b);

    // A label put before the head becomes the new head, so the caller has to go on with the
    // returned node. The old pointer a would miss the label, which is why objFree gets head at the
    // end.
    ocode_t *head = objInsertLabel(a);
    EXPECT_EQ(head->type, OC_LABEL);
    EXPECT_EQ(head->data.label.sym, nullptr);
    EXPECT_EQ(head->prev, nullptr);
    EXPECT_EQ(head->next, a);
    EXPECT_EQ(a->prev, head);
    // The label takes its line and file from the node it is put in front of: 10 and "a.c" here, 20
    // and "b.c" for the one before b.
    EXPECT_EQ(head->line, 10);
    EXPECT_STREQ(head->file, "a.c");

    ocode_t *mid = objInsertLabel(b);
    EXPECT_EQ(mid->prev, a);
    EXPECT_EQ(a->next, mid);
    EXPECT_EQ(mid->next, b);
    EXPECT_EQ(b->prev, mid);
    EXPECT_EQ(mid->line, 20);
    // The order is now head, a, mid, b. That makes four nodes, with b numbered 3.
    EXPECT_EQ(ocode_enumerate(head), 4);
    EXPECT_EQ(b->seq, 3);

    // A node whose neighbour does not point back.
    ocode_t *stray = objNop(1, F);
    // a->next is mid by now, so stray claims a predecessor that does not lead to it. Inserting and
    // numbering both check this link and stop.
    stray->prev = a;
    EXPECT_DEATH(objInsertLabel(stray), "Internal compiler error");
    EXPECT_DEATH(ocode_enumerate(stray), "Internal compiler error");
    ocodeFree(u, stray);
    objFree(u, head);
}

TEST_F(OcodeNodes, BracketsAndLabelsRecordThemselvesInTheirSymbols)
{
    symbol_t *fn = make_symbol(u, "main");
    symbol_t *lbl = make_symbol(u, "L1", FAR_RANGE, SYM_LABEL);
    ocode_t *b = objBeginFunct(fn, 5, F);
    ocode_t *e = objEndFunct(fn, 9, F);
    ocode_t *l = objLabel(lbl, 6, F);
    EXPECT_EQ(b->type, OC_BFUNCT);
    EXPECT_EQ(b->is_immutable, 1);
    EXPECT_EQ(e->type, OC_EFUNCT);
    EXPECT_EQ(e->is_immutable, 1);
    EXPECT_EQ(l->is_immutable, 0);
    // The end bracket was made after the begin bracket with the same symbol, yet the symbol still
    // points at b. Only the begin bracket records itself.
    EXPECT_EQ(fn->data.var.ocode, b);
    EXPECT_EQ(lbl->data.var.ocode, l);
    EXPECT_EQ(l->line, 6);
    EXPECT_STREQ(l->file, F);

    // Freeing a node leaves no symbol pointing at it.
    ocodeFree(u, l);
    EXPECT_EQ(lbl->data.var.ocode, nullptr);
    ocodeFree(u, b);
    EXPECT_EQ(fn->data.var.ocode, nullptr);
    ocodeFree(u, e);
    // The symbols go last because freeing a node writes to its symbol, clearing the pointer back
    // to the node.
    objtest::free_symbol(u, fn);
    objtest::free_symbol(u, lbl);
}

TEST_F(OcodeNodes, BranchConstructorsSetKindAndTarget)
{
    symbol_t *lbl = make_symbol(u, "L", FAR_RANGE, SYM_LABEL);
    symbol_t *v = make_symbol(u, "v");
    // Each row pairs a freshly made node with the kind and the target form its constructor must
    // set. The loop below frees the nodes one by one.
    struct {
        ocode_t *node;
        int kind;
        int target;
    } cases[] = {
        {objBranchLiteral(3, 1, F), OC_BRANCH, LITERAL_BRANCH},
        {objBranchSymbol(lbl, 1, F), OC_BRANCH, LABEL_BRANCH},
        {ocodeBranchBlock(nullptr, 1, F), OC_BRANCH, BLOCK_BRANCH},
        {objBZLiteral(1, 1, F), OC_BZ, LITERAL_BRANCH},
        {objBNZLiteral(1, 1, F), OC_BNZ, LITERAL_BRANCH},
        {objBCLiteral(1, 1, F), OC_BC, LITERAL_BRANCH},
        {objBNCLiteral(1, 1, F), OC_BNC, LITERAL_BRANCH},
        {objBVLiteral(1, 1, F), OC_BOV, LITERAL_BRANCH},
        {objBNVLiteral(1, 1, F), OC_BNOV, LITERAL_BRANCH},
        {objBNLiteral(1, 1, F), OC_BN, LITERAL_BRANCH},
        {objBNNLiteral(1, 1, F), OC_BNN, LITERAL_BRANCH},
        {objBZSymbol(lbl, 1, F), OC_BZ, LABEL_BRANCH},
        {objBNZSymbol(lbl, 1, F), OC_BNZ, LABEL_BRANCH},
        {objBCSymbol(lbl, 1, F), OC_BC, LABEL_BRANCH},
        {objBNCSymbol(lbl, 1, F), OC_BNC, LABEL_BRANCH},
        {objBNSymbol(lbl, 1, F), OC_BN, LABEL_BRANCH},
        {objBTFBSLiteral(v, 1, 1, 3, 2, 1, F), OC_BTFBS, LITERAL_BRANCH},
        {objBTFBCLiteral(v, 1, 1, 3, 2, 1, F), OC_BTFBC, LITERAL_BRANCH},
        {objBTFBSSymbol(v, 1, 1, 3, lbl, 1, F), OC_BTFBS, LABEL_BRANCH},
        {objBTFBCSymbol(v, 1, 1, 3, lbl, 1, F), OC_BTFBC, LABEL_BRANCH},
        {objBTFBSLiteral_idx(4, 3, 2, 1, F), OC_BTFBS, LITERAL_BRANCH},
        {objBTFBCLiteral_idx(4, 3, 2, 1, F), OC_BTFBC, LITERAL_BRANCH},
        {objBTFBSSymbol_idx(4, 3, lbl, 1, F), OC_BTFBS, LABEL_BRANCH},
        {objBTFBCSymbol_idx(4, 3, lbl, 1, F), OC_BTFBC, LABEL_BRANCH},
        {ocodeBLabel(OC_BNZ, nullptr, 1, F), OC_BNZ, LABEL_NODE_BRANCH},
    };
    for (auto &c : cases) {
        // All rows fail at the same source lines, so the trace adds the kind to tell them apart.
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.node->type, c.kind);
        EXPECT_EQ(c.node->data.branch.type, c.target);
        EXPECT_EQ(c.node->data.branch.resolved, NOT_RESOLVED);
        // The label field is compared only for rows built from lbl. The label-node row passes a
        // null node, and the literal and block rows name no symbol.
        if (c.target == LABEL_BRANCH) {
            EXPECT_EQ(c.node->data.branch.label, lbl);
        }
        // Picks out the bit-test branches by order: both of their kinds must be numbered at or
        // after OC_BTFBS and every other branch kind in the table before it. A new kind placed
        // after them would enter this check.
        if (c.kind >= OC_BTFBS) {
            const auto &bit = c.node->data.branch.data;
            EXPECT_EQ(bit.bit, 3);
            // src_type says whether file holds a symbol or a slot. Symbol rows pass v, offset 1,
            // access 1, bit 3; indexed rows pass slot 4, bit 3.
            if (bit.src_type == SRC_SYMBOL) {
                EXPECT_EQ(bit.file.sym, v);
                EXPECT_EQ(bit.offset, 1);
                EXPECT_EQ(bit.access, 1);
            } else {
                EXPECT_EQ(bit.src_type, SRC_IDX);
                EXPECT_EQ(bit.file.slot, 4);
            }
        }
        ocodeFree(u, c.node);
    }
    EXPECT_EQ(objPushTemps(1, F)->type, OC_PUSH_TEMPS);
    EXPECT_EQ(objPopTemps(1, F)->type, OC_POP_TEMPS);
    EXPECT_EQ(ocodeFunction(v, 1, F)->type, OC_FUNCTION);
    objtest::free_symbol(u, lbl);
    objtest::free_symbol(u, v);
}

TEST_F(OcodeNodes, ClassificationPredicates)
{
    // The classes overlap in places. A skip is also a branch, but not a conditional one; a reset
    // is both a return and a branch; plain returns and calls are not branches. Instructions and
    // the list's own branch nodes must be classified alike.
    struct {
        ocode_t *node;
        // skip, return, call, rcall, callw, unconditional, conditional, branch
        int expect[8];
    } cases[] = {
        {objInst(izx_BTFSC_idx(1, 1), 1, F), {1, 0, 0, 0, 0, 0, 0, 1}},
        {objInst(izx_CPFSEQ_idx(1), 1, F), {1, 0, 0, 0, 0, 0, 0, 1}},
        {objInst(izx_opWF_idx(INST_DECFSZ, 1, 1), 1, F), {1, 0, 0, 0, 0, 0, 0, 1}},
        {objInst(izx_opWF_idx(INST_INFSNZ, 1, 1), 1, F), {1, 0, 0, 0, 0, 0, 0, 1}},
        {objInst(izx_TSTFSZ_idx(1), 1, F), {1, 0, 0, 0, 0, 0, 0, 1}},
        {objInst(izx_RETURN(0), 1, F), {0, 1, 0, 0, 0, 0, 0, 0}},
        {objInst(izx_RETLW(0), 1, F), {0, 1, 0, 0, 0, 0, 0, 0}},
        {objInst(izx_SUBULNK(2), 1, F), {0, 1, 0, 0, 0, 0, 0, 0}},
        {objInst(izx_opLW(INST_RESET, 0), 1, F), {0, 1, 0, 0, 0, 0, 0, 1}},
        {objInst(izx_CALL(nullptr, 0, 0), 1, F), {0, 0, 1, 0, 0, 0, 0, 0}},
        {objInst(izx_RCALLliteral(2), 1, F), {0, 0, 0, 1, 0, 0, 0, 0}},
        {objInst(izx_CALLW(), 1, F), {0, 0, 0, 0, 1, 0, 0, 0}},
        {objInst(izx_BRA(1), 1, F), {0, 0, 0, 0, 0, 1, 0, 1}},
        {objInst(izx_GOTO(nullptr, 0), 1, F), {0, 0, 0, 0, 0, 1, 0, 1}},
        {objInst(izx_BNOV(1), 1, F), {0, 0, 0, 0, 0, 0, 1, 1}},
        {objInst(izx_BZ(1), 1, F), {0, 0, 0, 0, 0, 0, 1, 1}},
        {objInst(izx_MOVLW(1), 1, F), {0, 0, 0, 0, 0, 0, 0, 0}},
        {objBranchLiteral(1, 1, F), {0, 0, 0, 0, 0, 1, 0, 1}},
        {objBNNLiteral(1, 1, F), {0, 0, 0, 0, 0, 0, 1, 1}},
        {objBTFBCLiteral_idx(1, 1, 1, 1, F), {0, 0, 0, 0, 0, 0, 1, 1}},
        {objLabel(nullptr, 1, F), {0, 0, 0, 0, 0, 0, 0, 0}},
        {objPushTemps(1, F), {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // The order must match the columns of expect, because the same index p reads both arrays.
    int (*const predicates[8])(const ocode_t *) = {
        is_skip_conditional, is_return, is_call, is_rcall,
        is_callw, is_unconditional_branch, is_conditional_branch, is_branch};
    for (auto &c : cases) {
        // Only an OC_INST node holds an instruction to print, so other nodes are named in a
        // failure by their kind number.
        std::string what = c.node->type == OC_INST ? inst_print(u, c.node->data.inst.ins)
                                                   : "kind " + std::to_string(c.node->type);
        for (int p = 0; p < 8; p++)
            EXPECT_EQ(predicates[p](c.node), c.expect[p]) << what << ", predicate " << p;
        ocodeFree(u, c.node);
    }
    // Callers may ask about a missing node: each predicate answers 0 for null.
    for (auto *pred : predicates)
        EXPECT_EQ(pred(nullptr), 0);
}

TEST_F(OcodeListing, EveryKindPrintsItsLine)
{
    symbol_t *lbl = make_symbol(u, "L7", FAR_RANGE, SYM_LABEL);
    symbol_t *fn = make_symbol(u, "main");
    symbol_t *v = make_symbol(u, "v");
    // target and anon are made ahead of the table because later rows branch to them. They are also
    // rows themselves, so the loop that frees the rows frees them too.
    ocode_t *target = objLabel(lbl, 2, F);
    ocode_t *anon = objLabel(nullptr, 3, F);
    fake_block_t block{12, 0};
    // occupies is the expected return value of printOcode: 1 for instructions and branches, 0 for
    // the no-op, labels and function brackets. The line number is padded to four places, and a
    // longer one such as 12345 is printed in full.
    struct {
        ocode_t *node;
        const char *text;
        int occupies;
    } cases[] = {
        {objNop(4, F), "(   4): OC_NOP", 0},
        {target, "(   2): OC_LABEL: L7", 0},
        {anon, "(   3): OC_LABEL", 0},
        {objBeginFunct(fn, 1, F), "(   1): OC_BFUNCT: main", 0},
        {objEndFunct(fn, 12345, F), "(12345): OC_EFUNCT: main", 0},
        {objInst(izx_MOVLW(7), 5, F), "(   5): movlw 7                  ", 1},
        {objBranchSymbol(lbl, 6, F), "(   6): OC_BRANCH L7", 1},
        {ocodeBLabel(OC_BRANCH, target, 6, F), "(   6): OC_BRANCH L7", 1},
        {ocodeBLabel(OC_BZ, anon, 6, F), "(   6): OC_BZ NULL", 1},
        {objBranchLiteral(-2, 6, F), "(   6): OC_BRANCH -2", 1},
        {ocodeBranchBlock(reinterpret_cast<basic_block_t *>(&block), 6, F),
         "(   6): OC_BRANCH block #12", 1},
        {objBNZSymbol(lbl, 7, F), "(   7): OC_BNZ L7", 1},
        {objBCLiteral(1, 7, F), "(   7): OC_BC 1", 1},
        {objBNCLiteral(1, 7, F), "(   7): OC_BNC 1", 1},
        {objBVLiteral(1, 7, F), "(   7): OC_BOV 1", 1},
        {objBNVLiteral(1, 7, F), "(   7): OC_BNOV 1", 1},
        {objBZLiteral(1, 7, F), "(   7): OC_BZ 1", 1},
        // The negative-sign branches end their line themselves.
        {objBNSymbol(lbl, 8, F), "(   8): OC_BN L7\n", 1},
        {objBNNLiteral(3, 8, F), "(   8): OC_BNN 3\n", 1},
        {objBTFBSSymbol(v, 2, 1, 5, lbl, 9, F), "(   9): OC_BTFBS v+2, 5, 1 --> L7", 1},
        {objBTFBCLiteral(v, 0, 0, 1, 4, 9, F), "(   9): OC_BTFBC v+0, 1, 0 --> 4", 1},
        {objBTFBSLiteral_idx(6, 7, -1, 9, F), "(   9): OC_BTFBS [6], 7 --> -1", 1},
        {ocodeBLabel(OC_BTFBC, target, 9, F), "(   9): OC_BTFBC [0], 0 --> L7", 1},
    };
    // Nodes are not freed in this loop, since the label-node rows print the name found through
    // target or anon. A label without a symbol prints as NULL.
    for (auto &c : cases) {
        int occupies = -1;
        EXPECT_EQ(listing(u, c.node, 0, &occupies), c.text);
        EXPECT_EQ(occupies, c.occupies) << c.text;
    }
    // Every row above was printed with newline 0. With 1 the same text gains one line end.
    EXPECT_EQ(listing(u, cases[0].node, 1), std::string(cases[0].text) + "\n");

    // A bit-test branch to a block, and one with an unknown target kind.
    ocode_t *bt = objBTFBCSymbol_idx(1, 2, nullptr, 9, F);
    // The node was built with a null label and is turned into a block branch by hand, so type and
    // block have to be set together.
    bt->data.branch.type = BLOCK_BRANCH;
    bt->data.branch.block = reinterpret_cast<basic_block_t *>(&block);
    EXPECT_EQ(listing(u, bt, 0), "(   9): OC_BTFBC [1], 2 --> block #12");
    bt->data.branch.type = 9;
    EXPECT_EQ(listing(u, bt, 0), "(   9): OC_BTFBC [1], 2 (   9): OC_BTFBS xxxx");
    ocode_t *br = objBranchLiteral(0, 9, F);
    // For a plain branch an unknown target kind prints xxxx where the target would stand.
    br->data.branch.type = 9;
    EXPECT_EQ(listing(u, br, 0), "(   9): OC_BRANCH xxxx");

    for (auto &c : cases)
        ocodeFree(u, c.node);
    ocodeFree(u, bt);
    ocodeFree(u, br);
    objtest::free_symbol(u, lbl);
    objtest::free_symbol(u, fn);
    objtest::free_symbol(u, v);
}

TEST_F(OcodeListing, MarkersAndBrokenNodesAreInternalErrors)
{
    ocode_t *push = objPushTemps(1, F);
    EXPECT_DEATH(printOcode(u, push, 1), "Internal compiler error");
    // The same node is reused with another kind. Each death happens in a child process, so the
    // parent's node survives and is freed at the end.
    push->type = OC_FUNCTION;
    EXPECT_DEATH(printOcode(u, push, 1), "Internal compiler error");
    push->type = 19;
    EXPECT_DEATH(printOcode(u, push, 1), "Internal compiler error");
    ocode_t *bt = objBTFBSLiteral_idx(1, 1, 1, 1, F);
    // The kind is valid here and only the operand's source is not, so this reaches the check
    // inside the bit-test printing.
    bt->data.branch.data.src_type = 2;
    EXPECT_DEATH(printOcode(u, bt, 1), "Internal compiler error");
    ocodeFree(u, push);
    ocodeFree(u, bt);
}

// A noted end is where ocodeLast walks on from; renoting a head, freeing
// an end that several heads noted and freeing a head each drop exactly
// the notes they concern.
TEST_F(OcodeList, NotedEndsAreDroppedWithTheirNodes)
{
    // Two lists apart: each head alone, and the ends they are noted at.
    ocode_t *h1 = objNop(1, F);
    ocode_t *h2 = objNop(2, F);
    ocode_t *e = objAppend(objNop(3, F), objNop(4, F));
    ocode_t *g = objNop(5, F);
    // e is noted as the end although this node follows it. From h1, ocodeLast jumps to e and then
    // follows next to here, so a note may lag behind the real end.
    ocode_t *after_e = e->next;
    ocodeNoteEnd(u, h1, e);
    ocodeNoteEnd(u, h2, e);
    EXPECT_EQ(ocodeLast(u, h1), after_e);
    EXPECT_EQ(ocodeLast(u, h2), after_e);
    ocodeNoteEnd(u, h1, g); // h1's note at e is gone, h2's stays
    EXPECT_EQ(ocodeLast(u, h1), g);
    EXPECT_EQ(ocodeLast(u, h2), after_e);

    // The two nodes are parted by hand before e is freed, because after_e is used again below and
    // must not keep a link to a freed node.
    e->next = nullptr;
    after_e->prev = nullptr;
    ocodeFree(u, e); // drops h2's note; h1's at g stays
    // With its note gone, h2 is walked from itself, and having no next it is its own last node.
    EXPECT_EQ(ocodeLast(u, h2), h2);
    EXPECT_EQ(ocodeLast(u, h1), g);

    ocodeFree(u, h1); // a node made next, at its place or not, has no note
    // The new node may get the address h1 had. A note left behind under that address would make g
    // the end of a list that never held it.
    ocode_t *fresh = objNop(6, F);
    EXPECT_EQ(ocodeLast(u, fresh), fresh);
    ocodeNoteEnd(u, fresh, after_e);
    EXPECT_EQ(ocodeLast(u, fresh), after_e);
    ocodeFree(u, g); // its chain's only note had gone with h1
    EXPECT_EQ(ocodeLast(u, fresh), after_e);

    // Drops all notes of the unit at once, so fresh is a list of one again although after_e is
    // still alive.
    ocodeForgetEnds(u);
    EXPECT_EQ(ocodeLast(u, fresh), fresh);
    ocodeFree(u, fresh);
    ocodeFree(u, after_e);
    ocodeFree(u, h2);
}

// The notes are the unit's: another unit walks a list from its head, and
// freeing a node drops only the notes of the unit that frees it.
TEST_F(OcodeList, NotesBelongToTheirUnit)
{
    ocode_t *head = objNop(1, F);
    ocode_t *noted = objNop(2, F); // where u's note says head's list ends
    ocodeNoteEnd(u, head, noted);
    unit_t other;
    // A unit made by hand needs its rooms opened before it can hold notes, and closed again at the
    // end. The fixture's unit needs neither step here.
    unit_open_rooms(other);
    EXPECT_EQ(ocodeLast(u, head), noted);
    EXPECT_EQ(ocodeLast(other, head), head);
    // The reverse of u's note: noted is an end in u but a head in other. Notes shared between
    // units would both be dropped by the free that follows.
    ocodeNoteEnd(other, noted, head);
    ocodeFree(u, noted);
    EXPECT_EQ(ocodeLast(u, head), head);
    EXPECT_EQ(ocodeLast(other, noted), head) << "the other unit's note stays";
    unit_close_rooms(other);
    ocodeFree(u, head);
}

// The classes of each opcode are what the instruction rows say of it.
TEST(OcodeClasses, TheTableIsTheRows)
{
    using c = ocode_opcode_classes_t;
    for (int op = 0; op < c::kOpcodes; op++) {
        int expected = 0;
        // Opcodes past INST_PAGESEL are not looked up in the rows, and the table must give them no
        // class at all.
        if (op <= INST_PAGESEL) {
            const int flow = getFlowKind(op, KD_FAMILY_RUSK);
            if (flow == KD_FLOW_SKIP)
                expected |= c::SKIP | c::BRANCH;
            // The classes are gathered with "or" because one opcode can meet several tests.
            // INST_RESET gets RETURN here and BRANCH further down, which agrees with its row in
            // the predicate test.
            if (flow == KD_FLOW_RETURN || flow == KD_FLOW_RESET)
                expected |= c::RETURN;
            if (isConditionalBranch(op, KD_FAMILY_RUSK) != 0)
                expected |= c::CONDITIONAL | c::BRANCH;
            // These two are named by opcode, while skips, returns and conditional branches are
            // found by asking the rows.
            if (op == INST_BRA || op == INST_GOTO)
                expected |= c::UNCONDITIONAL | c::BRANCH;
            if (op == INST_RESET)
                expected |= c::BRANCH;
            // The three call forms each have a class of their own and do not count as branches, so
            // code that looks for calls in general has to test all three.
            if (op == INST_CALL)
                expected |= c::CALL;
            if (op == INST_RCALL)
                expected |= c::RCALL;
            if (op == INST_CALLW)
                expected |= c::CALLW;
        }
        EXPECT_EQ(ocode_opcode_classes.of[op], expected) << "opcode " << op;
    }
}
