// Instruction records and their constructors: operand layout, relocation
// types, access operands, 8-bit cuts and the printed line.
#include "izx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kdinst.h"
#include "obj_testutil.h"
#include "unit_testutil.h"

using objtest::make_symbol;

namespace {

// Fixture with one symbol for each way through izx_access, plus a section symbol for the
// constructors that check the name. GoogleTest builds a new fixture object for each test, so
// changes made by one test do not reach the next.
class IzxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        x = make_symbol(unit.u, "x", NEAR_RANGE);  // access bank: access 0
        f = make_symbol(unit.u, "f", FAR_RANGE);   // banked: access 1
        u = make_symbol(unit.u, "u", NO_RANGE);    // no type: access 1
        s = make_symbol(unit.u, ".sec", FAR_RANGE); // section symbol
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the unit is still alive when the
        // symbols go back to it. Records do not own their symbols, which is why the tests free the
        // two separately.
        for (symbol_t *sym : {x, f, u, s})
            objtest::free_symbol(unit.u, sym);
    }
    // The member `u` is a symbol, while `unit.u` is the compilation unit that the helpers and
    // inst_print take.
    symbol_t *x = nullptr, *f = nullptr, *u = nullptr, *s = nullptr;
    unit_test::scoped_unit unit; // holds the printed text
};

// One table row: a record that has already been built and what it must look like. `ins` is a plain
// pointer, so copying a row does not copy the record; the loop in the test frees it once.
struct Case {
    const char *what;
    inst_t *ins;
    int opcode;
    const char *text;
    std::vector<int> relocs; // of the symbol operands, in operand order
};

} // namespace

