// Calls, arguments and returns compiled from C: the code of each statement
// against the rule tables. Arguments go on the software stack through
// POSTINC1, the last argument first (the parameter at the frame's lowest
// offset), and are popped by the caller.
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"

namespace call_tests {

namespace {

// Variables declared `near` are reached with access bit 0, while the others need a movlb before an
// instruction that holds an 8-bit file address; MOVFF holds the whole address and needs neither.
// The large structs sit on the edges of the emitted steps: 64 and 126 bytes for ADDFSR and SUBFSR,
// whose literal ends at 63, and 256 and 300 bytes for a loop counted in one byte. A changed size
// or parameter list here changes the pops and copies expected below.
const char kDecls[] =
    "extern near unsigned char b; extern near unsigned int w; extern near unsigned short long l;\n"
    "extern near unsigned long q; extern unsigned char B; extern unsigned int W; extern unsigned long Q;\n"
    "extern rom unsigned int rw;\n"
    "void v0(void); void v1(unsigned char); void v2(unsigned int); void v3(unsigned short long);\n"
    "void v4(unsigned long); void v12(unsigned char, unsigned int); void vp(unsigned char *);\n"
    "unsigned char c0(void); unsigned int i0(void); unsigned short long l0(void); unsigned long q0(void);\n"
    "struct S6 { unsigned char a[6]; } s6, s6b; struct S8 { unsigned char a[8]; } s8;\n"
    "struct S6 st6(void); struct S8 st8(unsigned char, unsigned int); struct S6 st6x(struct S8, unsigned int);\n"
    "struct S6 st6p(struct S6, unsigned char); void vs(struct S6); struct S6 rom rs6, *rp6;\n"
    "struct B64 { unsigned char a[64]; } b64; struct B126 { unsigned char a[126]; } b126;\n"
    "void v64(struct B64); void v126(struct B126);\n"
    "struct B256 { unsigned char a[256]; } rom r256; struct B300 { unsigned char a[300]; } rom r300;\n"
    "void v256(struct B256); void v300(struct B300);\n"
    "void (*fp)(void); far void (*ffp)(void); unsigned char (*cfp)(unsigned char);\n";

// Here a case's body is the statements of one function compiled after kDecls, so a case may
// declare locals of its own; a case that depends on a return type or on parameters goes through
// checkFunctions instead.
const rulestest::Bodies checkBodies{kDecls};

// Each case's `body` is whole functions after the declarations: their whole
// code, lines joined by "; ", holds `code`.
void checkFunctions(std::initializer_list<rulestest::Case> cases)
{
    // Newlines become "; " so that one expected string can span several instructions. The
    // replacement brings in no newline, so a search that restarts from the front still comes to an
    // end.
    for (const rulestest::Case &c : cases) {
        std::string all = rulestest::generate(std::string(kDecls) + c.body);
        for (size_t at; (at = all.find('\n')) != std::string::npos;)
            all.replace(at, 1, "; ");
        // A search, not a comparison: entry and exit code may surround the match. An expected
        // string therefore says nothing about what follows it, which is why the return cases run
        // up to their final bra.
        EXPECT_NE(all.find(c.code), std::string::npos) << c.what << ": " << c.body << "\n" << all;
    }
}

// The pop after each call has to equal the bytes pushed before it, or FSR1 drifts with every call.
// A widened argument counts at the parameter's width: the byte `b` passed to v4 pushes itself and
// three cleared bytes, and four are popped.
TEST(CallRules, ArgumentsOfEveryWidth)
{
    // In the expected text `word2` is the second word of a two-word instruction and holds its
    // destination or the rest of its address. The last operand of a file instruction is the access
    // bit, 1 for banked. Constants show in decimal, low byte first: 0x1234 is 52 (0x34) and then
    // 18 (0x12), and 0xFF00FFFF becomes SETF, SETF, CLRF, SETF. With access bit 0 a small file
    // address such as the 1 in `movwf 1, 0` is an offset from FSR2, so the store and the movsf
    // name the same slot.
    checkBodies({
        {"no arguments: nothing popped", "v0();", "call v0, 0; word2 v0"},
        {"byte 0", "v1(0);", "clrf POSTINC1, 0; call v1, 0; word2 v1; subfsr 1, 1"},
        {"byte 255", "v1(255);", "setf POSTINC1, 0; call v1, 0; word2 v1; subfsr 1, 1"},
        {"other byte", "v1(7);", "movlw 7; movwf POSTINC1, 0; call v1, 0; word2 v1; subfsr 1, 1"},
        {"banked byte: no BANKSEL", "v1(B);", "movff B; word2 POSTINC1; call v1, 0; word2 v1; subfsr 1, 1"},
        {"byte in W", "v1(c0());", "call c0, 0; word2 c0; movwf POSTINC1, 0; call v1, 0; word2 v1; subfsr 1, 1"},
        {"frame slot", "unsigned char x; x = b; v1(x);",
         "movf b, 0, 0; movwf 1, 0; movsf 1; word2 POSTINC1; call v1, 0; word2 v1; subfsr 1, 1"},
        {"16-bit constant", "v2(0x1234);",
         "movlw 52; movwf POSTINC1, 0; movlw 18; movwf POSTINC1, 0; call v2, 0; word2 v2; subfsr 1, 2"},
        {"16-bit banked variable", "v2(W);",
         "movff W; word2 POSTINC1; movff W + 1; word2 POSTINC1; call v2, 0; word2 v2; subfsr 1, 2"},
        {"byte widened to 16 bits", "v2(b);",
         "movf b, 0, 0; movwf POSTINC1, 0; clrf POSTINC1, 0; call v2, 0; word2 v2; subfsr 1, 2"},
        {"16 bits from program memory", "v2(rw);",
         "movlw rw; movwf TBLPTRL, 0; movlw high( rw ); movwf TBLPTRL + 1, 0; tblrdpostinc; movff TABLAT; "
         "word2 POSTINC1; tblrdpostinc; movff TABLAT; word2 POSTINC1; call v2, 0; word2 v2; subfsr 1, 2"},
        {"16-bit result pushed", "v2(i0());",
         "call i0, 0; word2 i0; movff PRODL; word2 POSTINC1; movff PRODL + 1; word2 POSTINC1; call v2, 0; "
         "word2 v2; subfsr 1, 2"},
        {"24-bit variable", "v3(l);",
         "movff l; word2 POSTINC1; movff l + 1; word2 POSTINC1; movff l + 2; word2 POSTINC1; call v3, 0; "
         "word2 v3; subfsr 1, 3"},
        {"24-bit constant", "v3(0x123456);",
         "movlw 86; movwf POSTINC1, 0; movlw 52; movwf POSTINC1, 0; movlw 18; movwf POSTINC1, 0; call v3, 0; "
         "word2 v3; subfsr 1, 3"},
        {"32-bit banked variable", "v4(Q);",
         "movff Q; word2 POSTINC1; movff Q + 1; word2 POSTINC1; movff Q + 2; word2 POSTINC1; movff Q + 3; "
         "word2 POSTINC1; call v4, 0; word2 v4; subfsr 1, 4"},
        {"32-bit constant 0xFF00FFFF", "v4(0xFF00FFFF);",
         "setf POSTINC1, 0; setf POSTINC1, 0; clrf POSTINC1, 0; setf POSTINC1, 0; call v4, 0; word2 v4; "
         "subfsr 1, 4"},
        {"address widened to 32 bits: fourth byte 0", "v4(&b);",
         "movlw b; movwf POSTINC1, 0; movlw high( b ); movwf POSTINC1, 0; clrf POSTINC1, 0; clrf POSTINC1, 0; "
         "call v4, 0; word2 v4; subfsr 1, 4"},
        {"byte widened to 32 bits", "v4(b);",
         "movff b; word2 POSTINC1; clrf POSTINC1, 0; clrf POSTINC1, 0; clrf POSTINC1, 0; call v4, 0; "
         "word2 v4; subfsr 1, 4"},
        {"the last argument is pushed first", "v12(b, w);",
         "movff w; word2 POSTINC1; movff w + 1; word2 POSTINC1; movff b; word2 POSTINC1; call v12, 0; "
         "word2 v12; subfsr 1, 3"},
        {"address of a frame slot, as a math argument: FSR2H as it is", "unsigned char a[3]; vp(a);",
         "movf FSR2L, 0, 0; addlw 1; movwf POSTINC1, 0; movff FSR2H; word2 POSTINC1; call vp, 0; word2 vp; "
         "subfsr 1, 2"},
    });
}

// A RAM aggregate costs one MOVFF per byte, while one in program memory is read through TBLPTR in
// a loop. W can be the loop's counter because neither the table read nor MOVFF changes it.
TEST(CallRules, AggregateArguments)
{
    // The loop decrements before it tests, so a counter of 0 wraps to 255 and gives 256 passes.
    // For 300 bytes a second loop with a count of 44 goes on where TBLPTR stands, and the pops add
    // up to the same size: four times 63, then 48. In the last case the result's region is popped
    // before the argument is pushed, and the pushes write over those same stack bytes, so the
    // value has to be in the temporary by then.
    checkBodies({
        {"from RAM", "vs(s6);",
         "movff s6; word2 POSTINC1; movff s6 + 1; word2 POSTINC1; movff s6 + 2; word2 POSTINC1; movff s6 + 3; "
         "word2 POSTINC1; movff s6 + 4; word2 POSTINC1; movff s6 + 5; word2 POSTINC1; call vs, 0; word2 vs; "
         "subfsr 1, 6"},
        {"through FSR0: every byte through POSTINC0", "struct S6 *p; vs(*p);",
         "movsf 1; word2 FSR0L; movsf 2; word2 FSR0L + 1; movff POSTINC0; word2 POSTINC1; movff POSTINC0; "
         "word2 POSTINC1; movff POSTINC0; word2 POSTINC1; movff POSTINC0; word2 POSTINC1; movff POSTINC0; "
         "word2 POSTINC1; movff POSTINC0; word2 POSTINC1; call vs, 0; word2 vs; subfsr 1, 6"},
        {"from program memory: a loop counted in W", "vs(rs6);",
         "movlw rs6; movwf TBLPTRL, 0; movlw high( rs6 ); movwf TBLPTRL + 1, 0; movlw 6; tblrdpostinc; "
         "movff TABLAT; word2 POSTINC1; decf WREG, 0, 0; bnz -4; call vs, 0; word2 vs; subfsr 1, 6"},
        {"through a program-memory pointer", "vs(*rp6);",
         "movff rp6; word2 TBLPTRL; movff rp6 + 1; word2 TBLPTRL + 1; movlw 6; tblrdpostinc; movff TABLAT; "
         "word2 POSTINC1; decf WREG, 0, 0; bnz -4; call vs, 0; word2 vs; subfsr 1, 6"},
        {"256 bytes from program memory: the counter starts at 0", "v256(r256);",
         "movlw r256; movwf TBLPTRL, 0; movlw high( r256 ); movwf TBLPTRL + 1, 0; movlw 0; tblrdpostinc; "
         "movff TABLAT; word2 POSTINC1; decf WREG, 0, 0; bnz -4; call v256, 0; word2 v256; subfsr 1, 63; "
         "subfsr 1, 63; subfsr 1, 63; subfsr 1, 63; subfsr 1, 4"},
        // More than 256 bytes: one loop per 256 bytes, so that all that is
        // popped was pushed.
        {"300 bytes from program memory: every byte pushed", "v300(r300);",
         "movlw r300; movwf TBLPTRL, 0; movlw high( r300 ); movwf TBLPTRL + 1, 0; movlw 0; tblrdpostinc; "
         "movff TABLAT; word2 POSTINC1; decf WREG, 0, 0; bnz -4; movlw 44; tblrdpostinc; movff TABLAT; "
         "word2 POSTINC1; decf WREG, 0, 0; bnz -4; call v300, 0; word2 v300; subfsr 1, 63; subfsr 1, 63; "
         "subfsr 1, 63; subfsr 1, 63; subfsr 1, 48"},
        {"an aggregate result as an argument goes through a temporary", "vs(st6());",
         "addfsr 1, 6; call st6, 0; word2 st6; movff POSTINC0; word2 __tmp_0; movff POSTINC0; word2 __tmp_0 + 1; "
         "movff POSTINC0; word2 __tmp_0 + 2; movff POSTINC0; word2 __tmp_0 + 3; movff POSTINC0; "
         "word2 __tmp_0 + 4; movff POSTINC0; word2 __tmp_0 + 5; subfsr 1, 6; movff __tmp_0; word2 POSTINC1; "
         "movff __tmp_0 + 1; word2 POSTINC1; movff __tmp_0 + 2; word2 POSTINC1; movff __tmp_0 + 3; "
         "word2 POSTINC1; movff __tmp_0 + 4; word2 POSTINC1; movff __tmp_0 + 5; word2 POSTINC1; call vs, 0; "
         "word2 vs; subfsr 1, 6"},
    });
}

// SUBFSR takes a 6-bit literal, so a larger pop is split into steps of 63 and a remainder. The two
// sizes cover a remainder of 1 (64 = 63 + 1) and a remainder of 0 (126 = 63 + 63).
TEST(CallRules, ArgumentPopsInStepsOf63)
{
    const std::string p64 = rulestest::body(std::string(kDecls) + "void f(void) { v64(b64); }");
    EXPECT_NE(p64.find("call v64, 0; word2 v64; subfsr 1, 63; subfsr 1, 1"), std::string::npos) << p64;
    // A separator after the last step would mean that more code follows it, so this pins the step
    // of 1 as the end of the function's text.
    EXPECT_EQ(p64.find("subfsr 1, 1; "), std::string::npos) << p64;
    const std::string p126 = rulestest::body(std::string(kDecls) + "void f(void) { v126(b126); }");
    EXPECT_NE(p126.find("word2 v126; subfsr 1, 63; subfsr 1, 63"), std::string::npos) << p126;
    // The last step of 63 must also end the text. This rules out a further step of 0 for the empty
    // remainder, which the search above would let through.
    EXPECT_EQ(p126.rfind("subfsr 1, 63"), p126.size() - std::string("subfsr 1, 63").size()) << p126;
}

// The caller reads a result straight from where the callee leaves it, with no copy in between. In
// `c0() + 1` the addition works on W itself, so any instruction placed between the call and the
// use must leave W as it is.
TEST(CallRules, ResultsInTheirRegisters)
{
    checkBodies({
        {"byte in W", "b = c0();", "call c0, 0; word2 c0; movwf b, 0"},
        {"16 bits in PRODH:PRODL", "W = i0();", "call i0, 0; word2 i0; movff PRODL; word2 W; movff PRODL + 1; word2 W + 1"},
        {"24 bits in __RETVAL0", "l = l0();",
         "call l0, 0; word2 l0; movff __RETVAL0; word2 l; movff __RETVAL0 + 1; word2 l + 1; movff __RETVAL0 + 2; "
         "word2 l + 2"},
        {"32 bits in __RETVAL0", "q = q0();",
         "call q0, 0; word2 q0; movff __RETVAL0; word2 q; movff __RETVAL0 + 1; word2 q + 1; movff __RETVAL0 + 2; "
         "word2 q + 2; movff __RETVAL0 + 3; word2 q + 3"},
        {"a result used in an expression", "b = c0() + 1;", "call c0, 0; word2 c0; addlw 1; movwf b, 0"},
        {"an unused byte result", "c0();", "call c0, 0; word2 c0"},
    });
}

// The caller's region must hold the larger of the result and the arguments. The caller reserves
// the difference before the first push, so that the arguments end up at the top of the region, and
// pops the larger size afterwards. The result always starts at the region's lowest byte, where
// FSR0 points on return.
TEST(CallRules, AggregateResultsThroughFSR0)
{
    // With an 8-byte result and 3 argument bytes, 5 are reserved and 5 + 3 = 8 are popped. With a
    // 6-byte result and 10 argument bytes the arguments already cover the result, so nothing is
    // reserved and all 10 are popped. The pop comes after the copy, since the result lies inside
    // the bytes being released. An unused result still needs its region, because the callee writes
    // it whether or not the caller reads it.
    checkBodies({
        {"no arguments: the region reserved whole", "s6 = st6();",
         "addfsr 1, 6; call st6, 0; word2 st6; movff POSTINC0; word2 s6; movff POSTINC0; word2 s6 + 1; "
         "movff POSTINC0; word2 s6 + 2; movff POSTINC0; word2 s6 + 3; movff POSTINC0; word2 s6 + 4; "
         "movff POSTINC0; word2 s6 + 5; subfsr 1, 6"},
        {"8 bytes from 3 argument bytes: 5 reserved, 8 popped", "s8 = st8(b, w);",
         "addfsr 1, 5; movff w; word2 POSTINC1; movff w + 1; word2 POSTINC1; movff b; word2 POSTINC1; "
         "call st8, 0; word2 st8; movff POSTINC0; word2 s8; movff POSTINC0; word2 s8 + 1; movff POSTINC0; "
         "word2 s8 + 2; movff POSTINC0; word2 s8 + 3; movff POSTINC0; word2 s8 + 4; movff POSTINC0; "
         "word2 s8 + 5; movff POSTINC0; word2 s8 + 6; movff POSTINC0; word2 s8 + 7; subfsr 1, 8"},
        {"6 bytes from 10 argument bytes: nothing reserved", "s6 = st6x(s8, w);",
         "movff w; word2 POSTINC1; movff w + 1; word2 POSTINC1; movff s8; word2 POSTINC1; movff s8 + 1; "
         "word2 POSTINC1; movff s8 + 2; word2 POSTINC1; movff s8 + 3; word2 POSTINC1; movff s8 + 4; "
         "word2 POSTINC1; movff s8 + 5; word2 POSTINC1; movff s8 + 6; word2 POSTINC1; movff s8 + 7; "
         "word2 POSTINC1; call st6x, 0; word2 st6x; movff POSTINC0; word2 s6; movff POSTINC0; word2 s6 + 1; "
         "movff POSTINC0; word2 s6 + 2; movff POSTINC0; word2 s6 + 3; movff POSTINC0; word2 s6 + 4; "
         "movff POSTINC0; word2 s6 + 5; subfsr 1, 10"},
        {"an unused result: reserved and popped all the same", "st6();",
         "addfsr 1, 6; call st6, 0; word2 st6; subfsr 1, 6"},
        {"a member of the result: copied to a temporary", "b = st6().a[2];",
         "addfsr 1, 6; call st6, 0; word2 st6; movff POSTINC0; word2 __tmp_0; movff POSTINC0; word2 __tmp_0 + 1; "
         "movff POSTINC0; word2 __tmp_0 + 2; movff POSTINC0; word2 __tmp_0 + 3; movff POSTINC0; "
         "word2 __tmp_0 + 4; movff POSTINC0; word2 __tmp_0 + 5; subfsr 1, 6; movff __tmp_0 + 2; word2 b"},
    });
}

// CALLW takes the low byte of its target from W and the upper bytes from PCLATH and PCLATU. The
// upper bytes therefore go first, by MOVFF, which leaves W and the bank alone, and the pointer's
// low byte is loaded last.
TEST(CallRules, IndirectCalls)
{
    // In the case with an argument, the push comes before the pointer is loaded, since evaluating
    // an argument could overwrite W. After the call, SUBFSR pops the argument without touching W,
    // so the byte result is still there for `movwf b`.
    checkBodies({
        {"16-bit pointer: PCLATH only", "fp();", "movff fp + 1; word2 PCLATH; movlb high( fp ); movf fp, 0, 1; callw"},
        {"24-bit banked pointer: PCLATU and PCLATH, then BANKSEL", "ffp();",
         "movff ffp + 2; word2 PCLATU; movff ffp + 1; word2 PCLATH; movlb high( ffp ); movf ffp, 0, 1; callw"},
        {"with an argument and a result", "b = cfp(b);",
         "movff b; word2 POSTINC1; movff cfp + 1; word2 PCLATH; movlb high( cfp ); movf cfp, 0, 1; callw; "
         "subfsr 1, 1; movwf b, 0"},
    });
}

// A called function may use the same temporaries, so a value that is needed after the call is
// pushed before it and popped back after it. POSTINC1 leaves FSR1 one past the last byte, so the
// pop first steps down with `movf POSTDEC1, 1, 0`. Its destination bit 1 sends the byte back to
// memory and not to W, where the second call's result is waiting to be added.
TEST(CallRules, TemporariesLiveAcrossACallAreSaved)
{
    // The first result waits in a temporary while the second call runs.
    checkBodies({
        {"saved and restored around the second call", "b = c0() + c0();",
         "call c0, 0; word2 c0; movlb high( __tmp_0 ); movwf __tmp_0, 1; movff __tmp_0; word2 POSTINC1; "
         "call c0, 0; word2 c0; movf POSTDEC1, 1, 0; movff INDF1; word2 __tmp_0; movlb high( __tmp_0 ); "
         "addwf __tmp_0, 0, 1; movwf b, 0"},
    });
    // An interrupt function's temporaries are its own: no saves.
    const std::string isr = rulestest::generate(std::string(kDecls) +
                                                "#pragma interrupt isr\nvoid isr(void) { b = c0() + c0(); }\n");
    // The absence of the push alone would also hold for empty output, so the next check makes sure
    // that the calls were generated.
    EXPECT_EQ(isr.find("movff __tmp_0; word2 POSTINC1"), std::string::npos) << isr;
    EXPECT_NE(isr.find("call c0, 0"), std::string::npos) << isr;
}

// Each return puts its value where a caller picks up a result of that width and then branches to
// the function's return label. When the value is itself a call's result of the same width, it is
// already in place and only the branch is left.
TEST(CallRules, Returns)
{
    // __RETVAL0 is banked, so constants stored there need one movlb, which serves all their bytes,
    // while copies by MOVFF need none. Parameters start at offset 0 from FSR2, as the `movsf 0` of
    // the 32-bit case shows. The program-memory address 0x100 splits into a cleared low byte and a
    // high byte of 1.
    checkFunctions({
        {"byte constant", "unsigned char f(void) { return 3; }", "movlw 3; bra ___return_lbl00000"},
        {"byte variable", "unsigned char f(void) { return b; }", "movf b, 0, 0; bra ___return_lbl00000"},
        {"byte result of a call", "unsigned char f(void) { return c0(); }", "call c0, 0; word2 c0; bra ___return_lbl00000"},
        {"16-bit constant", "unsigned int f(void) { return 0x1234; }",
         "movlw 52; movwf PRODL, 0; movlw 18; movwf PRODL + 1, 0; bra ___return_lbl00000"},
        {"16-bit constant 0xFF00", "unsigned int f(void) { return 0xFF00; }",
         "clrf PRODL, 0; setf PRODL + 1, 0; bra ___return_lbl00000"},
        {"16-bit variable", "unsigned int f(void) { return w; }",
         "movff w; word2 PRODL; movff w + 1; word2 PRODL + 1; bra ___return_lbl00000"},
        {"16-bit result of a call", "unsigned int f(void) { return i0(); }", "call i0, 0; word2 i0; bra ___return_lbl00000"},
        {"24-bit constant", "unsigned short long f(void) { return 0x123456; }",
         "movlb high( __RETVAL0 ); movlw 86; movwf __RETVAL0, 1; movlw 52; movwf __RETVAL0 + 1, 1; movlw 18; "
         "movwf __RETVAL0 + 2, 1; bra ___return_lbl00000"},
        {"24-bit variable", "unsigned short long f(void) { return l; }",
         "movff l; word2 __RETVAL0; movff l + 1; word2 __RETVAL0 + 1; movff l + 2; word2 __RETVAL0 + 2; "
         "bra ___return_lbl00000"},
        {"24 bits from program memory", "unsigned short long f(void) { return *(rom unsigned short long *)0x100; }",
         "clrf TBLPTRL, 0; movlw 1; movwf TBLPTRL + 1, 0; tblrdpostinc; movff TABLAT; word2 __RETVAL0; "
         "tblrdpostinc; movff TABLAT; word2 __RETVAL0 + 1; tblrdpostinc; movff TABLAT; word2 __RETVAL0 + 2; "
         "bra ___return_lbl00000"},
        {"24 bits through FSR0: every byte through POSTINC0",
         "unsigned short long f(unsigned short long *p) { return *p; }",
         "movsf 0; word2 FSR0L; movsf 1; word2 FSR0L + 1; movff POSTINC0; word2 __RETVAL0; movff POSTINC0; "
         "word2 __RETVAL0 + 1; movff POSTINC0; word2 __RETVAL0 + 2; bra ___return_lbl00000"},
        {"32-bit constant", "unsigned long f(void) { return 0xFF00FFFF; }",
         "movlb high( __RETVAL0 ); setf __RETVAL0, 1; setf __RETVAL0 + 1, 1; clrf __RETVAL0 + 2, 1; "
         "setf __RETVAL0 + 3, 1; bra ___return_lbl00000"},
        {"32-bit parameter", "unsigned long f(unsigned long x) { return x; }",
         "movsf 0; word2 __RETVAL0; movsf 1; word2 __RETVAL0 + 1; movsf 2; word2 __RETVAL0 + 2; movsf 3; "
         "word2 __RETVAL0 + 3; bra ___return_lbl00000"},
        {"32-bit result of a call", "unsigned long f(void) { return q0(); }", "call q0, 0; word2 q0; bra ___return_lbl00000"},
    });
}

// These returns are the other half of the protocol tested in AggregateResultsThroughFSR0: the
// value has to end exactly where the caller's region starts, whatever the number of parameter
// bytes P.
TEST(CallRules, AggregateReturnsBelowTheParameters)
{
    // FSR0 starts at the last of the first min(P, 6) parameter bytes (one
    // below FSR2 without parameters) and the value is copied downwards.
#define FSR0 "movff FSR2L; word2 FSR0L; movff FSR2H; word2 FSR0H; "
// The last byte goes through INDF0 and not POSTDEC0, so FSR0 stays on the result's first byte,
// where the caller starts reading.
#define COPY                                                                                              \
    "movff s6 + 5; word2 POSTDEC0; movff s6 + 4; word2 POSTDEC0; movff s6 + 3; word2 POSTDEC0; "         \
    "movff s6 + 2; word2 POSTDEC0; movff s6 + 1; word2 POSTDEC0; movff s6; word2 INDF0; bra ___return_lbl00000"
    // FSR0 moves by min(P, 6) - 1 from FSR2: -1 for no parameters, 0 for one byte, +1 for two and
    // +5 for eight. With two parameter bytes the value covers FSR2 + 1 down to FSR2 - 4, which is
    // those two bytes and the four that the caller reserved below them.
    checkFunctions({
        {"no parameters", "struct S6 f(void) { return s6; }", "subfsr 2, 1; " FSR0 "subfsr 0, 1; " COPY},
        {"one parameter byte: no adjustment", "struct S6 f(unsigned char x) { return s6; }",
         "subfsr 2, 2; " FSR0 COPY},
        {"two parameter bytes", "struct S6 f(unsigned int x) { return s6; }", "subfsr 2, 3; " FSR0 "addfsr 0, 1; " COPY},
        {"parameters larger than the result", "struct S6 f(struct S8 x) { return s6; }",
         "subfsr 2, 9; " FSR0 "addfsr 0, 5; " COPY},
        {"the result of a call, through a temporary", "struct S6 f(void) { return st6(); }",
         "subfsr 1, 6; " FSR0 "subfsr 0, 1; movff __tmp_0 + 5; word2 POSTDEC0; movff __tmp_0 + 4; "
         "word2 POSTDEC0; movff __tmp_0 + 3; word2 POSTDEC0; movff __tmp_0 + 2; word2 POSTDEC0; "
         "movff __tmp_0 + 1; word2 POSTDEC0; movff __tmp_0; word2 INDF0; bra ___return_lbl00000"},
    });
#undef COPY
#undef FSR0
    // 70 parameter bytes and a 70-byte result: FSR0 moves 69 in two steps.
    checkFunctions({{"70 bytes", "struct B70 { unsigned char a[70]; } b70; struct B70 f(struct B70 x) { return b70; }",
                     "movff FSR2L; word2 FSR0L; movff FSR2H; word2 FSR0H; addfsr 0, 63; addfsr 0, 6; "
                     "movff b70 + 69; word2 POSTDEC0"}});
}

} // namespace

} // namespace call_tests
