// Shapes of the condition, branch and short-circuit rules.
#include "branch_shapes.h"

#include "attrib.h"
#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "obj.h"
#include "ozx.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"
#include "sym.h"

namespace {

// As the last operand of izx_opWF, this leaves the result in W and the register that was read
// unchanged.
constexpr int DEST_W = 0;

// A branch to `label` when the flag condition is `when` (true or false).
ocode_t *s_branch(brg_ctx_t &c, int flag, bool when, symbol_t *label)
{
    // Only flag < 2 selects carry below, so a kind above 3 would silently become a zero-flag
    // branch.
    KV_ASSERT(flag >= 0 && flag <= 3);
    // Kinds 1 and 3 hold when their flag is clear.
    const bool set = (flag == 0 || flag == 2) == when;
    // `set` is the flag value the branch waits for, not the truth of the condition: kind 3 (zero
    // clear) with `when` false gives set true, so BZ is emitted.
    const bool carry = flag < 2;
    if (carry)
        return set ? objBCSymbol(label, c.out.line, c.out.file)
                   : objBNCSymbol(label, c.out.line, c.out.file);
    return set ? objBZSymbol(label, c.out.line, c.out.file)
               : objBNZSymbol(label, c.out.line, c.out.file);
}

symbol_t *s_fresh(brg_ctx_t &c)
{
    return sym_temp_label(c.u, c.out.line, c.out.file);
}

void s_label(brg_ctx_t &c, symbol_t *label)
{
    c.out.node(objLabel(label, c.out.line, c.out.file));
}

// CLRF of the destination bytes from..bytes-1.
void s_clear(brg_ctx_t &c, int from, int bytes)
{
    // Nothing is emitted when `from` reaches `bytes`; from 1 with bytes 4 clears offsets +1 to +3.
    // No bank is selected here, so the caller must have done it.
    for (int k = from; k < bytes; k++)
        c.out.inst(izx_CLRF(c.self.sym, c.self.offset + k));
}

} // namespace

void jump(brg_ctx_t &c)
{
    c.out.node(objBranchSymbol(c.p->jmp().label, c.out.line, c.out.file));
}

void branch_if(brg_ctx_t &c, int flag)
{
    // The branch has to follow this code directly, because it reads the flag the code leaves in
    // STATUS.
    c.out.node(c.kid[0].ilist);
    c.out.node(s_branch(c, flag, true, c.p->jmp().label));
}

void if_logic_down(brg_ctx_t &c, attrib_t &kid)
{
    kid.true_lbl = c.p->jmp().label;
    kid.false_lbl = s_fresh(c);
    kid.flags &= ~1u;
    // Kept in the own frame so that if_logic can place the same label in phase 2.
    c.self.false_lbl = kid.false_lbl;
}

void if_logic(brg_ctx_t &c, const attrib_t &kid)
{
    c.out.node(kid.ilist);
    s_label(c, c.self.false_lbl);
}

void pass_code(brg_ctx_t &c, const attrib_t &kid)
{
    c.self.ilist = kid.ilist;
}

void logic_down(brg_ctx_t &c, attrib_t &kid, int invert)
{
    const attrib_t &d = c.self;
    KV_ASSERT(d.true_lbl != nullptr);
    KV_ASSERT(d.false_lbl != nullptr);
    kid.true_lbl = invert ? d.false_lbl : d.true_lbl;
    kid.false_lbl = invert ? d.true_lbl : d.false_lbl;
    // Swapping the labels alone would fall through to the wrong side. With sense 0 the code falls
    // to the own false label; after the swap that is the kid's true label, hence sense 1.
    kid.flags = invert ? (d.flags ^ 1u) : d.flags;
}

void logic_fresh_down(brg_ctx_t &c, attrib_t &kid)
{
    kid.true_lbl = s_fresh(c);
    kid.false_lbl = s_fresh(c);
    kid.flags &= ~1u;
    c.self.true_lbl = kid.true_lbl;
    c.self.false_lbl = kid.false_lbl;
}

void logic_from_flag(brg_ctx_t &c, const attrib_t &kid, int flag)
{
    const attrib_t &d = c.self;
    c.out.node(kid.ilist);
    if ((d.flags & 1u) == 0)
        c.out.node(s_branch(c, flag, true, d.true_lbl));
    else
        c.out.node(s_branch(c, flag, false, d.false_lbl));
}

void short_circuit_down(brg_ctx_t &c, int is_or)
{
    const attrib_t &d = c.self;
    attrib_t &left = c.kid[0];
    // The fresh label marks the start of the right operand: a false left falls into it for or, a
    // true left for and.
    if (is_or) {
        left.true_lbl = d.true_lbl;
        left.false_lbl = s_fresh(c);
        left.flags &= ~1u;
    } else {
        left.true_lbl = s_fresh(c);
        left.false_lbl = d.false_lbl;
        left.flags |= 1u;
    }
}

void short_circuit_left(brg_ctx_t &c, int is_or)
{
    attrib_t &d = c.self;
    const attrib_t &left = c.kid[0];
    attrib_t &right = c.kid[1];
    c.out.node(left.ilist);
    s_label(c, is_or ? left.false_lbl : left.true_lbl);
    // Parked here until short_circuit_right puts it in front of the right kid's code.
    d.ilist = c.out.head;
    right.true_lbl = d.true_lbl;
    right.false_lbl = d.false_lbl;
    right.flags = d.flags;
}

void short_circuit_right(brg_ctx_t &c)
{
    c.out.node(c.self.ilist);
    c.out.node(c.kid[1].ilist);
}

void logic_value(brg_ctx_t &c, const attrib_t &kid, int bytes, int banked)
{
    attrib_t &d = c.self;
    c.out.node(kid.ilist);
    s_label(c, d.false_lbl);
    c.out.inst(izx_MOVLW(0));
    // The count includes the branch itself, so 2 lands just past the single MOVLW 1.
    c.out.node(objBranchLiteral(2, c.out.line, c.out.file));
    s_label(c, d.true_lbl);
    c.out.inst(izx_MOVLW(1));
    // Both paths meet here with 0 or 1 in W, so one store serves them both.
    if (bytes > 0) {
        if (banked)
            ozxBanksel(c.out, d.sym, d.offset);
        c.out.inst(izx_MOVWF(d.sym, d.offset));
        s_clear(c, 1, bytes);
    }
}

void or_next_byte(brg_ctx_t &c, const attrib_t &kid)
{
    // W already holds the OR of the earlier bytes. Selecting the bank leaves W alone, and IORWF
    // then sets the zero flag for the whole chain.
    symbol_t *var = LEFT_CHILD(LEFT_CHILD(RIGHT_CHILD(c.p)))->data.expr.var.sym;
    c.out.node(kid.ilist);
    ozxBanksel(c.out, var, 0);
    c.out.inst(izx_opWF(INST_IORWF, var, 0, DEST_W));
}
