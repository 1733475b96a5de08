// The code notation of the rule tables, run as a rule's action: the rule's
// line in the grammar carries its code as one string, read here.
//
//   seq("k0; BNC else; k1; k2")
//   mov("BANKSEL d; MOVWF d")
//   mov("k1; k0; g.0->POSTINC0; g.1->POSTDEC0 => g")
//
// Items are separated by ';'. An item is the code of a kid (k0, k1, k2),
// an instruction, or one of
//   if COND { ITEMS } [else { ITEMS }]   COND: m=0, [s]=[d], [s]!=[d]
//   for k<COUNT { ITEMS }                COUNT: a number, n (the source's
//                                        size) or dsize (the destination's)
//   assert COND                          COND: c=V, c<V, m<V, m<=V, g!=float
// When no item names a kid, the kids' code comes first, in kid order.
//
// Operands name a frame's location by role: d (destination), s (source),
// r (the own frame), k0 k1 k2 (a kid's frame), or a register (INDF0,
// POSTINC0, TABLAT, FSR0L ...), each optionally plus numbers and the loop
// index k: "s+1", "d+k", "PRODL+1". In brackets a frame slot: "[d+1]".
// Literals: a number, m, m+1 (the member offset), c.k (byte k of the
// node's constant).
//
// Instructions: MOVFF a,b (MOVFF×N or MOVFF*N: N consecutive bytes, N a
// number or n), MOVSF [a],b, MOVSS [a],[b], MOVWF, CLRF, SETF, MOVF x,W|F,
// RLCF x,F, BANKSEL, MOVLW, ANDLW, LADDRL/LADDRH/LADDRU x (a byte of the
// address x), TBLRD*, TBLRD*+, TBLRD*-, TBLWT*, TBLWT*+, TBLWT*-,
// BTFBC x,bit,count and BZ count (literal branches over `count` nodes),
// BNC/BC/BNZ/BZ else and BRA end (branches to the node's labels), and the
// constant forms G.k->x (byte k of a general constant into x: CLRF for 0,
// SETF for 255, else MOVLW and MOVWF; an address byte through LADDRx) and
// W<-G.k (byte k into W), G being g (the source's general constant) or c
// (the node's constant).
//
// After "=>" the own frame's result, comma-separated: - (nothing), a role
// or register (location := its symbol and offset), [role] (offset only),
// g (general constant := the source's), gcnst F / icnst F (copied from
// frame F), icnst V, size n | size a | size node (the node's access size)
// | size F.
//
// A text that breaks these rules is an internal error when it runs;
// seq_check reads one without running it.
#ifndef COMPILER_RULES_SEQ_H
#define COMPILER_RULES_SEQ_H

#include <string>

struct brg_ctx_t;

// d and r: the own frame; s: kid 0; c: the node's constant.
void seq(brg_ctx_t &c, const char *code);
// An assignment: d is kid 0 (the destination), s kid 1 (the source), r the
// own frame; c is RIGHT_CHILD(p)'s constant, m the member offset of the
// pattern's I_MEMBERRAM16 node, a the byte size of LEFT_CHILD(p).
void mov(brg_ctx_t &c, const char *code);

// The first fault of a text, or "" when it reads; nothing runs.
std::string seq_check(const char *code);

// A frame offset as the file operand of an indexed literal-offset
// instruction: the window of 96 bytes from FSR2. Only the encoding wraps;
// an address value keeps its full offset.
unsigned char seq_slot(long offset);

#endif
