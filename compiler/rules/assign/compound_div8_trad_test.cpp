// The byte compound division and modulo of a bit-field at FSR0 or in
// program memory: the field extracted, the library call, the result cut to
// the field and merged back, and the new value left in W.
#include "compound_div8_trad_shapes.h"
#include "unit.h"

#include <gtest/gtest.h>

#include <string>

#include "attrib.h"
#include "izx.h"
#include "ocode.h"
#include "ozx_testutil.h"
#include "pcodell.h"
#include "reduce.h"

namespace {

class CompoundFieldShapes : public OzxVarsTest {
protected:
    // The code of a field of `width` bits at `shift` divided by x (access
    // RAM) or f (banked); kid 1's code is one marker instruction, which
    // comes first.
    Lines field(cmp_op_t op, int is_signed, d8_target_t t, bool banked, int shift, int width, bool signed_field)
    {
        kids_[0] = attrib_t{};
        kids_[1] = attrib_t{};
        kids_[0].bit_offset = shift;
        kids_[0].bit_width = width;
        kids_[0].bitf_flags = signed_field ? 1 : 0;
        kids_[1].sym = banked ? f : x;
        ozx_list_t &right = ozx_out();
        right.inst(izx_MOVWF(regsyms(u()).POSTINC1sym, 0));
        kids_[1].ilist = right.head;
        brg_ctx_t c{u(), &node_, self_, kids_, ozx_list_t(u(), 1, "a.c"), 0};
        d8_field(c, op, is_signed, t, banked ? D8D_BANKED : D8D_ACCESS);
        self_.ilist = c.out.head; // as the reducer leaves it
        return ozx_lines(self_.ilist);
    }

    pcodell_t node_{};
    attrib_t self_{};
    attrib_t kids_[2]{};
};

// The bit tests of the code, in order: "register bit target".
Lines tests(const ocode_t *n)
{
    Lines out;
    for (; n != nullptr; n = n->next)
        if (n->type == OC_BTFBC)
            out.push_back(std::string(n->data.branch.data.file.sym->name) + " " +
                          std::to_string(n->data.branch.data.bit) + " " + std::to_string(n->data.branch.literal));
    return out;
}

// A signed field of width 3 at bit 2 reduced by an access-RAM divisor:
// sign-extended before the call, the remainder negated by the divisor's
// sign, cut to 3 bits, merged back with the byte's other bits, and
// sign-extended again in W.
TEST_F(CompoundFieldShapes, SignedFieldReducedAtFsr0)
{
    EXPECT_EQ(field(CMP_MOD, 1, D8T_FSR0, false, 2, 3, true),
              (Lines{"movwf POSTINC1, 0", "movf INDF0, 0, 0", "andlw 28", "rrncf WREG, 1, 0", "rrncf WREG, 1, 0",
                     "<node 15>", "iorlw 248", "movwf __AARGB0, 0", "movff x", "word2 __BARGB0", "call FXD0808S, 0",
                     "word2 FXD0808S", "<node 15>", "negf __REMB0, 0", "movf __REMB0, 0, 0", "andlw 7",
                     "movwf __REMB0, 0", "movwf __REMB0 + 1, 0", "rlncf __REMB0, 1, 0", "rlncf __REMB0, 1, 0",
                     "movlw 227", "andwf INDF0, 0, 0", "iorwf __REMB0, 0, 0", "movwf INDF0, 0",
                     "movf __REMB0 + 1, 0, 0", "<node 15>", "iorlw 248"}));
    EXPECT_EQ(tests(self_.ilist), (Lines{"WREG 2 2", "x 7 2", "WREG 2 2"}));
}

// An unsigned whole byte divided in program memory: no rotation, no sign
// copy, the byte's other bits (none) kept by MOVLW 0; ANDWF; one TBLRD
// before the call and TBLWT after the merge. A signed one-bit field:
// the sign is bit 0 and the banked divisor is selected for its test.
TEST_F(CompoundFieldShapes, ProgramMemoryEdgeWidths)
{
    EXPECT_EQ(field(CMP_DIV, 0, D8T_ROM, true, 0, 8, false),
              (Lines{"movwf POSTINC1, 0", "tblrd", "movf TABLAT, 0, 0", "andlw 255", "movwf __AARGB0, 0", "movff f",
                     "word2 __BARGB0", "call FXD0808U, 0", "word2 FXD0808U", "movf __AARGB0, 0, 0", "andlw 255",
                     "movwf __AARGB0, 0", "movwf __AARGB0 + 1, 0", "movlw 0", "andwf TABLAT, 0, 0",
                     "iorwf __AARGB0, 0, 0", "movwf TABLAT, 0", "tblwt", "movf __AARGB0 + 1, 0, 0"}));
    EXPECT_EQ(field(CMP_MOD, 1, D8T_ROM, true, 0, 1, true),
              (Lines{"movwf POSTINC1, 0", "tblrd", "movf TABLAT, 0, 0", "andlw 1", "<node 15>", "iorlw 254",
                     "movwf __AARGB0, 0", "movff f", "word2 __BARGB0", "call FXD0808S, 0", "word2 FXD0808S",
                     "movlb high( f )", "<node 15>", "negf __REMB0, 0", "movf __REMB0, 0, 0", "andlw 1",
                     "movwf __REMB0, 0", "movwf __REMB0 + 1, 0", "movlw 254", "andwf TABLAT, 0, 0",
                     "iorwf __REMB0, 0, 0", "movwf TABLAT, 0", "tblwt", "movf __REMB0 + 1, 0, 0", "<node 15>",
                     "iorlw 254"}));
    EXPECT_EQ(tests(self_.ilist), (Lines{"WREG 0 2", "f 7 2", "WREG 0 2"}));
}

} // namespace
