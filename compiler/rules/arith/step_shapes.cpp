// Shapes of the increment and decrement rules of 3-byte objects.
#include "step_shapes.h"

#include <cstdint>

#include "attrib.h"
#include "diag.h"
#include "izx.h"
#include "kdinst.h"
#include "obj.h"
#include "ozx.h"
#include "ozx_list.h"
#include "pcodell.h"
#include "reduce.h"
#include "regsym.h"

namespace {

constexpr int DEST_F = 1;
constexpr int kBytes = 3;

} // namespace

void step24(brg_ctx_t &c, step_place_t place, step_value_t value, bool down)
{
    const attrib_t &obj = c.kid[0];
    const attrib_t &d = c.self;
    const uint32_t step = static_cast<uint32_t>(c.p->data.expr.step);
    const bool ram = place == STEP_ACCESS || place == STEP_BANKED;
    KV_ASSERT(value != STEP_OBJECT || ram);
    KV_ASSERT(value != STEP_NEW || !ram);

    c.out.node(obj.ilist);
    if (place == STEP_BANKED)
        ozxBanksel(c.out, obj.sym, obj.offset);
    // A value bound for TBLPTR itself waits in PRODL, PRODH and the
    // scratch byte at FSR1 until the last table access is done.
    const bool into_tblptr = place == STEP_ROM && value != STEP_STMT && d.sym == TBLPTRLsym;
    auto copy = [&](symbol_t *from, int32_t from_offset, int i) {
        if (into_tblptr)
            ozxMovFFX(c.out, 1, from, from_offset, i == 2 ? INDF1sym : PRODLsym, i == 2 ? 0 : i);
        else
            ozxMovFFX(c.out, 1, from, from_offset, d.sym, d.offset + i);
    };
    bool stepped = false; // a lower byte was stepped: the carry runs on
    for (int i = 0; i < kBytes; i++) {
        const uint32_t b = (step >> (8 * i)) & 0xFF;
        const bool skipped = !stepped && b == 0;
        // The step of byte i on the file register r.
        auto step_byte = [&](symbol_t *r, int32_t r_offset) {
            if (!stepped && b == 1) {
                c.out.inst(izx_opWF(down ? INST_DECF : INST_INCF, r, r_offset, DEST_F));
            } else {
                c.out.inst(izx_MOVLW(static_cast<int32_t>(b)));
                int form = stepped ? (down ? INST_SUBWFB : INST_ADDWFC) : (down ? INST_SUBWF : INST_ADDWF);
                c.out.inst(izx_opWF(form, r, r_offset, DEST_F));
            }
        };
        switch (place) {
        case STEP_ACCESS:
        case STEP_BANKED:
            if (value == STEP_OLD)
                copy(obj.sym, obj.offset + i, i);
            if (!skipped)
                step_byte(obj.sym, obj.offset + i);
            break;
        case STEP_FSR0:
            if (skipped) {
                if (value == STEP_STMT)
                    c.out.inst(izx_opWF(INST_MOVF, POSTINC0sym, 0, DEST_F));
                else
                    copy(POSTINC0sym, 0, i);
            } else if (value == STEP_NEW) {
                step_byte(INDF0sym, 0);
                copy(POSTINC0sym, 0, i);
            } else {
                if (value == STEP_OLD)
                    copy(INDF0sym, 0, i);
                step_byte(POSTINC0sym, 0);
            }
            break;
        case STEP_ROM:
            if (skipped) {
                c.out.inst(izx_TBLRDPOSTINC());
                if (value != STEP_STMT)
                    copy(TABLATsym, 0, i);
            } else {
                c.out.inst(izx_TBLRD());
                if (value == STEP_OLD)
                    copy(TABLATsym, 0, i);
                step_byte(TABLATsym, 0);
                if (value == STEP_NEW)
                    copy(TABLATsym, 0, i);
                c.out.inst(izx_TBLWTPOSTINC());
            }
            break;
        }
        if (!skipped)
            stepped = true;
    }
    if (into_tblptr) {
        ozxMovFFX(c.out, 1, INDF1sym, 0, TBLPTRLsym, d.offset + 2);
        ozxMovFFX(c.out, 2, PRODLsym, 0, TBLPTRLsym, d.offset);
    }
    if (value == STEP_OBJECT) {
        c.self.sym = obj.sym;
        c.self.offset = obj.offset;
    }
}
