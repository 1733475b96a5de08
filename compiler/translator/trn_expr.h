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

struct pcodell_t;
struct type_t;
struct param_t;
struct symbol_t;

// Basic types, made anew by trnInitialize.
extern type_t *long_double_type, *double_type, *float_type;
extern type_t *long_int_type, *short_long_int_type, *short_int_type, *int_type;
extern type_t *char_type, *unsigned_char_type, *void_type;
extern type_t *default_function_type, *void_function_type;
extern symbol_t *VoidSym;
// The sizes of the basic types, the same in every unit of both builds.
constexpr int32_t CharSize = 1, UCharSize = 1, IntSize = 2, ShortIntSize = 2, ShortLongIntSize = 3,
                  LongIntSize = 4, FloatSize = 4, DoubleSize = 4, LongDoubleSize = 4;

// Makes the basic types and VoidSym; once per translation, after the
// symbol table's module has begun.
void trnInitialize();

// Type categories.
int trn_is_arithmetic(const type_t *t);
int trn_is_su(const type_t *t); // struct or union
// A copy of `t` with an enumeration replaced by its underlying type.
type_t *trn_strip_enum(const type_t *t);

// Conversions.
pcodell_t *trn_integer_promotion(pcodell_t *p, long line, const char *file);
pcodell_t *s_do_integer_promotion(pcodell_t *p, long line, const char *file);
void trnUsualArithmeticConversions(pcodell_t **l, pcodell_t **r, long line, const char *file);
type_t *sGetPtrdiff_t(int32_t size);
pcodell_t *trnLvalueToRvalue(pcodell_t *p, long line, const char *file);
pcodell_t *trnCast(pcodell_t *p, const type_t *t, long line, const char *file);
// p's value goes unused (a statement, a comma's left operand, a cast to
// void): a structure conditional in it, which has no place for its value,
// becomes a conditional of no value. Returns p.
pcodell_t *trnUnusedValue(pcodell_t *p);

// Primary expressions, lvalues and addresses.
pcodell_t *trnIdent(const char *name, int implicit, long line, const char *file);
// The lvalue of a known variable (its use count grows), as trnIdent makes it.
pcodell_t *trn_ident_lvalue(symbol_t *sym, long line, const char *file);
pcodell_t *trnConstant(int32_t code, uint32_t value, long line, const char *file);
int trnConfirmLval(pcodell_t *p, long line, const char *file);
pcodell_t *trnIndir(pcodell_t *p, long line, const char *file);
pcodell_t *trnReference(pcodell_t *p, long line, const char *file);
pcodell_t *trnIndex(pcodell_t *a, pcodell_t *b, long line, const char *file);
pcodell_t *trnMemberAccess(pcodell_t *obj, const char *name, int dot, long line, const char *file);

// Arithmetic.
pcodell_t *trnAdd(pcodell_t *l, pcodell_t *r, int scale, long line, const char *file);
pcodell_t *trnSub(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnMul(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnDiv(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnMod(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnBitwiseAnd(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnBitwiseOr(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnBitwiseXor(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnShiftLeft(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnShiftRight(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnBitwiseNot(pcodell_t *p, long line, const char *file);
pcodell_t *trnUnaryPlus(pcodell_t *p, long line, const char *file);
pcodell_t *trnUnaryMinus(pcodell_t *p, long line, const char *file);

// Comparisons and logic: results have the test type.
type_t *trn_test_type();
pcodell_t *trnEqual(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnNotEqual(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnLessThan(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnGreaterThan(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnLessThanEqual(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnGreaterThanEqual(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnTest(pcodell_t *p, long line, const char *file);
pcodell_t *trnLogicalNot(pcodell_t *p, long line, const char *file);
pcodell_t *trn_logical_or(pcodell_t *a, pcodell_t *b, long line, const char *file);
pcodell_t *trnLogicalAnd(pcodell_t *a, pcodell_t *b, long line, const char *file);
pcodell_t *trnConditional(pcodell_t *c, pcodell_t *x, pcodell_t *y, long line, const char *file);
pcodell_t *trnCommaExpression(pcodell_t *a, pcodell_t *b, long line, const char *file);
pcodell_t *trnRight(pcodell_t *a, pcodell_t *b, long line, const char *file);
pcodell_t *trnLeft(pcodell_t *a, pcodell_t *b, long line, const char *file);
// A sequence (a, b) whose value is a structure or union is taken apart by
// the value's consumer (assignment, argument, member, return): returns the
// value b with every sequence around it removed and sets *before to what
// runs first (the a's, in order), freeing the sequence nodes, or returns
// the value itself and sets *before to null when it is no such sequence.
pcodell_t *trnSplitAggregateSequence(pcodell_t *value, pcodell_t **before);

// Assignments.
int trn_can_assign(pcodell_t *lvalue, pcodell_t *value, int const_check, long line, const char *file);
pcodell_t *trnAssign(pcodell_t *lvalue, pcodell_t *value, int const_check, long line, const char *file);
pcodell_t *trnAddAssign(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnSubAssign(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnMulAssign(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnDivAssign(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnModAssign(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnAndAssign(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnOrAssign(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnXorAssign(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnShiftLeft_assign(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnShiftRight_assign(pcodell_t *l, pcodell_t *r, long line, const char *file);
pcodell_t *trnPreIncrement(pcodell_t *p, long line, const char *file);
pcodell_t *trnPostIncrement(pcodell_t *p, long line, const char *file);
pcodell_t *trnPreDecrement(pcodell_t *p, long line, const char *file);
pcodell_t *trnPostDecrement(pcodell_t *p, long line, const char *file);

// Calls: one argument against its parameter entry (null beyond the
// parameters), and the call of a function pointer with its argument chain.
pcodell_t *trnArg(pcodell_t *arg, const param_t *param, pcodell_t *callee, int number, int extra_allowed,
                  long line, const char *file);
pcodell_t *trn_call(pcodell_t *callee, pcodell_t *args, long line, const char *file);

// Sizes and type codes.
pcodell_t *trnSizeofExpression(pcodell_t *p, long line, const char *file);
pcodell_t *trnITTYPEExpression(pcodell_t *p, long line, const char *file);

#endif
