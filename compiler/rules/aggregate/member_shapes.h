// Shapes of the structure member rules (genzx-aggregate). A member of a
// structure at a known place is itself at a known place: its byte offset
// folds into the frame's offset and no code is emitted. A structure reached
// through FSR0 or TBLPTR has the offset added to the register at run time.
// The member node's space says which register: RAM16 FSR0, ROM16 TBLPTRL:H,
// ROM24 TBLPTRL:H:U.
#ifndef COMPILER_RULES_MEMBER_SHAPES_H
#define COMPILER_RULES_MEMBER_SHAPES_H

struct attrib_t;
struct brg_ctx_t;

// The read of a member (the node is the indirection above the member
// node): the own frame becomes the structure's with the member's offset
// added, and for an aggregate member the indirection's size.
void member_value(brg_ctx_t &c, const attrib_t &structure);
// The kid's code, then the member's offset added to the pointer register,
// which then addresses the member (the node is the indirection above the
// member node); an aggregate member takes the indirection's size.
void member_through_pointer(brg_ctx_t &c, const attrib_t &structure);
// The address of a member of a structure reached through a pointer
// register (the node is the member node), into the own destination: the
// kid's code, the offset added to the register, then the register's bytes
// copied unless the destination is the register itself.
void member_address_into(brg_ctx_t &c, const attrib_t &structure);

#endif
