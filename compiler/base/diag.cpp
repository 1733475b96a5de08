/*
 * Turns diagnostic numbers and printf arguments into lines on standard output and in an optional
 * error file, with all counts kept in the caller's diag_t. The numbered entry points end in
 * vpost_error, which drops suppressed numbers, counts, prints and then decides whether to throw;
 * the parsers' unnumbered reports take a shorter route, except for one text that is sent back to
 * the numbered one. A run calls error_init before posting and error_uninit at its end, because the
 * counts gathered in between decide whether the error file stays. One static pointer serves code
 * that has no record at hand.
 */
#include "diag.h"
#include "position.h"

#include "platform.h"
#include "util.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// The record of the run: the position an internal error (KV_ASSERT, which
// is handed no record) names, and where an out-of-memory report without a
// record at hand goes. Set by the driver for its compilation.
static diag_t *s_internal_errors = nullptr;

diag_t::~diag_t()
{
    // error_uninit nulls the handle, so this closes the file only when the run ended without it,
    // for example while compile_abort unwinds. The file itself then stays on disk.
    if (error_file != nullptr)
        std::fclose(error_file);
    // Ends the life of every pointer diag_shared_name has returned for this record.
    delete shared_names;
    // Cleared only if it names this record: destroying another one must not undo the registration,
    // and a stale pointer would be read by the next internal error.
    if (s_internal_errors == this)
        s_internal_errors = nullptr;
}

// ------------------------------------------------------------ position

diag_position_t diag_position(const diag_t &d)
{
    return {d.line, d.file};
}

void diag_set_position(diag_t &d, long line, const char *file)
{
    // The line changes even when file is null, so a pass can move within the current file.
    d.line = line;
    // Mostly the file is the one already set: comparing is cheaper than copying.
    if (file && d.file != file)
        d.file = file;
}

void diag_restore_position(diag_t &d, const diag_position_t &saved)
{
    d.line = saved.line;
    d.file = saved.file;
}

// Indexed by the result of s_kind, so the order of the words must follow its codes.
static const char *const s_kind_words[] = {"Fatal", "Error", "Warning", "Message"};

// Kind code of a number: 0 Fatal, 1 Error, 2 Warning, 3 Message.
static int s_kind(int number)
{
    if (number < 1000)
        return 0;
    if (number < 2000)
        return 1;
    if (number < 3000)
        return 2;
    return 3;
}

// Formats in two steps: a first try in a stack buffer, which also yields the needed length, then a
// heap buffer of exactly that size if the text did not fit.
static std::string s_vformat(const char *format, va_list args)
{
    // Each vsnprintf pass consumes its va_list, so both passes work on a copy and args stays
    // usable for the second.
    va_list copy;
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    // The length n excludes the terminator: 255 characters still fit the 256 bytes, 256 go to the
    // heap buffer.
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    va_copy(copy, args);
    std::vsnprintf(big.data(), big.size(), format, copy);
    va_end(copy);
    return std::string(big.data(), static_cast<size_t>(n));
}

std::string diag_fullpath(diag_t &d, const char *name)
{
    const char *n = name != nullptr ? name : "";
    // The flag is needed besides the comparison: fullpath_of starts empty, so a first request for
    // "" would otherwise look like a hit and return a path never computed.
    if (!d.fullpath_known || d.fullpath_of != n) {
        d.fullpath_of = n;
        d.fullpath = plat_fullpath(n);
        d.fullpath_known = true;
    }
    return d.fullpath;
}

const char *diag_shared_name(diag_t &d, const char *name)
{
    if (name == nullptr)
        return nullptr;
    // The name asked for last: the records of a unit name one file mostly.
    if (d.shared_last != nullptr && (name == d.shared_last || std::strcmp(name, d.shared_last) == 0))
        return d.shared_last;
    // Created on first use, so a record that shares no names carries just a null pointer.
    if (d.shared_names == nullptr)
        d.shared_names = new std::unordered_set<std::string>;
    // For a name already present, insert yields the existing element, so equal names give equal
    // pointers. The set's elements do not move when it grows, which keeps pointers handed out
    // earlier valid.
    d.shared_last = d.shared_names->insert(name).first->c_str();
    return d.shared_last;
}

