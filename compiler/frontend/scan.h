// The C scanner: tokens of the preprocessed text for the parser, with line
// counting, inline-assembly blocks and the hand-off of "#pragma" and "#line"
// lines to the directive handling (pragma.h). Its state is the unit's
// (front_state_t::scan); it counts lines in the unit's diagnostic position.
#ifndef COMPILER_SCAN_H
#define COMPILER_SCAN_H

#include <cstdio>

#include "front_state.h"
#include "tokens.h"
#include "unit.h"
#include "util.h"

// Scans the next token, fills `value` and returns its code; 0 at the end.
int yylex(hl_value_t *value, unit_t &u);

// The text of the token just scanned; it stays valid until the next token.
inline const char *scan_text(const unit_t &u)
{
    return u.front->scan.text.c_str();
}

// Starts the scanner (creates the dependent-file table); returns 0.
int yyinitlex(unit_t &u);
// Frees the dependent-file table with every name in it, the input's text
// and the look-ahead of a directive line; forgets the input.
void yyuninitlex(unit_t &u);

// Scans `input` from its start in the normal state, at the beginning of a
// line, outside any assembly block. The caller keeps the file and closes it
// after yyuninitlex.
void yyrestart(unit_t &u, FILE *input);

// Records a file path in the dependent-file table and, when it is new there,
// appends a heap copy to the unit's dependent files.
void scan_add_dependent_file(unit_t &u, const char *path);

// What the scanner's record holds, freed (yyuninitlex without the
// look-ahead, which is the directive handling's).
void scan_release(scan_state_t &S);

// Removes white space from both ends of `text` in place; returns `text`.
char *strstrip(char *text);

#endif
