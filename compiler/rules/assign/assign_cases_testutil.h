// Assignments and width conversions that both builds select by the same
// rule lines (access RAM, banked RAM, FSR0, TBLPTR and W; the frame rules
// of the two builds are lines of their own and stay in each build's
// test): one row per statement with each build's code, run by
// AssignRules.BothBuilds and TradAssignRules.BothBuilds.
#ifndef COMPILER_RULES_ASSIGN_CASES_TESTUTIL_H
#define COMPILER_RULES_ASSIGN_CASES_TESTUTIL_H

#include "rules_testutil.h"

#include <string>

namespace assigncases {

// Access-RAM b (8 bits), w (16), l (24), q (32), nsb (signed 8); banked B,
// W, L, Q, SB, SW; program memory rb, rw.
inline const char kDecls[] = "extern near unsigned char b; extern near unsigned int w; extern near unsigned short long l;\n"
                      "extern near unsigned long q; extern near signed char nsb;\n"
                      "extern unsigned char B; extern unsigned int W; extern unsigned short long L;\n"
                      "extern unsigned long Q; extern signed char SB; extern int SW;\n"
                      "extern rom unsigned char rb; extern rom unsigned int rw; extern unsigned char *np;\n"
                      "unsigned char *pb; unsigned int *pw; unsigned long *pq; unsigned short long *pl;\n"
                      "struct S { unsigned char a[5]; } s1, s2, *ps; rom unsigned char *rp; rom unsigned int *rwp;\n";

// Each byte is chosen by its own value, low byte first: 0 gives CLRF, 255 gives SETF, and another
// value goes through W. So 0x1234 stores 52 (0x34) and then 18 (0x12), and 0xFF000001 becomes
// MOVLW 1 with MOVWF, two CLRFs and a SETF. In the banked rows one MOVLB comes first and serves
// all the bytes; the last operand is then 1 (banked) instead of 0 (access).
inline const rulestest::BuildCase kConstantsIntoStaticLocations[] = {
    {"byte 0 clears", "b = 0;", "clrf b, 0", rulestest::kAsExtended},
    {"byte 255 sets", "b = 255;", "setf b, 0", rulestest::kAsExtended},
    {"other byte through W", "b = 7;", "movlw 7; movwf b, 0", rulestest::kAsExtended},
    {"banked byte selects the bank", "B = 0;", "movlb high( B ); clrf B, 1", rulestest::kAsExtended},
    {"banked byte through W", "B = 7;", "movlb high( B ); movlw 7; movwf B, 1", rulestest::kAsExtended},
    {"16 bits below 256: W holds the low byte", "w = 0x0012;", "movlw 18; movwf w, 0; clrf w + 1, 0",
     rulestest::kAsExtended},
    {"16 bits 0xFF00", "w = 0xFF00;", "clrf w, 0; setf w + 1, 0", rulestest::kAsExtended},
    {"16 bits 0x00FF", "w = 0x00FF;", "setf w, 0; clrf w + 1, 0", rulestest::kAsExtended},
    {"16 bits general", "w = 0x1234;", "movlw 52; movwf w, 0; movlw 18; movwf w + 1, 0", rulestest::kAsExtended},
    {"banked 16 bits 0xFFFF", "W = 0xFFFF;", "movlb high( W ); setf W, 1; setf W + 1, 1", rulestest::kAsExtended},
    {"24 bits byte by byte", "l = 0x00FF12;", "movlw 18; movwf l, 0; setf l + 1, 0; clrf l + 2, 0",
     rulestest::kAsExtended},
    {"32 bits banked", "Q = 0xFF000001;",
         "movlb high( Q ); movlw 1; movwf Q, 1; clrf Q + 1, 1; clrf Q + 2, 1; setf Q + 3, 1", rulestest::kAsExtended},
};

// MOVFF holds full addresses for both operands, so the banked rows need no MOVLB and W is left
// alone. A read from program memory first loads the address into TBLPTRL and the register after
// it, then fetches each byte through TABLAT. The 16-bit read steps the pointer up after the low
// byte and down after the high byte, so TBLPTR ends where it started.
inline const rulestest::BuildCase kCopiesBetweenLocations[] = {
    {"banked byte into access RAM", "b = B;", "movff B; word2 b", rulestest::kAsExtended},
    {"16 bits banked", "W = w;", "movff w; word2 W; movff w + 1; word2 W + 1", rulestest::kAsExtended},
    {"24 bits", "L = l;", "movff l; word2 L; movff l + 1; word2 L + 1; movff l + 2; word2 L + 2",
     rulestest::kAsExtended},
    {"32 bits", "q = Q;",
         "movff Q; word2 q; movff Q + 1; word2 q + 1; movff Q + 2; word2 q + 2; movff Q + 3; word2 q + 3",
     rulestest::kAsExtended},
    {"program memory byte", "b = rb;",
         "movlw rb; movwf TBLPTRL, 0; movlw high( rb ); movwf TBLPTRL + 1, 0; tblrd; movf TABLAT, 0, 0; movwf b, 0",
     rulestest::kAsExtended},
    {"program memory 16 bits", "w = rw;",
         "movlw rw; movwf TBLPTRL, 0; movlw high( rw ); movwf TBLPTRL + 1, 0; tblrdpostinc; movff TABLAT; word2 w; "
         "tblrdpostdec; movff TABLAT; word2 w + 1", rulestest::kAsExtended},
};

// Sign extension copies the low bytes, clears the upper ones, then tests bit 7 of the highest
// copied byte and sets the upper bytes to 255 if it is 1. A signed byte 0x80 thus becomes 0xFF80
// in 16 bits. The copy has to come first because the test reads the destination. The last number
// of btfbc grows with the SETFs after it: 2 for one, 3 for two, 4 for three. Capital W in these
// rows is the banked variable, not the working register. Narrowing takes the lowest bytes, so
// 0x1234 stores 0x34, which is 52.
inline const rulestest::BuildCase kWidthConversions[] = {
    {"zero extension of W into 16 bits", "w = b;", "movf b, 0, 0; movwf w, 0; clrf w + 1, 0", rulestest::kAsExtended},
    {"zero extension in place, banked", "Q = B;",
         "movff B; word2 Q; movlb high( Q ); clrf Q + 1, 1; clrf Q + 2, 1; clrf Q + 3, 1", rulestest::kAsExtended},
    {"sign extension in place, banked: bit 7 tested banked", "W = SB;",
         "movff SB; word2 W; movlb high( W ); clrf W + 1, 1; btfbc W+0,7,2; setf W + 1, 1", rulestest::kAsExtended},
    {"sign extension of 16 bits into 32", "Q = SW;",
         "movff SW; word2 Q; movff SW + 1; word2 Q + 1; movlb high( Q ); clrf Q + 2, 1; clrf Q + 3, 1; "
         "btfbc Q+1,7,3; setf Q + 2, 1; setf Q + 3, 1", rulestest::kAsExtended},
    {"sign extension into 32 bits access RAM", "q = nsb;",
         "movf nsb, 0, 0; movwf q, 0; clrf q + 1, 0; clrf q + 2, 0; clrf q + 3, 0; btfbc q+0,7,4; "
         "setf q + 1, 0; setf q + 2, 0; setf q + 3, 0", rulestest::kAsExtended},
    {"narrowing reads the low byte in place", "b = Q;", "movff Q; word2 b", rulestest::kAsExtended},
    {"narrowing 32 to 16", "w = Q;", "movff Q; word2 w; movff Q + 1; word2 w + 1", rulestest::kAsExtended},
    {"a narrowed constant stores its low bytes", "b = (unsigned char)0x1234;", "movlw 52; movwf b, 0",
     rulestest::kAsExtended},
};

// These rows fix where the pointer is left as well as the bytes moved. The 5-byte read through
// FSR0 uses POSTINC0 four times and then INDF0, so it ends at offset 4, on the last byte. The
// 24-bit write uses POSTINC0 three times and ends one past the object. For program memory the byte
// must be in TABLAT before the table write, and the 16-bit write goes up one and back down one.
inline const rulestest::BuildCase kAggregatesAndProgramMemoryWrites[] = {
    {"structure copy, banked", "s1 = s2;",
         "movff s2; word2 s1; movff s2 + 1; word2 s1 + 1; movff s2 + 2; word2 s1 + 2; movff s2 + 3; word2 s1 + 3; "
         "movff s2 + 4; word2 s1 + 4", rulestest::kAsExtended},
    {"structure read through FSR0 ends on its last byte", "s1 = *ps;",
         "movff ps; word2 FSR0L; movff ps + 1; word2 FSR0L + 1; movff POSTINC0; word2 s1; movff POSTINC0; word2 s1 + 1; "
         "movff POSTINC0; word2 s1 + 2; movff POSTINC0; word2 s1 + 3; movff INDF0; word2 s1 + 4",
     rulestest::kAsExtended},
    {"byte into program memory", "*rp = B;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; movff B; word2 TABLAT; tblwt",
     rulestest::kAsExtended},
    {"16 bits into program memory leave TBLPTR where it was", "*rwp = W;",
         "movff rwp; word2 TBLPTRL; movff rwp + 1; word2 TBLPTRL + 1; movff W; word2 TABLAT; tblwtpostinc; "
         "movff W + 1; word2 TABLAT; tblwtpostdec", rulestest::kAsExtended},
    {"24 bits through FSR0 walk on", "*pl = L;",
         "movff pl; word2 FSR0L; movff pl + 1; word2 FSR0L + 1; movff L; word2 POSTINC0; movff L + 1; word2 POSTINC0; "
         "movff L + 2; word2 POSTINC0", rulestest::kAsExtended},
};

// In the store of b through pb, the byte is put in W before the pointer is loaded. That works
// because the load uses MOVFF, which does not touch W. The constant 0x01FF0000 goes out low byte
// first as 0, 0, 255, 1. The end position differs by row: 16 bits return to the low byte, the
// 32-bit read stops on its last byte, and the 32-bit constant ends one past. The first row
// declares p inside the function body, since the row's text follows the opening brace.
inline const rulestest::BuildCase kAddressesAndThroughPointers[] = {
    {"address of a static", "extern unsigned char *p; p = &B;",
         "movlb high( p ); movlw B; movwf p, 1; movlw high( B ); movwf p + 1, 1", rulestest::kAsExtended},
    {"a pointer to a pointer: the byte in W goes through FSR0", "*pb = b;",
         "movf b, 0, 0; movff pb; word2 FSR0L; movff pb + 1; word2 FSR0L + 1; movwf INDF0, 0", rulestest::kAsExtended},
    {"read through FSR0", "b = *pb;",
         "movff pb; word2 FSR0L; movff pb + 1; word2 FSR0L + 1; movf INDF0, 0, 0; movwf b, 0", rulestest::kAsExtended},
    {"16 bits through FSR0 leave it where it was", "*pw = W;",
         "movff pw; word2 FSR0L; movff pw + 1; word2 FSR0L + 1; movff W; word2 POSTINC0; movff W + 1; word2 POSTDEC0",
     rulestest::kAsExtended},
    {"32 bits read through FSR0 end on the last byte", "Q = *pq;",
         "movff pq; word2 FSR0L; movff pq + 1; word2 FSR0L + 1; movff POSTINC0; word2 Q; movff POSTINC0; word2 Q + 1; "
         "movff POSTINC0; word2 Q + 2; movff INDF0; word2 Q + 3", rulestest::kAsExtended},
    {"32-bit constant through FSR0", "*pq = 0x01FF0000;",
         "movff pq; word2 FSR0L; movff pq + 1; word2 FSR0L + 1; clrf POSTINC0, 0; clrf POSTINC0, 0; setf POSTINC0, 0; "
         "movlw 1; movwf POSTINC0, 0", rulestest::kAsExtended},
};

// Every table of both builds, run by each build's test.
inline void check_this_build()
{
    // The text stops just after the opening brace, so each row's statements continue the body of
    // f. The declarations stand before it at file scope, which means that a row's locals are the
    // only ones in the function. The std::string conversion is needed because two character arrays
    // cannot be joined with +.
    const std::string head = std::string(kDecls) + "void f(void) { ";
    // Each table is named here by hand; a new table that is not added to this list is run by
    // neither build's test.
    rulestest::check_builds(head, kConstantsIntoStaticLocations);
    rulestest::check_builds(head, kCopiesBetweenLocations);
    rulestest::check_builds(head, kWidthConversions);
    rulestest::check_builds(head, kAggregatesAndProgramMemoryWrites);
    rulestest::check_builds(head, kAddressesAndThroughPointers);
}

} // namespace assigncases

#endif
