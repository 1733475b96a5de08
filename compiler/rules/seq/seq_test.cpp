// The code notation: every text in the grammar files reads, faults are
// named, texts become calls, and frame-slot operands wrap only in their
// encoding.
#include "seq.h"
#include "seqgen.h"

#include <gtest/gtest.h>

#include "kdinst.h"

#include <fstream>
#include "TextMatch_testutil.h"
#include <sstream>
#include <string>

#ifndef KVCC_GRAMMAR_DIR
#define KVCC_GRAMMAR_DIR "compiler/grammar"
#endif

namespace {

// The first fault of a text of a rule with three kids, "" when it reads.
std::string seq_check(const char *text) { return seqGenerate(text, SeqText{false, 3, false}).fault; }

TEST(SeqNotation, EveryRuleTextReads)
{
    const char *const call = R"re((seq|mov)\("([^"]*)"\))re";
    int texts = 0;
    for (const char *name : {"genzx-main", "genzx-assign", "genzx-arith", "genzx-control", "genzx-compound",
                             "genzx-shift", "genzx-aggregate"}) {
        std::ifstream in(std::string(KVCC_GRAMMAR_DIR) + "/" + name);
        ASSERT_TRUE(in.good()) << name;
        std::string line;
        while (std::getline(in, line))
            for (const std::vector<std::string> &m : textmatch::findAll(line, call)) {
                texts++;
                EXPECT_EQ(seq_check(m[2].c_str()), "") << name << ": " << line;
            }
    }
    EXPECT_GT(texts, 0);
}

TEST(SeqNotation, FaultsAreNamed)
{
    struct {
        const char *text, *fault;
    } cases[] = {
        {"FOO d", "unknown instruction 'FOO'"},
        {"MOVFF s", "',' expected"},
        {"MOVSF s,d", "MOVSF takes a frame slot"},
        {"MOVFF [s],d", "MOVFF takes no frame slot"},
        {"MOVF d,X", "destination W or F expected"},
        {"BNC there", "label else, end or return expected"},
        {"if m=0 { CLRF d", "'}' expected"},
        {"CLRF d => q", "bad result 'q'"},
        {"MOVWF nowhere", "operand expected, not 'nowhere'"},
        {"SHL8 W,[k1]", "SHL8 W takes no frame slot"},
        {"SHR8 [d],W", "SHR8 x,W takes no frame slot"},
        {"CALL __nothing", "no routine '__nothing'"},
        {"SUBFSR FSR3,1", "FSR0, FSR1 or FSR2 expected"},
        {"if k0.wide { }", "kN.signed expected"},
        {"opF16 3,d,k0,k1", "opF16 takes 1 or 2 bytes"},
        {"MUL16A d,s", "MUL16A takes a kid's constant, not 's'"},
        {"MUL16 [d],k0,k1", "MUL16 takes no frame slot"},
        {"opF16 2,[d],k0,k1", "opF16 takes no frame slot"},
        {"opGconst16 2,d,s,k0", "opGconst16 takes a kid's constant, not 's'"},
        {"copLW k1.1", "copLW takes byte 0"},
        {"if cop!=B_SUB { }", "operator B_ADD, B_AND, B_OR or B_XOR expected"},
        {"SUBLW k1.1", "SUBLW takes byte 0"},
        {"if c.4=0 { BN 3 }", "c.K=V expected"},
        {"BNN there", "unknown instruction 'BNN'"},
        {"SHL8 k0", "',' expected"},
        {"BSF k0,log2(+c)", "(c), (~c) or (-c) expected"},
        {"BTG k0,k0.size", "kN.icnst, kN.bit or kN.off expected"},
        {"EQLG k0,s", "EQLG takes a kid's constant, not 's'"},
        {"if k1.icnst<3 { }", "':' expected"},
        {"copLong 2,d,k0,k1", "copLong takes 3 or 4 bytes"},
        {"copLongA 1,-,k0,k1", "copLongA takes 2, 3 or 4 bytes"},
        {"SUBLongA_Iconst 2,d,k0,k1", "SUBLongA_Iconst over 2 bytes takes no copy"},
        {"SUBLong 4,[d],k0,k1", "SUBLong takes no frame slot"},
        {"copLongA_Iconst 4,-,d,s", "copLongA_Iconst takes a kid's constant, not 's'"},
        {"MOVLW k1.icnst.4", "kN.icnst.K takes a byte 0 to 3"},
    };
    for (const auto &c : cases)
        EXPECT_NE(seq_check(c.text).find(c.fault), std::string::npos) << c.text << ": " << seq_check(c.text);
    EXPECT_EQ(seq_check("k1; k0; if [s]!=[d] { for k<n { MOVSS [s+k],[d+k] } } => [s], size n"), "");
    // Literal branches both ways, the shift routines, bit offsets and
    // signed fields of kids, routines and FSR steps.
    EXPECT_EQ(seq_check("BZ +5; BNN -4; BRA 4; BTFBS WREG,7,2; BTFBC k0,k0.bit,2; TBLRD+*"), "");
    EXPECT_EQ(seq_check("SHL8 k0!,c.0; SHR8 [k0],c.0; SHL8 INDF0,W; SHR8 W,INDF1; SHL8PRODL k1.icnst"), "");
    EXPECT_EQ(seq_check("if k0.signed { } else { BCF k0!,k0.bit }; assert c>=16; CALL __pow2x16; SUBFSR FSR1,2"), "");
    // The n-byte comparison routines on every operand form, bytes and bits
    // of a kid's integer constant.
    EXPECT_EQ(seq_check("CMPL k0!,[k1]; EQL INDF0,TBLPTRDEREF; EQLG [k0],k1; CMPK k0,k1; CMPKR INDF0,k1; "
                        "MOVLW k1.icnst.2; if k1.icnst:23=1 { BSF STATUS,0 }"),
              "");
    // The math library's __RETVAL0 by name, and a count of the node's size.
    EXPECT_EQ(seq_check("for k<node { MOVFF POSTINC0,RETVAL+k } => RETVAL"), "");
    // The 16-bit forms: routines, "into" targets, location and operator
    // conditions, a kid's general constant, literal branches.
    EXPECT_EQ(seq_check("assert k1!=float; assert cop!=B_ADD; k0; k1; opF16 1,-,k0!,POSTINC0; opLiteral16 2,d,k1,k0!; "
                        "opGconst16 2,d!,k1,d!; copWF [k0] into [d]; INCF [k0+1] into [d+1]; if d=k0 { BNC 2 } "
                        "else { if d~FSR0L { W<-k1.1; copLW k1.0; SUBFSR FSR1,1 } }"),
              "");
    // Increment steps, the 16-bit products and a result a byte on.
    EXPECT_EQ(seq_check("k0; if step.0=1 { INCF k0,F } else { MOVLW step.0; ADDWF k0,F }; MOVLW step.1; "
                        "ADDWFC k0+1,F; if step=1 { MUL16 d!,k0,k1 } else { MUL16A d,k1 } => k0+1"),
              "");
    // Signed compares: the kind and the sign bit of a kid's constant,
    // constant bytes, SUBLW of a constant, the N-flag branches.
    EXPECT_EQ(seq_check("if k1=reloc { W<-k1.0; BN 3 } else { if k1:7=1 { BNN 3 } else { BC 3 } }; "
                        "SUBLW k1.0; SUBLW 0; TBLRD+*; if c.1=0 { MOVF d,W }"),
              "");
    EXPECT_EQ(seq_check("k0; NEGF k0!; SHL8 k0!,log2(-c); SHR8 [k0],log2(c); BTG k0,k0.bit => k0"), "");
    // Software-stack offsets as literals and the math registers.
    EXPECT_EQ(seq_check("MOVLW k1.off; MOVF PLUSW2,W; MOVLW k1.off+1; DECF PLUSW2,W; MOVF AARGB3,W; "
                        "IORWF AARGB3+3,W; MOVFF BARGB2+2,REMB2"),
              "");
    // The n-byte routines, with a copy or none, and a byte of a kid's
    // integer constant.
    EXPECT_EQ(seq_check("copLong 3,d!,k0,INDF0; SUBLong 4,d,TBLPTRDEREF,k1!; copLongA 4,-,k0!,k1; SUBLongA 3,r,d,k1; "
                        "copLongA_Iconst 4,-,d!,k1; SUBLongA_Iconst 3,k0,d,k1; MOVLW k1.icnst.3 => k0"),
              "");
    // The 16-bit in-place forms.
    EXPECT_EQ(seq_check("copLongA 2,-,INDF0,k1!; SUBLongA 2,-,k0,TBLPTRDEREF; copLongA_Iconst 2,-,k0!,k1; "
                        "SUBLongA_Iconst 2,-,TBLPTRDEREF,k1 => k0"),
              "");
}

// Every Rusk row with a class in the notation reads in its class's form and
// becomes that class's call; a mnemonic only as the rows spell it.
TEST(SeqNotation, ClassedRowsReadInTheirForm)
{
    int classed = 0;
    for (InstType t = 1; t <= INST_PAGESEL; ++t) {
        InstType member = 0;
        if (!mnemonic2type(getInstName(t), &member, KD_FAMILY_RUSK, 1) || member != t)
            continue;
        const std::string op = getInstName(t);
        std::string text, call;
        switch (getSeqClass(t, KD_FAMILY_RUSK)) {
        case KD_SEQ_FILE: text = op + " k0"; call = "sq_file(c, izx_" + op + ", izx_" + op + "_idx, "; break;
        case KD_SEQ_DEST: text = op + " k0,W"; call = "sq_dest(c, INST_" + op + ", "; break;
        case KD_SEQ_BIT: text = op + " k0,3"; call = "sq_bit(c, INST_" + op + ", "; break;
        case KD_SEQ_LITERAL: text = op + " 5"; call = "sq_oplw(c, INST_" + op + ", "; break;
        default: continue;
        }
        classed++;
        SeqResult r = seqGenerate(text, SeqText{false, 3, false});
        EXPECT_EQ(r.fault, "") << text;
        bool made = false;
        for (const std::string &line : r.calls)
            made = made || line.find(call) != std::string::npos;
        EXPECT_TRUE(made) << text;
    }
    EXPECT_GT(classed, 0);
    EXPECT_EQ(seq_check("movwf k0"), "unknown instruction 'movwf'");
}

TEST(SeqNotation, SlotOperandsWrapToTheirWindow)
{
    EXPECT_EQ(seq_slot(0), 0);
    EXPECT_EQ(seq_slot(95), 95);
    EXPECT_EQ(seq_slot(96), 0);
    EXPECT_EQ(seq_slot(100), 4);
}

} // namespace
