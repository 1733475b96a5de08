// The compound multiply, divide and modulo of a bit-field: the sequence
// around the library call, and what it computes on the core model with the
// call done on the host.
#include "math_shapes.h"
#include "unit.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "attrib.h"
#include "izx.h"
#include "ocode.h"
#include "ozx_sim_testutil.h"
#include "ozx_testutil.h"
#include "pcodell.h"
#include "reduce.h"

namespace {

class MathFieldShapes : public OzxVarsTest {
protected:
    // The code of `opcode` on a field of `width` bits at `shift` of x (or of
    // f, or of the byte at FSR0 or TBLPTR, by `at`); kid 1 has one marker
    // instruction as its code, to show where it goes.
    const ocode_t *assign(int opcode, int at, int shift, int width)
    {
        node_ = pcodell_t{};
        node_.opcode = opcode;
        self_ = attrib_t{};
        kids_[0] = attrib_t{};
        kids_[1] = attrib_t{};
        kids_[0].sym = at == MATH_FIELD_BANKED ? f : x;
        kids_[0].bit_offset = shift;
        kids_[0].bit_width = width;
        kids_[0].bitf_flags = signedField_ ? 1 : 0;
        ozx_list_t &right = ozx_out();
        right.inst(izx_MOVWF(regsyms(u()).POSTINC1sym, 0));
        kids_[1].ilist = right.head;
        brg_ctx_t c{u(), &node_, self_, kids_, ozx_list_t(u(), 1, "a.c"), 0};
        math_assign_field(c, kids_[0], at);
        self_.ilist = c.out.head; // as the reducer leaves it
        return self_.ilist;
    }

    bool signedField_ = false;  // the field's own sign (kid 0's flags)
    pcodell_t node_{};
    attrib_t self_{};
    attrib_t kids_[2]{};
};

// The lines after the pushes and before the write-back: from the MOVF of
// the field byte to the call.
Lines around_call(const Lines &all)
{
    Lines out;
    for (const std::string &l : all)
        if (l.rfind("word2", 0) != 0)
            out.push_back(l);
    return out;
}

} // namespace

TEST_F(MathFieldShapes, SignedFieldInTheMiddleOfAnAccessByte)
{
    // b = 2, w = 3: mask 0x1C, sign bit 2 copied into bits 3-7.
    EXPECT_EQ(around_call(ozx_lines(assign(I_DIV8AS, MATH_FIELD_ACCESS, 2, 3))),
              (Lines{"movwf POSTINC1, 0", "movf x, 0, 0", "andlw 28", "rrncf WREG, 0, 0", "rrncf WREG, 0, 0",
                     "<node 15>", "iorlw 248", "movwf POSTINC1, 0", "call __div08s, 0", "subfsr 1, 1",
                     "rlncf INDF1, 1, 0", "rlncf INDF1, 1, 0", "movlw 28", "andwf INDF1, 1, 0", "movlw 227",
                     "andwf x, 1, 0", "movf INDF1, 0, 0", "iorwf x, 1, 0"}));
    EXPECT_EQ(self_.sym, x);
    EXPECT_EQ(self_.bit_offset, 2);
    EXPECT_EQ(self_.bit_width, 3);
}

TEST_F(MathFieldShapes, PlacesAndEdgeWidths)
{
    // The top bit alone: seven rotations each way; unsigned: no sign copy.
    EXPECT_EQ(around_call(ozx_lines(assign(I_MOD8AU, MATH_FIELD_ACCESS, 7, 1))),
              (Lines{"movwf POSTINC1, 0", "movf x, 0, 0", "andlw 128", "rrncf WREG, 0, 0", "rrncf WREG, 0, 0",
                     "rrncf WREG, 0, 0", "rrncf WREG, 0, 0", "rrncf WREG, 0, 0", "rrncf WREG, 0, 0",
                     "rrncf WREG, 0, 0", "movwf POSTINC1, 0", "call __mod08u, 0", "subfsr 1, 1",
                     "rlncf INDF1, 1, 0", "rlncf INDF1, 1, 0", "rlncf INDF1, 1, 0", "rlncf INDF1, 1, 0",
                     "rlncf INDF1, 1, 0", "rlncf INDF1, 1, 0", "rlncf INDF1, 1, 0", "movlw 128",
                     "andwf INDF1, 1, 0", "movlw 127", "andwf x, 1, 0", "movf INDF1, 0, 0", "iorwf x, 1, 0"}));
    // A signed whole byte still masks and copies its sign bit; banked: one
    // bank selection before the first access.
    EXPECT_EQ(around_call(ozx_lines(assign(I_MOD8AS, MATH_FIELD_BANKED, 0, 8))),
              (Lines{"movwf POSTINC1, 0", "movlb high( f )", "movf f, 0, 1", "andlw 255", "<node 15>",
                     "iorlw 0", "movwf POSTINC1, 0", "call __mod08s, 0", "subfsr 1, 1", "movlw 255",
                     "andwf INDF1, 1, 0", "movlw 0", "andwf f, 1, 1", "movf INDF1, 0, 0", "iorwf f, 1, 1"}));
    // Through TBLPTR: the right operand's code first, a table read before
    // and a table write after.
    EXPECT_EQ(around_call(ozx_lines(assign(I_DIV8AU, MATH_FIELD_TBLPTR, 0, 4))),
              (Lines{"movwf POSTINC1, 0", "tblrd", "movf TABLAT, 0, 0", "andlw 15", "movwf POSTINC1, 0",
                     "call __div08u, 0", "subfsr 1, 1", "movlw 15", "andwf INDF1, 1, 0", "movlw 240",
                     "andwf TABLAT, 1, 0", "movf INDF1, 0, 0", "iorwf TABLAT, 1, 0", "tblwt"}));
    EXPECT_EQ(self_.sym, nullptr);
}

