// The non-extended build's 24- and 32-bit shifts by a count in the frame
// and its 16-bit shifts by a constant: C fragments compiled through
// kvcc-traditional's selector, their code compared with the rules'
// sequences.
#include "shift16_cases_testutil.h"
#include "shift32_cases_testutil.h"
#include "trad_testutil.h"

namespace shift_wide_trad_tests {

namespace {

const char *const kDecls =
    "#pragma udata access acs\n"
    "near unsigned short long ns; near unsigned long nl; near unsigned int ni; near int nsi;\n"
    "#pragma udata\n"
    "unsigned short long gs; unsigned long gl; unsigned int gi; unsigned char gc;\n"
    "unsigned short long *ps; unsigned long *pl; short long *pss;\n"
    "rom unsigned short long *qs; rom unsigned long *ql;\n";

// Locals: count bytes at frame offsets 0 and 1.
void checkCounts(std::initializer_list<tradtest::Case> cases)
{
    tradtest::check(std::string(kDecls) + "void f(void) { auto unsigned char c0; auto unsigned char c1; ", cases);
}

const char kLoadPs[] = "movff ps; word2 FSR0L; movff ps + 1; word2 FSR0L + 1; ";
const char kLoadPl[] = "movff pl; word2 FSR0L; movff pl + 1; word2 FSR0L + 1; ";
const char kLoadQs[] = "movff qs; word2 TBLPTRL; movff qs + 1; word2 TBLPTRL + 1; ";
const char kLoadQl[] = "movff ql; word2 TBLPTRL; movff ql + 1; word2 TBLPTRL + 1; ";

std::string operator+(const char *a, const std::string &b)
{
    return std::string(a) + b;
}

// A value behind FSR0 or TBLPTR copied into the destination after the
// count (mod 32, the copy keeping Z), then shifted there; the count's
// frame byte is INDF2 at offset 0. A banked destination is selected
// inside the zero test, once.
TEST(ShiftWideTradRules, PointerValueIntoADestination)
{
    checkCounts({
        {"ns = *ps << c1;",
         kLoadPs + std::string("movlw 1; movf PLUSW2, 0, 0; andlw 31; movff POSTINC0; word2 ns; movff POSTINC0; "
                               "word2 ns + 1; movff POSTINC0; word2 ns + 2; bz 7; bcf STATUS, 0, 0; rlcf ns, 1, 0; "
                               "rlcf ns + 1, 1, 0; rlcf ns + 2, 1, 0; decf WREG, 1, 0; bnz -5")},
        {"ns = *ps << c0;",
         kLoadPs + std::string("movf INDF2, 0, 0; andlw 31; movff POSTINC0; word2 ns; movff POSTINC0; word2 ns + 1; "
                               "movff POSTINC0; word2 ns + 2; bz 7; bcf STATUS, 0, 0; rlcf ns, 1, 0; "
                               "rlcf ns + 1, 1, 0; rlcf ns + 2, 1, 0; decf WREG, 1, 0; bnz -5")},
        {"gs = *ps >> c1;",
         kLoadPs + std::string("movlw 1; movf PLUSW2, 0, 0; andlw 31; movff POSTINC0; word2 gs; movff POSTINC0; "
                               "word2 gs + 1; movff POSTINC0; word2 gs + 2; bz 8; movlb high( gs ); "
                               "bcf STATUS, 0, 0; rrcf gs + 2, 1, 1; rrcf gs + 1, 1, 1; rrcf gs, 1, 1; "
                               "decf WREG, 1, 0; bnz -5")},
        {"gs = *qs << c1;",
         kLoadQs + std::string("movlw 1; movf PLUSW2, 0, 0; andlw 31; tblrdpostinc; movff TABLAT; word2 gs; "
                               "tblrdpostinc; movff TABLAT; word2 gs + 1; tblrdpostinc; movff TABLAT; word2 gs + 2; "
                               "bz 8; movlb high( gs ); bcf STATUS, 0, 0; rlcf gs, 1, 1; rlcf gs + 1, 1, 1; "
                               "rlcf gs + 2, 1, 1; decf WREG, 1, 0; bnz -5")},
        {"nl = *ql >> c1;",
         kLoadQl + std::string("movlw 1; movf PLUSW2, 0, 0; andlw 31; tblrdpostinc; movff TABLAT; word2 nl; "
                               "tblrdpostinc; movff TABLAT; word2 nl + 1; tblrdpostinc; movff TABLAT; word2 nl + 2; "
                               "tblrdpostinc; movff TABLAT; word2 nl + 3; bz 8; bcf STATUS, 0, 0; rrcf nl + 3, 1, 0; "
                               "rrcf nl + 2, 1, 0; rrcf nl + 1, 1, 0; rrcf nl, 1, 0; decf WREG, 1, 0; bnz -6")},
        {"gl = *pl << c1;",
         kLoadPl + std::string("movlw 1; movf PLUSW2, 0, 0; andlw 31; movff POSTINC0; word2 gl; movff POSTINC0; "
                               "word2 gl + 1; movff POSTINC0; word2 gl + 2; movff POSTINC0; word2 gl + 3; bz 9; "
                               "movlb high( gl ); bcf STATUS, 0, 0; rlcf gl, 1, 1; rlcf gl + 1, 1, 1; "
                               "rlcf gl + 2, 1, 1; rlcf gl + 3, 1, 1; decf WREG, 1, 0; bnz -6")},
    });
}

// Compound shifts behind FSR0 and in program memory, the pointer back on
// byte 0 afterwards. Left shifts loop the full count (behind FSR0 the
// counter in INDF1); right shifts and the 24-bit left shift in program
// memory take it mod 32. A signed value fills with zeros as well.
TEST(ShiftWideTradRules, CompoundShiftsInPlace)
{
    const std::string fsr0Left24 = "movwf INDF1, 0; bz 9; bcf STATUS, 0, 0; rlcf INDF0, 1, 0; movlw 1; "
                                   "rlcf PLUSW0, 1, 0; movlw 2; rlcf PLUSW0, 1, 0; decf INDF1, 1, 0; bnz -7";
    const std::string fsr0Right24 = "andlw 31; bz 10; movwf INDF1, 0; bcf STATUS, 0, 0; movlw 2; rrcf PLUSW0, 1, 0; "
                                    "movlw 1; rrcf PLUSW0, 1, 0; rrcf INDF0, 1, 0; decf INDF1, 1, 0; bnz -7";
    const std::string romLeft32 = "bz 18; bcf STATUS, 0, 0; tblrd; rlcf TABLAT, 1, 0; tblwtpostinc; tblrd; "
                                  "rlcf TABLAT, 1, 0; tblwtpostinc; tblrd; rlcf TABLAT, 1, 0; tblwtpostinc; tblrd; "
                                  "rlcf TABLAT, 1, 0; tblwtpostdec; tblrdpostdec; tblrdpostdec; decf WREG, 1, 0; "
                                  "bnz -16";
    checkCounts({
        {"*ps <<= c1;", kLoadPs + ("movlw 1; movf PLUSW2, 0, 0; " + fsr0Left24)},
        {"*ps <<= c0;", kLoadPs + ("movlw 0; movf PLUSW2, 0, 0; " + fsr0Left24)},
        {"*pl <<= c0;",
         kLoadPl + std::string("movf INDF2, 0, 0; movwf INDF1, 0; bz 11; bcf STATUS, 0, 0; rlcf INDF0, 1, 0; "
                               "movlw 1; rlcf PLUSW0, 1, 0; movlw 2; rlcf PLUSW0, 1, 0; movlw 3; rlcf PLUSW0, 1, 0; "
                               "decf INDF1, 1, 0; bnz -9")},
        {"*ql <<= c1;", kLoadQl + ("movlw 1; movf PLUSW2, 0, 0; " + romLeft32)},
        {"*ql <<= c0;", kLoadQl + ("movf INDF2, 0, 0; " + romLeft32)},
        {"*ps >>= c1;", kLoadPs + ("movlw 1; movf PLUSW2, 0, 0; " + fsr0Right24)},
        {"*pss >>= c1;",
         "movff pss; word2 FSR0L; movff pss + 1; word2 FSR0L + 1; movlw 1; movf PLUSW2, 0, 0; " + fsr0Right24},
        {"*pl >>= c1;",
         kLoadPl + std::string("movlw 1; movf PLUSW2, 0, 0; andlw 31; bz 12; movwf INDF1, 0; bcf STATUS, 0, 0; "
                               "movlw 3; rrcf PLUSW0, 1, 0; movlw 2; rrcf PLUSW0, 1, 0; movlw 1; rrcf PLUSW0, 1, 0; "
                               "rrcf INDF0, 1, 0; decf INDF1, 1, 0; bnz -9")},
        {"*qs <<= c1;",
         kLoadQs + std::string("movlw 1; movf PLUSW2, 0, 0; andlw 31; bz 15; bcf STATUS, 0, 0; tblrd; "
                               "rlcf TABLAT, 1, 0; tblwtpostinc; tblrd; rlcf TABLAT, 1, 0; tblwtpostinc; tblrd; "
                               "rlcf TABLAT, 1, 0; tblwt; tblrdpostdec; tblrdpostdec; decf WREG, 1, 0; bnz -13")},
        {"*qs >>= c1;",
         kLoadQs + std::string("movlw 1; movf PLUSW2, 0, 0; andlw 31; bz 14; tblrdpreinc; tblrdpreinc; "
                               "bcf STATUS, 0, 0; rrcf TABLAT, 1, 0; tblwtpostdec; tblrd; rrcf TABLAT, 1, 0; "
                               "tblwtpostdec; tblrd; rrcf TABLAT, 1, 0; tblwt; decf WREG, 1, 0; bnz -12")},
        {"*ql >>= c1;",
         kLoadQl + std::string("movlw 1; movf PLUSW2, 0, 0; andlw 31; bz 18; tblrdpreinc; tblrdpreinc; tblrdpreinc; "
                               "bcf STATUS, 0, 0; rrcf TABLAT, 1, 0; tblwtpostdec; tblrd; rrcf TABLAT, 1, 0; "
                               "tblwtpostdec; tblrd; rrcf TABLAT, 1, 0; tblwtpostdec; tblrd; rrcf TABLAT, 1, 0; "
                               "tblwt; decf WREG, 1, 0; bnz -16")},
    });
}

// Frame values at offset 0, walked with POSTINC2/POSTDEC2 and FSR2 left as
// found: a 24-bit left shift by 8 (the middle byte kept in PRODH), and a
// 32-bit value shifted into a banked destination by a frame count, not
// masked.
TEST(ShiftWideTradRules, FrameValuesAtOffsetZero)
{
    tradtest::check(std::string(kDecls) + "void f(void) { auto unsigned short long v; ",
                    {{"v <<= 8;", "movf INDF2, 0, 0; clrf POSTINC2, 0; movff INDF2; word2 PRODL + 1; "
                                  "movwf POSTINC2, 0; movff PRODL + 1; word2 POSTDEC2; movf POSTDEC2, 1, 0"}});
    const std::string walk = "movff POSTINC2; word2 gl; movff POSTINC2; word2 gl + 1; movff POSTINC2; word2 gl + 2; "
                             "movff POSTDEC2; word2 gl + 3; movf POSTDEC2, 1, 0; movf POSTDEC2, 1, 0; ";
    tradtest::check(std::string(kDecls) + "void f(void) { auto unsigned long v; auto unsigned char c; ",
                    {{"gl = v << c;", walk + "movlw 4; movf PLUSW2, 0, 0; bz 9; movlb high( gl ); "
                                             "bcf STATUS, 0, 0; rlcf gl, 1, 1; rlcf gl + 1, 1, 1; "
                                             "rlcf gl + 2, 1, 1; rlcf gl + 3, 1, 1; decf WREG, 0, 0; bnz -6"}});
}

// A 32-bit sum in an access-RAM temporary shifted right by a constant in
// place, without BANKSEL: one pass for 1, a counted loop up to 31.
TEST(ShiftWideTradRules, TemporaryShiftedRightByAConstant)
{
    const std::string sum = "movf nl, 0, 0; movlb high( gl ); addwf gl, 0, 1; movwf __tmp_0, 0; movf nl + 1, 0, 0; "
                            "movlb high( gl + 1 ); addwfc gl + 1, 0, 1; movwf __tmp_0 + 1, 0; movf nl + 2, 0, 0; "
                            "movlb high( gl + 2 ); addwfc gl + 2, 0, 1; movwf __tmp_0 + 2, 0; movf nl + 3, 0, 0; "
                            "movlb high( gl + 3 ); addwfc gl + 3, 0, 1; movwf __tmp_0 + 3, 0; ";
    const std::string pass = "bcf STATUS, 0, 0; rrcf __tmp_0 + 3, 1, 0; rrcf __tmp_0 + 2, 1, 0; "
                             "rrcf __tmp_0 + 1, 1, 0; rrcf __tmp_0, 1, 0; ";
    const std::string back = "movff __tmp_0; word2 nl; movff __tmp_0 + 1; word2 nl + 1; movff __tmp_0 + 2; "
                             "word2 nl + 2; movff __tmp_0 + 3; word2 nl + 3";
    checkCounts({
        {"nl = (nl + gl) >> 1;", sum + pass + back},
        {"nl = (nl + gl) >> 31;", sum + "movlw 31; " + pass + "decf WREG, 1, 0; bnz -6; " + back},
    });
}

// 16-bit shifts by 8 to 16 of a value computed into the destination (here
// the complement in place): byte moves for 8 to 10 and 16 (a banked
// destination selected first), a turn in W and a mask for 11 to 15 (the
// operand selected first), and the counted loop for other counts into
// access RAM (10 into access RAM among them).
TEST(ShiftWideTradRules, SixteenBitsByAConstant)
{
    const std::string comN = "movff ni; word2 ni; movff ni + 1; word2 ni + 1; comf ni, 1, 0; comf ni + 1, 1, 0; ";
    const std::string comG = "movff gi; word2 gi; movff gi + 1; word2 gi + 1; movlb high( gi ); comf gi, 1, 1; "
                             "comf gi + 1, 1, 1; movlb high( gi ); ";
    struct Row {
        int count;
        const char *left, *right; // into access RAM ni; into banked gi the same on gi with BANKSEL
    };
    const Row rows[] = {
        {8, "movff N; word2 N + 1; clrf N, A", "movff N + 1; word2 N; clrf N + 1, A"},
        {9, "movff N; word2 N + 1; clrf N, A; bcf STATUS, 0, 0; rlcf N + 1, 1, A",
         "movff N + 1; word2 N; clrf N + 1, A; bcf STATUS, 0, 0; rrcf N, 1, A"},
        {10, nullptr,
         "movff N + 1; word2 N; clrf N + 1, A; bcf STATUS, 0, 0; rrcf N, 1, A; bcf STATUS, 0, 0; rrcf N, 1, A"},
        {11, "movf N, 0, A; clrf N, A; rlcf WREG, 0, 0; rlcf WREG, 0, 0; rlcf WREG, 0, 0; andlw 248; movwf N + 1, A",
         "movf N + 1, 0, A; clrf N + 1, A; rrcf WREG, 0, 0; rrcf WREG, 0, 0; rrcf WREG, 0, 0; andlw 31; movwf N, A"},
        {12, "swapf N, 0, A; clrf N, A; andlw 240; movwf N + 1, A",
         "swapf N + 1, 0, A; clrf N + 1, A; andlw 15; movwf N, A"},
        {13, "swapf N, 0, A; clrf N, A; rlcf WREG, 0, 0; andlw 224; movwf N + 1, A",
         "swapf N + 1, 0, A; clrf N + 1, A; rrcf WREG, 0, 0; andlw 7; movwf N, A"},
        {14, "rrncf N, 0, A; rrncf WREG, 0, 0; clrf N, A; andlw 192; movwf N + 1, A",
         "rlncf N + 1, 0, A; rlncf WREG, 0, 0; clrf N + 1, A; andlw 3; movwf N, A"},
        {15, "rrncf N, 0, A; clrf N, A; andlw 128; movwf N + 1, A",
         "rlncf N + 1, 0, A; clrf N + 1, A; andlw 1; movwf N, A"},
        {16, "clrf N, A; clrf N + 1, A", nullptr},
    };
    // The row's code on the variable v with access bit a.
    auto on = [](const char *code, const char *v, const char *a) {
        std::string s = code;
        for (size_t at; (at = s.find('N')) != std::string::npos;)
            s.replace(at, 1, v);
        for (size_t at; (at = s.find(", A")) != std::string::npos;)
            s.replace(at, 3, std::string(", ") + a);
        return s;
    };
    for (const Row &r : rows) {
        const std::string k = std::to_string(r.count);
        if (r.left != nullptr)
            checkCounts({{("ni = ~ni << " + k + ";").c_str(), comN + on(r.left, "ni", "0")},
                         {("gi = ~gi << " + k + ";").c_str(), comG + on(r.left, "gi", "1")}});
        if (r.right != nullptr)
            checkCounts({{("ni = ~ni >> " + k + ";").c_str(), comN + on(r.right, "ni", "0")},
                         {("gi = ~gi >> " + k + ";").c_str(), comG + on(r.right, "gi", "1")}});
    }
    const std::string loop = "bcf STATUS, 0, 0; rlcf ni, 1, 0; rlcf ni + 1, 1, 0; decf WREG, 0, 0; bnz -4";
    checkCounts({
        {"ni = ~ni << 10;", comN + "movlw 10; " + loop},
        {"gi = ~gi << 10;", comG + "movff gi; word2 gi + 1; clrf gi, 1; bcf STATUS, 0, 0; rlcf gi + 1, 1, 1; "
                                   "bcf STATUS, 0, 0; rlcf gi + 1, 1, 1"},
        {"ni = ~ni << 3;", comN + "movlw 3; " + loop},
        {"ni = ~ni << 5;", comN + "movlw 5; " + loop},
        // A count the front end leaves to the selector that comes out 0
        // shifts nothing (the loop would otherwise run 256 times).
        {"ni = ~ni << (gc % 1);", comN.substr(0, comN.size() - 2)},
        {"ni = ~ni >> (gc % 1);", comN.substr(0, comN.size() - 2)},
        {"nsi = ~nsi >> 15;", "movff nsi; word2 nsi; movff nsi + 1; word2 nsi + 1; comf nsi, 1, 0; "
                              "comf nsi + 1, 1, 0; rlncf nsi + 1, 0, 0; clrf nsi + 1, 0; andlw 1; movwf nsi, 0"},
    });
}

// A 16-bit value computed into access RAM shifted in place by a constant
// kid that no byte rule serves: MOVLW the count, then the carry-clear
// rotate loop.
TEST(ShiftWideTradRules, SixteenBitsByAConstantKidInPlace)
{
    const std::string comN = "movff ni; word2 ni; movff ni + 1; word2 ni + 1; comf ni, 1, 0; comf ni + 1, 1, 0; ";
    checkCounts({
        {"ni = ~ni << 10;",
         comN + "movlw 10; bcf STATUS, 0, 0; rlcf ni, 1, 0; rlcf ni + 1, 1, 0; decf WREG, 0, 0; bnz -4"},
        {"ni = ~ni >> 3;",
         comN + "movlw 3; bcf STATUS, 0, 0; rrcf ni + 1, 1, 0; rrcf ni, 1, 0; decf WREG, 0, 0; bnz -4"},
    });
}

} // namespace

// The rows both builds select by the same rule lines.
TEST(ShiftWideTradRules, BothBuilds)
{
    shift16cases::check_this_build();
}

// The 24- and 32-bit rows both builds select by the same rule lines.
TEST(ShiftWideTradRules, BothBuilds32)
{
    shift32cases::check_this_build();
}

} // namespace shift_wide_trad_tests
