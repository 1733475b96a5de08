// Shapes of the call, argument and return rules (genzx-aggregate): the
// calling convention of compiled code. Arguments are pushed on the
// software stack through POSTINC1, low byte first, and popped by the
// caller; a result comes back in W (1 byte), PRODH:PRODL (2), __RETVAL0
// (3 and 4) or, for an aggregate, in the caller's argument region, which
// the caller widens to the result's size and which FSR0 addresses on
// return.
#ifndef COMPILER_RULES_CALL_SHAPES_H
#define COMPILER_RULES_CALL_SHAPES_H

#include <cstdint>

struct attrib_t;
struct brg_ctx_t;
struct symbol_t;

// How the called function is reached: kid 0 is its address in program
// memory (direct) or a 2- or 3-byte function pointer in access or banked
// RAM.
enum call_form_t {
    BY_ADDRESS = 0,
    BY_ACCESS16 = 1,
    BY_ACCESS24 = 2,
    BY_BANKED16 = 3,
    BY_BANKED24 = 4,
};

// The end of an argument chain: the own frame cleared, no code.
void args_empty(brg_ctx_t &c);

// Phase 0 of a call: the push marker of the temporaries live across it
// (none in an interrupt function or under a tmpdata pragma), kept in the
// own frame's code until phase 2.
void call_push_marker(brg_ctx_t &c);
// A call whose result (none, or 1 to 4 bytes) stays where the convention
// puts it.
void call_result(brg_ctx_t &c, int form);
// A call of an aggregate-returning function: its result copied into the
// destination in the own frame, or dropped.
void call_aggregate_into(brg_ctx_t &c, int form);
void call_aggregate_dropped(brg_ctx_t &c, int form);
// A member of an aggregate result: the result is copied into a fresh
// temporary and the own frame addresses the member inside it.
void call_member(brg_ctx_t &c, int form);

// The own frame becomes a copy of the kid's at the register's first byte
// (a small aggregate result read in place), or with the node's member
// offset added to its offset.
void pass_at(brg_ctx_t &c, const attrib_t &kid, symbol_t *reg);
void pass_member(brg_ctx_t &c, const attrib_t &kid);

// Pushes of one argument (kid 0's code, then the kid's): the address FSR2
// + the slot's offset (its high byte with the carry of the low byte's
// addition when `carry` is set, the offset's high byte is not 0 or the
// stack spans banks; else FSR2H as it is); an aggregate in program memory
// at TBLPTR, its whole size; the first n bytes of a general constant (an
// address's fourth byte 0, a float only whole).
void push_slot_address(brg_ctx_t &c, const attrib_t &slot, int carry);
void push_rom_aggregate(brg_ctx_t &c, const attrib_t &value);
void push_constant(brg_ctx_t &c, const attrib_t &value, int n);

// A pushed value of n bytes dropped; a pushed byte popped into W.
void marg_drop(brg_ctx_t &c, int n);
void marg_pop_w(brg_ctx_t &c);

// The first n bytes of the kid's general constant into __RETVAL0; an
// address has no fourth byte, which is cleared.
void retval_constant(brg_ctx_t &c, int n);

// Where an aggregate return finds the caller's region: FSR0 stepped by
// ADDFSR/SUBFSR from FSR2 (the value ends at the frame's last parameter
// byte, its size the return size), or stepped down from FSR2 past the
// saved frame pointer (one byte, two with a multi-bank stack) to the
// highest argument byte.
enum retx_form_t {
    RETX_ADDFSR = 0,
    RETX_BELOW_LINK = 1,
};
// An aggregate return: the kid's value copied into the caller's region
// below the parameters, FSR0 left at its first byte.
void return_aggregate(brg_ctx_t &c, int form);

#endif
