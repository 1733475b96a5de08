// 2-byte operations: the printed sequences of the routines, and what they
// compute on the core model for every kind of location.
#include "ozx_ops.h"

#include <gtest/gtest.h>

#include "ozx_sim_testutil.h"
#include "ozx_testutil.h"
#include "pcodell.h"

namespace {

// The tests come in two kinds that lean on each other: tables that pin the exact printed
// instructions for chosen arguments, and loops that run the generated code on the core model and
// compare the result with host arithmetic. A deliberate change of an instruction sequence breaks
// the first kind only; a wrong result shows in the second.
class Ozx16Test : public OzxVarsTest {
protected:
    // With `slot` false the list stops at three places, so routines tested through `places(false)`
    // are run on a variable, through FSR0 and in program memory, but not on a stack slot.
    std::vector<ozx_sim_place_t> places(bool slot = true) const
    {
        // Only the variable carries a symbol of its own; for the rest the symbol and offset handed
        // to a routine come from `sym(R)` and `offset()`.
        std::vector<ozx_sim_place_t> p = {{SIM_VAR, x}, {SIM_FSR0, nullptr}, {SIM_ROM, nullptr}};
        if (slot)
            p.push_back({SIM_SLOT, nullptr});
        return p;
    }
};


// The value initialisation zeroes every field not set here. The constant is returned by value, and
// callers that need a pointer keep it in a named local and pass its address.
gcnst_t int_const(int32_t v)
{
    gcnst_t c{};
    c.type = INT_CONST;
    c.value.ival = v;
    return c;
}

// Only the sum can carry out of the width, so only it is masked: 0xFFFF + 0x0001 gives 0x10000
// and, with mask 0xFFFF, 0. The other operators stay in range as long as both operands do. Every
// other code falls into exclusive or, so callers must work out subtraction themselves.
uint32_t apply(int cop, uint32_t a, uint32_t b, uint32_t mask)
{
    switch (cop) {
    case B_ADD: return (a + b) & mask;
    case B_AND: return a & b;
    case B_OR: return a | b;
    default: return a ^ b;
    }
}

// The pointer of a value through FSR0 or in program memory is back at
// the low byte.
void expect_pointer_home(ozx_sim_t &s, const ozx_sim_place_t &p)
{
    // The value's low byte is expected at address 8, so code that stepped on to the high byte and
    // did not step back ends at 9 and fails. Variables and stack slots pass through without a
    // check.
    if (p.where == SIM_FSR0) {
        EXPECT_EQ(s.fsr0(), 8u);
    }
    if (p.where == SIM_ROM) {
        EXPECT_EQ(s.tblptr(), 8u);
    }
}

// The values sit on byte and sign borders: 0x00FF + 1 must carry into the high byte, 0x0100 - 1
// must borrow from it, 0x8000 has only the sign bit set, and 0xFFFF wraps to 0 when 1 is added.
const uint32_t kValues[] = {0x0000, 0x0001, 0x00FF, 0x0100, 0x1234, 0x8000, 0xFFFF, 0xA5C3};

} // namespace

TEST_F(Ozx16Test, OperationsIntoW)
{
    const regsyms_t &R = regsyms(u_);
    // The low byte of 0x1200 is 0, so an or with it changes nothing there and the byte is just
    // loaded; the high byte shows up as the decimal 18 in the expected text.
    gcnst_t c = int_const(0x1200), amp = int_const(0xFF);
    // Bytes go low first, and the carry must survive from `addwf` to `addwfc`; the `movwf`,
    // `movlw`, `movlb` and `movf` between them leave it alone. For 0x1234 the bytes are 52 and 18.
    // When the destination is FSR0 and the source is read through it, the low result waits in
    // INDF1: writing FSR0L at once would move the pointer before the high byte is read.
    ozx_expect_cases({
        {"and 255, one byte: only loaded", ozxopLiteral16(ozx_out(7), B_AND, 1, nullptr, 0, 0, 255, f, 0, 1),
         {"movlb high( f )", "movf f, 0, 1"}},
        {"add into a destination", ozxopLiteral16(ozx_out(7), B_ADD, 2, y, 0, 0, 0x1234, x, 0, 0),
         {"movlw 52", "addwf x, 0, 0", "movwf y, 0", "movlw 18", "addwfc x + 1, 0, 0", "movwf y + 1, 0"}},
        {"in place", ozxopLiteral16(ozx_out(7), B_XOR, 2, x, 0, 0, 0x0102, x, 0, 0),
         {"movlw 2", "xorwf x, 1, 0", "movlw 1", "xorwf x + 1, 1, 0"}},
        {"or with a low byte 0: only loaded", ozxopGconst16(ozx_out(7), B_OR, 2, y, 0, 0, &c, x, 0, 0),
         {"movf x, 0, 0", "movwf y, 0", "movlw 18", "iorwf x + 1, 0, 0", "movwf y + 1, 0"}},
        {"and 255 constant", ozxopGconst16(ozx_out(7), B_AND, 1, nullptr, 0, 0, &amp, x, 0, 0), {"movf x, 0, 0"}},
        {"two sources", ozxopF16(ozx_out(7), B_ADD, 2, f, 0, 1, x, 0, 0, y, 0, 0),
         {"movf x, 0, 0", "addwf y, 0, 0", "movlb high( f )", "movwf f, 1", "movf x + 1, 0, 0",
          "addwfc y + 1, 0, 0", "movlb high( f + 1 )", "movwf f + 1, 1"}},
        {"through FSR0 onto the stack", ozxopF16(ozx_out(7), B_AND, 2, R.POSTDEC1sym, 0, 0, x, 0, 0, R.POSTINC0sym, 0, 0),
         {"movf x, 0, 0", "andwf POSTINC0, 0, 0", "movwf POSTDEC1, 0", "movf x + 1, 0, 0", "andwf POSTINC0, 0, 0",
          "movwf POSTDEC1, 0"}},
        {"into FSR0 while reading through it", ozxopF16(ozx_out(7), B_ADD, 2, R.FSR0Lsym, 0, 0, x, 0, 0, R.POSTINC0sym, 0, 0),
         {"movf x, 0, 0", "addwf POSTINC0, 0, 0", "movwf INDF1, 0", "movf x + 1, 0, 0", "addwfc POSTINC0, 0, 0",
          "movwf FSR0H, 0", "movff INDF1", "word2 FSR0L"}},
    });
}

