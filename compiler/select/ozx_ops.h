// Code-generation routines of the operators: 1-byte, 2-byte and n-byte
// arithmetic, logic and shifts, compound assignments, comparisons and switch
// dispatch. They follow the conventions of ozx.h: each appends to the
// output list `out` and returns the first node it appended (null when
// nothing is emitted).
//
// Operator codes are B_ADD, B_AND, B_OR, B_XOR (pcodell.h); any other is an
// internal error. A location is (symbol, offset, banked flag): a variable;
// a null symbol for a frame slot in the indexed forms; INDF2sym for a frame
// slot through INDF2/PLUSW2 (1-byte routines); INDF0sym for the value FSR0
// addresses; program memory at TBLPTR as TBLPTRLsym (1-byte routines) or
// TBLPTRDEREFsym (wider routines); WREGsym as a source for the value in W.
// A destination of 0 is W, 1 the file register.
#ifndef COMPILER_SELECT_OZX_OPS_H
#define COMPILER_SELECT_OZX_OPS_H

#include <cstdint>

#include "ozx.h"

struct switch_record_t;

// ------------------------------------------------------------ 1 byte

ocode_t *ozxcopLW(ozx_list_t &out, int cop, int32_t literal);
// The file forms emit no BANKSEL.
ocode_t *ozxcopWF(ozx_list_t &out, int cop, symbol_t *sym, int32_t offset, int dest, int banked);
ocode_t *ozxcopWFNext(ozx_list_t &out, int cop, symbol_t *sym, int32_t offset, int dest, int banked);
ocode_t *ozxcopWF_idx(ozx_list_t &out, int cop, int32_t slot, int dest);
ocode_t *ozxcopWFNext_idx(ozx_list_t &out, int cop, int32_t slot, int dest);
ocode_t *ozxSubWF(ozx_list_t &out, symbol_t *sym, int32_t offset, int dest, int banked);
// A 1-bit field op= literal (only its lowest bit counts); the fourth
// argument is not read.
ocode_t *ozxcopBitfieldOneLiteral(ozx_list_t &out, int cop, symbol_t *sym, int32_t offset, int unused, int bit, int32_t literal);
ocode_t *ozxcopBitfieldOneLiteral_idx(ozx_list_t &out, int cop, int32_t slot, int bit, int32_t literal);

// Shift loops. A count of 8 or more gives 0, a count of 0 leaves the value.
// The banked flags emit nothing: the caller selects the bank.
// The byte at the location shifted in place by the count in W (W ends 0).
ocode_t *ozxSHR8InPlaceByW(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked);
ocode_t *ozxSHL8InPlaceByW(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked);
// W shifted by the count in the file register (the count ends 0).
ocode_t *ozxSHL8WInPlaceByF(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked);
ocode_t *ozxSHR8WInPlaceByF(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked);

// Shifts by a constant count (taken as unsigned). W << count into PRODL.
ocode_t *ozxSHL8WbyConst(ozx_list_t &out, int32_t count);
// W >> count (logical) in W.
ocode_t *ozxSHR8WbyConst(ozx_list_t &out, int32_t count);
// In place, no BANKSEL (the banked flag emits nothing); right shifts are
// logical.
ocode_t *ozxSHL8InPlaceByConst(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, int32_t count);
ocode_t *ozxSHL8InPlaceByConst_idx(ozx_list_t &out, int32_t slot, int32_t count);
ocode_t *ozxSHR8InPlaceByConst(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, int32_t count);
ocode_t *ozxSHR8InPlaceByConst_idx(ozx_list_t &out, int32_t slot, int32_t count);

// Their selection costs are brg::ozxSHL8InPlaceByConstCost and the like
// (ozx.h).

// location op= literal in place (BANKSEL first when banked); the Next form
// is for a higher byte and adds the carry for addition.
ocode_t *ozxcopLiteralF(ozx_list_t &out, int cop, symbol_t *sym, int32_t offset, int32_t literal, int banked);
ocode_t *ozxcopLiteralFNext(ozx_list_t &out, int cop, symbol_t *sym, int32_t offset, int32_t literal, int banked);
// destination op= source; location op= literal. `words`, when given, is
// increased by the program words emitted.
ocode_t *ozxcop8A(ozx_list_t &out, int cop, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src, int32_t src_offset,
                  int src_banked, int *words);
