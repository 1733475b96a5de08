// Instruction constructors: one per instruction form of the extended-mode
// code generator. Each returns a new record with its operands in the layout
// that the object writer encodes and the optimiser reads.
//
// Arguments: `sym` a symbol, `offset` a signed byte offset added to it,
// `slot` a frame-slot offset relative to FSR2, the rest numbers. Values are
// cut to 8 bits only where the comment says so; ranges are not checked.
//
// The file-register forms on a symbol take their access operand from the
// symbol's type: 0 for an access-bank (near) object, else 1. The frame-slot
// forms (_idx) use access 0 with the slot as file operand.
//
// A two-word instruction is always emitted as its first word immediately
// followed by its WORD2 record in the same list.
#ifndef COMPILER_IZX_H
#define COMPILER_IZX_H

#include <cstdint>

#include "inst.h"

struct symbol_t;

#include "izx_rows.h"

// The access operand for a file register on the symbol.
int izx_access(const symbol_t *sym);

// File register with destination (0 WREG, 1 file): sym+offset F; dest; access.
inst_t *izx_opWF(int opcode, symbol_t *sym, int32_t offset, int dest);
// Frame slot with destination: slot; dest (8 bits); 0.
inst_t *izx_opWF_idx(int opcode, uint8_t slot, int dest);

// File register, no destination: sym+offset with the relocation (F, LOW
// for SETF, CLRF and NEGF); access. Bit operations: sym+offset with the
// relocation (LOW for BCF, BSF and BTG, F for the bit tests); bit; access.
// Frame slot: slot; 0, and the bit forms slot; bit; 0. One pair of
// constructors, izx_X and izx_X_idx, per instruction row of the kind,
// generated from the rows into izx_rows.h; izxgen's tables there give them
// by opcode.

// One literal at full width. The relative branches and RCALL take a signed
// displacement in program words.
inst_t *izx_opLW(int opcode, int32_t k);
inst_t *izx_ADDLW(int32_t k);
inst_t *izx_SUBLW(int32_t k);
inst_t *izx_ANDLW(int32_t k);
inst_t *izx_IORLW(int32_t k);
inst_t *izx_XORLW(int32_t k);
inst_t *izx_MULLW(int32_t k);
inst_t *izx_RETLW(int32_t k);
inst_t *izx_MOVLB(int32_t k);
inst_t *izx_RETURN(int32_t k);
inst_t *izx_RETFIE(int32_t k);
inst_t *izx_RCALLliteral(int32_t k);
inst_t *izx_BRA(int32_t k);
inst_t *izx_BZ(int32_t k);
inst_t *izx_BNZ(int32_t k);
inst_t *izx_BC(int32_t k);
inst_t *izx_BNC(int32_t k);
inst_t *izx_BOV(int32_t k);
inst_t *izx_BNOV(int32_t k);
inst_t *izx_BN(int32_t k);
inst_t *izx_BNN(int32_t k);

// One literal cut to 8 bits (MOVSS and MOVSF: the first word).
inst_t *izx_MOVLW(int32_t k);
inst_t *izx_PUSHL(int32_t k);
inst_t *izx_ADDULNK(int32_t k);
inst_t *izx_SUBULNK(int32_t k);
inst_t *izx_MOVSS(int32_t src);
inst_t *izx_MOVSF(int32_t src);

// FSR arithmetic: fsr (8 bits); k (8 bits).
inst_t *izx_ADDFSR(int32_t fsr, int32_t k);
inst_t *izx_SUBFSR(int32_t fsr, int32_t k);

// A byte of a symbol's address as literal: ...L relocation LOW, ...H HIGH,
// ...U UPPER.
inst_t *izx_LADDRL(symbol_t *sym, int32_t offset);
inst_t *izx_LADDRH(symbol_t *sym, int32_t offset);
inst_t *izx_LADDRU(symbol_t *sym, int32_t offset);
inst_t *izx_ADDLWADDRL(symbol_t *sym, int32_t offset);
inst_t *izx_ADDLWADDRH(symbol_t *sym, int32_t offset);
inst_t *izx_ADDLWADDRU(symbol_t *sym, int32_t offset);
inst_t *izx_ANDLWADDRL(symbol_t *sym, int32_t offset);
inst_t *izx_IORLWADDRL(symbol_t *sym, int32_t offset);
inst_t *izx_XORLWADDRL(symbol_t *sym, int32_t offset);
inst_t *izx_SUBADDRL(symbol_t *sym, int32_t offset);
inst_t *izx_PUSHLADDRL(symbol_t *sym, int32_t offset);
inst_t *izx_PUSHLADDRH(symbol_t *sym, int32_t offset);
inst_t *izx_PUSHLADDRU(symbol_t *sym, int32_t offset);

// Bank selection: MOVLB with sym+offset HIGH.
inst_t *izx_BANKSEL(symbol_t *sym, int32_t offset);

// A byte of a section's end address or size as MOVLW literal. The symbol
// must be a section symbol (its name begins with '.').
inst_t *izx_LSCNENDL(symbol_t *sym, int32_t offset);
inst_t *izx_LSCNENDH(symbol_t *sym, int32_t offset);
inst_t *izx_LSCNENDU(symbol_t *sym, int32_t offset);
inst_t *izx_LSCNSIZEL(symbol_t *sym, int32_t offset);
inst_t *izx_LSCNSIZEH(symbol_t *sym, int32_t offset);
inst_t *izx_LSCNSIZEU(symbol_t *sym, int32_t offset);

// Two-word instructions: first word, then its WORD2 record.
inst_t *izx_CALL(symbol_t *sym, int32_t offset, int s); // s: fast call
inst_t *izx_CALL2(symbol_t *sym, int32_t offset);
inst_t *izx_GOTO(symbol_t *sym, int32_t offset);
inst_t *izx_GOTO2(symbol_t *sym, int32_t offset);
inst_t *izx_LFSR(symbol_t *sym, int32_t offset, int fsr);
inst_t *izx_LFSR2(symbol_t *sym, int32_t offset);
inst_t *izx_LFSRSCNEND(symbol_t *sym, int32_t offset, int fsr); // section symbol
inst_t *izx_LFSRSCNEND2(symbol_t *sym, int32_t offset);         // section symbol
// MOVFF: the first word holds the source, the second the destination (the
// source arguments of izx_MOVFF2 are not used).
inst_t *izx_MOVFF(symbol_t *src, int32_t src_offset);
inst_t *izx_MOVFF2(symbol_t *src, int32_t src_offset, symbol_t *sym, int32_t offset);
// MOVSF: frame-slot source, destination sym+offset in the second word.
inst_t *izx_MOVSF2(int32_t src, symbol_t *sym, int32_t offset);
// MOVSS: frame-slot source and destination (second word, 8 bits).
inst_t *izx_MOVSS2(int32_t src, int32_t dst);

// No operand.
inst_t *izx_CALLW();
inst_t *izx_TBLRD();
inst_t *izx_TBLRDPOSTINC();
inst_t *izx_TBLRDPOSTDEC();
inst_t *izx_TBLRDPREINC();
inst_t *izx_TBLWT();
inst_t *izx_TBLWTPOSTINC();
inst_t *izx_TBLWTPOSTDEC();
inst_t *izx_TBLWTPREINC();
inst_t *izx_NOP();

#endif
