// Stack operands, math registers and the chain rules of the non-extended
// build.
#include "stack_trad_shapes.h"

#include "attrib.h"
#include "brg_costs.h"
#include "const.h"
#include "diag.h"
#include "init.h"
#include "izx.h"
#include "kdinst.h"
#include "ozx.h"
#include "ozx_list.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"
#include "sym.h"

namespace {

// Destination bit of a byte instruction that puts the result back into the file register. A 0 in
// its place sends the result to W, as stk_load_w does.
constexpr int DEST_F = 1;

// Moves a single byte, so the callers can choose a fresh operand for each one.
void s_movff(ozx_list_t &out, symbol_t *src, int32_t src_off, symbol_t *dst, int32_t dst_off)
{
    ozxMovFFX(out, 1, src, src_off, dst, dst_off);
}

} // namespace

// ---------------------------------------------------------------- primitives

symbol_t *stk_walk_byte(const regsyms_t &R, int i, int n)
{
    // For n = 4 the operands are POSTINC2 three times, then POSTDEC2, so FSR2 never steps beyond
    // the last byte of the value.
    return i + 1 < n ? R.POSTINC2sym : R.POSTDEC2sym;
}

// A walk leaves FSR2 at n - 2: n - 1 steps up and one down. For n = 4 that is 2, hence two more
// decrements; for n = 2 nothing is emitted. The count assumes n is at least 2. MOVF with the file
// register as destination writes each byte back unchanged, so only FSR2 and the status flags
// change and W survives.
void stk_walk_end(ozx_list_t &out, int n)
{
    const regsyms_t &R = regsyms(out.u);
    for (int i = 2; i < n; i++)
        out.inst(izx_opWF(INST_MOVF, R.POSTDEC2sym, 0, DEST_F));
}

// In the walk form the operand itself moves FSR2, so the bytes must be requested in order from 0
// and each operand used exactly once.
symbol_t *stk_operand(ozx_list_t &out, stk_form_t form, int32_t k, int i, int n)
{
    const regsyms_t &R = regsyms(out.u);
    if (form == STK_WALK) {
        // A walk starts wherever FSR2 points, which is frame offset 0; no other offset can be
        // reached this way.
        KV_ASSERT(k == 0);
        return stk_walk_byte(R, i, n);
    }
    return stk_byte(out, k + i, form == STK_INDEXED);
}

void stk_copy_out(ozx_list_t &out, stk_form_t form, int32_t k, int n, symbol_t *dst, int32_t dst_offset)
{
    // stk_operand runs while the arguments are evaluated, so its MOVLW is in the list before the
    // MOVFF that needs W. With k = 4 and n = 2 this gives MOVLW 4, MOVFF, MOVLW 5, MOVFF.
    for (int i = 0; i < n; i++)
        s_movff(out, stk_operand(out, form, k, i, n), 0, dst, dst_offset + i);
    if (form == STK_WALK)
        stk_walk_end(out, n);
}

// ---------------------------------------------------------------- shapes

void init_ram(brg_ctx_t &c, const attrib_t &kid, int banked)
{
    c.out.node(kid.ilist);
    // One bank selection serves the whole loop; the stores that follow rely on it.
    if (banked)
        ozxBanksel(c.out, kid.sym, kid.offset);
    int32_t i = 0;
    // The slot index i advances once per record, since each record stands for one byte.
    for (const initializer_t *e = c.p->data.expr.init; e != nullptr; e = e->next, i++) {
        gcnst_t g{};
        int byte = 0;
        if (e->type == VALUE_INITIALIZER) {
            g.type = INT_CONST;
            g.value.ival = static_cast<int32_t>(e->data.value & 0xFF);
        } else if (e->type == ADDRESS_INITIALIZER) {
            // The address of the element itself: the symbol plus its offset.
            g.type = RELOC_CONST;
            g.value.sym = e->data.sym;
            g.offset = e->offset;
            // Picks which byte of the address this record stores, as the address is wider than one
            // slot.
            byte = e->byte;
        } else {
            _assert("initial byte of an unknown kind", __FILE__, __LINE__);
        }
        ozxStoreLiteralF(c.out, kid.sym, kid.offset + i, banked, &g, byte);
    }
}

