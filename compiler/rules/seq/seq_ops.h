// The calls that brggen generates for a straight-line code text of the rule
// tables (seq.h describes the notation). brggen reads and checks the text
// when the compiler is built; each item becomes one call here with constant
// arguments, which resolves its operands against the rule's frames and
// emits. "k1; k0; BANKSEL k1; copWF k1!,W" becomes
//
//   sq_t q = sq_seq(c);
//   sq_kid(q, 1); sq_kid(q, 0);
//   sq_banksel(q, {SQ_K1, 0, 0});
//   sq_copwf(q, false, {SQ_K1, SQ_BANKED, 0}, SQ_W);
//   sq_done(q);
#ifndef COMPILER_RULES_SEQ_OPS_H
#define COMPILER_RULES_SEQ_OPS_H

#include <cstdint>

#include "attrib.h"
#include "izx.h"
#include "kdinst.h"
#include "obj.h"
#include "regsym.h"

struct brg_ctx_t;
struct pcodell_t;

// An operand's base: a frame by role, a register, or none ("-").
enum : int8_t { SQ_D, SQ_S, SQ_R, SQ_K0, SQ_K1, SQ_K2, SQ_REG, SQ_NONE };
// An operand's flags: a frame slot ([x]), banked RAM (x!).
enum : uint8_t { SQ_SLOT = 1, SQ_BANKED = 2 };

struct sq_loc {
    int8_t base;
    uint8_t flags;
    int32_t plus;
    symbol_t *const *reg = nullptr; // SQ_REG: the register's symbol
};

// A literal's kind; n and kid are its arguments.
enum : uint8_t {
    SQL_NUM,    // n
    SQL_M,      // the member offset plus n
    SQL_STEP,   // byte n of the node's increment step
    SQL_C,      // byte n of the constant
    SQL_LOG2,   // log2 of the constant's low byte (n: ' ', '~' or '-' form)
    SQL_KICNST, // byte n of kid's integer constant
    SQL_KBIT,   // kid's bit-field bit offset
    SQL_KOFF,   // kid's frame offset plus n, low byte
    SQL_SLOT,   // the slot operand of frame kid (a role) plus n
};

struct sq_lit {
    uint8_t kind;
    int8_t kid;
    int32_t n;
    int32_t minus = 0; // subtracted
    bool neg = false;  // then negated (low byte)
};

// Which general constant: the source's (SQ_S), the node's (SQ_CNST), a kid's.
constexpr int8_t SQ_CNST = SQ_REG;

constexpr int SQ_W = 0;
constexpr int SQ_F = 1;

// The state of one text's run: the frames its roles name, the operator node
// and the constant.
struct sq_t {
    brg_ctx_t &c;
    attrib_t *d, *s;
    const pcodell_t *op;
    gcnst_t cnst;
};

// A condition's kind (seq.h's assert conditions); role, n, v, a and b are
// its arguments.
enum : uint8_t {
    SQC_SLOTS,       // [a]=[b] (v 1) or [a]!=[b] (v 0): the same slot
    SQC_ICNST_LOW,   // role.icnst=v
    SQC_ICNST_BIT,   // role.icnst:n=v
    SQC_SIGNED,      // role.signed
    SQC_GCNST_BIT,   // role:n=v
    SQC_RELOC,       // role=reloc (v 1) or role=int (v 0)
    SQC_NOT_FLOAT,   // role!=float (SQ_S: g!=float)
    SQC_SAME,        // a=b (v 0), a!=b (v 1), a~b (v 2: the same symbol)
    SQC_STEP,        // step=v (n -1) or step.n=v
    SQC_COP,         // cop=n (v 0) or cop!=n (v 1)
    SQC_POW2,        // pow2(c), n the form ' ', '~' or '-'
    SQC_C_BIT,       // c:n=v
    SQC_C_BYTE,      // c.n=v
    SQC_M_CMP,       // m OP v, n the OP: '<', 'l' (<=), 'g' (>=), '='
    SQC_C_CMP,       // c OP v
};

struct sq_cond {
    uint8_t kind;
    int8_t role;
    int32_t n;
    int64_t v;
    sq_loc a = {SQ_NONE, 0, 0};
    sq_loc b = {SQ_NONE, 0, 0};
};

// seq: d and r the own frame, s kid 0; mov: d kid 0, s kid 1 (seq.h).
sq_t sq_seq(brg_ctx_t &c);
sq_t sq_mov(brg_ctx_t &c);
// The own frame's code: what was appended.
void sq_done(sq_t &q);

bool sq_holds(sq_t &q, const sq_cond &k);
// An internal error naming the text's condition when it does not hold.
void sq_assert(sq_t &q, const sq_cond &k, const char *text);