TEST_F(IzxTest, EveryConstructorBuildsItsRecord)
{
    // The constructors run while this table is being built, so the records all exist before the
    // first check. Arguments wider than a byte show which forms cut: MOVLW of 0x1FF must print
    // 255, ADDLW of 0x1FF must print 511. A negative offset prints after the plus sign, as in u +
    // -1. The section rows print the same text, so only their relocation lists tell them apart.
    const std::vector<Case> cases = {
        {"opWF near", izx_opWF(INST_ADDWF, x, 2, 1), INST_ADDWF, "addwf x + 2, 1, 0", {RELOCT_F}},
        {"opWF far", izx_opWF(INST_MOVF, f, 0, 0), INST_MOVF, "movf f, 0, 1", {RELOCT_F}},
        {"opWF untyped", izx_opWF(INST_COMF, u, -1, 1), INST_COMF, "comf u + -1, 1, 1", {RELOCT_F}},
        {"opWF_idx", izx_opWF_idx(INST_INCF, 5, 0x101), INST_INCF, "incf 5, 1, 0", {}},
        {"MOVWF", izx_MOVWF(x, 1), INST_MOVWF, "movwf x + 1, 0", {RELOCT_F}},
        {"MULWF", izx_MULWF(f, 0), INST_MULWF, "mulwf f, 1", {RELOCT_F}},
        {"TSTFSZ", izx_TSTFSZ(x, 0), INST_TSTFSZ, "tstfsz x, 0", {RELOCT_F}},
        {"CPFSLT", izx_CPFSLT(f, 0), INST_CPFSLT, "cpfslt f, 1", {RELOCT_F}},
        {"CPFSGT", izx_CPFSGT(f, 0), INST_CPFSGT, "cpfsgt f, 1", {RELOCT_F}},
        {"CPFSEQ", izx_CPFSEQ(f, 0), INST_CPFSEQ, "cpfseq f, 1", {RELOCT_F}},
        {"SETF", izx_SETF(x, 0), INST_SETF, "setf x, 0", {RELOCT_LOW}},
        {"CLRF", izx_CLRF(f, 3), INST_CLRF, "clrf f + 3, 1", {RELOCT_LOW}},
        {"NEGF", izx_NEGF(x, 0), INST_NEGF, "negf x, 0", {RELOCT_LOW}},
        {"BCF", izx_BCF(f, 0, 3), INST_BCF, "bcf f, 3, 1", {RELOCT_LOW}},
        {"BSF", izx_BSF(x, 1, 7), INST_BSF, "bsf x + 1, 7, 0", {RELOCT_LOW}},
        {"BTG", izx_BTG(f, 0, 0), INST_BTG, "btg f, 0, 1", {RELOCT_LOW}},
        {"BTFSC", izx_BTFSC(x, 0, 2), INST_BTFSC, "btfsc x, 2, 0", {RELOCT_F}},
        {"BTFSS", izx_BTFSS(f, 0, 6), INST_BTFSS, "btfss f, 6, 1", {RELOCT_F}},
        {"SETF_idx", izx_SETF_idx(4), INST_SETF, "setf 4, 0", {}},
        {"CLRF_idx", izx_CLRF_idx(4), INST_CLRF, "clrf 4, 0", {}},
        {"NEGF_idx", izx_NEGF_idx(4), INST_NEGF, "negf 4, 0", {}},
        {"MOVWF_idx", izx_MOVWF_idx(255), INST_MOVWF, "movwf 255, 0", {}},
        {"MULWF_idx", izx_MULWF_idx(4), INST_MULWF, "mulwf 4, 0", {}},
        {"TSTFSZ_idx", izx_TSTFSZ_idx(4), INST_TSTFSZ, "tstfsz 4, 0", {}},
        {"CPFSLT_idx", izx_CPFSLT_idx(4), INST_CPFSLT, "cpfslt 4, 0", {}},
        {"CPFSGT_idx", izx_CPFSGT_idx(4), INST_CPFSGT, "cpfsgt 4, 0", {}},
        {"CPFSEQ_idx", izx_CPFSEQ_idx(4), INST_CPFSEQ, "cpfseq 4, 0", {}},
        {"BCF_idx", izx_BCF_idx(4, 2), INST_BCF, "bcf 4, 2, 0", {}},
        {"BSF_idx", izx_BSF_idx(4, 2), INST_BSF, "bsf 4, 2, 0", {}},
        {"BTG_idx", izx_BTG_idx(4, 2), INST_BTG, "btg 4, 2, 0", {}},
        {"BTFSS_idx", izx_BTFSS_idx(4, 2), INST_BTFSS, "btfss 4, 2, 0", {}},
        {"BTFSC_idx", izx_BTFSC_idx(4, 2), INST_BTFSC, "btfsc 4, 2, 0", {}},
        {"opLW", izx_opLW(INST_IORLW, 7), INST_IORLW, "iorlw 7", {}},
        {"ADDLW full width", izx_ADDLW(0x1FF), INST_ADDLW, "addlw 511", {}},
        {"SUBLW", izx_SUBLW(1), INST_SUBLW, "sublw 1", {}},
        {"ANDLW", izx_ANDLW(15), INST_ANDLW, "andlw 15", {}},
        {"IORLW", izx_IORLW(16), INST_IORLW, "iorlw 16", {}},
        {"XORLW", izx_XORLW(255), INST_XORLW, "xorlw 255", {}},
        {"MULLW", izx_MULLW(10), INST_MULLW, "mullw 10", {}},
        {"RETLW", izx_RETLW(0), INST_RETLW, "retlw 0", {}},
        {"MOVLB", izx_MOVLB(3), INST_MOVLB, "movlb 3", {}},
        {"RETURN", izx_RETURN(1), INST_RETURN, "return 1", {}},
        {"RETFIE", izx_RETFIE(0), INST_RETFIE, "retfie 0", {}},
        {"RCALLliteral", izx_RCALLliteral(-3), INST_RCALL, "rcall -3", {}},
        {"BRA", izx_BRA(-1), INST_BRA, "bra -1", {}},
        {"BZ", izx_BZ(2), INST_BZ, "bz 2", {}},
        {"BNZ", izx_BNZ(2), INST_BNZ, "bnz 2", {}},
        {"BC", izx_BC(2), INST_BC, "bc 2", {}},
        {"BNC", izx_BNC(2), INST_BNC, "bnc 2", {}},
        {"BOV", izx_BOV(2), INST_BOV, "bov 2", {}},
        {"BNOV", izx_BNOV(2), INST_BNOV, "bnov 2", {}},
        {"BN", izx_BN(2), INST_BN, "bn 2", {}},
        {"BNN", izx_BNN(-200), INST_BNN, "bnn -200", {}},
        {"MOVLW cut", izx_MOVLW(0x1FF), INST_MOVLW, "movlw 255", {}},
        {"MOVLW negative", izx_MOVLW(-1), INST_MOVLW, "movlw 255", {}},
        {"PUSHL", izx_PUSHL(0x1AB), INST_PUSHL, "pushl 171", {}},
        {"ADDULNK", izx_ADDULNK(0x104), INST_ADDULNK, "addulnk 4", {}},
        {"SUBULNK", izx_SUBULNK(2), INST_SUBULNK, "subulnk 2", {}},
        {"MOVSS", izx_MOVSS(0x180), INST_MOVSS, "movss 128", {}},
        {"MOVSF", izx_MOVSF(0x112), INST_MOVSF, "movsf 18", {}},
        {"ADDFSR", izx_ADDFSR(0x102, 0x13F), INST_ADDFSR, "addfsr 2, 63", {}},
        {"SUBFSR", izx_SUBFSR(1, 0x140), INST_SUBFSR, "subfsr 1, 64", {}},
        {"LADDRL", izx_LADDRL(f, 0), INST_MOVLW, "movlw f", {RELOCT_LOW}},
        {"LADDRH", izx_LADDRH(f, 2), INST_MOVLW, "movlw high( f + 2 )", {RELOCT_HIGH}},
        {"LADDRU", izx_LADDRU(f, 0), INST_MOVLW, "movlw upper( f )", {RELOCT_UPPER}},
        {"ADDLWADDRL", izx_ADDLWADDRL(f, 1), INST_ADDLW, "addlw f + 1", {RELOCT_LOW}},
        {"ADDLWADDRH", izx_ADDLWADDRH(f, 1), INST_ADDLW, "addlw high( f + 1 )", {RELOCT_HIGH}},
        {"ADDLWADDRU", izx_ADDLWADDRU(f, 1), INST_ADDLW, "addlw upper( f + 1 )", {RELOCT_UPPER}},
        {"ANDLWADDRL", izx_ANDLWADDRL(f, 0), INST_ANDLW, "andlw f", {RELOCT_LOW}},
        {"IORLWADDRL", izx_IORLWADDRL(f, 0), INST_IORLW, "iorlw f", {RELOCT_LOW}},
        {"XORLWADDRL", izx_XORLWADDRL(f, 0), INST_XORLW, "xorlw f", {RELOCT_LOW}},
        {"SUBADDRL", izx_SUBADDRL(f, 0), INST_SUBLW, "sublw f", {RELOCT_LOW}},
        {"PUSHLADDRL", izx_PUSHLADDRL(f, 0), INST_PUSHL, "pushl f", {RELOCT_LOW}},
        {"PUSHLADDRH", izx_PUSHLADDRH(f, 0), INST_PUSHL, "pushl high( f )", {RELOCT_HIGH}},
        {"PUSHLADDRU", izx_PUSHLADDRU(f, 0), INST_PUSHL, "pushl upper( f )", {RELOCT_UPPER}},
        {"BANKSEL", izx_BANKSEL(f, 0), INST_MOVLB, "movlb high( f )", {RELOCT_HIGH}},
        {"LSCNENDL", izx_LSCNENDL(s, 0), INST_MOVLW, "movlw .sec", {RELOCT_SCNEND_LOW}},
        {"LSCNENDH", izx_LSCNENDH(s, 0), INST_MOVLW, "movlw .sec", {RELOCT_SCNEND_HIGH}},
        {"LSCNENDU", izx_LSCNENDU(s, 0), INST_MOVLW, "movlw .sec", {RELOCT_SCNEND_UPPER}},
        {"LSCNSIZEL", izx_LSCNSIZEL(s, 0), INST_MOVLW, "movlw .sec", {RELOCT_SCNSZ_LOW}},
        {"LSCNSIZEH", izx_LSCNSIZEH(s, 0), INST_MOVLW, "movlw .sec", {RELOCT_SCNSZ_HIGH}},
        {"LSCNSIZEU", izx_LSCNSIZEU(s, 0), INST_MOVLW, "movlw .sec", {RELOCT_SCNSZ_UPPER}},
        {"CALL", izx_CALL(f, 0, 1), INST_CALL, "call f, 1", {RELOCT_CALL}},
        {"CALL2", izx_CALL2(f, 0), INST_WORD2, "word2 f", {RELOCT_CALL2}},
        {"GOTO", izx_GOTO(f, 4), INST_GOTO, "goto f + 4", {RELOCT_GOTO}},
        {"GOTO2", izx_GOTO2(f, 4), INST_WORD2, "word2 f + 4", {RELOCT_CALL2}},
        {"LFSR", izx_LFSR(x, 0, 2), INST_LFSR, "lfsr 2, x", {RELOCT_LFSR1}},
        {"LFSR2", izx_LFSR2(x, 0), INST_WORD2, "word2 x", {RELOCT_LFSR2}},
        {"LFSRSCNEND", izx_LFSRSCNEND(s, 0, 1), INST_LFSR, "lfsr 1, .sec", {RELOCT_SCNEND_LFSR1}},
        {"LFSRSCNEND2", izx_LFSRSCNEND2(s, 0), INST_WORD2, "word2 .sec", {RELOCT_SCNEND_LFSR2}},
        {"MOVFF", izx_MOVFF(x, 1), INST_MOVFF, "movff x + 1", {RELOCT_FF1}},
        {"MOVFF2", izx_MOVFF2(x, 1, f, 0), INST_WORD2, "word2 f", {RELOCT_FF2}},
        {"MOVSF2", izx_MOVSF2(3, f, 0), INST_WORD2, "word2 f", {RELOCT_FF2}},
        {"MOVSS2", izx_MOVSS2(3, 0x105), INST_WORD2, "word2 5", {}},
        {"CALLW", izx_CALLW(), INST_CALLW, "callw", {}},
        {"TBLRD", izx_TBLRD(), INST_TBLRD, "tblrd", {}},
        {"TBLRDPOSTINC", izx_TBLRDPOSTINC(), INST_TBLRDPOSTINC, "tblrdpostinc", {}},
        {"TBLRDPOSTDEC", izx_TBLRDPOSTDEC(), INST_TBLRDPOSTDEC, "tblrdpostdec", {}},
        {"TBLRDPREINC", izx_TBLRDPREINC(), INST_TBLRDPREINC, "tblrdpreinc", {}},
        {"TBLWT", izx_TBLWT(), INST_TBLWT, "tblwt", {}},
        {"TBLWTPOSTINC", izx_TBLWTPOSTINC(), INST_TBLWTPOSTINC, "tblwtpostinc", {}},
        {"TBLWTPOSTDEC", izx_TBLWTPOSTDEC(), INST_TBLWTPOSTDEC, "tblwtpostdec", {}},
        {"TBLWTPREINC", izx_TBLWTPREINC(), INST_TBLWTPREINC, "tblwtpreinc", {}},
        {"NOP", izx_NOP(), INST_NOP, "nop", {}},
    };
    for (const Case &c : cases) {
        // Adds the row's label to failure messages, since the checks below share the same source
        // lines for the whole table.
        SCOPED_TRACE(c.what);
        // ASSERT rather than EXPECT, because the lines below dereference the pointer; a null
        // record ends the test here.
        ASSERT_NE(c.ins, nullptr);
        EXPECT_EQ(c.ins->opcode, c.opcode);
        // Freed records are handed out again by the pool, so a flag left over from an earlier use
        // would show here.
        EXPECT_EQ(c.ins->is_inline_asm, 0);
        // The text is compared at once, because the next inst_print call overwrites the buffer it
        // returns.
        EXPECT_STREQ(inst_print(unit.u, c.ins), c.text);
        // Symbol operands carry the relocation; literals leave it 0; the
        // operands are filled from the first on.
        std::vector<int> relocs;
        // Set at the first empty slot and not cleared again for this record. Symbol, literal,
        // empty, empty passes; literal, empty, literal would fail at the third slot.
        bool ended = false;
        for (const operand_t &op : c.ins->operand) {
            // Gathers relocations in slot order but without the slot number, so LFSR, whose symbol
            // is in operand 1, still gives a list of one. The printed text is what pins down the
            // position.
            if (op.type == SYMBOL_OP)
                relocs.push_back(op.reloc);
            else if (op.type == LITERAL_OP) {
                EXPECT_EQ(op.reloc, 0);
            }
            if (op.type == NO_OP) {
                ended = true;
            } else {
                EXPECT_FALSE(ended) << "operand after an empty one";
            }
        }
        // Vector equality compares the length as well, so a form with literals only must produce
        // an empty list, and an additional symbol operand would fail.
        EXPECT_EQ(relocs, c.relocs);
        // Must stay the last step of the loop body, as the checks above read the record and its
        // operands.
        inst_free(c.ins);
    }
}

