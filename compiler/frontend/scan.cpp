// The C scanner, written by hand as an ordered list of patterns under the
// longest-match rule (an equally long match goes to the pattern that stands
// first). The whole input is read into memory, so a token may be of any
// length.
#include "scan.h"
#include "unit.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "builtin.h"
#include "const.h"
#include "diag.h"
#include "kdinst.h"
#include "kdproc.h"
#include "options.h"
#include "platform.h"
#include "pragma.h"
#include "util.h"

FILE *yyin = nullptr;
hl_value_t yylval;
char *yytext = nullptr;
int yyleng = 0;
int in_asm = 0;
hash_table_t *dependent_file_hash = nullptr;
void *(*scan_lookup_typedef)(const char *name) = nullptr;

#ifdef KVCC_TRADITIONAL
static const int s_extended_instructions = 0;
#else
static const int s_extended_instructions = 1;
#endif

static std::string s_input;   // the whole input
static size_t s_pos = 0;      // start of the next match
static bool s_loaded = false; // s_input holds yyin's contents
static bool s_bol = true;     // the previous match ended with a line end
static bool s_directive = false;
static std::string s_text;    // text of the current token (yytext)

struct keyword_t {
    const char *spelling;
    int token;
};

// Sorted by spelling, ended by a null row.
static const keyword_t keywords[] = {
    {"auto", KW_AUTO},      {"break", BREAK},     {"case", CASE},       {"char", CHAR},
    {"const", CONST},       {"continue", CONTINUE}, {"default", DEFAULT}, {"do", DO},
    {"double", DOUBLE},     {"else", ELSE},       {"enum", ENUM},       {"extern", KW_EXTERN},
    {"far", FAR},           {"float", FLOAT},     {"for", FOR},         {"goto", GOTO},
    {"if", IF},             {"int", INT},         {"long", LONG},       {"near", NEAR},
    {"overlay", KW_OVERLAY},{"ram", RAM},         {"register", REGISTER}, {"return", RETURN},
    {"rom", ROM},           {"short", SHORT},     {"signed", SIGNED},   {"sizeof", SIZEOF},
    {"static", KW_STATIC},  {"struct", STRUCT},   {"switch", SWITCH},   {"typedef", KW_TYPEDEF},
    {"union", UNION},       {"unsigned", UNSIGNED}, {"void", VOID},     {"volatile", VOLATILE},
    {"while", WHILE},       {nullptr, 0},
};

struct operator_t {
    const char *spelling;
    int token;
};

// Longer spellings first, so the first hit is the longest match.
static constexpr operator_t operators[] = {
    {"<<=", LEFT_ASSIGN}, {">>=", RIGHT_ASSIGN}, {"...", ELLIPSIS}, {"->", PTR_OP},
    {"++", INC_OP},       {"--", DEC_OP},        {"<<", LEFT_OP},   {">>", RIGHT_OP},
    {"<=", LE_OP},        {">=", GE_OP},         {"==", EQ_OP},     {"!=", NE_OP},
    {"&&", AND_OP},       {"||", OR_OP},         {"*=", MUL_ASSIGN}, {"/=", DIV_ASSIGN},
    {"%=", MOD_ASSIGN},   {"+=", ADD_ASSIGN},    {"-=", SUB_ASSIGN}, {"&=", AND_ASSIGN},
    {"^=", XOR_ASSIGN},   {"|=", OR_ASSIGN},     {"::", COLONCOLON}, {nullptr, 0},
};

// Whether a character begins one of the operators: the blanks and most
// characters need not be compared with them.
struct operator_starts_t {
    bool start[256];
};

static constexpr operator_starts_t s_make_operator_starts()
{
    operator_starts_t starts{};
    for (const operator_t *o = operators; o->spelling != nullptr; o++)
        starts.start[static_cast<unsigned char>(o->spelling[0])] = true;
    return starts;
}

static constexpr operator_starts_t s_operator_starts = s_make_operator_starts();

static const char s_single_chars[] = ";{},:=()[].&!~-+*/%<>^|?$";

