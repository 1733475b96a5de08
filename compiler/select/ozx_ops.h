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

#endif
