// Comparisons and switch dispatch: the printed sequences, and the flags and
// branches they leave on the core model.
#include "ozx_ops.h"

#include <gtest/gtest.h>

#include "obj_testutil.h"
#include "ozx_sim_testutil.h"
#include "ozx_testutil.h"
#include "trn_stmt.h"

namespace ozx_compare_tests {

namespace {

class OzxCompareTest : public OzxVarsTest {};

// The type has to be INT_CONST for the comparison to recognize zero bytes and test them with a
// plain MOVF. Callers pass the address of the result, so it must be kept in a variable while the
// code is emitted.
gcnst_t int_const(int32_t v)
{
    gcnst_t c{};
    c.type = INT_CONST;
    c.value.ival = v;
    return c;
}

// Four bytes are handled apart because shifting a 32-bit 1 by 32 is undefined. For 2 the result is
// 0xFFFF, for 3 it is 0xFFFFFF.
uint32_t mask_of(int n)
{
    return n == 4 ? 0xFFFFFFFFu : (1u << (8 * n)) - 1;
}

// Reads the low n bytes as two's complement by subtracting 2^(8n) when the top bit is set:
// 0x00800000 in 3 bytes is 0x800000 - 0x1000000 = -8388608, yet in 4 bytes it is positive. The sum
// is done in 64 bits so that 2^32 fits for n = 4.
int64_t signed_of(uint32_t v, int n)
{
    uint32_t sign = 1u << (8 * n - 1);
    return static_cast<int64_t>(v & mask_of(n)) - ((v & sign) ? (static_cast<int64_t>(mask_of(n)) + 1) : 0);
}

// The values aim at borrows between bytes (0xFF against 0x100), at signs that depend on the width,
// and at differences in a single byte. Cut to 2 bytes some become equal, such as 0x12345678 and
// 0x12355678, so the equal verdict is reached from different entries as well.
const uint32_t kValues[] = {0x00000000, 0x00000001, 0x000000FF, 0x00000100, 0x00FFFFFF, 0x00800000,
                            0x80000000, 0xFFFFFFFF, 0x7FFFFFFF, 0x12345678, 0x12345679, 0x12355678};

const ozx_sim_place_t kPlaces[] = {{SIM_FSR0, nullptr}, {SIM_ROM, nullptr}, {SIM_SLOT, nullptr}};

} // namespace

// A zero byte of the constant is tested by MOVF alone, which sets the zero flag; other bytes cost
// a MOVLW and XORWF. Hence 2 to the 24 needs a literal only for byte 3, and its 3-byte comparison
// needs none. With one banked operand a single MOVLB serves the whole walk; with two, the bank
// changes before each access.
TEST_F(OzxCompareTest, Sequences)
{
    const regsyms_t &R = regsyms(u_);
    gcnst_t zero = int_const(0), big = int_const(1 << 24);
    // Signed orders first prepare the answer for differing signs in the carry, then leave by BN;
    // the moves and XORs between keep the carry. For -2 it is preset to 1, since a non-negative
    // value is greater. Through FSR0 the top byte is fetched with PLUSW0, which does not move the
    // pointer, so the POSTINC0 walk still begins at byte 0. The SUBFWB chain needs the carry set
    // beforehand, while the first SUBWF ignores it.
    ozx_expect_cases({
        {"4 bytes equal to 0", ozxEqual_Gconst(ozx_out(7), 4, x, 0, 0, &zero),
         {"movf x, 0, 0", "bnz L", "movf x + 1, 0, 0", "bnz L", "movf x + 2, 0, 0", "bnz L", "movf x + 3, 0, 0",
          "<label>"}},
        {"4 bytes equal to 2 to the 24, banked", ozxEqual_Gconst(ozx_out(7), 4, f, 0, 1, &big),
         {"movlb high( f )", "movf f, 0, 1", "bnz L", "movf f + 1, 0, 1", "bnz L", "movf f + 2, 0, 1", "bnz L",
          "movlw 1", "xorwf f + 3, 0, 1", "<label>"}},
        {"3 bytes in program memory", ozxEqual_Gconst(ozx_out(7), 3, R.TBLPTRDEREFsym, 0, 0, &big),
         {"tblrdpostinc", "movf TABLAT, 0, 0", "bnz L", "tblrdpostinc", "movf TABLAT, 0, 0", "bnz L",
          "tblrdpostinc", "movf TABLAT, 0, 0", "<label>"}},
        {"two variables, one banked", ozxEqual(ozx_out(7), 2, f, 0, 1, x, 0, 0),
         {"movlb high( f )", "movf f, 0, 1", "xorwf x, 0, 0", "bnz L", "movf f + 1, 0, 1", "xorwf x + 1, 0, 0",
          "<label>"}},
        {"two banked variables", ozxEqual(ozx_out(7), 2, f, 0, 1, y, 0, 1),
         {"movlb high( f )", "movf f, 0, 1", "movlb high( y )", "xorwf y, 0, 0", "bnz L", "movlb high( f + 1 )",
          "movf f + 1, 0, 1", "movlb high( y + 1 )", "xorwf y + 1, 0, 0", "<label>"}},
        {"unsigned order of 3 bytes", ozxCompareLong(ozx_out(7), 0, 3, x, 0, 0, y, 0, 0),
         {"movf y, 0, 0", "subwf x, 0, 0", "movf y + 1, 0, 0", "subwfb x + 1, 0, 0", "movf y + 2, 0, 0",
          "subwfb x + 2, 0, 0", "<label>"}},
        {"signed order, the second through FSR0", ozxCompareLong(ozx_out(7), 1, 2, x, 0, 0, R.INDF0sym, 0, 0),
         {"movlw 1", "movff PLUSW0", "word2 PRODL", "rlcf PRODL, 0, 0", "movf x + 1, 0, 0", "xorwf PRODL, 0, 0",
          "bn L", "movf POSTINC0, 0, 0", "subwf x, 0, 0", "movf POSTINC0, 0, 0", "subwfb x + 1, 0, 0", "<label>"}},
        {"signed value >= constant", ozxCompareLong_Iconst1(ozx_out(7), 1, x, 0, 0, -2),
         {"bsf STATUS, 0, 0", "movf x + 3, 0, 0", "xorlw 255", "bn L", "movlw 254", "subwf x, 0, 0", "movlw 255",
          "subwfb x + 1, 0, 0", "movlw 255", "subwfb x + 2, 0, 0", "movlw 255", "subwfb x + 3, 0, 0", "<label>"}},
        {"constant >= signed value through FSR0", ozxCompareLong_Iconst2(ozx_out(7), 1, R.INDF0sym, 0, 0, 5),
         {"movlw 3", "movff PLUSW0", "word2 PRODL", "rlcf PRODL, 0, 0", "movlw 0", "xorwf PRODL, 0, 0", "bn L",
          "bsf STATUS, 0, 0", "movlw 5", "subfwb POSTINC0, 0, 0", "movlw 0", "subfwb POSTINC0, 0, 0", "movlw 0",
          "subfwb POSTINC0, 0, 0", "movlw 0", "subfwb POSTINC0, 0, 0", "<label>"}},
    });
}

TEST_F(OzxCompareTest, EqualityComputes)
{
    const regsyms_t &R = regsyms(u_);
    for (int n = 2; n <= 4; n++) {
        // The constants mix the two byte tests: all bytes zero, none zero, alternating, and only
        // the top one nonzero. The last equals 0 when cut to 2 or 3 bytes.
        for (uint32_t k : {0x00000000u, 0x12345678u, 0x00FF00FFu, 0x01000000u}) {
            gcnst_t c = int_const(static_cast<int32_t>(k));
            for (const ozx_sim_place_t &p : kPlaces) {
                ocode_t *code = n == 2 ? ozxEqual16_Gconst(ozx_out(7), p.sym(R), p.offset(), 0, &c)
                                       : ozxEqual_Gconst(ozx_out(7), n, p.sym(R), p.offset(), 0, &c);
                ocode_t *two = ozxEqual(ozx_out(7), n, y, 0, 0, p.sym(R), p.offset(), 0);
                for (uint32_t v : kValues) {
                    SCOPED_TRACE(std::string(p.name()) + " n " + std::to_string(n) + " k " + std::to_string(k) +
                                 " v " + std::to_string(v));
                    bool equal = (v & mask_of(n)) == (k & mask_of(n));
                    ozx_sim_t s(u_);
                    p.put(s, v, n);
                    ASSERT_TRUE(s.run(code));
                    EXPECT_EQ(s.z, equal);
                    // The value is placed again before the second run because the first one
                    // advanced FSR0 or the table pointer, and by a varying amount when it left
                    // early.
                    p.put(s, v, n);
                    s.set(y, 0, k, n);
                    ASSERT_TRUE(s.run(two));
                    EXPECT_EQ(s.z, equal);
                }
                objFree(u(), code);
                objFree(u(), two);
            }
        }
    }
}

TEST_F(OzxCompareTest, OrderComputes)
{
    const regsyms_t &R = regsyms(u_);
    // The flag is false for program memory, where fetching the top byte ahead of the others, as a
    // signed order must, ends in an assertion.
    struct Pair {
        const char *what;
        ozx_sim_place_t first, second;
        bool is_signed_allowed;
    };
    // At most one operand of a pair uses FSR0 or the table pointer, since the byte walk moves
    // them.
    const std::vector<Pair> pairs = {
        {"two variables", {SIM_VAR, x}, {SIM_VAR, y}, true},
        {"first through FSR0", {SIM_FSR0, nullptr}, {SIM_VAR, y}, true},
        {"second through FSR0", {SIM_VAR, x}, {SIM_FSR0, nullptr}, true},
        {"second in program memory", {SIM_VAR, x}, {SIM_ROM, nullptr}, false},
        {"first a frame slot", {SIM_SLOT, nullptr}, {SIM_VAR, y}, true},
    };
    for (int n = 2; n <= 4; n++) {
        for (const Pair &pr : pairs) {
            for (int is_signed = 0; is_signed < 2; is_signed++) {
                if (is_signed && !pr.is_signed_allowed)
                    continue;
                ocode_t *code = ozxCompareLong(ozx_out(7), is_signed, n, pr.first.sym(R), pr.first.offset(), 0,
                                               pr.second.sym(R), pr.second.offset(), 0);
                for (uint32_t a : kValues) {
                    for (uint32_t b : kValues) {
                        SCOPED_TRACE(std::string(pr.what) + " n " + std::to_string(n) + " signed " +
                                     std::to_string(is_signed) + " " + std::to_string(a) + " >= " + std::to_string(b));
                        ozx_sim_t s(u_);
                        pr.first.put(s, a, n);
                        pr.second.put(s, b, n);
                        ASSERT_TRUE(s.run(code));
                        // The carry means first >= second. For 0x80000000 against 1 in 4 bytes,
                        // the unsigned answer is true; the signed one is false, and is decided by
                        // the signs before any subtraction.
                        bool ge = is_signed ? signed_of(a, n) >= signed_of(b, n) : (a & mask_of(n)) >= (b & mask_of(n));
                        EXPECT_EQ(s.c, ge);
                    }
                }
                objFree(u(), code);
            }
        }
    }
}

TEST_F(OzxCompareTest, OrderWithAConstantComputes)
{
    const regsyms_t &R = regsyms(u_);
    const ozx_sim_place_t places[] = {{SIM_VAR, x}, {SIM_FSR0, nullptr}, {SIM_SLOT, nullptr}, {SIM_ROM, nullptr}};
    for (const ozx_sim_place_t &p : places) {
        for (int is_signed = 0; is_signed < 2; is_signed++) {
            // Signed code starts from the top byte, which asserts for program memory; the unsigned
            // walk from byte 0 upward works there.
            if (is_signed && p.where == SIM_ROM)
                continue;
            for (uint32_t k : kValues) {
                ocode_t *ge = ozxCompareLong_Iconst1(ozx_out(7), is_signed, p.sym(R), p.offset(), 0, static_cast<int32_t>(k));
                ocode_t *le = ozxCompareLong_Iconst2(ozx_out(7), is_signed, p.sym(R), p.offset(), 0, static_cast<int32_t>(k));
                for (uint32_t v : kValues) {
                    SCOPED_TRACE(std::string(p.name()) + " signed " + std::to_string(is_signed) + " v " +
                                 std::to_string(v) + " k " + std::to_string(k));
                    // Both sides are widened to 64 bits, so unsigned values stay non-negative and
                    // one >= serves both readings.
                    int64_t vv = is_signed ? signed_of(v, 4) : v, kk = is_signed ? signed_of(k, 4) : k;
                    ozx_sim_t s(u_);
                    p.put(s, v, 4);
                    ASSERT_TRUE(s.run(ge));
                    EXPECT_EQ(s.c, vv >= kk) << "value >= constant";
                    p.put(s, v, 4);
                    ASSERT_TRUE(s.run(le));
                    // When the value equals the constant, both directions must set the carry,
                    // which a strict comparison in either routine would fail.
                    EXPECT_EQ(s.c, kk >= vv) << "constant >= value";
                }
                objFree(u(), ge);
                objFree(u(), le);
            }
        }
    }
}

// The last case written is tested first; every test sees the whole value,
// also through FSR0 and in program memory; no case goes to the default
// label, or to the exit label without one.
TEST_F(OzxCompareTest, SwitchDispatch)
{
    const regsyms_t &R = regsyms(u_);
    symbol_t *exit_label = objtest::make_symbol(u_, "exit", NO_RANGE, SYM_LABEL);
    symbol_t *default_label = objtest::make_symbol(u_, "default", NO_RANGE, SYM_LABEL);
    const int32_t values[] = {1, 2, 3, 0x10203, -1, 0x100};
    std::vector<symbol_t *> labels;
    // Sized in advance because the case list links by address into this vector; growing it later
    // could move the elements and break the links.
    std::vector<switch_case_t> cases(6);
    for (int i = 0; i < 6; i++) {
        labels.push_back(objtest::make_symbol(u_, ("case_" + std::to_string(values[i])).c_str(), NO_RANGE, SYM_LABEL));
        // Linking each case to the one before makes a list starting at cases[i] hold values 0 to
        // i, newest first. So cases[2] heads the short list and cases[5] the full one.
        cases[i] = {values[i], labels[i], i > 0 ? &cases[i - 1] : nullptr};
    }
    // Written 1, 2, 3, ...: the list runs newest first.
    switch_record_t sw{nullptr, exit_label, nullptr, &cases[2], nullptr, nullptr};
    switch_record_t empty{nullptr, exit_label, default_label, nullptr, nullptr, nullptr};
    // An early BNZ reaches the label with the zero flag clear, so the BZ after it falls through to
    // the next case. Through FSR0 the bytes are read with INDF0 and PLUSW0 instead of POSTINC0,
    // leaving the pointer at byte 0 for the following test. MOVLW there holds the offset, which is
    // why the case byte is applied with XORLW afterwards.
    ozx_expect_cases({
        {"cases written 1, 2, 3", ozxSwitch16(ozx_out(7), x, 0, 0, &sw),
         {"movlw 3", "xorwf x, 0, 0", "bnz L", "movf x + 1, 0, 0", "<label>", "bz case_3", "movlw 2", "xorwf x, 0, 0",
          "bnz L", "movf x + 1, 0, 0", "<label>", "bz case_2", "movlw 1", "xorwf x, 0, 0", "bnz L",
          "movf x + 1, 0, 0", "<label>", "bz case_1", "bra exit"}},
        {"no cases", ozxSwitch24(ozx_out(7), x, 0, 0, &empty), {"bra default"}},
        {"through FSR0 the value is read in place", ozxSwitch24(ozx_out(7), R.INDF0sym, 0, 0, &sw),
         {"movf INDF0, 0, 0", "xorlw 3", "bnz L", "movlw 1", "movf PLUSW0, 0, 0", "bnz L", "movlw 2",
          "movf PLUSW0, 0, 0", "<label>", "bz case_3", "movf INDF0, 0, 0", "xorlw 2", "bnz L", "movlw 1",
          "movf PLUSW0, 0, 0", "bnz L", "movlw 2", "movf PLUSW0, 0, 0", "<label>", "bz case_2", "movf INDF0, 0, 0",
          "xorlw 1", "bnz L", "movlw 1", "movf PLUSW0, 0, 0", "bnz L", "movlw 2", "movf PLUSW0, 0, 0", "<label>",
          "bz case_1", "bra exit"}},
    });

    switch_record_t all{nullptr, exit_label, default_label, &cases[5], nullptr, nullptr};
    const ozx_sim_place_t places[] = {{SIM_VAR, x}, {SIM_FSR0, nullptr}, {SIM_ROM, nullptr}};
    for (int n = 2; n <= 4; n++) {
        for (const ozx_sim_place_t &p : places) {
            ozx_list_t &out = ozx_out(7);
            ocode_t *code = n == 2   ? ozxSwitch16(out, p.sym(R), p.offset(), 0, &all)
                            : n == 3 ? ozxSwitch24(out, p.sym(R), p.offset(), 0, &all)
                                     : ozxSwitch32(out, p.sym(R), p.offset(), 0, &all);
            // Some values match a case only at certain widths: 0x10003 is case 3 in 2 bytes but
            // goes to the default in 3 or 4. 0x200 and 0 match no case at any width.
            for (uint32_t v : {1u, 2u, 3u, 0x10203u, 0xFFFFFFFFu, 0x100u, 0x200u, 0x10003u, 0u}) {
                SCOPED_TRACE(std::string(p.name()) + " n " + std::to_string(n) + " v " + std::to_string(v));
                // The first case (newest first) whose value matches in n bytes.
                const symbol_t *want = default_label;
                for (const switch_case_t *c = all.cases; c != nullptr; c = c->next)
                    if ((static_cast<uint32_t>(c->value) & mask_of(n)) == (v & mask_of(n))) {
                        want = c->label;
                        break;
                    }
                ozx_sim_t s(u_);
                p.put(s, v, n);
                ASSERT_TRUE(s.run(code));
                // The branch must leave by the expected label itself, so reaching a wrong case
                // fails even though the run ended normally.
                EXPECT_EQ(s.left_by, want);
            }
            objFree(u(), code);
        }
    }
    // The labels are released last because the emitted branches refer to them.
    for (symbol_t *l : labels)
        objtest::free_symbol(u_, l);
    objtest::free_symbol(u_, exit_label);
    objtest::free_symbol(u_, default_label);
}

} // namespace ozx_compare_tests