// ------------------------------------------------------------ helpers

static char *s_copy(const char *text, size_t length)
{
    char *copy = static_cast<char *>(std::malloc(length + 1));
    if (copy == nullptr)
        post_error(101);
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

static char *s_copy(const std::string &text)
{
    return s_copy(text.data(), text.size());
}

static bool s_letter(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

static bool s_digit(int c)
{
    return c >= '0' && c <= '9';
}

static bool s_hex_digit(int c)
{
    return s_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

static int s_hex_value(int c)
{
    if (s_digit(c))
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// Character at an offset of the input, 0 past its end.
static int s_at(size_t i)
{
    return i < s_input.size() ? static_cast<unsigned char>(s_input[i]) : 0;
}

static void s_load()
{
    s_input.clear();
    s_pos = 0;
    s_loaded = true;
    if (yyin == nullptr)
        return;
    char chunk[16384];
    for (;;) {
        size_t n = std::fread(chunk, 1, sizeof chunk, yyin);
        s_input.append(chunk, n);
        if (n < sizeof chunk)
            break;
    }
    if (std::ferror(yyin)) {
        std::fprintf(stderr, "input in flex scanner failed\n");
        std::fflush(stderr);
        std::exit(2);
    }
}

// Takes the match of `length` bytes at the current position as the current
// token's text, advances past it, counts its line ends and notes whether it
// ended a line.
static void s_take(size_t length, bool count_lines = true)
{
    s_text.assign(s_input, s_pos, length);
    s_pos += length;
    yytext = &s_text[0];
    yyleng = static_cast<int>(length);
    if (length != 0)
        s_bol = s_text[length - 1] == '\n';
    if (count_lines) {
        for (char c : s_text) {
            if (c == '\n')
                diag_current().line++;
        }
    }
}

static void s_clear_value()
{
    std::memset(&yylval, 0, sizeof yylval);
}

// ------------------------------------------------------------ matching

static size_t s_blanks(size_t i)
{
    while (s_at(i) == ' ' || s_at(i) == '\t' || s_at(i) == '\v')
        i++;
    return i;
}

// Length of a directive keyword line start ("#pragma" or "#line" after
// optional blanks) at the current position, 0 when there is none.
static size_t s_directive_match(const char *word)
{
    size_t i = s_blanks(s_pos);
    if (s_at(i) != '#')
        return 0;
    i = s_blanks(i + 1);
    size_t n = std::strlen(word);
    if (s_input.compare(i, n, word) != 0)
        return 0;
    return i + n - s_pos;
}

// Length of a quoted literal at `i` with the quote character `q`: items are a
// backslash with any character but a line end, or any character but a
// backslash and the quote; at least one item when `need_item`. 0 when the
// text there is no complete literal.
static size_t s_literal_match(size_t i, char q, bool need_item)
{
    if (s_at(i) != static_cast<unsigned char>(q))
        return 0;
    size_t j = i + 1;
    for (;;) {
        if (j >= s_input.size())
            return 0;
        char c = s_input[j];
        if (c == q)
            break;
        if (c == '\\') {
            if (j + 1 >= s_input.size() || s_input[j + 1] == '\n')
                return 0;
            j += 2;
        } else {
            j++;
        }
    }
    if (need_item && j == i + 1)
        return 0;
    return j + 1 - i;
}

static size_t s_digits(size_t i)
{
    size_t j = i;
    while (s_digit(s_at(j)))
        j++;
    return j - i;
}

static size_t s_int_suffix(size_t i)
{
    size_t j = i;
    while (s_at(j) != 0 && std::strchr("uUlL", s_at(j)) != nullptr)
        j++;
    return j - i;
}

static size_t s_float_suffix(size_t i)
{
    int c = s_at(i);
    return (c != 0 && std::strchr("fFlL", c) != nullptr) ? 1 : 0;
}

static size_t s_exponent(size_t i)
{
    if (s_at(i) != 'e' && s_at(i) != 'E')
        return 0;
    size_t j = i + 1;
    if (s_at(j) == '+' || s_at(j) == '-')
        j++;
    size_t d = s_digits(j);
    return d == 0 ? 0 : j + d - i;
}

// Longest integer-constant match at `i` (hex, binary, octal, decimal).
static size_t s_integer_match(size_t i)
{
    size_t best = 0;
    if (s_at(i) == '0' && (s_at(i + 1) == 'x' || s_at(i + 1) == 'X') && s_hex_digit(s_at(i + 2))) {
        size_t j = i + 2;
        while (s_hex_digit(s_at(j)))
            j++;
        best = j + s_int_suffix(j) - i;
    }
    if (s_at(i) == '0' && (s_at(i + 1) == 'b' || s_at(i + 1) == 'B') &&
        (s_at(i + 2) == '0' || s_at(i + 2) == '1')) {
        size_t j = i + 2;
        while (s_at(j) == '0' || s_at(j) == '1')
            j++;
        size_t n = j + s_int_suffix(j) - i;
        if (n > best)
            best = n;
    }
    size_t d = s_digits(i);
    if (d != 0) {
        size_t n = d + s_int_suffix(i + d);
        if (n > best)
            best = n;
    }
    return best;
}

// Longest floating-constant match at `i`.
static size_t s_float_match(size_t i)
{
    size_t best = 0;
    size_t d = s_digits(i);
    if (d != 0) {
        size_t e = s_exponent(i + d);
        if (e != 0)
            best = d + e + s_float_suffix(i + d + e);
    }
    if (s_at(i + d) == '.') {
        size_t f = s_digits(i + d + 1);
        if (f != 0 || d != 0) {
            size_t j = i + d + 1 + f;
            j += s_exponent(j);
            j += s_float_suffix(j);
            if (j - i > best)
                best = j - i;
        }
    }
    return best;
}

// ------------------------------------------------------------ actions

// Type code of an integer constant from its value, suffix and form.
static int s_integer_type(uint32_t value, bool is_unsigned, bool is_long, bool is_decimal)
{
    if (is_long)
        return is_unsigned ? CT_ULONG : CT_SLONG;
    if (is_unsigned) {
        if (value <= 0xFF)
            return 1;
        if (value <= 0xFFFF)
            return 3;
        if (value <= 0xFFFFFF)
            return 5;
        return 7;
    }
    if (is_decimal) {
        if (value <= 0x7F)
            return 0;
        if (value <= 0x7FFF)
            return 2;
        if (value <= 0x7FFFFF)
            return 4;
        return 6;
    }
    if (value <= 0x7F)
        return 0;
    if (value <= 0xFF)
        return 1;
    if (value <= 0x7FFF)
        return 2;
    if (value <= 0xFFFF)
        return 3;
    if (value <= 0x7FFFFF)
        return 4;
    if (value <= 0xFFFFFF)
        return 5;
    if (value <= 0x7FFFFFFF)
        return 6;
    return 7;
}

// Converts the text of an integer constant (upper-cased in place) into
// yylval: word 0 the type code, word 1 the value.
static int integer_constant(char *text)
{
    for (char *p = text; *p != '\0'; p++)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    const char *suffix = std::strpbrk(text, "UL");
    bool is_unsigned = suffix != nullptr && std::strchr(suffix, 'U') != nullptr;
    bool is_long = suffix != nullptr && std::strchr(suffix, 'L') != nullptr;

    errno = 0;
    unsigned long long v;
    if (text[0] == '0' && text[1] == 'B')
        v = std::strtoull(text + 2, nullptr, 2);
    else
        v = std::strtoull(text, nullptr, 0);
    uint32_t value = (errno == ERANGE || v > 0xFFFFFFFFull) ? 0xFFFFFFFFu : static_cast<uint32_t>(v);

    int code = s_integer_type(value, is_unsigned, is_long, text[0] != '0');
    if (code == 4 && (value & 0x800000u) != 0)
        value |= 0xFF000000u;
    s_clear_value();
    yylval.w[0].i = code;
    yylval.w[1].i = static_cast<intptr_t>(value);
    return INTEGER_CONSTANT;
}

static int float_constant(const char *text)
{
    float f = static_cast<float>(std::strtod(text, nullptr));
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    s_clear_value();
    yylval.w[0].i = 8;
    yylval.w[1].i = static_cast<intptr_t>(bits);
    return FLOATING_CONSTANT;
}

// The value of a character constant; `body` is the text between the quotes.
static int character_constant(const std::string &body)
{
    unsigned value = 0;
    size_t n = body.size();
    if (n > 0 && body[0] != '\\') {
        value = static_cast<unsigned char>(body[0]);
    } else if (n > 1) {
        char c = body[1];
        if (s_digit(c)) {
            for (size_t i = 1; i < n && body[i] >= '0' && body[i] <= '7'; i++)
                value = value * 8 + static_cast<unsigned>(body[i] - '0');
        } else if (c == 'x') {
            for (size_t i = 2; i < n && s_hex_digit(body[i]); i++)
                value = value * 16 + static_cast<unsigned>(s_hex_value(body[i]));
        } else {
            switch (c) {
            case '"': case '\'': case '?': case '\\': value = static_cast<unsigned char>(c); break;
            case 'a': value = 7; break;
            case 'b': value = 8; break;
            case 'f': value = 12; break;
            case 'n': value = 10; break;
            case 'r': value = 13; break;
            case 't': value = 9; break;
            case 'v': value = 11; break;
            default:
                post_error(1103, body.c_str());
                value = 0;
                break;
            }
        }
    }
    s_clear_value();
    yylval.w[0].i = 1;
    yylval.w[1].i = static_cast<intptr_t>(value & 0xFF);
    return INTEGER_CONSTANT;
}

// Converts the escape sequences of a string literal's body. Every sequence
// stays inside the body: a backslash or "\^" at its very end stands for
// itself.
static std::string convert_escape_sequences(const std::string &body)
{
    std::string out;
    size_t n = body.size();
    size_t i = 0;
    while (i < n) {
        char c = body[i++];
        if (c != '\\' || i >= n) {
            out += c;
            continue;
        }
        char e = body[i++];
        switch (std::tolower(static_cast<unsigned char>(e))) {
        case 'a': out += '\a'; continue;
        case 'b': out += '\b'; continue;
        case 'e': out += '\x1b'; continue;
        case 'f': out += '\f'; continue;
        case 'n': out += '\n'; continue;
        case 'r': out += '\r'; continue;
        case 't': out += '\t'; continue;
        case 'v': out += '\v'; continue;
        case 'x': {
            unsigned v = 0;
            for (int k = 0; k < 3 && i < n && s_hex_digit(body[i]); k++)
                v = v * 16 + static_cast<unsigned>(s_hex_value(body[i++]));
            out += static_cast<char>(v & 0xFF);
            continue;
        }
        default:
            break;
        }
        if (e == '^') {
            if (i < n)
                out += static_cast<char>(
                    (std::toupper(static_cast<unsigned char>(body[i++])) - 64) & 0xFF);
            else
                out += '^';
        } else if (e >= '0' && e <= '7') {
            unsigned v = static_cast<unsigned>(e - '0');
            for (int k = 1; k < 3 && i < n && body[i] >= '0' && body[i] <= '7'; k++)
                v = v * 8 + static_cast<unsigned>(body[i++] - '0');
            out += static_cast<char>(v & 0xFF);
        } else {
            out += e;
        }
    }
    return out;
}

static int s_string_token(const std::string &text)
{
    s_clear_value();
    yylval.w[0].s = s_copy(text);
    yylval.w[1].i = static_cast<intptr_t>(text.size());
    return STRING_LITERAL;
}

// Token of an identifier's text (pattern 9).
static int check_type(const char *text)
{
    // The parser keeps the text of every mnemonic, keyword and identifier.
    s_clear_value();
    if (in_asm) {
        InstType type;
        if (mnemonic2type(text, &type, getInstSet(kvcc_unit().device), s_extended_instructions)) {
            yylval.w[0].s = static_cast<char *>(util_kept(s_copy(text, std::strlen(text))));
            yylval.w[1].i = diag_current().line;
            yylval.w[2].s = static_cast<char *>(util_kept(s_copy(diag_current().file)));
            return ASM_MNEMONIC;
        }
    }
    yylval.w[0].s = static_cast<char *>(util_kept(s_copy(text, std::strlen(text))));
    const keyword_t *end = keywords + sizeof keywords / sizeof keywords[0] - 1;
    const keyword_t *k = std::lower_bound(keywords, end, text, [](const keyword_t &row, const char *t) {
        return std::strcmp(row.spelling, t) < 0;
    });
    if (k != end && std::strcmp(k->spelling, text) == 0)
        return k->token;
    if (const builtin_info_t *b = getBuiltinInfo(text))
        return b->token;
    if (scan_lookup_typedef != nullptr) {
        if (void *type = scan_lookup_typedef(text)) {
            yylval.w[1].p = type;
            return TYPEDEF_NAME;
        }
    }
    return IDENTIFIER;
}
// Passes over `length` bytes that make no token (blanks and line ends):
// as s_take, without making them the token's text, which nothing reads
// before the next token is taken.
static void s_skip(size_t length)
{
    for (size_t i = 0; i < length; i++) {
        if (s_input[s_pos + i] == '\n')
            diag_current().line++;
    }
    s_pos += length;
    if (length != 0)
        s_bol = s_input[s_pos - 1] == '\n';
}

// ------------------------------------------------------------ the scanner

int yylex()
{
    if (!s_loaded)
        s_load();
    for (;;) {
        if (s_pos >= s_input.size()) {
            s_text.clear();
            yytext = &s_text[0];
            yyleng = 0;
            s_clear_value();
            return TOK_EOF;
        }
        const size_t p = s_pos;
        const int c = s_at(p);

        // Directive lines, recognised only at the beginning of a line.
        if (s_bol) {
            if (size_t n = s_directive_match("pragma")) {
                s_take(n);
                bool was_directive = s_directive;
                s_directive = true;
                pragma_t record;
                std::memset(&record, 0, sizeof record);
                int yields = pragma_directive(&record);
                s_directive = was_directive;
                if (yields) {
                    std::memcpy(&yylval, &record, sizeof yylval);
                    return PRAGMA;
                }
                continue;
            }
            if (size_t n = s_directive_match("line")) {
                s_take(n);
                bool was_directive = s_directive;
                s_directive = true;
                line_directive();
                s_directive = was_directive;
                continue;
            }
        }

        if (s_letter(c)) {
            size_t n = 1;
            while (s_letter(s_at(p + n)) || s_digit(s_at(p + n)))
                n++;
            if (c == 'L' && n == 1) {
                if (size_t m = s_literal_match(p + 1, '\'', true)) {
                    s_take(m + 1);
                    return character_constant(s_text.substr(2, s_text.size() - 3));
                }
            }
            if (in_asm && s_at(p + n) == ':') {
                s_take(n + 1);
                s_clear_value();
                yylval.w[0].s = s_copy(s_text.data(), n);
                return ASM_LABEL;
            }
            s_take(n);
            if (s_text == "_asm") {
                in_asm = 1;
                s_clear_value();
                return ASM_BEGIN;
            }
            if (s_text == "_endasm") {
                in_asm = 0;
                s_clear_value();
                return ASM_END;
            }
            if (s_text == "__LINE__") {
                std::string line = std::to_string(diag_current().line);
                return integer_constant(&line[0]);
            }
            if (s_text == "__FILE__")
                return s_string_token(diag_current().file);
            return check_type(yytext);
        }

        if (s_digit(c) || (c == '.' && s_digit(s_at(p + 1)))) {
            size_t ni = s_integer_match(p);
            size_t nf = s_float_match(p);
            if (nf > ni) {
                s_take(nf);
                return float_constant(yytext);
            }
            s_take(ni);
            return integer_constant(yytext);
        }

        if (c == '\'') {
            if (size_t m = s_literal_match(p, '\'', true)) {
                s_take(m);
                return character_constant(s_text.substr(1, s_text.size() - 2));
            }
            s_take(1);
            continue;
        }

        if (c == '"') {
            if (size_t m = s_literal_match(p, '"', false)) {
                s_take(m);
                std::string body = s_text.substr(1, s_text.size() - 2);
                return s_string_token(s_directive ? body : convert_escape_sequences(body));
            }
            s_take(1);
            continue;
        }

        const bool operator_start = s_operator_starts.start[static_cast<unsigned char>(c)];
        for (const operator_t *o = operator_start ? operators : nullptr;
             o != nullptr && o->spelling != nullptr; o++) {
            if (o->spelling[0] != c)
                continue;
            size_t n = std::strlen(o->spelling);
            if (s_input.compare(p, n, o->spelling) == 0) {
                s_take(n);
                s_clear_value();
                return o->token;
            }
        }
        if (c != 0 && std::strchr(s_single_chars, c) != nullptr) {
            s_take(1);
            s_clear_value();
            yylval.w[0].i = c;
            return c;
        }

        if (c == '\n' && s_directive) {
            s_take(1);
            s_clear_value();
            yylval.w[0].i = TOK_NEWLINE;
            return TOK_NEWLINE;
        }
        // Blanks, line ends, form feeds and every other character; a run of
        // spaces and tabs in one step, as each of them would end here.
        size_t n = 1;
        if (c == ' ' || c == '\t') {
            while (s_at(p + n) == ' ' || s_at(p + n) == '\t')
                n++;
        }
        s_skip(n);
    }
}

void yyrestart(FILE *input)
{
    // A unit that ended inside a directive line left its look-ahead.
    resetlookahead();
    yyin = input;
    s_input.clear();
    s_pos = 0;
    s_loaded = false;
    s_bol = true;
    s_directive = false;
    in_asm = 0;
}

// ------------------------------------------------------------ dependent files

struct dependent_file_t {
    char *path;
};

static unsigned s_hash_path(const void *key, unsigned)
{
    return hash_string_pjw(static_cast<const char *>(key)) & 0xFFFF;
}

static int s_compare_path(const void *key, const void *record, unsigned)
{
    return std::strcmp(static_cast<const char *>(key),
                       static_cast<const dependent_file_t *>(record)->path);
}

static void s_free_path(void *record)
{
    std::free(static_cast<dependent_file_t *>(record)->path);
}

int yyinitlex()
{
    hash_free(dependent_file_hash, s_free_path);
    dependent_file_hash = hash_create(sizeof(dependent_file_t), 0, 32);
    KV_ASSERT(dependent_file_hash != nullptr);
    hash_set_hash(dependent_file_hash, s_hash_path);
    hash_set_compare(dependent_file_hash, s_compare_path);
    return 0;
}

void yyuninitlex()
{
    resetlookahead();
    hash_free(dependent_file_hash, s_free_path);
    dependent_file_hash = nullptr;
}

void scan_add_dependent_file(const char *path)
{
    if (dependent_file_hash == nullptr)
        yyinitlex();
    if (hash_find(dependent_file_hash, path) != nullptr)
        return;
    dependent_file_t *record = static_cast<dependent_file_t *>(hash_add(dependent_file_hash, path));
    KV_ASSERT(record != nullptr);
    record->path = strdup(path);
    KV_ASSERT(record->path != nullptr);
    if (kvcc_unit().dependent_files != nullptr) {
        void *item = list_append(kvcc_unit().dependent_files);
        KV_ASSERT(item != nullptr);
        char *copy = strdup(path);
        KV_ASSERT(copy != nullptr);
        std::memcpy(item, &copy, sizeof copy);
    }
}

// ------------------------------------------------------------ strstrip

char *strstrip(char *text)
{
    if (text == nullptr)
        return text;
    size_t n = std::strlen(text);
    while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1])))
        n--;
    text[n] = '\0';
    size_t start = 0;
    while (start < n && std::isspace(static_cast<unsigned char>(text[start])))
        start++;
    if (start != 0)
        std::memmove(text, text + start, n - start + 1);
    return text;
}
