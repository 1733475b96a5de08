// Code-generation routines of the operators: 1-byte, 2-byte and n-byte
// arithmetic, logic and shifts, compound assignments, comparisons and switch
// dispatch. They follow the conventions of ozx.h: each builds a fresh
// output-code list and returns its head (null when nothing is emitted); the
// last two arguments are the source line and file of every node.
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

ocode_t *ozxcopLW(int cop, int32_t literal, long line, const char *file);
// The file forms emit no BANKSEL.
ocode_t *ozxcopWF(int cop, symbol_t *sym, int32_t offset, int dest, int banked, long line, const char *file);
ocode_t *ozxcopWFNext(int cop, symbol_t *sym, int32_t offset, int dest, int banked, long line,
                      const char *file);
ocode_t *ozxcopWF_idx(int cop, int32_t slot, int dest, long line, const char *file);
ocode_t *ozxcopWFNext_idx(int cop, int32_t slot, int dest, long line, const char *file);
ocode_t *ozxSubWF(symbol_t *sym, int32_t offset, int dest, int banked, long line, const char *file);
// A 1-bit field op= literal (only its lowest bit counts); the fourth
// argument is not read.
ocode_t *ozxcopBitfieldOneLiteral(int cop, symbol_t *sym, int32_t offset, int unused, int bit, int32_t literal,
                                  long line, const char *file);
ocode_t *ozxcopBitfieldOneLiteral_idx(int cop, int32_t slot, int bit, int32_t literal, long line,
                                      const char *file);

// Shift loops. A count of 8 or more gives 0, a count of 0 leaves the value.
// The banked flags emit nothing: the caller selects the bank.
// The byte at the location shifted in place by the count in W (W ends 0).
ocode_t *ozxSHR8InPlaceByW(symbol_t *sym, int32_t offset, int banked, long line, const char *file);
ocode_t *ozxSHL8InPlaceByW(symbol_t *sym, int32_t offset, int banked, long line, const char *file);
// W shifted by the count in the file register (the count ends 0).
ocode_t *ozxSHL8WInPlaceByF(symbol_t *sym, int32_t offset, int banked, long line, const char *file);
ocode_t *ozxSHR8WInPlaceByF(symbol_t *sym, int32_t offset, int banked, long line, const char *file);

// Shifts by a constant count (taken as unsigned). W << count into PRODL.
ocode_t *ozxSHL8WbyConst(int32_t count, long line, const char *file);
// W >> count (logical) in W.
ocode_t *ozxSHR8WbyConst(int32_t count, long line, const char *file);
// In place, no BANKSEL (the banked flag emits nothing); right shifts are
// logical.
ocode_t *ozxSHL8InPlaceByConst(symbol_t *sym, int32_t offset, int banked, int32_t count, long line,
                               const char *file);
ocode_t *ozxSHL8InPlaceByConst_idx(int32_t slot, int32_t count, long line, const char *file);
ocode_t *ozxSHR8InPlaceByConst(symbol_t *sym, int32_t offset, int banked, int32_t count, long line,
                               const char *file);
ocode_t *ozxSHR8InPlaceByConst_idx(int32_t slot, int32_t count, long line, const char *file);

// Selection costs of the in-place constant shifts, in program words: count 1
// costs 2; 2, 3, 5 and 6 cost 4; 4 and 7 cost 3; any other count 0.
int ozxSHL8InPlaceByConstCost(int32_t count);
int ozxSHL8InPlaceByConstCost_idx(int32_t count);
int ozxSHR8InPlaceByConstCost(int32_t count);
int ozxSHR8InPlaceByConstCost_idx(int32_t count);

// location op= literal in place (BANKSEL first when banked); the Next form
// is for a higher byte and adds the carry for addition.
ocode_t *ozxcopLiteralF(int cop, symbol_t *sym, int32_t offset, int32_t literal, int banked, long line,
                        const char *file);
ocode_t *ozxcopLiteralFNext(int cop, symbol_t *sym, int32_t offset, int32_t literal, int banked, long line,
                            const char *file);
// destination op= source; location op= literal. `words`, when given, is
// increased by the program words emitted.
ocode_t *ozxcop8A(int cop, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src, int32_t src_offset,
                  int src_banked, int *words, long line, const char *file);
ocode_t *ozxcop8A_Iconst(int cop, symbol_t *sym, int32_t offset, int banked, int32_t literal, int *words,
                         long line, const char *file);
// The complement of a frame slot into W.
ocode_t *ozxComplementStack8(int32_t slot, long line, const char *file);