void stk_load_w(brg_ctx_t &c, const attrib_t &kid, stk_form_t form)
{
    c.out.node(kid.ilist);
    c.out.inst(izx_opWF(INST_MOVF, stk_byte(c.out, kid.offset, form == STK_INDEXED), 0, 0));
}

// The statement's code must come first, so that its effects are in place when the value is
// evaluated.
void stk_after(brg_ctx_t &c, const attrib_t &stmt, const attrib_t &value, int sized)
{
    c.out.node(stmt.ilist);
    c.out.node(value.ilist);
    c.self.offset = value.offset;
    if (sized)
        c.self.size = value.size;
}

void math_load_ram(brg_ctx_t &c, const attrib_t &kid, symbol_t *reg, int n)
{
    c.out.node(kid.ilist);
    ozxMovFFX(c.out, n, kid.sym, kid.offset, reg, 0);
    c.self.sym = reg;
    c.self.offset = 0;
}

// Only emits code; unlike math_load_ram it leaves the own location as it is.
void math_load_stk(brg_ctx_t &c, const attrib_t &kid, symbol_t *reg, int n, stk_form_t form)
{
    c.out.node(kid.ilist);
    stk_copy_out(c.out, form, kid.offset, n, reg, 0);
}

void math_load_ptr(brg_ctx_t &c, const attrib_t &kid, symbol_t *reg, stk_form_t form)
{
    const regsyms_t &R = regsyms(c.u);
    c.out.node(kid.ilist);
    stk_copy_out(c.out, form, kid.offset, 2, R.FSR0Lsym, 0);
    // The increment reaches the high byte and the decrement returns, so FSR0 again holds the
    // pointer that was loaded.
    s_movff(c.out, R.POSTINC0sym, 0, reg, 0);
    s_movff(c.out, R.POSTDEC0sym, 0, reg, 1);
}

// The literal store selects byte i of the constant, low byte first: 0x1234 puts 0x34 into reg and
// 0x12 into reg + 1.
void math_load_cnst(brg_ctx_t &c, symbol_t *reg, int n)
{
    gcnst_t g{};
    g.type = INT_CONST;
    g.value.ival = static_cast<int32_t>(brg_u16(c.p));
    for (int i = 0; i < n; i++)
        ozxStoreLiteralF(c.out, reg, i, 0, &g, i);
}

void math_load_tblptr(brg_ctx_t &c, const attrib_t &kid, symbol_t *reg, int n)
{
    const regsyms_t &R = regsyms(c.u);
    c.out.node(kid.ilist);
    for (int i = 0; i < n; i++) {
        // The last read does not increment, so TBLPTR ends on the last byte, n - 1 past its start.
        // TABLAT must be emptied in each round, because the next read overwrites it.
        c.out.inst(i + 1 < n ? izx_TBLRDPOSTINC() : izx_TBLRD());
        s_movff(c.out, R.TABLATsym, 0, reg, i);
    }
}

// Emits nothing itself: the kid's list is taken over as the own code and only the location
// changes.
void math_result(brg_ctx_t &c, const attrib_t &kid, symbol_t *reg)
{
    c.self.ilist = kid.ilist;
    c.self.sym = reg;
    c.self.offset = 0;
}

// The kid's code leaves the operands in the registers the routine expects, so the call has to
// follow it directly.
void math_call(brg_ctx_t &c, const attrib_t &kid, symbol_t *routine)
{
    c.out.node(kid.ilist);
    ozxCallCMATHZX(c.out, routine);
}

// The own sym and offset, and the size when n is negative, must be set before this runs.
void stk_to_dest(brg_ctx_t &c, const attrib_t &kid, int n, stk_form_t form)
{
    c.out.node(kid.ilist);
    stk_copy_out(c.out, form, kid.offset, n < 0 ? c.self.size : n, c.self.sym, c.self.offset);
}

// Needs no instructions: the slot is described by its offset from FSR2 alone, so sym is cleared
// and the code list is empty.
void stk_address(brg_ctx_t &c)
{
    c.self.sym = nullptr;
    c.self.offset = c.p->data.expr.var.sym->data.var.offset;
    c.self.ilist = nullptr;
}

// Sets the destination before the code that fills it is generated, which saves a later move into
// reg.
void pass_register(brg_ctx_t &, attrib_t &to, symbol_t *reg)
{
    to.sym = reg;
    to.offset = 0;
}
