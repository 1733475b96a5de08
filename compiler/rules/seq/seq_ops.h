// The calls that brggen generates for a code text of the rule tables
// (seq.h describes the notation). brggen reads and checks the text when
// the compiler is built; each item becomes one call here with constant
// arguments, which resolves its operands against the rule's frames and
// emits. "k1; k0; BANKSEL k1; copWF k1!,W" becomes
//
//   sq_kid(c, 1);
//   sq_kid(c, 0);
//   sq_banksel(c, SQ_AT(SQ_K1, 0, 0));
//   sq_copwf(c, 0, false, SQ_AT(SQ_K1, SQ_BANKED, 0), SQ_W);
//   sq_done(c);
//
// Operands, literals and conditions are packed into integers, so that a
// call is a few constants loaded into registers.
#ifndef COMPILER_RULES_SEQ_OPS_H
#define COMPILER_RULES_SEQ_OPS_H

#include <cstdint>

#include "attrib.h"
#include "izx.h"
#include "kdinst.h"
#include "obj.h"
#include "regsym.h"

struct brg_ctx_t;

// An operand's base: the own frame, a kid's frame, none ("-"), or a
// register, SQ_REG on (SQ_REG_PRODL below; seq_ops.cpp's table). The
// texts' roles d and s name one of these (seq: d the own frame, s kid 0;
// mov: d kid 0, s kid 1).
enum : int { SQ_R, SQ_K0, SQ_K1, SQ_K2, SQ_NONE, SQ_REG = 8 };
// The registers' bases, SQ_REG_PRODL ...: regsym.h's order, then RETVAL,
// TBLPTRDEREF and the math registers.
#define SQ_REGISTER_BASE(r) SQ_REG_##r,
enum : int {
    SQ_REG_BEFORE_FIRST = SQ_REG - 1,
    REGSYM_REGISTERS(SQ_REGISTER_BASE) SQ_REG_RETVAL,
    SQ_REG_TBLPTRDEREF,
    SQ_REG_AARGB0, SQ_REG_AARGB1, SQ_REG_AARGB2, SQ_REG_AARGB3, SQ_REG_AARGB4, SQ_REG_AARGB5, SQ_REG_AARGB6,
    SQ_REG_AARGB7, SQ_REG_BARGB0, SQ_REG_BARGB1, SQ_REG_BARGB2, SQ_REG_BARGB3, SQ_REG_REMB0, SQ_REG_REMB1,
    SQ_REG_REMB2, SQ_REG_REMB3,
};
#undef SQ_REGISTER_BASE
// An operand's flags: a frame slot ([x]), banked RAM (x!).
enum : int { SQ_SLOT = 1, SQ_BANKED = 2 };
// An operand: base, flags and an offset of -32768 to 32767.
#define SQ_AT(base, flags, plus)                                                                   \
    ((int32_t)(((uint32_t)(base) << 24) | ((uint32_t)(flags) << 16) | ((uint32_t)(plus) & 0xFFFFu)))
using sq_loc = int32_t;

// A literal's kind; n and kid are its arguments.
enum : int {
    SQL_NUM,    // n
    SQL_M,      // the member offset plus n
    SQL_STEP,   // byte n of the node's increment step
    SQL_C,      // byte n of the constant
    SQL_LOG2,   // log2 of the constant's low byte (n: ' ', '~' or '-' form)
    SQL_KICNST, // byte n of kid's integer constant
    SQL_KBIT,   // kid's bit-field bit offset
    SQL_KOFF,   // kid's frame offset plus n, low byte
    SQL_SLOT,   // the slot operand of frame kid (a base) plus n
};
// A literal: kind, kid, n, then minus subtracted (0 to 32767), then
// negated (low byte) when neg; the constant is the mov form's when mov.
// A plain number is itself (SQL_NUM, n >= 0).
#define SQ_LIT(kind, kid, n, minus, neg, mov)                                                      \
    ((int64_t)(((uint64_t)(kind) << 56) | ((uint64_t)(mov) << 55) | ((uint64_t)(kid) << 48) |      \
               ((uint64_t)(neg) << 47) | (((uint64_t)(minus) & 0x7FFFu) << 32) | (uint32_t)(n)))
