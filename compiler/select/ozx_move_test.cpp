// Moves, literals, banking, addresses and frame-slot accesses: the printed
// sequences of the routines.
#include "ozx.h"

#include <gtest/gtest.h>

#include "izx.h"
#include "kdinst.h"
#include "obj_testutil.h"
#include "ozx_testutil.h"

namespace {

gcnst_t int_const(int32_t v)
{
    gcnst_t c{};
    c.type = INT_CONST;
    c.value.ival = v;
    return c;
}

gcnst_t reloc_const(symbol_t *sym, int32_t off)
{
    gcnst_t c{};
    c.type = RELOC_CONST;
    c.value.sym = sym;
    c.offset = off;
    return c;
}

class OzxMoveTest : public OzxTest {
protected:
    void SetUp() override
    {
        OzxTest::SetUp();
        x = objtest::make_symbol("x", NEAR_RANGE);
        f = objtest::make_symbol("f", FAR_RANGE);
    }
    void TearDown() override
    {
        objtest::free_symbol(x);
        objtest::free_symbol(f);
        OzxTest::TearDown();
    }
    symbol_t *x = nullptr, *f = nullptr;
};

} // namespace

TEST_F(OzxMoveTest, RoutinesEmitTheirSequences)
{
    gcnst_t c0 = int_const(0), c255 = int_const(0x1FF), c7 = int_const(0x12345607);
    gcnst_t rf = reloc_const(f, 2);
    struct Case {
        const char *what;
        ocode_t *code;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"banksel", ozxBanksel(f, 1, 1, "a.c"), {"movlb high( f + 1 )"}},
        {"movwf", ozxMovWF(f, 1, 1, 1, "a.c"), {"movwf f + 1, 1"}},
        {"load W indf0", ozxLoadW(INDF0sym, 3, 1, 1, "a.c"), {"movf INDF0, 0, 0"}},
        {"load W tblptr", ozxLoadW(TBLPTRLsym, 0, 0, 1, "a.c"), {"tblrd", "movf TABLAT, 0, 0"}},
        {"load W slot 0", ozxLoadW(INDF2sym, 0, 0, 1, "a.c"), {"movf INDF2, 0, 0"}},
        {"load W slot 5", ozxLoadW(INDF2sym, 5, 0, 1, "a.c"), {"movlw 5", "movf PLUSW2, 0, 0"}},
        {"load W banked", ozxLoadW(f, 2, 1, 1, "a.c"), {"movlb high( f + 2 )", "movf f + 2, 0, 1"}},
        {"load W near", ozxLoadW(x, 0, 0, 1, "a.c"), {"movf x, 0, 0"}},
        {"load W from W", ozxLoadW(WREGsym, 0, 0, 1, "a.c"), {}},
        {"movffx 0", ozxMovFFX(0, x, 0, f, 0, 1, "a.c"), {}},
        {"movffx 3", ozxMovFFX(3, x, 0, f, 4, 1, "a.c"),
         {"movff x", "word2 f + 4", "movff x + 1", "word2 f + 5", "movff x + 2", "word2 f + 6"}},
        {"movss", ozxMovSS(1, 2, 1, "a.c"), {"movss 1", "word2 2"}},
        {"movsf", ozxMovSF(3, f, 0, 1, "a.c"), {"movsf 3", "word2 f"}},
        {"literal W", ozxLoadLiteralW(&c7, 1, "a.c"), {"movlw 7"}},
        {"literal high", ozxLoadLiteralHighW(&c7, 1, "a.c"), {"movlw 86"}},
        {"literal upper", ozxLoadLiteralUpperW(&c7, 1, "a.c"), {"movlw 52"}},
        {"literal very upper", ozxLoadLiteralVeryUpperW(&c7, 1, "a.c"), {"movlw 18"}},
        {"literal reloc", ozxLoadLiteralW(&rf, 1, "a.c"), {"movlw f + 2"}},
        {"literal reloc high", ozxLoadLiteralHighW(&rf, 1, "a.c"), {"movlw high( f + 2 )"}},
        {"literal reloc upper", ozxLoadLiteralUpperW(&rf, 1, "a.c"), {"movlw upper( f + 2 )"}},
        {"sublw", ozxSubLiteralW(&c7, 1, "a.c"), {"sublw 7"}},
        {"addlw reloc", ozxAddLiteralW(&rf, 1, "a.c"), {"addlw f + 2"}},
        {"andlw", ozxAndLiteralW(&c255, 1, "a.c"), {"andlw 255"}},
        {"iorlw", ozxORLiteralW(&c0, 1, "a.c"), {"iorlw 0"}},
        {"xorlw reloc", ozxXORLiteralW(&rf, 1, "a.c"), {"xorlw f + 2"}},
        {"store 0", ozxStoreLiteralF(f, 0, 1, &c0, 0, 1, "a.c"), {"clrf f, 1"}},
        {"store 255", ozxStoreLiteralF(f, 0, 1, &c255, 0, 1, "a.c"), {"setf f, 1"}},
        {"store byte 1", ozxStoreLiteralF(x, 1, 0, &c7, 1, 1, "a.c"), {"movlw 86", "movwf x + 1, 0"}},
        {"store into W", ozxStoreLiteralF(WREGsym, 0, 0, &c7, 0, 1, "a.c"), {"movlw 7"}},
        {"store 0 into W", ozxStoreLiteralF(WREGsym, 0, 0, &c0, 0, 1, "a.c"), {"clrf WREG, 0"}},
        {"store reloc", ozxStoreLiteralF(x, 0, 0, &rf, 1, 1, "a.c"),
         {"movlw high( f + 2 )", "movwf x, 0"}},
        {"store reloc into W", ozxStoreLiteralF(WREGsym, 0, 0, &rf, 2, 1, "a.c"), {"movlw upper( f + 2 )"}},
        {"literal32", ozxLoadLiteral32(x, 0, 0, &c7, 1, "a.c"),
         {"movlw 7", "movwf x, 0", "movlw 86", "movwf x + 1, 0", "movlw 52", "movwf x + 2, 0",
          "movlw 18", "movwf x + 3, 0"}},
        {"address 2", ozxLoadAddressF(2, x, 0, 0, f, 1, 1, "a.c"),
         {"movlw f + 1", "movwf x, 0", "movlw high( f + 1 )", "movwf x + 1, 0"}},
        {"address 3", ozxLoadAddressF(3, x, 0, 0, f, 0, 1, "a.c"),
         {"movlw f", "movwf x, 0", "movlw high( f )", "movwf x + 1, 0", "movlw upper( f )",
          "movwf x + 2, 0"}},
        {"address into FSR1L", ozxLoadAddressF(2, FSR1Lsym, 0, 0, f, 0, 1, "a.c"), {"lfsr 1, f", "word2 f"}},
        {"lfsr", ozxLoadFSR(2, f, 3, 1, "a.c"), {"lfsr 2, f + 3", "word2 f + 3"}},
        {"stack address 0", ozxLoadStackSymAddress(0, x, 0, 0, 1, "a.c"),
         {"movff FSR2L", "word2 x", "movff FSR2H", "word2 x + 1"}},
        {"stack address 5", ozxLoadStackSymAddress(5, f, 0, 1, 1, "a.c"),
         {"movlb high( f )", "movf FSR2L, 0, 0", "addlw 5", "movwf f, 1", "movff FSR2H", "word2 f + 1"}},
        {"W to stack 0", ozxMoveWToStack(0, 1, "a.c"), {"movwf INDF2, 0"}},
        {"W to stack 4", ozxMoveWToStack(4, 1, "a.c"),
         {"movwf INDF1, 0", "movlw 4", "movff INDF1", "word2 PLUSW2"}},
        {"F to stack 2", ozxMoveFToStack(x, 1, 2, 1, "a.c"), {"movlw 2", "movff x + 1", "word2 PLUSW2"}},
        {"load stack 2 bytes at 0", ozxLoadStack(0, x, 0, 2, 1, "a.c"),
         {"movff POSTINC2", "word2 x", "movff POSTDEC2", "word2 x + 1"}},
        {"load stack 2 bytes at 3", ozxLoadStack(3, x, 0, 2, 1, "a.c"),
         {"movlw 3", "movff PLUSW2", "word2 x", "movlw 4", "movff PLUSW2", "word2 x + 1"}},
        {"push", ozxPush(x, 0, 2, 1, "a.c"), {"movff x", "word2 POSTDEC1", "movff x + 1", "word2 POSTDEC1"}},
        {"pop", ozxPop(x, 0, 2, 1, "a.c"), {"movff PREINC1", "word2 x + 1", "movff PREINC1", "word2 x"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ozx_lines(c.code), c.lines);
        for (const ocode_t *n = c.code; n != nullptr; n = n->next) {
            EXPECT_EQ(n->line, 1);
            EXPECT_STREQ(n->file, "a.c");
        }
        objFree(c.code);
    }
}

