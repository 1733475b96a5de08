// 16-, 24- and 32-bit compound assignments compiled from C: the code of
// each statement against the rule tables, for every kind of target (access
// RAM, banked RAM, a frame slot, through FSR0, in program memory through
// TBLPTR) and of right operand. Locals start at frame slot 1 (slot 0 holds
// the caller's FSR2L).
#include <gtest/gtest.h>

#include <string>

#include "compound16_cases_testutil.h"
#include "rules_testutil.h"

namespace compound_tests {

namespace {

using compound16cases::kDecls;

// The rows both builds select by the same rule lines.
TEST(Compound16Rules, BothBuilds)
{
    // The rows come from the compound16cases namespace, which also supplies the declarations
    // (kDecls) and the pointer-loading text (load) used below, so a change there reaches the other
    // tests here too.
    compound16cases::check_this_build();
}

using compound16cases::load;

// A row is a title, C statements compiled with kDecls in scope, and the expected instructions in
// order. After a register operand, the first number picks the destination (0 is W, 1 the register
// itself) and the last the access bit (1 means the bank chosen by MOVLB). A bare number as the
// register is a frame slot: "movf 1, 0, 0" loads slot 1 into W.
const rulestest::Bodies check{kDecls};

// The int l fills slots 1 (low byte) and 2 (high byte), so byte i of the target pairs with slot 1
// + i.
TEST(Compound16Rules, TargetsInRamInFrameSlots)
{
    // One MOVLB is enough for B because the slot reads use access bit 0 and do not depend on the
    // selected bank. It can therefore stand ahead of the first slot read and still hold for the
    // second byte of B.
    check({
        {"a frame-slot operand", "int l; a ^= l;", "movf 1, 0, 0; xorwf a, 1, 0; movf 2, 0, 0; xorwf a + 1, 1, 0"},
        {"a frame-slot operand into banked RAM: one bank selection", "int l; B &= l;",
         "movlb high( B ); movf 1, 0, 0; andwf B, 1, 1; movf 2, 0, 0; andwf B + 1, 1, 1"},
    });
}

// A slot operand is read straight into W and leaves FSR0 and TBLPTR alone, so the pointer can be
// loaded first and stay valid through both bytes. The second access steps back, and the pointer
// ends at byte 0, where a parent could read the value.
TEST(Compound16Rules, TargetsThroughPointersInFrameSlots)
{
    // In program memory each byte is read into TABLAT, changed there and written back. TBLWT*+
    // moves to byte 1 and TBLWT*- returns to byte 0. Neither the table instructions nor MOVF touch
    // the carry, so the carry of ADDWF survives until ADDWFC.
    check({
        {"a frame-slot operand comes before the address; FSR0 returns", "int l; *p |= l;",
         load("p", "FSR0L") + "movf 1, 0, 0; iorwf POSTINC0, 1, 0; movf 2, 0, 0; iorwf POSTDEC0, 1, 0"},
        {"program memory with a frame slot: TBLWT*+ then TBLWT*-", "int l; *rp += l;",
         load("rp", "TBLPTRL") + "movf 1, 0, 0; tblrd; addwf TABLAT, 1, 0; tblwtpostinc; movf 2, 0, 0; tblrd; "
                                 "addwfc TABLAT, 1, 0; tblwtpostdec"},
    });
}

// With "int s, t" the target s is in slots 1 and 2 and t in slots 3 and 4. Sums go low byte first,
// and just instructions that keep the carry (MOVF, MOVLW, SETF, SUBFSR, TBLRD) may stand between
// ADDWF and ADDWFC. The constant 0x1234 is split into 0x34 = 52 for byte 0 and 0x12 = 18 for byte
// 1.
TEST(Compound16Rules, FrameSlotTargets)
{
    // For x = 200 and y = 100 the byte sum leaves W = 44 with the carry set, worth 256. When
    // adding, INCF puts that into slot 2 before ADDWF, since both instructions overwrite the
    // carry. XORWF keeps it, so there RLCF can still fetch it afterwards. The sign-extended and,
    // or and exclusive or forms test bit 7 of W after the first operation, which works because the
    // result went to the slot and W still holds sc.
    check({
        {"slot operand", "int s, t; s += t;", "movf 3, 0, 0; addwf 1, 1, 0; movf 4, 0, 0; addwfc 2, 1, 0"},
        {"access-RAM operand", "int s; s |= a;", "movf a, 0, 0; iorwf 1, 1, 0; movf a + 1, 0, 0; iorwf 2, 1, 0"},
        {"banked operand: one bank selection", "int s; s += B;",
         "movlb high( B ); movf B, 0, 1; addwf 1, 1, 0; movf B + 1, 0, 1; addwfc 2, 1, 0"},
        {"integer constant", "int s; s += 0x1234;", "movlw 52; addwf 1, 1, 0; movlw 18; addwfc 2, 1, 0"},
        {"address constant", "int s; s += (int)&a;", "movlw a; addwf 1, 1, 0; movlw high( a ); addwfc 2, 1, 0"},
        {"zero-extended byte in W: MOVLW 0 between", "int s; s += x;", "movf x, 0, 0; addwf 1, 1, 0; movlw 0; addwfc 2, 1, 0"},
        {"byte plus carry, added: the carry goes in first", "int s; s += (unsigned int)x + (unsigned int)y;",
         "movf y, 0, 0; addwf x, 0, 0; bnc 2; incf 2, 1, 0; addwf 1, 1, 0; movlw 0; addwfc 2, 1, 0"},
        {"byte plus carry, exclusive or: the carry as 0 or 1 in W", "int s; s ^= (unsigned int)x + (unsigned int)y;",
         "movf y, 0, 0; addwf x, 0, 0; xorwf 1, 1, 0; clrf WREG, 0; rlcf WREG, 0, 0; xorwf 2, 1, 0"},
        {"sign-extended byte, added: PRODH holds the high byte", "int s; s += sc;",
         "movf sc, 0, 0; clrf PRODL + 1, 0; btfbc WREG+0,7,2; setf PRODL + 1, 0; addwf 1, 1, 0; movf PRODL + 1, 0, 0; "
         "addwfc 2, 1, 0"},
        {"sign-extended byte, exclusive or: complement when negative", "int s; s ^= sc;",
         "movf sc, 0, 0; xorwf 1, 1, 0; btfbc WREG+0,7,2; comf 2, 1, 0"},
        {"sign-extended byte, and: clear when not negative", "int s; s &= sc;",
         "movf sc, 0, 0; andwf 1, 1, 0; btfbs WREG+0,7,2; clrf 2, 0"},
        {"sign-extended byte, or: set when negative", "int s; s |= sc;",
         "movf sc, 0, 0; iorwf 1, 1, 0; btfbc WREG+0,7,2; setf 2, 0"},
        {"stacked argument, added: byte 0 through PLUSW1, the argument consumed", "int s; s += a * b;",
         "movff b; word2 POSTINC1; movff b + 1; word2 POSTINC1; movff a; word2 POSTINC1; movff a + 1; word2 POSTINC1; "
         "call __mul16, 0; word2 __mul16; movlw 254; movf PLUSW1, 0, 0; addwf 1, 1, 0; subfsr 1, 1; "
         "movf POSTDEC1, 0, 0; addwfc 2, 1, 0"},
        {"stacked argument, and: byte 1 first", "int s; s &= a * b;",
         "movff b; word2 POSTINC1; movff b + 1; word2 POSTINC1; movff a; word2 POSTINC1; movff a + 1; word2 POSTINC1; "
         "call __mul16, 0; word2 __mul16; subfsr 1, 1; movf POSTDEC1, 0, 0; andwf 2, 1, 0; movf INDF1, 0, 0; "
         "andwf 1, 1, 0"},
        {"through FSR0: byte 1 read in place", "int s; s += *p;",
         load("p", "FSR0L") + "movf POSTINC0, 0, 0; addwf 1, 1, 0; movf INDF0, 0, 0; addwfc 2, 1, 0"},
        {"program memory: byte 1 read in place", "int s; s += *rp;",
         load("rp", "TBLPTRL") + "tblrdpostinc; movf TABLAT, 0, 0; addwf 1, 1, 0; tblrd; movf TABLAT, 0, 0; "
                                 "addwfc 2, 1, 0"},
    });
}

// SUBWF computes register minus W, so the right operand is the one loaded into W and the target
// stays in place. A clear carry means a borrow, which SUBWFB takes off the next byte. For s =
// 0x2000 and s -= 0x1234, byte 0 is 0x00 - 0x34 = 0xCC with a borrow, and byte 1 is 0x20 - 0x12 -
// 1 = 0x0D, giving 0x0DCC.
TEST(Compound16Rules, SubtractionInFrameSlots)
{
    // The carry of x + y has to be parked in PRODH before SUBWF replaces it: CLRF keeps the carry
    // and RLCF shifts it into bit 0, while W keeps the low byte. For the stacked argument, MOVLW
    // 254 is offset -2 from FSR1, which is byte 0 of the two-byte value. SUBFSR then points at
    // byte 1 without disturbing the borrow, and POSTDEC1 reads it and completes the removal of
    // both bytes.
    check({
        {"a slot from access RAM", "int l; a -= l;", "movf 1, 0, 0; subwf a, 1, 0; movf 2, 0, 0; subwfb a + 1, 1, 0"},
        {"a slot from banked RAM: one bank selection", "int l; B -= l;",
         "movlb high( B ); movf 1, 0, 0; subwf B, 1, 1; movf 2, 0, 0; subwfb B + 1, 1, 1"},
        {"a slot from a target through FSR0", "int l; *p -= l;",
         load("p", "FSR0L") + "movf 1, 0, 0; subwf POSTINC0, 1, 0; movf 2, 0, 0; subwfb POSTDEC0, 1, 0"},
        {"a slot from program memory", "int l; *rp -= l;",
         load("rp", "TBLPTRL") + "movf 1, 0, 0; tblrd; subwf TABLAT, 1, 0; tblwtpostinc; movf 2, 0, 0; tblrd; "
                                 "subwfb TABLAT, 1, 0; tblwtpostdec"},
        {"into a slot: banked", "int s; s -= B;", "movlb high( B ); movf B, 0, 1; subwf 1, 1, 0; movf B + 1, 0, 1; subwfb 2, 1, 0"},
        {"into a slot: zero-extended byte", "int s; s -= x;", "movf x, 0, 0; subwf 1, 1, 0; movlw 0; subwfb 2, 1, 0"},
        {"into a slot: byte plus carry, the carry through PRODH", "int s; s -= (unsigned int)x + (unsigned int)y;",
         "movf y, 0, 0; addwf x, 0, 0; clrf PRODL + 1, 0; rlcf PRODL + 1, 1, 0; subwf 1, 1, 0; movf PRODL + 1, 0, 0; "
         "subwfb 2, 1, 0"},
        {"into a slot: sign-extended byte", "int s; s -= sc;",
         "movf sc, 0, 0; clrf PRODL + 1, 0; btfbc WREG+0,7,2; setf PRODL + 1, 0; subwf 1, 1, 0; movf PRODL + 1, 0, 0; "
         "subwfb 2, 1, 0"},
        {"into a slot: the stacked argument", "int s; s -= a * b;",
         "movff b; word2 POSTINC1; movff b + 1; word2 POSTINC1; movff a; word2 POSTINC1; movff a + 1; word2 POSTINC1; "
         "call __mul16, 0; word2 __mul16; movlw 254; movf PLUSW1, 0, 0; subwf 1, 1, 0; subfsr 1, 1; "
         "movf POSTDEC1, 0, 0; subwfb 2, 1, 0"},
        {"into a slot through FSR0: the pointer returns (POSTDEC0)", "int s; s -= *p;",
         load("p", "FSR0L") + "movf POSTINC0, 0, 0; subwf 1, 1, 0; movf POSTDEC0, 0, 0; subwfb 2, 1, 0"},
        {"into a slot from program memory: TBLRD*-", "int s; s -= *rp;",
         load("rp", "TBLPTRL") + "tblrdpostinc; movf TABLAT, 0, 0; subwf 1, 1, 0; tblrdpostdec; movf TABLAT, 0, 0; "
                                 "subwfb 2, 1, 0"},
        {"into a slot: constant", "int s; s -= 0x1234;", "movlw 52; subwf 1, 1, 0; movlw 18; subwfb 2, 1, 0"},
    });
}

// The multi-byte sums and differences are one carry chain from byte 0 to the top, and MOVF, MOVLB
// and TBLRD between the links leave the carry alone. A slot operand needs a single MOVLB for Q,
// while the other operands of a banked target are expected with a MOVLB before each byte. A
// pointer operand is read with an increment on every byte, so the pointer ends just past the
// value.
TEST(CompoundLongRules, FixedTargets)
{
    // DECF clears the carry when the byte was 0, just as subtracting 1 would, so SUBWFB with W = 0
    // carries the borrow on. For q = 0x00000100 byte 0 becomes 0xFF with a borrow, byte 1 becomes
    // 1 - 0 - 1 = 0, and the result is 0x000000FF.
    check({
        {"32-bit access RAM", "q += q2;",
         "movf q2, 0, 0; addwf q, 1, 0; movf q2 + 1, 0, 0; addwfc q + 1, 1, 0; movf q2 + 2, 0, 0; addwfc q + 2, 1, 0; "
         "movf q2 + 3, 0, 0; addwfc q + 3, 1, 0"},
        {"32-bit banked minus access RAM: the target's bank per byte", "Q -= q2;",
         "movf q2, 0, 0; movlb high( Q ); subwf Q, 1, 1; movf q2 + 1, 0, 0; movlb high( Q ); subwfb Q + 1, 1, 1; "
         "movf q2 + 2, 0, 0; movlb high( Q ); subwfb Q + 2, 1, 1; movf q2 + 3, 0, 0; movlb high( Q ); "
         "subwfb Q + 3, 1, 1"},
        {"32-bit banked plus a slot: one bank selection", "long t; Q += t;",
         "movlb high( Q ); movf 1, 0, 0; addwf Q, 1, 1; movf 2, 0, 0; addwfc Q + 1, 1, 1; movf 3, 0, 0; "
         "addwfc Q + 2, 1, 1; movf 4, 0, 0; addwfc Q + 3, 1, 1"},
        {"32-bit access RAM minus a slot", "long t; q -= t;",
         "movf 1, 0, 0; subwf q, 1, 0; movf 2, 0, 0; subwfb q + 1, 1, 0; movf 3, 0, 0; subwfb q + 2, 1, 0; "
         "movf 4, 0, 0; subwfb q + 3, 1, 0"},
        {"32-bit operand through FSR0", "q |= *pq;",
         load("pq", "FSR0L") + "movf POSTINC0, 0, 0; iorwf q, 1, 0; movf POSTINC0, 0, 0; iorwf q + 1, 1, 0; "
                               "movf POSTINC0, 0, 0; iorwf q + 2, 1, 0; movf POSTINC0, 0, 0; iorwf q + 3, 1, 0"},
        {"32-bit operand in program memory", "Q -= *rq;",
         load("rq", "TBLPTRL") + "tblrdpostinc; movf TABLAT, 0, 0; movlb high( Q ); subwf Q, 1, 1; tblrdpostinc; "
                                 "movf TABLAT, 0, 0; movlb high( Q ); subwfb Q + 1, 1, 1; tblrdpostinc; "
                                 "movf TABLAT, 0, 0; movlb high( Q ); subwfb Q + 2, 1, 1; tblrdpostinc; "
                                 "movf TABLAT, 0, 0; movlb high( Q ); subwfb Q + 3, 1, 1"},
        {"32-bit -= 1: DECF, then one MOVLW 0 per byte", "q -= 1;",
         "decf q, 1, 0; movlw 0; subwfb q + 1, 1, 0; movlw 0; subwfb q + 2, 1, 0; movlw 0; subwfb q + 3, 1, 0"},
        {"24-bit access RAM", "l += l2;",
         "movf l2, 0, 0; addwf l, 1, 0; movf l2 + 1, 0, 0; addwfc l + 1, 1, 0; movf l2 + 2, 0, 0; addwfc l + 2, 1, 0"},
        {"24-bit banked plus a slot", "short long t; L += t;",
         "movlb high( L ); movf 1, 0, 0; addwf L, 1, 1; movf 2, 0, 0; addwfc L + 1, 1, 1; movf 3, 0, 0; "
         "addwfc L + 2, 1, 1"},
        {"24-bit access RAM minus a slot", "short long t; l -= t;",
         "movf 1, 0, 0; subwf l, 1, 0; movf 2, 0, 0; subwfb l + 1, 1, 0; movf 3, 0, 0; subwfb l + 2, 1, 0"},
    });
}

// The missing upper bytes of the operand are zeros, and one MOVLW 0 supplies them all, because
// ADDWFC and ANDWF write to the target and leave W at 0. With Q = 0x00FFFFFF and a byte of 1, each
// of the lower three bytes wraps to 0 and passes its carry on, giving 0x01000000.
TEST(CompoundLongRules, ZeroExtendedOperands)
{
    // X or U and the target Q may lie in different banks, so MOVLB switches between reading the
    // one and writing the other. The bank for U + 1 is selected again after Q's. When the value is
    // used, the copy to q2 follows the whole chain and reads Q itself; MOVFF carries full
    // addresses and needs no bank selection.
    check({
        {"+= a byte: MOVLW 0 once, the carry reaches the top", "Q += (unsigned char)X;",
         "movlb high( X ); movf X, 0, 1; movlb high( Q ); addwf Q, 1, 1; movlw 0; addwfc Q + 1, 1, 1; "
         "addwfc Q + 2, 1, 1; addwfc Q + 3, 1, 1"},
        {"&= a byte clears the upper bytes", "Q &= (unsigned char)X;",
         "movlb high( X ); movf X, 0, 1; movlb high( Q ); andwf Q, 1, 1; movlw 0; andwf Q + 1, 1, 1; "
         "andwf Q + 2, 1, 1; andwf Q + 3, 1, 1"},
        {"+= an unsigned int: a bank selection for each of its bytes", "Q += U;",
         "movlb high( U ); movf U, 0, 1; movlb high( Q ); addwf Q, 1, 1; movlb high( U + 1 ); movf U + 1, 0, 1; "
         "movlb high( Q ); addwfc Q + 1, 1, 1; movlw 0; addwfc Q + 2, 1, 1; addwfc Q + 3, 1, 1"},
        {"the value of the assignment is the target itself", "q2 = (Q += (unsigned char)X);",
         "movlb high( X ); movf X, 0, 1; movlb high( Q ); addwf Q, 1, 1; movlw 0; addwfc Q + 1, 1, 1; "
         "addwfc Q + 2, 1, 1; addwfc Q + 3, 1, 1; movff Q; word2 q2; movff Q + 1; word2 q2 + 1; movff Q + 2; "
         "word2 q2 + 2; movff Q + 3; word2 q2 + 3"},
    });
}

// As a statement, the operation itself uses POSTINC0 and steps once per byte. When the value is
// wanted, it works on INDF0 and the following MOVFF from POSTINC0 both copies the new byte and
// steps; an increment in both places would skip bytes. MOVFF and MOVWF leave the carry alone, so
// the copies can sit inside the chain.
TEST(CompoundLongRules, TargetsThroughPointers)
{
    // TBLWT leaves TABLAT unchanged, so a byte can be copied before or after its write, but it
    // must be taken before the next TBLRD replaces it. For |= 1 just bit 0 of byte 0 changes: a
    // statement stops after BSF, while a wanted value still needs the other bytes copied. For -= 3
    // on a value of 2, byte 0 becomes 0xFF and the borrow turns the upper bytes into 0xFF as well,
    // which is -1.
    check({
        {"32-bit through FSR0, as a statement", "*pq += q;",
         load("pq", "FSR0L") + "movf q, 0, 0; addwf POSTINC0, 1, 0; movf q + 1, 0, 0; addwfc POSTINC0, 1, 0; "
                               "movf q + 2, 0, 0; addwfc POSTINC0, 1, 0; movf q + 3, 0, 0; addwfc POSTINC0, 1, 0"},
        {"32-bit through FSR0 with a slot, as a statement", "long t; *pq ^= t;",
         load("pq", "FSR0L") + "movf 1, 0, 0; xorwf POSTINC0, 1, 0; movf 2, 0, 0; xorwf POSTINC0, 1, 0; "
                               "movf 3, 0, 0; xorwf POSTINC0, 1, 0; movf 4, 0, 0; xorwf POSTINC0, 1, 0"},
        {"32-bit through FSR0 with a slot, the value copied byte by byte", "long t; q2 = (*pq += t);",
         load("pq", "FSR0L") + "movf 1, 0, 0; addwf INDF0, 1, 0; movff POSTINC0; word2 q2; movf 2, 0, 0; "
                               "addwfc INDF0, 1, 0; movff POSTINC0; word2 q2 + 1; movf 3, 0, 0; addwfc INDF0, 1, 0; "
                               "movff POSTINC0; word2 q2 + 2; movf 4, 0, 0; addwfc INDF0, 1, 0; movff POSTINC0; "
                               "word2 q2 + 3"},
        {"32-bit in program memory with a slot, as a statement", "long t; *rq += t;",
         load("rq", "TBLPTRL") + "movf 1, 0, 0; tblrd; addwf TABLAT, 1, 0; tblwtpostinc; movf 2, 0, 0; tblrd; "
                                 "addwfc TABLAT, 1, 0; tblwtpostinc; movf 3, 0, 0; tblrd; addwfc TABLAT, 1, 0; "
                                 "tblwtpostinc; movf 4, 0, 0; tblrd; addwfc TABLAT, 1, 0; tblwtpostinc"},
        {"32-bit in program memory with a slot, copied before each write", "long t; Q2 = (*rq -= t);",
         load("rq", "TBLPTRL") + "movf 1, 0, 0; tblrd; subwf TABLAT, 1, 0; movff TABLAT; word2 Q2; tblwtpostinc; "
                                 "movf 2, 0, 0; tblrd; subwfb TABLAT, 1, 0; movff TABLAT; word2 Q2 + 1; tblwtpostinc; "
                                 "movf 3, 0, 0; tblrd; subwfb TABLAT, 1, 0; movff TABLAT; word2 Q2 + 2; tblwtpostinc; "
                                 "movf 4, 0, 0; tblrd; subwfb TABLAT, 1, 0; movff TABLAT; word2 Q2 + 3; tblwtpostinc"},
        {"|= 1 as a statement: the trailing pointer steps are dropped", "*pq |= 1;", load("pq", "FSR0L") + "bsf POSTINC0, 0, 0"},
        {"|= 1 with a value: unchanged bytes still copied", "q2 = (*pq |= 1);",
         load("pq", "FSR0L") + "bsf INDF0, 0, 0; movff POSTINC0; word2 q2; movff POSTINC0; word2 q2 + 1; "
                               "movff POSTINC0; word2 q2 + 2; movff POSTINC0; word2 q2 + 3"},
        {"32-bit -= 3 through FSR0 with a value", "Q2 = (*pq -= 3);",
         load("pq", "FSR0L") + "movlw 3; subwf INDF0, 1, 0; movff POSTINC0; word2 Q2; movlw 0; subwfb INDF0, 1, 0; "
                               "movff POSTINC0; word2 Q2 + 1; movlw 0; subwfb INDF0, 1, 0; movff POSTINC0; "
                               "word2 Q2 + 2; movlw 0; subwfb INDF0, 1, 0; movff POSTINC0; word2 Q2 + 3"},
        {"24-bit |= 1 as a statement", "*pl |= 1;", load("pl", "FSR0L") + "bsf POSTINC0, 0, 0"},
        {"24-bit |= 1 with a value in access RAM", "l2 = (*pl |= 1);",
         load("pl", "FSR0L") + "bsf INDF0, 0, 0; movff POSTINC0; word2 l2; movff POSTINC0; word2 l2 + 1; "
                               "movff POSTINC0; word2 l2 + 2"},
        {"24-bit through FSR0 with a slot and a value: through W into both", "short long t; L2 = (*pl += t);",
         load("pl", "FSR0L") + "movlb high( L2 ); movf 1, 0, 0; addwf INDF0, 0, 0; movwf POSTINC0, 0; movwf L2, 1; "
                               "movf 2, 0, 0; addwfc INDF0, 0, 0; movwf POSTINC0, 0; movwf L2 + 1, 1; movf 3, 0, 0; "
                               "addwfc INDF0, 0, 0; movwf POSTINC0, 0; movwf L2 + 2, 1"},
        {"24-bit through FSR0 minus a slot, as a statement", "short long t; *pl -= t;",
         load("pl", "FSR0L") + "movf 1, 0, 0; subwf POSTINC0, 1, 0; movf 2, 0, 0; subwfb POSTINC0, 1, 0; "
                               "movf 3, 0, 0; subwfb POSTINC0, 1, 0"},
        {"24-bit in program memory minus a slot with a value", "short long t; L2 = (*rl -= t);",
         load("rl", "TBLPTRL") + "movlb high( L2 ); movf 1, 0, 0; tblrd; subwf TABLAT, 0, 0; movwf L2, 1; "
                                 "movwf TABLAT, 0; tblwtpostinc; movf 2, 0, 0; tblrd; subwfb TABLAT, 0, 0; "
                                 "movwf L2 + 1, 1; movwf TABLAT, 0; tblwtpostinc; movf 3, 0, 0; tblrd; "
                                 "subwfb TABLAT, 0, 0; movwf L2 + 2, 1; movwf TABLAT, 0; tblwtpostinc"},
        {"24-bit in program memory, exclusive or: TABLAT stored first in byte 0", "short long t; L2 = (*rl ^= t);",
         load("rl", "TBLPTRL") + "movlb high( L2 ); movf 1, 0, 0; tblrd; xorwf TABLAT, 0, 0; movwf TABLAT, 0; "
                                 "movwf L2, 1; tblwtpostinc; movf 2, 0, 0; tblrd; xorwf TABLAT, 0, 0; "
                                 "movwf L2 + 1, 1; movwf TABLAT, 0; tblwtpostinc; movf 3, 0, 0; tblrd; "
                                 "xorwf TABLAT, 0, 0; movwf L2 + 2, 1; movwf TABLAT, 0; tblwtpostinc"},
        {"24-bit in program memory += 5 with a value", "L2 = (*rl += 5);",
         load("rl", "TBLPTRL") + "movlw 5; tblrd; addwf TABLAT, 1, 0; tblwtpostinc; movff TABLAT; word2 L2; movlw 0; "
                                 "tblrd; addwfc TABLAT, 1, 0; tblwtpostinc; movff TABLAT; word2 L2 + 1; movlw 0; "
                                 "tblrd; addwfc TABLAT, 1, 0; tblwtpostinc; movff TABLAT; word2 L2 + 2"},
    });
}

// Negation inverts all the bits and adds 1. NEGF does both for byte 0 and sets the carry just when
// that byte was 0; COMF keeps the carry, and the ADDWFC steps with W = 0 pass it up. For Q =
// 0x00000100 byte 0 stays 0 with the carry set, the upper bytes 0xFFFFFE become 0xFFFFFF, and the
// result is 0xFFFFFF00, or -256.
TEST(CompoundLongRules, MultiplyAndDivideByConstants)
{
    // The order of the moves matters because source and target overlap. Multiplying starts at the
    // top, so 0x00123456 becomes 0x12345600; dividing starts at the bottom, so 0x12345678 becomes
    // 0x00123456. Going the other way would copy one byte over all the rest. Clearing the top byte
    // after the division is right for unsigned values, and just the CLRF needs a bank selection.
    check({
        {"*= -1 negates in place", "Q *= -1;",
         "movlb high( Q ); negf Q, 1; comf Q + 1, 1, 1; comf Q + 2, 1, 1; comf Q + 3, 1, 1; movlw 0; "
         "addwfc Q + 1, 1, 1; addwfc Q + 2, 1, 1; addwfc Q + 3, 1, 1"},
        {"unsigned *= 256 moves the bytes up", "UQ *= 256;",
         "movff UQ + 2; word2 UQ + 3; movff UQ + 1; word2 UQ + 2; movff UQ; word2 UQ + 1; movlb high( UQ ); clrf UQ, 1"},
        {"unsigned /= 256 in banked RAM moves them down", "UQ /= 256;",
         "movff UQ + 1; word2 UQ; movff UQ + 2; word2 UQ + 1; movff UQ + 3; word2 UQ + 2; movlb high( UQ + 3 ); "
         "clrf UQ + 3, 1"},
        {"unsigned /= 256 in access RAM: no bank selection", "uq /= 256;",
         "movff uq + 1; word2 uq; movff uq + 2; word2 uq + 1; movff uq + 3; word2 uq + 2; clrf uq + 3, 0"},
    });
}

} // namespace

} // namespace compound_tests
