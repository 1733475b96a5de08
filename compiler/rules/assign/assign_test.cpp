// Assignments and width conversions compiled from C: the code of each
// statement against the rule tables. Locals start at frame slot 1 (slot 0
// holds the caller's FSR2L).
#include <gtest/gtest.h>

#include <string>

#include "assign_cases_testutil.h"
#include "rules_testutil.h"

namespace assign_tests {

namespace {

using assigncases::kDecls;

// The rows both builds select by the same rule lines.
TEST(AssignRules, BothBuilds)
{
    // The rows are shared with TradAssignRules.BothBuilds, so an edit to one of them changes what
    // both tests expect.
    assigncases::check_this_build();
}

// Shared by the frame slot tests below. Building it before main is fine, because kDecls is a
// constant array that is ready before objects like this one are constructed.
const rulestest::Bodies check{kDecls};

TEST(AssignRules, ConstantsIntoFrameSlots)
{
    // Slots are numbered in bytes from 1, low byte first, so a 16-bit x takes slots 1 and 2. The
    // value 0x12FF0000 splits into 0, 0, 255 and 18 for slots 1 to 4, with the same choice per
    // byte as for static targets.
    check({
        {"16 bits general", "unsigned int x; x = 0x1234;", "movlw 52; movwf 1, 0; movlw 18; movwf 2, 0"},
        {"16 bits 0xFF00", "unsigned int x; x = 0xFF00;", "clrf 1, 0; setf 2, 0"},
        {"16 bits 0x00FF", "unsigned int x; x = 0x00FF;", "setf 1, 0; clrf 2, 0"},
        {"32 bits 0, 0, 255, 0x12", "unsigned long x; x = 0x12FF0000;",
         "clrf 1, 0; clrf 2, 0; setf 3, 0; movlw 18; movwf 4, 0"},
        {"byte", "unsigned char x; x = 0x80;", "movlw 128; movwf 1, 0"},
    });
}

TEST(AssignRules, CopiesBetweenLocationsInFrameSlots)
{
    // In the row with two locals, x has slots 1 and 2 and y has 3 and 4, so the copy reads 3 and
    // 4. A static source goes through W, while a slot source uses MOVSS or MOVSF and leaves W
    // alone. The empty string for x = x means that the statement must give no code at all.
    check({
        {"access byte into a slot", "unsigned char x; x = b;", "movf b, 0, 0; movwf 1, 0"},
        {"banked 16 bits into a slot", "unsigned int x; x = W;",
         "movlb high( W ); movf W, 0, 1; movwf 1, 0; movf W + 1, 0, 1; movwf 2, 0"},
        {"slot to slot", "unsigned int x, y; x = y;", "movss 3; word2 1; movss 4; word2 2"},
        {"a slot to itself emits nothing", "unsigned int x; x = x;", ""},
        {"slot into static", "unsigned long x; Q = x;",
         "movsf 1; word2 Q; movsf 2; word2 Q + 1; movsf 3; word2 Q + 2; movsf 4; word2 Q + 3"},
    });
}

TEST(AssignRules, WidthConversionsInFrameSlots)
{
    // Here the sign is tested in WREG, not in the stored byte as in the banked rows shared by both
    // builds. This relies on MOVWF and CLRF of a slot leaving W unchanged. For 0x80, slot 1 gets
    // 0x80, and slot 2 is cleared and then set to 255.
    check({
        {"zero extension into a 32-bit slot", "unsigned long x; x = B;",
         "movlb high( B ); movf B, 0, 1; movwf 1, 0; clrf 2, 0; clrf 3, 0; clrf 4, 0"},
        {"sign extension of W into a slot keeps W", "int x; x = SB;",
         "movlb high( SB ); movf SB, 0, 1; movwf 1, 0; clrf 2, 0; btfbc WREG+0,7,2; setf 2, 0"},
    });
}

TEST(AssignRules, AggregatesAndProgramMemoryWritesInFrameSlots)
{
    // The 5-byte local takes slots 1 to 5. One bank selection is enough for the first row because
    // the slot writes between the reads use access addressing and do not change the bank. In the
    // second row each byte goes out by POSTINC0, so FSR0 ends one past the structure.
    check({
        {"banked structure into a frame slot: one BANKSEL", "struct S l; l = s1;",
         "movlb high( s1 ); movf s1, 0, 1; movwf 1, 0; movf s1 + 1, 0, 1; movwf 2, 0; movf s1 + 2, 0, 1; movwf 3, 0; "
         "movf s1 + 3, 0, 1; movwf 4, 0; movf s1 + 4, 0, 1; movwf 5, 0"},
        {"local structure through FSR0", "struct S l; *ps = l;",
         "movff ps; word2 FSR0L; movff ps + 1; word2 FSR0L + 1; movsf 1; word2 POSTINC0; movsf 2; word2 POSTINC0; "
         "movsf 3; word2 POSTINC0; movsf 4; word2 POSTINC0; movsf 5; word2 POSTINC0"},
    });
}

TEST(AssignRules, AddressesAndThroughPointersInFrameSlots)
{
    // The number added to FSR2L is the slot plus the index. A local at slot 1 gives 1, and element
    // 95 of an array starting at slot 1 gives 1 + 95 = 96. The bank of np is selected first; the
    // moves and the addition before the store do not disturb it.
    check({
        {"address of a local", "unsigned char a; np = &a;",
         "movlb high( np ); movf FSR2L, 0, 0; addlw 1; movwf np, 1; movff FSR2L + 1; word2 np + 1"},
        {"address one past a local array at offset 96", "unsigned char a[95]; np = &a[95];",
         "movlb high( np ); movf FSR2L, 0, 0; addlw 96; movwf np, 1; movff FSR2L + 1; word2 np + 1"},
    });
}

// Moves of the source's size (move_bytes) and members of a structure whose
// address is in a variable (member_through_fsr0).
TEST(AssignRules, BlockMovesAndMembersThroughPointers)
{
    // Separate declarations, since struct S is defined here again and would clash with the one in
    // kDecls. In struct U the 20 bytes of pad put c at offset 20 and m at 21 and 22, the numbers
    // loaded by MOVLW in the member rows.
    const char decls[] = "extern near unsigned char b; extern unsigned char B; extern unsigned int W;\n"
                         "struct S { unsigned char a[5]; } s1, *ps; rom struct S *rs;\n"
                         "struct U { unsigned char pad[20], c; unsigned int m; } *pu;\n";
    // PLUSW0 reaches the byte at FSR0 plus W and leaves FSR0 alone, so W is taken by the offset.
    // The data therefore travels by MOVFF or CLRF, and the offset is loaded again for the second
    // byte. Only the byte read may end in W, as its offset is no longer needed. The structure rows
    // through a pointer step it after each byte, the last one included, so it ends one past the
    // structure. With two local structures, l has slots 1 to 5 and m has 6 to 10.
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

} // namespace assign_tests
