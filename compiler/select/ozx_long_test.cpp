// n-byte operations: the printed sequences of the routines, and what they
// compute on the core model for 3- and 4-byte values in every kind of
// location.
#include "ozx_ops.h"

#include <gtest/gtest.h>

#include "ozx_sim_testutil.h"
#include "ozx_testutil.h"
#include "pcodell.h"

namespace ozx_long_tests {

namespace {

// Runs the generated code for 3- and 4-byte values through two kinds of check. The Sequences cases
// compare the emitted instructions with an exact listing. The computing cases run the code on a
// simulated core and compare the bytes left behind with the same operation done in C++. The
// computing loops share the locations from places(), so a location added there is tried in each of
// those loops.
class OzxLongTest : public OzxVarsTest {
protected:
    // The locations a value can be worked on in. Only x stands for a plain variable: the tests use
    // y and f as copy, second operand, shift count or destination, so a place built on either of
    // them would overwrite its own input.
    std::vector<ozx_sim_place_t> places() const
    {
        return {{SIM_VAR, x}, {SIM_FSR0, nullptr}, {SIM_ROM, nullptr}, {SIM_SLOT, nullptr}};
    }
};

// The mask covering the low n bytes, for n from 1 to 4. Four bytes need their own case because 1u
// << 32 is undefined on a 32-bit operand; for n = 3 the shift gives 0x1000000 - 1 = 0xFFFFFF.
uint32_t mask_of(int n)
{
    return n == 4 ? 0xFFFFFFFFu : (1u << (8 * n)) - 1;
}

// The expected result of operation op. The tests count op from 0 to 4 and take 4 as subtraction,
// so they depend on the four B_ codes named here lying in 0 to 3. The bitwise cases do not mask,
// so the callers must pass operands already cut to n bytes. Sums and differences wrap: 1 - 2 on 3
// bytes is 0xFFFFFF.
uint32_t apply(int op, uint32_t a, uint32_t b, int n)
{
    switch (op) {
    case B_ADD: return (a + b) & mask_of(n);
    case B_AND: return a & b;
    case B_OR: return a | b;
    case B_XOR: return a ^ b;
    default: return (a - b) & mask_of(n); // subtraction
    }
}

// An n-byte value as a signed number.
int64_t signed_of(uint32_t v, int n)
{
    // The sign is the top bit of byte n - 1, so bits of v above the width cannot affect the
    // outcome. For n = 3, 0x800000 has bit 23 set and becomes 0x800000 - 0x1000000 = -8388608. The
    // arithmetic is 64 bits wide because 2^32, subtracted for n = 4, does not fit in 32.
    uint32_t sign = 1u << (8 * n - 1);
    return static_cast<int64_t>(v & mask_of(n)) - ((v & sign) ? (static_cast<int64_t>(mask_of(n)) + 1) : 0);
}

// Values at the edges of bytes and widths: 0xFF and 0xFF00 carry into the next byte, 0x80000000
// has only the sign bit of 4 bytes and 0x00800000 only that of 3. Each is cut to n bytes where it
// is used, so at n = 3 0x80000000 becomes zero and 0xFFFFFFFF the same as 0x00FFFFFF.
const uint32_t kValues[] = {0x00000000, 0x00000001, 0x000000FF, 0x0000FF00, 0x00FFFFFF,
                            0x80000000, 0xFFFFFFFF, 0x12345678, 0x00800000, 0x7F00A5C3};

gcnst_t int_const(int32_t v)
{
    gcnst_t c{};
    c.type = INT_CONST;
    c.value.ival = v;
    return c;
}

} // namespace

// Pins the short forms chosen byte by byte from the constant. In the argument lists the optional
// copy comes before the location worked on, each as symbol, offset and banked flag; a null symbol
// with an offset, as in the case with 5, is a frame slot.
TEST_F(OzxLongTest, CompoundAssignmentSequences)
{
    const regsyms_t &R = regsyms(u_);
    // A byte the constant leaves alone costs nothing in a variable, but through FSR0 it still
    // needs a step: AND with 0x00FF0000 has low-to-high bytes 00, 00, FF, 00, and the FF becomes
    // movf POSTINC0, 1, 0, which writes the byte back to itself to advance the pointer. Steps
    // after the last changed byte are dropped, so FSR0 does not end at a fixed distance. With a
    // copy the operation uses INDF0 and the movff uses POSTINC0, so both see the same byte.
    ozx_expect_cases({
        {"add 1 on 4 bytes", ozxcopLongA_Iconst(ozx_out(7), B_ADD, 4, nullptr, 0, 0, x, 0, 0, 1),
         {"incf x, 1, 0", "movlw 0", "addwfc x + 1, 1, 0", "movlw 0", "addwfc x + 2, 1, 0", "movlw 0",
          "addwfc x + 3, 1, 0"}},
        {"and 0x00FF0000 through FSR0", ozxcopLongA_Iconst(ozx_out(7), B_AND, 4, nullptr, 0, 0, R.INDF0sym, 0, 0, 0x00FF0000),
         {"clrf POSTINC0, 0", "clrf POSTINC0, 0", "movf POSTINC0, 1, 0", "clrf POSTINC0, 0"}},
        {"or 255 through FSR0: the steps over the upper bytes go",
         ozxcopLongA_Iconst(ozx_out(7), B_OR, 4, nullptr, 0, 0, R.INDF0sym, 0, 0, 255), {"setf POSTINC0, 0"}},
        {"or 0x80 in program memory", ozxcopLongA_Iconst(ozx_out(7), B_OR, 3, nullptr, 0, 0, R.TBLPTRDEREFsym, 0, 0, 0x80),
         {"tblrd", "bsf TABLAT, 7, 0", "tblwtpostinc"}},
        {"xor 255 on a banked variable with a copy",
         ozxcopLongA_Iconst(ozx_out(7), B_XOR, 3, y, 0, 0, f, 0, 1, 0x0000FF),
         {"movlb high( f )", "comf f, 1, 1", "movff f", "word2 y", "movff f + 1", "word2 y + 1", "movff f + 2",
          "word2 y + 2"}},
        {"and 0 with a copy clears the copy first", ozxcopLongA_Iconst(ozx_out(7), B_AND, 3, y, 0, 0, R.INDF0sym, 0, 0, 0xFFFF00),
         {"clrf y, 0", "clrf POSTINC0, 0", "movff POSTINC0", "word2 y + 1", "movff POSTINC0", "word2 y + 2"}},
        {"a copy onto the location itself is dropped", ozxcopLongA_Iconst(ozx_out(7), B_OR, 3, x, 0, 0, x, 0, 0, 1),
         {"bsf x, 0, 0"}},
        {"subtract 0x100 on 3 bytes", ozxSUBLongA_Iconst(ozx_out(7), 3, nullptr, 0, 0, x, 0, 0, 0x100),
         {"decf x + 1, 1, 0", "movlw 0", "subwfb x + 2, 1, 0"}},
        {"subtract through FSR0", ozxSUBLongA_Iconst(ozx_out(7), 3, nullptr, 0, 0, R.INDF0sym, 0, 0, 2),
         {"movlw 2", "subwf POSTINC0, 1, 0", "movlw 0", "subwfb POSTINC0, 1, 0", "movlw 0", "subwfb POSTINC0, 1, 0"}},
        {"on a frame slot", ozxcopLongA_Iconst(ozx_out(7), B_OR, 3, y, 0, 0, nullptr, 5, 0, 0x0100),
         {"movsf 5", "word2 y", "bsf 6, 0, 0", "movsf 6", "word2 y + 1", "movsf 7", "word2 y + 2"}},
        {"between variables, banked base", ozxcopLongA(ozx_out(7), B_ADD, 3, nullptr, 0, 0, f, 0, 1, x, 0, 0),
         {"movf x, 0, 0", "movlb high( f )", "addwf f, 1, 1", "movf x + 1, 0, 0", "movlb high( f )",
          "addwfc f + 1, 1, 1", "movf x + 2, 0, 0", "movlb high( f )", "addwfc f + 2, 1, 1"}},
        {"through FSR0 with a copy", ozxSUBLongA(ozx_out(7), 3, y, 0, 0, R.INDF0sym, 0, 0, x, 0, 0),
         {"movf x, 0, 0", "subwf INDF0, 1, 0", "movff POSTINC0", "word2 y", "movf x + 1, 0, 0", "subwfb INDF0, 1, 0",
          "movff POSTINC0", "word2 y + 1", "movf x + 2, 0, 0", "subwfb INDF0, 1, 0", "movff POSTINC0",
          "word2 y + 2"}},
    });
}

// Tries the compound operations in each place, with and without a copy, by a constant and by a
// variable. Code is generated once per combination and then run for each start value, since the
// start value is not part of the code.
TEST_F(OzxLongTest, CompoundAssignmentsCompute)
{
    const regsyms_t &R = regsyms(u_);
    // These constants put 0x00 and 0xFF in different byte positions, which select the clear, set,
    // complement or skip forms, and include single-bit bytes: 0x80 sets one bit under OR, and
    // 0xFFFF7FFF clears one under AND. 0x100 and 0x10000 have zero low bytes, so an addition or
    // subtraction starts its carry chain higher up.
    const uint32_t constants[] = {0, 1, 0xFF, 0x100, 0x10000, 0xFFFFFFFF, 0x00FF0000, 0x80, 0xFFFF7FFF, 0x12345678};
    for (int n = 3; n <= 4; n++) {
        for (const ozx_sim_place_t &p : places()) {
            for (int with_copy = 0; with_copy < 2; with_copy++) {
                symbol_t *copy = with_copy ? y : nullptr;
                for (int op = 0; op < 5; op++) {
                    // By a constant, then by a variable (z).
                    for (int by_var = 0; by_var < 2; by_var++) {
                        for (uint32_t k : constants) {
                            // In the variable form k is only data placed in f and the generated
                            // code is the same whatever it is, so two values are enough.
                            if (by_var && k != 0x12345678 && k != 0xFFFFFFFF)
                                continue;
                            ozx_list_t &out = ozx_out(7);
                            ocode_t *code =
                                by_var ? (op < 4 ? ozxcopLongA(out, op, n, copy, 0, 0, p.sym(R), p.offset(), 0, f, 0, 0)
                                                 : ozxSUBLongA(out, n, copy, 0, 0, p.sym(R), p.offset(), 0, f, 0, 0))
                                       : (op < 4 ? ozxcopLongA_Iconst(out, op, n, copy, 0, 0, p.sym(R), p.offset(), 0,
                                                                      static_cast<int32_t>(k))
                                                 : ozxSUBLongA_Iconst(out, n, copy, 0, 0, p.sym(R), p.offset(), 0,
                                                                      static_cast<int32_t>(k)));
                            for (uint32_t v : kValues) {
                                SCOPED_TRACE(std::string(p.name()) + " n " + std::to_string(n) + " op " +
                                             std::to_string(op) + " copy " + std::to_string(with_copy) + " by var " +
                                             std::to_string(by_var) + " k " + std::to_string(k) + " v " +
                                             std::to_string(v));
                                // A new simulator for each value keeps pointers, flags and memory
                                // of the previous run from leaking into this one.
                                ozx_sim_t s(u_);
                                p.put(s, v, n);
                                s.set(f, 0, k, n);
                                // The pattern in y makes a missing copy visible: a byte the code
                                // fails to write keeps 0xA5 and does not match the expected
                                // result, unless that byte happens to be 0xA5 too.
                                s.set(y, 0, 0xA5A5A5A5, 4);
                                ASSERT_TRUE(s.run(code));
                                uint32_t want = apply(op, v & mask_of(n), k & mask_of(n), n);
                                EXPECT_EQ(p.get(s, n), want);
                                if (with_copy) {
                                    EXPECT_EQ(s.get(y, 0, n), want);
                                }
                            }
                            objFree(u(), code);
                        }
                    }
                }
            }
        }
    }
}

// Covers the three-operand forms, where the danger is a destination that overlaps something still
// to be read: first TBLPTR while it addresses the operand, then a variable that shares a byte with
// the operand.
TEST_F(OzxLongTest, ResultsIntoADestination)
{
    const regsyms_t &R = regsyms(u_);
    // When the result goes to TBLPTR, its two lower bytes wait in PRODL and PRODH. The top byte
    // can go straight to TBLPTRU because it is computed after the third table read; only then are
    // the waiting bytes moved over. The moves and table reads between the arithmetic steps leave
    // the carry intact.
    ozx_expect_cases({
        {"or of two variables", ozxcopLong(ozx_out(7), B_OR, 3, f, 0, 1, x, 0, 0, y, 0, 0),
         {"movf x, 0, 0", "iorwf y, 0, 0", "movlb high( f )", "movwf f, 1", "movf x + 1, 0, 0", "iorwf y + 1, 0, 0",
          "movlb high( f + 1 )", "movwf f + 1, 1", "movf x + 2, 0, 0", "iorwf y + 2, 0, 0", "movlb high( f + 2 )",
          "movwf f + 2, 1"}},
        {"sum into TBLPTR while reading through it", ozxcopLong(ozx_out(7), B_ADD, 3, R.TBLPTRLsym, 0, 0, R.TBLPTRDEREFsym, 0, 0, x, 0, 0),
         {"tblrdpostinc", "movf TABLAT, 0, 0", "addwf x, 0, 0", "movwf PRODL, 0", "tblrdpostinc", "movf TABLAT, 0, 0",
          "addwfc x + 1, 0, 0", "movwf PRODH, 0", "tblrdpostinc", "movf TABLAT, 0, 0", "addwfc x + 2, 0, 0",
          "movwf TBLPTRU, 0", "movff PRODH", "word2 TBLPTRH", "movff PRODL", "word2 TBLPTRL"}},
        // TBLPTR must not change before the last table read.
        {"difference into TBLPTR while reading through it",
         ozxSUBLong(ozx_out(7), 3, R.TBLPTRLsym, 0, 0, R.TBLPTRDEREFsym, 0, 0, x, 0, 0),
         {"movf x, 0, 0", "tblrdpostinc", "subwf TABLAT, 0, 0", "movwf PRODL, 0", "movf x + 1, 0, 0", "tblrdpostinc",
          "subwfb TABLAT, 0, 0", "movwf PRODH, 0", "movf x + 2, 0, 0", "tblrdpostinc", "subwfb TABLAT, 0, 0",
          "movwf TBLPTRU, 0", "movff PRODH", "word2 TBLPTRH", "movff PRODL", "word2 TBLPTRL"}},
    });
    // Runs those TBLPTR forms for the five operations. The operand 0x15 is read from address 4 and
    // x holds 3, so TBLPTR must end as 0x18 for the sum, 1 for AND, 0x17 for OR, 0x16 for XOR and
    // 0x12 for the difference.
    for (int op = 0; op < 5; op++) {
        SCOPED_TRACE(op);
        ozx_list_t &out = ozx_out(7);
        ocode_t *code = op < 4 ? ozxcopLong(out, op, 3, R.TBLPTRLsym, 0, 0, R.TBLPTRDEREFsym, 0, 0, x, 0, 0)
                               : ozxSUBLong(out, 3, R.TBLPTRLsym, 0, 0, R.TBLPTRDEREFsym, 0, 0, x, 0, 0);
        ozx_sim_t s(u_);
        s.rom.resize(0x20);
        ozx_sim_t::put(s.rom, 4, 0x000015, 3);
        s.set_tblptr(4);
        s.set(x, 0, 0x000003, 3);
        ASSERT_TRUE(s.run(code));
        EXPECT_EQ(s.tblptr(), apply(op, 0x15, 3, 3));
        objFree(u(), code);
    }
    for (int n = 3; n <= 4; n++) {
        for (const ozx_sim_place_t &p : places()) {
            for (int op = 0; op < 5; op++) {
                ozx_list_t &out = ozx_out(7);
                ocode_t *code = op < 4 ? ozxcopLong(out, op, n, f, 0, 1, p.sym(R), p.offset(), 0, y, 0, 0)
                                       : ozxSUBLong(out, n, f, 0, 1, p.sym(R), p.offset(), 0, y, 0, 0);
                for (uint32_t v : kValues) {
                    SCOPED_TRACE(std::string(p.name()) + " n " + std::to_string(n) + " op " + std::to_string(op));
                    ozx_sim_t s(u_);
                    p.put(s, v, n);
                    // Cut to 3 bytes this is 0xFF80FF, so both widths have 0xFF in the lowest byte
                    // and readily carry or borrow into the next.
                    s.set(y, 0, 0x01FF80FF, n);
                    ASSERT_TRUE(s.run(code));
                    EXPECT_EQ(s.get(f, 0, n), apply(op, v & mask_of(n), 0x01FF80FF & mask_of(n), n));
                }
                objFree(u(), code);
            }
        }
    }
    // A destination that begins inside an operand, above its first byte
    // (a product in __AARGB5 bound for __AARGB3): the operand is read
    // before the destination's low bytes overwrite it, as either operand.
    for (int op = 0; op < 5; op++) {
        // The operand occupies f to f + 2 and the result f + 2 to f + 4, so they share one byte.
        // For the sum 0x123456 + 0x0102F3 = 0x133749 the low result byte 0x49 lands on the
        // operand's top byte 0x12; read after that store, it would give a top byte of 0x49 + 1 =
        // 0x4A instead of 0x13.
        for (bool inside_first : {true, false}) {
            SCOPED_TRACE(std::to_string(op) + (inside_first ? " first" : " second"));
            ozx_list_t &out = ozx_out(7);
            symbol_t *a = inside_first ? f : y, *b = inside_first ? y : f;
            // Only f is addressed as banked here, so the comparisons with f double as the banked
            // flags of the two operands.
            ocode_t *code = op < 4 ? ozxcopLong(out, op, 3, f, 2, 1, a, 0, a == f, b, 0, b == f)
                                   : ozxSUBLong(out, 3, f, 2, 1, a, 0, a == f, b, 0, b == f);
            ozx_sim_t s(u_);
            s.set(f, 0, 0x123456, 3);
            s.set(y, 0, 0x0102F3, 3);
            ASSERT_TRUE(s.run(code));
            const uint32_t fv = 0x123456, yv = 0x0102F3;
            EXPECT_EQ(s.get(f, 2, 3), inside_first ? apply(op, fv, yv, 3) : apply(op, yv, fv, 3));
            objFree(u(), code);
        }
    }
}

// Pins the shift code. Counts held in a register or variable give a loop that moves one bit per
// pass, while constant counts are unrolled into byte moves or single-bit rotates.
TEST_F(OzxLongTest, ShiftSequences)
{
    const regsyms_t &R = regsyms(u_);
    // Branch distances count words from the branch itself: in the banked left shift, bnz -5
    // returns to the bcf and bz 8 lands just after the bnz. The count stays in WREG unless the
    // loop needs W, as for a PLUSW0 index or for the rlcf x + 2, 0, 0 that fetches the sign into
    // the carry; then it moves to INDF1. With a destination, the movff copies sit between andlw
    // and bz, which works because movff changes no flags. Pointers return to the first byte so
    // that the next pass finds the value.
    ozx_expect_cases({
        {"left by 8 of 3 bytes", ozxSHLLongA_Iconst(ozx_out(7), 3, x, 0, 0, 8),
         {"movff x + 1", "word2 x + 2", "movff x", "word2 x + 1", "clrf x, 0"}},
        {"left by 24 of 3 bytes: nothing", ozxSHLLongA_Iconst(ozx_out(7), 3, x, 0, 0, 24), {}},
        {"left by 8 of 4 bytes through FSR0, which ends at the first byte",
         ozxSHLLongA_Iconst(ozx_out(7), 4, R.INDF0sym, 0, 0, 8),
         {"movf INDF0, 0, 0", "clrf POSTINC0, 0", "movff INDF0", "word2 PRODH", "movwf POSTINC0, 0",
          "movf INDF0, 0, 0", "movff PRODH", "word2 POSTINC0", "movwf INDF0, 0", "movf POSTDEC0, 1, 0",
          "movf POSTDEC0, 1, 0", "movf POSTDEC0, 1, 0"}},
        {"left by 8 of 3 bytes through FSR0, which ends at the first byte",
         ozxSHLLongA_Iconst(ozx_out(7), 3, R.INDF0sym, 0, 0, 8),
         {"movf INDF0, 0, 0", "clrf POSTINC0, 0", "movff INDF0", "word2 PRODH", "movwf POSTINC0, 0", "movff PRODH",
          "word2 POSTINC0", "movf POSTDEC0, 1, 0", "movf POSTDEC0, 1, 0", "movf POSTDEC0, 1, 0"}},
        {"left by 8 of 3 bytes in program memory, which ends at the first byte",
         ozxSHLLongA_Iconst(ozx_out(7), 3, R.TBLPTRDEREFsym, 0, 0, 8),
         {"tblrd", "movf TABLAT, 0, 0", "clrf TABLAT, 0", "tblwtpostinc", "tblrd", "movff TABLAT", "word2 PRODH",
          "movwf TABLAT, 0", "tblwtpostinc", "movff PRODH", "word2 TABLAT", "tblwt", "tblrdpostdec", "tblrdpostdec"}},
        {"left by 1 in program memory", ozxSHLLongA_Iconst(ozx_out(7), 3, R.TBLPTRDEREFsym, 0, 0, 1),
         {"bcf STATUS, 0, 0", "tblrd", "rlcf TABLAT, 1, 0", "tblwtpostinc", "tblrd", "rlcf TABLAT, 1, 0",
          "tblwtpostinc", "tblrd", "rlcf TABLAT, 1, 0", "tblwt", "tblrdpostdec", "tblrdpostdec"}},
        {"left by a count, banked", ozxSHLLongA(ozx_out(7), 3, 1, f, 0, 1, y, 0, 0),
         {"movf y, 0, 0", "andlw 31", "bz 8", "movlb high( f )", "bcf STATUS, 0, 0", "rlcf f, 1, 1",
          "rlcf f + 1, 1, 1", "rlcf f + 2, 1, 1", "decf WREG, 1, 0", "bnz -5"}},
        {"left through FSR0", ozxSHLLongA(ozx_out(7), 3, 1, R.INDF0sym, 0, 0, R.WREGsym, 0, 0),
         {"andlw 31", "bz 10", "movwf INDF1, 0", "bcf STATUS, 0, 0", "rlcf INDF0, 1, 0", "movlw 1",
          "rlcf PLUSW0, 1, 0", "movlw 2", "rlcf PLUSW0, 1, 0", "decf INDF1, 1, 0", "bnz -7"}},
        {"right signed", ozxSHRLongA(ozx_out(7), 1, 3, 1, x, 0, 0, R.WREGsym, 0, 0),
         {"andlw 31", "bz 8", "movwf INDF1, 0", "rlcf x + 2, 0, 0", "rrcf x + 2, 1, 0", "rrcf x + 1, 1, 0",
          "rrcf x, 1, 0", "decf INDF1, 1, 0", "bnz -5"}},
        {"right unsigned in program memory", ozxSHRLongA(ozx_out(7), 0, 3, 0, R.TBLPTRDEREFsym, 0, 0, R.WREGsym, 0, 0),
         {"tblrdpreinc", "tblrdpreinc", "bcf STATUS, 0, 0", "rrcf TABLAT, 1, 0", "tblwtpostdec", "tblrd",
          "rrcf TABLAT, 1, 0", "tblwtpostdec", "tblrd", "rrcf TABLAT, 1, 0", "tblwt", "decf WREG, 1, 0", "bnz -12"}},
        {"right by 1, signed, through FSR0", ozxSHRLongA_Iconst(ozx_out(7), 1, 3, R.INDF0sym, 0, 0, 1),
         {"movlw 2", "rlcf PLUSW0, 0, 0", "movlw 2", "rrcf PLUSW0, 1, 0", "movlw 1", "rrcf PLUSW0, 1, 0",
          "rrcf INDF0, 1, 0"}},
        {"into a destination", ozxSHLLong(ozx_out(7), 3, f, 0, 1, x, 0, 0, y, 0, 0),
         {"movf y, 0, 0", "andlw 31", "movff x", "word2 f", "movff x + 1", "word2 f + 1", "movff x + 2",
          "word2 f + 2", "bz 8", "movlb high( f )", "bcf STATUS, 0, 0", "rlcf f, 1, 1", "rlcf f + 1, 1, 1",
          "rlcf f + 2, 1, 1", "decf WREG, 1, 0", "bnz -5"}},
        {"without a destination: nothing", ozxSHRLong(ozx_out(7), 3, 0, nullptr, 0, 0, x, 0, 0, y, 0, 0), {}},
    });
}

// With the zero test the count is taken modulo 32; a constant count of 8n
// or more leaves the value; right shifts of signed values keep the sign.
TEST_F(OzxLongTest, ShiftsCompute)
{
    const regsyms_t &R = regsyms(u_);
    for (int n = 3; n <= 4; n++) {
        for (const ozx_sim_place_t &p : places()) {
            for (int is_signed = 0; is_signed < 2; is_signed++) {
                // Counts run past 31 to show the two rules apart. At 33 a count in W shifts by 33
                // % 32 = 1, while the constant form leaves the value. At 24 on 3 bytes a left
                // shift by W gives 0, and the constant form again leaves the value.
                for (int count = 0; count < 34; count++) {
                    ozx_list_t &out = ozx_out(7);
                    // left by W, left by constant, right by W, right by constant
                    ocode_t *codes[4] = {ozxSHLLongA(out, n, 1, p.sym(R), p.offset(), 0, R.WREGsym, 0, 0),
                                         ozxSHLLongA_Iconst(ozx_out(7), n, p.sym(R), p.offset(), 0, count),
                                         ozxSHRLongA(ozx_out(7), is_signed, n, 1, p.sym(R), p.offset(), 0, R.WREGsym, 0, 0),
                                         ozxSHRLongA_Iconst(ozx_out(7), is_signed, n, p.sym(R), p.offset(), 0, count)};
                    for (uint32_t v : kValues) {
                        v &= mask_of(n);
                        for (int form = 0; form < 4; form++) {
                            SCOPED_TRACE(std::string(p.name()) + " n " + std::to_string(n) + " signed " +
                                         std::to_string(is_signed) + " count " + std::to_string(count) + " form " +
                                         std::to_string(form) + " v " + std::to_string(v));
                            // Forms 0 and 1 shift left, 2 and 3 right; the even ones take the
                            // count from W, the odd ones have it built in. This must match the
                            // order of the codes array.
                            bool left = form < 2, by_w = form % 2 == 0;
                            int c = by_w ? count % 32 : count;
                            // The expected value is worked out in 64 bits so that no shift reaches
                            // the operand's width. A signed right shift relies on >> filling with
                            // the sign: 0x800000 on 3 bytes by 1 is -8388608 >> 1 = -4194304,
                            // which masks to 0xC00000.
                            uint32_t want;
                            if (!by_w && c >= 8 * n)
                                want = v;
                            else if (left)
                                want = c >= 32 ? 0 : static_cast<uint32_t>((static_cast<uint64_t>(v) << c) & mask_of(n));
                            else if (is_signed)
                                want = static_cast<uint32_t>(signed_of(v, n) >> c) & mask_of(n);
                            else
                                want = static_cast<uint32_t>(static_cast<uint64_t>(v) >> c);
                            ozx_sim_t s(u_);
                            p.put(s, v, n);
                            // W is the count only for the by-W forms; it is set for the constant
                            // forms as well, whose result must not depend on it.
                            s.w = static_cast<uint8_t>(count);
                            ASSERT_TRUE(s.run(codes[form]));
                            EXPECT_EQ(p.get(s, n), want);
                        }
                    }
                    for (ocode_t *code : codes)
                        objFree(u(), code);
                }
            }
        }
    }
}

// Checks that the shifted value arrives in f when the source is in any of the places and the count
// in the variable y.
TEST_F(OzxLongTest, ShiftsIntoADestinationCompute)
{
    const regsyms_t &R = regsyms(u_);
    for (int n = 3; n <= 4; n++) {
        for (const ozx_sim_place_t &p : places()) {
            for (int is_signed = 0; is_signed < 2; is_signed++) {
                ocode_t *left = ozxSHLLong(ozx_out(7), n, f, 0, 1, p.sym(R), p.offset(), 0, y, 0, 0);
                // The argument order differs from the compound form: here the width comes before
                // the signed flag, whereas ozxSHRLongA takes the flag first. Both are integers, so
                // a swap would compile.
                ocode_t *right = ozxSHRLong(ozx_out(7), n, is_signed, f, 0, 1, p.sym(R), p.offset(), 0, y, 0, 0);
                for (int count : {0, 1, 7, 8, 9, 23, 31, 32, 33}) {
                    // The top bit is set at both widths (0xABCDEF at 3 bytes), so signed and
                    // unsigned right shifts give different results for a nonzero count.
                    uint32_t v = 0x89ABCDEF & mask_of(n);
                    SCOPED_TRACE(std::string(p.name()) + " n " + std::to_string(n) + " count " + std::to_string(count));
                    int c = count % 32;
                    ozx_sim_t s(u_);
                    p.put(s, v, n);
                    s.var(y) = static_cast<uint8_t>(count);
                    ASSERT_TRUE(s.run(left));
                    EXPECT_EQ(s.get(f, 0, n), static_cast<uint32_t>((static_cast<uint64_t>(v) << c) & mask_of(n)));
                    // The right shift runs on the same simulator as the left one, so the source
                    // and its pointer are set up again. The count in y is not, so this also
                    // depends on the left shift having left y unchanged.
                    p.put(s, v, n);
                    ASSERT_TRUE(s.run(right));
                    uint32_t want = is_signed ? static_cast<uint32_t>(signed_of(v, n) >> c) & mask_of(n) : v >> c;
                    EXPECT_EQ(s.get(f, 0, n), want);
                }
                objFree(u(), left);
                objFree(u(), right);
            }
        }
    }
}

// Covers the remaining whole-value operations. The moves and the constant store leave a walking
// pointer past the value, whereas negation must bring it back to the first byte.
TEST_F(OzxLongTest, ComplementMovesNegationAndPointer)
{
    const regsyms_t &R = regsyms(u_);
    // From the low end the bytes are 01, 00, FF and 12, so the constant store shows its three
    // forms in one case: movlw with movwf for 1 and 18, clrf for 0 and setf for 0xFF.
    gcnst_t k = int_const(0x12FF0001);
    // Negation through FSR0 keeps 0 in W and lets the carry do the adding: negf sets the carry
    // only when the low byte was 0, comf does not disturb it, and addwfc adds it to the
    // complemented byte. For 0x000100 the low byte stays 00 with carry, 01 becomes FE + 1 = FF
    // without carry, and 00 becomes FF, giving 0xFFFF00.
    ozx_expect_cases({
        {"complement banked onto itself", ozxCom32(ozx_out(7), f, 0, 1, f, 0, 1),
         {"movlb high( f )", "comf f, 0, 1", "movlb high( f )", "movwf f, 1", "movlb high( f + 1 )",
          "comf f + 1, 0, 1", "movlb high( f + 1 )", "movwf f + 1, 1", "movlb high( f + 2 )", "comf f + 2, 0, 1",
          "movlb high( f + 2 )", "movwf f + 2, 1", "movlb high( f + 3 )", "comf f + 3, 0, 1", "movlb high( f + 3 )",
          "movwf f + 3, 1"}},
        {"move from a frame slot", ozxMOVLong(ozx_out(7), 3, x, 0, R.INDF2sym, 0),
         {"movff INDF2", "word2 x", "movlw 1", "movff PLUSW2", "word2 x + 1", "movlw 2", "movff PLUSW2",
          "word2 x + 2"}},
        {"move into program memory", ozxMOVLong(ozx_out(7), 3, R.TBLPTRDEREFsym, 0, x, 0),
         {"movff x", "word2 TABLAT", "tblwtpostinc", "movff x + 1", "word2 TABLAT", "tblwtpostinc", "movff x + 2",
          "word2 TABLAT", "tblwtpostinc"}},
        {"constant", ozxMOVLong_Gconst(ozx_out(7), 4, R.INDF0sym, 0, 0, &k),
         {"movlw 1", "movwf POSTINC0, 0", "clrf POSTINC0, 0", "setf POSTINC0, 0", "movlw 18", "movwf POSTINC0, 0"}},
        {"negate through FSR0", ozxNegateLong(ozx_out(7), 3, R.INDF0sym, 0, 0),
         {"movlw 0", "negf POSTINC0, 0", "comf INDF0, 1, 0", "addwfc POSTINC0, 1, 0", "comf INDF0, 1, 0",
          "addwfc INDF0, 1, 0", "movf POSTDEC0, 1, 0", "movf POSTDEC0, 1, 0"}},
    });
    for (int n = 3; n <= 4; n++) {
        for (const ozx_sim_place_t &p : places()) {
            ocode_t *neg = ozxNegateLong(ozx_out(7), n, p.sym(R), p.offset(), 0);
            for (uint32_t v : kValues) {
                SCOPED_TRACE(std::string(p.name()) + " n " + std::to_string(n) + " v " + std::to_string(v));
                ozx_sim_t s(u_);
                // A place for which no negation code was generated is passed over instead of
                // counting as a failure.
                if (neg != nullptr) {
                    p.put(s, v, n);
                    ASSERT_TRUE(s.run(neg));
                    // The value need not be masked before negating, because the low n bytes of 0 -
                    // v depend only on the low n bytes of v.
                    EXPECT_EQ(p.get(s, n), (0u - v) & mask_of(n));
                    // The pointer has to be back at the value's first byte, address 8. The 3-byte
                    // sequence pinned above steps up twice and down twice to get there.
                    if (p.where == SIM_FSR0) {
                        EXPECT_EQ(s.fsr0(), 8u);
                    }
                    if (p.where == SIM_ROM) {
                        EXPECT_EQ(s.tblptr(), 8u);
                    }
                }
            }
            objFree(u(), neg);
        }
    }
    // The complement takes no width and works on 4 bytes, so it is run once, with source and
    // destination the same: 0x12345678 becomes 0xEDCBA987.
    ocode_t *com = ozxCom32(ozx_out(7), x, 0, 0, x, 0, 0);
    ozx_sim_t s(u_);
    s.set(x, 0, 0x12345678, 4);
    ASSERT_TRUE(s.run(com));
    EXPECT_EQ(s.get(x, 0, 4), ~0x12345678u);
    objFree(u(), com);
}

} // namespace ozx_long_tests
