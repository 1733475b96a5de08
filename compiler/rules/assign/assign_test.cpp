// Assignments and width conversions compiled from C: the code of each
// statement against the rule tables. Locals start at frame slot 1 (slot 0
// holds the caller's FSR2L).
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"

namespace {

// Access-RAM b (8 bits), w (16), l (24), q (32), nsb (signed 8); banked B,
// W, L, Q, SB, SW; program memory rb, rw.
const char kDecls[] = "extern near unsigned char b; extern near unsigned int w; extern near unsigned short long l;\n"
                      "extern near unsigned long q; extern near signed char nsb;\n"
                      "extern unsigned char B; extern unsigned int W; extern unsigned short long L;\n"
                      "extern unsigned long Q; extern signed char SB; extern int SW;\n"
                      "extern rom unsigned char rb; extern rom unsigned int rw; extern unsigned char *np;\n"
                      "unsigned char *pb; unsigned int *pw; unsigned long *pq; unsigned short long *pl;\n"
                      "struct S { unsigned char a[5]; } s1, s2, *ps; rom unsigned char *rp; rom unsigned int *rwp;\n";

const rulestest::Bodies check{kDecls};

TEST(AssignRules, ConstantsIntoStaticLocations)
{
    check({
        {"byte 0 clears", "b = 0;", "clrf b, 0"},
        {"byte 255 sets", "b = 255;", "setf b, 0"},
        {"other byte through W", "b = 7;", "movlw 7; movwf b, 0"},
        {"banked byte selects the bank", "B = 0;", "movlb high( B ); clrf B, 1"},
        {"banked byte through W", "B = 7;", "movlb high( B ); movlw 7; movwf B, 1"},
        {"16 bits below 256: W holds the low byte", "w = 0x0012;", "movlw 18; movwf w, 0; clrf w + 1, 0"},
        {"16 bits 0xFF00", "w = 0xFF00;", "clrf w, 0; setf w + 1, 0"},
        {"16 bits 0x00FF", "w = 0x00FF;", "setf w, 0; clrf w + 1, 0"},
        {"16 bits general", "w = 0x1234;", "movlw 52; movwf w, 0; movlw 18; movwf w + 1, 0"},
        {"banked 16 bits 0xFFFF", "W = 0xFFFF;", "movlb high( W ); setf W, 1; setf W + 1, 1"},
        {"24 bits byte by byte", "l = 0x00FF12;", "movlw 18; movwf l, 0; setf l + 1, 0; clrf l + 2, 0"},
        {"32 bits banked", "Q = 0xFF000001;",
         "movlb high( Q ); movlw 1; movwf Q, 1; clrf Q + 1, 1; clrf Q + 2, 1; setf Q + 3, 1"},
    });
}

TEST(AssignRules, ConstantsIntoFrameSlots)
{
    check({
        {"16 bits general", "unsigned int x; x = 0x1234;", "movlw 52; movwf 1, 0; movlw 18; movwf 2, 0"},
        {"16 bits 0xFF00", "unsigned int x; x = 0xFF00;", "clrf 1, 0; setf 2, 0"},
        {"16 bits 0x00FF", "unsigned int x; x = 0x00FF;", "setf 1, 0; clrf 2, 0"},
        {"32 bits 0, 0, 255, 0x12", "unsigned long x; x = 0x12FF0000;",
         "clrf 1, 0; clrf 2, 0; setf 3, 0; movlw 18; movwf 4, 0"},
        {"byte", "unsigned char x; x = 0x80;", "movlw 128; movwf 1, 0"},
    });
}

TEST(AssignRules, CopiesBetweenLocations)
{
    check({
        {"banked byte into access RAM", "b = B;", "movff B; word2 b"},
        {"16 bits banked", "W = w;", "movff w; word2 W; movff w + 1; word2 W + 1"},
        {"24 bits", "L = l;", "movff l; word2 L; movff l + 1; word2 L + 1; movff l + 2; word2 L + 2"},
        {"32 bits", "q = Q;",
         "movff Q; word2 q; movff Q + 1; word2 q + 1; movff Q + 2; word2 q + 2; movff Q + 3; word2 q + 3"},
        {"access byte into a slot", "unsigned char x; x = b;", "movf b, 0, 0; movwf 1, 0"},
        {"banked 16 bits into a slot", "unsigned int x; x = W;",
         "movlb high( W ); movf W, 0, 1; movwf 1, 0; movf W + 1, 0, 1; movwf 2, 0"},
        {"slot to slot", "unsigned int x, y; x = y;", "movss 3; word2 1; movss 4; word2 2"},
        {"a slot to itself emits nothing", "unsigned int x; x = x;", ""},
        {"slot into static", "unsigned long x; Q = x;",
         "movsf 1; word2 Q; movsf 2; word2 Q + 1; movsf 3; word2 Q + 2; movsf 4; word2 Q + 3"},
        {"program memory byte", "b = rb;",
         "movlw rb; movwf TBLPTRL, 0; movlw high( rb ); movwf TBLPTRL + 1, 0; tblrd; movf TABLAT, 0, 0; movwf b, 0"},
        {"program memory 16 bits", "w = rw;",
         "movlw rw; movwf TBLPTRL, 0; movlw high( rw ); movwf TBLPTRL + 1, 0; tblrdpostinc; movff TABLAT; word2 w; "
         "tblrdpostdec; movff TABLAT; word2 w + 1"},
    });
}

TEST(AssignRules, WidthConversions)
{
    check({
        {"zero extension of W into 16 bits", "w = b;", "movf b, 0, 0; movwf w, 0; clrf w + 1, 0"},
        {"zero extension in place, banked", "Q = B;",
         "movff B; word2 Q; movlb high( Q ); clrf Q + 1, 1; clrf Q + 2, 1; clrf Q + 3, 1"},
        {"zero extension into a 32-bit slot", "unsigned long x; x = B;",
         "movlb high( B ); movf B, 0, 1; movwf 1, 0; clrf 2, 0; clrf 3, 0; clrf 4, 0"},
        {"sign extension in place, banked: bit 7 tested banked", "W = SB;",
         "movff SB; word2 W; movlb high( W ); clrf W + 1, 1; btfbc W+0,7,2; setf W + 1, 1"},
        {"sign extension of 16 bits into 32", "Q = SW;",
         "movff SW; word2 Q; movff SW + 1; word2 Q + 1; movlb high( Q ); clrf Q + 2, 1; clrf Q + 3, 1; "
         "btfbc Q+1,7,3; setf Q + 2, 1; setf Q + 3, 1"},
        {"sign extension of W into a slot keeps W", "int x; x = SB;",
         "movlb high( SB ); movf SB, 0, 1; movwf 1, 0; clrf 2, 0; btfbc WREG+0,7,2; setf 2, 0"},
        {"sign extension into 32 bits access RAM", "q = nsb;",
         "movf nsb, 0, 0; movwf q, 0; clrf q + 1, 0; clrf q + 2, 0; clrf q + 3, 0; btfbc q+0,7,4; "
         "setf q + 1, 0; setf q + 2, 0; setf q + 3, 0"},
        {"narrowing reads the low byte in place", "b = Q;", "movff Q; word2 b"},
        {"narrowing 32 to 16", "w = Q;", "movff Q; word2 w; movff Q + 1; word2 w + 1"},
        {"a narrowed constant stores its low bytes", "b = (unsigned char)0x1234;", "movlw 52; movwf b, 0"},
    });
}

TEST(AssignRules, AggregatesAndProgramMemoryWrites)
{
    check({
        {"structure copy, banked", "s1 = s2;",
         "movff s2; word2 s1; movff s2 + 1; word2 s1 + 1; movff s2 + 2; word2 s1 + 2; movff s2 + 3; word2 s1 + 3; "
         "movff s2 + 4; word2 s1 + 4"},
        {"banked structure into a frame slot: one BANKSEL", "struct S l; l = s1;",
         "movlb high( s1 ); movf s1, 0, 1; movwf 1, 0; movf s1 + 1, 0, 1; movwf 2, 0; movf s1 + 2, 0, 1; movwf 3, 0; "
         "movf s1 + 3, 0, 1; movwf 4, 0; movf s1 + 4, 0, 1; movwf 5, 0"},
        {"local structure through FSR0", "struct S l; *ps = l;",
         "movff ps; word2 FSR0L; movff ps + 1; word2 FSR0L + 1; movsf 1; word2 POSTINC0; movsf 2; word2 POSTINC0; "
         "movsf 3; word2 POSTINC0; movsf 4; word2 POSTINC0; movsf 5; word2 POSTINC0"},
        {"structure read through FSR0 ends on its last byte", "s1 = *ps;",
         "movff ps; word2 FSR0L; movff ps + 1; word2 FSR0L + 1; movff POSTINC0; word2 s1; movff POSTINC0; word2 s1 + 1; "
         "movff POSTINC0; word2 s1 + 2; movff POSTINC0; word2 s1 + 3; movff INDF0; word2 s1 + 4"},
        {"byte into program memory", "*rp = B;",
         "movff rp; word2 TBLPTRL; movff rp + 1; word2 TBLPTRL + 1; movff B; word2 TABLAT; tblwt"},
        {"16 bits into program memory leave TBLPTR where it was", "*rwp = W;",
         "movff rwp; word2 TBLPTRL; movff rwp + 1; word2 TBLPTRL + 1; movff W; word2 TABLAT; tblwtpostinc; "
         "movff W + 1; word2 TABLAT; tblwtpostdec"},
        {"24 bits through FSR0 walk on", "*pl = L;",
         "movff pl; word2 FSR0L; movff pl + 1; word2 FSR0L + 1; movff L; word2 POSTINC0; movff L + 1; word2 POSTINC0; "
         "movff L + 2; word2 POSTINC0"},
    });
}

TEST(AssignRules, AddressesAndThroughPointers)
{
    check({
        {"address of a static", "extern unsigned char *p; p = &B;",
         "movlb high( p ); movlw B; movwf p, 1; movlw high( B ); movwf p + 1, 1"},
        {"address of a local", "unsigned char a; np = &a;",
         "movlb high( np ); movf FSR2L, 0, 0; addlw 1; movwf np, 1; movff FSR2L + 1; word2 np + 1"},
        // An address value is not wrapped to the window of slot operands:
        // one past the end of a local array at offset 96 is FSR2 + 96.
        {"a pointer to a pointer: the byte in W goes through FSR0", "*pb = b;",
         "movf b, 0, 0; movff pb; word2 FSR0L; movff pb + 1; word2 FSR0L + 1; movwf INDF0, 0"},
        {"read through FSR0", "b = *pb;",
         "movff pb; word2 FSR0L; movff pb + 1; word2 FSR0L + 1; movf INDF0, 0, 0; movwf b, 0"},
        {"16 bits through FSR0 leave it where it was", "*pw = W;",
         "movff pw; word2 FSR0L; movff pw + 1; word2 FSR0L + 1; movff W; word2 POSTINC0; movff W + 1; word2 POSTDEC0"},
        {"32 bits read through FSR0 end on the last byte", "Q = *pq;",
         "movff pq; word2 FSR0L; movff pq + 1; word2 FSR0L + 1; movff POSTINC0; word2 Q; movff POSTINC0; word2 Q + 1; "
         "movff POSTINC0; word2 Q + 2; movff INDF0; word2 Q + 3"},
        {"32-bit constant through FSR0", "*pq = 0x01FF0000;",
         "movff pq; word2 FSR0L; movff pq + 1; word2 FSR0L + 1; clrf POSTINC0, 0; clrf POSTINC0, 0; setf POSTINC0, 0; "
         "movlw 1; movwf POSTINC0, 0"},
        {"address one past a local array at offset 96", "unsigned char a[95]; np = &a[95];",
         "movlb high( np ); movf FSR2L, 0, 0; addlw 96; movwf np, 1; movff FSR2L + 1; word2 np + 1"},
    });
}

// Moves of the source's size (move_bytes) and members of a structure whose
// address is in a variable (member_through_fsr0).
TEST(AssignRules, BlockMovesAndMembersThroughPointers)
{
    const char decls[] = "extern near unsigned char b; extern unsigned char B; extern unsigned int W;\n"
                         "struct S { unsigned char a[5]; } s1, *ps; rom struct S *rs;\n"
                         "struct U { unsigned char pad[20], c; unsigned int m; } *pu;\n";
    rulestest::check_bodies(decls, {
        {"a structure slot into another slot", "struct S l, m; m = l;",
         "movss 1; word2 6; movss 2; word2 7; movss 3; word2 8; movss 4; word2 9; movss 5; word2 10"},
        {"a structure through FSR0 into a slot", "struct S l; l = *ps;",
         "movff ps; word2 FSR0L; movff ps + 1; word2 FSR0L + 1; movf POSTINC0, 0, 0; movwf 1, 0; movf POSTINC0, 0, 0; "
         "movwf 2, 0; movf POSTINC0, 0, 0; movwf 3, 0; movf POSTINC0, 0, 0; movwf 4, 0; movf POSTINC0, 0, 0; "
         "movwf 5, 0"},
        {"a structure from program memory into a slot", "struct S l; l = *rs;",
         "movff rs; word2 TBLPTRL; movff rs + 1; word2 TBLPTRL + 1; tblrdpostinc; movf TABLAT, 0, 0; movwf 1, 0; "
         "tblrdpostinc; movf TABLAT, 0, 0; movwf 2, 0; tblrdpostinc; movf TABLAT, 0, 0; movwf 3, 0; tblrdpostinc; "
         "movf TABLAT, 0, 0; movwf 4, 0; tblrdpostinc; movf TABLAT, 0, 0; movwf 5, 0"},
        {"a static structure into program memory", "*rs = s1;",
         "movff rs; word2 TBLPTRL; movff rs + 1; word2 TBLPTRL + 1; movff s1; word2 TABLAT; tblwtpostinc; "
         "movff s1 + 1; word2 TABLAT; tblwtpostinc; movff s1 + 2; word2 TABLAT; tblwtpostinc; movff s1 + 3; "
         "word2 TABLAT; tblwtpostinc; movff s1 + 4; word2 TABLAT; tblwtpostinc"},
        {"a local structure into program memory", "struct S l; *rs = l;",
         "movff rs; word2 TBLPTRL; movff rs + 1; word2 TBLPTRL + 1; movsf 1; word2 TABLAT; tblwtpostinc; movsf 2; "
         "word2 TABLAT; tblwtpostinc; movsf 3; word2 TABLAT; tblwtpostinc; movsf 4; word2 TABLAT; tblwtpostinc; "
         "movsf 5; word2 TABLAT; tblwtpostinc"},
        {"a static structure through FSR0", "*ps = s1;",
         "movff ps; word2 FSR0L; movff ps + 1; word2 FSR0L + 1; movff s1; word2 POSTINC0; "
         "movff s1 + 1; word2 POSTINC0; movff s1 + 2; word2 POSTINC0; movff s1 + 3; word2 POSTINC0; movff s1 + 4; "
         "word2 POSTINC0"},
        {"a 16-bit member cleared through PLUSW0", "pu->m = 0;",
         "movff pu; word2 FSR0L; movff pu + 1; word2 FSR0L + 1; movlw 21; clrf PLUSW0, 0; movlw 22; clrf PLUSW0, 0"},
        {"a 16-bit member stored through PLUSW0", "pu->m = W;",
         "movff pu; word2 FSR0L; movff pu + 1; word2 FSR0L + 1; movlw 21; movff W; word2 PLUSW0; movlw 22; "
         "movff W + 1; word2 PLUSW0"},
        {"a byte member stored through PLUSW0", "pu->c = B;",
         "movff pu; word2 FSR0L; movff pu + 1; word2 FSR0L + 1; movlw 20; movff B; word2 PLUSW0"},
        {"a byte member read through PLUSW0", "b = pu->c;",
         "movff pu; word2 FSR0L; movff pu + 1; word2 FSR0L + 1; movlw 20; movf PLUSW0, 0, 0; movwf b, 0"},
        {"a 16-bit member cleared through a pointer in a frame slot", "struct U *lp; lp->m = 0;",
         "movsf 1; word2 FSR0L; movsf 2; word2 FSR0H; movlw 21; clrf PLUSW0, 0; movlw 22; clrf PLUSW0, 0"},
    });
}

} // namespace