static std::string s_current_path(diag_t &d)
{
    return diag_fullpath(d, d.file.c_str());
}

// ------------------------------------------------------------- error file

int error_init(diag_t &d, const std::string &path)
{
    // The name is kept even if the open fails, so error_uninit may still try to remove that path.
    d.error_file_name = path;
    d.error_file = std::fopen(plat_native_path(path).c_str(), "a");
    return d.error_file != nullptr ? 0 : 1;
}

int error_uninit(diag_t &d)
{
    if (d.error_file != nullptr) {
        std::fclose(d.error_file);
        // Keeps the destructor from closing the same handle again.
        d.error_file = nullptr;
    }
    d.suppressed.clear();
    // Checked from the most severe kind down. With no errors, 3 warnings and level 1, both tests
    // below fail and the file is removed; at level 2 the result is 3 and the file stays.
    if (d.errors != 0)
        return static_cast<int>(d.errors);
    if (d.warnings != 0 && d.level > 1)
        return static_cast<int>(d.warnings);
    if (d.messages != 0 && d.level > 2)
        return static_cast<int>(d.messages);
    if (d.error_file_name.empty())
        return 0;
    return plat_remove_file(plat_native_path(d.error_file_name)) ? 0 : -1;
}

// ------------------------------------------------------------ diagnostics

void suppress_message(diag_t &d, int number)
{
    d.suppressed.insert(number);
}

bool is_message_suppressed(const diag_t &d, int number)
{
    return !d.suppressed.empty() && d.suppressed.count(number) != 0;
}

