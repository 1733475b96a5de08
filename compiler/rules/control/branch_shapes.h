// Shapes of the condition, branch and short-circuit rules (genzx-control).
// A flag condition is named by its kind: 0 carry set, 1 carry clear,
// 2 zero set, 3 zero clear. A `logic` condition branches to the labels its
// frame holds and falls through as its sense bit (flags bit 0) says: 0 to
// the false side, 1 to the true side.
#ifndef COMPILER_RULES_BRANCH_SHAPES_H
#define COMPILER_RULES_BRANCH_SHAPES_H

struct attrib_t;
struct brg_ctx_t;

// BRA to the node's target label.
void jump(brg_ctx_t &c);
// The flag's code, then a branch to the node's target when it holds.
void branch_if(brg_ctx_t &c, int flag);
// if over a `logic` kid: the target as its true label, a fresh false label
// (phase 0), placed after the kid's code (phase 2).
void if_logic_down(brg_ctx_t &c, attrib_t &kid);
void if_logic(brg_ctx_t &c, const attrib_t &kid);
// The kid's code as the own code, nothing added.
void pass_code(brg_ctx_t &c, const attrib_t &kid);
// The own labels and sense handed to `kid`; `invert` swaps the labels and
// inverts the sense (logical not).
void logic_down(brg_ctx_t &c, attrib_t &kid, int invert);
// Two fresh labels and sense 0 handed to `kid`.
void logic_fresh_down(brg_ctx_t &c, attrib_t &kid);
// A flag into a `logic` branch: sense 0 branches to the true label when
// it holds, sense 1 to the false label when it does not.
void logic_from_flag(brg_ctx_t &c, const attrib_t &kid, int flag);
// Short-circuit and (is_or 0) and or (is_or 1): phase 0 the left kid's
// labels, phase 1 the left code and its fresh label, the right kid's
// labels; phase 2 the right code appended.
void short_circuit_down(brg_ctx_t &c, int is_or);
void short_circuit_left(brg_ctx_t &c, int is_or);
void short_circuit_right(brg_ctx_t &c);
// A `logic` kid (labels handed down by logic_fresh_down) as 0 or 1: into
// W for bytes 0, else into the own destination of that many bytes.
void logic_value(brg_ctx_t &c, const attrib_t &kid, int bytes, int banked);
// The OR chain's next byte: the right identifier IORWF into W.
void or_next_byte(brg_ctx_t &c, const attrib_t &kid);

#endif
