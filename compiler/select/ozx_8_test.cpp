// 1-byte operations and shifts: the printed sequences of the routines, and
// what the shift sequences compute on the core model.
#include "ozx_ops.h"

#include <gtest/gtest.h>

#include <functional>

#include "ozx_sim_testutil.h"
#include "ozx_testutil.h"
#include "pcodell.h"

namespace {

using Ozx8Test = OzxVarsTest;


// Branch operands in these lines count words from the branch itself. In a loop by W the words are
// MOVF 0, BZ 1, rotate 2, bit clear 3, DECF 4, BNZ 5: BNZ -3 returns to the rotate at 2 and BZ 5
// lands at 6, just past the loop. A word added to the body changes both numbers.
const Lines kLoopTail = {"decf WREG, 1, 0", "bnz -3"};

} // namespace

// The numbers after the operand are the destination (0 for W, 1 for the file register) and the
// access bit (1 for banked). A literal is cut to its low byte, so 0x105 gives ADDLW 5. Addition
// turns into ADDWFC for a next byte, while AND and XOR keep their form because they pass nothing
// between bytes. Slot 0 is reached through INDF2 alone; slot 3 needs its number in W for PLUSW2,
// which loses W.
TEST_F(Ozx8Test, OperatorForms)
{
    ozx_expect_cases({
        {"add literal", ozxcopLW(ozx_out(7), B_ADD, 0x105), {"addlw 5"}},
        {"and literal", ozxcopLW(ozx_out(7), B_AND, 3), {"andlw 3"}},
        {"or literal", ozxcopLW(ozx_out(7), B_OR, 3), {"iorlw 3"}},
        {"xor literal", ozxcopLW(ozx_out(7), B_XOR, 3), {"xorlw 3"}},
        {"add file to W, no banksel", ozxcopWF(ozx_out(7), B_ADD, f, 1, 0, 1), {"addwf f + 1, 0, 1"}},
        {"add next byte carries", ozxcopWFNext(ozx_out(7), B_ADD, x, 1, 1, 0), {"addwfc x + 1, 1, 0"}},
        {"and next byte", ozxcopWFNext(ozx_out(7), B_AND, x, 1, 1, 0), {"andwf x + 1, 1, 0"}},
        {"xor next byte", ozxcopWFNext(ozx_out(7), B_XOR, x, 0, 0, 0), {"xorwf x, 0, 0"}},
        {"or on a slot", ozxcopWF_idx(ozx_out(7), B_OR, 5, 1), {"iorwf 5, 1, 0"}},
        {"add next on a slot", ozxcopWFNext_idx(ozx_out(7), B_ADD, 6, 0), {"addwfc 6, 0, 0"}},
        {"subtract", ozxSubWF(ozx_out(7), x, 2, 0, 0), {"subwf x + 2, 0, 0"}},
        {"complement slot 0", ozxComplementStack8(ozx_out(7), 0), {"comf INDF2, 0, 0"}},
        {"complement slot 3", ozxComplementStack8(ozx_out(7), 3), {"movlw 3", "comf PLUSW2, 0, 0"}},
    });
}

// Only bit 0 of the literal counts in a one-bit field: OR with 5 sets the bit, OR with 4 leaves
// it. Addition modulo 2 is the same as XOR, since 1 + 1 wraps to 0, so an odd addend becomes BTG.
// The 99 turns up in no printed line. No MOVLB is printed for f either, so the caller must have
// its bank selected.
TEST_F(Ozx8Test, OneBitFieldWithALiteral)
{
    ozx_expect_cases({
        {"add odd toggles", ozxcopBitfieldOneLiteral(ozx_out(7), B_ADD, x, 0, 99, 3, 1), {"btg x, 3, 0"}},
        {"add even: nothing", ozxcopBitfieldOneLiteral(ozx_out(7), B_ADD, x, 0, 99, 3, 2), {}},
        {"xor odd toggles", ozxcopBitfieldOneLiteral(ozx_out(7), B_XOR, x, 1, 99, 2, 3), {"btg x + 1, 2, 0"}},
        {"and 1: nothing", ozxcopBitfieldOneLiteral(ozx_out(7), B_AND, x, 0, 99, 3, 1), {}},
        {"and 0 clears", ozxcopBitfieldOneLiteral(ozx_out(7), B_AND, x, 0, 99, 3, 0), {"bcf x, 3, 0"}},
        {"or odd sets", ozxcopBitfieldOneLiteral(ozx_out(7), B_OR, f, 0, 99, 6, 5), {"bsf f, 6, 1"}},
        {"or even: nothing", ozxcopBitfieldOneLiteral(ozx_out(7), B_OR, f, 0, 99, 6, 4), {}},
        {"slot and 0", ozxcopBitfieldOneLiteral_idx(ozx_out(7), B_AND, 4, 1, 0), {"bcf 4, 1, 0"}},
        {"slot or 1", ozxcopBitfieldOneLiteral_idx(ozx_out(7), B_OR, 4, 1, 1), {"bsf 4, 1, 0"}},
    });
}

