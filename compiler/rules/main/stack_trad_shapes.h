// Stack operands of the non-extended build: a value in the current
// function's frame is reached only through FSR2, and the math library
// takes its operands in fixed registers. The primitives below emit the
// accesses every rule of this build shares; the shapes are what the
// rules' lines in the grammar name.
//
// A frame byte at offset k is reached as INDF2 when k is 0, else as
// PLUSW2 after MOVLW with the low eight bits of k (W is destroyed). A
// value whose lowest byte is at offset 0 may instead be walked: POSTINC2
// for every byte but the last, POSTDEC2 for the last, then MOVF POSTDEC2,F
// until FSR2 is back.
#ifndef COMPILER_RULES_MAIN_STACK_TRAD_SHAPES_H
#define COMPILER_RULES_MAIN_STACK_TRAD_SHAPES_H

#include <cstdint>

// The register and math-library symbols the rules name as arguments.
#include "regsym.h"
#include "stack_shapes.h"

struct attrib_t;
struct brg_ctx_t;
struct ozx_list_t;
struct symbol_t;

// How the bytes of a frame value are reached.
enum stk_form_t {
    STK_BYTEWISE = 0, // INDF2 for the byte at offset 0, PLUSW2 for the others
    STK_INDEXED = 1,  // PLUSW2 after MOVLW for every byte, offset 0 included
    STK_WALK = 2,     // the value at offset 0, walked with POSTINC2/POSTDEC2
};

// ---------------------------------------------------------------- primitives

// stk_byte (stack_shapes.h): the frame byte at offset k.
// The operand of byte i of an n-byte walk of the value at offset 0:
// POSTINC2sym for all but the last byte, POSTDEC2sym for the last.
symbol_t *stk_walk_byte(const regsyms_t &R, int i, int n);
// Brings FSR2 back after a walk of n bytes (n - 2 MOVF POSTDEC2,F).
void stk_walk_end(ozx_list_t &out, int n);
// Byte i of the frame value at offset k in the given form: emits the MOVLW
// the form needs and returns the operand.
symbol_t *stk_operand(ozx_list_t &out, stk_form_t form, int32_t k, int i, int n);
// n bytes of the frame value at offset k to dst + offset by MOVFF, byte i
// to byte i; a walk ends with FSR2 restored.
void stk_copy_out(ozx_list_t &out, stk_form_t form, int32_t k, int n, symbol_t *dst, int32_t dst_offset);

// ---------------------------------------------------------------- shapes

// Initialised data: the node's initial bytes into kid 0's RAM location,
// with one BANKSEL first when `banked`; an address byte keeps its offset.
void init_ram(brg_ctx_t &c, const attrib_t &kid, int banked);
// A frame byte into W (wreg_Z).
void stk_load_w(brg_ctx_t &c, const attrib_t &kid, stk_form_t form);
// A value evaluated for its effect, then a frame value: the two codes, own
// offset (and with `sized` the size) := the value's.
void stk_after(brg_ctx_t &c, const attrib_t &stmt, const attrib_t &value, int sized);
// n bytes of kid's RAM location into the math register `reg`; own location
// := reg.
void math_load_ram(brg_ctx_t &c, const attrib_t &kid, symbol_t *reg, int n);
// n bytes of kid's frame value into the math register `reg`.
void math_load_stk(brg_ctx_t &c, const attrib_t &kid, symbol_t *reg, int n, stk_form_t form);
// The 2-byte value that the pointer in kid's frame slot addresses, through
// FSR0 (left holding the pointer), into `reg`.
void math_load_ptr(brg_ctx_t &c, const attrib_t &kid, symbol_t *reg, stk_form_t form);
// The node's 16-bit constant into `reg` (CLRF, SETF, or MOVLW and MOVWF).
void math_load_cnst(brg_ctx_t &c, symbol_t *reg, int n);
// n bytes of program memory at TBLPTR into `reg` (TBLRD*+, the last TBLRD*).
void math_load_tblptr(brg_ctx_t &c, const attrib_t &kid, symbol_t *reg, int n);
// A result in a math register: kid's code, own location := reg.
void math_result(brg_ctx_t &c, const attrib_t &kid, symbol_t *reg);
// A conversion the library routine does in the math registers: kid's code
// and one call.
void math_call(brg_ctx_t &c, const attrib_t &kid, symbol_t *routine);
// n bytes of kid's frame value into the own destination (banked RAM, by
// MOVFF); n < 0: the own frame's size.
void stk_to_dest(brg_ctx_t &c, const attrib_t &kid, int n, stk_form_t form);
// The address of the identifier's frame slot (pstk, pstk0): its offset.
void stk_address(brg_ctx_t &c);
// Phase 0/1: `to` is computed straight into the math register `reg`.
void pass_register(brg_ctx_t &c, attrib_t &to, symbol_t *reg);

#endif