ocode_t *ozxcop8A_Iconst(ozx_list_t &out, int cop, symbol_t *sym, int32_t offset, int banked, int32_t literal, int *words);
// The complement of a frame slot into W.
ocode_t *ozxComplementStack8(ozx_list_t &out, int32_t slot);

// ------------------------------------------------------------ 2 bytes
// A destination symbol of null means none: the result stays in W.

// source op literal (n = 1 or 2 bytes) into W, then into the destination;
// in place when the destination is the source.
ocode_t *ozxopLiteral16(ozx_list_t &out, int cop, int n, symbol_t *dst, int32_t dst_offset, int dst_banked, int32_t literal,
                        symbol_t *src, int32_t src_offset, int src_banked);
ocode_t *ozxopGconst16(ozx_list_t &out, int cop, int n, symbol_t *dst, int32_t dst_offset, int dst_banked, const gcnst_t *c,
                       symbol_t *src, int32_t src_offset, int src_banked);
// a op b into W, then into the destination.
ocode_t *ozxopF16(ozx_list_t &out, int cop, int n, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *a, int32_t a_offset,
                  int a_banked, symbol_t *b, int32_t b_offset, int b_banked);
// d = a * b (low 16 bits); the caller selects the first factor's bank.
ocode_t *ozxMul16(ozx_list_t &out, symbol_t *d, int32_t d_offset, int banked, symbol_t *a, int32_t a_offset, symbol_t *b,
                  int32_t b_offset);
ocode_t *ozxcop16A(ozx_list_t &out, int cop, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src, int32_t src_offset,
                   int src_banked);
ocode_t *ozxcop16A_Iconst(ozx_list_t &out, int cop, symbol_t *sym, int32_t offset, int banked, int32_t literal);
ocode_t *ozxSUB16A(ozx_list_t &out, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src, int32_t src_offset,
                   int src_banked);
ocode_t *ozxSUB16A_Iconst(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, int32_t literal);
ocode_t *ozxMUL16A_Iconst(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, int32_t literal);
// location <<= count (a location, or WREGsym); the zero test is left out
// when the count is known not to be 0.
ocode_t *ozxSHL16A(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, symbol_t *count, int32_t count_offset,
                   int count_banked, int count_nonzero);
ocode_t *ozxSHL16A_Iconst(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, int32_t count);
// location >>= count modulo 16; arithmetic when signed.
ocode_t *ozxSHR16A(ozx_list_t &out, int is_signed, symbol_t *sym, int32_t offset, int banked, symbol_t *count, int32_t count_offset,
                   int count_banked);
ocode_t *ozxSHR16A_Iconst(ozx_list_t &out, int is_signed, symbol_t *sym, int32_t offset, int banked, int32_t count);
ocode_t *ozxMOV16(ozx_list_t &out, symbol_t *dst, int32_t dst_offset, symbol_t *src, int32_t src_offset);
ocode_t *ozxMOV16_Gconst(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, const gcnst_t *c);
ocode_t *ozxNegate16(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked);
// Zero flag set when equal.
ocode_t *ozxEqual16_Gconst(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, const gcnst_t *c);
// FSR0 += literal; TBLPTRH:TBLPTRL += literal (no carry into TBLPTRU).
ocode_t *ozxBumpRamPointer(ozx_list_t &out, int32_t literal);
ocode_t *ozxBumpNearRomPointer(ozx_list_t &out, int32_t literal);
ocode_t *ozxComplementStack16(ozx_list_t &out, int32_t slot, symbol_t *dst, int32_t dst_offset);

// ------------------------------------------------------------ n bytes
// A null symbol is a frame slot (indexed forms). A copy destination of null
// is none; it is dropped when it is the location itself.

ocode_t *ozxcopLong(ozx_list_t &out, int cop, int n, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *a, int32_t a_offset,
                    int a_banked, symbol_t *b, int32_t b_offset, int b_banked);
ocode_t *ozxSUBLong(ozx_list_t &out, int n, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *minuend,
                    int32_t minuend_offset, int minuend_banked, symbol_t *subtrahend, int32_t subtrahend_offset,
                    int subtrahend_banked);
ocode_t *ozxcopLongA(ozx_list_t &out, int cop, int n, symbol_t *copy, int32_t copy_offset, int copy_banked, symbol_t *sym,
                     int32_t offset, int banked, symbol_t *src, int32_t src_offset, int src_banked);