// The loops by W test the count themselves (no stale zero flag, no modulo 8).
TEST_F(Ozx8Test, ShiftLoops)
{
    const regsyms_t &R = regsyms(u_);
    // A rotate followed by clearing the wrapped bit makes a logical shift: 0x81 rotated right is
    // 0xC0, and clearing bit 7 leaves 0x40. When W holds the value, the count is tested by moving
    // the register onto itself (MOVF with destination 1), which sets the zero flag and spares W.
    // DECF must stay directly before BNZ, because ANDLW changes the zero flag too. The loop uses
    // up the count.
    ozx_expect_cases({
        {"right in place by W", ozxSHR8InPlaceByW(ozx_out(7), f, 1, 1),
         {"movf WREG, 0, 0", "bz 5", "rrncf f + 1, 1, 1", "bcf f + 1, 7, 1", kLoopTail[0], kLoopTail[1]}},
        {"left in place by W", ozxSHL8InPlaceByW(ozx_out(7), R.INDF0sym, 0, 0),
         {"movf WREG, 0, 0", "bz 5", "rlncf INDF0, 1, 0", "bcf INDF0, 0, 0", kLoopTail[0], kLoopTail[1]}},
        {"W left by F", ozxSHL8WInPlaceByF(ozx_out(7), R.INDF1sym, 0, 0),
         {"movf INDF1, 1, 0", "bz 5", "rlncf WREG, 1, 0", "andlw 254", "decf INDF1, 1, 0", "bnz -3"}},
        {"W right by F", ozxSHR8WInPlaceByF(ozx_out(7), x, 0, 0),
         {"movf x, 1, 0", "bz 5", "rrncf WREG, 1, 0", "andlw 127", "decf x, 1, 0", "bnz -3"}},
    });
}

// A left shift is a multiplication by a power of two and leaves its result in PRODL, not W: 0xA5
// by 3 is 0xA5 * 8 = 0x528, low byte 0x28. A count of 0 therefore still copies W to PRODL, and a
// count of 8 or more multiplies by 0 to clear it.
TEST_F(Ozx8Test, ShiftsOfWByConstants)
{
    // Right shifts stay in W and mask first, so that the rotates after it carry around only zeros.
    // For 5, 0xA5 AND 224 is 0xA0, SWAPF gives 0x0A and RRNCF gives 0x05. Counts 6 and 7 take the
    // short way round, since two rotates left equal six rotates right.
    ozx_expect_cases({
        {"left 0 copies", ozxSHL8WbyConst(ozx_out(7), 0), {"movwf PRODL, 0"}},
        {"left 3", ozxSHL8WbyConst(ozx_out(7), 3), {"mullw 8"}},
        {"left 7", ozxSHL8WbyConst(ozx_out(7), 7), {"mullw 128"}},
        {"left 8 clears", ozxSHL8WbyConst(ozx_out(7), 8), {"mullw 0"}},
        {"left 9 clears", ozxSHL8WbyConst(ozx_out(7), 9), {"mullw 0"}},
        {"right 0: nothing", ozxSHR8WbyConst(ozx_out(7), 0), {}},
        {"right 1", ozxSHR8WbyConst(ozx_out(7), 1), {"andlw 254", "rrncf WREG, 1, 0"}},
        {"right 3", ozxSHR8WbyConst(ozx_out(7), 3),
         {"andlw 248", "rrncf WREG, 1, 0", "rrncf WREG, 1, 0", "rrncf WREG, 1, 0"}},
        {"right 4", ozxSHR8WbyConst(ozx_out(7), 4), {"andlw 240", "swapf WREG, 1, 0"}},
        {"right 5", ozxSHR8WbyConst(ozx_out(7), 5), {"andlw 224", "swapf WREG, 1, 0", "rrncf WREG, 1, 0"}},
        {"right 6", ozxSHR8WbyConst(ozx_out(7), 6), {"andlw 192", "rlncf WREG, 1, 0", "rlncf WREG, 1, 0"}},
        {"right 7", ozxSHR8WbyConst(ozx_out(7), 7), {"andlw 128", "rlncf WREG, 1, 0"}},
        {"right 8 clears", ozxSHR8WbyConst(ozx_out(7), 8), {"clrf WREG, 0"}},
    });
}

