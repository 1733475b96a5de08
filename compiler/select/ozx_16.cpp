// 2-byte operations: results into W or a destination, compound assignments
// in place, multiplication, shifts, moves, negation, and the advancing of
// the data and program-memory pointers.
//
// A 2-byte value through FSR0 is walked POSTINC0 (low) then POSTDEC0 (high),
// in program memory TBLRD*+ then TBLRD*- (or TBLWT*+ / TBLWT*-), so the
// pointer ends where it started; a value only read as a source is walked
// upwards and the pointer is left 2 higher.
#include "ozx_ops.h"

#include <vector>

#include "build_facts.h"
#include "ozx_emit.h"

namespace {

ozx_loc_t s_loc(symbol_t *sym, int32_t offset, int banked)
{
    return {sym, offset, banked};
}

// --------------------------------------------------------------- loops

// [BZ past the loop]; body; DECF counter,F; BNZ back to the body's first
// node. Literal distances count code nodes.
void s_loop(ozx_list_t &out, bool zero_test, ocode_t *body, ozx_reg_t counter)
{
    // Both distances are counted from the branch node itself. With a body of 3 nodes, BZ stands at
    // 0, the body at 1 to 3, DECF at 4 and BNZ at 5, so BZ +6 lands just past the loop and BNZ -4
    // lands on node 1. A node added to the loop has to be added to these sums.
    int n = ozx_count_nodes(body);
    if (zero_test)
        out.node(objBZLiteral(n + 3, out.line, out.file));
    out.node(body);
    // DECF writes the carry as well as Z, so a body cannot pass a carry on to its next round;
    // s_shift16_body sets the carry afresh at its start for this reason.
    ozx_wf(out, INST_DECF, counter, OZX_F);
    out.node(objBNZLiteral(-(n + 1), out.line, out.file));
}

// The count into W, unless it is already there.
void s_count_into_w(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked)
{
    const regsyms_t &R = regsyms(out.u);
    // When the count is already in W no instruction is emitted, so Z need not describe the count
    // afterwards. Callers that branch on a zero count emit their own instruction to set Z.
    if (sym != R.WREGsym)
        ozx_load_byte(out, s_loc(sym, offset, banked), 0);
}

// --------------------------------------------------------------- operations into W

// Per byte: the literal byte in W, the operation on the source byte; the
// result stays in the source (destination is the source) or goes to W and
// then to the destination. `load_only`: the low byte is only loaded.
template <typename LoadByte>
ocode_t *s_op_literal(ozx_list_t &out, int cop, int n, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src,
                      int32_t src_offset, int src_banked, bool load_only, LoadByte load)
{
    KV_ASSERT(n == 1 || n == 2);
    ocode_t *mark = out.tail;
    // In place, the file register receives each result directly and the store below is skipped.
    // Without a destination the result stays in W, where a second byte's result replaces the
    // first.
    bool in_place = ozx_same(dst, dst_offset, src, src_offset);
    for (int i = 0; i < n; i++) {
        if (i == 0 && load_only) {
            ozx_banksel(out, src, src_offset, src_banked);
            ozx_wf(out, INST_MOVF, {src, src_offset}, OZX_W);
        } else {
            // The literal is loaded before the bank is selected and the operation done. MOVLW,
            // MOVWF and BANKSEL leave the carry alone, so a carry or borrow from the low byte
            // survives until the high byte's instruction.
            load(out, i);
            ozx_banksel(out, src, src_offset + i, src_banked);
            ozx_wf(out, ozx_cop_file_form(cop, i > 0), {src, src_offset + i}, in_place ? OZX_F : OZX_W);
        }
        if (dst != nullptr && !in_place) {
            ozx_banksel(out, dst, dst_offset + i, dst_banked);
            out.inst(izx_MOVWF(dst, dst_offset + i));
        }
    }
    return out.since(mark);
}

} // namespace

// The literal is cut to 16 bits, so -1 acts as 0xFFFF. An AND with 0x00FF leaves the low byte as
// it is, so that byte is loaded without a mask, while the high byte is still ANDed with 0. The
// test is on the whole value: 0x12FF gets a mask instruction for both bytes.
ocode_t *ozxopLiteral16(ozx_list_t &out, int cop, int n, symbol_t *dst, int32_t dst_offset, int dst_banked, int32_t literal,
                        symbol_t *src, int32_t src_offset, int src_banked)
{
    uint32_t x = static_cast<uint32_t>(literal) & 0xFFFF;
    bool load_only = ozx_cop_row(cop).cop == B_AND && x == 0xFF;
    return s_op_literal(out, cop, n, dst, dst_offset, dst_banked, src, src_offset, src_banked, load_only,
                        [x](ozx_list_t &o, int i) { o.inst(izx_MOVLW(static_cast<int32_t>((x >> (8 * i)) & 0xFF))); });
}

ocode_t *ozxopGconst16(ozx_list_t &out, int cop, int n, symbol_t *dst, int32_t dst_offset, int dst_banked, const gcnst_t *c,
                       symbol_t *src, int32_t src_offset, int src_banked)
{
    // A float constant is refused, because the bytes are taken with the plain low and high literal
    // loaders.
    KV_ASSERT(c != nullptr && c->type != FLOAT_CONST);
    bool load_only = false;
    // Only an integer constant has a value that can be examined here; other constants take the
    // full sequence. An OR whose low byte is 0, such as 0x1200, leaves the source's low byte
    // unchanged, so it is only loaded, as with an AND by 0x00FF.
    if (c->type == INT_CONST) {
        uint32_t x = static_cast<uint32_t>(c->value.ival);
        int op = ozx_cop_row(cop).cop;
        load_only = (op == B_AND && (x & 0xFFFF) == 0xFF) || (op == B_OR && (x & 0xFF) == 0);
    }
    return s_op_literal(out, cop, n, dst, dst_offset, dst_banked, src, src_offset, src_banked, load_only,
                        [c](ozx_list_t &o, int i) {
                            if (i == 0)
                                ozxLoadLiteralW(o, c);
                            else
                                ozxLoadLiteralHighW(o, c);
                        });
}

