// Shapes of the call, argument and return rules.
#include "call_shapes.h"
#include "unit.h"

#include <algorithm>

#include "attrib.h"
#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "obj.h"
#include "options.h"
#include "ozx.h"
#include "ozx_list.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"
#include "seq/seq.h"
#include "tmp.h"

namespace {

constexpr int DEST_W = 0;

// The call instruction(s) of one form on the function operand.
void s_the_call(ozx_list_t &out, int form, const attrib_t &fn)
{
    // The last two arguments of the indirect forms are flags: the first is set for a banked
    // pointer, the second for a 24-bit one.
    switch (form) {
    case BY_ADDRESS: ozx_call_direct(out, fn.sym, fn.offset); break;
    case BY_ACCESS16: ozx_call_indirect(out, fn.sym, fn.offset, 0, 0); break;
    case BY_ACCESS24: ozx_call_indirect(out, fn.sym, fn.offset, 0, 1); break;
    case BY_BANKED16: ozx_call_indirect(out, fn.sym, fn.offset, 1, 0); break;
    case BY_BANKED24: ozx_call_indirect(out, fn.sym, fn.offset, 1, 1); break;
    default: _assert("call form", __FILE__, __LINE__);
    }
}

// A call with `args` argument bytes and a result of `result` bytes left in
// the argument region (0 for none or a register result); the region is
// copied to `dest` when given. The push marker is the own frame's code of
// phase 0.
void s_call(brg_ctx_t &c, int form, int32_t args, int32_t result, const attrib_t *dest)
{
    const regsyms_t &R = regsyms(c.u);
    // The marker must come after the function operand's code and before the arguments' code, so it
    // is kept apart and placed by hand.
    ocode_t *marker = c.self.ilist;
    c.out.node(c.kid[0].ilist);
    c.out.node(marker);
    // Arguments and result share one region, which must hold the larger. With 2 argument bytes and
    // a 6-byte result, 4 bytes are reserved before the arguments are pushed, and 6 are popped
    // after the call.
    if (result > args)
        ozxStackAlloc(c.out, result - args);
    c.out.node(c.kid[1].ilist);
    s_the_call(c.out, form, c.kid[0]);
    // The copy expects FSR0 on the result's first byte, which is where return_aggregate leaves it.
    // It must run before the pop gives the region up.
    if (dest != nullptr)
        for (int32_t i = 0; i < result; i++)
            ozxMovFFX(c.out, 1, R.POSTINC0sym, 0, dest->sym, dest->offset + i);
    call_pop_argframe(c.out, std::max(args, result));
    // This is the same condition as in call_push_marker, so a push of temporaries and its pop are
    // emitted together or not at all.
    if (!tmp_non_default(c.u))
        c.out.node(objPopTemps(c.out.line, c.out.file));
}

// Pushes one TBLRD*+ / MOVFF TABLAT,POSTINC1 loop of `count` bytes (1 to
// 256; 256 loads 0, which the DECF takes round to 255).
void s_rom_push_loop(ozx_list_t &out, int32_t count)
{
    // A count of 0 would also load 0 and push 256 bytes, so callers must pass at least 1. The
    // branch of -4 counts from itself over DECF (one word), MOVFF (two) and TBLRD*+ (one), so W is
    // not reloaded.
    const regsyms_t &R = regsyms(out.u);
    out.inst(izx_MOVLW(count & 0xFF));
    out.inst(izx_TBLRDPOSTINC());
    ozxMovFFX(out, 1, R.TABLATsym, 0, R.POSTINC1sym, 0);
    out.inst(izx_opWF(INST_DECF, R.WREGsym, 0, DEST_W));
    out.node(objBNZLiteral(-4, out.line, out.file));
}

} // namespace

void args_empty(brg_ctx_t &c)
{
    c.self = attrib_t{};
}

void call_push_marker(brg_ctx_t &c)
{
    c.self.ilist = tmp_non_default(c.u) ? nullptr : objPushTemps(c.out.line, c.out.file);
}

void call_result(brg_ctx_t &c, int form)
{
    s_call(c, form, c.p->call().arg_bytes, 0, nullptr);
}

