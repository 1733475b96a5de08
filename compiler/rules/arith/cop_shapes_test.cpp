// The shapes of the commutative operations: the sequence each emits.
#include "cop_shapes.h"
#include "unit.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "attrib.h"
#include "const.h"
#include "ozx_testutil.h"
#include "pcodell.h"
#include "reduce.h"

namespace {

// Builds a rule context by hand, without a parser or matcher. The context points at the fixture's
// own node and attributes, so it must not outlive the fixture, and a result can be read back from
// self_ after the shape has run.
class CopShapes : public OzxVarsTest {
protected:
    // The node op= constant on kid 0, a frame slot at `slot`.
    brg_ctx_t context(int cop, uint32_t constant, int32_t slot)
    {
        // The node, the constant, self_ and kid 0 are reset on each call so that rows do not
        // affect one another. Kid 1 is not reset, so a test that uses it must set the fields it
        // needs.
        constant_ = pcodell_t{};
        constant_.opcode = I_CNST8;
        constant_.data.expr.cnst.value.type = CT_UCHAR;
        constant_.data.expr.cnst.value.value.word = constant;
        node_ = pcodell_t{};
        node_.opcode = I_cop8A;
        node_.data.expr.cop = cop;
        node_.right = &constant_;
        self_ = attrib_t{};
        kids_[0] = attrib_t{};
        kids_[0].offset = slot;
        return brg_ctx_t{u(), &node_, self_, kids_, ozx_list_t(u(), 1, "a.c"), 0};
    }

    pcodell_t constant_{}, node_{};
    attrib_t self_{};
    attrib_t kids_[2]{};
};

struct BitsCase {
    const char *what;
    bool set;
    uint32_t constant;
    Lines code;
};

// 0x5A is 0101 1010 in binary, with bits 0, 2, 5 and 7 clear, hence four BCFs. The last two rows
// are the neutral constants, for which the list stays empty.
const BitsCase kBitsCases[] = {
    {"AND clears each clear bit, lowest first", false, 0x5A,
     {"bcf 3, 0, 0", "bcf 3, 2, 0", "bcf 3, 5, 0", "bcf 3, 7, 0"}},
    {"OR sets each set bit, lowest first", true, 0x81,
     {"bsf 3, 0, 0", "bsf 3, 7, 0"}},
    {"AND with 0xFF changes nothing", false, 0xFF, {}},
    {"OR with 0 changes nothing", true, 0x00, {}},
};

// The field k says which kid is the 16-bit operand, the other one being the byte in W.
struct ZextCase {
    const char *what;
    int cop, k;
    cop_opnd_t from, to;
    bool same; // a slot onto itself
    Lines code;
};

// Plain numbers in the code are frame offsets: 2 and 3 are the bytes of the 16-bit operand, 5 and
// 6 those of the result. The symbol f stands for banked RAM, x and y for access RAM.
const ZextCase kZextCases[] = {
    {"a slot plus W into RAM", B_ADD, 0, COP_SLOT, COP_ACCESS, false,
     {"addwf 2, 0, 0", "movwf y, 0", "movlw 0", "addwfc 3, 0, 0", "movwf y + 1, 0"}},
    {"a slot AND W into banked RAM", B_AND, 1, COP_SLOT, COP_BANKED, false,
     {"movlb high( f )", "andwf 2, 0, 0", "movwf f, 1", "clrf f + 1, 1"}},
    {"a slot OR W into RAM", B_OR, 0, COP_SLOT, COP_ACCESS, false,
     {"iorwf 2, 0, 0", "movwf y, 0", "movsf 3", "word2 y + 1"}},
    {"RAM XOR W into banked RAM", B_XOR, 0, COP_ACCESS, COP_BANKED, false,
     {"movlb high( f )", "xorwf x, 0, 0", "movwf f, 1", "movff x + 1", "word2 f + 1"}},
    {"banked RAM OR W into banked RAM", B_OR, 1, COP_BANKED, COP_BANKED, false,
     {"movlb high( f )", "iorwf f, 0, 1", "movlb high( f )", "movwf f, 1", "movff f + 1", "word2 f + 1"}},
    {"banked RAM AND W into RAM", B_AND, 0, COP_BANKED, COP_ACCESS, false,
     {"movlb high( f )", "andwf f, 0, 1", "movwf y, 0", "clrf y + 1, 0"}},
    {"banked RAM plus W into a slot", B_ADD, 0, COP_BANKED, COP_SLOT, false,
     {"movlb high( f )", "addwf f, 0, 1", "movwf 5, 0", "movlw 0", "addwfc f + 1, 0, 1", "movwf 6, 0"}},
    {"RAM XOR W into a slot", B_XOR, 1, COP_ACCESS, COP_SLOT, false,
     {"xorwf x, 0, 0", "movwf 5, 0", "movf x + 1, 0, 0", "movwf 6, 0"}},
    {"a slot plus W into another slot", B_ADD, 0, COP_SLOT, COP_SLOT, false,
     {"addwf 2, 0, 0", "movwf 5, 0", "movlw 0", "addwfc 3, 0, 0", "movwf 6, 0"}},
    {"a slot plus W onto itself", B_ADD, 0, COP_SLOT, COP_SLOT, true,
     {"addwf 2, 1, 0", "movlw 0", "addwfc 3, 1, 0"}},
    {"a slot OR W into another slot", B_OR, 1, COP_SLOT, COP_SLOT, false,
     {"iorwf 2, 0, 0", "movwf 5, 0", "movss 3", "word2 6"}},
    {"a slot XOR W onto itself", B_XOR, 0, COP_SLOT, COP_SLOT, true,
     {"xorwf 2, 1, 0"}},
};

} // namespace

TEST_F(CopShapes, SlotBitsEmitsOneBitInstructionPerBitChanged)
{
    for (const BitsCase &k : kBitsCases) {
        SCOPED_TRACE(k.what);
        brg_ctx_t c = context(k.set ? B_OR : B_AND, k.constant, 3);
        slot_bits(c, k.set);
        EXPECT_EQ(ozx_lines(c.out.head), k.code);
        // The shape passes the slot on as its own offset and copies nothing.
        EXPECT_EQ(self_.offset, 3); // the result is the slot
    }
}

TEST_F(CopShapes, ZeroExtendedByteEmitsTheHighByteByOperation)
{
    for (const ZextCase &z : kZextCases) {
        SCOPED_TRACE(z.what);
        // The constant and the slot given here have no effect, since cop_zext16 reads no constant
        // and the offsets are set below.
        brg_ctx_t c = context(z.cop, 0, 0);
        // This name hides the fixture's symbol x, which is why that one is reached through this.
        attrib_t &x = kids_[z.k];
        x.sym = z.from == COP_SLOT ? nullptr : z.from == COP_BANKED ? f : this->x;
        x.offset = z.from == COP_SLOT ? 2 : 0;
        // An operand in a slot has no symbol, just an offset. The result's slot is 2, the
        // operand's own, for a row marked same, and 5 otherwise, which decides whether the high
        // byte needs a copy.
        self_.sym = z.to == COP_SLOT ? nullptr : z.to == COP_BANKED ? f : y;
        self_.offset = z.to == COP_SLOT ? (z.same ? 2 : 5) : 0;
        cop_zext16(c, z.k, z.from, z.to);
        EXPECT_EQ(ozx_lines(c.out.head), z.code);
    }
}
