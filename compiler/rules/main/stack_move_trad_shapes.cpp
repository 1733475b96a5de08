// Moves of the non-extended build through the stack frame.
#include "stack_move_trad_shapes.h"
#include "unit.h"

#include "attrib.h"
#include "brg_costs.h"
#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "options.h"
#include "ozx.h"
#include "ozx_list.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"
#include "stack_trad_shapes.h"

namespace {

// Values of the destination bit of the byte-oriented instructions: 0 leaves the result in W, 1
// writes it back to the register. The stepping code below uses DEST_F, so that W survives.
constexpr int DEST_W = 0;
constexpr int DEST_F = 1;

void s_movff(ozx_list_t &out, symbol_t *src, int32_t src_off, symbol_t *dst, int32_t dst_off)
{
    ozxMovFFX(out, 1, src, src_off, dst, dst_off);
}

bool s_is_constant(mv_kind_t k)
{
    return k == MV_GCNST || k == MV_GCNST_W || k == MV_CNST || k == MV_CNST_W;
}

bool s_is_pointer(mv_kind_t k)
{
    return k == MV_FSR0 || k == MV_FSR0_KEEP || k == MV_TBLPTR || k == MV_TBLPTR_KEEP;
}

// One byte's operand of one end: the register or location, and the
// literal W must hold first when the operand is PLUSW2 (index >= 0).
struct end_op_t {
    // off counts bytes from sym, so a high register is named as its low neighbour plus 1 (FSR2Lsym
    // with 1 is FSR2H).
    symbol_t *sym = nullptr;
    int32_t off = 0;
    // Negative means that no literal is to be loaded. Besides the default -1, src_op sets -2 for a
    // PLUSW2 operand whose literal is still in W from byte 0.
    int32_t index = -1;
};

// A move under way: the two ends, their frames and the byte count each
// pointer form steps over.
class mover_t {
public:
    // The attributes are held by reference and must outlive the mover. n is the number of bytes
    // written and m the number the source supplies; the bytes from m up to n become zero.
    mover_t(brg_ctx_t &c, const attrib_t &dst, mv_kind_t dk, const attrib_t &src, mv_kind_t sk, int n, int m)
        : c_(c), out_(c.out), R(regsyms(c.u)), dst_(dst), dk_(dk), src_(src), sk_(sk), n_(n), m_(m)
    {
        // A destination at offset 1 that may be stepped onto: walked from
        // there, unless the source needs W as an index too.
        stepping_ = dk == MV_STK_STEP && dst.offset == 1;
    }

    // Bytes go from low to high without a gap, because the post-increment operands and the walk
    // over the frame depend on that order. begin() and end() bracket them: the one may move FSR2
    // or set up FSR0, the other undoes the movement of FSR2.
    void run()
    {
        begin();
        for (int i = 0; i < n_; i++)
            byte(i);
        end();
    }

private:
    brg_ctx_t &c_;
    ozx_list_t &out_;
    const regsyms_t &R;
    const attrib_t &dst_;
    mv_kind_t dk_;
    const attrib_t &src_;
    mv_kind_t sk_;
    int n_, m_;
    bool stepping_ = false;

    bool dst_walks() const { return dk_ == MV_WALK || stepping_; }

    void begin()
    {
        // This must be settled before the first instruction is emitted, since dst_walks() reads
        // stepping_ for the operands of all the bytes.
        if (stepping_ && s_is_constant(sk_) && !step_constant())
            stepping_ = false;
        // Moves the byte at FSR2 onto itself for the sake of the increment: FSR2 then points at
        // offset 1, the first destination byte, and W is unchanged.
        if (stepping_)
            out_.inst(izx_opWF(INST_MOVF, R.POSTINC2sym, 0, DEST_F));
        // Sets FSR0 to FSR2 + k. The carry of ADDLW must last until ADDWFC, and the MOVWF, MOVFF
        // and MOVLW between them leave it alone. With FSR2 = 0x0105 and k = -2, the low byte is
        // 0x05 + 0xFE = 0x03 with carry, and the high byte 0x01 + 0xFF + 1 = 0x01, giving 0x0103.
        if (dk_ == MV_STK_FSR0) {
            const int32_t k = dst_.offset;
            out_.inst(izx_opWF(INST_MOVF, R.FSR2Lsym, 0, DEST_W));
            out_.inst(izx_ADDLW(k & 0xFF));
            out_.inst(izx_MOVWF(R.FSR0Lsym, 0));
            s_movff(out_, R.FSR2Lsym, 1, R.FSR0Lsym, 1);
            if (out_.u.opt.stack_multi_bank_flag) {
                out_.inst(izx_MOVLW((k >> 8) & 0xFF));
                out_.inst(izx_opWF(INST_ADDWFC, R.FSR0Hsym, 0, DEST_F));
            }
        }
    }

