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
#include "build_facts.h"
#include "diag.h"
#include "kdinst.h"
#include "kdproc.h"
#include "options.h"
#include "platform.h"
#include "pragma.h"
#include "util.h"

// check_type finds a row by binary search with strcmp, so a new keyword has to go in at its
// byte-order place. A row out of order can be missed, and its word would then scan as a plain
// identifier.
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

// The null spelling in the last row ends both loops over the table, the one in yylex and the one
// in s_make_operator_starts.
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
    // Indexed by the byte as an unsigned char, so bytes above 127 stay inside the array.
    bool start[256];
};

// Built from the operators table at compile time, so an operator added there is let through the
// filter in yylex with no second list to keep up.
static constexpr operator_starts_t s_make_operator_starts()
{
    operator_starts_t starts{};
    for (const operator_t *o = operators; o->spelling != nullptr; o++)
        starts.start[static_cast<unsigned char>(o->spelling[0])] = true;
    return starts;
}

static constexpr operator_starts_t s_operator_starts = s_make_operator_starts();

// yylex tries these after the operators table, so "+=" is not split into '+' and '='. Each one's
// token code is the character itself.
static const char s_single_chars[] = ";{},:=()[].&!~-+*/%<>^|?$";

// ------------------------------------------------------------ helpers

static char *s_copy(diag_t &d, const char *text, size_t length)
{
    // One byte more than the text for the terminator. The copy goes by length, so zero bytes
    // inside the text are carried over.
    char *copy = static_cast<char *>(std::malloc(length + 1));
    if (copy == nullptr)
        post_error(d, 101);
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

static char *s_copy(diag_t &d, const std::string &text)
{
    return s_copy(d, text.data(), text.size());
}

// Fixed ASCII ranges rather than isalpha: the locale has no say, and bytes above 127 do not start
// an identifier.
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

// The caller must have checked the character with s_hex_digit. Setting bit 0x20 turns an
// upper-case letter into its lower-case one: 'F' is 0x46, becomes 0x66, and 'f' - 'a' + 10 is 15.
static int s_hex_value(int c)
{
    if (s_digit(c))
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// Character at an offset of the input, 0 past its end.
static int s_at(const scan_state_t &S, size_t i)
{
    // The 0 past the end lets the matchers look ahead without bounds checks. A zero byte in the
    // input looks just the same, which is why yylex compares the position with the size to find
    // the real end.
    return i < S.input.size() ? static_cast<unsigned char>(S.input[i]) : 0;
}

// Called by the first yylex after yyrestart. A null input leaves the text empty, so the scanner
// then reports the end at once.
static void s_load(scan_state_t &S)
{
    S.input.clear();
    S.pos = 0;
    S.loaded = true;
    if (S.in == nullptr)
        return;
    char chunk[16384];
    for (;;) {
        size_t n = std::fread(chunk, 1, sizeof chunk, S.in);
        S.input.append(chunk, n);
        // A short count means the end of the file or a read error; ferror after the loop tells the
        // two apart.
        if (n < sizeof chunk)
            break;
    }
    if (std::ferror(S.in)) {
        std::fprintf(stderr, "input in flex scanner failed\n");
        std::fflush(stderr);
        std::exit(2);
    }
}

// Takes the match of `length` bytes at the current position as the current
// token's text, advances past it, counts its line ends in the diagnostic
// position and notes whether it ended a line.
static void s_take(diag_t &d, scan_state_t &S, size_t length)
{
    S.text.assign(S.input, S.pos, length);
    S.pos += length;
    // An empty match leaves the flag as it was, since it has no last character to look at.
    if (length != 0)
        S.bol = S.text[length - 1] == '\n';
    long lines = 0;
    for (char c : S.text) {
        if (c == '\n')
            lines++;
    }
    d.line += lines;
}

static void s_clear_value(hl_value_t &v)
{
    std::memset(&v, 0, sizeof v);
}

// ------------------------------------------------------------ matching

static size_t s_blanks(const scan_state_t &S, size_t i)
{
    while (s_at(S, i) == ' ' || s_at(S, i) == '\t' || s_at(S, i) == '\v')
        i++;
    return i;
}

// Length of a directive keyword line start ("#pragma" or "#line" after
// optional blanks) at the current position, 0 when there is none.
static size_t s_directive_match(const scan_state_t &S, const char *word)
{
    size_t i = s_blanks(S, S.pos);
    if (s_at(S, i) != '#')
        return 0;
    i = s_blanks(S, i + 1);
    size_t n = std::strlen(word);
    if (S.input.compare(i, n, word) != 0)
        return 0;
    return i + n - S.pos;
}

// Length of a quoted literal at `i` with the quote character `q`: items are a
// backslash with any character but a line end, or any character but a
// backslash and the quote; at least one item when `need_item`. 0 when the
// text there is no complete literal.
static size_t s_literal_match(const scan_state_t &S, size_t i, char q, bool need_item)
{
    if (s_at(S, i) != static_cast<unsigned char>(q))
        return 0;
    // Line ends are allowed inside a literal unless a backslash stands right before them. The
    // length returned counts both quotes.
    size_t j = i + 1;
    for (;;) {
        if (j >= S.input.size())
            return 0;
        char c = S.input[j];
        if (c == q)
            break;
        if (c == '\\') {
            if (j + 1 >= S.input.size() || S.input[j + 1] == '\n')
                return 0;
            // The character after the backslash is stepped over unseen, so an escaped quote does
            // not close the literal.
            j += 2;
        } else {
            j++;
        }
    }
    if (need_item && j == i + 1)
        return 0;
    return j + 1 - i;
}

static size_t s_digits(const scan_state_t &S, size_t i)
{
    size_t j = i;
    while (s_digit(s_at(S, j)))
        j++;
    return j - i;
}

// Takes any run of these letters, in any order and number, so "lu" and "uLL" both pass.
static size_t s_int_suffix(const scan_state_t &S, size_t i)
{
    size_t j = i;
    // The test for 0 is needed because strchr also finds the string's own terminator, which would
    // let the loop run on past the end of the input.
    while (s_at(S, j) != 0 && std::strchr("uUlL", s_at(S, j)) != nullptr)
        j++;
    return j - i;
}

static size_t s_float_suffix(const scan_state_t &S, size_t i)
{
    int c = s_at(S, i);
    return (c != 0 && std::strchr("fFlL", c) != nullptr) ? 1 : 0;
}

// Length of an exponent with its sign, or 0 when no digit follows. For "1e" the 'e' is thus left
// for the next token, and the text scans as the integer 1 and the identifier e.
static size_t s_exponent(const scan_state_t &S, size_t i)
{
    if (s_at(S, i) != 'e' && s_at(S, i) != 'E')
        return 0;
    size_t j = i + 1;
    if (s_at(S, j) == '+' || s_at(S, j) == '-')
        j++;
    size_t d = s_digits(S, j);
    return d == 0 ? 0 : j + d - i;
}

// Longest integer-constant match at `i` (hex, binary, octal, decimal).
static size_t s_integer_match(const scan_state_t &S, size_t i)
{
    // The three forms are tried in turn and the longest wins. "0x" without a hex digit and "0b2"
    // fail the prefixed forms and match just the "0", leaving the letter to begin an identifier.
    size_t best = 0;
    if (s_at(S, i) == '0' && (s_at(S, i + 1) == 'x' || s_at(S, i + 1) == 'X') &&
        s_hex_digit(s_at(S, i + 2))) {
        size_t j = i + 2;
        while (s_hex_digit(s_at(S, j)))
            j++;
        best = j + s_int_suffix(S, j) - i;
    }
    if (s_at(S, i) == '0' && (s_at(S, i + 1) == 'b' || s_at(S, i + 1) == 'B') &&
        (s_at(S, i + 2) == '0' || s_at(S, i + 2) == '1')) {
        size_t j = i + 2;
        while (s_at(S, j) == '0' || s_at(S, j) == '1')
            j++;
        size_t n = j + s_int_suffix(S, j) - i;
        if (n > best)
            best = n;
    }
    // This form takes 8 and 9 even after a leading zero, so "08" is one token of length 2.
    size_t d = s_digits(S, i);
    if (d != 0) {
        size_t n = d + s_int_suffix(S, i + d);
        if (n > best)
            best = n;
    }
    return best;
}

// Longest floating-constant match at `i`.
static size_t s_float_match(const scan_state_t &S, size_t i)
{
    // For "1.5e+2L" there is one digit before the point and one after, so j starts at 3; the
    // exponent adds 3 and the suffix 1, which gives 7.
    size_t best = 0;
    size_t d = s_digits(S, i);
    // Digits with an exponent and no point, as in "1e5". Digits alone are left to s_integer_match.
    if (d != 0) {
        size_t e = s_exponent(S, i + d);
        if (e != 0)
            best = d + e + s_float_suffix(S, i + d + e);
    }
    if (s_at(S, i + d) == '.') {
        size_t f = s_digits(S, i + d + 1);
        // A point needs a digit on at least one side: "1." and ".5" match, a lone "." does not.
        if (f != 0 || d != 0) {
            size_t j = i + d + 1 + f;
            j += s_exponent(S, j);
            j += s_float_suffix(S, j);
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
    // An L suffix settles the type whatever the value, so "1L" is already long.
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
    // Decimal constants without a suffix get signed types alone: 200 exceeds 0x7F and becomes type
    // 2, while 0xC8, the same value, becomes type 1 below.
    if (is_decimal) {
        if (value <= 0x7F)
            return 0;
        if (value <= 0x7FFF)
            return 2;
        if (value <= 0x7FFFFF)
            return 4;
        return 6;
    }
    // Hex, binary and octal constants try the signed and then the unsigned type of each width
    // before going wider, so 0xFF is type 1 and 0x8000 is type 3.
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

// Converts the text of an integer constant (upper-cased in place) into the
// value: word 0 the type code, word 1 the value.
static int integer_constant(hl_value_t &v, char *text)
{
    // Upper case leaves one spelling of prefix and suffix to test for. U and L are not hex digits,
    // so the search below can hit nothing but the suffix.
    for (char *p = text; *p != '\0'; p++)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    const char *suffix = std::strpbrk(text, "UL");
    bool is_unsigned = suffix != nullptr && std::strchr(suffix, 'U') != nullptr;
    bool is_long = suffix != nullptr && std::strchr(suffix, 'L') != nullptr;

    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise turn a small constant into the largest one.
    errno = 0;
    unsigned long long n;
    // The "0B" prefix is skipped and base 2 given outright. Base 0 in the other branch reads 0X as
    // hex and a leading 0 as octal, and stops at the first character that does not fit, so "08"
    // yields 0.
    if (text[0] == '0' && text[1] == 'B')
        n = std::strtoull(text + 2, nullptr, 2);
    else
        n = std::strtoull(text, nullptr, 0);
    // Values beyond 32 bits are held at the maximum instead of wrapping: 4294967296 becomes
    // 4294967295.
    uint32_t value = (errno == ERANGE || n > 0xFFFFFFFFull) ? 0xFFFFFFFFu : static_cast<uint32_t>(n);

    // A first digit of 0 marks the hex, binary and octal forms. Plain "0" counts among them too,
    // but gets type 0 either way.
    int code = s_integer_type(value, is_unsigned, is_long, text[0] != '0');
    if (code == 4 && (value & 0x800000u) != 0)
        value |= 0xFF000000u;
    s_clear_value(v);
    v.w[0].i = code;
    v.w[1].i = static_cast<intptr_t>(value);
    return INTEGER_CONSTANT;
}

// strtod stops at the f or L suffix by itself. Word 0 is type code 8 and word 1 the bit pattern of
// the single-precision value, not a number converted to an integer.
static int float_constant(hl_value_t &v, const char *text)
{
    float f = static_cast<float>(std::strtod(text, nullptr));
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    s_clear_value(v);
    v.w[0].i = 8;
    v.w[1].i = static_cast<intptr_t>(bits);
    return FLOATING_CONSTANT;
}

// The value of a character constant; `body` is the text between the quotes.
static int character_constant(diag_t &d, hl_value_t &v, const std::string &body)
{
    // The first character or escape decides the value and the rest is ignored, so 'ab' is 97.
    unsigned value = 0;
    size_t n = body.size();
    if (n > 0 && body[0] != '\\') {
        value = static_cast<unsigned char>(body[0]);
    } else if (n > 1) {
        char c = body[1];
        if (s_digit(c)) {
            // The number of digits is not limited; the mask at the end keeps the low byte, so
            // '\777' is 511 and becomes 255. For '\8' the loop does not run and the value stays 0.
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
                // Unlike in strings, an unknown escape is an error here, and so is \e, which
                // convert_escape_sequences accepts.
                post_error(d, 1103, body.c_str());
                value = 0;
                break;
            }
        }
    }
    s_clear_value(v);
    v.w[0].i = 1;
    v.w[1].i = static_cast<intptr_t>(value & 0xFF);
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
        // A backslash with nothing after it is copied as it is, so the read of the next character
        // stays within the body.
        if (c != '\\' || i >= n) {
            out += c;
            continue;
        }
        char e = body[i++];
        // The letter's case does not matter: \N is a line end just as \n is. The continue
        // statements go on with the while loop, past the code below the switch.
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
            // At most three hex digits are read and the low byte kept: \x4142 takes 414, stores
            // 0x14 and leaves the 2 as an ordinary character.
            for (int k = 0; k < 3 && i < n && s_hex_digit(body[i]); k++)
                v = v * 16 + static_cast<unsigned>(s_hex_value(body[i++]));
            out += static_cast<char>(v & 0xFF);
            continue;
        }
        default:
            break;
        }
        // "\^" with a character makes a control code, the upper-case character less 64: \^a is 65
        // - 64 = 1 and \^[ is 91 - 64 = 27.
        if (e == '^') {
            if (i < n)
                out += static_cast<char>(
                    (std::toupper(static_cast<unsigned char>(body[i++])) - 64) & 0xFF);
            else
                out += '^';
        } else if (e >= '0' && e <= '7') {
            // At most three octal digits including the first: \1234 gives 64 + 16 + 3 = 83, the
            // letter S, followed by a plain 4.
            unsigned v = static_cast<unsigned>(e - '0');
            for (int k = 1; k < 3 && i < n && body[i] >= '0' && body[i] <= '7'; k++)
                v = v * 8 + static_cast<unsigned>(body[i++] - '0');
            out += static_cast<char>(v & 0xFF);
        } else {
            // For any other escape the backslash is dropped and the character kept, which also
            // serves \" and \\.
            out += e;
        }
    }
    return out;
}

// The length goes into word 1 because an escape may have put a zero byte in the text, where strlen
// would stop. The scanner keeps no pointer to the copy in word 0.
static int s_string_token(diag_t &d, hl_value_t &v, const std::string &text)
{
    s_clear_value(v);
    v.w[0].s = s_copy(d, text);
    v.w[1].i = static_cast<intptr_t>(text.size());
    return STRING_LITERAL;
}

// Token of an identifier's text (pattern 9).
static int check_type(unit_t &u, const scan_state_t &S, hl_value_t &v, const char *text)
{
    // The parser keeps the text of every mnemonic, keyword and identifier.
    s_clear_value(v);
    // Mnemonics are tried before keywords inside an assembly block. A name that the device's
    // instruction set lacks falls through, so "int" is still a keyword there.
    if (S.in_asm) {
        InstType type;
        if (mnemonic2type(text, &type, getInstSet(u.device), kBuild.extended_instructions ? 1 : 0)) {
            v.w[0].s = static_cast<char *>(util_kept(s_copy(u.diag, text, std::strlen(text))));
            v.w[1].i = u.diag.line;
            v.w[2].s = static_cast<char *>(util_kept(s_copy(u.diag, u.diag.file)));
            return ASM_MNEMONIC;
        }
    }
    v.w[0].s = static_cast<char *>(util_kept(s_copy(u.diag, text, std::strlen(text))));
    // The null row is left out of the search, as strcmp must not be given its null spelling.
    const keyword_t *end = keywords + sizeof keywords / sizeof keywords[0] - 1;
    const keyword_t *k = std::lower_bound(keywords, end, text, [](const keyword_t &row, const char *t) {
        return std::strcmp(row.spelling, t) < 0;
    });
    if (k != end && std::strcmp(k->spelling, text) == 0)
        return k->token;
    // The order decides who wins a name: keywords, then built-ins, then typedef names, so a
    // typedef cannot hide either of the first two.
    if (const builtin_info_t *b = getBuiltinInfo(text))
        return b->token;
    // Without a lookup function, typedef names come out as plain identifiers.
    if (S.lookup_typedef != nullptr) {
        if (void *type = S.lookup_typedef(u, text)) {
            v.w[1].p = type;
            return TYPEDEF_NAME;
        }
    }
    return IDENTIFIER;
}

// Passes over `length` bytes that make no token (blanks and line ends):
// as s_take, without making them the token's text, which nothing reads
// before the next token is taken.
static void s_skip(diag_t &d, scan_state_t &S, size_t length)
{
    long lines = 0;
    for (size_t i = 0; i < length; i++) {
        if (S.input[S.pos + i] == '\n')
            lines++;
    }
    d.line += lines;
    S.pos += length;
    if (length != 0)
        S.bol = S.input[S.pos - 1] == '\n';
}

// The end of a directive line: its line end counts from here on.
static void s_end_directive(diag_t &d, scan_state_t &S, bool was_directive)
{
    // yylex holds back the line ends it meets in a directive, so the line number stays that of the
    // directive until it has been handled.
    d.line += S.directive_line_ends;
    S.directive_line_ends = 0;
    // Puts back the earlier value rather than false, so the flag ends as it was before the
    // directive.
    S.directive = was_directive;
}

// ------------------------------------------------------------ the scanner

int yylex(hl_value_t *value, unit_t &u)
{
    scan_state_t &S = u.front->scan;
    diag_t &d = u.diag;
    hl_value_t &v = *value;
    if (!S.loaded)
        s_load(S);
    for (;;) {
        // The position stays at the end, so further calls return TOK_EOF again.
        if (S.pos >= S.input.size()) {
            S.text.clear();
            s_clear_value(v);
            return TOK_EOF;
        }
        const size_t p = S.pos;
        const int c = s_at(S, p);

        // Directive lines, recognised only at the beginning of a line.
        if (S.bol) {
            if (size_t n = s_directive_match(S, "pragma")) {
                s_take(d, S, n);
                bool was_directive = S.directive;
                // While this is set, yylex returns line ends as TOK_NEWLINE and leaves the
                // backslashes in string literals alone.
                S.directive = true;
                pragma_t record;
                std::memset(&record, 0, sizeof record);
                int yields = pragma_directive(u, &record);
                s_end_directive(d, S, was_directive);
                if (yields) {
                    std::memcpy(&v, &record, sizeof v);
                    return PRAGMA;
                }
                continue;
            }
            if (size_t n = s_directive_match(S, "line")) {
                s_take(d, S, n);
                bool was_directive = S.directive;
                S.directive = true;
                line_directive(u);
                s_end_directive(d, S, was_directive);
                continue;
            }
        }

        if (s_letter(c)) {
            size_t n = 1;
            while (s_letter(s_at(S, p + n)) || s_digit(s_at(S, p + n)))
                n++;
            // The identifier must be exactly "L"; a longer name that ends in L keeps its quote for
            // the next token.
            if (c == 'L' && n == 1) {
                if (size_t m = s_literal_match(S, p + 1, '\'', true)) {
                    s_take(d, S, m + 1);
                    // Cuts off the L and both quotes: L'x' has 4 characters, so one is taken from
                    // offset 2.
                    return character_constant(d, v, S.text.substr(2, S.text.size() - 3));
                }
            }
            // The colon has to follow directly. As this comes before the keyword tests, "_asm:"
            // inside a block is a label and does not begin another block.
            if (S.in_asm && s_at(S, p + n) == ':') {
                s_take(d, S, n + 1);
                s_clear_value(v);
                v.w[0].s = s_copy(d, S.text.data(), n);
                return ASM_LABEL;
            }
            s_take(d, S, n);
            if (S.text == "_asm") {
                S.in_asm = true;
                s_clear_value(v);
                return ASM_BEGIN;
            }
            if (S.text == "_endasm") {
                S.in_asm = false;
                s_clear_value(v);
                return ASM_END;
            }
            if (S.text == "__LINE__") {
                std::string line = std::to_string(d.line);
                return integer_constant(v, &line[0]);
            }
            if (S.text == "__FILE__")
                return s_string_token(d, v, d.file);
            return check_type(u, S, v, S.text.c_str());
        }

        if (s_digit(c) || (c == '.' && s_digit(s_at(S, p + 1)))) {
            size_t ni = s_integer_match(S, p);
            size_t nf = s_float_match(S, p);
            // A float match counts when it is the longer one: "1e5" matches 1 character as an
            // integer and 3 as a float.
            if (nf > ni) {
                s_take(d, S, nf);
                return float_constant(v, S.text.c_str());
            }
            s_take(d, S, ni);
            // The conversion works in the token's own text, so scan_text shows "0x1f" as "0X1F"
            // afterwards.
            return integer_constant(v, &S.text[0]);
        }

        if (c == '\'') {
            if (size_t m = s_literal_match(S, p, '\'', true)) {
                s_take(d, S, m);
                return character_constant(d, v, S.text.substr(1, S.text.size() - 2));
            }
            // With no complete literal just the apostrophe is dropped and scanning goes on behind
            // it, so 'a without an end yields the identifier a.
            s_take(d, S, 1);
            continue;
        }

        if (c == '"') {
            if (size_t m = s_literal_match(S, p, '"', false)) {
                s_take(d, S, m);
                std::string body = S.text.substr(1, S.text.size() - 2);
                // In a directive the body is kept as written, so that a file name such as
                // "C:\src\x.c" does not lose its backslashes to escapes.
                return s_string_token(d, v, S.directive ? body : convert_escape_sequences(body));
            }
            s_take(d, S, 1);
            continue;
        }

        const bool operator_start = s_operator_starts.start[static_cast<unsigned char>(c)];
        for (const operator_t *o = operator_start ? operators : nullptr;
             o != nullptr && o->spelling != nullptr; o++) {
            if (o->spelling[0] != c)
                continue;
            size_t n = std::strlen(o->spelling);
            if (S.input.compare(p, n, o->spelling) == 0) {
                s_take(d, S, n);
                s_clear_value(v);
                return o->token;
            }
        }
        // strchr would find the terminator for a zero byte, hence the first test; such a byte is
        // skipped below.
        if (c != 0 && std::strchr(s_single_chars, c) != nullptr) {
            s_take(d, S, 1);
            s_clear_value(v);
            v.w[0].i = c;
            return c;
        }

        if (c == '\n' && S.directive) {
            s_take(d, S, 1);
            // Undoes the count made by s_take; s_end_directive adds the line end back once the
            // directive is done.
            d.line--;
            S.directive_line_ends++;
            s_clear_value(v);
            v.w[0].i = TOK_NEWLINE;
            return TOK_NEWLINE;
        }
        // Blanks, line ends, form feeds and every other character; a run of
        // spaces and tabs in one step, as each of them would end here.
        size_t n = 1;
        if (c == ' ' || c == '\t') {
            while (s_at(S, p + n) == ' ' || s_at(S, p + n) == '\t')
                n++;
        }
        // At least one byte is passed, so the loop moves on. Passing blanks clears S.bol, but
        // s_directive_match has already looked beyond the blanks that begin a line.
        s_skip(d, S, n);
    }
}

void yyrestart(unit_t &u, FILE *input)
{
    // A unit that ended inside a directive line left its look-ahead.
    resetlookahead(u);
    scan_state_t &S = u.front->scan;
    // Nothing is read yet; the first yylex loads the file. The line number in the diagnostic
    // position is not touched, so the caller sets it.
    S.in = input;
    S.input.clear();
    S.pos = 0;
    S.loaded = false;
    S.bol = true;
    S.directive = false;
    S.directive_line_ends = 0;
    S.in_asm = false;
}

// ------------------------------------------------------------ dependent files

struct dependent_file_t {
    // The record's own heap copy of the name, released by s_free_path.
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

int yyinitlex(unit_t &u)
{
    scan_state_t &S = u.front->scan;
    // Drops the names of an earlier run, so that a repeated call starts with an empty table.
    hash_free(S.dependent_file_hash, s_free_path);
    S.dependent_file_hash = hash_create(sizeof(dependent_file_t), 0, 32);
    KV_ASSERT(S.dependent_file_hash != nullptr);
    hash_set_hash(S.dependent_file_hash, s_hash_path);
    hash_set_compare(S.dependent_file_hash, s_compare_path);
    return 0;
}

void scan_release(scan_state_t &S)
{
    hash_free(S.dependent_file_hash, s_free_path);
    // Cleared so that scan_add_dependent_file sees that there is no table and makes a new one.
    S.dependent_file_hash = nullptr;
    S.in = nullptr;
    // Swapping with an empty string gives the buffer back, which clear() need not do.
    std::string().swap(S.input);
    S.loaded = false;
    S.pos = 0;
}

void yyuninitlex(unit_t &u)
{
    resetlookahead(u);
    scan_release(u.front->scan);
}

void scan_add_dependent_file(unit_t &u, const char *path)
{
    scan_state_t &S = u.front->scan;
    // Paths may be recorded before yyinitlex has run; the table is then made here.
    if (S.dependent_file_hash == nullptr)
        yyinitlex(u);
    if (hash_find(S.dependent_file_hash, path) != nullptr)
        return;
    dependent_file_t *record =
        static_cast<dependent_file_t *>(hash_add(S.dependent_file_hash, path));
    KV_ASSERT(record != nullptr);
    // Must be filled in before the next lookup, as s_compare_path reads it. The list below gets a
    // copy of its own, because this one goes away with the table.
    record->path = strdup(path);
    KV_ASSERT(record->path != nullptr);
    if (u.dependent_files != nullptr) {
        void *item = list_append(u.dependent_files);
        KV_ASSERT(item != nullptr);
        char *copy = strdup(path);
        KV_ASSERT(copy != nullptr);
        // The list item holds a char pointer, so the pointer is stored there and not the
        // characters.
        std::memcpy(item, &copy, sizeof copy);
    }
}

// ------------------------------------------------------------ strstrip

char *strstrip(char *text)
{
    if (text == nullptr)
        return text;
    // The end is trimmed first, so text made of white space alone is down to length 0 before the
    // front is looked at.
    size_t n = std::strlen(text);
    while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1])))
        n--;
    text[n] = '\0';
    size_t start = 0;
    while (start < n && std::isspace(static_cast<unsigned char>(text[start])))
        start++;
    // memmove because source and target overlap; the extra byte is the terminator. For "  a b
    // \t\n" n is 5 and start is 2, so 4 bytes move.
    if (start != 0)
        std::memmove(text, text + start, n - start + 1);
    return text;
}
