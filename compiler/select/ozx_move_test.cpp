// Moves, literals, banking, addresses and frame-slot accesses: the printed
// sequences of the routines.
#include "ozx.h"
#include "unit.h"

#include <gtest/gtest.h>

#include "izx.h"
#include "kdinst.h"
#include "obj_testutil.h"
#include "ozx_testutil.h"

namespace ozx_move_tests {

namespace {

// Value-initialising leaves the symbol offset and the other fields zero, so a case can only print
// what is set here.
gcnst_t int_const(int32_t v)
{
    gcnst_t c{};
    c.type = INT_CONST;
    c.value.ival = v;
    return c;
}

// The constant keeps the symbol pointer itself, so the symbol must outlive the constant; the byte
// offset sits beside the value, not inside it.
gcnst_t reloc_const(symbol_t *sym, int32_t off)
{
    gcnst_t c{};
    c.type = RELOC_CONST;
    c.value.sym = sym;
    c.offset = off;
    return c;
}

using OzxMoveTest = OzxVarsTest;

} // namespace

// Each routine is called while the table is being built, before the first comparison. The loop
// then walks and frees each entry separately, so every entry has to be a complete list of its own,
// ending in null.
TEST_F(OzxMoveTest, RoutinesEmitTheirSequences)
{
    const regsyms_t &R = regsyms(u_);
    // The literals make each byte recognisable. 0x1FF has low byte 255 and a nonzero byte above
    // it, so "andlw 255" and "setf" show that only the low byte counts. 0x12345607 splits, from
    // the low byte up, into 7, 86 (0x56), 52 (0x34) and 18 (0x12), the operands expected below.
    gcnst_t c0 = int_const(0), c255 = int_const(0x1FF), c7 = int_const(0x12345607);
    gcnst_t rf = reloc_const(f, 2);
    struct Case {
        const char *what;
        ocode_t *code;
        Lines lines;
    };
    // Several sequences depend on their order. Copying 3 bytes from f to f + 2 overlaps at f + 2,
    // so that byte must be read before it is overwritten, hence top down. Storing W in slot 4
    // parks the value at INDF1, because W itself must carry the index for PLUSW2. Loading two
    // bytes from slot 0 pairs POSTINC2 with POSTDEC2, which leaves FSR2 where it was. A pop fills
    // the highest byte first, the reverse of the push.
    const std::vector<Case> cases = {
        {"banksel", ozxBanksel(ozx_out(), f, 1), {"movlb high( f + 1 )"}},
        {"movwf", ozxMovWF(ozx_out(), f, 1, 1), {"movwf f + 1, 1"}},
        {"load W indf0", ozxLoadW(ozx_out(), R.INDF0sym, 3, 1), {"movf INDF0, 0, 0"}},
        {"load W tblptr", ozxLoadW(ozx_out(), R.TBLPTRLsym, 0, 0), {"tblrd", "movf TABLAT, 0, 0"}},
        {"load W slot 0", ozxLoadW(ozx_out(), R.INDF2sym, 0, 0), {"movf INDF2, 0, 0"}},
        {"load W slot 5", ozxLoadW(ozx_out(), R.INDF2sym, 5, 0), {"movlw 5", "movf PLUSW2, 0, 0"}},
        {"load W banked", ozxLoadW(ozx_out(), f, 2, 1), {"movlb high( f + 2 )", "movf f + 2, 0, 1"}},
        {"load W near", ozxLoadW(ozx_out(), x, 0, 0), {"movf x, 0, 0"}},
        {"load W from W", ozxLoadW(ozx_out(), R.WREGsym, 0, 0), {}},
        {"movffx 0", ozxMovFFX(ozx_out(), 0, x, 0, f, 0), {}},
        {"movffx 3", ozxMovFFX(ozx_out(), 3, x, 0, f, 4),
         {"movff x", "word2 f + 4", "movff x + 1", "word2 f + 5", "movff x + 2", "word2 f + 6"}},
        {"movffx into its own bytes above: from the top down", ozxMovFFX(ozx_out(), 3, f, 0, f, 2),
         {"movff f + 2", "word2 f + 4", "movff f + 1", "word2 f + 3", "movff f", "word2 f + 2"}},
        {"movffx into its own bytes below: upward", ozxMovFFX(ozx_out(), 2, f, 1, f, 0),
         {"movff f + 1", "word2 f", "movff f + 2", "word2 f + 1"}},
        {"movss", ozxMovSS(ozx_out(), 1, 2), {"movss 1", "word2 2"}},
        {"movsf", ozxMovSF(ozx_out(), 3, f, 0), {"movsf 3", "word2 f"}},
        {"literal W", ozxLoadLiteralW(ozx_out(), &c7), {"movlw 7"}},
        {"literal high", ozxLoadLiteralHighW(ozx_out(), &c7), {"movlw 86"}},
        {"literal upper", ozxLoadLiteralUpperW(ozx_out(), &c7), {"movlw 52"}},
        {"literal very upper", ozxLoadLiteralVeryUpperW(ozx_out(), &c7), {"movlw 18"}},
        {"literal reloc", ozxLoadLiteralW(ozx_out(), &rf), {"movlw f + 2"}},
        {"literal reloc high", ozxLoadLiteralHighW(ozx_out(), &rf), {"movlw high( f + 2 )"}},
        {"literal reloc upper", ozxLoadLiteralUpperW(ozx_out(), &rf), {"movlw upper( f + 2 )"}},
        {"sublw", ozxSubLiteralW(ozx_out(), &c7), {"sublw 7"}},
        {"addlw reloc", ozxAddLiteralW(ozx_out(), &rf), {"addlw f + 2"}},
        {"andlw", ozxAndLiteralW(ozx_out(), &c255), {"andlw 255"}},
        {"iorlw", ozxORLiteralW(ozx_out(), &c0), {"iorlw 0"}},
        {"xorlw reloc", ozxXORLiteralW(ozx_out(), &rf), {"xorlw f + 2"}},
        {"store 0", ozxStoreLiteralF(ozx_out(), f, 0, 1, &c0, 0), {"clrf f, 1"}},
        {"store 255", ozxStoreLiteralF(ozx_out(), f, 0, 1, &c255, 0), {"setf f, 1"}},
        {"store byte 1", ozxStoreLiteralF(ozx_out(), x, 1, 0, &c7, 1), {"movlw 86", "movwf x + 1, 0"}},
        {"store into W", ozxStoreLiteralF(ozx_out(), R.WREGsym, 0, 0, &c7, 0), {"movlw 7"}},
        {"store 0 into W", ozxStoreLiteralF(ozx_out(), R.WREGsym, 0, 0, &c0, 0), {"clrf WREG, 0"}},
        {"store reloc", ozxStoreLiteralF(ozx_out(), x, 0, 0, &rf, 1),
         {"movlw high( f + 2 )", "movwf x, 0"}},
        {"store reloc into W", ozxStoreLiteralF(ozx_out(), R.WREGsym, 0, 0, &rf, 2), {"movlw upper( f + 2 )"}},
        {"literal32", ozxLoadLiteral32(ozx_out(), x, 0, 0, &c7),
         {"movlw 7", "movwf x, 0", "movlw 86", "movwf x + 1, 0", "movlw 52", "movwf x + 2, 0",
          "movlw 18", "movwf x + 3, 0"}},
        {"address 2", ozxLoadAddressF(ozx_out(), 2, x, 0, 0, f, 1),
         {"movlw f + 1", "movwf x, 0", "movlw high( f + 1 )", "movwf x + 1, 0"}},
        {"address 3", ozxLoadAddressF(ozx_out(), 3, x, 0, 0, f, 0),
         {"movlw f", "movwf x, 0", "movlw high( f )", "movwf x + 1, 0", "movlw upper( f )",
          "movwf x + 2, 0"}},
        {"address into FSR1L", ozxLoadAddressF(ozx_out(), 2, R.FSR1Lsym, 0, 0, f, 0), {"lfsr 1, f", "word2 f"}},
        {"lfsr", ozxLoadFSR(ozx_out(), 2, f, 3), {"lfsr 2, f + 3", "word2 f + 3"}},
        {"stack address 0", ozxLoadStackSymAddress(ozx_out(), 0, x, 0, 0),
         {"movff FSR2L", "word2 x", "movff FSR2H", "word2 x + 1"}},
        {"stack address 5", ozxLoadStackSymAddress(ozx_out(), 5, f, 0, 1),
         {"movlb high( f )", "movf FSR2L, 0, 0", "addlw 5", "movwf f, 1", "movff FSR2H", "word2 f + 1"}},
        {"W to stack 0", ozxMoveWToStack(ozx_out(), 0), {"movwf INDF2, 0"}},
        {"W to stack 4", ozxMoveWToStack(ozx_out(), 4),
         {"movwf INDF1, 0", "movlw 4", "movff INDF1", "word2 PLUSW2"}},
        {"F to stack 2", ozxMoveFToStack(ozx_out(), x, 1, 2), {"movlw 2", "movff x + 1", "word2 PLUSW2"}},
        {"load stack 2 bytes at 0", ozxLoadStack(ozx_out(), 0, x, 0, 2),
         {"movff POSTINC2", "word2 x", "movff POSTDEC2", "word2 x + 1"}},
        {"load stack 2 bytes at 3", ozxLoadStack(ozx_out(), 3, x, 0, 2),
         {"movlw 3", "movff PLUSW2", "word2 x", "movlw 4", "movff PLUSW2", "word2 x + 1"}},
        {"push", ozxPush(ozx_out(), x, 0, 2), {"movff x", "word2 POSTDEC1", "movff x + 1", "word2 POSTDEC1"}},
        {"pop", ozxPop(ozx_out(), x, 0, 2), {"movff PREINC1", "word2 x + 1", "movff PREINC1", "word2 x"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // An instruction of two words is two nodes, the second printed as "word2", so movff and
        // lfsr take two expected lines each.
        EXPECT_EQ(ozx_lines(c.code), c.lines);
        // Entries that emit nothing have no nodes, so these checks are skipped for them.
        for (const ocode_t *n = c.code; n != nullptr; n = n->next) {
            EXPECT_EQ(n->line, 1);
            EXPECT_STREQ(n->file, "a.c");
        }
        objFree(u(), c.code);
    }
}

// Routines append to the caller's list, stamp its line and file, and return
// the first node they appended; one that emits nothing returns null.
TEST_F(OzxMoveTest, RoutinesAppendToTheCallersList)
{
    const regsyms_t &R = regsyms(u_);
    // Unlike the table above, one list is shared by all the calls here, so the order of the calls
    // is the order of the code.
    ozx_list_t out(u(), 9, "b.c");
    ocode_t *first = ozxBanksel(out, f, 0);
    ocode_t *second = ozxLoadW(out, f, 0, 1);
    // Loading W from W needs no code; the null result must not be mistaken for an empty list,
    // since out still holds the earlier nodes.
    EXPECT_EQ(ozxLoadW(out, R.WREGsym, 0, 0), nullptr);
    // The line is read when a node is appended, so changing it affects later nodes only: the movf
    // keeps 9 and the movwf gets 10.
    out.line = 10;
    ocode_t *third = ozxMovWF(out, f, 1, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, out.head);
    EXPECT_EQ(second, first->next);
    EXPECT_EQ(third, out.tail);
    // The second movlb is expected: the load selects the bank itself whenever its banked flag is
    // set, even right after the same selection, while ozxMovWF emits none.
    EXPECT_EQ(ozx_lines(out.head),
              (Lines{"movlb high( f )", "movlb high( f )", "movf f, 0, 1", "movwf f + 1, 1"}));
    EXPECT_EQ(out.tail->prev->line, 9);
    EXPECT_EQ(out.tail->line, 10);
    EXPECT_STREQ(out.tail->file, "b.c");
    objFree(u(), out.head);
}

TEST_F(OzxMoveTest, WithoutLfsrAndWithLargeStack)
{
    // With the flag off, the address is built a byte at a time through W, so W is overwritten; the
    // lfsr form does not touch it.
    u().opt.lfsr_valid = 0;
    ocode_t *code = ozxLoadFSR(ozx_out(), 0, f, 0);
    EXPECT_EQ(ozx_lines(code), (Lines{"movlw f", "movwf FSR0L, 0", "movlw high( f )", "movwf FSR0L + 1, 0"}));
    objFree(u(), code);
    symbol_t *sec = objtest::make_symbol(u_, ".scn", FAR_RANGE);
    code = ozxLoadScnEndFSR(ozx_out(), sec, 0, 0);
    EXPECT_EQ(ozx_lines(code), (Lines{"movlw .scn", "movwf FSR0L, 0", "movlw .scn", "movwf FSR0L + 1, 0"}));
    objFree(u(), code);
    u().opt.lfsr_valid = 1;
    code = ozxLoadScnEndFSR(ozx_out(), sec, 0, 0);
    EXPECT_EQ(ozx_lines(code), (Lines{"lfsr 0, .scn", "word2 .scn"}));
    objFree(u(), code);
    // The symbol is released only after the last list that refers to it has been printed and
    // freed.
    objtest::free_symbol(u_, sec);

    u().opt.stack_multi_bank_flag = 1;
    // Slot 300 is 1 * 256 + 44, so 44 is added to the low byte and 1 plus the carry to the high
    // byte. The movwf and movlw between the two additions leave the carry intact. Without the
    // flag, the high byte of FSR2 is copied unchanged, as in the "stack address 5" case.
    code = ozxLoadStackSymAddress(ozx_out(), 300, x, 0, 0);
    EXPECT_EQ(ozx_lines(code), (Lines{"movf FSR2L, 0, 0", "addlw 44", "movwf x, 0", "movlw 1",
                                      "addwfc FSR2H, 0, 0", "movwf x + 1, 0"}));
    objFree(u(), code);
}

// A user variable whose name begins like a register is an ordinary pointer.
TEST_F(OzxMoveTest, RegistersAreKnownByIdentityNotByName)
{
    const regsyms_t &R = regsyms(u_);
    symbol_t *lookalike = objtest::make_symbol(u_, "FSR1save", NEAR_RANGE);
    ocode_t *code = ozxLoadAddressF(ozx_out(), 3, lookalike, 0, 0, f, 0);
    // Three address bytes at a movlw and a movwf each make six nodes; a destination taken for FSR1
    // would have given an lfsr instead.
    EXPECT_EQ(ozx_lines(code).size(), 6u);
    objFree(u(), code);
    code = ozxLoadW(ozx_out(), lookalike, 0, 0);
    EXPECT_EQ(ozx_lines(code), (Lines{"movf FSR1save, 0, 0"}));
    objFree(u(), code);
    objtest::free_symbol(u_, lookalike);
    // Either half of an FSR gives its number; a register that is not part of one gives -1.
    EXPECT_EQ(regsym_fsr_number(R, R.FSR2Hsym), 2);
    EXPECT_EQ(regsym_fsr_number(R, R.WREGsym), -1);
}

TEST_F(OzxMoveTest, StackBlockInitialisers)
{
    // Entries are declared last to first because each one points to its successor; b0 is the head.
    // This one asks for byte 1 of the address of f, which prints as high( f ).
    ozx_init_byte_t b3{OZX_INIT_ADDRESS, 0, f, 1, nullptr, 0};
    ozx_init_byte_t b2{OZX_INIT_VALUE, 7, nullptr, 0, &b3, 0};
    ozx_init_byte_t b1{OZX_INIT_VALUE, 255, nullptr, 0, &b2, 0};
    ozx_init_byte_t b0{OZX_INIT_VALUE, 0, nullptr, 0, &b1, 0};
    // Each entry takes the next slot, so 0, 255, 7 and the address byte go to 4, 5, 6 and 7. The
    // entries are only read, and the same chain is used again below.
    ocode_t *code = ozx_initialize_stack_block_idx(ozx_out(), 4, &b0);
    EXPECT_EQ(ozx_lines(code), (Lines{"clrf 4, 0", "setf 5, 0", "movlw 7", "movwf 6, 0",
                                      "movlw high( f )", "movwf 7, 0"}));
    objFree(u(), code);
    // FSR0 is set to FSR2 + 2 first, and each store then advances it through POSTINC0.
    code = ozx_initialize_stack_block(ozx_out(), 2, &b0);
    EXPECT_EQ(ozx_lines(code), (Lines{"movf FSR2L, 0, 0", "addlw 2", "movwf FSR0L, 0", "movff FSR2H",
                                      "word2 FSR0L + 1", "clrf POSTINC0, 0", "setf POSTINC0, 0",
                                      "movlw 7", "movwf POSTINC0, 0", "movlw high( f )",
                                      "movwf POSTINC0, 0"}));
    objFree(u(), code);
    // An address byte (with its offset) and an entry that stores nothing
    // each take their own byte, so the bytes after them land in place.
    ozx_init_byte_t last{OZX_INIT_VALUE, 7, nullptr, 0, nullptr, 0};
    // A kind of -1 stores nothing but must still move FSR0 on: "movf POSTINC0, 1, 0" writes the
    // byte back to itself for the sake of the increment.
    ozx_init_byte_t none{-1, 0, nullptr, 0, &last, 0};
    ozx_init_byte_t addr{OZX_INIT_ADDRESS, 0, f, 0, &none, 2};
    code = ozx_initialize_stack_block(ozx_out(), 0, &addr);
    EXPECT_EQ(ozx_lines(code), (Lines{"movff FSR2L", "word2 FSR0L", "movff FSR2H", "word2 FSR0L + 1",
                                      "movlw f + 2", "movwf POSTINC0, 0", "movf POSTINC0, 1, 0", "movlw 7",
                                      "movwf POSTINC0, 0"}));
    objFree(u(), code);
    ozx_init_byte_t one{OZX_INIT_VALUE, 9, nullptr, 0, nullptr, 0};
    // A block of one byte skips the FSR0 setup and is written through PLUSW2, with the value
    // parked at INDF1 while W holds the slot.
    code = ozx_initialize_stack_block(ozx_out(), 3, &one);
    EXPECT_EQ(ozx_lines(code),
              (Lines{"movlw 9", "movwf INDF1, 0", "movlw 3", "movff INDF1", "word2 PLUSW2"}));
    objFree(u(), code);
    ozx_init_byte_t zero{OZX_INIT_VALUE, 0, nullptr, 0, nullptr, 0};
    // Zero needs no value in W, so W can hold the slot straight away and nothing is parked.
    code = ozx_initialize_stack_block(ozx_out(), 3, &zero);
    EXPECT_EQ(ozx_lines(code), (Lines{"movlw 3", "clrf PLUSW2, 0"}));
    objFree(u(), code);
}

TEST_F(OzxMoveTest, TrailingIncrementsAreRemoved)
{
    const regsyms_t &R = regsyms(u_);
    ocode_t *list = nullptr;
    // With the file register as destination, such a movf serves only to step FSR0, which makes it
    // removable at the end of a list.
    for (int i = 0; i < 3; i++)
        list = objAppend(list, objInst(izx_opWF(INST_MOVF, R.POSTINC0sym, 0, 1), 1, "a.c"));
    // The count returned is the number of nodes left, not the number removed; starting at -1 shows
    // that it is written even when nothing remains.
    int count = -1;
    EXPECT_EQ(ozxRemoveTrailingPOSTINCs(u(), list, &count), nullptr);
    EXPECT_EQ(count, 0);

    list = objInst(izx_opWF(INST_MOVF, R.POSTINC0sym, 0, 0), 1, "a.c"); // destination W: kept
    list = objAppend(list, objInst(izx_TBLRDPOSTINC(), 1, "a.c"));
    list = objAppend(list, objInst(izx_opWF(INST_MOVF, R.POSTINC0sym, 0, 1), 1, "a.c"));
    ocode_t *left = ozxRemoveTrailingPOSTINCs(u(), list, &count);
    EXPECT_EQ(count, 2);
    // The list now ends in the table read, which this routine does not remove, so it stops there
    // and returns the same head with the count still 2.
    EXPECT_EQ(ozxRemoveTrailingPOSTINCs(u(), left, &count), left);
    EXPECT_EQ(count, 2);
    // Once the table read is gone, the movf into W is last, and it stays because its result is
    // used.
    left = ozxRemoveTrailingTBLRDPOSTINCs(u(), left, &count);
    EXPECT_EQ(ozx_lines(left), (Lines{"movf POSTINC0, 0, 0"}));
    EXPECT_EQ(left->next, nullptr);
    objFree(u(), left);
    EXPECT_EQ(ozxRemoveTrailingPOSTDECs(u(), nullptr, &count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST(OzxHelpers, Log2CountBitsAndFloats)
{
    EXPECT_EQ(brg::log2(1u), 0);
    EXPECT_EQ(brg::log2(0x80000000u), 31);
    // Only an exact power of two has a result; 6 has two bits set and 0 has none, so both give -1.
    EXPECT_EQ(brg::log2(6u), -1);
    EXPECT_EQ(brg::log2(0u), -1);
    EXPECT_EQ(brg::count_set_bits(0xFFFFFFFFu), 32);
    EXPECT_EQ(brg::count_set_bits(0x10001u), 2);
    // An unsigned argument is taken as a bit pattern and comes back unchanged, while a float
    // argument yields its own bits, so both calls give the pattern of 1.0.
    EXPECT_EQ(get_float_representation(0x3F800000u), 0x3F800000u);
    EXPECT_EQ(get_float_representation(1.0f), 0x3F800000u);
}

} // namespace ozx_move_tests