// The generated forms: one per Rusk row on a file register and the access
// bit (bit forms for those with a bit number), each making its own opcode.
TEST_F(IzxTest, FileFormsFollowTheRows)
{
    // The expected lists are worked out from the instruction table, separately from the izxgen
    // tables that they are compared with below.
    std::vector<int> files, bits;
    // Walks the type ids upwards with INST_PAGESEL included, so both lists come out in ascending
    // order.
    for (InstType t = 1; t <= INST_PAGESEL; ++t) {
        InstType member = 0;
        // Keeps a type only if its name, looked up for the Rusk family, leads back to the same id.
        // Names that the family does not know, or that resolve to another id, are skipped.
        if (!mnemonic2type(getInstName(t), &member, KD_FAMILY_RUSK, 1) || member != t)
            continue;
        // The two tests compare the same syntax value with different kinds, so an id lands in one
        // list at most. Other syntax kinds, such as those with a destination operand, are not
        // wanted here.
        if (getAsmSyntax(t, KD_FAMILY_RUSK) == KD_ASM_FILE_ACCESS)
            files.push_back(t);
        if (getAsmSyntax(t, KD_FAMILY_RUSK) == KD_ASM_FILE_BIT_ACCESS)
            bits.push_back(t);
    }
    std::vector<int> fileForms, bitForms;
    for (int i = 0; i < izxgen::kFileFormCount; ++i) {
        const izxgen::file_form_t &form = izxgen::kFileForms[i];
        SCOPED_TRACE(getInstName(form.opcode));
        fileForms.push_back(form.opcode);
        // Both records are made before the loop body runs: one on the symbol, one on slot 3. Each
        // must carry the opcode of its table entry, which catches an entry that points to the
        // constructor of another row.
        for (inst_t *ins : {form.on_sym(x, 0), form.on_slot(3)}) {
            EXPECT_EQ(ins->opcode, form.opcode);
            inst_free(ins);
        }
    }
    for (int i = 0; i < izxgen::kBitFormCount; ++i) {
        const izxgen::bit_form_t &form = izxgen::kBitForms[i];
        SCOPED_TRACE(getInstName(form.opcode));
        bitForms.push_back(form.opcode);
        // The same bit number, 2, goes to both constructors so that one check serves the two
        // layouts.
        for (inst_t *ins : {form.on_sym(x, 0, 2), form.on_slot(3, 2)}) {
            EXPECT_EQ(ins->opcode, form.opcode);
            // Operand 0 is the file or the slot and operand 2 the access value, so the bit belongs
            // at index 1 in either form.
            EXPECT_EQ(ins->operand[1].data.literal, 2);
            inst_free(ins);
        }
    }
    // Equality covers count, content and order. The generated tables must therefore list their
    // opcodes in ascending id order, without gaps or duplicates against the instruction table; a
    // new row has to appear in both.
    EXPECT_EQ(fileForms, files);
    EXPECT_EQ(bitForms, bits);
}

