// The non-extended build's instruction text, debug lines of output-code
// nodes and register-byte names before the analyses.
#include "child_testutil.h"
#include "ocode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "izx.h"
#include "kdinst.h"
#include "obj_testutil.h"
#include "opt_symref.h"
#include "opt_testutil.h"
#include "regsym.h"
#include "sym_testutil.h"

namespace {

// Checks three kinds of result that need the non-extended build: the text of instructions, the
// debug line of output-code nodes, and the canonical names of register references. The fixture
// fills the unit with register records and owns three symbols the tests build operands from. Debug
// lines are caught through a child run of the printer. The register table is run twice, once by
// direct calls to s_normalize_symref and once through a prepared code section, and both must give
// the same names.
const char *const F = "t.c";

std::string listing(unit_t &u, const ocode_t *node, int newline, int *result = nullptr)
{
    // printOcode writes its line out and does not return it, so it runs in a child whose output is
    // caught; its return value comes back as the child's status.
    auto r = run_compiler_child([&] { return printOcode(u, node, newline); });
    if (result)
        *result = r.status;
    return r.out;
}

// Only the opcode is set here; the caller fills in the operands the printed form needs.
inst_t *s_bare(int opcode)
{
    inst_t *ins = inst_create();
    ins->opcode = opcode;
    return ins;
}

// Stands in for a basic_block_t where only the block's number is printed. The id must lie where
// the printer reads it through the cast pointer: 7 here has to come out as "block #7".
struct fake_block_t {
    int32_t id;
    int32_t other;
};

class TradOpt : public opttest::OptTest {
protected:
    void SetUp() override
    {
        SymModuleTest::SetUp();
        // Without these records the register symbols would be null and no reference would be
        // renamed.
        genInitSymbols(u_);
    }
    void TearDown() override
    {
        // The symbols are made by the member initialisers, before SetUp, and are released while
        // the unit is still up, ahead of the base class's teardown.
        objtest::free_symbol(u_, x);
        objtest::free_symbol(u_, name);
        objtest::free_symbol(u_, lbl);
        SymModuleTest::TearDown();
    }
    symbol_t *x = objtest::make_symbol(u_, "x");
    symbol_t *name = objtest::make_symbol(u_, "name");
    symbol_t *lbl = opttest::label_symbol(u_, "L7");
};

} // namespace

TEST_F(TradOpt, InstructionText)
{
    const regsyms_t &R = regsyms(u_);
    inst_t *movf = izx_opWF(INST_MOVF, R.POSTINC0sym, 0, 0);
    EXPECT_STREQ(inst_print(u_, movf), "movf POSTINC0, 0, 0");
    inst_t *call = s_bare(INST_CALL);
    call->operand[0].type = LITERAL_OP;
    call->operand[0].data.literal = 256;
    // The literal is printed doubled: 256 in the operand reads 512 in the text.
    EXPECT_STREQ(inst_print(u_, call), "call 512");
    // A first operand that lost its symbol.
    inst_t *clrf = izx_CLRF(x, 2);
    clrf->operand[0].data.symbol.sym = nullptr;
    EXPECT_STREQ(inst_print(u_, clrf), "clrf (--null--) + 2, 1");
    for (inst_t *i : {movf, call, clrf})
        inst_free(i);
}