// Computes a op b one byte at a time through W, low byte first so that the high byte can take its
// carry. With no destination the results stay in W, and for two bytes W ends with the high one.
ocode_t *ozxopF16(ozx_list_t &out, int cop, int n, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *a, int32_t a_offset,
                  int a_banked, symbol_t *b, int32_t b_offset, int b_banked)
{
    const regsyms_t &R = regsyms(out.u);
    KV_ASSERT(n == 1 || n == 2);
    ocode_t *mark = out.tail;
    // FSR0 still addresses a source: the result goes to FSR0 only at the end.
    bool staged = (a == R.POSTINC0sym || b == R.POSTINC0sym) && (dst == R.FSR0Lsym || dst == R.FSR0Hsym);
    for (int i = 0; i < n; i++) {
        ozx_load_byte(out, s_loc(a, a_offset, a_banked), i);
        int32_t bo = ozx_byte_offset(R, b, b_offset, i);
        ozx_banksel(out, b, bo, b_banked);
        ozx_wf(out, ozx_cop_file_form(cop, i > 0), {b, bo}, OZX_W);
        if (dst == nullptr)
            continue;
        // Writing FSR0L after the low byte would redirect the POSTINC0 read of the high byte. The
        // low result therefore waits in INDF1, the high one goes to FSR0H once both source bytes
        // have been read, and FSR0L is filled last. For one byte just the INDF1 detour is made.
        if (staged) {
            out.inst(izx_MOVWF(i == 0 ? R.INDF1sym : R.FSR0Hsym, 0));
            continue;
        }
        int32_t d = ozx_byte_offset(R, dst, dst_offset, i);
        ozx_banksel(out, dst, d, dst_banked);
        out.inst(izx_MOVWF(dst, d));
    }
    if (staged)
        ozx_movff(out, R.INDF1sym, 0, R.FSR0Lsym, 0);
    return out.since(mark);
}

// --------------------------------------------------------------- multiplication

// hi = a.hi*b.lo + a.lo*b.hi + high(a.lo*b.lo), lo = low(a.lo*b.lo). The
// caller selects the first factor's bank.
ocode_t *ozxMul16(ozx_list_t &out, symbol_t *d, int32_t d_offset, int banked, symbol_t *a, int32_t a_offset, symbol_t *b,
                  int32_t b_offset)
{
    // The product a.hi*b.hi has weight 65536 and drops out, as do the carries of the additions
    // into the high byte. For a = 0x0180 and b = 0x0203: 0x80*3 = 0x180 gives low 0x80 and carries
    // 1 up, 1*3 adds 3, 0x80*2 = 0x100 adds 0, so the result is 0x0480.
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    auto movff = [&](symbol_t *s, int32_t so, symbol_t *t, int32_t to) { ozx_movff(out, s, so, t, to); };
    auto mulwf = [&](symbol_t *s, int32_t so) { out.inst(izx_MULWF(s, so)); };
    // Adding goes through W, so the factor held in W is lost and must be reloaded before the next
    // MULWF. With `select` the current bank is changed to that of the target as well.
    auto add_to = [&](symbol_t *from, symbol_t *t, int32_t to, bool select) {
        ozx_wf(out, INST_MOVF, {from, 0}, OZX_W);
        if (select)
            ozx_banksel(out, t, to, banked);
        ozx_wf(out, INST_ADDWF, {t, to}, OZX_F);
    };
    // Only an equal start is recognised as overlap. A destination that shares just one byte with a
    // factor would fall into the last branch, which writes the destination before both factors are
    // fully read, so callers must not pass one.
    bool d_is_a = ozx_same(d, d_offset, a, a_offset);
    bool d_is_b = ozx_same(d, d_offset, b, b_offset);
    if (d_is_b) {
        // x = x * x: d.hi is written before a.hi is read, so a.hi is read
        // from a copy in the scratch byte.
        symbol_t *a_hi = a;
        int32_t a_hi_offset = a_offset + 1;
        if (d_is_a) {
            movff(d, d_offset + 1, R.INDF1sym, 0);
            a_hi = R.INDF1sym;
            a_hi_offset = 0;
        }
        // b is the destination here. Its high byte is needed for a single product, so that product
        // comes first and may overwrite it; the low byte serves all three products and is replaced
        // last.
        movff(d, d_offset + 1, R.WREGsym, 0);
        mulwf(a, a_offset);
        movff(R.PRODLsym, 0, d, d_offset + 1);
        movff(d, d_offset, R.WREGsym, 0);
        mulwf(a_hi, a_hi_offset);
        add_to(R.PRODLsym, d, d_offset + 1, true);
        movff(d, d_offset, R.WREGsym, 0);
        // The preceding addition left the destination's bank selected, so the bank of a is chosen
        // again before its low byte is used as a file operand.
        ozx_banksel(out, a, a_offset, banked);
        mulwf(a, a_offset);
        movff(R.PRODLsym, 0, d, d_offset);
        add_to(R.PRODHsym, d, d_offset + 1, true);
    } else if (d_is_a) {
        // Same order as above with the roles exchanged: the destination's high byte is used up by
        // the first product, its low byte is kept until the end. Factor and target share a bank
        // that the caller already selected, so no BANKSEL is needed between the steps.
        movff(b, b_offset, R.WREGsym, 0);
        mulwf(d, d_offset + 1);
        movff(R.PRODLsym, 0, d, d_offset + 1);
        movff(b, b_offset + 1, R.WREGsym, 0);
        mulwf(d, d_offset);
        add_to(R.PRODLsym, d, d_offset + 1, false);
        movff(b, b_offset, R.WREGsym, 0);
        mulwf(d, d_offset);
        movff(R.PRODLsym, 0, d, d_offset);
        add_to(R.PRODHsym, d, d_offset + 1, false);
    } else {
        // A result into PROD itself is built on the stack's free bytes.
        bool into_prod = ozx_same(d, d_offset, R.PRODLsym, 0);
        // Each MULWF overwrites PROD, so a sum cannot grow there. The low byte is put at FSR1 and
        // the high byte one above it, where INDF1 reaches it for the additions.
        symbol_t *hi = into_prod ? R.INDF1sym : d;
        int32_t hi_offset = into_prod ? 0 : d_offset + 1;
        movff(b, b_offset, R.WREGsym, 0);
        mulwf(a, a_offset);
        if (into_prod) {
            movff(R.PRODLsym, 0, R.POSTINC1sym, 0);
            movff(R.PRODHsym, 0, R.INDF1sym, 0);
        } else {
            movff(R.PRODLsym, 0, d, d_offset);
            movff(R.PRODHsym, 0, d, d_offset + 1);
        }
        // W still holds the low byte of b, since MOVFF does not go through W, and the bank is
        // still that of a. Code inserted before this line must keep both.
        mulwf(a, a_offset + 1);
        add_to(R.PRODLsym, hi, hi_offset, !into_prod);
        movff(b, b_offset + 1, R.WREGsym, 0);
        ozx_banksel(out, a, a_offset, banked);
        mulwf(a, a_offset);
        add_to(R.PRODLsym, hi, hi_offset, !into_prod);
        if (into_prod) {
            // Reading the high byte through POSTDEC1 steps FSR1 back to its starting value, so
            // that INDF1 then gives the low byte and the stack pointer ends unchanged.
            movff(R.POSTDEC1sym, 0, R.PRODHsym, 0);
            movff(R.INDF1sym, 0, R.PRODLsym, 0);
        }
    }
    return out.since(mark);
}