// Counts 3 to 6 rotate into W by the shortest mix of SWAPF and single rotates, then mask off the
// wrapped bits and store. Left 3 on 0xA5: the swap gives 0x5A, one rotate right 0x2D, AND 248
// gives 0x28. These forms overwrite W; those for 1, 7 and 8 leave it alone. The banked case prints
// no MOVLB, so the bank must be selected beforehand.
TEST_F(Ozx8Test, InPlaceShiftsByConstants)
{
    const regsyms_t &R = regsyms(u_);
    // Shifts by 7 save the one surviving bit in the carry, and this works because CLRF leaves the
    // carry alone. Right 2 clears the carry before both rotates: 0x05 becomes 0x02 with carry 1,
    // and a second RRCF without the clear would give 0x81 instead of 0x01. The slot form of left 2
    // avoids MOVFF, which takes a full address and not a slot number.
    ozx_expect_cases({
        {"left 1", ozxSHL8InPlaceByConst(ozx_out(7), x, 0, 0, 1), {"bcf x, 7, 0", "rlncf x, 1, 0"}},
        {"left 2", ozxSHL8InPlaceByConst(ozx_out(7), x, 0, 0, 2), {"movlw 4", "mulwf x, 0", "movff PRODL", "word2 x"}},
        {"left 2 on a slot goes through W", ozxSHL8InPlaceByConst_idx(ozx_out(7), 3, 2),
         {"movlw 4", "mulwf 3, 0", "movf PRODL, 0, 0", "movwf 3, 0"}},
        {"left 3", ozxSHL8InPlaceByConst(ozx_out(7), x, 0, 0, 3),
         {"swapf x, 0, 0", "rrncf WREG, 1, 0", "andlw 248", "movwf x, 0"}},
        {"left 4 banked, no banksel", ozxSHL8InPlaceByConst(ozx_out(7), f, 0, 1, 4),
         {"swapf f, 0, 1", "andlw 240", "movwf f, 1"}},
        {"left 5", ozxSHL8InPlaceByConst(ozx_out(7), x, 0, 0, 5),
         {"swapf x, 0, 0", "rlncf WREG, 1, 0", "andlw 224", "movwf x, 0"}},
        {"left 6", ozxSHL8InPlaceByConst(ozx_out(7), x, 0, 0, 6),
         {"rrncf x, 0, 0", "rrncf WREG, 1, 0", "andlw 192", "movwf x, 0"}},
        {"left 7", ozxSHL8InPlaceByConst(ozx_out(7), x, 0, 0, 7), {"rrcf x, 1, 0", "clrf x, 0", "rrcf x, 1, 0"}},
        {"left 0: nothing", ozxSHL8InPlaceByConst(ozx_out(7), x, 0, 0, 0), {}},
        {"left 8 clears", ozxSHL8InPlaceByConst(ozx_out(7), x, 0, 0, 8), {"clrf x, 0"}},
        {"left 8 on a slot clears", ozxSHL8InPlaceByConst_idx(ozx_out(7), 2, 8), {"clrf 2, 0"}},
        {"right 1", ozxSHR8InPlaceByConst(ozx_out(7), x, 0, 0, 1), {"bcf x, 0, 0", "rrncf x, 1, 0"}},
        {"right 2 clears the carry each time", ozxSHR8InPlaceByConst(ozx_out(7), x, 0, 0, 2),
         {"bcf STATUS, 0, 0", "rrcf x, 1, 0", "bcf STATUS, 0, 0", "rrcf x, 1, 0"}},
        {"right 3", ozxSHR8InPlaceByConst(ozx_out(7), x, 0, 0, 3),
         {"swapf x, 0, 0", "rlncf WREG, 1, 0", "andlw 31", "movwf x, 0"}},
        {"right 4 on a slot", ozxSHR8InPlaceByConst_idx(ozx_out(7), 1, 4), {"swapf 1, 0, 0", "andlw 15", "movwf 1, 0"}},
        {"right 5", ozxSHR8InPlaceByConst(ozx_out(7), x, 0, 0, 5),
         {"swapf x, 0, 0", "rrncf WREG, 1, 0", "andlw 7", "movwf x, 0"}},
        {"right 6", ozxSHR8InPlaceByConst(ozx_out(7), R.TABLATsym, 0, 0, 6),
         {"rlncf TABLAT, 0, 0", "rlncf WREG, 1, 0", "andlw 3", "movwf TABLAT, 0"}},
        {"right 7", ozxSHR8InPlaceByConst(ozx_out(7), x, 0, 0, 7), {"rlcf x, 1, 0", "clrf x, 0", "rlcf x, 1, 0"}},
        {"right 9 clears", ozxSHR8InPlaceByConst(ozx_out(7), R.INDF0sym, 0, 0, 9), {"clrf INDF0, 0"}},
    });
}