// ------------------------------------------------------------ 2 bytes
// A destination symbol of null means none: the result stays in W.

// source op literal (n = 1 or 2 bytes) into W, then into the destination;
// in place when the destination is the source.
ocode_t *ozxopLiteral16(int cop, int n, symbol_t *dst, int32_t dst_offset, int dst_banked, int32_t literal,
                        symbol_t *src, int32_t src_offset, int src_banked, long line, const char *file);
ocode_t *ozxopGconst16(int cop, int n, symbol_t *dst, int32_t dst_offset, int dst_banked, const gcnst_t *c,
                       symbol_t *src, int32_t src_offset, int src_banked, long line, const char *file);
// a op b into W, then into the destination.
ocode_t *ozxopF16(int cop, int n, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *a, int32_t a_offset,
                  int a_banked, symbol_t *b, int32_t b_offset, int b_banked, long line, const char *file);
// d = a * b (low 16 bits); the caller selects the first factor's bank.
ocode_t *ozxMul16(symbol_t *d, int32_t d_offset, int banked, symbol_t *a, int32_t a_offset, symbol_t *b,
                  int32_t b_offset, long line, const char *file);
ocode_t *ozxcop16A(int cop, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src, int32_t src_offset,
                   int src_banked, long line, const char *file);
ocode_t *ozxcop16A_Iconst(int cop, symbol_t *sym, int32_t offset, int banked, int32_t literal, long line,
                          const char *file);
ocode_t *ozxSUB16A(symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src, int32_t src_offset,
                   int src_banked, long line, const char *file);
ocode_t *ozxSUB16A_Iconst(symbol_t *sym, int32_t offset, int banked, int32_t literal, long line, const char *file);
ocode_t *ozxMUL16A_Iconst(symbol_t *sym, int32_t offset, int banked, int32_t literal, long line, const char *file);
// location <<= count (a location, or WREGsym); the zero test is left out
// when the count is known not to be 0.
ocode_t *ozxSHL16A(symbol_t *sym, int32_t offset, int banked, symbol_t *count, int32_t count_offset,
                   int count_banked, int count_nonzero, long line, const char *file);
ocode_t *ozxSHL16A_Iconst(symbol_t *sym, int32_t offset, int banked, int32_t count, long line, const char *file);
// location >>= count modulo 16; arithmetic when signed.
ocode_t *ozxSHR16A(int is_signed, symbol_t *sym, int32_t offset, int banked, symbol_t *count, int32_t count_offset,
                   int count_banked, long line, const char *file);
ocode_t *ozxSHR16A_Iconst(int is_signed, symbol_t *sym, int32_t offset, int banked, int32_t count, long line,
                          const char *file);
ocode_t *ozxMOV16(symbol_t *dst, int32_t dst_offset, symbol_t *src, int32_t src_offset, long line, const char *file);
ocode_t *ozxMOV16_Gconst(symbol_t *sym, int32_t offset, int banked, const gcnst_t *c, long line, const char *file);
ocode_t *ozxNegate16(symbol_t *sym, int32_t offset, int banked, long line, const char *file);
// Zero flag set when equal.
ocode_t *ozxEqual16_Gconst(symbol_t *sym, int32_t offset, int banked, const gcnst_t *c, long line, const char *file);
// FSR0 += literal; TBLPTRH:TBLPTRL += literal (no carry into TBLPTRU).
ocode_t *ozxBumpRamPointer(int32_t literal, long line, const char *file);
ocode_t *ozxBumpNearRomPointer(int32_t literal, long line, const char *file);
ocode_t *ozxComplementStack16(int32_t slot, symbol_t *dst, int32_t dst_offset, long line, const char *file);

// ------------------------------------------------------------ n bytes
// A null symbol is a frame slot (indexed forms). A copy destination of null
// is none; it is dropped when it is the location itself.

ocode_t *ozxcopLong(int cop, int n, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *a, int32_t a_offset,
                    int a_banked, symbol_t *b, int32_t b_offset, int b_banked, long line, const char *file);
ocode_t *ozxSUBLong(int n, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *minuend,
                    int32_t minuend_offset, int minuend_banked, symbol_t *subtrahend, int32_t subtrahend_offset,
                    int subtrahend_banked, long line, const char *file);
ocode_t *ozxcopLongA(int cop, int n, symbol_t *copy, int32_t copy_offset, int copy_banked, symbol_t *sym,
                     int32_t offset, int banked, symbol_t *src, int32_t src_offset, int src_banked, long line,
                     const char *file);