TEST_F(Ozx16Test, CompoundAssignments)
{
    const regsyms_t &R = regsyms(u_);
    // Bytes of the constant that change nothing are skipped. Adding 0x100 has low byte 0, so no
    // carry can arise and one `incf` of the high byte is enough; adding 1 still needs `addwfc`
    // with 0 for the carry. The constant 0x10000 is 0 in 16 bits and yields no code. Through FSR0
    // an untouched high byte still costs a `movf POSTDEC0`, which writes the byte back and returns
    // the pointer. Setting all bits of a byte in program memory needs no `tblrd` first, as nothing
    // of the old byte is kept.
    ozx_expect_cases({
        {"add 1 banked", ozxcop16A_Iconst(ozx_out(7), B_ADD, f, 0, 1, 1),
         {"movlb high( f )", "incf f, 1, 1", "movlb high( f + 1 )", "movlw 0", "addwfc f + 1, 1, 1"}},
        {"add 0x100: the high byte alone, no carry", ozxcop16A_Iconst(ozx_out(7), B_ADD, x, 0, 0, 0x100),
         {"incf x + 1, 1, 0"}},
        {"add 0x201", ozxcop16A_Iconst(ozx_out(7), B_ADD, x, 0, 0, 0x201),
         {"incf x, 1, 0", "movlw 2", "addwfc x + 1, 1, 0"}},
        {"and 0xFF00 through FSR0", ozxcop16A_Iconst(ozx_out(7), B_AND, R.INDF0sym, 0, 0, 0xFF00),
         {"clrf POSTINC0, 0", "movf POSTDEC0, 1, 0"}},
        {"or 0x80FF in program memory", ozxcop16A_Iconst(ozx_out(7), B_OR, R.TBLPTRDEREFsym, 0, 0, 0x80FF),
         {"setf TABLAT, 0", "tblwtpostinc", "tblrd", "bsf TABLAT, 7, 0", "tblwtpostdec"}},
        {"identity: nothing", ozxcop16A_Iconst(ozx_out(7), B_AND, x, 0, 0, 0xFFFF), {}},
        {"subtract 1", ozxSUB16A_Iconst(ozx_out(7), x, 0, 0, 1), {"decf x, 1, 0", "movlw 0", "subwfb x + 1, 1, 0"}},
        {"subtract 0x300", ozxSUB16A_Iconst(ozx_out(7), x, 0, 0, 0x300), {"movlw 3", "subwf x + 1, 1, 0"}},
        {"subtract 0: nothing", ozxSUB16A_Iconst(ozx_out(7), x, 0, 0, 0x10000), {}},
        {"variable op= variable", ozxcop16A(ozx_out(7), B_XOR, f, 0, 1, x, 0, 0),
         {"movf x, 0, 0", "movlb high( f )", "xorwf f, 1, 1", "movf x + 1, 0, 0", "movlb high( f + 1 )",
          "xorwf f + 1, 1, 1"}},
        {"through FSR0", ozxcop16A(ozx_out(7), B_ADD, R.INDF0sym, 0, 0, f, 0, 1),
         {"movlb high( f )", "movf f, 0, 1", "addwf POSTINC0, 1, 0", "movf f + 1, 0, 1", "addwfc POSTDEC0, 1, 0"}},
        {"program memory minus a variable", ozxSUB16A(ozx_out(7), R.TBLPTRDEREFsym, 0, 0, x, 0, 0),
         {"movf x, 0, 0", "tblrd", "subwf TABLAT, 1, 0", "tblwtpostinc", "movf x + 1, 0, 0", "tblrd",
          "subwfb TABLAT, 1, 0", "tblwtpostdec"}},
        {"variable from program memory", ozxcop16A(ozx_out(7), B_OR, x, 0, 0, R.TBLPTRDEREFsym, 0, 0),
         {"tblrdpostinc", "movf TABLAT, 0, 0", "iorwf x, 1, 0", "tblrdpostinc", "movf TABLAT, 0, 0", "iorwf x + 1, 1, 0"}},
    });
}