using sq_lit = int64_t;

// Which general constant: a frame's (a base), or the node's constant of
// the seq or the mov form.
enum : int { SQ_CNST = 6, SQ_CNST_MOV = 7 };

constexpr int SQ_W = 0;
constexpr int SQ_F = 1;

// A condition's kind (seq.h's conditions); role, n and v are its arguments,
// a and b its operands.
enum : int {
    SQC_SLOTS,     // [a]=[b] (v 1) or [a]!=[b] (v 0): the same slot
    SQC_ICNST_LOW, // role.icnst=v
    SQC_ICNST_BIT, // role.icnst:n=v
    SQC_SIGNED,    // role.signed
    SQC_GCNST_BIT, // role:n=v
    SQC_RELOC,     // role=reloc (v 1) or role=int (v 0)
    SQC_NOT_FLOAT, // role!=float (g!=float: the source's)
    SQC_SAME,      // a=b (v 0), a!=b (v 1), a~b (v 2: the same symbol)
    SQC_STEP,      // step=v (n -1) or step.n=v
    SQC_COP,       // cop=n (v 0) or cop!=n (v 1)
    SQC_POW2,      // pow2(c), n the form ' ', '~' or '-'
    SQC_C_BIT,     // c:n=v
    SQC_C_BYTE,    // c.n=v
    SQC_M_CMP,     // m OP v, n the OP: '<', 'l' (<=), 'g' (>=), '='
    SQC_C_CMP,     // c OP v
};
#define SQ_COND(kind, role, n, mov) SQ_LIT(kind, role, n, 0, 0, mov)
using sq_cond = int64_t;

// mov: the text is a mov's (its operator node is the node itself, its
// constant the right child's); else a seq's.
bool sq_holds(brg_ctx_t &c, sq_cond k, int64_t v, sq_loc a, sq_loc b);
// An internal error naming the text's condition when it does not hold.
void sq_assert(brg_ctx_t &c, sq_cond k, int64_t v, sq_loc a, sq_loc b, const char *text);

