// The shapes of the commutative operations: the sequence each emits.
#include "cop_shapes.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "attrib.h"
#include "const.h"
#include "ozx_testutil.h"
#include "pcodell.h"
#include "reduce.h"

namespace {

class CopShapes : public OzxVarsTest {
protected:
    // The node op= constant on kid 0, a frame slot at `slot`.
    brg_ctx_t context(int cop, uint32_t constant, int32_t slot)
    {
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
        return brg_ctx_t{&node_, self_, kids_, ozx_list_t(1, "a.c"), 0};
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

const BitsCase kBitsCases[] = {
    {"AND clears each clear bit, lowest first", false, 0x5A,
     {"bcf 3, 0, 0", "bcf 3, 2, 0", "bcf 3, 5, 0", "bcf 3, 7, 0"}},
    {"OR sets each set bit, lowest first", true, 0x81,
     {"bsf 3, 0, 0", "bsf 3, 7, 0"}},
    {"AND with 0xFF changes nothing", false, 0xFF, {}},
    {"OR with 0 changes nothing", true, 0x00, {}},
};

} // namespace

TEST_F(CopShapes, SlotBitsEmitsOneBitInstructionPerBitChanged)
{
    for (const BitsCase &k : kBitsCases) {
        SCOPED_TRACE(k.what);
        brg_ctx_t c = context(k.set ? B_OR : B_AND, k.constant, 3);
        slot_bits(c, k.set);
        EXPECT_EQ(ozx_lines(c.out.head), k.code);
        EXPECT_EQ(self_.offset, 3); // the result is the slot
    }
}
