// The obj layer: how the code generator builds output-code lists. Each node
// operation forwards to its ocode constructor; the list operations join
// lists and insert labels; objInlineAssembly turns an inline-assembly block
// into output code.
#ifndef COMPILER_OBJ_H
#define COMPILER_OBJ_H

#include <cstdint>

#include "ocode.h"

struct asm_item_t;

ocode_t *objBeginFunct(symbol_t *func, long line, const char *file);
ocode_t *objEndFunct(symbol_t *func, long line, const char *file);
ocode_t *objInst(inst_t *ins, long line, const char *file);
ocode_t *objLabel(symbol_t *label, long line, const char *file);
ocode_t *objNop(long line, const char *file);
ocode_t *objBranchLiteral(int32_t count, long line, const char *file);
ocode_t *objBranchSymbol(symbol_t *label, long line, const char *file);
ocode_t *objPushTemps(long line, const char *file);
ocode_t *objPopTemps(long line, const char *file);

ocode_t *objBTFBSLiteral(symbol_t *sym, int32_t offset, int access, int bit, int32_t count,
                         long line, const char *file);
ocode_t *objBTFBSLiteral_idx(int32_t slot, int bit, int32_t count, long line, const char *file);
ocode_t *objBTFBSSymbol(symbol_t *sym, int32_t offset, int access, int bit, symbol_t *label,
                        long line, const char *file);
ocode_t *objBTFBSSymbol_idx(int32_t slot, int bit, symbol_t *label, long line, const char *file);
ocode_t *objBTFBCLiteral(symbol_t *sym, int32_t offset, int access, int bit, int32_t count,
                         long line, const char *file);
ocode_t *objBTFBCLiteral_idx(int32_t slot, int bit, int32_t count, long line, const char *file);
ocode_t *objBTFBCSymbol(symbol_t *sym, int32_t offset, int access, int bit, symbol_t *label,
                        long line, const char *file);
ocode_t *objBTFBCSymbol_idx(int32_t slot, int bit, symbol_t *label, long line, const char *file);

ocode_t *objBZLiteral(int32_t count, long line, const char *file);
ocode_t *objBNZLiteral(int32_t count, long line, const char *file);
ocode_t *objBCLiteral(int32_t count, long line, const char *file);
ocode_t *objBNCLiteral(int32_t count, long line, const char *file);
ocode_t *objBVLiteral(int32_t count, long line, const char *file);
ocode_t *objBNVLiteral(int32_t count, long line, const char *file);
ocode_t *objBNLiteral(int32_t count, long line, const char *file);
ocode_t *objBNNLiteral(int32_t count, long line, const char *file);
ocode_t *objBZSymbol(symbol_t *label, long line, const char *file);
ocode_t *objBNZSymbol(symbol_t *label, long line, const char *file);
ocode_t *objBCSymbol(symbol_t *label, long line, const char *file);
ocode_t *objBNCSymbol(symbol_t *label, long line, const char *file);
ocode_t *objBNSymbol(symbol_t *label, long line, const char *file);

// Links `tail` (with all its successors) after the last node of `list` and
// returns `list`; returns `tail` when `list` is empty. Appending a list to
// itself, or a node already in `list`, is an internal error.
ocode_t *objAppend(ocode_t *list, ocode_t *tail);

// Links `tail` (with all its successors) after `last`, the last node of a
// list (null when the list is empty), and returns the new last node. It
// walks only `tail`, so a list built by keeping its last node grows in time
// proportional to what is appended.
ocode_t *objAppendAfter(ocode_t *last, ocode_t *tail);

// The last node of `list` (null for an empty list).
ocode_t *objLast(ocode_t *list);

// Links a new OC_LABEL without symbol, with the node's line and file,
// immediately before `node` and returns it (at the head of a list it has no
// prev). Inconsistent links around `node` are an internal error.
ocode_t *objInsertLabel(ocode_t *node);

// Frees every node of the list.
void objFree(unit_t &u, ocode_t *list);

// Output code for an inline-assembly block, for the unit's device
// (diagnostics 1250-1252, at each item's line, for the lines that cannot
// be assembled); null when nothing was produced.
ocode_t *objInlineAssembly(unit_t &u, asm_item_t *items);

#endif