// The own frame's code: what was appended.
void sq_done(brg_ctx_t &c);
void sq_kid(brg_ctx_t &c, int i);
void sq_inst(brg_ctx_t &c, inst_t *(*make)());
// G.k->x and W<-G.k.
void sq_store(brg_ctx_t &c, int g, int k, sq_loc x);
void sq_load_w(brg_ctx_t &c, int g, int k);
// times -1: the size of frame s.
void sq_movff(brg_ctx_t &c, int times, int s, sq_loc a, sq_loc b);
void sq_movsf(brg_ctx_t &c, sq_loc a, sq_loc b);
void sq_movss(brg_ctx_t &c, sq_loc a, sq_loc b);
// "OP x" of an instruction on a file register alone: the constructor on a
// symbol or on a frame slot, as x is.
void sq_file(brg_ctx_t &c, inst_t *(*on_sym)(symbol_t *, int32_t), inst_t *(*on_slot)(uint8_t), sq_loc x);
// The file forms the shapes write most.
void sq_movwf(brg_ctx_t &c, sq_loc x);
void sq_clrf(brg_ctx_t &c, sq_loc x);
void sq_setf(brg_ctx_t &c, sq_loc x);
void sq_dest(brg_ctx_t &c, int opcode, sq_loc x, int dest);
// "OP x into y": in place when x is y, else through W and MOVWF y.
void sq_dest_into(brg_ctx_t &c, int opcode, sq_loc x, sq_loc to);
void sq_bit(brg_ctx_t &c, int opcode, sq_loc x, sq_lit bit);
void sq_oplw(brg_ctx_t &c, int opcode, sq_lit v);
void sq_movlw(brg_ctx_t &c, sq_lit v);
// The node's operator (the mov form's when mov) on x.
void sq_copwf(brg_ctx_t &c, bool mov, bool next, sq_loc x, int dest);
void sq_copwf_into(brg_ctx_t &c, bool mov, bool next, sq_loc x, sq_loc to);
void sq_coplw(brg_ctx_t &c, bool mov, sq_lit v);
void sq_coplw_g(brg_ctx_t &c, bool mov, int g);
void sq_sublw(brg_ctx_t &c, sq_lit v);
void sq_sublw_g(brg_ctx_t &c, int g);
void sq_mul16(brg_ctx_t &c, sq_loc d, sq_loc a, sq_loc b);
void sq_mul16a(brg_ctx_t &c, sq_loc d, int kid);
// opF16 (kid < 0, a the operand), opLiteral16 (gconst false) and
// opGconst16 over n bytes; d SQ_NONE for none.
void sq_op16(brg_ctx_t &c, bool mov, int n, sq_loc d, sq_loc a, int kid, bool gconst, sq_loc b);
// The n-byte routines: form 0 copLong, 1 SUBLong, 2 copLongA, 3 SUBLongA,
// 4 copLongA_Iconst, 5 SUBLongA_Iconst; first is the copy of the in-place
// forms (SQ_NONE for none).
void sq_long(brg_ctx_t &c, bool mov, int form, int n, sq_loc first, sq_loc t, sq_loc b, int kid);
void sq_bitone(brg_ctx_t &c, bool mov, sq_loc x);
void sq_banksel(brg_ctx_t &c, sq_loc x);
void sq_cmpl(brg_ctx_t &c, bool equal, sq_loc a, sq_loc b);
// form 0 EQLG, 1 CMPK, 2 CMPKR.
void sq_cmpk(brg_ctx_t &c, int form, sq_loc x, int kid);
void sq_laddr(brg_ctx_t &c, inst_t *(*make)(symbol_t *, int32_t), sq_loc x);
void sq_btfb(brg_ctx_t &c, bool set, sq_loc x, sq_lit bit, int32_t n);
void sq_branch_lit(brg_ctx_t &c, ocode_t *(*make)(int32_t, long, const char *), int32_t n);
// To the node's label: 'e' else, 'n' end, 'r' the jump's (a return).
void sq_branch(brg_ctx_t &c, ocode_t *(*make)(symbol_t *, long, const char *), char label);
// A loop's count: the size of frame f, or (f SQ_NONE) 'a' the left child's
// access size, 'o' the node's.
int32_t sq_count(brg_ctx_t &c, int f, char what);
// SHL8/SHR8 W,x; x,W; x,L.
void sq_shift_w_by(brg_ctx_t &c, bool left, sq_loc x);
void sq_shift_by_w(brg_ctx_t &c, bool left, sq_loc x);
void sq_shift_const(brg_ctx_t &c, bool left, sq_loc x, sq_lit count);
void sq_shl8prodl(brg_ctx_t &c, sq_lit v);
void sq_com32(brg_ctx_t &c, sq_loc d, sq_loc s);
void sq_call(brg_ctx_t &c, symbol_t *regsyms_t::*routine);
void sq_addfsr(brg_ctx_t &c, bool add, int fsr, sq_lit v);

// The own frame's result after "=>".
void sq_res_loc(brg_ctx_t &c, sq_loc x);    // a frame or register: symbol and offset
void sq_res_offset(brg_ctx_t &c, sq_loc x); // [frame]: offset only
void sq_res_field(brg_ctx_t &c, int f);
void sq_res_gcnst(brg_ctx_t &c, int f);
void sq_res_icnst(brg_ctx_t &c, int f);
void sq_res_icnst_value(brg_ctx_t &c, int32_t v);
void sq_res_size(brg_ctx_t &c, int f);
// size by what: 'a' the left child's access size, 'o' the node's, 'v' v.
void sq_res_size_of(brg_ctx_t &c, char what, int32_t v);

#endif
