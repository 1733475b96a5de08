// Shapes of the statement, constant and chain rules: what a rule's action
// names on its line in genzx-main when its code is more than a sequence of
// the code notation (seq.h).
#ifndef COMPILER_RULES_STMT_SHAPES_H
#define COMPILER_RULES_STMT_SHAPES_H

#include <cstdint>

struct attrib_t;
struct brg_ctx_t;

// The function brackets: the function's begin and end nodes.
void function_begin(brg_ctx_t &c);
void function_end(brg_ctx_t &c);
// The node's inline-assembly block.
void inline_assembly(brg_ctx_t &c);
// No pragma reaches code generation: an internal error.
void pragma_statement(brg_ctx_t &c);
// How the frame bytes of initialize_slots are reached: by the indexed
// literal offsets of the extended instructions, or through INDF2, PLUSW2
// and FSR0.
enum init_slots_t { INIT_SLOTS_INDEXED, INIT_SLOTS_FSR2 };
// The node's initializer bytes into consecutive frame slots from `slot`'s
// offset.
void initialize_slots(brg_ctx_t &c, const attrib_t &slot, init_slots_t how);
// The node's label.
void label_statement(brg_ctx_t &c);

// The own frame becomes a copy of `kid`'s, its code included.
void pass(brg_ctx_t &c, const attrib_t &kid);
// `to` receives `from`'s location (symbol and offset), and with
// pass_location_size also its size.
void pass_location(brg_ctx_t &c, attrib_t &to, const attrib_t &from);
void pass_location_size(brg_ctx_t &c, attrib_t &to, const attrib_t &from);
// `to` receives `from`'s location and the given size.
void pass_location_sized(brg_ctx_t &c, attrib_t &to, const attrib_t &from, int32_t size);
// `to` receives a frame slot offset.
void pass_offset(brg_ctx_t &c, attrib_t &to, const attrib_t &from);
// `to` receives a fresh temporary of `size` bytes as its location and
// that size.
void pass_temporary(brg_ctx_t &c, attrib_t &to, int32_t size);

// The node's integer constant (unsigned at its width; 32 bits as they
// are) as the own icnst; a float constant as the own general constant;
// an integer constant frame as a general constant.
void int_constant(brg_ctx_t &c);
void float_constant(brg_ctx_t &c);
void int_gcnst(brg_ctx_t &c, const attrib_t &kid);

// Kid 0's object copied into the own location byte by byte, as many bytes
// as the own frame holds: MOVFF from RAM, MOVSF from frame slots.
enum copy_from_t { COPY_FROM_RAM, COPY_FROM_FRAME };
void copy_object(brg_ctx_t &c, copy_from_t from);
// Kid 0's general constant (an integer or an address, never a float) into
// the own frame's first `bytes` slots, low byte first: CLRF or SETF for a
// byte 0 or 255, else MOVLW and MOVWF; an address's bytes through W.
void gcnst_to_slots(brg_ctx_t &c, int bytes);

#endif