void call_aggregate_into(brg_ctx_t &c, int form)
{
    const attrib_t dest = c.self;
    s_call(c, form, c.p->call().arg_bytes, dest.size, &dest);
}

void call_aggregate_dropped(brg_ctx_t &c, int form)
{
    // Nothing is copied, but the callee still writes its result, so the space is reserved and
    // popped all the same.
    s_call(c, form, c.p->call().arg_bytes, c.p->access_size, nullptr);
}

void call_member(brg_ctx_t &c, int form)
{
    // The node here is the member access and the call is its left child, so argument bytes and
    // result size come from the child. The whole aggregate is copied to a temporary, and only the
    // member's place in it is handed up.
    const pcodell_t *call = c.p->left;
    KV_ASSERT(call != nullptr && call->opcode == I_CALLX);
    const int32_t result = call->access_size;
    attrib_t temp{};
    sAllocTempStorage(c.u, &temp, result);
    s_call(c, form, call->call().arg_bytes, result, &temp);
    c.self.sym = temp.sym;
    c.self.offset = temp.offset + c.p->data.expr.member.offset;
}

void pass_member(brg_ctx_t &c, const attrib_t &kid)
{
    c.self = kid;
    c.self.offset += c.p->data.expr.member.offset;
}

// The kids' code: kid 0's, then `value`'s when it is another kid.
static void s_kids_then(brg_ctx_t &c, const attrib_t &value)
{
    c.out.node(c.kid[0].ilist);
    if (&value != &c.kid[0])
        c.out.node(value.ilist);
}

void push_slot_address(brg_ctx_t &c, const attrib_t &slot, int carry)
{
    const regsyms_t &R = regsyms(c.u);
    s_kids_then(c, slot);
    const int32_t o = slot.offset;
    if (o == 0) {
        ozxMovFFX(c.out, 1, R.FSR2Lsym, 0, R.POSTINC1sym, 0);
        ozxMovFFX(c.out, 1, R.FSR2Hsym, 0, R.POSTINC1sym, 0);
    } else {
        c.out.inst(izx_opWF(INST_MOVF, R.FSR2Lsym, 0, DEST_W));
        c.out.inst(izx_ADDLW(o & 0xFF));
        c.out.inst(izx_MOVWF(R.POSTINC1sym, 0));
        // MOVWF and MOVLW keep the carry of ADDLW for ADDWFC. With FSR2 = 0x02F0 and o = 0x20 the
        // low byte is 0x10 and the high byte becomes 3. The other branch copies FSR2H unchanged,
        // which is right only if the low-byte sum cannot carry.
        if (carry || ((o >> 8) & 0xFF) != 0 || c.u.opt.stack_multi_bank_flag) {
            c.out.inst(izx_MOVLW((o >> 8) & 0xFF));
            c.out.inst(izx_opWF(INST_ADDWFC, R.FSR2Hsym, 0, DEST_W));
            c.out.inst(izx_MOVWF(R.POSTINC1sym, 0));
        } else {
            ozxMovFFX(c.out, 1, R.FSR2Hsym, 0, R.POSTINC1sym, 0);
        }
    }
}

void push_constant(brg_ctx_t &c, const attrib_t &value, int n)
{
    const regsyms_t &R = regsyms(c.u);
    const gcnst_t &g = value.gcnst;
    if (g.type != INT_CONST && g.type != RELOC_CONST && !(g.type == FLOAT_CONST && n == 4))
        _assert("general constant type", __FILE__, __LINE__);
    s_kids_then(c, value);
    for (int i = 0; i < n; i++) {
        // A relocated address fills bytes 0 to 2, so the fourth byte is pushed as zero.
        if (g.type == RELOC_CONST && i == 3)
            c.out.inst(izx_CLRF(R.POSTINC1sym, 0));
        else
            ozxStoreLiteralF(c.out, R.POSTINC1sym, 0, 0, &g, i);
    }
}

void marg_drop(brg_ctx_t &c, int n)
{
    c.out.node(c.kid[0].ilist);
    call_pop_argframe(c.out, n);
}