TEST_F(Ozx16Test, CompoundAssignmentsWithConstantsCompute)
{
    const regsyms_t &R = regsyms(u_);
    // The bytes include 0, 1, 0xFF, a single set bit (0x80) and a single clear bit (0x7F), the
    // patterns for which a shorter instruction may replace the general one, besides ordinary ones
    // such as 0x1234.
    const uint32_t constants[] = {0x0000, 0x0001, 0x00FF, 0x0100, 0xFF00, 0xFFFF, 0x0080, 0xFF7F, 0x1234, 0x0101};
    for (const ozx_sim_place_t &p : places()) {
        for (uint32_t k : constants) {
            // The loop counter itself is passed as the operator, so this relies on B_ADD, B_AND,
            // B_OR and B_XOR having the values 0 to 3.
            for (int op = 0; op < 5; op++) { // the four operators, then subtraction
                ocode_t *code = op < 4 ? ozxcop16A_Iconst(ozx_out(7), op, p.sym(R), p.offset(), 0, static_cast<int32_t>(k))
                                       : ozxSUB16A_Iconst(ozx_out(7), p.sym(R), p.offset(), 0, static_cast<int32_t>(k));
                // The code depends on the place, operator and constant but not on the value, so it
                // is generated once, run for all values, and freed after the last run. Each run
                // gets a fresh core, so no register or flag carries over.
                for (uint32_t v : kValues) {
                    SCOPED_TRACE(std::string(p.name()) + " op " + std::to_string(op) + " k " + std::to_string(k) +
                                 " v " + std::to_string(v));
                    ozx_sim_t s(u_);
                    p.put(s, v, 2);
                    ASSERT_TRUE(s.run(code));
                    // Subtraction wraps in unsigned arithmetic before the mask: 0 - 1 becomes
                    // 0xFFFF.
                    uint32_t want = op < 4 ? apply(op, v, k, 0xFFFF) : (v - k) & 0xFFFF;
                    EXPECT_EQ(p.get(s, 2), want);
                    expect_pointer_home(s, p);
                }
                objFree(u(), code);
            }
        }
    }
}

TEST_F(Ozx16Test, CompoundAssignmentsBetweenLocationsCompute)
{
    const regsyms_t &R = regsyms(u_);
    for (const ozx_sim_place_t &p : places()) {
        for (int op = 0; op < 5; op++) {
            ocode_t *code = op < 4 ? ozxcop16A(ozx_out(7), op, p.sym(R), p.offset(), 0, y, 0, 0)
                                   : ozxSUB16A(ozx_out(7), p.sym(R), p.offset(), 0, y, 0, 0);
            for (uint32_t v : kValues) {
                SCOPED_TRACE(std::string(p.name()) + " op " + std::to_string(op) + " v " + std::to_string(v));
                ozx_sim_t s(u_);
                p.put(s, v, 2);
                // The low byte 0xFF forces carries and borrows. 0x0001 + 0x01FF adds 0x01 and 0xFF
                // to 0x00 with carry, then 0 + 1 + 1, giving 0x0200. 0x0100 - 0x01FF borrows in
                // the low byte and gives 0xFF01.
                s.set(y, 0, 0x01FF, 2);
                ASSERT_TRUE(s.run(code));
                EXPECT_EQ(p.get(s, 2), op < 4 ? apply(op, v, 0x01FF, 0xFFFF) : (v - 0x01FF) & 0xFFFF);
                expect_pointer_home(s, p);
            }
            objFree(u(), code);
        }
    }
}

TEST_F(Ozx16Test, MultiplicationSequences)
{
    const regsyms_t &R = regsyms(u_);
    // Three byte products make the result: low by low in full, and the low halves of the two cross
    // products added to the high byte; high by high would fall outside 16 bits. For 0x1234 *
    // 0x0101 the low product is 0x34 and the cross sum 0x12 + 0x34 = 0x46, so 0x4634. When the
    // destination is a factor, the high byte is built first and the low byte replaced last, since
    // all products but one need it. A square needs its old high byte twice, hence the copy in
    // INDF1. For PROD the result grows on the stack, because each `mulwf` overwrites PROD.
    ozx_expect_cases({
        {"into a third location", ozxMul16(ozx_out(7), f, 0, 1, x, 0, y, 0),
         {"movff y", "word2 WREG", "mulwf x, 0", "movff PRODL", "word2 f", "movff PRODH", "word2 f + 1",
          "mulwf x + 1, 0", "movf PRODL, 0, 0", "movlb high( f + 1 )", "addwf f + 1, 1, 1", "movff y + 1",
          "word2 WREG", "movlb high( x )", "mulwf x, 0", "movf PRODL, 0, 0", "movlb high( f + 1 )",
          "addwf f + 1, 1, 1"}},
        {"onto the first factor", ozxMul16(ozx_out(7), x, 0, 0, x, 0, y, 0),
         {"movff y", "word2 WREG", "mulwf x + 1, 0", "movff PRODL", "word2 x + 1", "movff y + 1", "word2 WREG",
          "mulwf x, 0", "movf PRODL, 0, 0", "addwf x + 1, 1, 0", "movff y", "word2 WREG", "mulwf x, 0",
          "movff PRODL", "word2 x", "movf PRODH, 0, 0", "addwf x + 1, 1, 0"}},
        {"x = x * x copies a factor byte first", ozxMul16(ozx_out(7), x, 0, 0, x, 0, x, 0),
         {"movff x + 1", "word2 INDF1", "movff x + 1", "word2 WREG", "mulwf x, 0", "movff PRODL", "word2 x + 1",
          "movff x", "word2 WREG", "mulwf INDF1, 0", "movf PRODL, 0, 0", "addwf x + 1, 1, 0", "movff x",
          "word2 WREG", "mulwf x, 0", "movff PRODL", "word2 x", "movf PRODH, 0, 0", "addwf x + 1, 1, 0"}},
        {"into PROD through the stack", ozxMul16(ozx_out(7), R.PRODLsym, 0, 0, x, 0, y, 0),
         {"movff y", "word2 WREG", "mulwf x, 0", "movff PRODL", "word2 POSTINC1", "movff PRODH", "word2 INDF1",
          "mulwf x + 1, 0", "movf PRODL, 0, 0", "addwf INDF1, 1, 0", "movff y + 1", "word2 WREG", "mulwf x, 0",
          "movf PRODL, 0, 0", "addwf INDF1, 1, 0", "movff POSTDEC1", "word2 PRODH", "movff INDF1", "word2 PRODL"}},
    });
}