// Covers the near, far and untyped answers of izx_access directly, then confirms that a
// constructor stores the answer in its record.
TEST_F(IzxTest, AccessOperandFollowsTheSymbolsRange)
{
    EXPECT_EQ(izx_access(x), 0);
    EXPECT_EQ(izx_access(f), 1);
    EXPECT_EQ(izx_access(u), 1);
    inst_t *ins = izx_opWF(INST_DECF, x, 0, 1);
    // With a destination present the access value sits at index 2: symbol, destination 1, access 0
    // for the near symbol.
    EXPECT_EQ(ins->operand[2].type, LITERAL_OP);
    EXPECT_EQ(ins->operand[2].data.literal, 0);
    EXPECT_EQ(ins->operand[0].data.symbol.sym, x);
    inst_free(ins);
}

TEST_F(IzxTest, PrintDoublesCallAndGotoLiteralsOnly)
{
    // A local record with zeroed fields has four empty operands. It does not come from
    // inst_create, so it must not be passed to inst_free.
    inst_t call{};
    call.opcode = INST_CALL;
    call.operand[0].type = LITERAL_OP;
    call.operand[0].data.literal = 0x100;
    // The literal 0x100 is 256 program words; inst_print doubles it to the byte address 512.
    EXPECT_STREQ(inst_print(unit.u, &call), "call 512");
    call.opcode = INST_GOTO;
    EXPECT_STREQ(inst_print(unit.u, &call), "goto 512");
    // Only the opcode changes, and the same 256 now prints as it is, because a BRA literal is a
    // displacement and not an address.
    call.opcode = INST_BRA;
    EXPECT_STREQ(inst_print(unit.u, &call), "bra 256");
    // A literal in a later operand is never doubled.
    call.opcode = INST_CALL;
    // Operand 0 still holds 0x100 from above, so the line shows both rules together: 256 doubles
    // to 512 while the 1 in the second slot stays 1.
    call.operand[1].type = LITERAL_OP;
    call.operand[1].data.literal = 1;
    EXPECT_STREQ(inst_print(unit.u, &call), "call 512, 1");
}