// --------------------------------------------------------------- compound assignments

namespace {

// destination op= source with the low- and high-byte instructions.
ocode_t *s_assign16(ozx_list_t &out, int low_form, int high_form, const ozx_loc_t &dst, const ozx_loc_t &src)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    ozx_kind_t dk = ozx_kind(R, dst.sym);
    for (int i = 0; i < 2; i++) {
        int form = i == 0 ? low_form : high_form;
        // The source's BANKSEL is requested for the first byte only: the target is reached through
        // registers of the access bank, so nothing in between selects another bank. An ordinary
        // target may lie in a different bank from the source, so there the selection is repeated
        // for every byte.
        if (dk == OZX_FSR0) {
            ozx_load_byte(out, {src.sym, src.offset, i == 0 ? src.banked : 0}, i);
            ozx_wf(out, form, {i == 0 ? R.POSTINC0sym : R.POSTDEC0sym, 0}, OZX_F);
        } else if (dk == OZX_ROM) {
            ozx_load_byte(out, {src.sym, src.offset, i == 0 ? src.banked : 0}, i);
            // The current byte is read into TABLAT, changed there and written back. Neither the
            // table instructions nor the loading of W touch the carry, so the low byte's carry
            // reaches the high byte.
            out.inst(izx_TBLRD());
            ozx_wf(out, form, {R.TABLATsym, 0}, OZX_F);
            out.inst(i == 0 ? izx_TBLWTPOSTINC() : izx_TBLWTPOSTDEC());
        } else {
            ozx_load_byte(out, src, i);
            ozx_reg_t r = ozx_byte(R, dst, i);
            ozx_banksel(out, r.sym, r.offset, dst.banked);
            ozx_wf(out, form, r, OZX_F);
        }
    }
    return out.since(mark);
}

const ozx_loc_t kNoCopy = {nullptr, 0, 0};

} // namespace

ocode_t *ozxcop16A(ozx_list_t &out, int cop, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src, int32_t src_offset,
                   int src_banked)
{
    return s_assign16(out, ozx_cop_file_form(cop, false), ozx_cop_file_form(cop, true), s_loc(dst, dst_offset, dst_banked),
                      s_loc(src, src_offset, src_banked));
}

ocode_t *ozxSUB16A(ozx_list_t &out, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src, int32_t src_offset,
                   int src_banked)
{
    return s_assign16(out, INST_SUBWF, INST_SUBWFB, s_loc(dst, dst_offset, dst_banked), s_loc(src, src_offset, src_banked));
}

ocode_t *ozxcop16A_Iconst(ozx_list_t &out, int cop, symbol_t *sym, int32_t offset, int banked, int32_t literal)
{
    // A constant that changes nothing emits no code: 0xFFFF where the operation's neutral byte is
    // nonzero, as for AND, and 0 otherwise. The test follows the cut to 16 bits, so adding 0x10000
    // is dropped too. Callers must accept the null result.
    uint32_t x = static_cast<uint32_t>(literal) & 0xFFFF;
    if (x == (ozx_cop_identity_byte(cop) ? 0xFFFFu : 0u))
        return nullptr;
    return ozx_const_assign(out, false, cop, 2, false, s_loc(sym, offset, banked), x, kNoCopy);
}

ocode_t *ozxSUB16A_Iconst(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, int32_t literal)
{
    uint32_t x = static_cast<uint32_t>(literal) & 0xFFFF;
    if (x == 0)
        return nullptr;
    return ozx_const_assign(out, true, 0, 2, false, s_loc(sym, offset, banked), x, kNoCopy);
}

// --------------------------------------------------------------- multiplication by a constant

