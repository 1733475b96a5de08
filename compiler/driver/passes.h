// Entry points of the compilation passes that the driver runs, in the order
// it runs them. Each pass's own header takes over its declaration once the
// pass exists; the records handed between passes are opaque here.
#ifndef COMPILER_PASSES_H
#define COMPILER_PASSES_H

#include <cstdio>
#include <string>

struct pcodehl_t; // syntax-tree node
struct stmt_t;    // statement of the intermediate statement list

// Scanner input: the open preprocessed file.
extern FILE *yyin;

// Parser: start (0 when the scanner started), parse one translation unit,
// the tree built by the last parse (null when nothing was accepted), end.
int yyinitparse();
int yyparse();
pcodehl_t *hl_get_ast();
void yyuninitparse();

// Frees a whole syntax tree; a null tree is accepted.
void hl_free_ast(pcodehl_t *tree);

// Translation of the syntax tree into the statement list (or null).
stmt_t *trnTranslateAST(pcodehl_t *root);
// Default program-memory range of the memory model (101 near, 100 far).
int set_default_rom_range(int range);
int get_default_rom_range();
#ifdef KVCC_TRADITIONAL
// The non-extended build sets the default range of data memory (location
// 100) as well as that of program memory (location 101).
void set_default_range(int location, int range);
#endif

// Frees every statement of the list and its tree.
void stmtFreeList(stmt_t *list);

// Code generation of every statement of the list; genFree ends it.
void genTranslate(stmt_t *list);
void genFree();

// Optimisation of the machine code of every code section.
void optimize_assembly();

// Configuration bits: load the current device's table, print it (the
// "--help-config" listing), turn the pragma choices into sections.
void pragma_config_initialize();
void pragma_config_help();
void pragma_config_generate_info();

// Writes the relocatable object file.
void emit_write_object_file(const std::string &path);

#endif