void post_error(diag_t &d, int number, ...)
{
    va_list args;
    va_start(args, number);
    // va_end must run in the function that called va_start, also when compile_abort passes
    // through; hence the catch that only cleans up and rethrows.
    try {
        vpost_error(d, number, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void post_error_at(diag_t &d, long line, const char *file, int number, ...)
{
    va_list args;
    va_start(args, number);
    try {
        vpost_error_at(d, line, file, number, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void vpost_error_at(diag_t &d, long line, const char *file, int number, va_list args)
{
    const long saved_line = d.line;
    // A full copy, because the assignment below overwrites the string it comes from.
    const std::string saved_file = d.file;
    d.line = line;
    if (file != nullptr)
        d.file = file;
    try {
        vpost_error(d, number, args);
    } catch (...) {
        d.line = saved_line;
        d.file = saved_file;
        throw;
    }
    d.line = saved_line;
    d.file = saved_file;
}

void vpost_error(diag_t &d, int number, va_list args)
{
    std::string path = s_current_path(d);
    if (is_message_suppressed(d, number))
        return;

    // Texts longer than 127 characters would be cut here, before their arguments are filled in.
    char text[128];
    retrieve_message(number, text, sizeof text);

    int kind = s_kind(number);
    if (kind <= 1)
        d.errors++;
    else if (kind == 2)
        d.warnings++;
    else if (number < 4000)
        d.messages++;

    // Printing is decided after counting: at level 2 a diagnostic 3000 raises the message count
    // but leaves no line.
    if (d.level >= kind) {
        std::string body = s_vformat(text, args);
        std::printf("%s:%ld:%s [%ld] %s\n", path.c_str(), d.line, s_kind_words[kind],
                    static_cast<long>(number), body.c_str());
        std::fflush(stdout);
        if (d.error_file != nullptr) {
            std::fprintf(d.error_file, "%s[%d] %s %d : %s\n", s_kind_words[kind], number, path.c_str(),
                         static_cast<int>(d.line), body.c_str());
            std::fflush(d.error_file);
        }
    }

    // Tested last, so the diagnostic that ends the run is already written and flushed. A
    // suppressed number returned earlier and never gets here, whatever its kind.
    if (kind == 0 || d.errors >= maxerror)
        throw compile_abort();
}

// Writes an unnumbered report of the given kind word ("Error", "Warning").
static void s_unnumbered(diag_t &d, const char *kind, const char *format, va_list args)
{
    std::string path = s_current_path(d);
    std::string body = s_vformat(format, args);
    if (d.error_file != nullptr)
        std::fflush(d.error_file);
    std::printf("%s:%d:%s: %s\n", path.c_str(), static_cast<int>(d.line), kind, body.c_str());
    std::fflush(stdout);
    if (d.error_file != nullptr) {
        std::fprintf(d.error_file, "%s[yy] %s %d : %s\n", kind, path.c_str(), static_cast<int>(d.line),
                     body.c_str());
        std::fflush(d.error_file);
    }
}

static void s_vyyerror(diag_t &d, const char *format, va_list args)
{
    // The comparison is case-sensitive: "syntax error" stays an unnumbered report. The arguments
    // are not passed on to 1100.
    if (std::strcmp(format, "Syntax error") == 0) {
        post_error(d, 1100);
        return;
    }
    d.errors++;
    if (d.level >= 1)
        s_unnumbered(d, "Error", format, args);
}

static void s_vyywarning(diag_t &d, const char *format, va_list args)
{
    // Returns before counting, unlike a numbered warning, which is counted at every level.
    if (d.level <= 1)
        return;
    d.warnings++;
    s_unnumbered(d, "Warning", format, args);
}

void yyerror(diag_t &d, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // Needed for the detour through diagnostic 1100, which can throw at the error limit; yywarning
    // posts no numbered diagnostic and does without.
    try {
        s_vyyerror(d, format, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void yywarning(diag_t &d, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    s_vyywarning(d, format, args);
    va_end(args);
}

// ------------------------------------------------------------- catalogue

const message_t *find_message(int number)
{
    for (const message_t &m : message_table)
        if (m.number == number)
            return &m;
    return nullptr;
}

void retrieve_message(int number, char *buf, size_t size)
{
    if (size == 0)
        return;
    buf[0] = '\0';
    const message_t *m = find_message(number);
    if (m == nullptr)
        return;
    std::strncpy(buf, m->text, size - 1);
    // strncpy writes no terminator when the text fills the space. With size 8, "unable to open
    // file '%s'" becomes "unable " plus this byte.
    buf[size - 1] = '\0';
}

void show_message_list()
{
    // The texts are printed as arguments, so their own format specifiers appear literally, such as
    // '%s'.
    for (const message_t &m : message_table)
        if (m.number >= 500)
            std::printf("%d: %s\n", m.number, m.text);
    std::fflush(stdout);
}

void show_message_help(int number)
{
    if (number == 0) {
        for (const message_t &m : message_table)
            if (m.number >= 500)
                std::printf("%d: %s\n%s\n\n", m.number, m.text, m.help != nullptr ? m.help : "");
    } else {
        const message_t *m = find_message(number);
        if (m != nullptr)
            std::printf("%d: %s\n%s\n", m->number, m->text, m->help != nullptr ? m->help : "");
    }
    std::fflush(stdout);
}

// ------------------------------------------------------ internal errors

void diag_report_internal_errors(diag_t *d)
{
    // Only the pointer is stored: the record must stay alive while registered, which its
    // destructor ensures by withdrawing itself.
    s_internal_errors = d;
}

void diag_out_of_memory()
{
    // If 101 is suppressed, post_error returns, and the lines below still end the program as
    // [[noreturn]] requires.
    if (s_internal_errors != nullptr)
        post_error(*s_internal_errors, 101); // Fatal: throws
    std::fputs("Fatal error [101] -internal- Out of memory\n", stderr);
    std::fflush(stderr);
    std::exit(1);
}

void _assert(const char *expression, const char *file, int line)
{
    // abort need not flush stdio buffers, so output still pending is written out first and appears
    // ahead of the report.
    std::fflush(stdout);
    const diag_t *d = s_internal_errors;
    if (d != nullptr && d->internal_errors_name_position)
        std::fprintf(stderr, "Internal compiler error processing %s: %lu\n", d->file.c_str(),
                     static_cast<unsigned long>(d->line));
    else
        std::fputs("Internal compiler error\n", stderr);
    std::fflush(stderr);
    std::abort();
}