TEST_F(IzxTest, PrintLooksAtEveryOperandSlot)
{
    // Builds a layout with gaps, slots 0 and 2 empty, which the constructors above do not produce.
    // It shows that printing skips an empty slot and goes on instead of stopping there.
    inst_t ins{};
    ins.opcode = INST_MOVFF;
    ins.operand[1].type = SYMBOL_OP;
    ins.operand[1].data.symbol.sym = f;
    ins.operand[1].reloc = RELOCT_UPPER;
    ins.operand[3].type = LITERAL_OP;
    ins.operand[3].data.literal = -7;
    // The separator depends on the slot index and not on how many operands were already printed.
    // Slot 0 is empty, so slot 1 brings its comma and the mnemonic is followed by one directly.
    EXPECT_STREQ(inst_print(unit.u, &ins), "movff, upper( f ), -7");
}

TEST_F(IzxTest, PrintGrowsForLongIdentifiers)
{
    // A name of 1000 characters is far longer than the small number buffer in inst.cpp, so it
    // proves that the name goes straight into the growing string.
    std::string name(1000, 'a');
    symbol_t *big = make_symbol(unit.u, name.c_str());
    inst_t *ins = izx_opWF(INST_ADDWF, big, 1, 1);
    // The last 1 is the access operand, so make_symbol without a range must not give a near
    // symbol.
    std::string expected = "addwf " + name + " + 1, 1, 1";
    EXPECT_EQ(std::string(inst_print(unit.u, ins)), expected);
    // The record goes first because it points to the symbol without owning it; freeing the record
    // leaves the symbol for the next line.
    inst_free(ins);
    objtest::free_symbol(unit.u, big);
}

