// Translator: the basic type records of a translation and the expression
// operations. Every operation checks its operands' types, converts them,
// builds the tree through the ll_ builders and gives the result its type.
// A node's type records may be shared with other nodes, with a symbol whose
// type is complete, with the basic types below and with the constants'
// (type_constant): no record reachable from a node's type is written once
// the node is made; a change is made on a copy. Each takes the construct's
// line and file last; after a diagnostic it returns the operand named so
// that translation goes on.
#ifndef COMPILER_TRN_EXPR_H
#define COMPILER_TRN_EXPR_H

#include <cstdarg>
#include <cstdint>

#include "unit.h"

struct pcodell_t;
struct type_t;
struct param_t;
struct symbol_t;

// The sizes of the basic types, the same in every unit of both builds.
constexpr int32_t CharSize = 1, UCharSize = 1, IntSize = 2, ShortIntSize = 2, ShortLongIntSize = 3,
                  LongIntSize = 4, FloatSize = 4, DoubleSize = 4, LongDoubleSize = 4;

// Makes the unit's basic types and the symbol that an undeclared name's use
// stands for (trn_basic_types_t); once per translation, after the symbol
// table's module has begun.
void trnInitialize(unit_t &u);
// The type of a function declared by its call: int of unspecified
// parameters.
type_t *trnDefaultFunctionType(const unit_t &u);

// Type categories.
int trnIsArithmetic(const type_t *t);
int trnIsSu(const type_t *t); // struct or union
// A copy of `t` with an enumeration replaced by its underlying type.
type_t *trnStripEnum(unit_t &u, const type_t *t);

// Conversions.
pcodell_t *trn_integer_promotion(unit_t &u, pcodell_t *p, long line, const char *file);
pcodell_t *s_do_integer_promotion(unit_t &u, pcodell_t *p, long line, const char *file);
void trnUsualArithmeticConversions(unit_t &u, pcodell_t **l, pcodell_t **r, long line, const char *file);
type_t *sGetPtrdiff_t(unit_t &u, int32_t size);
pcodell_t *trnLvalueToRvalue(unit_t &u, pcodell_t *p, long line, const char *file);
pcodell_t *trnCast(unit_t &u, pcodell_t *p, const type_t *t, long line, const char *file);
// p's value goes unused (a statement, a comma's left operand, a cast to
// void): a structure conditional in it, which has no place for its value,
// becomes a conditional of no value. Returns p.
pcodell_t *trnUnusedValue(unit_t &u, pcodell_t *p);

// Primary expressions, lvalues and addresses.
pcodell_t *trnIdent(unit_t &u, const char *name, int implicit, long line, const char *file);
// The lvalue of a known variable (its use count grows), as trnIdent makes it.
pcodell_t *trnIdentLvalue(unit_t &u, symbol_t *sym, long line, const char *file);
pcodell_t *trnConstant(unit_t &u, int32_t code, uint32_t value, long line, const char *file);
int trnConfirmLval(unit_t &u, pcodell_t *p, long line, const char *file);
pcodell_t *trnIndir(unit_t &u, pcodell_t *p, long line, const char *file);
pcodell_t *trnReference(unit_t &u, pcodell_t *p, long line, const char *file);
pcodell_t *trnIndex(unit_t &u, pcodell_t *a, pcodell_t *b, long line, const char *file);
pcodell_t *trnMemberAccess(unit_t &u, pcodell_t *obj, const char *name, int dot, long line, const char *file);

// Arithmetic.
pcodell_t *trnAdd(unit_t &u, pcodell_t *l, pcodell_t *r, int scale, long line, const char *file);
pcodell_t *trnSub(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnMul(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnDiv(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnMod(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnBitwiseAnd(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnBitwiseOr(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnBitwiseXor(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnShiftLeft(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnShiftRight(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnBitwiseNot(unit_t &u, pcodell_t *p, long line, const char *file);
pcodell_t *trnUnaryPlus(unit_t &u, pcodell_t *p, long line, const char *file);
pcodell_t *trnUnaryMinus(unit_t &u, pcodell_t *p, long line, const char *file);

// Comparisons and logic: results have the test type.
type_t *trnTestType(unit_t &u);
pcodell_t *trnEqual(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnNotEqual(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnLessThan(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnGreaterThan(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnLessThanEqual(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnGreaterThanEqual(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnTest(unit_t &u, pcodell_t *p, long line, const char *file);
pcodell_t *trnLogicalNot(unit_t &u, pcodell_t *p, long line, const char *file);
pcodell_t *trn_logical_or(unit_t &u, pcodell_t *a, pcodell_t *b, long line, const char *file);
pcodell_t *trnLogicalAnd(unit_t &u, pcodell_t *a, pcodell_t *b, long line, const char *file);
pcodell_t *trnConditional(unit_t &u, pcodell_t *c, pcodell_t *x, pcodell_t *y, long line, const char *file);
pcodell_t *trnCommaExpression(unit_t &u, pcodell_t *a, pcodell_t *b, long line, const char *file);
pcodell_t *trnRight(unit_t &u, pcodell_t *a, pcodell_t *b, long line, const char *file);
// A sequence (a, b) whose value is a structure or union is taken apart by
// the value's consumer (assignment, argument, member, return): returns the
// value b with every sequence around it removed and sets *before to what
// runs first (the a's, in order), freeing the sequence nodes, or returns
// the value itself and sets *before to null when it is no such sequence.
pcodell_t *trnSplitAggregateSequence(unit_t &u, pcodell_t *value, pcodell_t **before);

// Assignments.
int trn_can_assign(unit_t &u, pcodell_t *lvalue, pcodell_t *value, int const_check, long line, const char *file);
pcodell_t *trnAssign(unit_t &u, pcodell_t *lvalue, pcodell_t *value, int const_check, long line, const char *file);
pcodell_t *trnAddAssign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnSubAssign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnMulAssign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnDivAssign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnModAssign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnAndAssign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnOrAssign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnXorAssign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnShiftLeft_assign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnShiftRight_assign(unit_t &u, pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnPreIncrement(unit_t &u, pcodell_t *p, long line, const char *file);
pcodell_t *trnPostIncrement(unit_t &u, pcodell_t *p, long line, const char *file);
pcodell_t *trnPreDecrement(unit_t &u, pcodell_t *p, long line, const char *file);
pcodell_t *trnPostDecrement(unit_t &u, pcodell_t *p, long line, const char *file);

// Calls: one argument against its parameter entry (null beyond the
// parameters), and the call of a function pointer with its argument chain.
pcodell_t *trnArg(unit_t &u, pcodell_t *arg, const param_t *param, pcodell_t *callee, int number, int extra_allowed,
                  long line, const char *file);
pcodell_t *trn_call(unit_t &u, pcodell_t *callee, pcodell_t *args, long line, const char *file);

// Sizes and type codes.
pcodell_t *trnSizeofExpression(unit_t &u, pcodell_t *p, long line, const char *file);
pcodell_t *trnITTYPEExpression(unit_t &u, pcodell_t *p, long line, const char *file);

#endif