namespace {

// Accesses of a 2-byte value through FSR0 in a given order of bytes: each
// access steps FSR0 towards the byte that the next one needs (PREINC0,
// POSTINC0, POSTDEC0 or INDF0), and the last returns it to the low byte.
struct s_fsr0_walk_t {
    // `bytes` is the complete list of accesses, `next` the index of the coming one and `at` the
    // byte FSR0 will address when the instructions issued so far have run. The list must match the
    // emitted accesses exactly, because each step looks ahead in it.
    const regsyms_t &R;
    std::vector<int> bytes;
    size_t next = 0;
    int at = 0;
    // For the order 1,1,0,1,0,0,1 the operands are PREINC0, POSTDEC0, POSTINC0, POSTDEC0, INDF0,
    // POSTINC0, POSTDEC0. After the last entry byte 0 is assumed to follow, which brings FSR0
    // home. PREINC0 is returned without looking ahead, so the access after it has to be byte 1
    // again.
    symbol_t *operand()
    {
        KV_ASSERT(next < bytes.size());
        int k = bytes[next++];
        if (k == at + 1) {
            at = k;
            return R.PREINC0sym;
        }
        KV_ASSERT(k == at);
        int then = next < bytes.size() ? bytes[next] : 0;
        if (then == at + 1) {
            at++;
            return R.POSTINC0sym;
        }
        if (then == at - 1) {
            at--;
            return R.POSTDEC0sym;
        }
        return R.INDF0sym;
    }
};

// The inline multiplication of an ordinary or FSR0 location by x (neither
// 0 nor a power of two nor its negation). `bytes` lists the accessed bytes
// in order, for the FSR0 walk.
ocode_t *s_mul16_inline(ozx_list_t &out, const ozx_loc_t &loc, uint32_t x)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    uint32_t lo = x & 0xFF, hi = x >> 8;
    bool fsr0 = ozx_kind(R, loc.sym) == OZX_FSR0;
    // Each list repeats, in order, the byte() calls of the branch below that handles the same
    // factor. A changed branch needs a changed list, or FSR0 ends up on the wrong byte.
    std::vector<int> order;
    if (lo == 1 && hi == 1)
        order = {0, 1};
    else if (lo == 1)
        order = {0, 1};
    else if (lo == 0)
        order = {0, 1, 0};
    else if (hi >= 2)
        order = {1, 1, 0, 1, 0, 0, 1};
    else if (hi == 1)
        order = {1, 1, 0, 1, 0, 0, 1};
    else
        order = {1, 1, 0, 0, 1};
    s_fsr0_walk_t walk{R, order};
    auto byte = [&](int k) -> ozx_reg_t {
        if (fsr0)
            return {walk.operand(), 0};
        return ozx_byte(R, loc, k);
    };
    auto movlw = [&](uint32_t v) { out.inst(izx_MOVLW(static_cast<int32_t>(v))); };
    auto mulwf = [&](int k) { ozx_f(out, INST_MULWF, byte(k)); };
    auto prodl_to = [&](int k) {
        // byte() advances the walk on every call, so its result is kept and used once; calling it
        // twice for one access would consume two entries.
        ozx_reg_t r = byte(k);
        ozx_copy_byte(out, {R.PRODLsym, 0}, r);
    };
    auto add_w_to = [&](int k) { ozx_wf(out, INST_ADDWF, byte(k), OZX_F); };
    auto load = [&](ozx_reg_t reg) { ozx_wf(out, INST_MOVF, reg, OZX_W); };
    // PRODH directly follows PRODL in the register file, so both spellings name the same register;
    // the build decides which one appears in the output.
    const ozx_reg_t prodh = kBuild.mul16.prodh_as_prodl_high ? ozx_reg_t{R.PRODLsym, 1} : ozx_reg_t{R.PRODHsym, 0};

    // One BANKSEL serves the whole sequence, since the other operands are W and the access-bank
    // product registers.
    ozx_banksel(out, loc.sym, loc.offset, loc.banked);
    // Times 0x0101 is the value plus itself shifted up by 8, so the low byte is added to the high
    // byte. This needs no MULWF and leaves PROD alone unless the value itself lies there.
    if (lo == 1 && hi == 1) {
        ozx_wf(out, INST_MOVF, byte(0), OZX_W);
        add_w_to(1);
    } else if (lo == 1) {
        // The low byte is multiplied by 1 and stays. For 0x0204 times 0x0301, the high byte
        // becomes 2 + 4*3 = 0x0E, giving 0x0E04.
        movlw(hi);
        mulwf(0);
        load({R.PRODLsym, 0});
        add_w_to(1);
    } else if (lo == 0) {
        // The old high byte falls out of the result and the low byte becomes 0. For 0x0204 times
        // 0x0300 the high byte is 4*3 = 0x0C. The low byte is cleared last because the product is
        // made from it.
        movlw(hi);
        mulwf(0);
        prodl_to(1);
        ozx_f(out, INST_CLRF, byte(0));
    } else {
        // The high byte is multiplied first, since no other product needs it, and the low byte is
        // replaced last. For 0x0180 times 0x0203: high = 1*3 = 3, plus the low byte of 0x80*2,
        // which is 0; then 0x80*3 = 0x180 stores 0x80 and adds 1, giving 0x0480.
        movlw(lo);
        mulwf(1);
        prodl_to(1);
        if (hi >= 2) {
            movlw(hi);
            mulwf(0);
            load({R.PRODLsym, 0});
            add_w_to(1);
        } else if (hi == 1) {
            ozx_wf(out, INST_MOVF, byte(0), OZX_W);
            add_w_to(1);
        }
        movlw(lo);
        mulwf(0);
        prodl_to(0);
        load(prodh);
        add_w_to(1);
    }
    return out.since(mark);
}

