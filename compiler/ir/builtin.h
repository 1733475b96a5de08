// The built-in names of the language extension and the list that links
// statements marked by __builtin_enum_label to the code generated for them.
#ifndef COMPILER_BUILTIN_H
#define COMPILER_BUILTIN_H

struct symbol_t;
struct unit_t;

struct builtin_info_t {
    const char *name;
    int token; // the scanner's token for the name
};

// The built-in names, ended by a null name.
extern const builtin_info_t builtinInfo[];

// A statement marked by __builtin_enum_label that still waits for its first
// instruction; newest first.
struct builtin_enum_label_info_t {
    symbol_t *label;
    long line;
    char *file; // owned copy of the file name
    builtin_enum_label_info_t *next;
};

// The compilation's waiting statements, newest first.
builtin_enum_label_info_t *getBuiltinEnumLabelInfoHead(unit_t &u);

const builtin_info_t *getBuiltinInfo(const char *name);
void addBuiltinEnumLabelInfo(unit_t &u, symbol_t *label, long line, const char *file);
symbol_t *getBuiltinEnumLabelSymbol(unit_t &u, long line, const char *file);
void removeEnumLabelInfo(unit_t &u, long line, const char *file);
// Warns about every entry still waiting and frees the list.
void freeBuiltinDataStructures(unit_t &u);

#endif