    void end()
    {
        // A stepped move takes n_ - 1 steps back here. With the one step of begin(), FSR2 returns
        // to its start if the byte accesses between them move it by n_ - 2 in total.
        if (dk_ == MV_WALK || sk_ == MV_WALK)
            stk_walk_end(out_, n_);
        else if (stepping_)
            for (int i = 1; i < n_; i++)
                out_.inst(izx_opWF(INST_MOVF, R.POSTDEC2sym, 0, DEST_F));
    }

    // The stepped form of a constant byte pays only where the byte goes
    // through W anyway: not for a known 0x00 or 0xFF.
    bool step_constant() const
    {
        // One such byte rules out stepping for the whole move: 0x1234 is stepped, 0x12FF is not. A
        // zero-extended byte counts as 0x00, while an address byte (-1) does not prevent stepping.
        for (int i = 0; i < n_; i++) {
            int b = known_byte(i);
            if (b == 0 || b == 255)
                return false;
        }
        return true;
    }

    // The MV_GCNST kinds carry their constant in the source attribute. The MV_CNST kinds read it
    // from the rule node's right kid, unsigned at its own width, so an 8-bit 0xFF becomes 255 and
    // its upper bytes are zero.
    gcnst_t constant() const
    {
        if (sk_ == MV_GCNST || sk_ == MV_GCNST_W)
            return src_.gcnst;
        gcnst_t g{};
        g.type = INT_CONST;
        const pcodell_t *k = RIGHT_CHILD(c_.p);
        g.value.ival = static_cast<int32_t>(k->opcode == I_CNST8 ? brg_u8(k) : k->opcode == I_CNST16 ? brg_u16(k)
                                                                                                       : brg_u32(k));
        return g;
    }

    // Byte i of the constant when it is known (-1 for an address byte).
    int known_byte(int i) const
    {
        // Bytes past the source's width are the zeros of the extension. A source that is no
        // constant also yields 0, so a caller must check s_is_constant before trusting the answer.
        if (i >= m_ || !s_is_constant(sk_))
            return 0;
        const gcnst_t g = constant();
        if (g.type == RELOC_CONST)
            return -1;
        // A float gives its bit pattern, not its converted value. The shift is done unsigned: byte
        // 1 of 0x1234 is 0x12. i must stay below 4, the width of the word.
        const uint32_t v = g.type == FLOAT_CONST ? g.value.bits : static_cast<uint32_t>(g.value.ival);
        return static_cast<int>((v >> (8 * i)) & 0xFF);
    }

    // Byte i of a frame end at offset k.
    end_op_t frame_op(mv_kind_t kind, int32_t k, int i, bool walking) const
    {
        end_op_t e;
        if (walking) {
            e.sym = stk_walk_byte(R, i, n_);
        } else if (kind == MV_STK && k + i == 0) {
            e.sym = R.INDF2sym;
        } else {
            // PLUSW2 adds W to FSR2 as a signed byte, so the mask keeps negative offsets: k = -3
            // and i = 1 give 0xFE, which is -2. The reach is -128 to 127.
            e.sym = R.PLUSW2sym;
            e.index = (k + i) & 0xFF;
        }
        return e;
    }

    end_op_t dst_op(int i) const
    {
        end_op_t e;
        switch (dk_) {
        case MV_RAM: e.sym = dst_.sym; e.off = dst_.offset + i; break;
        case MV_STK: case MV_STK_IDX: case MV_STK_STEP: case MV_WALK:
            e = frame_op(dk_, dst_.offset, i, dst_walks());
            break;
        case MV_FSR0: e.sym = R.POSTINC0sym; break;
        // All bytes but the last step up and the last steps down, so a two-byte move leaves FSR0
        // where it was. Plain MV_FSR0 leaves it n_ bytes further on.
        case MV_FSR0_KEEP: case MV_STK_FSR0:
            e.sym = n_ == 1 ? R.INDF0sym : i + 1 < n_ ? R.POSTINC0sym : R.POSTDEC0sym;
            break;
        // Program memory is written through TABLAT; table_write() then stores the latch.
        case MV_TBLPTR: case MV_TBLPTR_KEEP: e.sym = R.TABLATsym; break;
        default: _assert("not a destination of a move", __FILE__, __LINE__);
        }
        return e;
    }

