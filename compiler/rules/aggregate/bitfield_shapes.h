// Shapes of the bit-field rules (genzx-aggregate). A bit-field lies in one
// byte: the frame describes it by the byte's place (location and offset;
// for FSR0 and TBLPTR the pointer that the frame's code leaves at the
// byte), the bit offset b of its lowest bit, its width w and a signed
// flag. Locating, relabelling, complementing and negating a field emit no
// code; the field is read or written only where a value is needed.
//
// One-bit fields are read, tested and written with single-bit
// instructions; fields of any width with masks and rotates, as a
// read-modify-write of their byte that keeps the byte's other bits.
#ifndef COMPILER_RULES_AGGREGATE_BITFIELD_SHAPES_H
#define COMPILER_RULES_AGGREGATE_BITFIELD_SHAPES_H

struct attrib_t;
struct brg_ctx_t;

// Where the field's byte is: access RAM, banked RAM (a BANKSEL first), a
// frame slot (indexed literal-offset form), a frame byte reached through
// FSR2 without the indexed instructions (INDF2 at offset 0, else PLUSW2
// after MOVLW offset), through FSR0 (INDF0), or in program memory through
// TBLPTR (TABLAT between TBLRD* and TBLWT*).
enum bitf_place_t { BITF_RAM8, BITF_RAM16, BITF_STK, BITF_FRAME, BITF_FSR0, BITF_TBLPTR };

// What a rule leaves of the field: nothing, its new value, its old value.
enum bitf_value_t { BITF_NONE, BITF_NEW, BITF_OLD };

// What locating a field asserts of the member node: nothing, a width of
// one bit, or a member at byte offset 0 of its structure.
enum bitf_check_t { BITF_ANY_FIELD, BITF_ONE_BIT, BITF_FIRST_BYTE };

// The member node's field in the structure at a known place: the
// structure's location (none for a frame slot) and offset plus the
// member's, the member's bit offset, width and sign; no code. A member
// that fails `check` is an internal error.
void bitf_locate(brg_ctx_t &c, const attrib_t &structure, bool slot, bitf_check_t check);
// The field of a structure whose address FSR0 or TBLPTR holds after the
// kid's code (the node is the indirection above the member node): the
// member's offset added to the pointer.
void bitf_through_pointer(brg_ctx_t &c, const attrib_t &structure, bool one_bit);
// A field at a program-memory location gets its byte's address into
// TBLPTR, two or three bytes as the node's space says.
void bitf_address(brg_ctx_t &c, const attrib_t &field);
// The logical not of a one-bit field's test: the same field, unsigned.
void bitf_not(brg_ctx_t &c, const attrib_t &field);

// The one-bit field's bit into Z: clear when the bit is set.
void bitf_test(brg_ctx_t &c, const attrib_t &field, bitf_place_t place);
// The one-bit field's value (its negation when `negated`) into W: 0 or 1,
// 0 or 0xFF when signed.
void bitf_read_bit(brg_ctx_t &c, const attrib_t &field, bitf_place_t place, bool negated);
// The field's value into W, zero- or sign-extended to the byte.
void bitf_read(brg_ctx_t &c, const attrib_t &field, bitf_place_t place);

// Bit 0 of W into the one-bit field, which is the result. A volatile
// destination has its bit written once, with its final value.
void bitf_set_from_w(brg_ctx_t &c, const attrib_t &field, const attrib_t &value, bitf_place_t place);
// The constant's bit 0 into the one-bit field: BSF or BCF. The result is
// the field's value: 0, or 1 (-1 when signed).
void bitf_set_constant(brg_ctx_t &c, const attrib_t &field, const attrib_t &value, bitf_place_t place);
// The node's literal right child into the field bit by bit, lowest bit
// first: BSF or BCF per bit. The result is the field's value as a byte.
void bitf_set_literal(brg_ctx_t &c, const attrib_t &field, bitf_place_t place);
// One one-bit field (its negation when `negated`) into another. The result
// is the source field with the destination's sign. The kid whose code
// leaves a pointer at its byte comes last.
void bitf_copy(brg_ctx_t &c, const attrib_t &to, const attrib_t &from, bitf_place_t to_place,
               bitf_place_t from_place, bool negated);
// An increment or decrement of a one-bit field toggles it; as a condition
// the new or the old bit is left in Z.
void bitf_toggle(brg_ctx_t &c, const attrib_t &field, bitf_place_t place, bitf_value_t value);

// The constant, cut to the field's width, into the field with one mask
// and merge; the result is the field's value as a byte.
void bitf_store_constant(brg_ctx_t &c, const attrib_t &field, const attrib_t &value, bitf_place_t place);
// Whether a temporary needs its bank selected (it may lie in banked RAM)
// or lies in access RAM.
enum bitf_temp_t { BITF_TEMP_BANKED, BITF_TEMP_ACCESS };

// W, cut to the field's width, into the field; with `keep_value` the
// field's new value ends in W. Through a pointer W is kept in a temporary
// while the kid's code loads the pointer.
void bitf_store(brg_ctx_t &c, const attrib_t &field, const attrib_t &value, bitf_place_t place, bool keep_value,
                bitf_temp_t temp = BITF_TEMP_BANKED);
// The field stepped up by one (down when `down`), wrapping within its
// width; W ends with its new or old value (BITF_NONE: undefined).
void bitf_step(brg_ctx_t &c, const attrib_t &field, bitf_place_t place, bitf_value_t value, bool down);

#endif
