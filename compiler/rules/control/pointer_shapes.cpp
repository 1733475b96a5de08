// Shapes of the pointer and indirection rules.
#include "pointer_shapes.h"
#include "unit.h"

#include "attrib.h"
#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "options.h"
#include "ozx.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"
#include "sym.h"
#include "walk_stack.h"

namespace {

// Carries addresses through the rules and emits the moves that store them or read through them.
// The address helpers describe a location in c.self as symbol and offset, so constants fold
// without an instruction; the `_into` helpers append the kid's code to c.out first and then fill
// the destination c.self names. Pointer loads work in two steps: pointer_in_fsr0 or
// pointer_in_tblptr sets where the kid computes, which must happen before the kid's code is made,
// and pointer_from_kid then appends that code and brings the pointer to FSR0.
constexpr int DEST_W = 0;

void s_movff(brg_ctx_t &c, symbol_t *src, int32_t src_off, symbol_t *dst, int32_t dst_off)
{
    // One byte by MOVFF, which leaves W alone; fsr0_into and tblptr_into hold a byte in W across
    // such moves.
    ozxMovFFX(c.out, 1, src, src_off, dst, dst_off);
}

} // namespace

void address_of(brg_ctx_t &c)
{
    c.self.sym = c.p->data.expr.var.sym;
    c.self.offset = 0;
    c.self.ilist = nullptr;
}

void frame_address(brg_ctx_t &c)
{
    int32_t offset = c.p->data.expr.var.sym->data.var.offset;
    KV_ASSERT(offset >= 0);
    // No symbol: the location is an offset alone, to which frame_address_into adds FSR2 at run
    // time.
    c.self.sym = nullptr;
    c.self.offset = offset;
    c.self.ilist = nullptr;
}

void address_plus(brg_ctx_t &c, const attrib_t &address, const attrib_t &constant)
{
    KV_ASSERT(c.p->data.expr.cop == B_ADD);
    c.out.node(constant.ilist);
    c.out.node(address.ilist);
    c.self.sym = address.sym;
    c.self.offset = address.offset + constant.icnst;
}

void slot_plus(brg_ctx_t &c, const attrib_t &address, const attrib_t &constant)
{
    KV_ASSERT(c.p->data.expr.cop == B_ADD);
    c.out.node(constant.ilist);
    c.out.node(address.ilist);
    // Unlike address_plus, this leaves c.self.sym as it finds it.
    c.self.offset = address.offset + constant.icnst;
}

void address_gcnst(brg_ctx_t &c, const attrib_t &address)
{
    // The kid's code is handed on in ilist here, not appended to c.out.
    c.self.ilist = address.ilist;
    c.self.gcnst.type = RELOC_CONST;
    c.self.gcnst.value.sym = address.sym;
    c.self.gcnst.offset = address.offset;
}

void frame_address_into(brg_ctx_t &c, const attrib_t &slot, int banked)
{
    const regsyms_t &R = regsyms(c.u);
    attrib_t &d = c.self;
    const int32_t k0 = slot.offset;
    c.out.node(slot.ilist);
    if (k0 == 0) {
        s_movff(c, R.FSR2Lsym, 0, d.sym, d.offset);
        s_movff(c, R.FSR2Lsym, 1, d.sym, d.offset + 1);
    } else {
        if (banked)
            ozxBanksel(c.out, d.sym, d.offset);
        c.out.inst(izx_opWF(INST_MOVF, R.FSR2Lsym, 0, DEST_W));
        c.out.inst(izx_ADDLW(k0 & 0xFF));
        c.out.inst(izx_MOVWF(d.sym, d.offset));
        const int32_t high = (k0 >> 8) & 0xFF;
        // ADDLW left its carry in C, and MOVWF and MOVLW keep it for ADDWFC: FSR2 = 0x1F0 with k0
        // = 0x20 gives 0x10 and C, then 1 + 0 + 1 = 2, so 0x210. Without the flag and with k0
        // below 256 the high byte is copied as it is, which requires that FSR2L + k0 does not
        // carry.
        if (high != 0 || c.u.opt.stack_multi_bank_flag) {
            c.out.inst(izx_MOVLW(high));
            c.out.inst(izx_opWF(INST_ADDWFC, R.FSR2Lsym, 1, DEST_W));
            c.out.inst(izx_MOVWF(d.sym, d.offset + 1));
        } else {
            s_movff(c, R.FSR2Lsym, 1, d.sym, d.offset + 1);
        }
    }
}