TEST_F(Ozx16Test, MultiplicationComputesEveryAliasing)
{
    const regsyms_t &R = regsyms(u_);
    struct Form {
        const char *what;
        symbol_t *d, *a, *b;
    };
    // The destination may be neither factor, either factor, both, or the product register itself.
    // Each form overwrites its inputs at a different moment, so each needs its own order of steps.
    const std::vector<Form> forms = {
        {"d = a * b", f, x, y}, {"a = a * b", x, x, y}, {"b = a * b", y, x, y},
        {"x = x * x", x, x, x}, {"d = a * a", f, x, x}, {"PROD = a * b", R.PRODLsym, x, y},
    };
    for (const Form &form : forms) {
        ocode_t *code = ozxMul16(ozx_out(7), form.d, 0, 0, form.a, 0, form.b, 0);
        for (uint32_t a : kValues) {
            for (uint32_t b : {0x0003u, 0x0101u, 0xFFFFu, 0x1234u}) {
                SCOPED_TRACE(std::string(form.what) + " " + std::to_string(a) + " " + std::to_string(b));
                ozx_sim_t s(u_);
                s.set(form.a, 0, a, 2);
                // When both factors are the same variable, a second `set` would overwrite the
                // first value, so `b` is left out and the expected result uses `a` twice.
                if (form.b != form.a)
                    s.set(form.b, 0, b, 2);
                uint32_t bv = form.b == form.a ? a : b;
                ASSERT_TRUE(s.run(code));
                // PROD is held in two separate registers of the model rather than in variable
                // memory, so its bytes are joined by hand.
                uint32_t got = form.d == R.PRODLsym ? s.prodl | (s.prodh << 8) : s.get(form.d, 0, 2);
                // The full product fits the 32-bit type, the largest being 0xFFFF * 0xFFFF =
                // 0xFFFE0001, so masking afterwards gives the exact 16-bit result, here 1.
                EXPECT_EQ(got, (a * bv) & 0xFFFF);
            }
        }
        objFree(u(), code);
    }
}

TEST_F(Ozx16Test, MultiplicationByConstants)
{
    const regsyms_t &R = regsyms(u_);
    // The constant picks the method. Powers of two become a shift loop, their negatives a negation
    // followed by the shift, and 257 adds the low byte to the high one, since x * 257 is x + (x <<
    // 8). The FSR0 case with 0x203 handles the high byte first: for 0x1234, 3 * 0x12 = 0x36, plus
    // 2 * 0x34 = 0x68 gives 0x9E, then 3 * 0x34 = 0x9C becomes the low byte with no carry up, so
    // 0x9E9C. Each pass moves the pointer up and back, so it ends on the low byte.
    ozx_expect_cases({
        {"by 8 is a shift by 3", ozxMUL16A_Iconst(ozx_out(7), x, 0, 0, 8),
         {"movlw 3", "bcf STATUS, 0, 0", "rlcf x, 1, 0", "rlcf x + 1, 1, 0", "decf WREG, 1, 0", "bnz -4"}},
        {"by -2 negates and shifts by 1", ozxMUL16A_Iconst(ozx_out(7), x, 0, 0, -2),
         {"negf x, 0", "comf x + 1, 1, 0", "movlw 0", "addwfc x + 1, 1, 0", "movlw 1", "bcf STATUS, 0, 0",
          "rlcf x, 1, 0", "rlcf x + 1, 1, 0", "decf WREG, 1, 0", "bnz -4"}},
        {"by 257", ozxMUL16A_Iconst(ozx_out(7), x, 0, 0, 257), {"movf x, 0, 0", "addwf x + 1, 1, 0"}},
        {"by 0 clears", ozxMUL16A_Iconst(ozx_out(7), x, 0, 0, 0), {"clrf x, 0", "clrf x + 1, 0"}},
        {"by 0x300", ozxMUL16A_Iconst(ozx_out(7), f, 0, 1, 0x300),
         {"movlb high( f )", "movlw 3", "mulwf f, 1", "movff PRODL", "word2 f + 1", "clrf f, 1"}},
        {"by 0x203 through FSR0", ozxMUL16A_Iconst(ozx_out(7), R.INDF0sym, 0, 0, 0x203),
         {"movlw 3", "mulwf PREINC0, 0", "movff PRODL", "word2 POSTDEC0", "movlw 2", "mulwf POSTINC0, 0",
          "movf PRODL, 0, 0", "addwf POSTDEC0, 1, 0", "movlw 3", "mulwf INDF0, 0", "movff PRODL", "word2 POSTINC0",
          "movf PRODH, 0, 0", "addwf POSTDEC0, 1, 0"}},
    });
}

