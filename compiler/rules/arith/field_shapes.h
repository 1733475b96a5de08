// Shapes of the arithmetic and shift rules on a bit-field of several bits
// in the byte at FSR0 or at TBLPTR: what the compound-assignment rules
// name on their lines in genzx-arith and genzx-shift.
#ifndef COMPILER_RULES_ARITH_FIELD_SHAPES_H
#define COMPILER_RULES_ARITH_FIELD_SHAPES_H

struct brg_ctx_t;

// How the field's old value (in W) meets kid 1's byte.
enum field_op_t {
    FIELD_COP, // the node's commutative operator: copWF k1,W
    FIELD_SUB, // W minus the byte: BSF STATUS,0; SUBFWB k1,W
    FIELD_MUL, // the product's low byte: MULWF k1, taken from PRODL
    FIELD_SHL, // W shifted left by the count k1, copied to INDF1 (8 or more: 0)
    FIELD_SHR, // W shifted right likewise, zeros entering
};

// Kid 0's field (bit offset, width, signedness) in the byte at INDF0, or
// at TABLAT read and written back with TBLRD*/TBLWT* when `tblptr`,
// becomes its old value combined with kid 1's byte (in banked RAM when
// `banked`), cut to the field's width. The field's new value ends in W,
// right-aligned and, for a signed field, sign-extended; PRODL and PRODH
// are overwritten.
void field_update(brg_ctx_t &c, bool tblptr, field_op_t op, bool banked);

#endif