    end_op_t src_op(int i) const
    {
        end_op_t e;
        switch (sk_) {
        case MV_RAM: e.sym = src_.sym; e.off = src_.offset + i; break;
        case MV_STK: case MV_STK_IDX:
            e = frame_op(sk_, src_.offset, i, false);
            // Against a walked destination FSR2 has moved on by i bytes:
            // the same literal reaches source byte i.
            if (dst_walks() && e.index >= 0)
                e.index = i == 0 ? src_.offset & 0xFF : -2;
            break;
        case MV_WALK: e.sym = stk_walk_byte(R, i, n_); break;
        case MV_FSR0: e.sym = R.POSTINC0sym; break;
        // Counted by m_, not n_: byte() does not come here for the zero-extended bytes, so the
        // last byte read is m_ - 1.
        case MV_FSR0_KEEP: e.sym = m_ == 1 ? R.INDF0sym : i + 1 < m_ ? R.POSTINC0sym : R.POSTDEC0sym; break;
        case MV_TBLPTR: case MV_TBLPTR_KEEP: e.sym = R.TABLATsym; break;
        default: _assert("not a source of a move", __FILE__, __LINE__);
        }
        return e;
    }

    // Overwrites W, so a value still needed from W must be saved before this call.
    void index(const end_op_t &e)
    {
        if (e.index >= 0)
            out_.inst(izx_MOVLW(e.index));
    }

    // The program-memory read or write of byte i around its MOVFF.
    void table_read(int i)
    {
        // Must come before the MOVFF that takes the byte from TABLAT.
        if (sk_ == MV_TBLPTR)
            out_.inst(izx_TBLRDPOSTINC());
        else if (sk_ == MV_TBLPTR_KEEP)
            out_.inst(m_ == 1 ? izx_TBLRD() : i + 1 < m_ ? izx_TBLRDPOSTINC() : izx_TBLRDPOSTDEC());
    }
    void table_write(int i)
    {
        // Must come after the byte has reached TABLAT.
        if (dk_ == MV_TBLPTR)
            out_.inst(izx_TBLWTPOSTINC());
        else if (dk_ == MV_TBLPTR_KEEP)
            out_.inst(n_ == 1 ? izx_TBLWT() : i + 1 < n_ ? izx_TBLWTPOSTINC() : izx_TBLWTPOSTDEC());
    }

    // A known 0x00 or 0xFF, or any byte through W or a scratch byte.
    void constant_byte(int i, const end_op_t &d)
    {
        const int b = known_byte(i);
        const bool through_w = i == 0 && (sk_ == MV_GCNST_W || sk_ == MV_CNST_W);
        gcnst_t g{};
        g.type = INT_CONST;
        // Past the source's width g stays the integer 0, so the stores below write a zero byte.
        if (i < m_)
            g = constant();
        // W carries the value here and cannot also be the PLUSW2 index, hence the assertion. MOVWF
        // leaves the byte in W.
        if (through_w) {
            KV_ASSERT(d.index < 0);
            ozxLoadLiteralW(out_, &g);
            out_.inst(izx_MOVWF(d.sym, d.off));
        } else if (d.index < 0) {
            ozxStoreLiteralF(out_, d.sym, d.off, 0, &g, i);
        } else if (b == 0 || b == 255) {
            // CLRF and SETF take no value from W, which is free for the index: 0x00FF at offset 5
            // becomes MOVLW 5, SETF, MOVLW 6, CLRF.
            index(d);
            out_.inst(b == 0 ? izx_CLRF(d.sym, d.off) : izx_SETF(d.sym, d.off));
        } else {
            // W must carry the offset: PRODL carries the byte.
            ozxStoreLiteralF(out_, R.PRODLsym, 0, 0, &g, i);
            index(d);
            s_movff(out_, R.PRODLsym, 0, d.sym, d.off);
        }
    }

