// The non-extended build's multiplication, division, modulo and comparison
// through the math registers, and ++/-- of floats in program memory: the
// node lists, and what they compute on the core model with the library
// routines modelled after their register contract.
#include "ozx_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ozx_sim_testutil.h"

namespace ozx_math_trad_tests {

namespace {

// The bit tests print as "btfbc SYM, bit, N" (the generic printer has no
// form for them).
Lines lines_of(const ocode_t *list)
{
    // The plain printer is taken to give one string per node, in list order, so the node counter i
    // can index its output directly. If that stopped being true, the replacement below would
    // overwrite the wrong line.
    Lines out = ozx_lines_plain(list);
    size_t i = 0;
    for (const ocode_t *n = list; n != nullptr; n = n->next, i++) {
        if (n->type != OC_BTFBC)
            continue;
        // A bit test carries its operand and bit in data.branch.data and its distance in
        // data.branch.literal. The distance counts nodes from the branch itself: "btfbc TABLAT, 7,
        // 6" followed by five nodes lands just past the fifth.
        const auto &t = n->data.branch.data;
        out[i] = std::string("btfbc ") + t.file.sym->name + ", " + std::to_string(t.bit) + ", " +
                 std::to_string(n->data.branch.literal);
    }
    return out;
}

// One expected node list. The generator call sits in the initializer, so the list already exists
// when the table is passed on; expect_cases then takes it over and frees it.
struct Case {
    const char *what;
    ocode_t *code;
    Lines lines;
};

// Compares and frees each case's list. A mismatch is a non-fatal failure, so the remaining cases
// still run and the list is still freed. Callers must not use a case's code afterwards.
void expect_cases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lines_of(c.code), c.lines);
        objFree(kvcc_unit(), c.code);
    }
}

