// Moves of the non-extended build in which a frame value is the source or
// the destination: one engine serves every width and every kind of the
// other end, byte by byte from the lowest.
#ifndef COMPILER_RULES_MAIN_STACK_MOVE_TRAD_SHAPES_H
#define COMPILER_RULES_MAIN_STACK_MOVE_TRAD_SHAPES_H

#include <cstdint>

struct attrib_t;
struct brg_ctx_t;

// How one end of a move is reached.
enum mv_kind_t {
    MV_RAM,         // the frame's location symbol + offset, by MOVFF (no BANKSEL)
    MV_STK,         // frame bytes: INDF2 at offset 0, else MOVLW and PLUSW2
    MV_STK_IDX,     // frame bytes: MOVLW and PLUSW2 for every byte, offset 0 included
    MV_STK_STEP,    // as MV_STK_IDX, but a destination at offset 1 is written by
                    // stepping FSR2 onto it (MOVF POSTINC2,F) and walking, W kept
    MV_WALK,        // the value at offset 0: POSTINC2 ... POSTDEC2, FSR2 restored
    MV_FSR0,        // through FSR0, which ends past the value (POSTINC0)
    MV_FSR0_KEEP,   // through FSR0, left as loaded (INDF0; POSTINC0, POSTDEC0)
    MV_TBLPTR,      // program memory through TBLPTR, which ends past the value
    MV_TBLPTR_KEEP, // program memory through TBLPTR, left as loaded
    MV_STK_FSR0,    // destination: the frame slot's address built in FSR0 from
                    // FSR2, then written as MV_FSR0_KEEP (W stays free)
    MV_W,           // source: W (the bytes above it 0)
    MV_GCNST,       // source: the frame's general constant
    MV_GCNST_W,     // the same, byte 0 through W (W holds it afterwards)
    MV_CNST,        // source: the constant of the node's right child
    MV_CNST_W,      // the same, byte 0 through W
};

// What the own frame names once the value is moved.
enum mv_result_t {
    MR_NONE,         // nothing (a statement, W, a pointer register, TABLAT)
    MR_SRC_OFFSET,   // the source's frame offset
    MR_DST_OFFSET,   // the destination's frame offset
    MR_ZERO,         // frame offset 0
    MR_SRC_LOCATION, // the source's location symbol and offset
    MR_GCNST,        // the source's general constant
    MR_ICNST,        // the node's constant as the integer constant
};

// n bytes (n < 0: the source's size, also recorded as the own size) from
// src, reached as sk, to dst, reached as dk. The kids' code comes first:
// the destination's, then the source's, but the source's first when the
// destination is reached through FSR0 or TBLPTR (whose code loads the
// pointer) or the source is a constant.
void stk_move(brg_ctx_t &c, const attrib_t &dst, mv_kind_t dk, const attrib_t &src, mv_kind_t sk, int n,
              mv_result_t result);
// The same with only the low m bytes from the source, the others cleared.
void stk_move_zext(brg_ctx_t &c, const attrib_t &dst, mv_kind_t dk, const attrib_t &src, mv_kind_t sk, int n,
                   int m, mv_result_t result);
// A constant move that its rule serves only for one value of the node's
// right child (compared at n bytes): an internal error for any other.
void stk_move_cnst(brg_ctx_t &c, const attrib_t &dst, mv_kind_t dk, int n, int64_t value, mv_result_t result);
// A constant whose high byte must be 0, stored by a 16-bit move with its
// low byte through W (the value stays in W).
void stk_move_cnst_w(brg_ctx_t &c, const attrib_t &dst, mv_kind_t dk);
// 16 bits from the frame slot at src's offset to the one at dst's, both
// bytes read into PRODL:PRODH before either is written.
void stk_move16_stk(brg_ctx_t &c, const attrib_t &dst, const attrib_t &src);
// An aggregate that FSR0 addresses into the frame object at dst's offset,
// FSR2 moved onto the object, stepped along it and moved back.
void stk_move_block_fsr0(brg_ctx_t &c, const attrib_t &dst, const attrib_t &src);
// The constant 0 into a 16-bit member of the structure that the pointer in
// the frame value `ptr` addresses (form: MV_STK_IDX or MV_WALK); the
// pointer is loaded into FSR0.
void stk_clear_member16(brg_ctx_t &c, const attrib_t &ptr, mv_kind_t form);

#endif