    void byte(int i)
    {
        end_op_t d = dst_op(i);
        if (s_is_constant(sk_) || (i >= m_ && sk_ != MV_W)) {
            constant_byte(i, d);
        } else if (sk_ == MV_W) {
            // W may be overwritten by the index now, because the value itself was stored with the
            // earlier byte.
            if (i >= m_) {
                index(d);
                out_.inst(izx_CLRF(d.sym, d.off));
            } else if (d.index >= 0) {
                // Loading the index would destroy the value in W, so it waits in the byte at FSR1,
                // which must be free for scratch use.
                out_.inst(izx_MOVWF(R.INDF1sym, 0));
                index(d);
                s_movff(out_, R.INDF1sym, 0, d.sym, d.off);
            } else {
                ozxMovWF(out_, d.sym, d.off, 0);
            }
        } else {
            end_op_t s = src_op(i);
            if ((s.index >= 0 && d.index >= 0) || (sk_ == MV_STK && dk_ == MV_STK)) {
                // One W cannot index both ends: through INDF1 (a byte-wise
                // copy between frame values takes every byte through it).
                index(s);
                s_movff(out_, s.sym, s.off, R.INDF1sym, 0);
                index(d);
                s_movff(out_, R.INDF1sym, 0, d.sym, d.off);
            } else if (sk_ == MV_TBLPTR) {
                index(d);
                table_read(i);
                index(s);
                s_movff(out_, s.sym, s.off, d.sym, d.off);
            } else {
                // At most one of the two ends needs a literal here, so the two index() calls
                // cannot overwrite each other's W.
                table_read(i);
                index(s);
                index(d);
                s_movff(out_, s.sym, s.off, d.sym, d.off);
            }
        }
        table_write(i);
    }
};

void s_result(brg_ctx_t &c, const attrib_t &dst, const attrib_t &src, mv_result_t result)
{
    switch (result) {
    case MR_NONE: break;
    case MR_SRC_OFFSET: c.self.offset = src.offset; break;
    case MR_DST_OFFSET: c.self.offset = dst.offset; break;
    case MR_ZERO: c.self.offset = 0; break;
    case MR_SRC_LOCATION:
        c.self.sym = src.sym;
        c.self.offset = src.offset;
        break;
    case MR_GCNST: c.self.gcnst = src.gcnst; break;
    case MR_ICNST: {
        // The constant is recorded unsigned: a 16-bit 0xFFFF becomes 65535, not -1.
        const pcodell_t *k = RIGHT_CHILD(c.p);
        c.self.icnst = static_cast<int32_t>(k->opcode == I_CNST8 ? brg_u8(k) : brg_u16(k));
        break;
    }
    }
}

void s_move(brg_ctx_t &c, const attrib_t &dst, mv_kind_t dk, const attrib_t &src, mv_kind_t sk, int n, int m,
            mv_result_t result)
{
    // These kinds take their value from the tree and have no source code of their own. The
    // constant entry points pass dst as src, so emitting src.ilist would repeat the destination's
    // code.
    const bool leaf = sk == MV_CNST || sk == MV_CNST_W;
    // A negative count means the size is known from the source attribute; it replaces m as well
    // and is passed on in the result.
    if (n < 0) {
        n = m = src.size;
        c.self.size = src.size;
    }
    // For a pointer destination or a constant, the destination's code comes last, directly before
    // the move. Otherwise the source's does, so that what it leaves in W or a pointer register is
    // still there.
    if (s_is_pointer(dk) || s_is_constant(sk)) {
        if (!leaf)
            c.out.node(src.ilist);
        c.out.node(dst.ilist);
    } else {
        c.out.node(dst.ilist);
        c.out.node(src.ilist);
    }
    mover_t(c, dst, dk, src, sk, n, m).run();
    s_result(c, dst, src, result);
}

} // namespace

void stk_move(brg_ctx_t &c, const attrib_t &dst, mv_kind_t dk, const attrib_t &src, mv_kind_t sk, int n,
              mv_result_t result)
{
    s_move(c, dst, dk, src, sk, n, n, result);
}

// With n = 4 and m = 1, byte 0 is copied and bytes 1 to 3 are cleared.
void stk_move_zext(brg_ctx_t &c, const attrib_t &dst, mv_kind_t dk, const attrib_t &src, mv_kind_t sk, int n,
                   int m, mv_result_t result)
{
    s_move(c, dst, dk, src, sk, n, m, result);
}

void stk_move_cnst(brg_ctx_t &c, const attrib_t &dst, mv_kind_t dk, int n, int64_t value, mv_result_t result)
{
    const pcodell_t *k = RIGHT_CHILD(c.p);
    // Read unsigned, so the caller must give value unsigned too: 0xFFFF, not -1.
    const int64_t v = n == 1 ? brg_u8(k) : brg_u16(k);
    if (v != value)
        _assert("constant of the rule's guard", __FILE__, __LINE__);
    s_move(c, dst, dk, dst, MV_CNST, n, n, result);
}