TEST_F(OzxMoveTest, WithoutLfsrAndWithLargeStack)
{
    lfsr_valid = 0;
    ocode_t *code = ozxLoadFSR(0, f, 0, 1, "a.c");
    EXPECT_EQ(ozx_lines(code), (Lines{"movlw f", "movwf FSR0L, 0", "movlw high( f )", "movwf FSR0L + 1, 0"}));
    objFree(code);
    symbol_t *sec = objtest::make_symbol(".scn", FAR_RANGE);
    code = ozxLoadScnEndFSR(sec, 0, 0, 1, "a.c");
    EXPECT_EQ(ozx_lines(code), (Lines{"movlw .scn", "movwf FSR0L, 0", "movlw .scn", "movwf FSR0L + 1, 0"}));
    objFree(code);
    lfsr_valid = 1;
    code = ozxLoadScnEndFSR(sec, 0, 0, 1, "a.c");
    EXPECT_EQ(ozx_lines(code), (Lines{"lfsr 0, .scn", "word2 .scn"}));
    objFree(code);
    objtest::free_symbol(sec);

    stack_multi_bank_flag = 1;
    code = ozxLoadStackSymAddress(300, x, 0, 0, 1, "a.c");
    EXPECT_EQ(ozx_lines(code), (Lines{"movf FSR2L, 0, 0", "addlw 44", "movwf x, 0", "movlw 1",
                                      "addwfc FSR2H, 0, 0", "movwf x + 1, 0"}));
    objFree(code);
}

