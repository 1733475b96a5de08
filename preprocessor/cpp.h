// The C preprocessor kvcpp: what the scanner (scan.l) and the directive,
// macro and expression code (cpplib.cpp) share.
#ifndef PREPROCESSOR_CPP_H
#define PREPROCESSOR_CPP_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "diag.h"

// The diagnostics of the run, with the position they name: the scanner
// counts its lines, the directives set its file.
extern diag_t cpp_diag;

// The scanner is generated with the prefix "cppyy" (its own line counter
// is not used); these names reach its globals.
#define yytext cppyytext
#define yyleng cppyyleng
#define yyin cppyyin
#define yyout cppyyout
extern char yytext[];
extern int yyleng;
extern FILE *yyin;
extern FILE *yyout;

// Longest name kept in cpp_diag.file.
constexpr size_t MAX_FILENAME_PATH_LEN = 260;

// Marker bytes placed in expansion texts.
constexpr unsigned char CPP_SEPARATOR = 0xFD; // keeps tokens apart, dropped
constexpr unsigned char CPP_NOEXPAND = 0xFE;  // prefix: identifier never expanded

// Token codes returned by cpp_lex (single characters are their own codes).
enum {
    TOK_EOF = 0,
    TOK_IDENT = 256,
    TOK_ELLIPSIS = 257,
    TOK_CONST = 258,
    TOK_SHL = 259,
    TOK_SHR = 260,
    TOK_LE = 261,
    TOK_GE = 262,
    TOK_EQ = 263,
    TOK_NE = 264,
    TOK_ANDAND = 265,
    TOK_OROR = 266,
    TOK_STRING = 267,
    TOK_PASTE = 268,
    TOK_OP = 269
};

// ---------------------------------------------------------------- scanner

// Start conditions, in the scanner's numbering.
int cpp_state();
void cpp_set_state(int state);
void cpp_push_state(int state);
void cpp_pop_state();
// Number of saved states.
size_t cpp_state_depth();
// The state saved by the innermost open conditional (INITIAL when none).
int cpp_saved_state();
extern const int CPP_INITIAL, CPP_DEFINE, CPP_MACROBODY, CPP_IFEXPR, CPP_SKIPELSE,
    CPP_SKIPENDIF, CPP_IFDEFNAME, CPP_LINEDIR, CPP_ERRORDIR, CPP_MACROARGS, CPP_INCLUDEDIR,
    CPP_HEADERNAME, CPP_MACROCALL;

int cpp_lex();
// Next raw character of the current source (continuing below at the end of
// an expansion or include); -1 at the end of all input.
int cpp_input();
// Puts one character back in front of the current input.
void cpp_unput(int c);
// Writes a line marker for the current line and file.
void cpp_lineno();
// Writes the line marker that takes the place of a directive's line, or
// follows a comment that spanned lines: for the line at the scanner's
// position (cpp_current_line), which the next output line belongs to; the
// reader's look-ahead may have counted newlines beyond it.
void cpp_lineno_here();
// Makes the line at the scanner's position `line` ("#line"); the newlines
// counted ahead of it keep counting from there.
void cpp_set_current_line(long line);
// Skips a comment after its "/*"; writes a newline and a line marker when it
// spanned lines and `output` is set.
void c_style_comment(bool output);
// Pushes an opened include file under `name`.
void cpp_new_include_file(FILE *file, const char *name);
// Pushes an expansion text (copied) of `macro` and continues in it; each
// byte of the text carries its context (`contexts`, `len` entries).
struct macro_t;
void cpp_push_expansion(macro_t *macro, const char *text, size_t len, const int *contexts,
                        int body_context);
// The expansion just pushed replaces a call that spanned lines of its file:
// once it is read, a line marker names the line the call ended on.
void cpp_marker_after_expansion();
// Expansion contexts: which macros a piece of text must not expand again.
// A macro's body is read in the context of its call entered with the macro;
// an argument keeps the context it was read in. 0 is the source text.
int cpp_context_enter(int context, const char *macro);
bool cpp_context_disables(int context, const char *macro);
// The context of the token just scanned, and of the character that
// cpp_input returned last.
int cpp_token_context();
int cpp_input_context();
void cpp_startmacrobody();
// After a function-like macro's name: looks for "(" in the state macrocall
// and returns whether it came; otherwise the character met is put back.
bool cpp_macrocall_lookahead();
// Number of expansion records of `macro` on the input stack.
int cpp_expansions_active(const macro_t *macro);
// The line of the token just scanned: the counted line less the newlines that the
// reader's look-ahead has already counted.
long cpp_current_line();
// Whether the input ended (cpp_lex returned 0).
bool cpp_at_eof();