// The 1-and-0 cases in program memory: read with TBLRD*+, written back with
// TBLWT*- and TBLWT*, TBLPTR back at the low byte.
ocode_t *s_mul16_rom(ozx_list_t &out, uint32_t x)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    uint32_t lo = x & 0xFF, hi = x >> 8;
    // The low byte may be read before the factor is loaded.
    const bool read_first = kBuild.mul16.rom_low_byte_first;
    // The low byte is unchanged and never written: TBLRD*+ reads it and moves TBLPTR to the high
    // byte, which alone is rewritten. MOVLW does not disturb TABLAT, so the factor can be loaded
    // before or after that read with the same result.
    if (lo == 1) {
        if (read_first)
            out.inst(izx_TBLRDPOSTINC());
        if (hi != 1)
            out.inst(izx_MOVLW(static_cast<int32_t>(hi)));
        if (!read_first)
            out.inst(izx_TBLRDPOSTINC());
        if (hi == 1) {
            ozx_wf(out, INST_MOVF, {R.TABLATsym, 0}, OZX_W);
        } else {
            out.inst(izx_MULWF(R.TABLATsym, 0));
            ozx_wf(out, INST_MOVF, {R.PRODLsym, 0}, OZX_W);
        }
        out.inst(izx_TBLRD());
        ozx_wf(out, INST_ADDWF, {R.TABLATsym, 0}, OZX_F);
        out.inst(izx_TBLWTPOSTDEC());
    } else {
        if (read_first)
            out.inst(izx_TBLRDPOSTINC());
        out.inst(izx_MOVLW(static_cast<int32_t>(hi)));
        if (!read_first)
            out.inst(izx_TBLRDPOSTINC());
        // TABLAT holds the low byte while TBLPTR already addresses the high one. The product's low
        // byte is therefore written there, and TBLWT*- steps back to the low byte, which is then
        // written as 0.
        out.inst(izx_MULWF(R.TABLATsym, 0));
        ozx_movff(out, R.PRODLsym, 0, R.TABLATsym, 0);
        out.inst(izx_TBLWTPOSTDEC());
        out.inst(izx_CLRF(R.TABLATsym, 0));
        out.inst(izx_TBLWT());
    }
    return out.since(mark);
}

} // namespace

// Tries the cheapest form first: storing 0, a shift, a negation with a shift, and only then real
// multiplications. The factor is cut to 16 bits, so signed and unsigned values share the code. A
// factor of 1 is the shift by 0 and emits nothing.
ocode_t *ozxMUL16A_Iconst(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, int32_t literal)
{
    const regsyms_t &R = regsyms(out.u);
    uint32_t x = static_cast<uint32_t>(literal) & 0xFFFF;
    if (x == 0) {
        gcnst_t zero{};
        zero.type = INT_CONST;
        return ozxMOV16_Gconst(out, sym, offset, banked, &zero);
    }
    int e = brg::log2(x);
    if (e >= 0)
        return ozxSHL16A_Iconst(out, sym, offset, banked, e);
    // This finds factors that are minus a power of two. 0xFFFC gives 4 and f = 2: the value 3 is
    // negated to 0xFFFD and shifted to 0xFFF4, which is -12. For 0xFFFF f is 0 and only the
    // negation is emitted.
    int f = brg::log2((0x10000 - x) & 0xFFFF);
    if (f >= 0) {
        ocode_t *mark = out.tail;
        ozxNegate16(out, sym, offset, banked);
        ozxSHL16A_Iconst(out, sym, offset, banked, f);
        return out.since(mark);
    }
    ozx_kind_t kind = ozx_kind(R, sym);
    bool rom = kind == OZX_ROM;
    if (rom && (x & 0xFF) <= 1)
        return s_mul16_rom(out, x);
    // PROD is needed by the multiplications and program memory cannot be
    // worked on in place: the value is multiplied in a scratch pair
    // (FSR0L:FSR0H, or the math registers __AARGB1:__AARGB0).
    symbol_t *scratch = kBuild.mul16.scratch_in_math_registers ? R.AARGB1sym : R.FSR0Lsym;
    // The factor 0x101 is exempt for a value in PROD because its inline form uses MOVF and ADDWF
    // only. Otherwise the value is copied out, multiplied and copied back, which overwrites the
    // scratch pair.
    if ((ozx_same(sym, offset, R.PRODLsym, 0) && x != 0x101) || rom) {
        ocode_t *mark = out.tail;
        ozxMOV16(out, scratch, 0, sym, offset);
        s_mul16_inline(out, {scratch, 0, 0}, x);
        ozxMOV16(out, sym, offset, scratch, 0);
        return out.since(mark);
    }
    return s_mul16_inline(out, {sym, offset, banked}, x);
}

// --------------------------------------------------------------- shifts