// A user variable whose name begins like a register is an ordinary pointer.
TEST_F(OzxMoveTest, RegistersAreKnownByIdentityNotByName)
{
    symbol_t *lookalike = objtest::make_symbol("FSR1save", NEAR_RANGE);
    ocode_t *code = ozxLoadAddressF(3, lookalike, 0, 0, f, 0, 1, "a.c");
    EXPECT_EQ(ozx_lines(code).size(), 6u);
    objFree(code);
    code = ozxLoadW(lookalike, 0, 0, 1, "a.c");
    EXPECT_EQ(ozx_lines(code), (Lines{"movf FSR1save, 0, 0"}));
    objFree(code);
    objtest::free_symbol(lookalike);
    EXPECT_EQ(regsym_fsr_number(FSR2Hsym), 2);
    EXPECT_EQ(regsym_fsr_number(WREGsym), -1);
}

TEST_F(OzxMoveTest, StackBlockInitialisers)
{
    ozx_init_byte_t b3{OZX_INIT_ADDRESS, 0, f, 1, nullptr};
    ozx_init_byte_t b2{OZX_INIT_VALUE, 7, nullptr, 0, &b3};
    ozx_init_byte_t b1{OZX_INIT_VALUE, 255, nullptr, 0, &b2};
    ozx_init_byte_t b0{OZX_INIT_VALUE, 0, nullptr, 0, &b1};
    ocode_t *code = ozx_initialize_stack_block_idx(4, &b0, 1, "a.c");
    EXPECT_EQ(ozx_lines(code), (Lines{"clrf 4, 0", "setf 5, 0", "movlw 7", "movwf 6, 0",
                                      "movlw high( f )", "movwf 7, 0"}));
    objFree(code);
    code = ozx_initialize_stack_block(2, &b0, 1, "a.c");
    EXPECT_EQ(ozx_lines(code), (Lines{"movf FSR2L, 0, 0", "addlw 2", "movwf FSR0L, 0", "movff FSR2H",
                                      "word2 FSR0L + 1", "clrf POSTINC0, 0", "setf POSTINC0, 0",
                                      "movlw 7", "movwf POSTINC0, 0", "movlw high( f )",
                                      "movwf POSTINC0, 0"}));
    objFree(code);
    ozx_init_byte_t one{OZX_INIT_VALUE, 9, nullptr, 0, nullptr};
    code = ozx_initialize_stack_block(3, &one, 1, "a.c");
    EXPECT_EQ(ozx_lines(code), (Lines{"movlw 9", "movwf INDF1, 0", "movlw 3", "movff INDF1", "word2 PLUSW2"}));
    objFree(code);
    ozx_init_byte_t zero{OZX_INIT_VALUE, 0, nullptr, 0, nullptr};
    code = ozx_initialize_stack_block(3, &zero, 1, "a.c");
    EXPECT_EQ(ozx_lines(code), (Lines{"movlw 3", "clrf PLUSW2, 0"}));
    objFree(code);
}

