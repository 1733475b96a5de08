// Shapes of the rules that shift a copied 16-bit value right in place.
#include "shr16_shapes.h"

#include "attrib.h"
#include "kdinst.h"
#include "obj.h"
#include "reduce.h"
#include "regsym.h"
#include "seq/seq_ops.h"

namespace {

// Emits a logical right shift of a 16-bit value that is first copied from a frame slot or another
// location. The copy, the loop entry and the loop's closing branch depend on where the count comes
// from. An FSR destination is built in PRODL and the byte after it, so the FSR changes only once
// the result is complete.
bool s_is_fsr(const regsyms_t &R, const symbol_t *sym)
{
    return sym == R.FSR0Lsym || sym == R.FSR1Lsym || sym == R.FSR2Lsym;
}

} // namespace

void shr16_copied(brg_ctx_t &c, shr16_from_t from, int count)
{
    const regsyms_t &R = regsyms(c.u);
    const bool by_w = count == SHR16_BY_W || count == SHR16_BY_WZ;
    const bool two_in_line = from == SHR16_SLOT && count == 2; // no loop
    const int at = s_is_fsr(R, c.self.sym) ? int(SQ_REG_PRODL) : int(SQ_R);
    const sq_loc lo = SQ_AT(at, 0, 0);
    const sq_loc hi = SQ_AT(at, 0, 1);
    sq_kid(c, 0);
    if (by_w)
        sq_kid(c, 1);
    // The first shift happens during the copy: MOVWF keeps the carry, so the high byte's bit 0
    // enters the low byte. The shared rotates below do the second, 0x0105 becoming 0x0082, then
    // 0x0041.
    if (two_in_line) {
        sq_bit(c, INST_BCF, SQ_AT(SQ_REG_STATUS, 0, 0), 0);
        sq_dest(c, INST_RRCF, SQ_AT(SQ_K0, SQ_SLOT, 1), SQ_W);
        sq_movwf(c, hi);
        sq_dest(c, INST_RRCF, SQ_AT(SQ_K0, SQ_SLOT, 0), SQ_W);
        sq_movwf(c, lo);
    } else {
        for (int i = 0; i < 2; i++) {
            if (from == SHR16_SLOT)
                sq_movsf(c, SQ_AT(SQ_K0, SQ_SLOT, i), SQ_AT(at, 0, i));
            else
                sq_movff(c, 1, SQ_K0, SQ_AT(SQ_K0, 0, i), SQ_AT(at, 0, i));
        }
        // The copies leave W and Z alone, so the count and its zero test still hold here.
        if (count == SHR16_BY_W)
            sq_branch_lit(c, objBranchLiteral, 4); // into the loop's test
        else if (count == SHR16_BY_WZ)
            sq_branch_lit(c, objBZLiteral, 6); // past the loop for a zero count
        else
            sq_movlw(c, count);
    }
    sq_bit(c, INST_BCF, SQ_AT(SQ_REG_STATUS, 0, 0), 0);
    sq_dest(c, INST_RRCF, hi, SQ_F);
    sq_dest(c, INST_RRCF, lo, SQ_F);
    if (!two_in_line) {
        sq_dest(c, INST_DECF, SQ_AT(SQ_REG_WREG, 0, 0), SQ_W);
        // Entered at DECF, a count of 3 gives 2, 1, 0 and stops at 255, after three passes.
        sq_branch_lit(c, count == SHR16_BY_W ? objBNNLiteral : objBNZLiteral, -4);
    }
    if (at != SQ_R) {
        sq_movff(c, 1, SQ_NONE, lo, SQ_AT(SQ_R, 0, 0));
        sq_movff(c, 1, SQ_NONE, hi, SQ_AT(SQ_R, 0, 1));
    }
    sq_done(c);
}
