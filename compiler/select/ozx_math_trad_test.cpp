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

namespace {

// The bit tests print as "btfbc SYM, bit, N" (the generic printer has no
// form for them).
Lines lines_of(const ocode_t *list)
{
    Lines out = ozx_lines_plain(list);
    size_t i = 0;
    for (const ocode_t *n = list; n != nullptr; n = n->next, i++) {
        if (n->type != OC_BTFBC)
            continue;
        const auto &t = n->data.branch.data;
        out[i] = std::string("btfbc ") + t.file.sym->name + ", " + std::to_string(t.bit) + ", " +
                 std::to_string(n->data.branch.literal);
    }
    return out;
}

struct Case {
    const char *what;
    ocode_t *code;
    Lines lines;
};

void expect_cases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lines_of(c.code), c.lines);
        objFree(c.code);
    }
}

Lines cat(std::initializer_list<Lines> parts)
{
    Lines out;
    for (const Lines &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Lines mv(const std::string &from, const std::string &to)
{
    return {"movff " + from, "word2 " + to};
}

Lines call(const std::string &routine)
{
    return {"call " + routine + ", 0", "word2 " + routine};
}

int64_t sext(uint32_t v, int n)
{
    uint32_t sign = 1u << (8 * n - 1), mask = n >= 4 ? 0xFFFFFFFFu : (1u << (8 * n)) - 1;
    v &= mask;
    return (v & sign) ? static_cast<int64_t>(v) - static_cast<int64_t>(mask) - 1 : static_cast<int64_t>(v);
}

class TradMathTest : public OzxVarsTest {
protected:
    // A core model with the math registers laid out as the library lays
    // them out and the library's routines.
    ozx_sim_t sim()
    {
        ozx_sim_t s;
        const symbol_t *base = AARGB7sym;
        symbol_t *const a[] = {AARGB0sym, AARGB1sym, AARGB2sym, AARGB3sym,
                               AARGB4sym, AARGB5sym, AARGB6sym, AARGB7sym};
        symbol_t *const b[] = {BARGB0sym, BARGB1sym, BARGB2sym, BARGB3sym};
        symbol_t *const r[] = {REMB0sym, REMB1sym, REMB2sym, REMB3sym};
        for (int k = 0; k < 8; k++)
            s.aliases[a[k]] = {base, 7 - k};
        s.aliases[AEXPsym] = {base, 8};
        for (int k = 0; k < 4; k++) {
            s.aliases[r[k]] = {base, 3 - k};
            s.aliases[b[k]] = {base, 12 - k};
        }
        s.aliases[BEXPsym] = {base, 13};
        auto multiply = [](int n, symbol_t *A, symbol_t *B, symbol_t *P) {
            return [=](ozx_sim_t &m) {
                uint64_t p = static_cast<uint64_t>(m.get(A, 0, n)) * m.get(B, 0, n);
                m.set(P, 0, static_cast<uint32_t>(p), 4);
                m.set(P, 4, static_cast<uint32_t>(p >> 32), 2 * n - 4);
            };
        };
        // A signed division truncates; its remainder is |a| mod |b|, negated
        // when the signs differ.
        auto divide = [](int n, bool is_signed, symbol_t *A, symbol_t *B, symbol_t *R) {
            return [=](ozx_sim_t &m) {
                uint32_t x = m.get(A, 0, n), y = m.get(B, 0, n);
                ASSERT_NE(y, 0u);
                uint32_t q, rem;
                if (is_signed) {
                    int64_t sx = sext(x, n), sy = sext(y, n);
                    q = static_cast<uint32_t>(sx / sy);
                    int64_t mag = std::llabs(sx) % std::llabs(sy);
                    rem = static_cast<uint32_t>((sx < 0) != (sy < 0) ? -mag : mag);
                } else {
                    q = x / y;
                    rem = x % y;
                }
                m.set(A, 0, q, n);
                m.set(R, 0, rem, n);
            };
        };
        s.routines[FXM1616Usym] = multiply(2, AARGB1sym, BARGB1sym, AARGB3sym);
        s.routines[FXM2424Usym] = multiply(3, AARGB2sym, BARGB2sym, AARGB5sym);
        s.routines[FXM3232sym] = multiply(4, AARGB3sym, BARGB3sym, AARGB7sym);
        s.routines[FXD1616Usym] = divide(2, false, AARGB1sym, BARGB1sym, REMB1sym);
        s.routines[FXD1616Ssym] = divide(2, true, AARGB1sym, BARGB1sym, REMB1sym);
        s.routines[FXD2424Usym] = divide(3, false, AARGB2sym, BARGB2sym, REMB2sym);
        s.routines[FXD2424Ssym] = divide(3, true, AARGB2sym, BARGB2sym, REMB2sym);
        s.routines[FXD3232Usym] = divide(4, false, AARGB3sym, BARGB3sym, REMB3sym);
        s.routines[FXD3232Ssym] = divide(4, true, AARGB3sym, BARGB3sym, REMB3sym);
        // The float routines move TBLPTR and change W.
        auto fp = [](float sign) {
            return [=](ozx_sim_t &m) {
                uint32_t a = m.get(AARGB2sym, 0, 4), b = m.get(BARGB2sym, 0, 4);
                float fa, fb;
                std::memcpy(&fa, &a, 4);
                std::memcpy(&fb, &b, 4);
                float r = fa + sign * fb;
                uint32_t bits;
                std::memcpy(&bits, &r, 4);
                m.set(AARGB2sym, 0, bits, 4);
                m.set_tblptr(0x30);
                m.w = 0x5A;
            };
        };
        s.routines[FPA32sym] = fp(1.0f);
        s.routines[FPS32sym] = fp(-1.0f);
        return s;
    }
    std::vector<ozx_sim_place_t> places() const
    {
        return {{SIM_VAR, f}, {SIM_FSR0, nullptr}, {SIM_ROM, nullptr}};
    }
    static void expect_pointer_home(const ozx_sim_t &s, const ozx_sim_place_t &p)
    {
        if (p.where == SIM_FSR0) {
            EXPECT_EQ(s.fsr0(), 8u);
        }
        if (p.where == SIM_ROM) {
            EXPECT_EQ(s.tblptr(), 8u);
        }
    }
};

const uint32_t kValues16[] = {0,      1,      2,      7,      0x7F,   0x80,   0xFF,   0x100,
                              0x1234, 0x7FFF, 0x8000, 0x8001, 0xABCD, 0xFFF0, 0xFFFE, 0xFFFF};

// ------------------------------------------------------------ 16 bits, constants

TEST_F(TradMathTest, MultiplicationByConstantsInline)
{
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
        {"PROD *= 5 works in __AARGB1", ozxMUL16A_Iconst(ozx_out(7), PRODLsym, 0, 0, 5),
         cat({mv("PRODL", "__AARGB1"), mv("PRODL + 1", "__AARGB1 + 1"), {"movlw 5", "mulwf __AARGB1 + 1, 0"},
              mv("PRODL", "__AARGB1 + 1"), {"movlw 5", "mulwf __AARGB1, 0"}, mv("PRODL", "__AARGB1"),
              {"movf PRODL + 1, 0, 0", "addwf __AARGB1 + 1, 1, 0"}, mv("__AARGB1", "PRODL"),
              mv("__AARGB1 + 1", "PRODL + 1")})},
        {"program memory, low factor 0", ozxMUL16A_Iconst(ozx_out(7), TBLPTRDEREFsym, 0, 0, 0x300),
         cat({{"tblrdpostinc", "movlw 3", "mulwf TABLAT, 0"}, mv("PRODL", "TABLAT"),
              {"tblwtpostdec", "clrf TABLAT, 0", "tblwt"}})},
        {"program memory, low factor 1", ozxMUL16A_Iconst(ozx_out(7), TBLPTRDEREFsym, 0, 0, 0x201),
         {"tblrdpostinc", "movlw 2", "mulwf TABLAT, 0", "movf PRODL, 0, 0", "tblrd", "addwf TABLAT, 1, 0", "tblwtpostdec"}},
    });
}