TEST_F(Ozx16Test, MultiplicationByConstantsComputes)
{
    const regsyms_t &R = regsyms(u_);
    // Values near the top stand for small negatives modulo 0x10000: 0xFFFE acts as -2, 0xFFF8 as
    // -8 and 0xFFFF as -1, while 0x180 to 0x301 and 0x1234 have two nonzero bytes or a zero low
    // byte.
    const uint32_t constants[] = {0,     1,     2,      3,      5,      8,      255,    256,    257,
                                  0x180, 0x200, 0x203,  0x301,  0x1234, 0x8000, 0xFFFE, 0xFFF8, 0xFFFF};
    for (const ozx_sim_place_t &p : places(false)) {
        for (uint32_t k : constants) {
            ocode_t *code = ozxMUL16A_Iconst(ozx_out(7), p.sym(R), p.offset(), 0, static_cast<int32_t>(k));
            for (uint32_t v : kValues) {
                SCOPED_TRACE(std::string(p.name()) + " k " + std::to_string(k) + " v " + std::to_string(v));
                ozx_sim_t s(u_);
                p.put(s, v, 2);
                ASSERT_TRUE(s.run(code));
                EXPECT_EQ(p.get(s, 2), (v * k) & 0xFFFF);
                expect_pointer_home(s, p);
            }
            objFree(u(), code);
        }
        // A value in PROD itself.
        for (uint32_t k : constants) {
            SCOPED_TRACE("PROD k " + std::to_string(k));
            // The factor here lies in the registers that `mulwf` overwrites, so the routine must
            // keep what it still needs elsewhere before the first product.
            ocode_t *code = ozxMUL16A_Iconst(ozx_out(7), R.PRODLsym, 0, 0, static_cast<int32_t>(k));
            ozx_sim_t s(u_);
            s.prodl = 0x34;
            s.prodh = 0x12;
            ASSERT_TRUE(s.run(code));
            EXPECT_EQ(static_cast<uint32_t>(s.prodl | (s.prodh << 8)), (0x1234 * k) & 0xFFFF);
            objFree(u(), code);
        }
    }
}

