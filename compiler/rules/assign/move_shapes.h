// Shapes of the assignment rules (genzx-assign) whose code depends on the
// operands at reduction time: block moves of the source's size, a move
// between frame slots that may be the same slot, and a store or load of a
// member of a structure whose address is in a variable.
#ifndef COMPILER_RULES_MOVE_SHAPES_H
#define COMPILER_RULES_MOVE_SHAPES_H

struct brg_ctx_t;

// Where the bytes of a move come from or go to.
enum move_place_t {
    MOVE_RAM,    // the frame's location, byte by byte
    MOVE_BANKED, // the same after one BANKSEL of its first byte (a source)
    MOVE_SLOT,   // the frame slot, byte by byte
    MOVE_FSR0,   // the bytes at FSR0, through POSTINC0
    MOVE_TBLPTR, // program memory at TBLPTR: TBLRD*+ then TABLAT, or
                 // TABLAT then TBLWT*+
    MOVE_STACK,  // the software stack's top, through POSTINC1 (a destination)
};

// What the move hands up: nothing, the source's place or the destination's
// (a slot by its offset only, a location by symbol and offset).
enum move_gives_t { MOVE_GIVES_NOTHING, MOVE_GIVES_SOURCE, MOVE_GIVES_DEST };

// The byte count of a move: the source's size (handed up with the place
// the move gives), or the node's access size.
enum { MOVE_SOURCE_SIZE = 0, MOVE_NODE_SIZE = -1 };

// Kid 1 (the source) moved into kid 0 (the destination), `count` bytes from
// the first up: a slot to a slot by MOVSS (nothing when both are the same
// slot), a slot to anything else by MOVSF, anything else to a slot through
// W (MOVF, MOVWF), the rest by MOVFF. The kids' code comes in kid order,
// except that a destination reached through FSR0 or TBLPTR is set up last.
void move_bytes(brg_ctx_t &c, move_place_t from, move_place_t to, int count, move_gives_t gives);

// What a member access through FSR0 does with each byte.
enum member_op_t {
    MEMBER_CLEAR, // CLRF
    MEMBER_STORE, // MOVFF from kid 1's location
    MEMBER_LOAD,  // MOVF into W (one byte)
};

// A member of the structure whose address is in kid 0 (in a frame slot
// when `ptr_in_slot`, else in RAM): the address into FSR0, then each of
// `bytes` bytes at the member offset m: at m = 0 through INDF0 (one byte)
// or POSTINC0 and POSTDEC0 (two, leaving FSR0 as it was), else through
// PLUSW0 with W = m + i. The guard keeps m + bytes - 1 within PLUSW0's reach.
void member_through_fsr0(brg_ctx_t &c, bool ptr_in_slot, member_op_t op, int bytes);

#endif