namespace {

// The loop body of a 2-byte shift by one bit.
ocode_t *s_shift16_body(ozx_list_t &out, bool left, bool arithmetic, const ozx_loc_t &loc)
{
    // The body contains no BANKSEL, so the bank must be selected before the loop. A left shift
    // starts at the low byte and a right shift at the high byte, each passing its lost bit through
    // the carry. Pointers end each round at the low byte, ready for the next one.
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    switch (ozx_kind(R, loc.sym)) {
    case OZX_FSR0:
        if (left) {
            ozx_bit(out, INST_BCF, {R.STATUSsym, 0}, OZX_CARRY);
            ozx_wf(out, INST_RLCF, {R.POSTINC0sym, 0}, OZX_F);
            ozx_wf(out, INST_RLCF, {R.POSTDEC0sym, 0}, OZX_F);
        } else {
            if (arithmetic) {
                // Rotating the high byte into W puts its sign bit in the carry without changing
                // the byte, and PREINC0 moves FSR0 up on the way. W is destroyed, so it cannot be
                // the loop counter of an arithmetic shift.
                ozx_wf(out, INST_RLCF, {R.PREINC0sym, 0}, OZX_W);
            } else {
                ozx_wf(out, INST_MOVF, {R.PREINC0sym, 0}, OZX_F);
                ozx_bit(out, INST_BCF, {R.STATUSsym, 0}, OZX_CARRY);
            }
            ozx_wf(out, INST_RRCF, {R.POSTDEC0sym, 0}, OZX_F);
            ozx_wf(out, INST_RRCF, {R.INDF0sym, 0}, OZX_F);
        }
        break;
    case OZX_ROM:
        if (left) {
            ozx_bit(out, INST_BCF, {R.STATUSsym, 0}, OZX_CARRY);
            out.inst(izx_TBLRD());
            ozx_wf(out, INST_RLCF, {R.TABLATsym, 0}, OZX_F);
            out.inst(izx_TBLWTPOSTINC());
            out.inst(izx_TBLRD());
            ozx_wf(out, INST_RLCF, {R.TABLATsym, 0}, OZX_F);
            out.inst(izx_TBLWTPOSTDEC());
        } else {
            // TBLRD+* steps to the high byte before reading. Writing it back with TBLWT*- returns
            // TBLPTR to the low byte, and the table instructions in between preserve the carry.
            out.inst(izx_TBLRDPREINC());
            // The carry shifted into the top: the sign, or 0.
            if (arithmetic)
                ozx_wf(out, INST_RLCF, {R.TABLATsym, 0}, OZX_W);
            else
                ozx_bit(out, INST_BCF, {R.STATUSsym, 0}, OZX_CARRY);
            ozx_wf(out, INST_RRCF, {R.TABLATsym, 0}, OZX_F);
            out.inst(izx_TBLWTPOSTDEC());
            out.inst(izx_TBLRD());
            ozx_wf(out, INST_RRCF, {R.TABLATsym, 0}, OZX_F);
            out.inst(izx_TBLWT());
        }
        break;
    default:
        if (left) {
            ozx_bit(out, INST_BCF, {R.STATUSsym, 0}, OZX_CARRY);
            ozx_wf(out, INST_RLCF, ozx_byte(R, loc, 0), OZX_F);
            ozx_wf(out, INST_RLCF, ozx_byte(R, loc, 1), OZX_F);
        } else {
            if (arithmetic)
                ozx_wf(out, INST_RLCF, ozx_byte(R, loc, 1), OZX_W);
            else
                ozx_bit(out, INST_BCF, {R.STATUSsym, 0}, OZX_CARRY);
            ozx_wf(out, INST_RRCF, ozx_byte(R, loc, 1), OZX_F);
            ozx_wf(out, INST_RRCF, ozx_byte(R, loc, 0), OZX_F);
        }
        break;
    }
    return out.since(mark);
}

// Both bytes cleared (a shift by 16 or more).
ocode_t *s_clear16(ozx_list_t &out, const ozx_loc_t &loc)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    switch (ozx_kind(R, loc.sym)) {
    case OZX_FSR0:
        out.inst(izx_CLRF(R.POSTINC0sym, 0));
        out.inst(izx_CLRF(R.POSTDEC0sym, 0));
        break;
    case OZX_ROM:
        // TABLAT keeps its 0 across both writes, so it is cleared just once.
        out.inst(izx_CLRF(R.TABLATsym, 0));
        out.inst(izx_TBLWTPOSTINC());
        out.inst(izx_TBLWTPOSTDEC());
        break;
    default:
        ozx_banksel(out, loc.sym, loc.offset, loc.banked);
        ozx_f(out, INST_CLRF, ozx_byte(R, loc, 0));
        ozx_f(out, INST_CLRF, ozx_byte(R, loc, 1));
        break;
    }
    return out.since(mark);
}

} // namespace

// Shifts one bit per round with W as counter, which the left-shift body does not touch. Only one
// count byte is read and it is not masked; 16 or more rounds leave 0. With `count_nonzero` the
// zero test is omitted, and a count of 0 would then wrap in DECF and run 256 rounds.
ocode_t *ozxSHL16A(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, symbol_t *count, int32_t count_offset,
                   int count_banked, int count_nonzero)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    ozx_loc_t loc = s_loc(sym, offset, banked);
    s_count_into_w(out, count, count_offset, count_banked);
    if (ozx_kind(R, sym) == OZX_VAR)
        ozx_banksel(out, sym, offset, banked);
    // Moving W to itself sets Z from the count for the BZ that s_loop puts in front of the body.
    if (!count_nonzero)
        ozx_wf(out, INST_MOVF, {R.WREGsym, 0}, OZX_W);
    // The body is built in a list of its own because its node count must be known before the BZ
    // ahead of it can be made.
    ozx_list_t body(out.u, out.line, out.file);
    s_shift16_body(body, true, false, loc);
    s_loop(out, !count_nonzero, body.head, {R.WREGsym, 0});
    return out.since(mark);
}

ocode_t *ozxSHL16A_Iconst(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, int32_t count)
{
    const regsyms_t &R = regsyms(out.u);
    // The count is cut to 16 bits and then taken as unsigned, so -1 becomes 0xFFFF and clears the
    // value, while 0x10000 becomes 0 and emits nothing.
    uint32_t n = static_cast<uint32_t>(count) & 0xFFFF;
    ozx_loc_t loc = s_loc(sym, offset, banked);
    if (n == 0)
        return nullptr;
    if (n >= 16)
        return s_clear16(out, loc);
    ocode_t *mark = out.tail;
    // Counts 1 to 7 and 9 to 15 use the loop, with no zero test as the count is known. A shift by
    // 8 is a byte move: 0x1234 becomes 0x3400, the high byte being written before the low one is
    // cleared.
    if (n != 8) {
        out.inst(izx_MOVLW(static_cast<int32_t>(n)));
        ozxSHL16A(out, sym, offset, banked, R.WREGsym, 0, 0, 1);
        return out.since(mark);
    }
    switch (ozx_kind(R, sym)) {
    case OZX_FSR0:
        ozx_wf(out, INST_MOVF, {R.POSTINC0sym, 0}, OZX_W);
        out.inst(izx_MOVWF(R.POSTDEC0sym, 0));
        out.inst(izx_CLRF(R.INDF0sym, 0));
        break;
    case OZX_ROM:
        out.inst(izx_TBLRDPOSTINC());
        out.inst(izx_TBLWTPOSTDEC());
        out.inst(izx_CLRF(R.TABLATsym, 0));
        out.inst(izx_TBLWT());
        break;
    default:
        ozx_copy_byte(out, ozx_byte(R, loc, 0), ozx_byte(R, loc, 1));
        ozx_banksel(out, sym, offset, banked);
        ozx_f(out, INST_CLRF, ozx_byte(R, loc, 0));
        break;
    }
    return out.since(mark);
}

