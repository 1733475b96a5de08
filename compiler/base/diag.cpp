#include "diag.h"
#include "position.h"

#include "platform.h"
#include "util.h"

#include <cstdlib>
#include <cstring>
#include <vector>

long yylineno = 0;
std::string yyfilename;

diag_position_t diag_position()
{
    return {yylineno, yyfilename};
}

long diag_line()
{
    return yylineno;
}

const char *diag_file()
{
    return yyfilename.c_str();
}

void diag_set_position(long line, const char *file)
{
    yylineno = line;
    // Mostly the file is the one already set: comparing is cheaper than copying.
    if (file && yyfilename != file)
        yyfilename = file;
}

void diag_restore_position(const diag_position_t &saved)
{
    yylineno = saved.line;
    yyfilename = saved.file;
}
int error_level = 2;
int show_assert_lineno = 1;

static unsigned error_count = 0;
static unsigned warning_count = 0;
static unsigned message_count = 0;

static hash_table_t *suppressed_messages_table = nullptr;
static FILE *ferrptr = nullptr;
static std::string efilename;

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

static std::string s_vformat(const char *format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    va_copy(copy, args);
    std::vsnprintf(big.data(), big.size(), format, copy);
    va_end(copy);
    return std::string(big.data(), static_cast<size_t>(n));
}

static std::string s_current_path()
{
    return util_fullpath(yyfilename.c_str());
}

// ------------------------------------------------------------- error file

int error_init(const std::string &path)
{
    efilename = path;
    ferrptr = std::fopen(plat_native_path(path).c_str(), "a");
    return ferrptr != nullptr ? 0 : 1;
}

int error_uninit()
{
    if (ferrptr != nullptr) {
        std::fclose(ferrptr);
        ferrptr = nullptr;
    }
    hash_free(suppressed_messages_table, nullptr);
    suppressed_messages_table = nullptr;
    if (error_count != 0)
        return static_cast<int>(error_count);
    if (warning_count != 0 && error_level > 1)
        return static_cast<int>(warning_count);
    if (message_count != 0 && error_level > 2)
        return static_cast<int>(message_count);
    if (efilename.empty())
        return 0;
    return std::remove(plat_native_path(efilename).c_str());
}

// ------------------------------------------------------------ diagnostics

unsigned get_error_count()
{
    return error_count;
}

void reset_diagnostic_counts()
{
    error_count = warning_count = message_count = 0;
}

unsigned get_warning_count()
{
    return warning_count;
}

unsigned get_message_count()
{
    return message_count;
}

void suppress_message(int number)
{
    if (suppressed_messages_table == nullptr) {
        suppressed_messages_table = hash_create(4, 4, 32);
        if (suppressed_messages_table == nullptr)
            post_error(101);
    }
    if (is_message_suppressed(number))
        return;
    int32_t key = number;
    if (hash_add(suppressed_messages_table, &key) == nullptr)
        post_error(101);
}

bool is_message_suppressed(int number)
{
    if (suppressed_messages_table == nullptr)
        return false;
    int32_t key = number;
    return hash_find(suppressed_messages_table, &key) != nullptr;
}

void post_error(int number, ...)
{
    va_list args;
    va_start(args, number);
    try {
        vpost_error(number, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void post_error_at(long line, const char *file, int number, ...)
{
    va_list args;
    va_start(args, number);
    try {
        vpost_error_at(line, file, number, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void vpost_error_at(long line, const char *file, int number, va_list args)
{
    const long saved_line = yylineno;
    const std::string saved_file = yyfilename;
    yylineno = line;
    if (file != nullptr)
        yyfilename = file;
    try {
        vpost_error(number, args);
    } catch (...) {
        yylineno = saved_line;
        yyfilename = saved_file;
        throw;
    }
    yylineno = saved_line;
    yyfilename = saved_file;
}

void vpost_error(int number, va_list args)
{
    std::string path = s_current_path();
    if (is_message_suppressed(number))
        return;

    char text[128];
    retrieve_message(number, text, sizeof text);

    int kind = s_kind(number);
    if (kind <= 1)
        error_count++;
    else if (kind == 2)
        warning_count++;
    else if (number < 4000)
        message_count++;

    if (error_level >= kind) {
        std::string body = s_vformat(text, args);
        std::printf("%s:%ld:%s [%ld] %s\n", path.c_str(), yylineno, s_kind_words[kind],
                    static_cast<long>(number), body.c_str());
        std::fflush(stdout);
        if (ferrptr != nullptr) {
            std::fprintf(ferrptr, "%s[%d] %s %d : %s\n", s_kind_words[kind], number, path.c_str(),
                         static_cast<int>(yylineno), body.c_str());
            std::fflush(ferrptr);
        }
    }

    if (kind == 0 || error_count >= maxerror)
        throw compile_abort();
}

void vprint_error(FILE *stream, const char *format, va_list args)
{
    if (stream == nullptr)
        return;
    std::vfprintf(stream, format, args);
    std::fflush(stream);
}

void _err_output(FILE *stream, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vprint_error(stream, format, args);
    va_end(args);
}

void print_error(FILE *stream, const char *text)
{
    if (stream == nullptr)
        return;
    std::fputs(text, stream);
    std::fflush(stream);
}

// Writes an unnumbered report of the given kind word ("Error", "Warning").
static void s_unnumbered(const char *kind, const char *format, va_list args)
{
    std::string path = s_current_path();
    std::string body = s_vformat(format, args);
    if (ferrptr != nullptr)
        std::fflush(ferrptr);
    std::printf("%s:%d:%s: %s\n", path.c_str(), static_cast<int>(yylineno), kind, body.c_str());
    std::fflush(stdout);
    if (ferrptr != nullptr) {
        std::fprintf(ferrptr, "%s[yy] %s %d : %s\n", kind, path.c_str(), static_cast<int>(yylineno),
                     body.c_str());
        std::fflush(ferrptr);
    }
}

void yyerror(const char *format, ...)
{
    if (std::strcmp(format, "Syntax error") == 0) {
        post_error(1100);
        return;
    }
    error_count++;
    if (error_level >= 1) {
        va_list args;
        va_start(args, format);
        s_unnumbered("Error", format, args);
        va_end(args);
    }
}

void yywarning(const char *format, ...)
{
    if (error_level <= 1)
        return;
    warning_count++;
    va_list args;
    va_start(args, format);
    s_unnumbered("Warning", format, args);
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
    buf[size - 1] = '\0';
}

void show_message_list()
{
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

void _assert(const char *expression, const char *file, int line)
{
    std::fflush(stdout);
    if (show_assert_lineno)
        std::fprintf(stderr, "Internal compiler error processing %s: %lu\n", yyfilename.c_str(),
                     static_cast<unsigned long>(yylineno));
    else
        std::fputs("Internal compiler error\n", stderr);
    std::fflush(stderr);
    std::abort();
}
