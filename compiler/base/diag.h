// Numbered diagnostics of the compiler proper and the preprocessor, their
// catalogue, the error file, the internal-error stop and the state every
// diagnostic reads (current file and line).
//
// Kinds by number: below 1000 Fatal, 1000-1999 Error, 2000-2999 Warning,
// 3000-3999 Message; 4000 and above are shown as Message and counted nowhere.
// A Fatal diagnostic, or any diagnostic once the error count has reached
// `maxerror`, throws `compile_abort`; the program's main catches it (the
// single abort point), runs its clean-up and exits with the error count.
#ifndef COMPILER_DIAG_H
#define COMPILER_DIAG_H

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

#include <unordered_set>

// ------------------------------------------------------------ the record

// Error limit: the diagnostic that brings the error count to this ends the
// compilation.
constexpr unsigned maxerror = 25;

// Thrown by a Fatal diagnostic or at the error limit; caught in main.
struct compile_abort {
};

// The diagnostics of one compilation (or one run of the preprocessor):
// the position every diagnostic names, the level, the counts, the
// suppressed numbers and the error file.
struct diag_t {
    // Current source line and file name. The scanner counts the lines; every
    // other pass reads and sets them through position.h.
    long line = 0;
    std::string file;
    // Diagnostic level 1 to 3 (default 2): a diagnostic of kind code k
    // (Fatal 0, Error 1, Warning 2, Message 3) is printed when level >= k.
    int level = 2;
    // While set, an internal error names the current file and line.
    bool internal_errors_name_position = true;
    unsigned errors = 0; // Fatal and Error together
    unsigned warnings = 0;
    unsigned messages = 0;
    std::unordered_set<int> suppressed;
    FILE *error_file = nullptr;
    std::string error_file_name;
    // The full path of the file asked for last: diagnostics name one file
    // mostly, and the working directory does not change during a run.
    bool fullpath_known = false;
    std::string fullpath_of, fullpath;
    // The shared copies of file names (diag_shared_name).
    std::unordered_set<std::string> *shared_names = nullptr;
    const char *shared_last = nullptr;

    diag_t() = default;
    diag_t(const diag_t &) = delete;
    diag_t &operator=(const diag_t &) = delete;
    ~diag_t();
};

// ------------------------------------------------------------- catalogue

struct message_t {
    int number;
    const char *text; // printf format for the diagnostic's arguments
    const char *help; // longer explanation, or null
};

constexpr unsigned MESSAGE_TABLE_SZ = 215;
extern const message_t message_table[MESSAGE_TABLE_SZ];

// First catalogue entry with the number, or null.
const message_t *find_message(int number);

// Copies at most size - 1 characters of the entry's text into buf and
// terminates it; a number without entry leaves the buffer empty.
void retrieve_message(int number, char *buf, size_t size);

// "%d: %s\n" for every entry numbered 500 or above, in table order.
void show_message_list();
// With 0: "%d: %s\n%s\n\n" for every entry numbered 500 or above. With a
// number: "%d: %s\n%s\n" for the first entry of that number (a null help is
// an empty line); nothing for a number without entry.
void show_message_help(int number);

// ------------------------------------------------------------- error file

// Remembers the name and opens the file for appending; 0 on success, 1 when
// it cannot be opened.
int error_init(diag_t &d, const std::string &path);

// Closes the error file and forgets the suppressions. The file is kept when
// something printable at the current level was counted: returns the error
// count when not 0, else the warning count when not 0 and level > 1, else
// the message count when not 0 and level > 2; otherwise deletes the file
// (when it has a name) and returns the result of the deletion (0 when it was
// deleted).
int error_uninit(diag_t &d);

// ------------------------------------------------------------ diagnostics

inline unsigned get_error_count(const diag_t &d) { return d.errors; } // Fatal and Error together
inline unsigned get_warning_count(const diag_t &d) { return d.warnings; }
inline unsigned get_message_count(const diag_t &d) { return d.messages; }

// Suppresses a number (callers refuse numbers below 1200 first).
void suppress_message(diag_t &d, int number);
bool is_message_suppressed(const diag_t &d, int number);

// Posts one numbered diagnostic with the arguments of its catalogue text:
// standard output "%s:%ld:%s [%ld] text\n" (full path of the current file,
// line, kind, number) and the error file "Kind[%d] %s %d : text\n". May
// throw compile_abort (see above).
void post_error(diag_t &d, int number, ...);
void vpost_error(diag_t &d, int number, va_list args);
// The same as at `line` of `file` (null: the current file); the current
// line and file are restored afterwards, also when compile_abort is thrown.
void post_error_at(diag_t &d, long line, const char *file, int number, ...);
void vpost_error_at(diag_t &d, long line, const char *file, int number, va_list args);


// The parsers' reports and the unnumbered warnings of later passes. The text
// "Syntax error" is posted as diagnostic 1100; any other text is counted as
// an error and written as "%s:%d:Error: text" / "Error[yy] %s %d : text"
// without a limit check. yywarning counts and prints only above level 1.
void yyerror(diag_t &d, const char *format, ...);
void yywarning(diag_t &d, const char *format, ...);

// The full path of a file name (null is ""), as plat_fullpath gives it; the
// last answer is kept in the record.
std::string diag_fullpath(diag_t &d, const char *name);

// A copy of a file name that lives as long as the record, shared by every
// record of the run that names the same file (null stays null): symbols,
// trees and machine code outlive the syntax tree they were made from.
const char *diag_shared_name(diag_t &d, const char *name);

// ------------------------------------------------------ internal errors

// The record whose position an internal error names: set by the program for
// the run it makes, since an internal error may be raised where no record
// is at hand (null: none).
void diag_report_internal_errors(diag_t *d);
// Out of memory where no record is at hand (the base utilities' blocks):
// the Fatal error 101 on the record diag_report_internal_errors named, so
// the run ends as its other Fatal errors do; without one, the report goes
// to the standard error and the program ends.
[[noreturn]] void diag_out_of_memory();

// The internal-error stop: "Internal compiler error processing %s: %lu\n"
// (the current file and line) on standard error while the record says so,
// else "Internal compiler error\n"; then abort(). Its arguments are not
// printed. The device database's assertions end here too.
[[noreturn]] void _assert(const char *expression, const char *file, int line);

#define KV_ASSERT(cond) ((cond) ? (void)0 : _assert(#cond, __FILE__, __LINE__))

#endif
