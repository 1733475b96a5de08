// Translator: type resolution from a declaration's type words, structure,
// union and enumeration definitions with their layout and integer size, and
// the constant expressions of declarations.
#ifndef COMPILER_TRN_TYPES_H
#define COMPILER_TRN_TYPES_H

#include <cstdint>

#include "const.h"
#include "unit.h"

struct type_t;
struct typehl_t;
struct pcodehl_t;
struct tagdef_t;
struct member_t;
struct hl_enumerator_t;
struct pcodell_t;

// The chain of type records the words describe (1166 and what was built so
// far for a word its state does not allow).
type_t *trnResolveType(unit_t &u, const typehl_t *words, long line, const char *file);
// Copies a defined struct or union record of the chain; always null.
type_t *trnDeclareType(unit_t &u, type_t *type, long line, const char *file);
// 1 after 1165 for a struct or union (or an array of one) whose tag has no
// definition, else 0.
int trn_check_illegal_tag_reference(unit_t &u, const type_t *type, long line, const char *file);

// sizeof of type words: a constant of code 3 (1 after 1165 for an
// incomplete tag).
pcodell_t *trn_sizeof_type(unit_t &u, const typehl_t *words, long line, const char *file);

tagdef_t *sDefineSUEtype(unit_t &u, int kind, const typehl_t *members, long line, const char *file);
tagdef_t *sDefineStruct(unit_t &u, const typehl_t *members, long line, const char *file);
tagdef_t *sDefineUnion(unit_t &u, const typehl_t *members, long line, const char *file);
member_t *sDefineSUMember(unit_t &u, int is_union, const char *name, const typehl_t *words, const pcodehl_t *width,
                          int32_t offset, int32_t bit_position, long line, const char *file);
int sMemberCompare(const member_t *a, const member_t *b);
tagdef_t *sDefineEnum(unit_t &u, const hl_enumerator_t *enumerators, long line, const char *file);

// The smallest constant code holding every enumerator: the largest
// non-negative value and, when there are negative ones, the most negative.
// Posts 2069 when both ends cannot share one code.
int32_t trnEnumCode(unit_t &u, uint32_t largest, int has_negative, int32_t most_negative, long line,
                      const char *file);

// A declaration's constant expression, evaluated through the expression
// operations; a non-constant result posts 1219 and gives the constant 1.
pcodell_t *s_constant_expression(unit_t &u, const pcodehl_t *expr, long line, const char *file);
pcodell_t *s_build_constant_expression(unit_t &u, const pcodehl_t *expr);

#endif
