// Shapes of the pointer and indirection rules (genzx-control): address
// constants, addresses stored into a destination, values read through
// FSR0 or TBLPTR into a destination, and pointers loaded for an
// indirection.
#ifndef COMPILER_RULES_POINTER_SHAPES_H
#define COMPILER_RULES_POINTER_SHAPES_H

#include "regsym.h"

struct attrib_t;
struct brg_ctx_t;

// The identifier node's symbol, offset 0; no code.
void address_of(brg_ctx_t &c);
// A frame object's slot: its frame offset, which must not be negative.
void frame_address(brg_ctx_t &c);
// An address plus a constant (the node must add): the constant folds into
// the offset. slot_plus does the same for a frame slot (offset only). The
// sum is an address value and is kept whole.
void address_plus(brg_ctx_t &c, const attrib_t &address, const attrib_t &constant);
void slot_plus(brg_ctx_t &c, const attrib_t &address, const attrib_t &constant);
// An address as a relocatable general constant.
void address_gcnst(brg_ctx_t &c, const attrib_t &address);
// The address FSR2 + the kid's frame offset into the own destination;
// `banked` for a destination outside the access bank.
void frame_address_into(brg_ctx_t &c, const attrib_t &slot, int banked);
// `n` bytes (-1: the own frame's size) of the value FSR0 or TBLPTR
// addresses into the own destination. A 2-byte value into FSR0L itself,
// and a 2- or 3-byte value into TBLPTRL itself, keep the pointer until
// its last byte is read.
void fsr0_into(brg_ctx_t &c, int n, int banked);
void tblptr_into(brg_ctx_t &c, int n, int banked);
// The kid computes the pointer straight into FSR0 or TBLPTR. FSR0H holds
// four bits only: a pointer whose computation divides or shifts right a
// value of 16 bits or more, whose upper bits matter on the way even when
// the address at the end fits, is computed in TBLPTRL:TBLPTRH instead
// (a full 16 bits in the access bank, which the math library keeps), and
// pointer_from_kid copies it into FSR0 after the kid's code; not when the
// computation reads program memory or calls a function, which may use
// TBLPTR themselves.
void pointer_in_fsr0(brg_ctx_t &c, attrib_t &kid);
void pointer_in_tblptr(brg_ctx_t &c, attrib_t &kid);
// The kid's code (the pointer in FSR0 after it); `sized`: the own frame's
// size is the node's access size.
void pointer_from_kid(brg_ctx_t &c, const attrib_t &kid, bool sized);
// The own frame becomes a copy of the kid's with the node's access size.
void pass_sized(brg_ctx_t &c, const attrib_t &kid);

#endif