TEST_F(Ozx16Test, ShiftSequences)
{
    const regsyms_t &R = regsyms(u_);
    // Branch numbers count instruction words from the branch itself: `bnz -4` lands on the `bcf`
    // four words earlier, so the carry is cleared on each pass, and `bz 6` lands just past the
    // loop. Any added instruction means changing both. Right shifts apply `andlw 15`, which also
    // sets the zero flag that `bz` tests. The signed loop reads the sign into the carry with
    // `rlcf`, whose result destroys W, so the count lives in INDF1: 0x8000 by 1 gives 0xC000. The
    // left shift called with a last argument of 1 has no zero test, so its count must not be 0.
    ozx_expect_cases({
        {"left by 8", ozxSHL16A_Iconst(ozx_out(7), x, 0, 0, 8), {"movff x", "word2 x + 1", "clrf x, 0"}},
        {"left by 16 clears", ozxSHL16A_Iconst(ozx_out(7), f, 0, 1, 16), {"movlb high( f )", "clrf f, 1", "clrf f + 1, 1"}},
        {"left by 0: nothing", ozxSHL16A_Iconst(ozx_out(7), x, 0, 0, 0), {}},
        {"left by 8 through FSR0", ozxSHL16A_Iconst(ozx_out(7), R.INDF0sym, 0, 0, 8),
         {"movf POSTINC0, 0, 0", "movwf POSTDEC0, 0", "clrf INDF0, 0"}},
        {"left by 8 in program memory", ozxSHL16A_Iconst(ozx_out(7), R.TBLPTRDEREFsym, 0, 0, 8),
         {"tblrdpostinc", "tblwtpostdec", "clrf TABLAT, 0", "tblwt"}},
        {"left by a banked count", ozxSHL16A(ozx_out(7), f, 0, 1, y, 0, 0, 0),
         {"movf y, 0, 0", "movlb high( f )", "movf WREG, 0, 0", "bz 6", "bcf STATUS, 0, 0", "rlcf f, 1, 1",
          "rlcf f + 1, 1, 1", "decf WREG, 1, 0", "bnz -4"}},
        {"left in program memory", ozxSHL16A(ozx_out(7), R.TBLPTRDEREFsym, 0, 0, R.WREGsym, 0, 0, 1),
         {"bcf STATUS, 0, 0", "tblrd", "rlcf TABLAT, 1, 0", "tblwtpostinc", "tblrd", "rlcf TABLAT, 1, 0", "tblwtpostdec",
          "decf WREG, 1, 0", "bnz -8"}},
        {"right unsigned", ozxSHR16A(ozx_out(7), 0, x, 0, 0, y, 0, 0),
         {"movf y, 0, 0", "andlw 15", "bz 6", "bcf STATUS, 0, 0", "rrcf x + 1, 1, 0", "rrcf x, 1, 0",
          "decf WREG, 1, 0", "bnz -4"}},
        {"right signed", ozxSHR16A(ozx_out(7), 1, f, 0, 1, R.WREGsym, 0, 0),
         {"andlw 15", "movlb high( f )", "bz 7", "movwf INDF1, 0", "rlcf f + 1, 0, 1", "rrcf f + 1, 1, 1",
          "rrcf f, 1, 1", "decf INDF1, 1, 0", "bnz -4"}},
        {"right unsigned through FSR0", ozxSHR16A(ozx_out(7), 0, R.INDF0sym, 0, 0, R.WREGsym, 0, 0),
         {"andlw 15", "bz 7", "movf PREINC0, 1, 0", "bcf STATUS, 0, 0", "rrcf POSTDEC0, 1, 0", "rrcf INDF0, 1, 0",
          "decf WREG, 1, 0", "bnz -5"}},
        // Zeros must enter from the top: the carry is cleared on every pass.
        {"right unsigned in program memory", ozxSHR16A(ozx_out(7), 0, R.TBLPTRDEREFsym, 0, 0, R.WREGsym, 0, 0),
         {"andlw 15", "bz 10", "tblrdpreinc", "bcf STATUS, 0, 0", "rrcf TABLAT, 1, 0", "tblwtpostdec", "tblrd",
          "rrcf TABLAT, 1, 0", "tblwt", "decf WREG, 1, 0", "bnz -8"}},
        {"right by 16 clears", ozxSHR16A_Iconst(ozx_out(7), 1, R.INDF0sym, 0, 0, 16),
         {"clrf POSTINC0, 0", "clrf POSTDEC0, 0"}},
    });
}

// Left: zeros enter, 16 and more give 0. Right: the count is taken modulo
// 16; signed values keep their sign.
TEST_F(Ozx16Test, ShiftsCompute)
{
    const regsyms_t &R = regsyms(u_);
    for (const ozx_sim_place_t &p : places()) {
        for (int is_signed = 0; is_signed < 2; is_signed++) {
            // Counts run past 15 because the forms part there: at 17, a right shift by W moves 1
            // place, while the constant form and both left shifts give 0.
            for (int count = 0; count < 20; count++) {
                // Index 0 is the left shift and index 1 the right one. A left shift has no signed
                // variant, so its entries are null on the signed round and the `continue` below
                // keeps them from being run.
                ocode_t *by_w[2] = {is_signed ? nullptr : ozxSHL16A(ozx_out(7), p.sym(R), p.offset(), 0, R.WREGsym, 0, 0, 0),
                                    ozxSHR16A(ozx_out(7), is_signed, p.sym(R), p.offset(), 0, R.WREGsym, 0, 0)};
                ocode_t *by_k[2] = {is_signed ? nullptr : ozxSHL16A_Iconst(ozx_out(7), p.sym(R), p.offset(), 0, count),
                                    ozxSHR16A_Iconst(ozx_out(7), is_signed, p.sym(R), p.offset(), 0, count)};
                for (uint32_t v : kValues) {
                    SCOPED_TRACE(std::string(p.name()) + " signed " + std::to_string(is_signed) + " count " +
                                 std::to_string(count) + " v " + std::to_string(v));
                    // The guard matters for counts of 16 and more only as a statement of the rule;
                    // below that the shifted bits stay within 32 bits and the mask drops those
                    // above bit 15.
                    uint32_t left = count >= 16 ? 0 : (v << count) & 0xFFFF;
                    int c = count % 16;
                    // The cast to `int16_t` makes bit 15 the sign, so the host shift copies it
                    // down: 0x8000 by 4 gives 0xF800, where the unsigned form gives 0x0800.
                    uint32_t right = is_signed ? static_cast<uint32_t>(static_cast<int16_t>(v) >> c) & 0xFFFF : v >> c;
                    // The constant forms clear the value for counts of 16 and more.
                    uint32_t right_k = count >= 16 ? 0 : right;
                    for (int dir = 0; dir < 2; dir++) {
                        for (int form = 0; form < 2; form++) {
                            ocode_t *code = form == 0 ? by_w[dir] : by_k[dir];
                            if (dir == 0 && is_signed)
                                continue;
                            ozx_sim_t s(u_);
                            p.put(s, v, 2);
                            // The count is placed in W for both forms, though the constant form
                            // already has its count built into the code.
                            s.w = static_cast<uint8_t>(count);
                            ASSERT_TRUE(s.run(code));
                            EXPECT_EQ(p.get(s, 2), dir == 0 ? left : form == 0 ? right : right_k)
                                << (dir == 0 ? "left" : "right") << (form == 0 ? " by W" : " by constant");
                            expect_pointer_home(s, p);
                        }
                    }
                }
                for (ocode_t *code : {by_w[0], by_w[1], by_k[0], by_k[1]})
                    objFree(u(), code);
            }
        }
    }
}