// The code up to the call runs on the core model, the host divides the two
// pushed bytes as the routine would, and the rest of the code runs: the
// field gets the result cut to its width, the other bits stay.
TEST_F(MathFieldShapes, WhatTheAssignmentsCompute)
{
    struct {
        const char *what;
        int opcode, at, shift, width;
        uint8_t byte, right, after;
        bool signedField = false;
    } cases[] = {
        // -3 / 2 = -1 in a signed 3-bit field at bit 2 of 0xF7 (field 101).
        {"signed quotient", I_DIV8AS, MATH_FIELD_ACCESS, 2, 3, 0xF7, 2, 0xFF},
        // 5 / 2 = 2 unsigned: field 010.
        {"unsigned quotient", I_DIV8AU, MATH_FIELD_ACCESS, 2, 3, 0xF7, 2, 0xEB},
        // -3 % 2 = -1: field 111.
        {"signed remainder, banked", I_MOD8AS, MATH_FIELD_BANKED, 2, 3, 0xF7, 2, 0xFF},
        // A one-bit signed field holding 1 is -1: -1 / -1 = 1, cut to 1.
        {"one-bit signed field", I_DIV8AS, MATH_FIELD_FSR0, 0, 1, 0x01, 0xFF, 0x01},
        // 9 % 4 = 1 in the top nibble through TBLPTR.
        {"remainder in program memory", I_MOD8AU, MATH_FIELD_TBLPTR, 4, 4, 0x9A, 4, 0x1A},
        // A signed field holding -4 (100 at bit 2 of 0xF3) divided by an
        // unsigned divisor: its value taken as unsigned, 252 % 163 = 89,
        // cut to 001; 252 / 100 = 2, cut to 010.
        {"unsigned remainder of a signed field", I_MOD8AU, MATH_FIELD_ACCESS, 2, 3, 0xF3, 163, 0xE7, true},
        {"unsigned quotient of a signed field", I_DIV8AU, MATH_FIELD_BANKED, 2, 3, 0xF3, 100, 0xEB, true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        signedField_ = k.signedField;
        const ocode_t *code = assign(k.opcode, k.at, k.shift, k.width);
        // Split around the call: the code before it, and the code after the
        // SUBFSR that follows it (neither is modelled; the host does both).
        ocode_t *call = nullptr, *before = nullptr, *cut = nullptr;
        for (ocode_t *n = const_cast<ocode_t *>(code); n != nullptr; n = n->next) {
            if (n->next != nullptr && n->next->type == OC_INST && n->next->data.inst.ins->opcode == INST_CALL)
                before = n;
            if (n->type == OC_INST && n->data.inst.ins->opcode == INST_SUBFSR)
                cut = n;
        }
        ASSERT_NE(before, nullptr);
        ASSERT_NE(cut, nullptr);
        call = before->next;
        ocode_t *rest = cut->next;
        before->next = nullptr;

        ozx_sim_t sim(u_);
        sim.set_fsr0(0x100);
        sim.set_tblptr(8);
        sim.ram.at(0x100) = k.byte;
        sim.rom.at(8) = k.byte;
        sim.var(k.at == MATH_FIELD_BANKED ? f : x) = k.byte;
        sim.w = k.right;
        const bool ran = sim.run(code);
        before->next = call;
        ASSERT_TRUE(ran);
        // The routine: left at FSR1 - 1, right at FSR1 - 2; the result where
        // the right operand was, FSR1 above it; then the SUBFSR.
        const uint8_t l = sim.stack.at(sim.fsr1 - 1), r = sim.stack.at(sim.fsr1 - 2);
        const bool is_signed = pcodell_op_sign(k.opcode) == PCODELL_SIGNED;
        const int a = is_signed ? static_cast<int8_t>(l) : l, b = is_signed ? static_cast<int8_t>(r) : r;
        const bool mod = k.opcode == I_MOD8AS || k.opcode == I_MOD8AU;
        sim.stack.at(sim.fsr1 - 2) = static_cast<uint8_t>(mod ? a % b : a / b);
        sim.fsr1 -= 2;
        ASSERT_TRUE(sim.run(rest));
        const uint8_t after = k.at == MATH_FIELD_FSR0     ? sim.ram.at(0x100)
                              : k.at == MATH_FIELD_TBLPTR ? sim.rom.at(8)
                                                          : sim.var(k.at == MATH_FIELD_BANKED ? f : x);
        EXPECT_EQ(after, k.after);
    }
}