// Every shift routine run on the core model for counts 0 to 15: a byte
// shifted by 8 or more is 0, by 0 unchanged; right shifts are logical.
TEST_F(Ozx8Test, ShiftsComputeTheCShiftOfAByte)
{
    const regsyms_t &R = regsyms(u_);
    using Make = std::function<ocode_t *(int count)>;
    // A routine is described by where its value goes in (place) and where the result comes out
    // (result), which can differ: the left shift of W by a constant takes W and answers in PRODL.
    // The field left selects the C shift to compare with. The loop routines ignore the argument of
    // make, as their count is read at run time.
    struct Routine {
        const char *what;
        bool left;
        bool counts_in_w; // count placed in W before the run
        bool const_count; // count above 7 only for constants up to 15
        Make make;
        std::function<uint8_t(ozx_sim_t &)> result;
        std::function<void(ozx_sim_t &, uint8_t)> place;
    };
    auto on_x = [this](ozx_sim_t &s) { return s.var(x); };
    auto put_x = [this](ozx_sim_t &s, uint8_t v) { s.var(x) = v; };
    auto on_slot = [](ozx_sim_t &s) { return s.frame[3]; };
    // Slot 3 here must match the slot number passed to the _idx routines in the table below.
    auto put_slot = [](ozx_sim_t &s, uint8_t v) { s.frame[3] = v; };
    auto put_w = [](ozx_sim_t &s, uint8_t v) { s.w = v; };
    // The lambdas capture by reference, so the table must not outlive this test body. Code is
    // emitted when make is called, not when the table is built.
    const std::vector<Routine> routines = {
        {"left in place by W", true, true, false, [&](int) { return ozxSHL8InPlaceByW(ozx_out(7), x, 0, 0); }, on_x, put_x},
        {"right in place by W", false, true, false, [&](int) { return ozxSHR8InPlaceByW(ozx_out(7), x, 0, 0); }, on_x,
         put_x},
        {"W left by F", true, false, false, [&](int) { return ozxSHL8WInPlaceByF(ozx_out(7), R.INDF1sym, 0, 0); },
         [](ozx_sim_t &s) { return s.w; }, put_w},
        {"W right by F", false, false, false, [&](int) { return ozxSHR8WInPlaceByF(ozx_out(7), R.INDF1sym, 0, 0); },
         [](ozx_sim_t &s) { return s.w; }, put_w},
        {"W left by constant", true, false, true, [&](int n) { return ozxSHL8WbyConst(ozx_out(7), n); },
         [](ozx_sim_t &s) { return s.prodl; }, put_w},
        {"W right by constant", false, false, true, [&](int n) { return ozxSHR8WbyConst(ozx_out(7), n); },
         [](ozx_sim_t &s) { return s.w; }, put_w},
        {"left in place by constant", true, false, true,
         [&](int n) { return ozxSHL8InPlaceByConst(ozx_out(7), x, 0, 0, n); }, on_x, put_x},
        {"right in place by constant", false, false, true,
         [&](int n) { return ozxSHR8InPlaceByConst(ozx_out(7), x, 0, 0, n); }, on_x, put_x},
        {"left on a slot by constant", true, false, true,
         [&](int n) { return ozxSHL8InPlaceByConst_idx(ozx_out(7), 3, n); }, on_slot, put_slot},
        {"right on a slot by constant", false, false, true,
         [&](int n) { return ozxSHR8InPlaceByConst_idx(ozx_out(7), 3, n); }, on_slot, put_slot},
    };
    // 0x01 and 0x80 put a lone bit at either end, where a rotate without its mask would wrap it
    // round. 0x80 also tells a logical right shift (0x40 after one step) from an arithmetic one
    // (0xC0).
    const uint8_t values[] = {0x00, 0x01, 0x80, 0xA5, 0xFF, 0x5A};
    for (const Routine &r : routines) {
        for (int count = 0; count < 16; count++) {
            // One sequence per count serves all six values, so it is freed only after the inner
            // loop. A right shift by the constant 0 emits nothing, and the run has to accept that
            // and leave the value as it was.
            ocode_t *code = r.make(count);
            for (uint8_t v : values) {
                SCOPED_TRACE(std::string(r.what) + " count " + std::to_string(count) + " value " + std::to_string(v));
                ozx_sim_t s(u_);
                r.place(s, v);
                // The count goes to the byte behind INDF1, which the two shifts of W by F use as
                // their counter. It is set again for each value because those loops count it down
                // to 0.
                s.scratch() = static_cast<uint8_t>(count);
                // This follows the placing of the value and overwrites W, so a routine may take
                // its count in W only if its value lives elsewhere. Both loops by W work on x.
                if (r.counts_in_w)
                    s.w = static_cast<uint8_t>(count);
                // A stale zero flag must not decide the loop.
                s.z = count != 0;
                ASSERT_TRUE(s.run(code));
                // The shift is done in int and cut back to a byte by the cast: 0xFF << 4 is 0xFF0,
                // which becomes 0xF0.
                uint8_t want = count >= 8 ? 0 : static_cast<uint8_t>(r.left ? v << count : v >> count);
                EXPECT_EQ(r.result(s), want);
            }
            objFree(u(), code);
        }
    }
}