ocode_t *ozxcopLongA_Iconst(ozx_list_t &out, int cop, int n, symbol_t *copy, int32_t copy_offset, int copy_banked, symbol_t *sym,
                            int32_t offset, int banked, int32_t literal);
ocode_t *ozxSUBLongA(ozx_list_t &out, int n, symbol_t *copy, int32_t copy_offset, int copy_banked, symbol_t *sym, int32_t offset,
                     int banked, symbol_t *src, int32_t src_offset, int src_banked);
ocode_t *ozxSUBLongA_Iconst(ozx_list_t &out, int n, symbol_t *copy, int32_t copy_offset, int copy_banked, symbol_t *sym,
                            int32_t offset, int banked, int32_t literal);
// Shifts in place by a count location (or WREGsym); with the zero test the
// count is taken modulo 32.
ocode_t *ozxSHLLongA(ozx_list_t &out, int n, int test_zero, symbol_t *sym, int32_t offset, int banked, symbol_t *count,
                     int32_t count_offset, int count_banked);
ocode_t *ozxSHLLongA_Iconst(ozx_list_t &out, int n, symbol_t *sym, int32_t offset, int banked, int32_t count);
ocode_t *ozxSHRLongA(ozx_list_t &out, int is_signed, int n, int test_zero, symbol_t *sym, int32_t offset, int banked,
                     symbol_t *count, int32_t count_offset, int count_banked);
ocode_t *ozxSHRLongA_Iconst(ozx_list_t &out, int is_signed, int n, symbol_t *sym, int32_t offset, int banked, int32_t count);
// destination = source shifted by count modulo 32; a null destination is
// none (a frame slot cannot be a MOVFF destination).
ocode_t *ozxSHLLong(ozx_list_t &out, int n, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src, int32_t src_offset,
                    int src_banked, symbol_t *count, int32_t count_offset, int count_banked);
ocode_t *ozxSHRLong(ozx_list_t &out, int n, int is_signed, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src,
                    int32_t src_offset, int src_banked, symbol_t *count, int32_t count_offset, int count_banked);
ocode_t *ozxCom32(ozx_list_t &out, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src, int32_t src_offset,
                  int src_banked);
// TBLPTR += literal (24 bits).
ocode_t *ozxBumpFarRomPointer(ozx_list_t &out, int32_t literal);
ocode_t *ozxMOVLong(ozx_list_t &out, int n, symbol_t *dst, int32_t dst_offset, symbol_t *src, int32_t src_offset);
ocode_t *ozxMOVLong_Gconst(ozx_list_t &out, int n, symbol_t *sym, int32_t offset, int banked, const gcnst_t *c);
ocode_t *ozxNegateLong(ozx_list_t &out, int n, symbol_t *sym, int32_t offset, int banked);

// ------------------------------------------------------------ comparisons, switch

// Zero flag set when the n bytes are equal.
ocode_t *ozxEqual_Gconst(ozx_list_t &out, int n, symbol_t *sym, int32_t offset, int banked, const gcnst_t *c);
ocode_t *ozxEqual(ozx_list_t &out, int n, symbol_t *a, int32_t a_offset, int a_banked, symbol_t *b, int32_t b_offset, int b_banked);
// Carry set when a >= b (n bytes).
ocode_t *ozxCompareLong(ozx_list_t &out, int is_signed, int n, symbol_t *a, int32_t a_offset, int a_banked, symbol_t *b,
                        int32_t b_offset, int b_banked);
// Carry set when the 4-byte value >= k (Iconst1), when k >= the value (Iconst2).
ocode_t *ozxCompareLong_Iconst1(ozx_list_t &out, int is_signed, symbol_t *sym, int32_t offset, int banked, int32_t k);
ocode_t *ozxCompareLong_Iconst2(ozx_list_t &out, int is_signed, symbol_t *sym, int32_t offset, int banked, int32_t k);
// The case tests of a switch on a 2-, 3- or 4-byte value, last case written
// first, then the branch to the default label (or the exit label).
ocode_t *ozxSwitch16(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, const switch_record_t *sw);
ocode_t *ozxSwitch24(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, const switch_record_t *sw);
ocode_t *ozxSwitch32(ozx_list_t &out, symbol_t *sym, int32_t offset, int banked, const switch_record_t *sw);