void sq_kid(sq_t &q, int i);
void sq_inst(sq_t &q, inst_t *(*make)());
// G.k->x and W<-G.k.
void sq_store(sq_t &q, int8_t g, int k, sq_loc x);
void sq_load_w(sq_t &q, int8_t g, int k);
// times -1: the source's size.
void sq_movff(sq_t &q, int times, sq_loc a, sq_loc b);
void sq_movsf(sq_t &q, sq_loc a, sq_loc b);
void sq_movss(sq_t &q, sq_loc a, sq_loc b);
void sq_movwf(sq_t &q, sq_loc x);
void sq_clrf(sq_t &q, sq_loc x);
void sq_setf(sq_t &q, sq_loc x);
void sq_negf(sq_t &q, sq_loc x);
void sq_mulwf(sq_t &q, sq_loc x);
void sq_dest(sq_t &q, int opcode, sq_loc x, int dest);
// "OP x into y": in place when x is y, else through W and MOVWF y.
void sq_dest_into(sq_t &q, int opcode, sq_loc x, sq_loc to);
void sq_bit(sq_t &q, int opcode, sq_loc x, sq_lit bit);
void sq_oplw(sq_t &q, int opcode, sq_lit v);
void sq_movlw(sq_t &q, sq_lit v);
void sq_copwf(sq_t &q, bool next, sq_loc x, int dest);
void sq_copwf_into(sq_t &q, bool next, sq_loc x, sq_loc to);
void sq_coplw(sq_t &q, sq_lit v);
void sq_coplw_g(sq_t &q, int8_t g);
void sq_sublw(sq_t &q, sq_lit v);
void sq_sublw_g(sq_t &q, int8_t g);
void sq_mul16(sq_t &q, sq_loc d, sq_loc a, sq_loc b);
void sq_mul16a(sq_t &q, sq_loc d, int8_t kid);
// opF16 (kid < 0, a the operand), opLiteral16 (gconst false) and
// opGconst16 over n bytes; d SQ_NONE for none.
void sq_op16(sq_t &q, int n, sq_loc d, sq_loc a, int8_t kid, bool gconst, sq_loc b);
// The n-byte routines: form 0 copLong, 1 SUBLong, 2 copLongA, 3 SUBLongA,
// 4 copLongA_Iconst, 5 SUBLongA_Iconst; first is the copy of the in-place
// forms (SQ_NONE for none).
void sq_long(sq_t &q, int form, int n, sq_loc first, sq_loc t, sq_loc b, int8_t kid);
void sq_bitone(sq_t &q, sq_loc x);
void sq_banksel(sq_t &q, sq_loc x);
void sq_cmpl(sq_t &q, bool equal, sq_loc a, sq_loc b);
// form 0 EQLG, 1 CMPK, 2 CMPKR.
void sq_cmpk(sq_t &q, int form, sq_loc x, int8_t kid);
void sq_laddr(sq_t &q, inst_t *(*make)(symbol_t *, int32_t), sq_loc x);
void sq_btfb(sq_t &q, bool set, sq_loc x, sq_lit bit, int32_t n);
void sq_branch_lit(sq_t &q, ocode_t *(*make)(int32_t, long, const char *), int32_t n);
// To the node's label: 'e' else, 'n' end, 'r' the jump's (a return).
void sq_branch(sq_t &q, ocode_t *(*make)(symbol_t *, long, const char *), char label);
// A loop's count: 'n' the source's size, 'd' the destination's, 'a' the
// left child's access size, 'o' the node's.
int32_t sq_count(sq_t &q, char what);
// SHL8/SHR8 W,x; x,W; x,L.
void sq_shift_w_by(sq_t &q, bool left, sq_loc x);
void sq_shift_by_w(sq_t &q, bool left, sq_loc x);
void sq_shift_const(sq_t &q, bool left, sq_loc x, sq_lit count);
void sq_shl8prodl(sq_t &q, sq_lit v);
void sq_com32(sq_t &q, sq_loc d, sq_loc s);
void sq_call(sq_t &q, symbol_t *const *routine);
void sq_addfsr(sq_t &q, bool add, int fsr, sq_lit v);

// The own frame's result after "=>".
void sq_res_loc(sq_t &q, sq_loc x);    // role or register: symbol and offset
void sq_res_offset(sq_t &q, sq_loc x); // [role]: offset only
void sq_res_field(sq_t &q, int8_t role);
void sq_res_g(sq_t &q);
void sq_res_gcnst(sq_t &q, int8_t role);
void sq_res_icnst(sq_t &q, int8_t role); // role SQ_NONE: the value v
void sq_res_icnst_value(sq_t &q, int32_t v);
// size of a role, or by what: 'n' the source's, 'a' the left child's
// access size, 'o' the node's, 'v' the value v.
void sq_res_size(sq_t &q, int8_t role);
void sq_res_size_of(sq_t &q, char what, int32_t v);

#endif
