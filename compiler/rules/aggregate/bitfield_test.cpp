// Bit-fields compiled from C: where a field is found, how it is tested and
// read, and how one-bit fields and fields of any width are stored,
// toggled, incremented and decremented in every place a structure lives.
// Locals start at frame slot 1.
#include <gtest/gtest.h>

#include "bitfield_cases_testutil.h"
#include "rules_testutil.h"

namespace {

using bitfieldcases::kDecls;
using bitfieldcases::kP;
using bitfieldcases::kRp;
using bitfieldcases::kTp;

// The rows both builds select by the same rule lines.
TEST(BitfieldRules, BothBuilds)
{
    // The non-extended build's BothBuilds test calls the same helper, so a row added or changed
    // there has to hold for the code of both builds. A row whose code differs between them belongs
    // in the tests of one build.
    bitfieldcases::check_this_build();
}

// The mask leaves 0 or the field's own bit in W, so Z already answers a condition. As a value, a
// bit at 7 would read 128; BZ passes over the MOVLW when W is already 0, and otherwise W becomes
// 1, or 255 for a signed field. A logical not first flips the masked bit with XORLW, so 128
// becomes 0 and 0 becomes 128, and then loads 1 even for a signed field.
TEST(BitfieldRules, ReadsOfOneBitFields)
{
    // A row gives its description, the C statements and the code expected for them. The number
    // after a branch counts instruction words from the branch itself: BZ 2 passes over one word,
    // BZ 3 over two.
    rulestest::check_bodies(kDecls, {
        {"unsigned at bit 0: the mask alone", "x = ns.a;", "movf ns, 0, 0; andlw 1; movwf x, 0"},
        {"unsigned at bit 7 in banked RAM: BANKSEL twice, then 1 unless 0", "x = bs.d;",
         "movlb high( bs ); movlb high( bs ); movf bs, 0, 1; andlw 128; bz 2; movlw 1; movwf x, 0"},
        {"signed through FSR0 at member offset 4: 0xFF when set", "x = tp->g;",
         kTp + "movlw 4; addwf FSR0L, 1, 0; movlw 0; addwfc FSR0L + 1, 1, 0; movf INDF0, 0, 0; andlw 2; bz 2; "
               "movlw 255; movwf x, 0"},
        {"the logical not of a signed field reads 1 when clear", "x = !tp->g;",
         kTp + "movlw 4; addwf FSR0L, 1, 0; movlw 0; addwfc FSR0L + 1, 1, 0; movf INDF0, 0, 0; andlw 2; "
               "xorlw 2; bz 2; movlw 1; movwf x, 0"},
        {"the logical not of a signed field in access RAM reads 1 too", "x = !nv.sa;",
         "movf nv, 0, 0; andlw 1; xorlw 1; movwf x, 0"},
        {"two complements of a signed field in banked RAM keep -1", "x = ~~bv.sa;",
         "movlb high( bv ); movlb high( bv ); movf bv, 0, 1; andlw 1; bz 2; movlw 255; movwf x, 0"},
        {"the logical not in banked RAM", "x = !bs.d;",
         "movlb high( bs ); movlb high( bs ); movf bs, 0, 1; andlw 128; xorlw 128; bz 2; movlw 1; movwf x, 0"},
        {"program memory, 16-bit address", "x = rs.a;",
         "movlw rs; movwf TBLPTRL, 0; movlw high( rs ); movwf TBLPTRL + 1, 0; tblrd; movf TABLAT, 0, 0; "
         "andlw 1; movwf x, 0"},
        {"through a 24-bit program-memory pointer", "x = fp->a;",
         "movff fp; word2 TBLPTRL; movff fp + 1; word2 TBLPTRL + 1; movff fp + 2; word2 TBLPTRL + 2; tblrd; "
         "movf TABLAT, 0, 0; andlw 1; movwf x, 0"},
        {"a test through FSR0 for a condition", "if (p->a) x = 1;",
         kP + "movf INDF0, 0, 0; andlw 1; bz ___if_lbl00001; movlw 1; movwf x, 0; ___if_lbl00001:"},
    });
}

// The field is masked before it is rotated, because RRNCF carries bit 0 round to bit 7 and a
// neighbour's bits would end up above the value. For nw.f holding 5, the masked byte is 20, two
// rotates give 5, and since bit 2 is set the IORLW of -8 gives 0xFD, which is -3. With bit 2
// clear, BTFBC branches past the IORLW.
TEST(BitfieldRules, ReadsOfWiderFields)
{
    // A member offset is added to the pointer with carry: MOVLW leaves the carry flag alone, so
    // adding 0 to each higher byte passes on the carry of the byte below. A 24-bit pointer needs
    // this up to TBLPTRU, or a structure crossing a 64K boundary would be read at the wrong
    // address. At offset 2, two accesses through POSTINC0 move FSR0 on in two instructions instead
    // of four.
    rulestest::check_bodies(kDecls, {
        {"signed 3 bits at bit 2: mask, two rotates, sign extension", "x = nw.f;",
         "movf nw, 0, 0; andlw 28; rrncf WREG, 1, 0; rrncf WREG, 1, 0; btfbc WREG+0,2,2; iorlw -8; movwf x, 0"},
        {"bit offset 0: no rotate", "x = nw.lo;", "movf nw, 0, 0; andlw 3; movwf x, 0"},
        {"banked RAM: one BANKSEL", "x = bs.c;",
         "movlb high( bs ); movf bs, 0, 1; andlw 112; rrncf WREG, 1, 0; rrncf WREG, 1, 0; rrncf WREG, 1, 0; "
         "rrncf WREG, 1, 0; btfbc WREG+0,2,2; iorlw -8; movwf x, 0"},
        {"member offset 2 through FSR0: two MOVF POSTINC0", "x = up->z;",
         "movff up; word2 FSR0L; movff up + 1; word2 FSR0L + 1; movf POSTINC0, 1, 0; movf POSTINC0, 1, 0; "
         "movf INDF0, 0, 0; andlw 28; rrncf WREG, 1, 0; rrncf WREG, 1, 0; movwf x, 0"},
        {"6 bits at member offset 4 through FSR0: the 16-bit addition", "x = tp->h;",
         kTp + "movlw 4; addwf FSR0L, 1, 0; movlw 0; addwfc FSR0L + 1, 1, 0; movf INDF0, 0, 0; andlw 252; "
               "rrncf WREG, 1, 0; rrncf WREG, 1, 0; movwf x, 0"},
        {"through a 16-bit program-memory pointer", "x = rp->c;",
         kRp + "tblrd; movf TABLAT, 0, 0; andlw 112; rrncf WREG, 1, 0; rrncf WREG, 1, 0; rrncf WREG, 1, 0; "
               "rrncf WREG, 1, 0; btfbc WREG+0,2,2; iorlw -8; movwf x, 0"},
        {"member offset 4 through a 24-bit program-memory pointer: all three bytes", "x = ftp->h;",
         "movff ftp; word2 TBLPTRL; movff ftp + 1; word2 TBLPTRL + 1; movff ftp + 2; word2 TBLPTRL + 2; "
         "movlw 4; addwf TBLPTRL, 1, 0; movlw 0; addwfc TBLPTRH, 1, 0; movlw 0; addwfc TBLPTRU, 1, 0; tblrd; "
         "movf TABLAT, 0, 0; andlw 252; rrncf WREG, 1, 0; rrncf WREG, 1, 0; movwf x, 0"},
        {"24-bit program-memory address", "x = fs.b;",
         "movlw fs; movwf TBLPTRL, 0; movlw high( fs ); movwf TBLPTRL + 1, 0; movlw upper( fs ); "
         "movwf TBLPTRL + 2, 0; tblrd; movf TABLAT, 0, 0; andlw 14; rrncf WREG, 1, 0; movwf x, 0"},
    });
}

// Bit 0 of the value alone decides what is stored: 3 sets the bit and 2 clears it. A set signed
// field reads -1, hence SETF for the result. Clearing first and setting afterwards makes a field
// briefly 0 even when it ends as 1, which a volatile field must not show; there W is tested twice,
// and one of BSF and BCF is carried out.
TEST(BitfieldRules, OneBitStoresTouchOnlyTheirBit)
{
    // After a store W still holds the whole of x, not the field's value: with x equal to 2 the
    // field becomes 0 while W is 2. The result is therefore read from the field again. In program
    // memory the bit changes in TABLAT, and TBLWT has to follow to hand the byte back.
    rulestest::check_bodies(kDecls, {
        {"a constant: BSF", "ns.a = 1;", "bsf ns, 0, 0"},
        {"a signed field stored 3 gives -1", "x = (nv.sa = 3);", "bsf nv, 0, 0; setf x, 0"},
        {"stored 2 gives 0", "x = (nv.sa = 2);", "bcf nv, 0, 0; clrf x, 0"},
        {"a frame slot stored 3 gives 0xFF", "struct v l; x = (l.sa = 3);", "bsf 1, 0, 0; setf x, 0"},
        {"through FSR0", "p->a = 1;", kP + "bsf INDF0, 0, 0"},
        {"program memory: the bit between a table read and write", "rp->a = 0;",
         kRp + "tblrd; bcf TABLAT, 0, 0; tblwt"},
        {"W into an ordinary field: clear, then set on bit 0", "ns.a = x;",
         "movf x, 0, 0; bcf ns, 0, 0; btfbc WREG+0,0,2; bsf ns, 0, 0"},
        {"W into a volatile field: the bit written once", "vs.a = x;",
         "movf x, 0, 0; btfbc WREG+0,0,2; bsf vs, 0, 0; btfbs WREG+0,0,2; bcf vs, 0, 0"},
        {"W into a frame slot", "struct v l; l.sa = x;", "movf x, 0, 0; bcf 1, 0, 0; btfbc WREG+0,0,2; bsf 1, 0, 0"},
        {"the value of a store of W is the field read back", "x = (ns.a = x);",
         "movf x, 0, 0; bcf ns, 0, 0; btfbc WREG+0,0,2; bsf ns, 0, 0; movf ns, 0, 0; andlw 1; movwf x, 0"},
    });
}

// The source's mask sets Z, and the BCF, MOVLB and table read that may come between it and the
// branch leave Z unchanged. The source has to be read before the destination is cleared: if p
// points at ns, clearing ns.a first would make p->a read 0 whatever it held.
TEST(BitfieldRules, OneBitCopies)
{
    // Two forms appear. BCF, BZ 2, BSF clears the bit and sets it again if the source was set. BZ
    // 3, BSF, BRA 2, BCF takes one of two paths, each with a single write, and serves the
    // volatile, FSR0 and program-memory destinations.
    rulestest::check_bodies(kDecls, {
        {"a field into itself: nothing", "ns.a = ns.a;", ""},
        {"another bit of the same byte: read before the bit is cleared", "ns.a = ns.d;",
         "movf ns, 0, 0; andlw 128; bcf ns, 0, 0; bz 2; bsf ns, 0, 0"},
        {"from FSR0, which may reach the destination", "ns.a = p->a;",
         kP + "movf INDF0, 0, 0; andlw 1; bcf ns, 0, 0; bz 2; bsf ns, 0, 0"},
        {"from FSR0 into banked RAM", "bs.a = p->a;",
         kP + "movlb high( bs ); movf INDF0, 0, 0; andlw 1; bcf bs, 0, 1; bz 2; bsf bs, 0, 1"},
        {"a banked source: BANKSEL before and with the load", "ns.a = bs.a;",
         "movlb high( bs ); movlb high( bs ); movf bs, 0, 1; andlw 1; bcf ns, 0, 0; bz 2; bsf ns, 0, 0"},
        {"into a volatile field: both paths write once", "vs.a = ns.d;",
         "movf ns, 0, 0; andlw 128; bz 3; bsf vs, 0, 0; bra 2; bcf vs, 0, 0"},
        {"into FSR0 from banked RAM", "p->a = bs.d;",
         kP + "movlb high( bs ); movlb high( bs ); movf bs, 0, 1; andlw 128; bz 3; bsf INDF0, 0, 0; bra 2; "
              "bcf INDF0, 0, 0"},
        {"into program memory", "rp->a = ns.d;",
         kRp + "movf ns, 0, 0; andlw 128; tblrd; bz 3; bsf TABLAT, 0, 0; bra 2; bcf TABLAT, 0, 0; tblwt"},
        {"from program memory into banked RAM", "bs.d = rp->d;",
         kRp + "tblrd; movlb high( bs ); movf TABLAT, 0, 0; andlw 128; bcf bs, 7, 1; bz 2; bsf bs, 7, 1"},
    });
}

// The two-path form is used with its arms exchanged: a set source falls through to BCF, a clear
// one branches to BSF. When source and destination are the same bit, one BTG does the work and no
// test is needed.
TEST(BitfieldRules, OneBitNegatedCopies)
{
    // With both fields in banked RAM, the destination's BANKSEL comes after the source byte is
    // loaded, since selecting it earlier could read the source from the wrong bank. The complement
    // of a signed one-bit field maps 0 to -1 and -1 to 0, which is the stored bit inverted, so BTG
    // fits there too.
    rulestest::check_bodies(kDecls, {
        {"the negation of the field itself: BTG", "ns.a = !ns.a;", "btg ns, 0, 0"},
        {"in banked RAM, after the source's BANKSEL", "bs.a = !bs.a;", "movlb high( bs ); btg bs, 0, 1"},
        {"another bit", "ns.a = !ns.d;", "movf ns, 0, 0; andlw 128; bz 3; bcf ns, 0, 0; bra 2; bsf ns, 0, 0"},
        {"both banked: the destination's BANKSEL before the mask", "bs.a = !bs.d;",
         "movlb high( bs ); movlb high( bs ); movf bs, 0, 1; movlb high( bs ); andlw 128; bz 3; bcf bs, 0, 1; "
         "bra 2; bsf bs, 0, 1"},
        {"a banked destination first", "bs.a = !ns.d;",
         "movlb high( bs ); movf ns, 0, 0; andlw 128; bz 3; bcf bs, 0, 1; bra 2; bsf bs, 0, 1"},
        {"into program memory", "rp->a = !bs.d;",
         kRp + "movlb high( bs ); movlb high( bs ); movf bs, 0, 1; andlw 128; tblrd; bz 3; bcf TABLAT, 0, 0; "
               "bra 2; bsf TABLAT, 0, 0; tblwt"},
        {"from program memory into banked RAM", "bs.a = !rp->d;",
         kRp + "movlb high( bs ); tblrd; movf TABLAT, 0, 0; andlw 128; bz 3; bcf bs, 0, 1; bra 2; bsf bs, 0, 1"},
        {"the complement of a signed field is its negation", "nv.sa = ~nv.sa;", "btg nv, 0, 0"},
    });
}

// With ns.a at 1, ANDLW and XORLW give 0, the store clears the bit and the read back gives 0.
// Negating the source again after the store would give 1. Through FSR0 the negation waits in
// __tmp_0 while the pointer is loaded, and PRODL + 1 keeps the new value for x while PRODL is
// merged into the byte. Storing !ns.d leaves bit 7 unchanged, so there the source can be negated a
// second time.
TEST(BitfieldRules, AFieldAssignedItsOwnNegationGivesTheNewBit)
{
    // The store changes the source: where the value is used, the negation
    // is computed in W before the store and the new bit read back; a
    // statement keeps the one BTG.
    rulestest::check_bodies(kDecls, {
        {"access RAM", "x = (ns.a = !ns.a);",
         "movf ns, 0, 0; andlw 1; xorlw 1; bcf ns, 0, 0; btfbc WREG+0,0,2; bsf ns, 0, 0; movf ns, 0, 0; andlw 1; "
         "movwf x, 0"},
        {"banked RAM", "x = (bs.a = !bs.a);",
         "movlb high( bs ); movlb high( bs ); movf bs, 0, 1; andlw 1; xorlw 1; movlb high( bs ); bcf bs, 0, 1; "
         "btfbc WREG+0,0,2; bsf bs, 0, 1; movlb high( bs ); movlb high( bs ); movf bs, 0, 1; andlw 1; movwf x, 0"},
        {"a signed field reads 0 or -1", "x = (nv.sa = !nv.sa);",
         "movf nv, 0, 0; andlw 1; xorlw 1; bcf nv, 0, 0; btfbc WREG+0,0,2; bsf nv, 0, 0; movf nv, 0, 0; andlw 1; "
         "bz 2; movlw 255; movwf x, 0"},
        {"a condition tests the new bit", "if (ns.a = !ns.a) x = 1;",
         "movf ns, 0, 0; andlw 1; xorlw 1; bcf ns, 0, 0; btfbc WREG+0,0,2; bsf ns, 0, 0; "
         "btfbc ns+0,0 ___if_lbl00001; movlw 1; movwf x, 0; ___if_lbl00001:"},
        {"copied on into another field", "bs.d = (ns.a = !ns.a);",
         "movf ns, 0, 0; andlw 1; xorlw 1; bcf ns, 0, 0; btfbc WREG+0,0,2; bsf ns, 0, 0; movlb high( bs ); "
         "movf ns, 0, 0; andlw 1; bcf bs, 7, 1; bz 2; bsf bs, 7, 1"},
        {"into a field through FSR0, which may be the source", "x = (p->a = !ns.a);",
         "movf ns, 0, 0; andlw 1; xorlw 1; movlb high( __tmp_0 ); movwf __tmp_0, 1; " + kP +
             "movlb high( __tmp_0 ); movf __tmp_0, 0, 1; andlw 1; movwf PRODL, 0; movwf PRODL + 1, 0; movlw 254; "
             "andwf INDF0, 0, 0; iorwf PRODL, 0, 0; movwf INDF0, 0; movf PRODL + 1, 0, 0; movwf x, 0"},
        {"from a field through FSR0, which may be the destination", "x = (ns.a = !p->a);",
         kP + "movf INDF0, 0, 0; andlw 1; xorlw 1; bcf ns, 0, 0; btfbc WREG+0,0,2; bsf ns, 0, 0; movf ns, 0, 0; "
              "andlw 1; movwf x, 0"},
        {"another bit of the same byte keeps the tested copy", "x = (ns.a = !ns.d);",
         "movf ns, 0, 0; andlw 128; bz 3; bcf ns, 0, 0; bra 2; bsf ns, 0, 0; movf ns, 0, 0; andlw 128; xorlw 128; "
         "bz 2; movlw 1; movwf x, 0"},
        {"the left operand of a comma is a statement", "(ns.a = !ns.a), x = 3;", "btg ns, 0, 0; movlw 3; movwf x, 0"},
    });
}

// A field of 1 gives 0xFE and a field of 0 gives 0xFF, so the condition holds either way; testing
// the field's bit instead would skip the statement when it is set. In the store, ns.d set gives
// 0xFE, whose bit 0 clears ns.a, and ns.d clear gives 0xFF, which sets it.
TEST(BitfieldRules, TheComplementOfAnUnsignedFieldIsAByteValue)
{
    // ~ of an unsigned one-bit field is 0xFF or 0xFE, never zero: it is
    // computed in W, not taken for the field's negation.
    rulestest::check_bodies(kDecls, {
        {"a condition", "if (~ns.a) x = 1;",
         "movf ns, 0, 0; andlw 1; comf WREG, 0, 0; bz ___if_lbl00001; movlw 1; movwf x, 0; ___if_lbl00001:"},
        {"a store takes bit 0 of the complement", "ns.a = ~ns.d;",
         "movf ns, 0, 0; andlw 128; bz 2; movlw 1; comf WREG, 0, 0; bcf ns, 0, 0; btfbc WREG+0,0,2; "
         "bsf ns, 0, 0"},
    });
}

// The constant is cut to the width, moved to the field's bit and merged: 13 cut to 3 bits is 5, at
// bit 2 it is 20, and 227 is 0xFF without the field's mask of 28. The result is known beforehand,
// so it is loaded as a constant: 253 for a signed 5, 5 for an unsigned one.
TEST(BitfieldRules, ConstantsIntoWiderFields)
{
    // Bit by bit, 5 is binary 101 and becomes BSF, BCF, BSF on rising bits. In the merged form
    // ANDWF leaves its result in W, so the byte, or TABLAT, is written once, by the MOVWF after
    // the IORLW.
    rulestest::check_bodies(kDecls, {
        {"5 into a signed 3-bit field at bit 2: the value reads -3", "x = (nw.f = 5);",
         "movlw 227; andwf nw, 0, 0; iorlw 20; movwf nw, 0; movlw 253; movwf x, 0"},
        {"13 stores what 5 does", "nw.f = 13;", "movlw 227; andwf nw, 0, 0; iorlw 20; movwf nw, 0"},
        {"unsigned: the value reads 5", "x = (ns.b = 13);",
         "movlw 241; andwf ns, 0, 0; iorlw 10; movwf ns, 0; movlw 5; movwf x, 0"},
        {"a frame slot: bit by bit, lowest first", "struct w l; x = (l.f = 5);",
         "bsf 1, 2, 0; bcf 1, 3, 0; bsf 1, 4, 0; movlw 253; movwf x, 0"},
        {"banked RAM: bit by bit after BANKSEL", "bs.b = 5;",
         "movlb high( bs ); bsf bs, 1, 1; bcf bs, 2, 1; bsf bs, 3, 1"},
        {"through FSR0", "x = (p->c = 13);",
         kP + "movlw 143; andwf INDF0, 0, 0; iorlw 80; movwf INDF0, 0; movlw 253; movwf x, 0"},
        {"program memory", "rp->b = 5;", kRp + "movlw 241; tblrd; andwf TABLAT, 0, 0; iorlw 10; movwf TABLAT, 0; tblwt"},
    });
}

// A structure behind a pointer or a variable index is changed where it
// lies, through FSR0: a copy in a temporary would take the write.
TEST(BitfieldRules, FieldsBehindAPointerChangeInPlace)
{
    // FSR0 has to stay at the byte from the read to the final MOVWF, so the right operand goes to
    // __tmp_0 before the pointer is loaded. In the shift the count is run down in INDF1, and BZ 5
    // passes the loop for a count of 0; ANDLW 254 drops the bit that RLNCF brings round. A set d
    // reads as 1, shifts to 2 and is cut to 0, so the field ends clear. A constant index gives a
    // fixed address, which BTG can use directly.
    rulestest::check_bodies(kDecls, {
        {"a one-bit field through a pointer, toggled", "p->a ^= 1;",
         "movlb high( __tmp_0 ); movlw 1; movwf __tmp_0, 1; " + kP +
             "movf INDF0, 0, 0; andlw 1; movlb high( __tmp_0 ); xorwf __tmp_0, 0, 1; movwf PRODL, 0; "
             "movf PRODL, 0, 0; andlw 1; movwf PRODL, 0; movwf PRODL + 1, 0; movlw 254; andwf INDF0, 0, 0; "
             "iorwf PRODL, 0, 0; movwf INDF0, 0; movf PRODL + 1, 0, 0"},
        {"a one-bit field at a variable index, shifted", "arr[i].d <<= 1;",
         "movlb high( __tmp_0 ); movlw 1; movwf __tmp_0, 1; movlb high( i ); movf i, 0, 1; clrf FSR0L + 1, 0; "
         "addlw arr; movwf FSR0L, 0; movlw high( arr ); addwfc FSR0L + 1, 1, 0; movf INDF0, 0, 0; andlw 128; "
         "rrncf WREG, 1, 0; rrncf WREG, 1, 0; rrncf WREG, 1, 0; rrncf WREG, 1, 0; rrncf WREG, 1, 0; "
         "rrncf WREG, 1, 0; rrncf WREG, 1, 0; movff __tmp_0; word2 INDF1; movf INDF1, 1, 0; bz 5; "
         "rlncf WREG, 1, 0; andlw 254; decf INDF1, 1, 0; bnz -3; movwf PRODL, 0; movf PRODL, 0, 0; andlw 1; "
         "movwf PRODL, 0; movwf PRODL + 1, 0; rlncf PRODL, 1, 0; rlncf PRODL, 1, 0; rlncf PRODL, 1, 0; "
         "rlncf PRODL, 1, 0; rlncf PRODL, 1, 0; rlncf PRODL, 1, 0; rlncf PRODL, 1, 0; movlw 127; "
         "andwf INDF0, 0, 0; iorwf PRODL, 0, 0; movwf INDF0, 0; movf PRODL + 1, 0, 0"},
        {"at a constant index it stays in place", "arr[2].a ^= 1;", "movlb high( arr + 2 ); btg arr + 2, 0, 1"},
    });
}

} // namespace