// Joins line lists in the order given. The initializer list lets literal brace lists stand next to
// the results of mv, call and mv_n.
Lines cat(std::initializer_list<Lines> parts)
{
    Lines out;
    for (const Lines &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// movff is a two-word instruction, and its second word is a node of its own. A move therefore
// takes two entries here, and counts as two nodes when a branch distance spans it.
Lines mv(const std::string &from, const std::string &to)
{
    return {"movff " + from, "word2 " + to};
}

// The call is also two words, and the routine's name is printed in both of them.
Lines call(const std::string &routine)
{
    return {"call " + routine + ", 0", "word2 " + routine};
}

// Reads the low n bytes of v as a two's complement number; n runs from 1 to 4. The 64-bit result
// lets a caller negate or divide the smallest 32-bit value without overflow.
int64_t sext(uint32_t v, int n)
{
    // The 4-byte mask is a separate case because shifting a 32-bit one by 32 is undefined in C++.
    uint32_t sign = 1u << (8 * n - 1), mask = n >= 4 ? 0xFFFFFFFFu : (1u << (8 * n)) - 1;
    v &= mask;
    // A set sign bit means the value minus 2 to the 8n. For n = 2 and v = 0xFFF0 that is 65520 -
    // 65535 - 1 = -16.
    return (v & sign) ? static_cast<int64_t>(v) - static_cast<int64_t>(mask) - 1 : static_cast<int64_t>(v);
}

// Fixture for the tests below. They generate a node list, run it on a fresh model from sim(), and
// compare the operand and the pointers afterwards. In the expected lists x is reached without a
// bank switch and f needs movlb, which covers both addressing forms.
class TradMathTest : public OzxVarsTest {
protected:
    // A core model with the math registers laid out as the library lays
    // them out and the library's routines.
    ozx_sim_t sim()
    {
        // Builds a new model per call, so register contents left by one run cannot help or spoil
        // the next. The registers become offsets from AARGB7, which is byte 0 of the block, and a
        // multi-byte value starts at its highest-numbered register.
        const regsyms_t &R = regsyms(u_);
        ozx_sim_t s(u_);
        const symbol_t *base = R.AARGB7sym;
        symbol_t *const a[] = {R.AARGB0sym, R.AARGB1sym, R.AARGB2sym, R.AARGB3sym,
                               R.AARGB4sym, R.AARGB5sym, R.AARGB6sym, R.AARGB7sym};
        symbol_t *const b[] = {R.BARGB0sym, R.BARGB1sym, R.BARGB2sym, R.BARGB3sym};
        symbol_t *const r[] = {R.REMB0sym, R.REMB1sym, R.REMB2sym, R.REMB3sym};
        // AARGB7 is at offset 0 and AARGB0 at offset 7. A 16-bit A value therefore starts at
        // AARGB1 (offset 6), a 24-bit one at AARGB2 (5) and a 32-bit one at AARGB3 (4), low byte
        // first.
        for (int k = 0; k < 8; k++)
            s.aliases[a[k]] = {base, 7 - k};
        // Offset 8 directly follows AARGB0, so four bytes read from AARGB2 (offsets 5 to 8) form a
        // complete float with AEXP as its top byte. BEXP does the same for BARGB2 at offsets 10 to
        // 13.
        s.aliases[R.AEXPsym] = {base, 8};
        for (int k = 0; k < 4; k++) {
            // The remainder registers overlay the low half of A: REMB3 is the same byte as AARGB7,
            // and REMB0 the same as AARGB4. A quotient in AARGB3 to AARGB0 stays clear of them,
            // but a full product does not.
            s.aliases[r[k]] = {base, 3 - k};
            s.aliases[b[k]] = {base, 12 - k};
        }
        s.aliases[R.BEXPsym] = {base, 13};
        // Makes an unsigned n by n byte multiply with a 2n-byte product at P. P overlaps A (for n
        // = 2 the product fills offsets 4 to 7 and A is 6 to 7), so both operands must be read
        // before the first write.
        auto multiply = [](int n, symbol_t *A, symbol_t *B, symbol_t *P) {
            return [=](ozx_sim_t &m) {
                uint64_t p = static_cast<uint64_t>(m.get(A, 0, n)) * m.get(B, 0, n);
                m.set(P, 0, static_cast<uint32_t>(p), 4);
                // set takes a 32-bit value, so the product goes out in two parts. The upper part
                // is 0, 2 or 4 bytes long for n = 2, 3 or 4.
                m.set(P, 4, static_cast<uint32_t>(p >> 32), 2 * n - 4);
            };
        };
        // A signed division truncates; its remainder is |a| mod |b|, negated
        // when the signs differ.
        auto divide = [](int n, bool is_signed, symbol_t *A, symbol_t *B, symbol_t *R) {
            return [=](ozx_sim_t &m) {
                uint32_t x = m.get(A, 0, n), y = m.get(B, 0, n);
                // Division by zero has no modelled result. The assertion records a failure and
                // leaves this lambda before any register changes; it does not end the test by
                // itself.
                ASSERT_NE(y, 0u);
                uint32_t q, rem;
                if (is_signed) {
                    // The 64-bit operands keep the smallest 32-bit value divided by -1 from
                    // overflowing on the host.
                    int64_t sx = sext(x, n), sy = sext(y, n);
                    q = static_cast<uint32_t>(sx / sy);
                    int64_t mag = std::llabs(sx) % std::llabs(sy);
                    // This differs from C when the divisor is negative. For 7 and -2 it gives -1
                    // where C gives 1, and for -7 and -2 it gives 1 where C gives -1. With a
                    // positive divisor the two agree, so the generated code has to negate exactly
                    // when the divisor is negative.
                    rem = static_cast<uint32_t>((sx < 0) != (sy < 0) ? -mag : mag);
                } else {
                    q = x / y;
                    rem = x % y;
                }
                // The quotient replaces the dividend in A, while the remainder goes to its own
                // registers. That is why the expected lists store from __AARGB after a division
                // and from __REMB after a modulo.
                m.set(A, 0, q, n);
                m.set(R, 0, rem, n);
            };
        };
        // One multiply per width is enough for signed and unsigned code: the low n bytes of a
        // product are the same for both readings. Division needs a routine for each.
        s.routines[R.FXM1616Usym] = multiply(2, R.AARGB1sym, R.BARGB1sym, R.AARGB3sym);
        s.routines[R.FXM2424Usym] = multiply(3, R.AARGB2sym, R.BARGB2sym, R.AARGB5sym);
        s.routines[R.FXM3232sym] = multiply(4, R.AARGB3sym, R.BARGB3sym, R.AARGB7sym);
        s.routines[R.FXD1616Usym] = divide(2, false, R.AARGB1sym, R.BARGB1sym, R.REMB1sym);
        s.routines[R.FXD1616Ssym] = divide(2, true, R.AARGB1sym, R.BARGB1sym, R.REMB1sym);
        s.routines[R.FXD2424Usym] = divide(3, false, R.AARGB2sym, R.BARGB2sym, R.REMB2sym);
        s.routines[R.FXD2424Ssym] = divide(3, true, R.AARGB2sym, R.BARGB2sym, R.REMB2sym);
        s.routines[R.FXD3232Usym] = divide(4, false, R.AARGB3sym, R.BARGB3sym, R.REMB3sym);
        s.routines[R.FXD3232Ssym] = divide(4, true, R.AARGB3sym, R.BARGB3sym, R.REMB3sym);
        // The float routines move TBLPTR and change W.
        auto fp = [&R](float sign) {
            return [=](ozx_sim_t &m) {
                // Both operands are copied out as bit patterns and turned into floats with memcpy,
                // which avoids reading an integer through a float pointer.
                uint32_t a = m.get(R.AARGB2sym, 0, 4), b = m.get(R.BARGB2sym, 0, 4);
                float fa, fb;
                std::memcpy(&fa, &a, 4);
                std::memcpy(&fb, &b, 4);
                float r = fa + sign * fb;
                uint32_t bits;
                std::memcpy(&bits, &r, 4);
                m.set(R.AARGB2sym, 0, bits, 4);
                // The address is deliberately away from the 8 at which the tests put their
                // operand. Code that did not save TBLPTR around the call would write its result
                // near 0x30, and the check of the bytes at 8 would fail.
                m.set_tblptr(0x30);
                m.w = 0x5A;
            };
        };
        // The sign multiplies the B operand, so one body serves both routines: 1.5 + 1 * 1.0 is
        // 2.5, and 1.5 + -1 * 1.0 is 0.5.
        s.routines[R.FPA32sym] = fp(1.0f);
        s.routines[R.FPS32sym] = fp(-1.0f);
        return s;
    }
    std::vector<ozx_sim_place_t> places() const
    {
        // The three ways an operand can be reached: a banked variable, through FSR0, and in
        // program memory through TBLPTR. The loops pass a bank flag of 1 for these places, as f
        // needs.
        return {{SIM_VAR, f}, {SIM_FSR0, nullptr}, {SIM_ROM, nullptr}};
    }
    static void expect_pointer_home(const ozx_sim_t &s, const ozx_sim_place_t &p)
    {
        // Code for an indirect operand steps the pointer while reading and writing. It has to step
        // it back as often, so that the pointer again addresses the operand's first byte, at 8,
        // for whatever code follows. A variable has no pointer to check.
        if (p.where == SIM_FSR0) {
            EXPECT_EQ(s.fsr0(), 8u);
        }
        if (p.where == SIM_ROM) {
            EXPECT_EQ(s.tblptr(), 8u);
        }
    }
};

// The values sit on both sides of the places where byte-wise code goes wrong: the carry from low
// to high byte (0xFF, 0x100), the sign change (0x7FFF, 0x8000), and small negative numbers such as
// 0xFFFE.
const uint32_t kValues16[] = {0,      1,      2,      7,      0x7F,   0x80,   0xFF,   0x100,
                              0x1234, 0x7FFF, 0x8000, 0x8001, 0xABCD, 0xFFF0, 0xFFFE, 0xFFFF};

// ------------------------------------------------------------ 16 bits, constants

TEST_F(TradMathTest, MultiplicationByConstantsInline)
{
    // The library is not called here: the product is built from 8 by 8 multiplies. The high byte
    // is worked out first because it needs the original low byte, which the last multiply
    // overwrites.
    const regsyms_t &R = regsyms(u_);
    // The high byte becomes high * klow + low * khigh plus the carry byte of low * klow. For
    // 0x01FF * 3 that is 1 * 3 = 3, then 0xFF * 3 = 0x2FD, so the low byte is 0xFD and the high
    // byte 3 + 2 = 5: 0x05FD. A constant byte of 0 or 1 saves a multiply. A value in PROD must
    // first move to __AARGB1, since mulwf writes its result to PROD.
    expect_cases({
        {"x *= 3 banked", ozxMUL16A_Iconst(ozx_out(7), f, 0, 1, 3),
         cat({{"movlb high( f )", "movlw 3", "mulwf f + 1, 1"}, mv("PRODL", "f + 1"), {"movlw 3", "mulwf f, 1"},
              mv("PRODL", "f"), {"movf PRODL + 1, 0, 0", "addwf f + 1, 1, 1"}})},
        {"x *= 0x0203 adds the high factor", ozxMUL16A_Iconst(ozx_out(7), x, 0, 0, 0x203),
         cat({{"movlw 3", "mulwf x + 1, 0"}, mv("PRODL", "x + 1"),
              {"movlw 2", "mulwf x, 0", "movf PRODL, 0, 0", "addwf x + 1, 1, 0", "movlw 3", "mulwf x, 0"}, mv("PRODL", "x"),
              {"movf PRODL + 1, 0, 0", "addwf x + 1, 1, 0"}})},
        {"x *= 0x0103 adds the low byte", ozxMUL16A_Iconst(ozx_out(7), x, 0, 0, 0x103),
         cat({{"movlw 3", "mulwf x + 1, 0"}, mv("PRODL", "x + 1"),
              {"movf x, 0, 0", "addwf x + 1, 1, 0", "movlw 3", "mulwf x, 0"}, mv("PRODL", "x"),
              {"movf PRODL + 1, 0, 0", "addwf x + 1, 1, 0"}})},
        {"x *= 0x0101 without the multiplier", ozxMUL16A_Iconst(ozx_out(7), x, 0, 0, 0x101),
         {"movf x, 0, 0", "addwf x + 1, 1, 0"}},
        {"PROD *= 5 works in __AARGB1", ozxMUL16A_Iconst(ozx_out(7), R.PRODLsym, 0, 0, 5),
         cat({mv("PRODL", "__AARGB1"), mv("PRODL + 1", "__AARGB1 + 1"), {"movlw 5", "mulwf __AARGB1 + 1, 0"},
              mv("PRODL", "__AARGB1 + 1"), {"movlw 5", "mulwf __AARGB1, 0"}, mv("PRODL", "__AARGB1"),
              {"movf PRODL + 1, 0, 0", "addwf __AARGB1 + 1, 1, 0"}, mv("__AARGB1", "PRODL"),
              mv("__AARGB1 + 1", "PRODL + 1")})},
        {"program memory, low factor 0", ozxMUL16A_Iconst(ozx_out(7), R.TBLPTRDEREFsym, 0, 0, 0x300),
         cat({{"tblrdpostinc", "movlw 3", "mulwf TABLAT, 0"}, mv("PRODL", "TABLAT"),
              {"tblwtpostdec", "clrf TABLAT, 0", "tblwt"}})},
        {"program memory, low factor 1", ozxMUL16A_Iconst(ozx_out(7), R.TBLPTRDEREFsym, 0, 0, 0x201),
         {"tblrdpostinc", "movlw 2", "mulwf TABLAT, 0", "movf PRODL, 0, 0", "tblrd", "addwf TABLAT, 1, 0", "tblwtpostdec"}},
    });
}

TEST_F(TradMathTest, MultiplicationByConstantsComputes)
{
    const regsyms_t &R = regsyms(u_);
    // The list includes constants with a low byte of 0 (0x300), a low or high byte of 1 (0x201,
    // 0x103, 0x101), powers of two, and 0xFFFC and 0xFFFF, whose high products must wrap.
    const uint32_t constants[] = {0, 1, 3, 5, 8, 0x101, 0x103, 0x180, 0x201, 0x203, 0x300, 0x1234, 0xFFFC, 0xFFFF};
    for (const ozx_sim_place_t &p : places()) {
        for (uint32_t k : constants) {
            // The list is generated once per constant and run for all the values; running does not
            // use it up. It is freed after the value loop.
            ocode_t *code = ozxMUL16A_Iconst(ozx_out(7), p.sym(R), p.offset(), 1, static_cast<int32_t>(k));
            for (uint32_t v : kValues16) {
                SCOPED_TRACE(std::string(p.name()) + " k " + std::to_string(k) + " v " + std::to_string(v));
                ozx_sim_t s = sim();
                p.put(s, v, 2);
                ASSERT_TRUE(s.run(code));
                // Only the low 16 bits of the product are stored, so the wanted value is cut to
                // them: 0x8001 * 3 = 0x18003 leaves 0x8003.
                EXPECT_EQ(p.get(s, 2), (v * k) & 0xFFFF);
                expect_pointer_home(s, p);
            }
            objFree(u(), code);
        }
    }
}

TEST_F(TradMathTest, DivisionAndModuloByConstants)
{
    const regsyms_t &R = regsyms(u_);
    // Loads the divisor 16 into B. The constant is stored before the dividend is copied to A.
    const Lines store16 = cat({{"movlw 16", "movwf __BARGB1, 0", "clrf __BARGB1 + 1, 0"}});
    // Unsigned powers of two become shifts or masks. Signed / 16 cannot be a plain shift: shifting
    // -1 right arithmetically gives -1, while C gives 0. A zero divisor yields an empty list, so
    // the operand keeps its value. For a signed modulo the constant's sign is known when
    // generating, so the remainder is either negated unconditionally (% -10) or not at all (% 10).
    expect_cases({
        {"unsigned / 16 shifts", ozxDIV16A_Iconst(ozx_out(7), 0, x, 0, 0, 16),
         {"movlw 4", "andlw 15", "bz 6", "bcf STATUS, 0, 0", "rrcf x + 1, 1, 0", "rrcf x, 1, 0",
          "decf WREG, 1, 0", "bnz -4"}},
        {"signed / 16 through the library", ozxDIV16A_Iconst(ozx_out(7), 1, x, 0, 0, 16),
         cat({store16, mv("x", "__AARGB1"), mv("x + 1", "__AARGB1 + 1"), call("FXD1616S"), mv("__AARGB1", "x"),
              mv("__AARGB1 + 1", "x + 1")})},
        {"signed / -1 negates", ozxDIV16A_Iconst(ozx_out(7), 1, x, 0, 0, -1),
         {"negf x, 0", "comf x + 1, 1, 0", "movlw 0", "addwfc x + 1, 1, 0"}},
        {"/ 0: nothing", ozxDIV16A_Iconst(ozx_out(7), 1, x, 0, 0, 0), {}},
        {"% 0: nothing", ozxMOD16A_Iconst(ozx_out(7), 0, x, 0, 0, 0), {}},
        {"unsigned % 16 masks", ozxMOD16A_Iconst(ozx_out(7), 0, x, 0, 0, 16),
         {"movlb high( x )", "clrf x + 1, 0", "movlw 15", "andwf x, 1, 0"}},
        {"unsigned % 256 clears the high byte", ozxMOD16A_Iconst(ozx_out(7), 0, f, 0, 1, 256),
         {"movlb high( f )", "movlb high( f + 1 )", "clrf f + 1, 1"}},
        {"unsigned % 512", ozxMOD16A_Iconst(ozx_out(7), 0, x, 0, 0, 512), {"movlb high( x )", "movlw 1", "andwf x + 1, 1, 0"}},
        {"% 1 stores 0", ozxMOD16A_Iconst(ozx_out(7), 1, x, 0, 0, 1), {"clrf x, 0", "clrf x + 1, 0"}},
        {"unsigned % 16 through FSR0", ozxMOD16A_Iconst(ozx_out(7), 0, R.INDF0sym, 0, 0, 16),
         {"movlw 15", "andwf POSTINC0, 1, 0", "clrf POSTDEC0, 0"}},
        {"unsigned % 512 through FSR0", ozxMOD16A_Iconst(ozx_out(7), 0, R.INDF0sym, 0, 0, 512),
         {"movf POSTINC0, 1, 0", "movlw 1", "andwf POSTDEC0, 1, 0"}},
        {"unsigned % 16 in program memory", ozxMOD16A_Iconst(ozx_out(7), 0, R.TBLPTRDEREFsym, 0, 0, 16),
         {"tblrd", "movlw 15", "andwf TABLAT, 1, 0", "tblwtpostinc", "clrf TABLAT, 0", "tblwtpostdec"}},
        {"unsigned % 512 in program memory", ozxMOD16A_Iconst(ozx_out(7), 0, R.TBLPTRDEREFsym, 0, 0, 512),
         {"tblrdpostinc", "tblrd", "movlw 1", "andwf TABLAT, 1, 0", "tblwtpostdec"}},
        {"signed % 10: no sign correction", ozxMOD16A_Iconst(ozx_out(7), 1, x, 0, 0, 10),
         cat({{"movlw 10", "movwf __BARGB1, 0", "clrf __BARGB1 + 1, 0"}, mv("x", "__AARGB1"), mv("x + 1", "__AARGB1 + 1"),
              call("FXD1616S"), mv("__REMB1", "x"), mv("__REMB1 + 1", "x + 1")})},
        {"signed % -10: always negated", ozxMOD16A_Iconst(ozx_out(7), 1, x, 0, 0, -10),
         cat({{"movlw 246", "movwf __BARGB1, 0", "setf __BARGB1 + 1, 0"}, mv("x", "__AARGB1"),
              mv("x + 1", "__AARGB1 + 1"), call("FXD1616S"),
              {"comf __REMB1, 1, 0", "comf __REMB1 + 1, 1, 0", "incf __REMB1, 1, 0", "movlw 0", "addwfc __REMB1 + 1, 1, 0"},
              mv("__REMB1", "x"), mv("__REMB1 + 1", "x + 1")})},
        // 0xFFF0 unsigned is not -16: the library divides by it.
        {"unsigned / 0xFFF0 through the library", ozxDIV16A_Iconst(ozx_out(7), 0, x, 0, 0, 0xFFF0),
         cat({{"movlw 240", "movwf __BARGB1, 0", "setf __BARGB1 + 1, 0"}, mv("x", "__AARGB1"),
              mv("x + 1", "__AARGB1 + 1"), call("FXD1616U"), mv("__AARGB1", "x"), mv("__AARGB1 + 1", "x + 1")})},
    });
}

TEST_F(TradMathTest, DivisionAndModuloByConstantsCompute)
{
    const regsyms_t &R = regsyms(u_);
    // Several of these change meaning with the signedness: 0xFFF6 is 65526 or -10, 0x8000 is 32768
    // or -32768. Zero is left out because C defines no result for it.
    const uint32_t constants[] = {1, 2, 3, 10, 16, 256, 512, 0x8000, 0x7FFF, 0xFFF6, 0xFFF0, 0xFFFE, 0xFFFF, 0xC000};
    for (int is_signed = 0; is_signed < 2; is_signed++)
        for (const ozx_sim_place_t &p : places())
            for (uint32_t k : constants)
                for (int mod = 0; mod < 2; mod++) {
                    ocode_t *code = mod ? ozxMOD16A_Iconst(ozx_out(7), is_signed, p.sym(R), p.offset(), 1, static_cast<int32_t>(k))
                                        : ozxDIV16A_Iconst(ozx_out(7), is_signed, p.sym(R), p.offset(), 1, static_cast<int32_t>(k));
                    for (uint32_t v : kValues16) {
                        SCOPED_TRACE(std::string(p.name()) + (is_signed ? " signed " : " unsigned ") + (mod ? "% " : "/ ") +
                                     std::to_string(k) + " of " + std::to_string(v));
                        uint32_t want;
                        if (is_signed) {
                            // Both operands are widened to int before dividing, so the host
                            // computes C's truncating result: 0xFFF0 / 10 is -16 / 10 = -1, masked
                            // below to 0xFFFF.
                            int32_t a = static_cast<int32_t>(sext(v, 2)), b = static_cast<int32_t>(sext(k, 2));
                            // The quotient would be 32768, which a signed 16-bit value cannot
                            // hold. The pair is skipped for the modulo as well.
                            if (a == -32768 && b == -1)
                                continue;
                            want = static_cast<uint32_t>(mod ? a % b : a / b) & 0xFFFF;
                        } else {
                            want = mod ? v % k : v / k;
                        }
                        ozx_sim_t s = sim();
                        p.put(s, v, 2);
                        ASSERT_TRUE(s.run(code));
                        EXPECT_EQ(p.get(s, 2), want);
                        expect_pointer_home(s, p);
                    }
                    objFree(u(), code);
                }
}

// ------------------------------------------------------------ 16 bits, variables

TEST_F(TradMathTest, LibraryCallsOfTwoValues)
{
    // These sequences load the operands, call the routine and store the result. B is loaded before
    // A unless one operand already sits in a math register, and such an operand is not copied
    // again.
    const regsyms_t &R = regsyms(u_);
    // Multiplication commutes, so when one factor is already in A the other simply goes to B. For
    // a signed modulo the divisor's top byte waits in TABLAT across the call, and its bit 7 then
    // decides the negation: 7 % -2 comes back as -1, the bit is set, and negating gives 1. A
    // divisor read from program memory has just left that byte in TABLAT, so no extra copy
    // appears.
    expect_cases({
        {"x *= y", ozxMUL16A(ozx_out(7), x, 0, f, 0),
         cat({mv("f", "__BARGB1"), mv("f + 1", "__BARGB1 + 1"), mv("x", "__AARGB1"), mv("x + 1", "__AARGB1 + 1"),
              call("FXM1616U"), mv("__AARGB3", "x"), mv("__AARGB3 + 1", "x + 1")})},
        {"x *= the A registers: x goes to B", ozxMUL16A(ozx_out(7), x, 0, R.AARGB1sym, 0),
         cat({mv("x", "__BARGB1"), mv("x + 1", "__BARGB1 + 1"), call("FXM1616U"), mv("__AARGB3", "x"),
              mv("__AARGB3 + 1", "x + 1")})},
        {"x /= the B registers", ozxDIV16A(ozx_out(7), 0, x, 0, R.BARGB1sym, 0),
         cat({mv("x", "__AARGB1"), mv("x + 1", "__AARGB1 + 1"), call("FXD1616U"), mv("__AARGB1", "x"),
              mv("__AARGB1 + 1", "x + 1")})},
        {"signed x %= y saves the divisor's sign", ozxMOD16A(ozx_out(7), 1, 0, x, 0, f, 0),
         cat({mv("f", "__BARGB1"), mv("f + 1", "__BARGB1 + 1"), mv("x", "__AARGB1"), mv("x + 1", "__AARGB1 + 1"),
              mv("__BARGB1 + 1", "TABLAT"), call("FXD1616S"),
              {"btfbc TABLAT, 7, 6", "comf __REMB1, 1, 0", "comf __REMB1 + 1, 1, 0", "incf __REMB1, 1, 0", "movlw 0",
               "addwfc __REMB1 + 1, 1, 0"},
              mv("__REMB1", "x"), mv("__REMB1 + 1", "x + 1")})},
        {"signed %= a divisor in program memory: its top byte is in TABLAT",
         ozxMOD16A(ozx_out(7), 1, 0, x, 0, R.TBLPTRDEREFsym, 0),
         cat({{"tblrdpostinc"}, mv("TABLAT", "__BARGB1"), {"tblrdpostdec"}, mv("TABLAT", "__BARGB1 + 1"),
              mv("x", "__AARGB1"), mv("x + 1", "__AARGB1 + 1"), call("FXD1616S"),
              {"btfbc TABLAT, 7, 6", "comf __REMB1, 1, 0", "comf __REMB1 + 1, 1, 0", "incf __REMB1, 1, 0", "movlw 0",
               "addwfc __REMB1 + 1, 1, 0"},
              mv("__REMB1", "x"), mv("__REMB1 + 1", "x + 1")})},
        {"the unused literal load", ozxLoadLW(ozx_out(7), 9), {"movlw 9"}},
    });
}

TEST_F(TradMathTest, LibraryCallsOfTwoValuesCompute)
{
    const regsyms_t &R = regsyms(u_);
    for (int is_signed = 0; is_signed < 2; is_signed++)
        for (const ozx_sim_place_t &p : places())
            for (int op = 0; op < 3; op++) {
                // op 0 is multiply, 1 divide and 2 modulo. The multiply generator takes no
                // signedness, so both passes of the outer loop build the same product.
                ocode_t *code = op == 0   ? ozxMUL16A(ozx_out(7), p.sym(R), p.offset(), y, 0)
                                : op == 1 ? ozxDIV16A(ozx_out(7), is_signed, p.sym(R), p.offset(), y, 0)
                                          : ozxMOD16A(ozx_out(7), is_signed, 0, p.sym(R), p.offset(), y, 0);
                for (uint32_t v : kValues16)
                    for (uint32_t d : kValues16) {
                        // C leaves division by zero undefined, and the modelled divide asserts
                        // that its divisor is not 0.
                        if (d == 0)
                            continue;
                        uint32_t want;
                        if (op == 0) {
                            want = (v * d) & 0xFFFF;
                        } else if (is_signed) {
                            int32_t a = static_cast<int32_t>(sext(v, 2)), b = static_cast<int32_t>(sext(d, 2));
                            if (a == -32768 && b == -1)
                                continue;
                            // Masking turns a negative result back into its 16-bit pattern, for
                            // example -7 % 2 = -1 into 0xFFFF, to match what the model reads back.
                            want = static_cast<uint32_t>(op == 1 ? a / b : a % b) & 0xFFFF;
                        } else {
                            want = op == 1 ? v / d : v % d;
                        }
                        SCOPED_TRACE(std::string(p.name()) + " op " + std::to_string(op) + (is_signed ? " signed " : " ") +
                                     std::to_string(v) + ", " + std::to_string(d));
                        ozx_sim_t s = sim();
                        p.put(s, v, 2);
                        // The right operand is set after the left one in a model of its own, so a
                        // run sees exactly this pair.
                        s.set(y, 0, d, 2);
                        ASSERT_TRUE(s.run(code));
                        EXPECT_EQ(p.get(s, 2), want);
                        expect_pointer_home(s, p);
                    }
                objFree(u(), code);
            }
}

// The count in W is not taken modulo 8: an 8-bit value shifted by 8 to 15
// is 0, as C has it.
TEST_F(TradMathTest, ByteShiftByWCountsUpToFifteen)
{
    ocode_t *code = ozxSHL8InPlaceByW(ozx_out(7), x, 0, 0);
    for (uint32_t count = 0; count < 16; count++)
        for (uint32_t v : {0x01u, 0x81u, 0xFFu}) {
            ozx_sim_t s = sim();
            s.set(x, 0, v, 1);
            // The generated code expects its count in W on entry and loads nothing itself.
            s.w = static_cast<uint8_t>(count);
            ASSERT_TRUE(s.run(code));
            // The wanted value is computed in 32 bits and then cut to a byte: 0x81 << 1 = 0x102
            // gives 0x02, and 0xFF << 8 gives 0.
            EXPECT_EQ(s.get(x, 0, 1), (v << count) & 0xFF) << count;
        }
    objFree(u(), code);
}

// ------------------------------------------------------------ floats in program memory

TEST_F(TradMathTest, FloatIncrementInProgramMemory)
{
    // A step on a float in program memory is read to A, 1.0 to B, call the library, write back.
    // TBLPTR has to survive the call, because the write-back still needs it.
    const regsyms_t &R = regsyms(u_);
    // Three reads advance the pointer and the fourth does not, so it ends on the top byte, where
    // the write-back begins.
    const Lines read = cat({{"tblrdpostinc"}, mv("TABLAT", "__AARGB2"), {"tblrdpostinc"}, mv("TABLAT", "__AARGB2 + 1"),
                            {"tblrdpostinc"}, mv("TABLAT", "__AARGB2 + 2"), {"tblrd"}, mv("TABLAT", "__AARGB2 + 3")});
    // The bytes of 1.0f, low first: 0x3F800000 is 0, 0, 128, 63.
    const Lines one = {"clrf __BARGB2, 0", "clrf __BARGB2 + 1, 0", "movlw 128", "movwf __BARGB2 + 2, 0", "movlw 63",
                       "movwf __BARGB2 + 3, 0"};
    // Pushes the three pointer bytes on the stack that FSR1 addresses. After each push FSR1 points
    // at the next free byte.
    const Lines save = cat({mv("TBLPTRL", "POSTINC1"), mv("TBLPTRH", "POSTINC1"), mv("TBLPTRU", "POSTINC1")});
    // Pops in the opposite order. FSR1 is one past the last pushed byte, so the dummy movf
    // POSTDEC1 first steps it back and INDF1 then reads. After three rounds FSR1 is where it
    // started.
    const Lines restore = cat({{"movf POSTDEC1, 1, 0"}, mv("INDF1", "TBLPTRU"), {"movf POSTDEC1, 1, 0"}, mv("INDF1", "TBLPTRH"),
                               {"movf POSTDEC1, 1, 0"}, mv("INDF1", "TBLPTRL")});
    // Writes from the top byte downwards. The last write leaves the pointer alone, so TBLPTR ends
    // on the first byte again.
    const Lines write = cat({mv("__AARGB2 + 3", "TABLAT"), {"tblwtpostdec"}, mv("__AARGB2 + 2", "TABLAT"), {"tblwtpostdec"},
                             mv("__AARGB2 + 1", "TABLAT"), {"tblwtpostdec"}, mv("__AARGB2", "TABLAT"), {"tblwt"}});
    expect_cases({
        {"++f", ozxPreIncROMFloat(ozx_out(7)), cat({read, one, save, call("FPA32"), restore, write})},
        {"--f", ozxPreDecROMFloat(ozx_out(7)), cat({read, one, save, call("FPS32"), restore, write})},
    });

    // One operator with its outcome for a start value of 1.5. The postfix flag says whether the
    // old value is expected in y. The numbers are exact in binary, so whole bit patterns can be
    // compared.
    struct Form {
        const char *what;
        ocode_t *code;
        float want_new;
        bool postfix;
    };
    const Form forms[] = {
        {"++f", ozxPreIncROMFloat(ozx_out(7)), 2.5f, false},
        {"--f", ozxPreDecROMFloat(ozx_out(7)), 0.5f, false},
        {"f++", ozxPstIncROMFloat(ozx_out(7), y, 0), 2.5f, true},
        {"f--", ozxPstDecROMFloat(ozx_out(7), y, 0), 0.5f, true},
    };
    for (const Form &form : forms) {
        SCOPED_TRACE(form.what);
        ozx_sim_t s = sim();
        float old = 1.5f;
        uint32_t bits, want;
        std::memcpy(&bits, &old, 4);
        std::memcpy(&want, &form.want_new, 4);
        ozx_sim_t::put(s.rom, 8, bits, 4);
        s.set_tblptr(8);
        // A marker that the prefix forms must leave in place, since they have no value location;
        // the postfix forms overwrite it with the old value.
        s.set(y, 0, 0xDEADBEEF, 4);
        // Kept to show that the pushes and pops around the library call balance.
        uint32_t fsr1 = s.fsr1;
        ASSERT_TRUE(s.run(form.code));
        EXPECT_EQ(ozx_sim_t::take(s.rom, 8, 4), want);
        // The modelled routine set TBLPTR to 0x30, so finding 8 here shows that the save and
        // restore worked and the write-back walked home.
        EXPECT_EQ(s.tblptr(), 8u);
        EXPECT_EQ(s.fsr1, fsr1);
        // The new value is left in the A registers by the postfix forms too, which is why the case
        // where those registers are the value location needs a test of its own, below.
        EXPECT_EQ(s.get(R.AARGB2sym, 0, 4), want);
        EXPECT_EQ(s.get(y, 0, 4), form.postfix ? bits : 0xDEADBEEF);
        objFree(u(), form.code);
    }
}

// A postfix step whose value goes to __AARGB2 itself keeps the old value
// there, the routine's result notwithstanding.
TEST_F(TradMathTest, FloatPostfixStepIntoTheMathRegisters)
{
    // Here the library's operand and result registers are also where the old value must end up.
    // The old value has to outlive both the call and the write-back, or the stepped value would be
    // found there.
    const regsyms_t &R = regsyms(u_);
    for (bool up : {true, false}) {
        SCOPED_TRACE(up ? "f++" : "f--");
        ocode_t *code = up ? ozxPstIncROMFloat(ozx_out(7), R.AARGB2sym, 0) : ozxPstDecROMFloat(ozx_out(7), R.AARGB2sym, 0);
        ozx_sim_t s = sim();
        const float old = 1.5f, stepped = up ? 2.5f : 0.5f;
        uint32_t bits, want;
        std::memcpy(&bits, &old, 4);
        std::memcpy(&want, &stepped, 4);
        ozx_sim_t::put(s.rom, 8, bits, 4);
        s.set_tblptr(8);
        uint32_t fsr1 = s.fsr1;
        ASSERT_TRUE(s.run(code));
        EXPECT_EQ(ozx_sim_t::take(s.rom, 8, 4), want);
        // Program memory holds the stepped value while the registers hold the original 1.5, so the
        // two checks cannot both pass if the values were mixed up.
        EXPECT_EQ(s.get(R.AARGB2sym, 0, 4), bits);
        EXPECT_EQ(s.tblptr(), 8u);
        EXPECT_EQ(s.fsr1, fsr1);
        objFree(u(), code);
    }
}

// ------------------------------------------------------------ 3 and 4 bytes

const uint32_t kValuesLong[] = {0,        1,          2,          7,          0x80,       0xFF,       0x100,      0x12345,
                                0x7FFFFF, 0x800000,   0xFFFFFF,   0x7FFFFFFF, 0x80000000, 0xDEADBEEF, 0xFFFFFFF0, 0xFFFFFFFF};

// Serves operands of 3 and 4 bytes; a size other than 4 is treated as 3.
uint32_t mask_of(int n)
{
    return n == 4 ? 0xFFFFFFFFu : 0xFFFFFFu;
}

// C's result of v op d on n-byte operands (op 0 *, 1 /, 2 %); false when C
// leaves it undefined.
bool c_result(int op, bool is_signed, int n, uint32_t v, uint32_t d, uint32_t &out)
{
    // Callers pass full 32-bit test values, so for 3 bytes the top byte is dropped first:
    // 0xDEADBEEF counts as 0xADBEEF. A divisor such as 0x80000000 thereby becomes 0 and is
    // rejected below.
    uint32_t m = mask_of(n);
    v &= m;
    d &= m;
    if (op == 0) {
        // The sign plays no part, because the low n bytes of the product are the same either way.
        // Multiplying in 64 bits keeps the intermediate value exact.
        out = static_cast<uint32_t>(static_cast<uint64_t>(v) * d) & m;
        return true;
    }
    if (d == 0)
        return false;
    if (!is_signed) {
        out = op == 1 ? v / d : v % d;
        return true;
    }
    int64_t a = sext(v, n), b = sext(d, n);
    // The smallest n-byte value divided by -1 has no n-byte result: for 3 bytes, -0x800000 / -1
    // would be 0x800000.
    if (b == -1 && a == -(int64_t(1) << (8 * n - 1)))
        return false;
    // A negative result is returned as its n-byte pattern. For n = 3, 0xFFFFF9 / 2 is -7 / 2 = -3,
    // that is 0xFFFFFD.
    out = static_cast<uint32_t>(op == 1 ? a / b : a % b) & m;
    return true;
}

// Every pair of test values that C defines for the operation.
template <typename Check> void each_defined_pair(int op, bool is_signed, int n, Check check)
{
    // v and d reach the check unmasked, while want is already cut to n bytes. A check has to mask
    // the operands itself or store only n bytes of them. A fatal assertion inside it ends that one
    // call, and the loop goes on.
    for (uint32_t v : kValuesLong)
        for (uint32_t d : kValuesLong) {
            uint32_t want;
            if (c_result(op, is_signed, n, v, d, want))
                check(v, d, want);
        }
}

// Moves n bytes in ascending order. Byte 0 is printed without an offset and the rest as " + i", so
// both names must be plain symbols that start at offset 0.
Lines mv_n(int n, const std::string &from, const std::string &to)
{
    Lines out;
    for (int i = 0; i < n; i++) {
        std::string k = i == 0 ? "" : " + " + std::to_string(i);
        Lines one = mv(from + k, to + k);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

TEST_F(TradMathTest, WideLibraryCallSequences)
{
    // The wide forms follow the same load, call and store pattern, with registers chosen by width:
    // 24-bit operands start at __AARGB2 and __BARGB2, 32-bit ones at __AARGB3 and __BARGB3. The
    // low bytes of a product are found at __AARGB5 or __AARGB7.
    const regsyms_t &R = regsyms(u_);
    // A null symbol in the value location's place means that the remainder is stored only in the
    // operand.
    symbol_t *none = nullptr;
    // An unsigned remainder by 0x1000 keeps twelve bits: byte 0 is untouched, byte 1 is masked
    // with 15 and the rest are cleared. With a value location each byte is also copied or cleared
    // there as it is finished. Operands at FSR0 or in program memory are read upwards, without
    // stepping past the last byte, and written back downwards, so the pointer ends where it began.
    expect_cases({
        {"24-bit product of B and a variable: the variable goes to A", ozxMULLong(ozx_out(7), 3, R.BARGB2sym, 0, y, 0),
         cat({mv_n(3, "y", "__AARGB2"), call("FXM2424U")})},
        {"24-bit product of two variables", ozxMULLong(ozx_out(7), 3, x, 0, y, 0),
         cat({mv_n(3, "x", "__AARGB2"), mv_n(3, "y", "__BARGB2"), call("FXM2424U")})},
        {"32-bit x *= 6", ozxMULLongA_Iconst(ozx_out(7), 4, x, 0, 0, 6),
         cat({{"movlw 6", "movwf __BARGB3, 0", "clrf __BARGB3 + 1, 0", "clrf __BARGB3 + 2, 0", "clrf __BARGB3 + 3, 0"},
              mv_n(4, "x", "__AARGB3"), call("FXM3232"), mv_n(4, "__AARGB7", "x")})},
        {"signed 32-bit x /= 4 through the library", ozxDIVLongA_Iconst(ozx_out(7), 1, 4, x, 0, 0, 4),
         cat({{"movlw 4", "movwf __BARGB3, 0", "clrf __BARGB3 + 1, 0", "clrf __BARGB3 + 2, 0", "clrf __BARGB3 + 3, 0"},
              mv_n(4, "x", "__AARGB3"), call("FXD3232S"), mv_n(4, "__AARGB3", "x")})},
        // A value in B (the divisor of an outer division) is not overwritten
        // by the constant: a product takes the constant in A, a quotient or
        // a remainder moves the value to A first.
        {"B *= 6", ozxMULLongA_Iconst(ozx_out(7), 4, R.BARGB3sym, 0, 0, 6),
         cat({{"movlw 6", "movwf __AARGB3, 0", "clrf __AARGB3 + 1, 0", "clrf __AARGB3 + 2, 0", "clrf __AARGB3 + 3, 0"},
              call("FXM3232"), mv_n(4, "__AARGB7", "__BARGB3")})},
        {"B /= 6", ozxDIVLongA_Iconst(ozx_out(7), 0, 4, R.BARGB3sym, 0, 0, 6),
         cat({mv_n(4, "__BARGB3", "__AARGB3"),
              {"movlw 6", "movwf __BARGB3, 0", "clrf __BARGB3 + 1, 0", "clrf __BARGB3 + 2, 0", "clrf __BARGB3 + 3, 0"},
              call("FXD3232U"), mv_n(4, "__AARGB3", "__BARGB3")})},
        {"B %= 6", ozxMODLongA_Iconst(ozx_out(7), 0, 4, none, 0, 0, R.BARGB3sym, 0, 0, 6),
         cat({mv_n(4, "__BARGB3", "__AARGB3"),
              {"movlw 6", "movwf __BARGB3, 0", "clrf __BARGB3 + 1, 0", "clrf __BARGB3 + 2, 0", "clrf __BARGB3 + 3, 0"},
              call("FXD3232U"), mv_n(4, "__REMB3", "__BARGB3")})},
        {"x /= 0: nothing", ozxDIVLongA_Iconst(ozx_out(7), 1, 4, x, 0, 0, 0), {}},
        {"x %= 0: nothing", ozxMODLongA_Iconst(ozx_out(7), 0, 4, y, 0, 0, x, 0, 0, 0), {}},
        {"signed 24-bit remainder of two values", ozxMODLong(ozx_out(7), 1, 3, x, 0, R.INDF2sym, 2),
         cat({mv_n(3, "x", "__AARGB2"), {"movlw 2"}, mv("PLUSW2", "__BARGB2"), {"movlw 3"}, mv("PLUSW2", "__BARGB2 + 1"),
              {"movlw 4"}, mv("PLUSW2", "__BARGB2 + 2"), mv("__BARGB2 + 2", "TABLAT"), call("FXD2424S"),
              {"btfbc TABLAT, 7, 7", "movlw 0", "negf __REMB2, 0", "comf __REMB2 + 1, 1, 0", "addwfc __REMB2 + 1, 1, 0",
               "comf __REMB2 + 2, 1, 0", "addwfc __REMB2 + 2, 1, 0"}})},
        {"signed 32-bit x %= y", ozxMODLongA(ozx_out(7), 1, 4, 0, x, 0, y, 0),
         cat({mv_n(4, "y", "__BARGB3"), mv_n(4, "x", "__AARGB3"), mv("__BARGB3 + 3", "TABLAT"), call("FXD3232S"),
              {"btfbc TABLAT, 7, 10", "comf __REMB3, 1, 0", "comf __REMB3 + 1, 1, 0", "comf __REMB3 + 2, 1, 0",
               "comf __REMB3 + 3, 1, 0", "incf __REMB3, 1, 0", "movlw 0", "addwfc __REMB3 + 1, 1, 0",
               "addwfc __REMB3 + 2, 1, 0", "addwfc __REMB3 + 3, 1, 0"},
              mv_n(4, "__REMB3", "x")})},
        {"24-bit x *= y at FSR0 walks back", ozxMULLongA(ozx_out(7), 3, R.INDF0sym, 0, y, 0),
         cat({mv_n(3, "y", "__BARGB2"), mv("POSTINC0", "__AARGB2"), mv("POSTINC0", "__AARGB2 + 1"),
              mv("INDF0", "__AARGB2 + 2"), call("FXM2424U"), mv("__AARGB5 + 2", "POSTDEC0"), mv("__AARGB5 + 1", "POSTDEC0"),
              mv("__AARGB5", "INDF0")})},
        {"24-bit x /= B in program memory walks back", ozxDIVLongA(ozx_out(7), 0, 3, R.TBLPTRDEREFsym, 0, R.BARGB2sym, 0),
         cat({{"tblrdpostinc"}, mv("TABLAT", "__AARGB2"), {"tblrdpostinc"}, mv("TABLAT", "__AARGB2 + 1"), {"tblrd"},
              mv("TABLAT", "__AARGB2 + 2"), call("FXD2424U"), mv("__AARGB2 + 2", "TABLAT"), {"tblwtpostdec"},
              mv("__AARGB2 + 1", "TABLAT"), {"tblwtpostdec"}, mv("__AARGB2", "TABLAT"), {"tblwt"}})},
        {"unsigned 32-bit x %= 0x1000", ozxMODLongA_Iconst(ozx_out(7), 0, 4, none, 0, 0, x, 0, 0, 0x1000),
         {"movlw 15", "andwf x + 1, 1, 0", "clrf x + 2, 0", "clrf x + 3, 0"}},
        {"the same with a value location", ozxMODLongA_Iconst(ozx_out(7), 0, 4, y, 0, 0, x, 0, 0, 0x1000),
         cat({mv("x", "y"), {"movlw 15", "andwf x + 1, 1, 0"}, mv("x + 1", "y + 1"),
              {"clrf x + 2, 0", "clrf y + 2, 0", "clrf x + 3, 0", "clrf y + 3, 0"}})},
        {"a value location that is the destination counts as none",
         ozxMODLongA_Iconst(ozx_out(7), 0, 4, x, 0, 0, x, 0, 0, 0x1000),
         {"movlw 15", "andwf x + 1, 1, 0", "clrf x + 2, 0", "clrf x + 3, 0"}},
        {"at FSR0 with a value location", ozxMODLongA_Iconst(ozx_out(7), 0, 4, y, 0, 0, R.INDF0sym, 0, 0, 0x1000),
         cat({mv("POSTINC0", "y"), {"movlw 15", "andwf INDF0, 1, 0"}, mv("POSTINC0", "y + 1"),
              {"clrf POSTINC0, 0", "clrf y + 2, 0", "clrf POSTINC0, 0", "clrf y + 3, 0"}})},
        {"signed x %= -3 always negates", ozxMODLongA_Iconst(ozx_out(7), 1, 4, y, 0, 0, x, 0, 0, -3),
         cat({{"movlw 253", "movwf __BARGB3, 0", "setf __BARGB3 + 1, 0", "setf __BARGB3 + 2, 0", "setf __BARGB3 + 3, 0"},
              mv_n(4, "x", "__AARGB3"), call("FXD3232S"),
              {"comf __REMB3, 1, 0", "comf __REMB3 + 1, 1, 0", "comf __REMB3 + 2, 1, 0", "comf __REMB3 + 3, 1, 0",
               "incf __REMB3, 1, 0", "movlw 0", "addwfc __REMB3 + 1, 1, 0", "addwfc __REMB3 + 2, 1, 0",
               "addwfc __REMB3 + 3, 1, 0"},
              mv_n(4, "__REMB3", "x"), mv_n(4, "__REMB3", "y")})},
    });
    // Shifts and negations, no library.
    for (ocode_t *code : {ozxDIVLongA_Iconst(ozx_out(7), 0, 4, x, 0, 0, 0x10000), ozxMULLongA_Iconst(ozx_out(7), 4, x, 0, 0, -8),
                          ozxMODLongA_Iconst(ozx_out(7), 1, 4, none, 0, 0, x, 0, 0, -1)}) {
        // An unsigned division by 0x10000, a product with -8 and a signed remainder by -1, which
        // is 0, can be done without the library. The search looks for "call" anywhere in a printed
        // line, so it finds any routine.
        for (const std::string &l : lines_of(code))
            EXPECT_EQ(l.find("call"), std::string::npos) << l;
        objFree(u(), code);
    }
}

TEST_F(TradMathTest, WideCompoundFormsCompute)
{
    const regsyms_t &R = regsyms(u_);
    // The width changes what these constants mean. 0xFFF000 is -0x1000 in 3 signed bytes but a
    // positive number in 4, and 0xFFFFFFFD is -3 in both. 0x80000000 has no bits left in 3 bytes,
    // so it acts as 0 there and the division checks skip it.
    const uint32_t constants[] = {0, 1, 2, 3, 6, 4, 8, 0x1000, 0x10000, 0x800000, 0x80000000, 0xFFFFFFFD, 0xFFFFFFF8,
                                  0xFFFFFFFF, 0xFFFFF000, 0xFFF000, 0xFFFFFF, 0x7FFFFF};
    for (int n = 3; n <= 4; n++)
        for (int is_signed = 0; is_signed < 2; is_signed++)
            for (const ozx_sim_place_t &p : places())
                for (int op = 0; op < 3; op++) {
                    SCOPED_TRACE(std::to_string(n) + " bytes " + p.name() + (is_signed ? " signed" : " unsigned") +
                                 " op " + std::to_string(op));
                    // By a variable.
                    ocode_t *code = op == 0   ? ozxMULLongA(ozx_out(7), n, p.sym(R), p.offset(), y, 0)
                                    : op == 1 ? ozxDIVLongA(ozx_out(7), is_signed, n, p.sym(R), p.offset(), y, 0)
                                              : ozxMODLongA(ozx_out(7), is_signed, n, 0, p.sym(R), p.offset(), y, 0);
                    // The list is captured by reference and run once per pair, so it may be freed
                    // only after the loop over the pairs returns.
                    each_defined_pair(op, is_signed, n, [&](uint32_t v, uint32_t d, uint32_t want) {
                        ozx_sim_t s = sim();
                        // The place gets the value already cut to n bytes, because
                        // each_defined_pair hands over the full 32-bit test value.
                        p.put(s, v & mask_of(n), n);
                        s.set(y, 0, d, n);
                        ASSERT_TRUE(s.run(code));
                        EXPECT_EQ(p.get(s, n), want) << v << " op " << d;
                        expect_pointer_home(s, p);
                    });
                    objFree(u(), code);
                    // By a constant; the remainder also into a value location.
                    for (uint32_t k : constants) {
                        // The remainder form also receives offset 4 of f as its value location,
                        // which lets the operand and the copy be checked separately further down.
                        ocode_t *kc = op == 0   ? ozxMULLongA_Iconst(ozx_out(7), n, p.sym(R), p.offset(), 1, static_cast<int32_t>(k))
                                      : op == 1 ? ozxDIVLongA_Iconst(ozx_out(7), is_signed, n, p.sym(R), p.offset(), 1,
                                                                     static_cast<int32_t>(k))
                                                : ozxMODLongA_Iconst(ozx_out(7), is_signed, n, f, 4, 1, p.sym(R), p.offset(), 1,
                                                                     static_cast<int32_t>(k));
                        for (uint32_t v : kValuesLong) {
                            uint32_t want;
                            // Skips a zero divisor and the overflowing quotient. The list was
                            // still generated, so the generator itself runs for these constants as
                            // well.
                            if (!c_result(op, is_signed, n, v, k, want))
                                continue;
                            ozx_sim_t s = sim();
                            p.put(s, v & mask_of(n), n);
                            ASSERT_TRUE(s.run(kc));
                            EXPECT_EQ(p.get(s, n), want) << v << " op " << k;
                            // A product or quotient is the pointer's value
                            // again; a remainder goes to a location of its own.
                            if (op != 2) {
                                SCOPED_TRACE("constant " + std::to_string(k));
                                expect_pointer_home(s, p);
                            }
                            if (op == 2) {
                                // The value location must hold the same remainder as the operand,
                                // whether it came from a mask, a negation or the library.
                                EXPECT_EQ(s.get(f, 4, n), want) << v << " % " << k;
                            }
                        }
                        objFree(u(), kc);
                    }
                }
}

TEST_F(TradMathTest, WideTwoValueFormsCompute)
{
    // These forms leave their result in the math registers instead of storing it to an operand, so
    // the tests read it from there.
    const regsyms_t &R = regsyms(u_);
    // An operand that may be a variable, a stack slot or a math register. The offset is passed to
    // the generator.
    struct Operand {
        const char *what;
        symbol_t *sym;
        int32_t offset;
    };
    for (int n = 3; n <= 4; n++) {
        // The starting register depends on the width, as the low byte of an n-byte value is in the
        // register numbered n - 1.
        symbol_t *A = n == 3 ? R.AARGB2sym : R.AARGB3sym, *B = n == 3 ? R.BARGB2sym : R.BARGB3sym;
        symbol_t *Rem = n == 3 ? R.REMB2sym : R.REMB3sym, *P = n == 3 ? R.AARGB5sym : R.AARGB7sym;
        // The stack operand is INDF2 with offset 4, which generated code reaches through PLUSW2
        // after loading the byte offset into W. Its value is placed at byte 4 of the frame below.
        const Operand firsts[] = {{"variable", x, 0}, {"stack", R.INDF2sym, 4}, {"A", A, 0}, {"B", B, 0}};
        const Operand seconds[] = {{"variable", y, 0}, {"B", B, 0}, {"A", A, 0}};
        for (int is_signed = 0; is_signed < 2; is_signed++)
            for (int op = 0; op < 3; op++)
                for (const Operand &a : firsts)
                    for (const Operand &b : seconds) {
                        // Division takes its dividend only from A or memory and its
                        // divisor only from B or memory; both in one register pair
                        // is no operation at all.
                        if (a.sym == b.sym || (op != 0 && (a.sym == B || b.sym == A)))
                            continue;
                        SCOPED_TRACE(std::to_string(n) + " bytes op " + std::to_string(op) + (is_signed ? " signed " : " ") +
                                     a.what + ", " + b.what);
                        ocode_t *code = op == 0   ? ozxMULLong(ozx_out(7), n, a.sym, a.offset, b.sym, b.offset)
                                        : op == 1 ? ozxDIVLong(ozx_out(7), is_signed, n, a.sym, a.offset, b.sym, b.offset)
                                                  : ozxMODLong(ozx_out(7), is_signed, n, a.sym, a.offset, b.sym, b.offset);
                        each_defined_pair(op, is_signed, n, [&](uint32_t v, uint32_t d, uint32_t want) {
                            ozx_sim_t s = sim();
                            // INDF2 stands for an address rather than for storage, so the value
                            // goes into the frame memory and not into a register of that name.
                            if (a.sym == R.INDF2sym)
                                ozx_sim_t::put(s.frame, 4, v, n);
                            else
                                s.set(a.sym, 0, v, n);
                            s.set(b.sym, 0, d, n);
                            ASSERT_TRUE(s.run(code));
                            // The product is read at P, the quotient at A, where it replaced the
                            // dividend, and the remainder at its own registers.
                            EXPECT_EQ(s.get(op == 0 ? P : op == 1 ? A : Rem, 0, n), want) << v << " op " << d;
                        });
                        objFree(u(), code);
                    }
    }
}

TEST_F(TradMathTest, WideComparisons)
{
    // Neither comparison stores a value: the answer is a flag. Equality leaves Z set, and the
    // order leaves C clear when the first operand is less.
    const regsyms_t &R = regsyms(u_);
    // Equality leaves at the first differing byte with Z clear. The signed order first compares
    // sign bits. If they are equal, a subtraction with borrow over the bytes sets C. If they
    // differ, rlcf moves the second operand's sign into C: for -1 against 5 that sign is 0, C is
    // clear, so less. At FSR0 the top byte is fetched through PLUSW0, which leaves the pointer on
    // byte 0 for the subtraction.
    expect_cases({
        {"24-bit equality of two variables", ozxEqual(ozx_out(7), 3, x, 0, 0, f, 0, 1),
         {"movf x, 0, 0", "movlb high( f )", "xorwf f, 0, 1", "bnz L", "movf x + 1, 0, 0", "movlb high( f )",
          "xorwf f + 1, 0, 1", "bnz L", "movf x + 2, 0, 0", "movlb high( f )", "xorwf f + 2, 0, 1", "bnz L", "<label>"}},
        {"signed 32-bit order", ozxCompareLong(ozx_out(7), 1, 4, x, 0, 0, y, 0, 0),
         {"movf x + 3, 0, 0", "xorwf y + 3, 0, 0", "btfbc WREG, 7, 3", "rlcf y + 3, 0, 0", "bra L", "movf y, 0, 0",
          "subwf x, 0, 0", "movf y + 1, 0, 0", "subwfb x + 1, 0, 0", "movf y + 2, 0, 0", "subwfb x + 2, 0, 0",
          "movf y + 3, 0, 0", "subwfb x + 3, 0, 0", "<label>"}},
        {"signed order against a value at FSR0", ozxCompareLong(ozx_out(7), 1, 3, x, 0, 0, R.INDF0sym, 0, 0),
         cat({{"movlw 2"}, mv("PLUSW0", "PRODL"),
              {"movf x + 2, 0, 0", "xorwf PRODL, 0, 0", "btfbc WREG, 7, 3", "rlcf PRODL, 0, 0", "bra L",
               "movf POSTINC0, 0, 0", "subwf x, 0, 0", "movf POSTINC0, 0, 0", "subwfb x + 1, 0, 0", "movf POSTINC0, 0, 0",
               "subwfb x + 2, 0, 0", "<label>"}})},
    });
    const ozx_sim_place_t var_x{SIM_VAR, x}, var_f{SIM_VAR, f}, fsr0{SIM_FSR0, nullptr}, rom{SIM_ROM, nullptr};
    // At most one side of a pair goes through a pointer, and both the first and the second
    // position are covered for FSR0 and program memory.
    const std::pair<ozx_sim_place_t, ozx_sim_place_t> pairs[] = {{var_x, var_f}, {fsr0, var_f}, {var_x, fsr0}, {rom, var_f},
                                                                  {var_x, rom}};
    for (int n = 3; n <= 4; n++)
        for (int is_signed = 0; is_signed < 2; is_signed++)
            for (const auto &pq : pairs) {
                const ozx_sim_place_t &p = pq.first, &q = pq.second;
                bool in_rom = p.where == SIM_ROM || q.where == SIM_ROM;
                SCOPED_TRACE(std::to_string(n) + " bytes " + p.name() + " against " + q.name() +
                             (is_signed ? " signed" : " unsigned"));
                // The bank flag is 1 just for f; x and the pointer operands get 0.
                ocode_t *eq = ozxEqual(ozx_out(7), n, p.sym(R), p.offset(), p.where == SIM_VAR && p.var == f, q.sym(R),
                                       q.offset(), q.where == SIM_VAR && q.var == f);
                // A signed order with an operand in program memory makes the generator stop with
                // an internal error, so no list is built for it and only equality is checked.
                ocode_t *lt = is_signed && in_rom
                                  ? nullptr
                                  : ozxCompareLong(ozx_out(7), is_signed, n, p.sym(R), p.offset(), p.var == f, q.sym(R),
                                                   q.offset(), q.var == f);
                for (uint32_t a : kValuesLong)
                    for (uint32_t b : kValuesLong) {
                        uint32_t m = mask_of(n);
                        ozx_sim_t s = sim();
                        p.put(s, a & m, n);
                        q.put(s, b & m, n);
                        ASSERT_TRUE(s.run(eq));
                        EXPECT_EQ(s.z, (a & m) == (b & m)) << a << " == " << b;
                        if (lt == nullptr)
                            continue;
                        // The equality code may have moved a pointer, so the order runs on a
                        // second model with the operands placed anew.
                        ozx_sim_t t = sim();
                        p.put(t, a & m, n);
                        q.put(t, b & m, n);
                        ASSERT_TRUE(t.run(lt));
                        bool less = is_signed ? sext(a, n) < sext(b, n) : (a & m) < (b & m);
                        // C is the inverted borrow of the subtraction: 2 - 7 borrows, C is 0, and
                        // the first operand is less.
                        EXPECT_EQ(!t.c, less) << a << " < " << b;
                    }
                objFree(u(), eq);
                objFree(u(), lt);
            }
}

TEST_F(TradMathTest, SignedComparisonInProgramMemoryIsAnInternalError)
{
    // The generator has to refuse such an operand on either side, instead of emitting a comparison
    // that gives a wrong answer. EXPECT_DEATH runs the call in a child process, so the test
    // program survives the abort; the message must appear on standard error.
    const regsyms_t &R = regsyms(u_);
    EXPECT_DEATH(ozxCompareLong(ozx_out(7), 1, 4, R.TBLPTRDEREFsym, 0, 0, x, 0, 0), "Internal compiler error");
    EXPECT_DEATH(ozxCompareLong(ozx_out(7), 1, 4, x, 0, 0, R.TBLPTRDEREFsym, 0, 0), "Internal compiler error");
}

} // namespace

} // namespace ozx_math_trad_tests