// The literal picks the cheapest instruction. One that changes a single bit becomes a bit
// instruction and spares W: 0xFB has only bit 2 clear, so AND gives BCF on bit 2. Identity
// literals emit nothing, not even a MOVLB. The general form loads W first and so loses its
// content.
TEST_F(Ozx8Test, LiteralsAppliedInPlace)
{
    // In a higher byte the literal 0 is no identity for addition, as the carry from below still
    // has to go in: 0x00FF + 1 leaves 0x00 and carry 1, and ADDWFC with W = 0 then makes the next
    // byte 0x01. MOVLW does not disturb that carry. OR has no carry, so its 0 still drops out.
    ozx_expect_cases({
        {"and 255: nothing", ozxcopLiteralF(ozx_out(7), B_AND, x, 0, 255, 0), {}},
        {"and one bit clear", ozxcopLiteralF(ozx_out(7), B_AND, x, 0, 0xFB, 0), {"bcf x, 2, 0"}},
        {"and 0", ozxcopLiteralF(ozx_out(7), B_AND, f, 0, 0, 1), {"movlb high( f )", "clrf f, 1"}},
        {"and other", ozxcopLiteralF(ozx_out(7), B_AND, x, 0, 0x0F, 0), {"movlw 15", "andwf x, 1, 0"}},
        {"or 0: nothing", ozxcopLiteralF(ozx_out(7), B_OR, x, 0, 0, 0), {}},
        {"or power of two", ozxcopLiteralF(ozx_out(7), B_OR, x, 0, 0x40, 0), {"bsf x, 6, 0"}},
        {"or 255", ozxcopLiteralF(ozx_out(7), B_OR, x, 0, 255, 0), {"setf x, 0"}},
        {"or other", ozxcopLiteralF(ozx_out(7), B_OR, x, 0, 3, 0), {"movlw 3", "iorwf x, 1, 0"}},
        {"xor power of two", ozxcopLiteralF(ozx_out(7), B_XOR, x, 0, 1, 0), {"btg x, 0, 0"}},
        {"xor 255", ozxcopLiteralF(ozx_out(7), B_XOR, x, 0, 255, 0), {"comf x, 1, 0"}},
        {"add 0: nothing", ozxcopLiteralF(ozx_out(7), B_ADD, x, 0, 0, 0), {}},
        {"add", ozxcopLiteralF(ozx_out(7), B_ADD, x, 0, 1, 0), {"movlw 1", "addwf x, 1, 0"}},
        {"add 0 to a higher byte keeps the carry", ozxcopLiteralFNext(ozx_out(7), B_ADD, x, 1, 0, 0),
         {"movlw 0", "addwfc x + 1, 1, 0"}},
        {"or 0 to a higher byte: nothing", ozxcopLiteralFNext(ozx_out(7), B_OR, x, 1, 0, 0), {}},
    });
}