void stk_move_cnst_w(brg_ctx_t &c, const attrib_t &dst, mv_kind_t dk)
{
    // The high byte must be zero because just the low byte passes through W.
    if ((brg_u16(RIGHT_CHILD(c.p)) & 0xFF00) != 0)
        _assert("constant of the rule's guard", __FILE__, __LINE__);
    s_move(c, dst, dk, dst, MV_CNST_W, 2, 2, MR_NONE);
}

void stk_move16_stk(brg_ctx_t &c, const attrib_t &dst, const attrib_t &src)
{
    const regsyms_t &R = regsyms(c.u);
    c.out.node(dst.ilist);
    c.out.node(src.ilist);
    // Both bytes are read into PRODL and PRODH before either is written, so the two words may
    // overlap. Copying offset 3 to offset 4 byte by byte would overwrite the source's high byte
    // before it was read.
    for (int i = 0; i < 2; i++) {
        c.out.inst(izx_MOVLW((src.offset + i) & 0xFF));
        s_movff(c.out, R.PLUSW2sym, 0, R.PRODLsym, i);
    }
    for (int i = 0; i < 2; i++) {
        c.out.inst(izx_MOVLW((dst.offset + i) & 0xFF));
        s_movff(c.out, R.PRODLsym, i, R.PLUSW2sym, 0);
    }
    c.self.offset = src.offset;
}

// Copies src.size bytes from FSR0 with one MOVFF each. FSR2 itself is moved onto the destination
// meanwhile, so nothing in between may address the frame through it.
void stk_move_block_fsr0(brg_ctx_t &c, const attrib_t &dst, const attrib_t &src)
{
    const regsyms_t &R = regsyms(c.u);
    const int32_t k = dst.offset;
    const int32_t n = src.size;
    c.out.node(dst.ilist);
    c.out.node(src.ilist);
    // FSR2 onto the object: a negative offset on a stack that may span
    // banks borrows from FSR2H, so the high byte takes the offset's sign.
    c.out.inst(izx_MOVLW(k & 0xFF));
    c.out.inst(izx_opWF(INST_ADDWF, R.FSR2Lsym, 0, DEST_F));
    if (c.u.opt.stack_multi_bank_flag) {
        c.out.inst(izx_MOVLW(k < 0 ? 0xFF : 0));
        c.out.inst(izx_opWF(INST_ADDWFC, R.FSR2Lsym, 1, DEST_F));
    }
    for (int32_t i = 0; i < n; i++)
        s_movff(c.out, R.POSTINC0sym, 0, R.POSTINC2sym, 0);
    // The copy has left FSR2 k + n from its start, and that sum is subtracted: k = -3 and n = 5
    // take back 2. The high literal is just the sign, so back must lie within -256 to 255.
    const int32_t back = k + n;
    c.out.inst(izx_MOVLW(back & 0xFF));
    c.out.inst(izx_opWF(INST_SUBWF, R.FSR2Lsym, 0, DEST_F));
    if (c.u.opt.stack_multi_bank_flag) {
        c.out.inst(izx_MOVLW(back < 0 ? 0xFF : 0));
        c.out.inst(izx_opWF(INST_SUBWFB, R.FSR2Lsym, 1, DEST_F));
    }
    c.self.offset = k;
    c.self.size = n;
}

void stk_clear_member16(brg_ctx_t &c, const attrib_t &ptr, mv_kind_t form)
{
    const regsyms_t &R = regsyms(c.u);
    if (brg_u16(RIGHT_CHILD(c.p)) != 0)
        _assert("constant of the rule's guard", __FILE__, __LINE__);
    // The tree is the assignment, its indirection and the member node below that, whose offset is
    // m.
    const int32_t m = static_cast<int32_t>(LEFT_CHILD(LEFT_CHILD(c.p))->data.expr.member.offset);
    c.out.node(ptr.ilist);
    const stk_form_t f = form == MV_WALK ? STK_WALK : STK_INDEXED;
    stk_copy_out(c.out, f, ptr.offset, 2, R.FSR0Lsym, 0);
    // At offset 0 the pair of post-step clears needs no literal, and FSR0 ends where it began.
    if (m == 0 && f == STK_INDEXED) {
        c.out.inst(izx_CLRF(R.POSTINC0sym, 0));
        c.out.inst(izx_CLRF(R.POSTDEC0sym, 0));
    } else {
        for (int i = 0; i < 2; i++) {
            // FSR0 stays put and W selects the byte: m = 5 clears at 5 and 6. W is signed, so m +
            // 1 must not exceed 127.
            c.out.inst(izx_MOVLW((m + i) & 0xFF));
            c.out.inst(izx_CLRF(R.PLUSW0sym, 0));
        }
    }
}