ocode_t *ozxSHR16A(ozx_list_t &out, int is_signed, symbol_t *sym, int32_t offset, int banked, symbol_t *count, int32_t count_offset,
                   int count_banked)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    ozx_loc_t loc = s_loc(sym, offset, banked);
    s_count_into_w(out, count, count_offset, count_banked);
    // The mask limits the count to 0 to 15, so 17 shifts by 1 and 16 not at all, and it sets Z for
    // the branch that follows. The BANKSEL in between leaves Z alone.
    out.inst(izx_ANDLW(15));
    if (ozx_kind(R, sym) == OZX_VAR)
        ozx_banksel(out, sym, offset, banked);
    ozx_list_t body_list(out.u, out.line, out.file);
    ocode_t *body = s_shift16_body(body_list, false, is_signed, loc);
    if (is_signed) {
        // The sign test needs W: the counter moves to the scratch byte.
        out.node(objBZLiteral(ozx_count_nodes(body) + 4, out.line, out.file));
        // This store lies between the BZ and the body, which is why the BZ distance is one more
        // than in s_loop. The loop is then asked for no zero test, because the one above must come
        // before the store to skip it too.
        out.inst(izx_MOVWF(R.INDF1sym, 0));
        s_loop(out, false, body, {R.INDF1sym, 0});
    } else {
        s_loop(out, true, body, {R.WREGsym, 0});
    }
    return out.since(mark);
}

// A count above 15, including a negative one taken as unsigned, clears both bytes. A count of 0
// still emits the full sequence, whose zero test skips the body at run time.
ocode_t *ozxSHR16A_Iconst(ozx_list_t &out, int is_signed, symbol_t *sym, int32_t offset, int banked, int32_t count)
{
    const regsyms_t &R = regsyms(out.u);
    uint32_t n = static_cast<uint32_t>(count);
    if (n > 15)
        return s_clear16(out, s_loc(sym, offset, banked));
    ocode_t *mark = out.tail;
    out.inst(izx_MOVLW(static_cast<int32_t>(n)));
    ozxSHR16A(out, is_signed, sym, offset, banked, R.WREGsym, 0, 0);
    return out.since(mark);
}

// --------------------------------------------------------------- moves, negation

ocode_t *ozxMOV16(ozx_list_t &out, symbol_t *dst, int32_t dst_offset, symbol_t *src, int32_t src_offset)
{
    // The destination is examined first and the source is then read as an ordinary location, so at
    // most one side may be INDF0sym or TBLPTRDEREFsym. Nothing is emitted when both sides are the
    // same location.
    const regsyms_t &R = regsyms(out.u);
    if (ozx_same(dst, dst_offset, src, src_offset))
        return nullptr;
    ocode_t *mark = out.tail;
    if (dst == R.INDF0sym) {
        ozx_movff(out, src, src_offset, R.POSTINC0sym, 0);
        ozx_movff(out, src, src_offset + 1, R.POSTDEC0sym, 0);
    } else if (dst == R.TBLPTRDEREFsym) {
        ozx_movff(out, src, src_offset, R.TABLATsym, 0);
        out.inst(izx_TBLWTPOSTINC());
        ozx_movff(out, src, src_offset + 1, R.TABLATsym, 0);
        out.inst(izx_TBLWTPOSTDEC());
    } else if (src == R.INDF0sym) {
        ozx_movff(out, R.POSTINC0sym, 0, dst, dst_offset);
        ozx_movff(out, R.POSTDEC0sym, 0, dst, dst_offset + 1);
    } else if (src == R.TBLPTRDEREFsym) {
        out.inst(izx_TBLRDPOSTINC());
        ozx_movff(out, R.TABLATsym, 0, dst, dst_offset);
        out.inst(izx_TBLRDPOSTDEC());
        ozx_movff(out, R.TABLATsym, 0, dst, dst_offset + 1);
    } else {
        return ozxMovFFX(out, 2, src, src_offset, dst, dst_offset);
    }
    return out.since(mark);
}

ocode_t *ozxMOV16_Gconst(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, const gcnst_t *c)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    switch (ozx_kind(R, sym)) {
    case OZX_FSR0:
        ozxStoreLiteralF(out, R.POSTINC0sym, 0, 0, c, 0);
        ozxStoreLiteralF(out, R.POSTDEC0sym, 0, 0, c, 1);
        break;
    case OZX_ROM:
        ozxStoreLiteralF(out, R.TABLATsym, 0, 0, c, 0);
        out.inst(izx_TBLWTPOSTINC());
        ozxStoreLiteralF(out, R.TABLATsym, 0, 0, c, 1);
        out.inst(izx_TBLWTPOSTDEC());
        break;
    default:
        // One BANKSEL covers both bytes, as ozxStoreLiteralF emits none itself.
        ozx_banksel(out, sym, offset, banked);
        ozxStoreLiteralF(out, sym, offset, 0, c, 0);
        ozxStoreLiteralF(out, sym, offset + 1, 0, c, 1);
        break;
    }
    return out.since(mark);
}

