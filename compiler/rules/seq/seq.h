// The code notation of the rule tables: the rule's line in the grammar
// carries its code as one string, which brggen turns into C++ calls.
//
//   seq("k0; BNC else; k1; k2")
//   mov("BANKSEL d; MOVWF d")
//   mov("k1; k0; g.0->POSTINC0; g.1->POSTDEC0 => g")
//
// Items are separated by ';'. An item is the code of a kid (k0, k1, k2),
// an instruction, or one of
//   if COND { ITEMS } [else { ITEMS }]   COND: m=0, [s]=[d], [s]!=[d]
//   for k<COUNT { ITEMS }                COUNT: a number, n (the source's
//                                        size), dsize (the destination's)
//                                        or node (the node's access size)
//   assert COND                          COND: c=V, c<V, c>=V, m<V, m<=V, g!=float,
//                                        k0.signed (a signed bit-field kid),
//                                        cop=B_ADD|B_AND|B_OR|B_XOR, cop!=...,
//                                        pow2(c), pow2(~c), pow2(-c), c:B=V
//                                        (bit B of the constant, B a number
//                                        or k), x=y, x!=y (x a role: the same
//                                        symbol and offset), x~y (the same
//                                        symbol), kN!=float, kN=reloc, kN=int,
//                                        kN:B=V (kid N's general constant: its
//                                        kind, bit B), c.K=V (byte K of the
//                                        constant), step=V, step.K=V (the
//                                        node's increment step, its byte K)
// When no item names a kid, the kids' code comes first, in kid order.
//
// Operands name a frame's location by role: d (destination), s (source),
// r (the own frame), k0 k1 k2 (a kid's frame), or a register (INDF0,
// POSTINC0, TABLAT, FSR0L ..., RETVAL the math library's __RETVAL0; in the
// non-extended build AARGB0-7, BARGB0-3, REMB0-3), each optionally plus numbers and the loop
// index k: "s+1", "d+k", "PRODL+1". In brackets a frame slot: "[d+1]".
// A trailing "!" marks an operand in banked RAM ("k0!"); the access bit
// still comes from the symbol.
// Literals: a number, m, m+1 (the member offset), c.k (byte k of the
// constant), k (the loop index), k1.icnst (a kid's integer constant; its
// byte K: k1.icnst.K), k1.off+N (a software-stack operand's frame offset),
// [x] (a slot's operand), kN.bit (a kid's bit-field bit offset), log2(c),
// log2(~c) and log2(-c) (the exponent of a power-of-two constant, of its
// complement, of its negation); -L is L negated (low byte), L-N subtracts
// N, step.K (byte K of the node's increment step). The constant of seq is
// the node's when the node is one, else its constant child's.
//
// Instructions: MOVFF a,b (MOVFF×N or MOVFF*N: N consecutive bytes, N a
// number or n), MOVSF [a],b, MOVSS [a],[b], and by the class of their
// instruction rows: the file instructions OP x (MOVWF, CLRF, NEGF ...),
// the byte instructions with a destination OP x,W|F (MOVF, ADDWF ...),
// the bit instructions OP x,bit (BSF ...) and the literal instructions on
// W OP L (ANDLW ...); then copWF/copWFC x,W|F
// and copLW L (the node's operator: ADD, AND, IOR, XOR; copWFC the form
// of a higher byte), BITONE x (the one-bit field instruction that the
// operator and the constant's lowest bit choose, on kid 0's field bit),
// BANKSEL, MOVLW, LADDRL/LADDRH/LADDRU x (a byte of the
// address x), TBLRD*, TBLRD*+, TBLRD*-, TBLRD+*, TBLWT*, TBLWT*+, TBLWT*-,
// BTFBC/BTFBS x,bit,count and BZ, BNZ, BC, BNC, BN, BNN, BOV, BNOV, BRA
// +N|-N (literal branches: the node N code nodes on from the branch),
// SHL8/SHR8 x,L (x shifted in place by the constant L, zeros entering),
// x,W (by the count in W) and W,x (W by the count in x, which ends at 0),
// SHL8PRODL L (W shifted left by L into PRODL), COM32 d,s (four bytes
// complemented), MUL16 d,a,b (d := a * b, 16 bits; a's bank selected
// before), MUL16A d,kN (d *= kid N's integer constant in place),
// CALL routine (a run-time routine), ADDFSR/SUBFSR FSRn,L, SUBLW L or
// SUBLW G.0 (a general constant's low byte),
// BNC/BC/BNZ/BZ else and BRA end (branches to the node's labels), BRA
// return (to a return statement's label), and the
// constant forms G.k->x (byte k of a general constant into x: CLRF for 0,
// SETF for 255, else MOVLW and MOVWF; an address byte through LADDRx) and
// W<-G.k (byte k into W), G being g (the source's general constant), c
// (the node's constant) or kN (kid N's general constant); copLW G.0 is the
// operator's literal form on a general constant's low byte (an address
// relocates).
//
// A byte instruction with a destination may name its result's place
// instead: "copWF [x] into [d]" is copWF [x],F when x is d (in place), else
// copWF [x],W; MOVWF [d].
//
// The n-byte comparison routines, n the node's width and the sign its
// operator's: CMPL a,b (a - b, the carry set when a >= b), EQL a,b (the
// zero flag set when equal), EQLG x,kN (x against kid N's general
// constant), CMPK x,kN and CMPKR x,kN (x - K and K - x, K kid N's integer
// constant, 4 bytes). An operand is a RAM location (k0, k0! banked), a
// frame slot ([k0]), INDF0 (through FSR0) or TBLPTRDEREF (program memory
// at TBLPTR). The condition kN.icnst:B=V
// tests bit B of a kid's integer constant.
//
// The 16-bit routines: opF16 N,D,A,B (D := A op B), opLiteral16 N,D,kK,B
// (D := B op kid K's integer constant), opGconst16 N,D,kK,B (D := B op kid
// K's general constant), over N = 1 or 2 bytes; D is "-" for none (the
// low byte stays in W); "!" marks a banked operand.
//
// The n-byte routines, over N = 3 or 4 bytes: copLong N,D,A,B (D := A op
// B), SUBLong N,D,A,B (D := A - B), copLongA N,C,T,B and SUBLongA N,C,T,B
// (T op= B in place, each byte also copied to C), copLongA_Iconst N,C,T,kK
// and SUBLongA_Iconst N,C,T,kK (T op= kid K's integer constant); C is "-"
// for no copy; INDF0 and TBLPTRDEREF stand for the value FSR0 or TBLPTR
// addresses. The four in-place forms also take N = 2 with C "-" (the
// 16-bit in-place routines).
//
// The operator (copWF, cop=...) and the constant are the node's, or for a
// conversion node or of a test those of its operand: I_C16TO8(I_cop16(..)),
// I_TST16(I_cop16(..)).
//
// After "=>" the own frame's result, comma-separated: - (nothing), a role
// or register (location := its symbol and offset), [role] (offset only),
// g (general constant := the source's), gcnst F / icnst F (copied from
// frame F), icnst V, size n | size a | size node (the node's access size)
// | size F.
//
// brggen reads every text when the compiler is built, stops the build at
// a text that breaks these rules, and generates the calls of seq_ops.h
// that each item stands for; nothing reads a text while compiling.
#ifndef COMPILER_RULES_SEQ_H
#define COMPILER_RULES_SEQ_H

#include <cstdint>

struct gcnst_t;
struct pcodell_t;

// A frame offset as the file operand of an indexed literal-offset
// instruction: the window of 96 bytes from FSR2. Only the encoding wraps;
// an address value keeps its full offset.
unsigned char seq_slot(long offset);

// The node's constant as a general constant: an integer at the node's
// width, or a float by its pattern.
gcnst_t seq_node_constant(const pcodell_t *p);
// The member offset of the first I_MEMBERRAM16 node on the left spine.
int32_t seq_member_offset(const pcodell_t *p);
// The node itself when it is a constant, else its constant child (right
// first): the K of a rule like I_cop8(x,I_CNST8) or I_cop8(I_CNST8,x).
const pcodell_t *seq_constant_node(const pcodell_t *p);
// The operation a rule's code works on: the node, or the operand of a
// conversion node (a truncated sum I_C16TO8(I_cop16(..)) is the sum's), or
// the operation a test looks at (a masked value I_TST16(I_cop16(..))).
const pcodell_t *seq_operator_node(const pcodell_t *p);

#endif