ocode_t *ozxcopLongA_Iconst(int cop, int n, symbol_t *copy, int32_t copy_offset, int copy_banked, symbol_t *sym,
                            int32_t offset, int banked, int32_t literal, long line, const char *file);
ocode_t *ozxSUBLongA(int n, symbol_t *copy, int32_t copy_offset, int copy_banked, symbol_t *sym, int32_t offset,
                     int banked, symbol_t *src, int32_t src_offset, int src_banked, long line, const char *file);
ocode_t *ozxSUBLongA_Iconst(int n, symbol_t *copy, int32_t copy_offset, int copy_banked, symbol_t *sym,
                            int32_t offset, int banked, int32_t literal, long line, const char *file);
// Shifts in place by a count location (or WREGsym); with the zero test the
// count is taken modulo 32.
ocode_t *ozxSHLLongA(int n, int test_zero, symbol_t *sym, int32_t offset, int banked, symbol_t *count,
                     int32_t count_offset, int count_banked, long line, const char *file);
ocode_t *ozxSHLLongA_Iconst(int n, symbol_t *sym, int32_t offset, int banked, int32_t count, long line,
                            const char *file);
ocode_t *ozxSHRLongA(int is_signed, int n, int test_zero, symbol_t *sym, int32_t offset, int banked,
                     symbol_t *count, int32_t count_offset, int count_banked, long line, const char *file);
ocode_t *ozxSHRLongA_Iconst(int is_signed, int n, symbol_t *sym, int32_t offset, int banked, int32_t count,
                            long line, const char *file);
// destination = source shifted by count modulo 32; a null destination is
// none (a frame slot cannot be a MOVFF destination).
ocode_t *ozxSHLLong(int n, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src, int32_t src_offset,
                    int src_banked, symbol_t *count, int32_t count_offset, int count_banked, long line,
                    const char *file);
ocode_t *ozxSHRLong(int n, int is_signed, symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src,
                    int32_t src_offset, int src_banked, symbol_t *count, int32_t count_offset, int count_banked,
                    long line, const char *file);
ocode_t *ozxCom32(symbol_t *dst, int32_t dst_offset, int dst_banked, symbol_t *src, int32_t src_offset,
                  int src_banked, long line, const char *file);
// TBLPTR += literal (24 bits).
ocode_t *ozxBumpFarRomPointer(int32_t literal, long line, const char *file);
ocode_t *ozxMOVLong(int n, symbol_t *dst, int32_t dst_offset, symbol_t *src, int32_t src_offset, long line,
                    const char *file);
ocode_t *ozxMOVLong_Gconst(int n, symbol_t *sym, int32_t offset, int banked, const gcnst_t *c, long line,
                           const char *file);
ocode_t *ozxNegateLong(int n, symbol_t *sym, int32_t offset, int banked, long line, const char *file);

// ------------------------------------------------------------ comparisons, switch

// Zero flag set when the n bytes are equal.
ocode_t *ozxEqual_Gconst(int n, symbol_t *sym, int32_t offset, int banked, const gcnst_t *c, long line,
                         const char *file);
ocode_t *ozxEqual(int n, symbol_t *a, int32_t a_offset, int a_banked, symbol_t *b, int32_t b_offset, int b_banked,
                  long line, const char *file);
// Carry set when a >= b (n bytes).
ocode_t *ozxCompareLong(int is_signed, int n, symbol_t *a, int32_t a_offset, int a_banked, symbol_t *b,
                        int32_t b_offset, int b_banked, long line, const char *file);
// Carry set when the 4-byte value >= k (Iconst1), when k >= the value (Iconst2).
ocode_t *ozxCompareLong_Iconst1(int is_signed, symbol_t *sym, int32_t offset, int banked, int32_t k, long line,
                                const char *file);
ocode_t *ozxCompareLong_Iconst2(int is_signed, symbol_t *sym, int32_t offset, int banked, int32_t k, long line,
                                const char *file);
// The case tests of a switch on a 2-, 3- or 4-byte value, last case written
// first, then the branch to the default label (or the exit label).
ocode_t *ozxSwitch16(symbol_t *sym, int32_t offset, int banked, const switch_record_t *sw, long line,
                     const char *file);
ocode_t *ozxSwitch24(symbol_t *sym, int32_t offset, int banked, const switch_record_t *sw, long line,
                     const char *file);
ocode_t *ozxSwitch32(symbol_t *sym, int32_t offset, int banked, const switch_record_t *sw, long line,
                     const char *file);

#endif