// The source goes to W first, then the operator is applied to the destination in place. MOVLB may
// stand between the two because it leaves W alone. A destination in program memory is read into
// TABLAT, changed there and written back with TBLWT; AND with 0 skips the read since the old value
// does not matter.
TEST_F(Ozx8Test, CompoundAssignments)
{
    const regsyms_t &R = regsyms(u_);
    // W cannot hold both a slot's offset and the operand, so a slot destination other than 0 is
    // worked on in INDF1 and copied back; FSR1 must point to a byte free for this. When the source
    // is W, it is parked in INDF1 and the slot is loaded into W instead, which is right because
    // all four operators commute. SETF needs no operand, so OR with 255 acts on PLUSW2 directly.
    ozx_expect_cases({
        {"variable from variable", ozxcop8A(ozx_out(7), B_ADD, f, 0, 1, x, 1, 0, nullptr),
         {"movf x + 1, 0, 0", "movlb high( f )", "addwf f, 1, 1"}},
        {"from W through FSR0", ozxcop8A(ozx_out(7), B_OR, R.INDF0sym, 0, 0, R.WREGsym, 0, 0, nullptr),
         {"iorwf INDF0, 1, 0"}},
        {"program memory from a banked variable", ozxcop8A(ozx_out(7), B_XOR, R.TBLPTRLsym, 0, 0, f, 2, 1, nullptr),
         {"movlb high( f + 2 )", "movf f + 2, 0, 1", "tblrd", "xorwf TABLAT, 1, 0", "tblwt"}},
        {"slot 0 from program memory", ozxcop8A(ozx_out(7), B_AND, R.INDF2sym, 0, 0, R.TBLPTRLsym, 0, 0, nullptr),
         {"tblrd", "movf TABLAT, 0, 0", "andwf INDF2, 1, 0"}},
        {"slot 4 from slot 2", ozxcop8A(ozx_out(7), B_ADD, R.INDF2sym, 4, 0, R.INDF2sym, 2, 0, nullptr),
         {"movlw 4", "movff PLUSW2", "word2 INDF1", "movlw 2", "movf PLUSW2, 0, 0", "addwf INDF1, 1, 0",
          "movlw 4", "movff INDF1", "word2 PLUSW2"}},
        // W must not be lost to the slot's offset.
        {"slot 4 from W", ozxcop8A(ozx_out(7), B_ADD, R.INDF2sym, 4, 0, R.WREGsym, 0, 0, nullptr),
         {"movwf INDF1, 0", "movlw 4", "movf PLUSW2, 0, 0", "addwf INDF1, 1, 0", "movlw 4", "movff INDF1",
          "word2 PLUSW2"}},
        {"add 1", ozxcop8A_Iconst(ozx_out(7), B_ADD, x, 0, 0, 1, nullptr), {"incf x, 1, 0"}},
        {"add 255 is one decrement", ozxcop8A_Iconst(ozx_out(7), B_ADD, x, 0, 0, 255, nullptr), {"decf x, 1, 0"}},
        {"add 0: nothing", ozxcop8A_Iconst(ozx_out(7), B_ADD, x, 0, 0, 0x100, nullptr), {}},
        {"and 254 clears bit 0", ozxcop8A_Iconst(ozx_out(7), B_AND, x, 0, 0, 254, nullptr), {"bcf x, 0, 0"}},
        {"or 0: nothing", ozxcop8A_Iconst(ozx_out(7), B_OR, x, 0, 0, 0, nullptr), {}},
        {"xor 255", ozxcop8A_Iconst(ozx_out(7), B_XOR, R.INDF0sym, 0, 0, 255, nullptr), {"comf INDF0, 1, 0"}},
        {"and 0 in program memory", ozxcop8A_Iconst(ozx_out(7), B_AND, R.TBLPTRLsym, 0, 0, 0, nullptr),
         {"clrf TABLAT, 0", "tblwt"}},
        {"or 8 in program memory", ozxcop8A_Iconst(ozx_out(7), B_OR, R.TBLPTRLsym, 0, 0, 8, nullptr),
         {"tblrd", "bsf TABLAT, 3, 0", "tblwt"}},
        {"or 255 on slot 5", ozxcop8A_Iconst(ozx_out(7), B_OR, R.INDF2sym, 5, 0, 255, nullptr),
         {"movlw 5", "setf PLUSW2, 0"}},
        {"xor 16 banked", ozxcop8A_Iconst(ozx_out(7), B_XOR, f, 0, 1, 16, nullptr), {"movlb high( f )", "btg f, 4, 1"}},
        {"add 7", ozxcop8A_Iconst(ozx_out(7), B_ADD, f, 0, 1, 7, nullptr),
         {"movlw 7", "movlb high( f )", "addwf f, 1, 1"}},
        {"add 7 on slot 3", ozxcop8A_Iconst(ozx_out(7), B_ADD, R.INDF2sym, 3, 0, 7, nullptr),
         {"movlw 3", "movff PLUSW2", "word2 INDF1", "movlw 7", "addwf INDF1, 1, 0", "movlw 3", "movff INDF1",
          "word2 PLUSW2"}},
    });
}