TEST_F(IzxTest, CopyIsIndependentOfTheSource)
{
    // Starts from a record with a symbol, two literals and the inline-assembly flag set by hand,
    // as the constructors leave that flag 0.
    inst_t *src = izx_BCF(x, 2, 5);
    src->is_inline_asm = 1;
    inst_t *copy = inst_copy(src);
    EXPECT_EQ(copy->opcode, INST_BCF);
    EXPECT_EQ(copy->is_inline_asm, 1);
    EXPECT_EQ(copy->operand[0].data.symbol.sym, x); // shares the symbol
    // Changes the offset, the bit number and the opcode in the copy alone. The offset lies in the
    // record, not in the shared symbol, so the source must keep its 2.
    copy->operand[0].data.symbol.offset = 9;
    copy->operand[1].data.literal = 1;
    copy->opcode = INST_BSF;
    // The two texts are checked in separate statements because both calls use the unit's one
    // buffer; holding both pointers would show the second text twice.
    EXPECT_STREQ(inst_print(unit.u, src), "bcf x + 2, 5, 0");
    EXPECT_STREQ(inst_print(unit.u, copy), "bsf x + 9, 1, 0");
    inst_free(src);
    inst_free(copy);
}

TEST_F(IzxTest, SectionFormsRequireASectionSymbol)
{
    // EXPECT_DEATH runs the statement in a child process and matches the text against its error
    // output, so the test goes on after the abort. Symbol f is valid for a plain LFSR; only its
    // name, which lacks the leading dot, makes it fail here.
    EXPECT_DEATH(izx_LFSRSCNEND(f, 0, 1), "Internal compiler error");
    EXPECT_DEATH(izx_LFSRSCNEND2(x, 0), "Internal compiler error");
    EXPECT_DEATH(izx_LSCNENDL(f, 0), "Internal compiler error");
    // The null symbol must be stopped by the same assertion, with the internal error message, and
    // not by a crash when its name is read.
    EXPECT_DEATH(izx_LSCNSIZEU(nullptr, 0), "Internal compiler error");
}
