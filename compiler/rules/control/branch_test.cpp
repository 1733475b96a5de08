// Conditions, branches and short-circuit logic compiled from C: the code
// of each statement against the rule tables. The front end hands `if` the
// negation of its condition, so an if over a flag branches on the flag's
// false side past the statement.
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"

namespace branch_tests {

namespace {

// Access-RAM x, y, z; banked B, C, W, Q; access-RAM q.
const char kDecls[] = "extern near unsigned char x, y, z; extern unsigned char B, C; extern unsigned int W;\n"
                      "extern unsigned long Q; extern near unsigned long q;\n";

// The rows of this file compile after these declarations; a row needing more (V, struct S)
// declares it in its own text. Label numbers are part of the expected code, so taking labels in
// another order changes the rows.
const rulestest::Bodies check{kDecls};

// SUBWF computes register minus W, and carry set means no borrow. For x < y with x = 3 and y = 5
// the subtraction borrows, carry is clear, BC is not taken and z is stored; 5 and 5 leave carry
// set and skip it.
TEST(BranchRules, IfOverFlagsAndNot)
{
    // The first two rows differ in one instruction, BZ against BNZ, which pins that a not is
    // resolved in the choice of branch.
    check({
        {"a test is a zero flag; if branches past on zero", "if (x) y = 1;",
         "movf x, 0, 0; bz ___if_lbl00001; movlw 1; movwf y, 0; ___if_lbl00001:"},
        {"a not costs nothing: only the branch changes", "if (!x) y = 1;",
         "movf x, 0, 0; bnz ___if_lbl00001; movlw 1; movwf y, 0; ___if_lbl00001:"},
        {"a carry comparison: one BC past the statement", "if (x < y) z = 1;",
         "movf y, 0, 0; subwf x, 0, 0; bc ___if_lbl00001; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"goto is one BRA", "goto out; x = 1; out: y = 2;",
         "bra out; movlw 1; movwf x, 0; out:; movlw 2; movwf y, 0"},
    });
}

// A loop has up to three labels: where it restarts, where continue goes and where break goes. In
// the for row label 3 is the test, label 1 the increment and label 2 the exit.
TEST(BranchRules, Loops)
{
    // The do row places its continue and exit labels although no jump uses them. while (1) gets no
    // test, so the BRA made from break is its way out.
    check({
        {"while tests first", "while (x) x--;",
         "___while_lbl00001:; movf x, 0, 0; bz ___while_lbl00002; decf x, 1, 0; bra ___while_lbl00001; "
         "___while_lbl00002:"},
        {"do tests last and branches back on the true side", "do x--; while (x);",
         "___do_lbl00003:; decf x, 1, 0; ___do_lbl00001:; movf x, 0, 0; bnz ___do_lbl00003; ___do_lbl00002:"},
        {"for with a count", "for (x = 0; x != 10; x++) y++;",
         "clrf x, 0; ___for_lbl00003:; movlw 10; subwf x, 0, 0; bz ___for_lbl00002; incf y, 1, 0; "
         "___for_lbl00001:; incf x, 1, 0; bra ___for_lbl00003; ___for_lbl00002:"},
        {"break and continue are jumps", "while (1) { if (x) break; y++; if (y) continue; z++; }",
         "___while_lbl00001:; movf x, 0, 0; bz ___if_lbl00003; bra ___while_lbl00002; ___if_lbl00003:; "
         "incf y, 1, 0; movf y, 0, 0; bz ___if_lbl00004; bra ___while_lbl00001; ___if_lbl00004:; incf z, 1, 0; "
         "bra ___while_lbl00001; ___while_lbl00002:"},
    });
}

// In the first row the if gets !(x && y). The not swaps the labels and turns sense 0 into 1, so
// both operands branch to ___if_lbl00001 on zero and fall through on true.
TEST(BranchRules, ShortCircuitInConditions)
{
    // ORing B and C into W reads C even when B is already non-zero. For a volatile V that extra
    // read would be visible, so V gets its own test and is skipped once B decides.
    check({
        {"and: the left falls through on true to its fresh label", "if (x && y) z = 1;",
         "movf x, 0, 0; bz ___if_lbl00001; __tmplbl_2:; movf y, 0, 0; bz ___if_lbl00001; __tmplbl_1:; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"or: the left branches to the true label", "if (x || y) z = 1;",
         "movf x, 0, 0; bnz __tmplbl_1; __tmplbl_2:; movf y, 0, 0; bz ___if_lbl00001; __tmplbl_1:; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
        {"an or chain of banked bytes is one zero test", "if (B || C || x) z = 1;",
         "movlb high( B ); movf B, 0, 1; movlb high( C ); iorwf C, 0, 1; bnz __tmplbl_2; __tmplbl_3:; "
         "movf x, 0, 0; bz ___if_lbl00001; __tmplbl_2:; movlw 1; movwf z, 0; ___if_lbl00001:"},
        {"a volatile byte is no link of the chain: short-circuit logic",
         "extern volatile unsigned char V; if (B || V || C) z = 1;",
         "movlb high( B ); movf B, 0, 1; bnz __tmplbl_2; __tmplbl_4:; movlb high( V ); movf V, 0, 1; "
         "bnz __tmplbl_2; __tmplbl_3:; movlb high( C ); movf C, 0, 1; bz ___if_lbl00001; __tmplbl_2:; movlw 1; "
         "movwf z, 0; ___if_lbl00001:"},
    });
}

// Sense 0 makes the last test branch to the true label and fall into MOVLW 0; BRA 2 then hops over
// MOVLW 1 to the store.
TEST(BranchRules, ConditionsAsValues)
{
    // In the 32-bit row the upper bytes are cleared, then bit 7 of W is tested for sign extension.
    // W is 0 or 1, so BZ 4 passes the three SETFs and Q ends as 0 or 1.
    check({
        {"and as a value in W", "z = x && y;",
         "movf x, 0, 0; bz __tmplbl_2; __tmplbl_3:; movf y, 0, 0; bnz __tmplbl_1; __tmplbl_2:; movlw 0; bra 2; "
         "__tmplbl_1:; movlw 1; movwf z, 0"},
        {"(a && b) || e: a's false side goes to the or's fresh label", "z = (x && y) || z;",
         "movf x, 0, 0; bz __tmplbl_4; __tmplbl_5:; movf y, 0, 0; bnz __tmplbl_2; __tmplbl_4:; movf z, 0, 0; "
         "bnz __tmplbl_2; __tmplbl_3:; movlw 0; bra 2; __tmplbl_2:; movlw 1; movwf z, 0"},
        {"!(a && b): swapped labels, no instruction for the not", "z = !(x && y);",
         "movf x, 0, 0; bz __tmplbl_1; __tmplbl_3:; movf y, 0, 0; bz __tmplbl_1; __tmplbl_2:; movlw 0; bra 2; "
         "__tmplbl_1:; movlw 1; movwf z, 0"},
        {"a comparison as a value", "z = x < y;",
         "movf y, 0, 0; subwf x, 0, 0; bnc __tmplbl_0; __tmplbl_1:; movlw 0; bra 2; __tmplbl_0:; movlw 1; "
         "movwf z, 0"},
        {"or as a 32-bit value", "Q = x || y;",
         "movf x, 0, 0; bnz __tmplbl_1; __tmplbl_3:; movf y, 0, 0; bnz __tmplbl_1; __tmplbl_2:; movlw 0; bra 2; "
         "__tmplbl_1:; movlw 1; movlb high( Q ); movwf Q, 1; clrf Q + 1, 1; clrf Q + 2, 1; clrf Q + 3, 1; "
         "andlw 128; bz 4; setf Q + 1, 1; setf Q + 2, 1; setf Q + 3, 1"},
    });
}

// The test jumps to the second arm on zero, and the first arm ends with a BRA over it. In W both
// arms share one MOVWF after the join; wider values are stored inside each arm.
TEST(BranchRules, ConditionalValues)
{
    // A movff and word2 pair is one two-word MOVFF, source then destination. It carries full
    // addresses, so only the arm storing the constant 5 needs a MOVLB.
    check({
        {"8 bits in W", "z = x ? y : z;",
         "movf x, 0, 0; bz __tmplbl_1; movf y, 0, 0; bra __tmplbl_0; __tmplbl_1:; movf z, 0, 0; __tmplbl_0:; "
         "movwf z, 0"},
        {"32 bits into access RAM: both arms get the destination", "q = x ? q : Q;",
         "movf x, 0, 0; bz __tmplbl_1; movff q; word2 q; movff q + 1; word2 q + 1; movff q + 2; word2 q + 2; "
         "movff q + 3; word2 q + 3; bra __tmplbl_0; __tmplbl_1:; movff Q; word2 q; movff Q + 1; word2 q + 1; "
         "movff Q + 2; word2 q + 2; movff Q + 3; word2 q + 3; __tmplbl_0:"},
        {"32 bits into banked RAM", "Q = x ? Q : 5;",
         "movf x, 0, 0; bz __tmplbl_1; movff Q; word2 Q; movff Q + 1; word2 Q + 1; movff Q + 2; word2 Q + 2; "
         "movff Q + 3; word2 Q + 3; bra __tmplbl_0; __tmplbl_1:; movlb high( Q ); movlw 5; movwf Q, 1; "
         "clrf Q + 1, 1; clrf Q + 2, 1; clrf Q + 3, 1; __tmplbl_0:"},
        {"aggregates: the size goes with the destination",
         "struct S { unsigned char a[5]; } extern s1, s2, s3; s1 = x ? s2 : s3;",
         "movf x, 0, 0; bz __tmplbl_1; movff s2; word2 s1; movff s2 + 1; word2 s1 + 1; movff s2 + 2; "
         "word2 s1 + 2; movff s2 + 3; word2 s1 + 3; movff s2 + 4; word2 s1 + 4; bra __tmplbl_0; __tmplbl_1:; "
         "movff s3; word2 s1; movff s3 + 1; word2 s1 + 1; movff s3 + 2; word2 s1 + 2; movff s3 + 3; "
         "word2 s1 + 3; movff s3 + 4; word2 s1 + 4; __tmplbl_0:"},
    });
}

} // namespace

} // namespace branch_tests