// The routines add to the caller's counter and do not reset it, so one counter can run over
// several calls.
TEST_F(Ozx8Test, CompoundAssignmentsCountTheirWords)
{
    const regsyms_t &R = regsyms(u_);
    int words = 10;
    // Eight words on top of the starting 10: three MOVLW and one ADDWF at one word each, and two
    // MOVFF at two words each.
    ocode_t *code = ozxcop8A_Iconst(ozx_out(7), B_ADD, R.INDF2sym, 3, 0, 7, &words);
    EXPECT_EQ(words, 18);
    objFree(u(), code);
    words = 0;
    code = ozxcop8A(ozx_out(7), B_ADD, f, 0, 1, x, 1, 0, &words);
    EXPECT_EQ(words, 3);
    objFree(u(), code);
    words = 0;
    // An operation without effect returns a null list and leaves the counter as it was, so callers
    // must accept null.
    EXPECT_EQ(ozxcop8A_Iconst(ozx_out(7), B_AND, x, 0, 0, 255, &words), nullptr);
    EXPECT_EQ(words, 0);
}

// The slot forms on the core model: the slot ends op= the value, W's value
// included.
TEST_F(Ozx8Test, CompoundAssignmentOnASlotComputes)
{
    const regsyms_t &R = regsyms(u_);
    // The loop needs the four operators to be consecutive, with B_ADD first and B_XOR last; apply
    // treats whatever is not add, and or or as xor. The operands tell them apart: 0x96 with 0x3C
    // gives 0xD2, 0x14, 0xBE and 0xAA.
    for (int cop = B_ADD; cop <= B_XOR; cop++) {
        SCOPED_TRACE(cop);
        auto apply = [cop](uint8_t a, uint8_t b) {
            return static_cast<uint8_t>(cop == B_ADD ? a + b : cop == B_AND ? a & b : cop == B_OR ? a | b : a ^ b);
        };
        ocode_t *code = ozxcop8A(ozx_out(7), cop, R.INDF2sym, 4, 0, R.WREGsym, 0, 0, nullptr);
        ozx_sim_t s(u_);
        s.frame[4] = 0x96;
        s.w = 0x3C;
        ASSERT_TRUE(s.run(code));
        EXPECT_EQ(s.frame[4], apply(0x96, 0x3C));
        objFree(u(), code);
        code = ozxcop8A_Iconst(ozx_out(7), cop, R.INDF2sym, 4, 0, 0x5A, nullptr);
        // The first run left its result in the slot, so the start value is put back. W is not
        // reset, which makes the literal form load its own operand.
        s.frame[4] = 0x96;
        ASSERT_TRUE(s.run(code));
        EXPECT_EQ(s.frame[4], apply(0x96, 0x5A));
        objFree(u(), code);
    }
}