// Output of the preprocessed text. Writes keep tokens from gluing where a
// boundary was marked (cpp_mark_boundary) since the last write.
void cpp_output(const char *text, size_t len);
void cpp_output(const char *text);
void cpp_mark_boundary();
// Marks a boundary after the next write (a name written as plain text).
void cpp_mark_boundary_after_next();

extern bool s_need_lineno;

// Ends the run at once with status 1 (removes an unfinished output file).
[[noreturn]] void cpp_exit_failure();

// --------------------------------------------------------------- macros

struct replacement_t {
    uint32_t offset; // byte offset into the body
    uint32_t param;  // parameter index
    bool stringize;  // inserted between a pair of quotes, escaped
};

struct macro_t {
    char *name;
    unsigned funclike : 1;
    int num_params;
    char **params;
    unsigned variadic : 1;
    char *body; // or null
    int num_replacements;
    replacement_t *replacements;
    int kind; // 0 ordinary, 1 __LINE__, 2 __FILE__
    macro_t *next, *prev;
};

enum { MACRO_ORDINARY = 0, MACRO_LINE = 1, MACRO_FILE = 2 };

constexpr int MAX_PARAMS = 4096;
constexpr int MAX_REPLACEMENTS = 4096;
constexpr size_t MACRO_ALLOC_ARG_BLOCK_SZ = 4096;

macro_t *macro_new(const char *name);
macro_t *macro_new_simple(const char *name, const char *body, int kind);
macro_t *macro_find(const char *name);
void macro_delete(const char *name);
void cpp_define();
void cpp_undef();
void s_command_line_macro(const char *arg);
int s_identifier();
// An argument's text with the context of each of its bytes.
struct macro_arg_t {
    std::string text;
    std::vector<int> contexts;
    void add(char c, int context)
    {
        text += c;
        contexts.push_back(context);
    }
    void add(const char *s, int context)
    {
        for (; *s != '\0'; s++)
            add(*s, context);
    }
    void pop()
    {
        text.pop_back();
        contexts.pop_back();
    }
};
// Builds the expansion of `macro` called in `context` with `args` (one per
// parameter, or null) and pushes it.
void cpp_expand_macro(macro_t *macro, const macro_arg_t *args, int context);

// Text between double quotes with backslash and double quote escaped.
std::string cpp_quote(const std::string &text);

// ---------------------------------------------------- directives, include

extern int level;
extern std::string source_file_dir;

int cpp_include();
// The include found by the last cpp_include, pushed by the scanner once the
// directive's state is restored; null when there is none.
extern FILE *cpp_pending_include;
extern std::string cpp_pending_include_name;
void cpp_add_sysinclude_dir_list(const char *list);
void cpp_add_sysinclude_dir(const char *dir);
bool makeCommandLineIncFileName(const char *name, std::string &path);
void cpp_line();
void cpp_error();
void cpp_nul();
int cpp_if();
int cpp_elif();
int cpp_ifdef();
int cpp_else();
int cpp_endif();

// Opens a source or header for reading; null for a directory or a file
// that cannot be opened.
FILE *cpp_open_source(const std::string &path);

// Include nesting limit.
constexpr int MAX_INCLUDE_DEPTH = 200;

// ------------------------------------------------ conditional expressions

enum value_kind { SINT = 0, UINT = 1, FLOAT = 2 };

struct value_t {
    value_kind kind;
    int32_t i;
    uint32_t u;
    long double f;
};

extern value_t val;
extern int curtok;

value_t s_expr(int evaluate);
void s_integer(const char *text, int decimal);
void s_float(const char *text);
void s_character_constant();
void s_defined();

// ------------------------------------------------------------------ runs

// Back to the state of a new process: no macros, no include directories, no
// open conditional or pending include, the expression reader at rest.
void cpp_reset();

// The program: one run over its command line (argv[0] the program), from
// a fresh state whatever an earlier run in this process left; the exit
// status. An exit call still ends a run half-way (a scanner failure).
int kvcpp_main(int argc, char **argv);

#endif
