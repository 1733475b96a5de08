// The update of a bit-field of several bits by a compound assignment: the
// sequence it emits, and what it computes on the core model.
#include "field_shapes.h"
#include "unit.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "attrib.h"
#include "ozx_sim_testutil.h"
#include "ozx_testutil.h"
#include "pcodell.h"
#include "reduce.h"

namespace {

class FieldShapes : public OzxVarsTest {
protected:
    // The field's code after kid 0 is a field of `width` bits at `shift`
    // (signed when `is_signed`) and kid 1 the byte y, or f when `banked`.
    const ocode_t *update(int cop, bool tblptr, field_op_t op, bool banked, int shift, int width, bool is_signed)
    {
        node_ = pcodell_t{};
        node_.data.expr.cop = cop;
        self_ = attrib_t{};
        kids_[0] = attrib_t{};
        kids_[1] = attrib_t{};
        kids_[0].bit_offset = shift;
        kids_[0].bit_width = width;
        kids_[0].bitf_flags = is_signed ? 1 : 0;
        kids_[1].sym = banked ? f : y;
        brg_ctx_t c{u(), &node_, self_, kids_, ozx_list_t(u(), 1, "a.c"), 0};
        field_update(c, tblptr, op, banked);
        self_.ilist = c.out.head; // as the reducer leaves it
        return self_.ilist;
    }
    // Runs the update on `byte` at FSR0 (or at TBLPTR) with the byte y (or
    // f); returns W and leaves the byte in `after`.
    uint8_t run(const ocode_t *code, bool tblptr, uint8_t byte, uint8_t operand, uint8_t &after)
    {
        ozx_sim_t sim(u_);
        sim.set_fsr0(0x100);
        sim.set_tblptr(8);
        sim.ram.at(0x100) = byte;
        sim.rom.at(8) = byte;
        sim.var(y) = operand;
        sim.var(f) = operand;
        sim.c = false;
        EXPECT_TRUE(sim.run(code));
        after = tblptr ? sim.rom.at(8) : sim.ram.at(0x100);
        return sim.w;
    }

    pcodell_t node_{};
    attrib_t self_{};
    attrib_t kids_[2]{};
};

} // namespace

TEST_F(FieldShapes, SequenceOfASignedFieldInTheMiddleOfTheByte)
{
    EXPECT_EQ(ozx_lines(update(B_ADD, false, FIELD_COP, false, 2, 3, true)),
              (Lines{"movf INDF0, 0, 0", "andlw 28", "rrncf WREG, 1, 0", "rrncf WREG, 1, 0", "<node 15>",
                     "iorlw -8", "addwf y, 0, 0", "movwf PRODL, 0", "movf PRODL, 0, 0", "andlw 7",
                     "movwf PRODL, 0", "movwf PRODL + 1, 0", "rlncf PRODL, 1, 0", "rlncf PRODL, 1, 0",
                     "movlw 227", "andwf INDF0, 0, 0", "iorwf PRODL, 0, 0", "movwf INDF0, 0",
                     "movf PRODL + 1, 0, 0", "<node 15>", "iorlw -8"}));
}

TEST_F(FieldShapes, WholeByteInProgramMemoryTimesABankedByte)
{
    EXPECT_EQ(ozx_lines(update(B_ADD, true, FIELD_MUL, true, 0, 8, false)),
              (Lines{"tblrd", "movf TABLAT, 0, 0", "andlw 255", "movlb high( f )", "mulwf f, 1", "movf PRODL, 0, 0",
                     "andlw 255", "movwf PRODL, 0", "movwf PRODL + 1, 0", "movlw 0", "andwf TABLAT, 0, 0",
                     "iorwf PRODL, 0, 0", "movwf TABLAT, 0", "tblwt", "movf PRODL + 1, 0, 0"}));
}

TEST_F(FieldShapes, WhatTheUpdatesCompute)
{
    struct {
        const char *what;
        int cop;
        bool tblptr;
        field_op_t op;
        bool banked, is_signed;
        int shift, width;
        uint8_t byte, operand, w, after;
    } cases[] = {
        // 2 + 3 = 5 in a 3-bit field at bit 2; the other bits stay.
        {"signed sum", B_ADD, false, FIELD_COP, false, true, 2, 3, 0xEB, 3, 0xFD, 0xF7},
        {"unsigned sum", B_ADD, false, FIELD_COP, false, false, 2, 3, 0xEB, 3, 0x05, 0xF7},
        // 3 * 3 = 9, cut to 1.
        {"product", B_ADD, false, FIELD_MUL, false, true, 2, 3, 0x0C, 3, 0x01, 0x04},
        {"product in program memory", B_ADD, true, FIELD_MUL, true, false, 2, 3, 0x0C, 3, 0x01, 0x04},
        // 2 - 5 = -3 in a 4-bit field at bit 0, the carry clear before.
        {"signed difference", B_ADD, false, FIELD_SUB, false, true, 0, 4, 0xA2, 5, 0xFD, 0xAD},
        {"unsigned difference, banked", B_ADD, true, FIELD_SUB, true, false, 0, 4, 0xA2, 5, 0x0D, 0xAD},
        {"or into the top bits", B_OR, false, FIELD_COP, false, false, 5, 3, 0x3F, 0x04, 0x05, 0xBF},
        {"xor of a whole byte", B_XOR, true, FIELD_COP, false, false, 0, 8, 0x5A, 0xFF, 0xA5, 0xA5},
    };
    for (const auto &k : cases) {
        uint8_t after = 0;
        const ocode_t *code = update(k.cop, k.tblptr, k.op, k.banked, k.shift, k.width, k.is_signed);
        EXPECT_EQ(k.w, run(code, k.tblptr, k.byte, k.operand, after)) << k.what;
        EXPECT_EQ(k.after, after) << k.what;
    }
}