void fsr0_into(brg_ctx_t &c, int n, int banked)
{
    const regsyms_t &R = regsyms(c.u);
    attrib_t &d = c.self;
    c.out.node(c.kid[0].ilist);
    if (n < 0)
        n = d.size;
    if (n == 2 && d.sym == R.FSR0Lsym) {
        if (banked)
            ozxBanksel(c.out, d.sym, d.offset);
        // The low byte waits in W while INDF0 delivers the high byte; storing it at once would
        // change FSR0L before the second read.
        c.out.inst(izx_opWF(INST_MOVF, R.POSTINC0sym, 0, DEST_W));
        s_movff(c, R.INDF0sym, 0, d.sym, d.offset + 1);
        c.out.inst(izx_MOVWF(d.sym, d.offset));
    } else {
        // POSTINC0 for the bytes before the last, INDF0 for the last, so FSR0 ends on the last
        // byte and not past it.
        for (int i = 0; i < n; i++)
            s_movff(c, i + 1 < n ? R.POSTINC0sym : R.INDF0sym, 0, d.sym, d.offset + i);
    }
}

void tblptr_into(brg_ctx_t &c, int n, int banked)
{
    const regsyms_t &R = regsyms(c.u);
    attrib_t &d = c.self;
    c.out.node(c.kid[0].ilist);
    if (n < 0)
        n = d.size;
    if ((n == 2 || n == 3) && d.sym == R.TBLPTRLsym) {
        if (banked)
            ozxBanksel(c.out, d.sym, d.offset);
        c.out.inst(izx_TBLRDPOSTINC());
        c.out.inst(izx_opWF(INST_MOVF, R.TABLATsym, 0, DEST_W));
        // Byte 0 waits in W. With three bytes, byte 1 waits in the RAM byte FSR1 addresses,
        // because TABLAT is needed for byte 2. After the final TBLRD the pointer is no longer
        // needed and may be overwritten.
        if (n == 3) {
            c.out.inst(izx_TBLRDPOSTINC());
            s_movff(c, R.TABLATsym, 0, R.INDF1sym, 0);
        }
        c.out.inst(izx_TBLRD());
        s_movff(c, R.TABLATsym, 0, d.sym, d.offset + n - 1);
        if (n == 3)
            s_movff(c, R.INDF1sym, 0, d.sym, d.offset + 1);
        c.out.inst(izx_MOVWF(d.sym, d.offset));
    } else {
        for (int i = 0; i < n; i++) {
            c.out.inst(i + 1 < n ? izx_TBLRDPOSTINC() : izx_TBLRD());
            s_movff(c, R.TABLATsym, 0, d.sym, d.offset + i);
        }
    }
}

// What a pointer's computation holds: a division, remainder or right shift
// of 16 bits or more; a read of program memory or a call. The nodes still
// to look at wait on a stack of the walk's own.
static void s_survey(const pcodell_t *tree, bool &narrows, bool &tblptr)
{
    walk_stack_t<const pcodell_t *, 32> pending;
    pending.push(tree);
    while (!pending.empty()) {
        const pcodell_t *p = pending.pop();
        if (p == nullptr)
            continue;
        const int op = p->opcode;
        // The ranges rely on the order of the opcode enumeration: an opcode inserted between
        // I_DIV16S and I_MOD16U would count as a division too.
        narrows = narrows || (op >= I_DIV16S && op <= I_MOD16U) || (op >= I_DIV24S && op <= I_MOD24U) ||
                  (op >= I_DIV32S && op <= I_MOD32U) || (op >= I_SHR16 && op <= I_SHR32);
        const int space = pcodell_op_space(op);
        tblptr = tblptr || space == PCODELL_ROM || space == PCODELL_ROM16 || space == PCODELL_ROM24 ||
                 isPcodellCall(p);
        pending.push(p->right);
        pending.push(p->left);
    }
}

void pointer_in_fsr0(brg_ctx_t &c, attrib_t &kid)
{
    const regsyms_t &R = regsyms(c.u);
    bool narrows = false, tblptr = false;
    s_survey(c.p->left, narrows, tblptr);
    // A pointer such as p + i / 3 with a 16-bit division goes to TBLPTRL; if i comes from a
    // function call, it goes to FSR0L.
    kid.sym = narrows && !tblptr ? R.TBLPTRLsym : R.FSR0Lsym;
    kid.offset = 0;
}

void pointer_from_kid(brg_ctx_t &c, const attrib_t &kid, bool sized)
{
    const regsyms_t &R = regsyms(c.u);
    c.out.node(kid.ilist);
    // Nothing to move when the kid already computed into FSR0; otherwise the low two bytes are
    // copied, enough for a RAM address.
    if (kid.sym != R.FSR0Lsym)
        ozxMovFFX(c.out, 2, kid.sym, kid.offset, R.FSR0Lsym, 0);
    if (sized)
        c.self.size = c.p->access_size;
}

void pointer_in_tblptr(brg_ctx_t &c, attrib_t &kid)
{
    kid.sym = regsyms(c.u).TBLPTRLsym;
    kid.offset = 0;
}

void pass_sized(brg_ctx_t &c, const attrib_t &kid)
{
    // The copy takes the kid's ilist along, so its code is not appended to c.out here.
    c.self = kid;
    c.self.size = c.p->access_size;
}
