// Shapes of the arithmetic and shift rules on a bit-field of several bits
// in the byte at FSR0 or at TBLPTR: what the compound-assignment rules
// name on their lines in genzx-arith and genzx-shift; and the two halves
// of every read-modify-write of such a field, which the bit-field rules
// share.
#ifndef COMPILER_RULES_ARITH_FIELD_SHAPES_H
#define COMPILER_RULES_ARITH_FIELD_SHAPES_H

#include <cstdint>

struct attrib_t;
struct brg_ctx_t;
struct symbol_t;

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

// The byte that holds a field: a RAM byte (sym + offset; its bank is
// selected by the caller), INDF0, or TABLAT, which a table read fills and
// a table write stores back (`table`).
struct field_byte_t {
    symbol_t *sym;
    int32_t offset;
    bool table;
};

// For a signed field, the bits of W above the field are set when the
// field's top bit is: BTFBC WREG,w-1,+2; IORLW ~m. Nothing when unsigned.
void field_sign_extend(brg_ctx_t &c, const attrib_t &field);
// The field's value right-aligned in W and, when signed, sign-extended:
// [TBLRD*]; MOVF f,W; ANDLW M; b times RRNCF WREG,F; the sign extension.
void field_extract(brg_ctx_t &c, const attrib_t &field, field_byte_t byte);
// What field_insert keeps of the value it stores: nothing, the cut value
// in PRODH, or that and then W loaded from PRODH (sign-extended for a
// signed field).
enum field_keep_t { FIELD_KEEP_NONE, FIELD_KEEP_PRODH, FIELD_KEEP_W };
// W, cut to the field's width, replaces the field in its byte; the other
// bits keep their values: ANDLW m; MOVWF PRODL; [MOVWF PRODH]; b times
// RLNCF PRODL,F; [TBLRD* when `read_table`]; MOVLW ~M; ANDWF f,W; IORWF
// PRODL,W; MOVWF f; [TBLWT*]; [MOVF PRODH,W and the sign extension].
void field_insert(brg_ctx_t &c, const attrib_t &field, field_byte_t byte, bool read_table, field_keep_t keep);

#endif
