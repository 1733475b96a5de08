#include "scan_testutil.h"

#include <cstring>
#include <vector>

namespace scan_tests {

namespace {

using scantest::run;

// The inputs are C++ literals, so their backslashes are doubled: "'\\q'" is the four characters
// '\q' to the scanner.
struct scan_case {
    const char *input;
    const char *tokens;
};

// EXPECT_EQ does not stop at a failure, so the remaining cases still run, and the message names
// the input that failed.
void expect_cases(const std::vector<scan_case> &cases)
{
    for (const scan_case &c : cases)
        EXPECT_EQ(run(c.input), c.tokens) << "input: " << c.input;
}

TEST(Scan, IntegerConstantsAndTheirTypes)
{
    // The pairs sit at the limits between types: 127 is type 0 and 128 type 2, while 0xFF fits
    // type 1 since it is not decimal. Values above 32 bits are expected to stop at 4294967295.
    expect_cases({
        {"0x1FUL", "I7:31"},
        {"0x1F", "I0:31"},
        {"255", "I2:255"},
        {"0xFF", "I1:255"},
        {"255u", "I1:255"},
        {"40000", "I4:40000"},
        {"0b101", "I0:5"},
        {"0B11u", "I1:3"},
        {"08", "I0:0"},
        {"017", "I0:15"},
        {"0777", "I2:511"},
        {"1L", "I6:1"},
        {"1lu", "I7:1"},
        {"1uLL", "I7:1"},
        {"0", "I0:0"},
        {"127 128", "I0:127 I2:128"},
        {"0x8000", "I3:32768"},
        {"0x123456", "I4:1193046"},
        {"0x800000", "I5:8388608"},
        {"8388608", "I6:8388608"},
        {"100000u", "I5:100000"},
        {"0x7FFFFFFF", "I6:2147483647"},
        {"0x80000000", "I7:2147483648"},
        {"4294967296", "I6:4294967295"},
        {"0x1ffffffffu", "I7:4294967295"},
        {"0x", "I0:0 id(x)"},
        {"0b2", "I0:0 id(b2)"},
        {"1e", "I0:1 id(e)"},
    });
}

TEST(Scan, FloatingConstants)
{
    // In "1.5e" and "1.5fL" the letter left over must come back as an identifier, which shows
    // where the match ended.
    expect_cases({
        {"1.5", "F8:1.5"},
        {".5", "F8:0.5"},
        {"1.", "F8:1"},
        {"1e5", "F8:100000"},
        {"1.5f", "F8:1.5"},
        {"1.5e+2L", "F8:150"},
        {"2E-1F", "F8:0.2"},
        {"08.5", "F8:8.5"},
        {"1.5e", "F8:1.5 id(e)"},
        {"1.5fL", "F8:1.5 id(L)"},
    });
    // The value word is the float's bits.
    EXPECT_EQ(run("0.1"), "F8:0.1");
}

TEST(Scan, CharacterConstants)
{
    // Octal and hex escapes take as many digits as there are and keep the low byte, so both '\777'
    // and '\x1FF', each 511, give 255.
    expect_cases({
        {"'a'", "I1:97"},
        {"'ab'", "I1:97"},
        {"L'x'", "I1:120"},
        {"'\\q'", "#1103 I1:0"},
        {"'\\e'", "#1103 I1:0"},
        {"'\\n' '\\t' '\\r' '\\a' '\\b' '\\f' '\\v'", "I1:10 I1:9 I1:13 I1:7 I1:8 I1:12 I1:11"},
        {"'\\'' '\\\"' '\\?' '\\\\'", "I1:39 I1:34 I1:63 I1:92"},
        {"'\\101' '\\0' '\\8' '\\777'", "I1:65 I1:0 I1:0 I1:255"},
        {"'\\x41' '\\x' '\\x1FF'", "I1:65 I1:0 I1:255"},
        {"'\\na'", "I1:10"},
        {"''", ""},           // no item: both apostrophes are skipped
        {"'a", "id(a)"},      // no closing apostrophe
        {"L", "id(L)"},
    });
}

TEST(Scan, StringLiteralsAndEscapes)
{
    // Bytes that do not print appear as a backslash and two hex digits. In "\x4142" three digits
    // are read, 0x414 is cut to 0x14, and the 2 remains, which makes a length of 2.
    expect_cases({
        {"\"a\\x41\\e\"", "s(aA\\1B)/3"},
        {"\"\\X41\\E\"", "s(A\\1B)/2"},
        {"\"\\a\\b\\f\\n\\r\\t\\v\"", "s(\\07\\08\\0C\\0A\\0D\\09\\0B)/7"},
        {"\"\\x4142\"", "s(\\142)/2"},
        {"\"\\x\"", "s(\\00)/1"},
        {"\"\\101\\1234\"", "s(AS4)/3"},
        {"\"\\^a\\^[\"", "s(\\01\\1B)/2"},
        {"\"\\q\\\"\\'\\\\\"", "s(q\"'\\5C)/4"},
        {"\"a\\0b\"", "s(a\\00b)/3"},
        {"\"\"", "s()/0"},
        {"\"a\" \"b\"", "s(a)/1 s(b)/1"},
        // An escape at the very end stays inside the literal.
        {"\"ab\\^\" x", "s(ab^)/3 id(x)"},
        {"\"\\^\"", "s(^)/1"},
        // A literal may span lines; one that cannot be completed is skipped.
        {"\"a\nb\" __LINE__", "s(a\\0Ab)/3 I0:2"},
        {"\"abc\nx", "id(abc) id(x)"},
        {"\"a\\\nb\"", "id(a) id(b)"},
    });
}

TEST(Scan, Keywords)
{
    // The token codes are written as plain numbers, so a change of a value in the token list shows
    // up here.
    static const struct {
        const char *spelling;
        int token;
    } keywords[] = {
        {"auto", 287},   {"break", 313},  {"case", 304},     {"char", 289},     {"const", 297},
        {"continue", 312}, {"default", 305}, {"do", 309},    {"double", 296},   {"else", 315},
        {"enum", 302},   {"extern", 285}, {"far", 807},      {"float", 295},    {"for", 310},
        {"goto", 311},   {"if", 306},     {"int", 291},      {"long", 292},     {"near", 806},
        {"overlay", 316}, {"ram", 808},   {"register", 288}, {"return", 314},   {"rom", 809},
        {"short", 290},  {"signed", 293}, {"sizeof", 261},   {"static", 286},   {"struct", 300},
        {"switch", 307}, {"typedef", 284}, {"union", 301},   {"unsigned", 294}, {"void", 299},
        {"volatile", 298}, {"while", 308},
    };
    // Input and expectation grow from the same row, so the two cannot get out of step when a
    // keyword is added.
    std::string input, expected;
    for (const auto &k : keywords) {
        input += std::string(k.spelling) + " ";
        if (!expected.empty())
            expected += " ";
        expected += std::to_string(k.token) + "(" + k.spelling + ")";
    }
    EXPECT_EQ(run(input), expected);
    expect_cases({
        {"Int WHILE _if if_", "id(Int) id(WHILE) id(_if) id(if_)"},
        {"__builtin_enum_label __builtin_ittype", "2001(__builtin_enum_label) 2002(__builtin_ittype)"},
    });
}

TEST(Scan, OperatorsPunctuationAndSkippedCharacters)
{
    // Runs of operator characters check the longest match: "a+++b" must split into ++ and +, and
    // "...." into the ellipsis and a single point.
    expect_cases({
        {"-> ++ -- << >> <= >= == != && || *= /= %= += -= <<= >>= &= ^= |= :: ...",
         "262 263 264 265 266 267 268 269 270 271 272 273 274 275 276 277 278 279 280 281 282 "
         "701 303"},
        {"; { } , : = ( ) [ ] . & ! ~ - + * / % < > ^ | ? $",
         "';' '{' '}' ',' ':' '=' '(' ')' '[' ']' '.' '&' '!' '~' '-' '+' '*' '/' '%' '<' '>' "
         "'^' '|' '?' '$'"},
        {"a+++b", "id(a) 263 '+' id(b)"},
        {"x<<=y", "id(x) 278 id(y)"},
        {"....", "303 '.'"},
        {"a::b", "id(a) 701 id(b)"},
        {"@ ` \\ \r \x01 \f \v # a", "id(a)"},
        {"_foo1 abc123 _", "id(_foo1) id(abc123) id(_)"},
        {"default: x ? y:z", "305(default) ':' id(x) '?' id(y) ':' id(z)"},
    });
}

TEST(Scan, InlineAssembly)
{
    // M shows a mnemonic with its line and file, L a label. The same words are scanned after
    // _endasm as well, where movlw is an identifier and "loop:" a name and a colon.
    expect_cases({
        {"_asm movlw 5 loop: MOVLW int bra loop _endasm movlw loop:",
         "ASM M(movlw,1,t.c) I0:5 L(loop) M(MOVLW,1,t.c) 291(int) M(bra,1,t.c) id(loop) ENDASM "
         "id(movlw) id(loop) ':'"},
        {"_asm\nnop\n  addfsr\n_endasm", "ASM M(nop,2,t.c) M(addfsr,3,t.c) ENDASM"},
        {"_asm x: _asm: _endasm _asm:", "ASM L(x) L(_asm) ENDASM ASM ':'"},
        {"_asmx _endasm_ __LINE__x", "id(_asmx) id(_endasm_) id(__LINE__x)"},
        {"_asm a::b", "ASM L(a) ':' id(b)"},
    });
}

TEST(Scan, LineAndFileNames)
{
    std::string lines(199, '\n');
    EXPECT_EQ(run(lines + "__LINE__"), "I2:200");
    expect_cases({
        {"__FILE__", "s(t.c)/3"},
        {"#line 7 \"C:\\src\\x.c\"\n__FILE__ __LINE__", "s(C:\\5Csrc\\5Cx.c)/10 I0:7"},
        // The preprocessor's backslash pairs in a marker's name stand for one character.
        {"#line 7 \"C:\\\\a\\\"b.c\"\n__FILE__", "s(C:\\5Ca\"b.c)/8"},
        {"'a\nb' __LINE__", "I1:97 I0:2"},
        {"a\n\nb __LINE__", "id(a) id(b) I0:3"},
    });
}

TEST(Scan, DirectivesOnlyAtTheBeginningOfALine)
{
    // In the first case the '#' does not begin the line, so it is skipped like a stray character
    // and the words after it are ordinary identifiers.
    expect_cases({
        {"x #pragma list\n", "id(x) id(pragma) id(list)"},
        {"  #  pragma list\ny", "id(y)"},
        {"\t#\tline 5\n__LINE__", "I0:5"},
        {"x\n#pragma list\ny", "id(x) id(y)"},
        {"#define x", "id(define) id(x)"},
        {"# 5 \"f\"", "I0:5 s(f)/1"},
    });
}

TEST(Scan, TypedefNamesFromTheTypedefTable)
{
    scantest::options opt;
    opt.setup = [](unit_t &u) {
        u.front->scan.lookup_typedef = [](unit_t &, const char *name) -> void * {
            // Static, because the token still points to it after the function has returned.
            static char type[] = "TYPE";
            return std::strcmp(name, "myint") == 0 ? type : nullptr;
        };
    };
    EXPECT_EQ(run("myint x int", opt), "T(myint,TYPE) id(x) 291(int)");
}

TEST(Scan, EndOfInput)
{
    expect_cases({{"", ""}, {"   \n\n", ""}});
    // A zero byte is skipped like any other stray character.
    EXPECT_EQ(run(std::string("a\0b", 3)), "id(a) id(b)");
}

TEST(Scan, ReadErrorEndsTheProgramWithStatus2)
{
    scantest::options opt;
    opt.path = "/"; // a directory opens but cannot be read
    // Capturing must begin before the run, as the message is written while the scanner loads its
    // input.
    testing::internal::CaptureStderr();
    std::string out = run("", opt);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, " EXIT2");
    EXPECT_EQ(err, "input in flex scanner failed\n");
}

TEST(Scan, StrstripRemovesWhiteSpaceAtBothEnds)
{
    struct {
        const char *in, *out;
    } cases[] = {{"  a b \t\n", "a b"}, {"", ""}, {" \t ", ""}, {"x", "x"}, {"\vx y", "x y"}};
    for (auto &c : cases) {
        // strstrip writes into its argument, so each case gets a writable copy with its
        // terminator.
        std::vector<char> buf(c.in, c.in + std::strlen(c.in) + 1);
        EXPECT_STREQ(strstrip(buf.data()), c.out);
        // The second call gets text that is already stripped and must still return the start of
        // the buffer.
        EXPECT_EQ(strstrip(buf.data()), buf.data());
    }
}

// Two units scanned side by side, a token of one, then a token of the
// other: each keeps its input, position, line count and assembly state.
TEST(Scan, TwoUnitsSideBySide)
{
    // The streams opened below read straight from these strings, so the strings have to live until
    // the files are closed.
    const std::string texts[2] = {"_asm\nnop\n_endasm __LINE__", "nop\n\n\n__LINE__ x"};
    unit_t units[2];
    FILE *in[2];
    std::string tokens[2];
    for (int i = 0; i < 2; i++) {
        unit_open_rooms(units[i]);
        units[i].device = scantest::rusk_device();
        // yyrestart does not set the line, so counting begins at whatever number is put here.
        units[i].diag.line = 1;
        units[i].diag.file = i == 0 ? "a.c" : "b.c";
        yyinitlex(units[i]);
        in[i] = fmemopen(const_cast<char *>(texts[i].data()), texts[i].size(), "r");
        yyrestart(units[i], in[i]);
    }
    // Ends after a round in which both units return 0. The unit that finishes first is asked again
    // in later rounds and must go on returning 0.
    for (bool more = true; more;) {
        more = false;
        for (int i = 0; i < 2; i++) {
            hl_value_t v;
            if (int t = yylex(&v, units[i])) {
                tokens[i] += (tokens[i].empty() ? "" : " ") + scantest::token_text(v, t);
                more = true;
            }
        }
    }
    // The word nop is a mnemonic in the first unit and an identifier in the second, so the
    // assembly state is not shared; the numbers 3 and 4 show the same for the line counts.
    EXPECT_EQ(tokens[0], "ASM M(nop,2,a.c) ENDASM I0:3");
    EXPECT_EQ(tokens[1], "id(nop) I0:4 id(x)");
    for (int i = 0; i < 2; i++) {
        // The scanner lets go of the file before it is closed.
        yyuninitlex(units[i]);
        std::fclose(in[i]);
        unit_close_rooms(units[i]);
    }
}

} // namespace

} // namespace scan_tests