TEST_F(TradOpt, DebugLinesOfBranchesAndBitTests)
{
    fake_block_t block{7, 0};
    ocode_t *target = objLabel(lbl, 2, F);
    ocode_t *bt = objBTFBSLiteral(name, 2, 0, 5, 1, 9, F);
    // Built with a literal target, then switched to a block target by hand.
    bt->data.branch.type = BLOCK_BRANCH;
    bt->data.branch.block = reinterpret_cast<basic_block_t *>(&block);
    // Starts at a value no check expects, so a result that was never stored fails the test.
    int occupies = -1;
    EXPECT_EQ(listing(u_, bt, 0, &occupies), "(   9): OC_BTFBS name+2, 5, 0 --> block #7");
    EXPECT_EQ(occupies, 1);
    // The text puts the bit ahead of the argument before it: 0, 1, 3 in the call reads "+0, 3, 1".
    ocode_t *to_label = objBTFBCSymbol(name, 0, 1, 3, lbl, 9, F);
    EXPECT_EQ(listing(u_, to_label, 0), "(   9): OC_BTFBC name+0, 3, 1 --> L7");
    ocode_t *to_node = ocodeBLabel(OC_BTFBC, target, 9, F);
    // ocodeBLabel is given no register to test, so the operand is set by hand; the bit and the
    // flag after it stay as made and print as 0, 0.
    to_node->data.branch.data.src_type = SRC_SYMBOL;
    to_node->data.branch.data.file.sym = name;
    EXPECT_EQ(listing(u_, to_node, 0), "(   9): OC_BTFBC name+0, 0, 0 --> L7");
    // An unknown target kind: the kind alone, for either test.
    to_label->data.branch.type = 9;
    EXPECT_EQ(listing(u_, to_label, 0), "(   9): OC_BTFBC xxxx");
    bt->data.branch.type = 9;
    EXPECT_EQ(listing(u_, bt, 0), "(   9): OC_BTFBS xxxx");
    // The sign branches have no label-node form; the others do.
    ocode_t *bn = ocodeBLabel(OC_BN, target, 8, F);
    // This line ends in a newline even with newline 0, unlike the bit tests' "xxxx" lines.
    EXPECT_EQ(listing(u_, bn, 0), "(   8): OC_BN xxxx\n");
    ocode_t *bz = ocodeBLabel(OC_BZ, target, 8, F);
    EXPECT_EQ(listing(u_, bz, 0), "(   8): OC_BZ L7");
    // A kind beyond the temporaries' markers prints nothing.
    ocode_t *beyond = objNop(3, F);
    beyond->type = OC_POP_TEMPS + 1;
    EXPECT_EQ(listing(u_, beyond, 1, &occupies), "\n");
    EXPECT_EQ(occupies, 0);
    // Back to the kind the node was made with, before it is freed.
    beyond->type = OC_NOP;
    for (ocode_t *n : {target, bt, to_label, to_node, bn, bz, beyond})
        ocodeFree(u_, n);
}

TEST_F(TradOpt, MathRegisterBytesTakeTheirOwnNames)
{
    const regsyms_t &R = regsyms(u_);
    struct row_t {
        symbol_t *sym;
        int32_t offset;
        symbol_t *want;
        int32_t want_offset;
    };
    // AARGB3+2 lies two bytes on, at AARGB1; AARGB7+8 is the last offset with a row and reaches
    // AEXP, while +9 has none and stays as it is. REMB3+3 gives AARGB4, by index 3 + 4 - 3.
    const row_t rows[] = {
        {R.AARGB3sym, 2, R.AARGB1sym, 0}, {R.REMB0sym, 0, R.AARGB4sym, 0}, {R.REMB3sym, 3, R.AARGB4sym, 0},
        {R.AEXPsym, 0, R.AEXPsym, 0},     {R.AARGB0sym, 0, R.AARGB0sym, 0}, {R.AARGB0sym, 1, R.AEXPsym, 0},
        {R.AARGB7sym, 8, R.AEXPsym, 0},   {R.AARGB7sym, 9, R.AARGB7sym, 9}, {R.BARGB1sym, 1, R.BARGB0sym, 0},
        {R.BARGB3sym, 4, R.BEXPsym, 0},   {R.PRODHsym, 0, R.PRODLsym, 1},   {x, 1, x, 1},
    };
    for (const row_t &r : rows) {
        // Copies, because the call rewrites both through pointers and the row is still needed for
        // the comparison and the message.
        symbol_t *sym = r.sym;
        int32_t offset = r.offset;
        s_normalize_symref(R, &sym, &offset);
        EXPECT_EQ(sym, r.want) << r.sym->name << " + " << r.offset;
        EXPECT_EQ(offset, r.want_offset) << r.sym->name << " + " << r.offset;
    }
    // The walk over the code sections, which looks the rows up by
    // register, renames them the same.
    section_t *code = sym_get_default_code_section(u_);
    symbol_t *f = opttest::function_symbol(u_, "f", code->name);
    opttest::code_t c;
    c.begin(f);
    std::vector<ocode_t *> stores;
    for (const row_t &r : rows)
        stores.push_back(c.inst(izx_MOVWF(r.sym, r.offset)));
    c.ret();
    c.end(f);
    code->code = c.head;
    opt_prepare_section(u, code->code);
    // Store k was built from row k, so one index pairs them. The node pointers were taken before
    // preparation, which must rename the operands in place for them to show the new names.
    for (size_t k = 0; k < stores.size(); k++) {
        const operand_t &op = stores[k]->data.inst.ins->operand[0];
        EXPECT_EQ(op.data.symbol.sym, rows[k].want) << rows[k].sym->name << " + " << rows[k].offset;
        EXPECT_EQ(op.data.symbol.offset, rows[k].want_offset) << rows[k].sym->name << " + " << rows[k].offset;
    }
}
