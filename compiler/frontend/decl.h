// Declarations: the typedef table that tells the scanner typedef names from
// identifiers, and the constructors of declaration nodes and type-word lists.
// The scopes of the table are the unit's (front_state_t::scopes).
#ifndef COMPILER_DECL_H
#define COMPILER_DECL_H

#include "front_state.h"
#include "hl.h"
#include "util.h"

struct typedef_entry_t {
    int hidden;     // 1: an ordinary identifier in this scope
    char *name;     // owned
    typehl_t *type; // owned type-word list of a typedef; null when hidden
};

struct typedef_scope_t {
    hash_table_t *table; // 128 buckets of typedef_entry_t
    typedef_scope_t *outer;
};

void enter_typedef_scope(unit_t &u);
void exit_typedef_scope(unit_t &u);
typedef_entry_t *lookup_typedef(unit_t &u, const char *name);
void s_declare_typedef(unit_t &u, const char *name, typehl_t *type);
void override_typedef(unit_t &u, const char *name);
int s_is_decl_typedef(const typehl_t *list);

// Between the braces of a structure or union: members have a name space of
// their own, so a member named like a typedef does not hide it.
void decl_begin_members(unit_t &u);
void decl_end_members(unit_t &u);
// An enumerator is an ordinary identifier of the innermost scope: it hides
// a typedef of an enclosing scope, and one of the same scope is a
// redeclaration (1505).
void decl_declare_enumerator(unit_t &u, const char *name);

// Parameter scopes: a parameter that reuses a typedef name hides it only in
// its parameter list and, for a definition, in the function's body.
// Opened at the "(" of a parameter list, closed at its ")" and kept with the
// function word; reopened around a definition's body.
void decl_enter_parameter_scope(unit_t &u);
void decl_exit_parameter_scope(unit_t &u, typenodehl_t *function_word);
// Opens the scope kept with the first word of the declarator's list (an
// empty scope when there is none); decl_exit_function_scope closes it.
void decl_enter_function_scope(unit_t &u, const typehl_t *declarator);
void decl_exit_function_scope(unit_t &u);
// Frees the parameter scopes kept since the last call.
void decl_discard_parameter_scopes(unit_t &u);
// Frees every scope of the record: the kept ones and the open ones.
void decl_release(decl_scopes_t &D);

pcodehl_t *new_declaring_list(unit_t &u, typehl_t *specifiers, pcodehl_t *name, typehl_t *type,
                              pcodehl_t *init);
pcodehl_t *declaring_list(unit_t &u, pcodehl_t *previous, typehl_t *specifiers, pcodehl_t *name,
                          typehl_t *type, pcodehl_t *init);
typenodehl_t *member_declaring_list(unit_t &u, typehl_t *specifiers, pcodehl_t *name,
                                    pcodehl_t *width, typehl_t *type);
typehl_t *aggregate_name(unit_t &u, int keyword, char *tag, typehl_t *members, typehl_t *base);
pcodehl_t *sue_specifier(unit_t &u, typehl_t *list);
pcodehl_t *function_definition(unit_t &u, typehl_t *specifiers, typehl_t *type, const char *name,
                               pcodehl_t *body, long line, const char *file);

// A heap copy of a generated tag name for an anonymous aggregate or
// enumeration.
char *decl_fake_tag_name(unit_t &u);

#endif