TEST_F(Ozx16Test, MovesNegationAndEquality)
{
    const regsyms_t &R = regsyms(u_);
    gcnst_t c = int_const(0x12FF), zero = int_const(0);
    // Negation complements and adds 1, and `negf` leaves a carry only when the low byte was 0:
    // 0x0100 gives 0x00 with carry, then 0xFE + 1, so 0xFF00. `comf` must therefore not disturb
    // the carry, and it does not. Equality is reported in the zero flag; a differing low byte
    // jumps to the label with it clear. Through FSR0 the comparison with 0 leaves the pointer 1 or
    // 2 bytes further on. Slot 3 reloads W for each byte because `comf` puts its result there,
    // over the index.
    ozx_expect_cases({
        {"move onto itself: nothing", ozxMOV16(ozx_out(7), x, 1, x, 1), {}},
        {"move", ozxMOV16(ozx_out(7), y, 0, x, 0), {"movff x", "word2 y", "movff x + 1", "word2 y + 1"}},
        {"move into FSR0", ozxMOV16(ozx_out(7), R.INDF0sym, 0, x, 0),
         {"movff x", "word2 POSTINC0", "movff x + 1", "word2 POSTDEC0"}},
        {"move from program memory", ozxMOV16(ozx_out(7), y, 0, R.TBLPTRDEREFsym, 0),
         {"tblrdpostinc", "movff TABLAT", "word2 y", "tblrdpostdec", "movff TABLAT", "word2 y + 1"}},
        {"constant banked", ozxMOV16_Gconst(ozx_out(7), f, 0, 1, &c),
         {"movlb high( f )", "setf f, 1", "movlw 18", "movwf f + 1, 1"}},
        {"constant in program memory", ozxMOV16_Gconst(ozx_out(7), R.TBLPTRDEREFsym, 0, 0, &zero),
         {"clrf TABLAT, 0", "tblwtpostinc", "clrf TABLAT, 0", "tblwtpostdec"}},
        {"negate", ozxNegate16(ozx_out(7), f, 0, 1),
         {"movlb high( f )", "negf f, 1", "comf f + 1, 1, 1", "movlw 0", "addwfc f + 1, 1, 1"}},
        {"negate through FSR0", ozxNegate16(ozx_out(7), R.INDF0sym, 0, 0),
         {"negf POSTINC0, 0", "comf INDF0, 1, 0", "movlw 0", "addwfc POSTDEC0, 1, 0"}},
        {"equal", ozxEqual16_Gconst(ozx_out(7), f, 0, 1, &c),
         {"movlb high( f )", "setf WREG, 0", "xorwf f, 0, 1", "bnz L", "movlw 18", "xorwf f + 1, 0, 1", "<label>"}},
        {"equal 0 through FSR0", ozxEqual16_Gconst(ozx_out(7), R.INDF0sym, 0, 0, &zero),
         {"movf POSTINC0, 0, 0", "bnz L", "movf POSTINC0, 0, 0", "<label>"}},
        {"complement slot 0", ozxComplementStack16(ozx_out(7), 0, x, 0),
         {"comf POSTINC2, 0, 0", "movwf x, 0", "comf POSTDEC2, 0, 0", "movwf x + 1, 0"}},
        {"complement slot 3 onto the stack", ozxComplementStack16(ozx_out(7), 3, R.POSTDEC1sym, 0),
         {"movlw 3", "comf PLUSW2, 0, 0", "movwf POSTDEC1, 0", "movlw 4", "comf PLUSW2, 0, 0", "movwf POSTDEC1, 0"}},
    });
}

