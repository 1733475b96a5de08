// The declaration rules in which the two builds' dialects differ, each
// defined in the build's file (trn_decl_ext.cpp, trn_decl_trad.cpp) and
// called by trn_declare_sym (trn_decl.cpp), which holds what they share.
#ifndef COMPILER_TRANSLATOR_TRN_DECL_RULES_H
#define COMPILER_TRANSLATOR_TRN_DECL_RULES_H

#include <cstdint>

struct symbol_t;
struct type_t;
struct unit_t;

// The storage class a declaration keeps: the dialect's default where none
// is given, and the corrections (with their diagnostics) of a class that
// does not fit the declaration's place.
int32_t s_process_sclass(unit_t &u, const char *name, const type_t *type, int32_t sclass, bool param_context,
                         bool in_prototype, bool file_scope);
// The dialect's checks of an overlay object or function, made once the
// symbol is entered (`sclass` as s_process_sclass gave it); false when the
// declaration is refused, after its diagnostic.
bool trnCheckOverlay(unit_t &u, symbol_t *sym, const char *name, int32_t sclass, bool function, bool file_scope);
// A parameter's place in the frame, or its alias when it is stored
// statically; true when the parameter frame overflowed (after 1301).
bool s_process_parameter(unit_t &u, symbol_t *sym, bool in_prototype, long line, const char *file);

// The file-scope alias "__f:n" of a function's statically stored parameter
// n, through which callers store the argument (trn_decl.cpp).
symbol_t *s_declare_param_alias(unit_t &u, const symbol_t *func, type_t *type, int32_t sclass, int32_t position,
                                long line, const char *file);

#endif