void marg_pop_w(brg_ctx_t &c)
{
    const regsyms_t &R = regsyms(c.u);
    c.out.node(c.kid[0].ilist);
    call_pop_argframe(c.out, 1);
    // The stack grows upwards, so after the pop INDF1 is the byte just released. It must be read
    // before anything is pushed over it.
    c.out.inst(izx_opWF(INST_MOVF, R.INDF1sym, 0, DEST_W));
}

// TBLPTR runs on from one round to the next: 600 bytes take rounds of 256, 256 and 88.
void push_rom_aggregate(brg_ctx_t &c, const attrib_t &value)
{
    s_kids_then(c, value);
    // The loop counts in W, 256 bytes at most a round; a larger aggregate
    // takes one round per 256 bytes, so that every byte the caller pops
    // after the call was pushed.
    for (int32_t left = value.size; left > 0; left -= 256)
        s_rom_push_loop(c.out, std::min<int32_t>(left, 256));
}

void retval_constant(brg_ctx_t &c, int n)
{
    const regsyms_t &R = regsyms(c.u);
    const gcnst_t &g = c.kid[0].gcnst;
    if (g.type != INT_CONST && g.type != FLOAT_CONST && g.type != RELOC_CONST)
        _assert("general constant type", __FILE__, __LINE__);
    c.out.node(c.kid[0].ilist);
    // One select serves all n bytes, and it comes after the kid's code, which could change the
    // bank.
    ozxBanksel(c.out, R.RETVALsym, 0);
    for (int i = 0; i < n; i++) {
        if (g.type == RELOC_CONST && i == 3)
            c.out.inst(izx_CLRF(R.RETVALsym, 3));
        else
            ozxStoreLiteralF(c.out, R.RETVALsym, i, 0, &g, i);
    }
}

void return_aggregate(brg_ctx_t &c, int form)
{
    const regsyms_t &R = regsyms(c.u);
    const attrib_t &v = c.kid[0];
    const int32_t s = v.size;
    c.out.node(v.ilist);
    ozxMovFFX(c.out, 1, R.FSR2Lsym, 0, R.FSR0Lsym, 0);
    ozxMovFFX(c.out, 1, R.FSR2Hsym, 0, R.FSR0Hsym, 0);
    if (form == RETX_BELOW_LINK) {
        // The reads only step FSR0 down, by three with the multi-bank stack and otherwise by two;
        // the value left in W is not used.
        for (int k = c.u.opt.stack_multi_bank_flag ? 3 : 2; k > 0; k--)
            c.out.inst(izx_opWF(INST_MOVF, R.POSTDEC0sym, 0, DEST_W));
    } else {
        if (s != c.p->jmp().size)
            _assert("L_SIZE == p->data.jmp.size", "genzx-call", __LINE__);
        const int32_t n = std::min(c.p->jmp().frame_size, s) - 1;
        // ADDFSR takes at most 63, so a larger step is split: 99 becomes 63 and 36. With a frame
        // size of zero n is -1, and the SUBFSR below steps back one instead.
        for (int32_t k = n; k > 0; k -= 63)
            c.out.inst(izx_ADDFSR(0, std::min<int32_t>(k, 63)));
        if (n < 0)
            c.out.inst(izx_SUBFSR(0, 1));
    }
    // Bytes are stored from the top down, and byte 0 goes through INDF0 without a step, so FSR0 is
    // left on the result's first byte for the caller's copy.
    for (int32_t k = s - 1; k >= 1; k--)
        ozxMovFFX(c.out, 1, v.sym, v.offset + k, R.POSTDEC0sym, 0);
    ozxMovFFX(c.out, 1, v.sym, v.offset, R.INDF0sym, 0);
    c.out.node(objBranchSymbol(c.p->jmp().label, c.out.line, c.out.file));
}

// The kid's code and other attributes are kept; only the place changes, to the start of reg.
void pass_at(brg_ctx_t &c, const attrib_t &kid, symbol_t *reg)
{
    c.self = kid;
    c.self.sym = reg;
    c.self.offset = 0;
}
