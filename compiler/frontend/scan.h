// The C scanner: tokens of the preprocessed text for the parser, with line
// counting, inline-assembly blocks and the hand-off of "#pragma" and "#line"
// lines to the directive handling (pragma.h).
#ifndef COMPILER_SCAN_H
#define COMPILER_SCAN_H

#include <cstdio>

#include "tokens.h"
#include "util.h"

// The input: the open preprocessed file, set by the driver.
extern FILE *yyin;

// Value and text of the token just scanned. yytext stays valid until the
// next call of yylex.
extern hl_value_t yylval;
extern char *yytext;
extern int yyleng;

// Set between "_asm" and "_endasm".
extern int in_asm;

// Full paths of the files named by line markers (records hold one char *).
extern hash_table_t *dependent_file_hash;

// The parser's typedef table: the type-word list of the typedef visible
// under a name, or null. While it is null no name is a typedef name.
extern void *(*scan_lookup_typedef)(const char *name);

// Scans the next token, fills yylval and returns its code; 0 at the end.
int yylex();

// Starts the scanner (creates the dependent-file table); returns 0.
int yyinitlex();
// Frees the dependent-file table with every name in it.
void yyuninitlex();

// Scans `input` from its start in the normal state, at the beginning of a
// line, outside any assembly block.
void yyrestart(FILE *input);

// Records a file path in the dependent-file table and, when it is new there,
// appends a heap copy to the driver's dependent_file_list.
void scan_add_dependent_file(const char *path);

// Removes white space from both ends of `text` in place; returns `text`.
char *strstrip(char *text);

#endif