TEST_F(TradMathTest, MultiplicationByConstantsComputes)
{
    const uint32_t constants[] = {0, 1, 3, 5, 8, 0x101, 0x103, 0x180, 0x201, 0x203, 0x300, 0x1234, 0xFFFC, 0xFFFF};
    for (const ozx_sim_place_t &p : places()) {
        for (uint32_t k : constants) {
            ocode_t *code = ozxMUL16A_Iconst(ozx_out(7), p.sym(), p.offset(), 1, static_cast<int32_t>(k));
            for (uint32_t v : kValues16) {
                SCOPED_TRACE(std::string(p.name()) + " k " + std::to_string(k) + " v " + std::to_string(v));
                ozx_sim_t s = sim();
                p.put(s, v, 2);
                ASSERT_TRUE(s.run(code));
                EXPECT_EQ(p.get(s, 2), (v * k) & 0xFFFF);
                expect_pointer_home(s, p);
            }
            objFree(code);
        }
    }
}

TEST_F(TradMathTest, DivisionAndModuloByConstants)
{
    const Lines store16 = cat({{"movlw 16", "movwf __BARGB1, 0", "clrf __BARGB1 + 1, 0"}});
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
        {"unsigned % 16 through FSR0", ozxMOD16A_Iconst(ozx_out(7), 0, INDF0sym, 0, 0, 16),
         {"movlw 15", "andwf POSTINC0, 1, 0", "clrf POSTDEC0, 0"}},
        {"unsigned % 512 through FSR0", ozxMOD16A_Iconst(ozx_out(7), 0, INDF0sym, 0, 0, 512),
         {"movf POSTINC0, 1, 0", "movlw 1", "andwf POSTDEC0, 1, 0"}},
        {"unsigned % 16 in program memory", ozxMOD16A_Iconst(ozx_out(7), 0, TBLPTRDEREFsym, 0, 0, 16),
         {"tblrd", "movlw 15", "andwf TABLAT, 1, 0", "tblwtpostinc", "clrf TABLAT, 0", "tblwtpostdec"}},
        {"unsigned % 512 in program memory", ozxMOD16A_Iconst(ozx_out(7), 0, TBLPTRDEREFsym, 0, 0, 512),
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
    const uint32_t constants[] = {1, 2, 3, 10, 16, 256, 512, 0x8000, 0x7FFF, 0xFFF6, 0xFFF0, 0xFFFE, 0xFFFF, 0xC000};
    for (int is_signed = 0; is_signed < 2; is_signed++)
        for (const ozx_sim_place_t &p : places())
            for (uint32_t k : constants)
                for (int mod = 0; mod < 2; mod++) {
                    ocode_t *code = mod ? ozxMOD16A_Iconst(ozx_out(7), is_signed, p.sym(), p.offset(), 1, static_cast<int32_t>(k))
                                        : ozxDIV16A_Iconst(ozx_out(7), is_signed, p.sym(), p.offset(), 1, static_cast<int32_t>(k));
                    for (uint32_t v : kValues16) {
                        SCOPED_TRACE(std::string(p.name()) + (is_signed ? " signed " : " unsigned ") + (mod ? "% " : "/ ") +
                                     std::to_string(k) + " of " + std::to_string(v));
                        uint32_t want;
                        if (is_signed) {
                            int32_t a = static_cast<int32_t>(sext(v, 2)), b = static_cast<int32_t>(sext(k, 2));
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
                    objFree(code);
                }
}

// ------------------------------------------------------------ 16 bits, variables

TEST_F(TradMathTest, LibraryCallsOfTwoValues)
{
    expect_cases({
        {"x *= y", ozxMUL16A(ozx_out(7), x, 0, f, 0),
         cat({mv("f", "__BARGB1"), mv("f + 1", "__BARGB1 + 1"), mv("x", "__AARGB1"), mv("x + 1", "__AARGB1 + 1"),
              call("FXM1616U"), mv("__AARGB3", "x"), mv("__AARGB3 + 1", "x + 1")})},
        {"x *= the A registers: x goes to B", ozxMUL16A(ozx_out(7), x, 0, AARGB1sym, 0),
         cat({mv("x", "__BARGB1"), mv("x + 1", "__BARGB1 + 1"), call("FXM1616U"), mv("__AARGB3", "x"),
              mv("__AARGB3 + 1", "x + 1")})},
        {"x /= the B registers", ozxDIV16A(ozx_out(7), 0, x, 0, BARGB1sym, 0),
         cat({mv("x", "__AARGB1"), mv("x + 1", "__AARGB1 + 1"), call("FXD1616U"), mv("__AARGB1", "x"),
              mv("__AARGB1 + 1", "x + 1")})},
        {"signed x %= y saves the divisor's sign", ozxMOD16A(ozx_out(7), 1, 0, x, 0, f, 0),
         cat({mv("f", "__BARGB1"), mv("f + 1", "__BARGB1 + 1"), mv("x", "__AARGB1"), mv("x + 1", "__AARGB1 + 1"),
              mv("__BARGB1 + 1", "TABLAT"), call("FXD1616S"),
              {"btfbc TABLAT, 7, 6", "comf __REMB1, 1, 0", "comf __REMB1 + 1, 1, 0", "incf __REMB1, 1, 0", "movlw 0",
               "addwfc __REMB1 + 1, 1, 0"},
              mv("__REMB1", "x"), mv("__REMB1 + 1", "x + 1")})},
        {"signed %= a divisor in program memory: its top byte is in TABLAT",
         ozxMOD16A(ozx_out(7), 1, 0, x, 0, TBLPTRDEREFsym, 0),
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
    for (int is_signed = 0; is_signed < 2; is_signed++)
        for (const ozx_sim_place_t &p : places())
            for (int op = 0; op < 3; op++) {
                ocode_t *code = op == 0   ? ozxMUL16A(ozx_out(7), p.sym(), p.offset(), y, 0)
                                : op == 1 ? ozxDIV16A(ozx_out(7), is_signed, p.sym(), p.offset(), y, 0)
                                          : ozxMOD16A(ozx_out(7), is_signed, 0, p.sym(), p.offset(), y, 0);
                for (uint32_t v : kValues16)
                    for (uint32_t d : kValues16) {
                        if (d == 0)
                            continue;
                        uint32_t want;
                        if (op == 0) {
                            want = (v * d) & 0xFFFF;
                        } else if (is_signed) {
                            int32_t a = static_cast<int32_t>(sext(v, 2)), b = static_cast<int32_t>(sext(d, 2));
                            if (a == -32768 && b == -1)
                                continue;
                            want = static_cast<uint32_t>(op == 1 ? a / b : a % b) & 0xFFFF;
                        } else {
                            want = op == 1 ? v / d : v % d;
                        }
                        SCOPED_TRACE(std::string(p.name()) + " op " + std::to_string(op) + (is_signed ? " signed " : " ") +
                                     std::to_string(v) + ", " + std::to_string(d));
                        ozx_sim_t s = sim();
                        p.put(s, v, 2);
                        s.set(y, 0, d, 2);
                        ASSERT_TRUE(s.run(code));
                        EXPECT_EQ(p.get(s, 2), want);
                        expect_pointer_home(s, p);
                    }
                objFree(code);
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
            s.w = static_cast<uint8_t>(count);
            ASSERT_TRUE(s.run(code));
            EXPECT_EQ(s.get(x, 0, 1), (v << count) & 0xFF) << count;
        }
    objFree(code);
}

// ------------------------------------------------------------ floats in program memory

TEST_F(TradMathTest, FloatIncrementInProgramMemory)
{
    const Lines read = cat({{"tblrdpostinc"}, mv("TABLAT", "__AARGB2"), {"tblrdpostinc"}, mv("TABLAT", "__AARGB2 + 1"),
                            {"tblrdpostinc"}, mv("TABLAT", "__AARGB2 + 2"), {"tblrd"}, mv("TABLAT", "__AARGB2 + 3")});
    const Lines one = {"clrf __BARGB2, 0", "clrf __BARGB2 + 1, 0", "movlw 128", "movwf __BARGB2 + 2, 0", "movlw 63",
                       "movwf __BARGB2 + 3, 0"};
    const Lines save = cat({mv("TBLPTRL", "POSTINC1"), mv("TBLPTRH", "POSTINC1"), mv("TBLPTRU", "POSTINC1")});
    const Lines restore = cat({{"movf POSTDEC1, 1, 0"}, mv("INDF1", "TBLPTRU"), {"movf POSTDEC1, 1, 0"}, mv("INDF1", "TBLPTRH"),
                               {"movf POSTDEC1, 1, 0"}, mv("INDF1", "TBLPTRL")});
    const Lines write = cat({mv("__AARGB2 + 3", "TABLAT"), {"tblwtpostdec"}, mv("__AARGB2 + 2", "TABLAT"), {"tblwtpostdec"},
                             mv("__AARGB2 + 1", "TABLAT"), {"tblwtpostdec"}, mv("__AARGB2", "TABLAT"), {"tblwt"}});
    expect_cases({
        {"++f", ozxPreIncROMFloat(ozx_out(7)), cat({read, one, save, call("FPA32"), restore, write})},
        {"--f", ozxPreDecROMFloat(ozx_out(7)), cat({read, one, save, call("FPS32"), restore, write})},
    });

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
        s.set(y, 0, 0xDEADBEEF, 4);
        uint32_t fsr1 = s.fsr1;
        ASSERT_TRUE(s.run(form.code));
        EXPECT_EQ(ozx_sim_t::take(s.rom, 8, 4), want);
        EXPECT_EQ(s.tblptr(), 8u);
        EXPECT_EQ(s.fsr1, fsr1);
        EXPECT_EQ(s.get(AARGB2sym, 0, 4), want);
        EXPECT_EQ(s.get(y, 0, 4), form.postfix ? bits : 0xDEADBEEF);
        objFree(form.code);
    }
}

} // namespace