// ------------------------------------------------------------ math registers
// The non-extended build's library arithmetic (ozx_math_trad.cpp, defined
// in that build only): operands go into the math
// registers (regsym.h), the library routine is called and the result is
// taken from the A or remainder registers. A location is a variable, a
// math register, INDF0sym (the value at FSR0) or TBLPTRDEREFsym (program
// memory at TBLPTR); the n-byte two-value forms also read INDF2sym with a
// frame offset (the software stack). A zero constant divisor emits
// nothing. The compound forms leave FSR0 and TBLPTR at the value's low
// byte.

// x = x * y (low 16 bits); the 32-bit product stays in __AARGB3.
ocode_t *ozxMUL16A(ozx_list_t &out, symbol_t *dst, int32_t dst_offset, symbol_t *src, int32_t src_offset);
ocode_t *ozxDIV16A(ozx_list_t &out, int is_signed, symbol_t *dst, int32_t dst_offset, symbol_t *src, int32_t src_offset);
ocode_t *ozxDIV16A_Iconst(ozx_list_t &out, int is_signed, symbol_t *sym, int32_t offset, int banked, int32_t k);
// Sign mode of a signed remainder: 0 negated when the divisor is negative
// (decided at run time), 1 never, 2 always.
ocode_t *ozxMOD16A(ozx_list_t &out, int is_signed, int sign_mode, symbol_t *dst, int32_t dst_offset, symbol_t *src,
                   int32_t src_offset);
ocode_t *ozxMOD16A_Iconst(ozx_list_t &out, int is_signed, symbol_t *sym, int32_t offset, int banked, int32_t k);
ocode_t *ozxLoadLW(ozx_list_t &out, int32_t literal);

// n = 3 or 4 bytes. The two-value forms leave the product in the A
// registers (2n bytes), the quotient in A, the remainder in the remainder
// registers, and store nothing.
ocode_t *ozxMULLong(ozx_list_t &out, int n, symbol_t *a, int32_t a_offset, symbol_t *b, int32_t b_offset);
ocode_t *ozxDIVLong(ozx_list_t &out, int is_signed, int n, symbol_t *a, int32_t a_offset, symbol_t *b, int32_t b_offset);
ocode_t *ozxMODLong(ozx_list_t &out, int is_signed, int n, symbol_t *a, int32_t a_offset, symbol_t *b, int32_t b_offset);
ocode_t *ozxMULLongA(ozx_list_t &out, int n, symbol_t *dst, int32_t dst_offset, symbol_t *src, int32_t src_offset);
ocode_t *ozxMULLongA_Iconst(ozx_list_t &out, int n, symbol_t *sym, int32_t offset, int banked, int32_t k);
ocode_t *ozxDIVLongA(ozx_list_t &out, int is_signed, int n, symbol_t *dst, int32_t dst_offset, symbol_t *src,
                     int32_t src_offset);
ocode_t *ozxDIVLongA_Iconst(ozx_list_t &out, int is_signed, int n, symbol_t *sym, int32_t offset, int banked, int32_t k);
ocode_t *ozxMODLongA(ozx_list_t &out, int is_signed, int n, int sign_mode, symbol_t *dst, int32_t dst_offset, symbol_t *src,
                     int32_t src_offset);
// `copy` (null: none; the destination itself counts as none) receives the
// remainder as well.
ocode_t *ozxMODLongA_Iconst(ozx_list_t &out, int is_signed, int n, symbol_t *copy, int32_t copy_offset, int copy_banked,
                            symbol_t *sym, int32_t offset, int banked, int32_t k);

// ------------------------------------------------------------ floats in program memory
// The non-extended build's (ozx_float_trad.cpp, defined in that build
// only): ++ and -- of the float at TBLPTR through FPA32 / FPS32: the new value is
// left in __AARGB2 (prefix forms) or the old one stored at the destination
// (postfix forms); TBLPTR ends at the float's low byte.
ocode_t *ozxPreIncROMFloat(ozx_list_t &out);
ocode_t *ozxPreDecROMFloat(ozx_list_t &out);
ocode_t *ozxPstIncROMFloat(ozx_list_t &out, symbol_t *dst, int32_t dst_offset);
ocode_t *ozxPstDecROMFloat(ozx_list_t &out, symbol_t *dst, int32_t dst_offset);

#endif