TEST_F(OzxMoveTest, TrailingIncrementsAreRemoved)
{
    ocode_t *list = nullptr;
    for (int i = 0; i < 3; i++)
        list = objAppend(list, objInst(izx_opWF(INST_MOVF, POSTINC0sym, 0, 1), 1, "a.c"));
    int count = -1;
    EXPECT_EQ(ozxRemoveTrailingPOSTINCs(list, &count), nullptr);
    EXPECT_EQ(count, 0);

    list = objInst(izx_opWF(INST_MOVF, POSTINC0sym, 0, 0), 1, "a.c"); // destination W: kept
    list = objAppend(list, objInst(izx_TBLRDPOSTINC(), 1, "a.c"));
    list = objAppend(list, objInst(izx_opWF(INST_MOVF, POSTINC0sym, 0, 1), 1, "a.c"));
    ocode_t *left = ozxRemoveTrailingPOSTINCs(list, &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ozxRemoveTrailingPOSTINCs(left, &count), left);
    EXPECT_EQ(count, 2);
    left = ozxRemoveTrailingTBLRDPOSTINCs(left, &count);
    EXPECT_EQ(ozx_lines(left), (Lines{"movf POSTINC0, 0, 0"}));
    EXPECT_EQ(left->next, nullptr);
    objFree(left);
    EXPECT_EQ(ozxRemoveTrailingPOSTDECs(nullptr, &count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST(OzxHelpers, Log2CountBitsAndFloats)
{
    EXPECT_EQ(log2(1u), 0);
    EXPECT_EQ(log2(0x80000000u), 31);
    EXPECT_EQ(log2(6u), -1);
    EXPECT_EQ(log2(0u), -1);
    EXPECT_EQ(count_set_bits(0xFFFFFFFFu), 32);
    EXPECT_EQ(count_set_bits(0x10001u), 2);
    EXPECT_EQ(get_float_representation(0x3F800000u), 0x3F800000u);
    EXPECT_EQ(get_float_representation(1.0f), 0x3F800000u);
}