TEST_F(Ozx16Test, NegationMovesAndEqualityCompute)
{
    const regsyms_t &R = regsyms(u_);
    for (const ozx_sim_place_t &p : places(false)) {
        ocode_t *neg = ozxNegate16(ozx_out(7), p.sym(R), p.offset(), 0);
        gcnst_t k = int_const(0x1234);
        ocode_t *eq = ozxEqual16_Gconst(ozx_out(7), p.sym(R), p.offset(), 0, &k);
        ocode_t *store = ozxMOV16_Gconst(ozx_out(7), p.sym(R), p.offset(), 0, &k);
        ocode_t *to = ozxMOV16(ozx_out(7), p.sym(R), p.offset(), y, 0);
        ocode_t *from = ozxMOV16(ozx_out(7), y, 0, p.sym(R), p.offset());
        // 0x1235 differs from the constant 0x1234 only in the low byte and 0x1334 only in the high
        // byte, so a comparison that skips either byte is caught.
        for (uint32_t v : {0x0000u, 0x0001u, 0x1234u, 0x1235u, 0x1334u, 0x8000u, 0xFFFFu}) {
            SCOPED_TRACE(std::string(p.name()) + " v " + std::to_string(v));
            // One core serves all five routines in turn, so the value is put back before each of
            // them.
            ozx_sim_t s(u_);
            p.put(s, v, 2);
            ASSERT_TRUE(s.run(neg));
            // Starting from 0x10000 avoids a negative step: 0 gives 0x10000, masked to 0, and
            // 0x8000 is its own negative.
            EXPECT_EQ(p.get(s, 2), (0x10000 - v) & 0xFFFF);
            expect_pointer_home(s, p);
            p.put(s, v, 2);
            // No pointer check follows, unlike after the other routines, because the equality code
            // may leave FSR0 past the low byte, as its printed sequence for 0 shows.
            ASSERT_TRUE(s.run(eq));
            EXPECT_EQ(s.z, v == 0x1234);
            p.put(s, v, 2);
            ASSERT_TRUE(s.run(store));
            EXPECT_EQ(p.get(s, 2), 0x1234u);
            expect_pointer_home(s, p);
            // The destination is cleared before the copy, so a byte the routine fails to write
            // cannot pass on what an earlier step left there.
            p.put(s, 0, 2);
            s.set(y, 0, v, 2);
            ASSERT_TRUE(s.run(to));
            EXPECT_EQ(p.get(s, 2), v);
            expect_pointer_home(s, p);
            p.put(s, v, 2);
            s.set(y, 0, 0, 2);
            ASSERT_TRUE(s.run(from));
            EXPECT_EQ(s.get(y, 0, 2), v);
            expect_pointer_home(s, p);
        }
        for (ocode_t *code : {neg, eq, store, to, from})
            objFree(u(), code);
    }
}

TEST_F(Ozx16Test, PointerBumps)
{
    // The addition starts at the lowest nonzero byte of the step, as a zero byte there cannot
    // produce a carry: 0x20300 begins at TBLPTRH. From then on each higher byte needs `addwfc`,
    // even with 0, to take the carry. Near pointers stop at TBLPTRH, far ones go on to TBLPTRU.
    // For RAM, a step of 1 is a `movf` through POSTINC0, which writes the byte back and lets the
    // hardware move all of FSR0.
    ozx_expect_cases({
        {"ram by 0: nothing", ozxBumpRamPointer(ozx_out(7), 0), {}},
        {"ram by 1", ozxBumpRamPointer(ozx_out(7), 1), {"movf POSTINC0, 1, 0"}},
        {"ram by 256", ozxBumpRamPointer(ozx_out(7), 256), {"incf FSR0H, 1, 0"}},
        {"ram by 0x0203", ozxBumpRamPointer(ozx_out(7), 0x0203),
         {"movlw 3", "addwf FSR0L, 1, 0", "movlw 2", "addwfc FSR0H, 1, 0"}},
        {"ram by 0x0201", ozxBumpRamPointer(ozx_out(7), 0x0201), {"incf FSR0L, 1, 0", "movlw 2", "addwfc FSR0H, 1, 0"}},
        {"ram by 0x300", ozxBumpRamPointer(ozx_out(7), 0x300), {"movlw 3", "addwf FSR0H, 1, 0"}},
        {"near rom by 1", ozxBumpNearRomPointer(ozx_out(7), 1), {"incf TBLPTRL, 1, 0", "movlw 0", "addwfc TBLPTRH, 1, 0"}},
        {"far rom by 0x10000", ozxBumpFarRomPointer(ozx_out(7), 0x10000), {"incf TBLPTRU, 1, 0"}},
        {"far rom by 0x20300", ozxBumpFarRomPointer(ozx_out(7), 0x20300),
         {"movlw 3", "addwf TBLPTRH, 1, 0", "movlw 2", "addwfc TBLPTRU, 1, 0"}},
        {"far rom by 5", ozxBumpFarRomPointer(ozx_out(7), 5),
         {"movlw 5", "addwf TBLPTRL, 1, 0", "movlw 0", "addwfc TBLPTRH, 1, 0", "movlw 0", "addwfc TBLPTRU, 1, 0"}},
    });
    for (uint32_t k : {1u, 0xFFu, 0x100u, 0x1FFu, 0x1234u}) {
        SCOPED_TRACE(k);
        ozx_sim_t s(u_);
        // The start addresses lie just below byte borders. With k = 1 the far step is 0x20:
        // 0x01FFF0 becomes 0x020010, with the carry passing through both lower bytes into the
        // upper one.
        s.set_fsr0(0x00F0);
        s.set_tblptr(0x01FFF0);
        ocode_t *ram = ozxBumpRamPointer(ozx_out(7), static_cast<int32_t>(k));
        // The far step is scaled so that its low byte is sometimes 0, as with k = 0xFF, which
        // gives 0x1000, and so that all three bytes are nonzero for 0x1234, which gives 0x12350.
        ocode_t *rom = ozxBumpFarRomPointer(ozx_out(7), static_cast<int32_t>(k * 0x10 + 0x10));
        ASSERT_TRUE(s.run(ram));
        ASSERT_TRUE(s.run(rom));
        EXPECT_EQ(s.fsr0(), (0xF0 + k) & 0xFFFF);
        EXPECT_EQ(s.tblptr(), (0x01FFF0 + k * 0x10 + 0x10) & 0xFFFFFF);
        objFree(u(), ram);
        objFree(u(), rom);
    }
}