// Inverts both bytes and adds 1, with NEGF doing both steps for the low byte. NEGF sets the carry
// only for a low byte of 0; COMF and MOVLW preserve it, and ADDWFC adds it to the high byte. So
// 0x1234 becomes 0xEDCC with no carry, and 0x1200 becomes 0xEE00 with one. W is overwritten.
ocode_t *ozxNegate16(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    switch (ozx_kind(R, sym)) {
    case OZX_FSR0:
        out.inst(izx_NEGF(R.POSTINC0sym, 0));
        ozx_wf(out, INST_COMF, {R.INDF0sym, 0}, OZX_F);
        out.inst(izx_MOVLW(0));
        ozx_wf(out, INST_ADDWFC, {R.POSTDEC0sym, 0}, OZX_F);
        break;
    case OZX_ROM:
        out.inst(izx_TBLRD());
        out.inst(izx_NEGF(R.TABLATsym, 0));
        out.inst(izx_TBLWTPOSTINC());
        out.inst(izx_TBLRD());
        ozx_wf(out, INST_COMF, {R.TABLATsym, 0}, OZX_F);
        out.inst(izx_MOVLW(0));
        ozx_wf(out, INST_ADDWFC, {R.TABLATsym, 0}, OZX_F);
        out.inst(izx_TBLWTPOSTDEC());
        break;
    default: {
        ozx_loc_t loc = s_loc(sym, offset, banked);
        ozx_banksel(out, sym, offset, banked);
        ozx_f(out, INST_NEGF, ozx_byte(R, loc, 0));
        ozx_wf(out, INST_COMF, ozx_byte(R, loc, 1), OZX_F);
        out.inst(izx_MOVLW(0));
        ozx_wf(out, INST_ADDWFC, ozx_byte(R, loc, 1), OZX_F);
        break;
    }
    }
    return out.since(mark);
}

ocode_t *ozxEqual16_Gconst(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, const gcnst_t *c)
{
    return ozx_equal_gconst(out, 2, s_loc(sym, offset, banked), c);
}

// --------------------------------------------------------------- pointers

namespace {

// reg += k over the bytes of a pointer register, from the lowest byte that
// k changes upwards, the carry taken into every higher byte.
ocode_t *s_bump(ozx_list_t &out, symbol_t *const regs[], int n, uint32_t k)
{
    ocode_t *mark = out.tail;
    int first = 0;
    // Low bytes of k that are 0 can neither change the pointer nor produce a carry, so they are
    // skipped. For k = 0x0100 a single INCF of the second register remains, and for k = 0 nothing
    // is emitted.
    while (first < n && ((k >> (8 * first)) & 0xFF) == 0)
        first++;
    for (int i = first; i < n; i++) {
        // Higher bytes are processed even when v is 0, since the carry must still move up. INCF
        // sets the carry as ADDWF does. Negative steps work by wrapping: 0x0105 plus 0xFFFE gives
        // 05+FE = 03 with carry, then 01+FF+1 = 01, thus 0x0103.
        uint32_t v = (k >> (8 * i)) & 0xFF;
        if (i == first && v == 1) {
            ozx_wf(out, INST_INCF, {regs[i], 0}, OZX_F);
            continue;
        }
        out.inst(izx_MOVLW(static_cast<int32_t>(v)));
        ozx_wf(out, i == first ? INST_ADDWF : INST_ADDWFC, {regs[i], 0}, OZX_F);
    }
    return out.since(mark);
}

} // namespace

ocode_t *ozxBumpRamPointer(ozx_list_t &out, int32_t literal)
{
    const regsyms_t &R = regsyms(out.u);
    uint32_t k = static_cast<uint32_t>(literal) & 0xFFFF;
    // A step of 1 takes one instruction that leaves W unchanged: the addressed byte is read and
    // written back while POSTINC0 raises FSR0. This is also the form that
    // ozxRemoveTrailingPOSTINCs can drop at the end of a list.
    if (k == 1) {
        ocode_t *mark = out.tail;
        ozx_wf(out, INST_MOVF, {R.POSTINC0sym, 0}, OZX_F);
        return out.since(mark);
    }
    symbol_t *const regs[] = {R.FSR0Lsym, R.FSR0Hsym};
    return s_bump(out, regs, 2, k);
}

ocode_t *ozxBumpNearRomPointer(ozx_list_t &out, int32_t literal)
{
    const regsyms_t &R = regsyms(out.u);
    // TBLPTRU is left out, so a carry beyond 16 bits is lost; ozxBumpFarRomPointer takes it
    // through the third byte.
    symbol_t *const regs[] = {R.TBLPTRLsym, R.TBLPTRHsym};
    return s_bump(out, regs, 2, static_cast<uint32_t>(literal) & 0xFFFF);
}

ocode_t *ozxBumpFarRomPointer(ozx_list_t &out, int32_t literal)
{
    const regsyms_t &R = regsyms(out.u);
    symbol_t *const regs[] = {R.TBLPTRLsym, R.TBLPTRHsym, R.TBLPTRUsym};
    return s_bump(out, regs, 3, static_cast<uint32_t>(literal) & 0xFFFFFF);
}

// Writes the complement of a 2-byte frame value to the destination, leaving the slot itself
// unchanged. No BANKSEL is emitted for the destination, so it must be reachable without one.
ocode_t *ozxComplementStack16(ozx_list_t &out, int32_t slot, symbol_t *dst, int32_t dst_offset)
{
    const regsyms_t &R = regsyms(out.u);
    ocode_t *mark = out.tail;
    for (int i = 0; i < 2; i++) {
        // At slot 0 the pair POSTINC2 and POSTDEC2 saves the index load and returns FSR2 to its
        // start. Elsewhere W is first the index and then the result; PLUSW2 takes it as a signed
        // byte, so slot + i has to lie in -128 to 127.
        if (slot == 0) {
            ozx_wf(out, INST_COMF, {i == 0 ? R.POSTINC2sym : R.POSTDEC2sym, 0}, OZX_W);
        } else {
            out.inst(izx_MOVLW(slot + i));
            ozx_wf(out, INST_COMF, {R.PLUSW2sym, 0}, OZX_W);
        }
        out.inst(izx_MOVWF(dst, ozx_byte_offset(R, dst, dst_offset, i)));
    }
    return out.since(mark);
}
