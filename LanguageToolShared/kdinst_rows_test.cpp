// Every row of every family against what the tools ask of it: the
// locations it reads and writes besides its operands, its control kind,
// the assembler's operand syntax and the code notation's class.
#include "kdinst.h"
#include "kdinst_testutil.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace kdtest;

// Looks t's own name up in f with the extended flag at 1, so the Rusk's extended instructions
// count as members too. The family holds t when the lookup succeeds and gives back the same
// number; found starts at 0, which the sweeps below never pass as t. Rows a family lacks are
// skipped this way before they are queried.
bool isMember(InstType t, InstSet f)
{
    InstType found = 0;
    return mnemonic2type(getInstName(t), &found, f, 1) != 0 && found == t;
}

// Labels the row in a failure trace. The sweeps run the same few checks over many rows, so a bare
// failure would not tell which row broke.
std::string where(InstType t, InstSet f)
{
    return std::string(getInstName(t)) + " in family " + std::to_string(f);
}

// These short names keep the expectation rows on one line each. The values are bit masks joined
// with |, so C | ZN in the RLCF row stands for three flags.
const uint32_t C = KD_LOC_C, DC = KD_LOC_DC, Z = KD_LOC_Z, N = KD_LOC_N;
const uint32_t ZN = Z | N, ALL = KD_LOC_FLAGS, W = KD_LOC_W;
const uint32_t PROG = KD_LOC_PROGRAM;
const uint32_t PROD = KD_LOC_PROD, TBL = KD_LOC_TBLPTR, LAT = KD_LOC_TABLAT, FSR2 = KD_LOC_FSR2;

// The two masks are compared whole, so a location too many in a row fails just as a missing one
// does. flow and seq each hold a single KD_FLOW_ or KD_SEQ_ code.
struct Expect {
    uint32_t reads, writes;
    int flow, seq;
};

// What the Rusk's data flow and value facts take from each instruction:
// the flags, W beyond its W access, PRODH:PRODL, the table registers and
// program memory, the return stack and the frame pointer. An instruction missing here reads
// and writes nothing implicit, is no control instruction and has no class
// in the code notation.
const std::map<InstType, Expect> &ruskExpected()
{
    const int S = KD_FLOW_SKIP, B = KD_FLOW_BRANCH, CA = KD_FLOW_CALL, R = KD_FLOW_RETURN;
    const int D = KD_SEQ_DEST, L = KD_SEQ_LITERAL, BI = KD_SEQ_BIT, F = KD_SEQ_FILE;
    // Built on the first call and kept until the program ends, so the returned reference and
    // iterators taken from it stay valid across calls.
    static const std::map<InstType, Expect> m = {
        {INST_ADDLW, {0, ALL, 0, L}},       {INST_SUBLW, {0, ALL, 0, 0}},
        {INST_ANDLW, {0, ZN, 0, L}},        {INST_IORLW, {0, ZN, 0, L}},
        {INST_XORLW, {0, ZN, 0, L}},        {INST_MULLW, {0, PROD, 0, L}},
        {INST_DAW, {W | C | DC, W | C, 0, 0}},
        {INST_RETLW, {0, 0, R, 0}},         {INST_MOVLB, {0, KD_LOC_BSR, 0, 0}},
        {INST_ADDULNK, {FSR2, FSR2, R, 0}}, {INST_SUBULNK, {FSR2, FSR2, R, 0}},
        {INST_PUSHL, {FSR2, FSR2, 0, 0}},
        {INST_ADDWF, {0, ALL, 0, D}},       {INST_ADDWFC, {C, ALL, 0, D}},
        {INST_DECF, {0, ALL, 0, D}},        {INST_INCF, {0, ALL, 0, D}},
        {INST_SUBFWB, {C, ALL, 0, D}},      {INST_SUBWF, {0, ALL, 0, D}},
        {INST_SUBWFB, {C, ALL, 0, D}},      {INST_ANDWF, {0, ZN, 0, D}},
        {INST_COMF, {0, ZN, 0, D}},         {INST_IORWF, {0, ZN, 0, D}},
        {INST_XORWF, {0, ZN, 0, D}},        {INST_RLNCF, {0, ZN, 0, D}},
        {INST_RRNCF, {0, ZN, 0, D}},        {INST_RLCF, {C, C | ZN, 0, D}},
        {INST_RRCF, {C, C | ZN, 0, D}},     {INST_MOVF, {0, ZN, 0, D}},
        {INST_SWAPF, {0, 0, 0, D}},
        {INST_DCFSNZ, {0, 0, S, 0}},        {INST_DECFSZ, {0, 0, S, 0}},
        {INST_INCFSZ, {0, 0, S, 0}},        {INST_INFSNZ, {0, 0, S, 0}},
        {INST_BTFSC, {0, 0, S, 0}},         {INST_BTFSS, {0, 0, S, 0}},
        {INST_CPFSEQ, {0, 0, S, 0}},        {INST_CPFSGT, {0, 0, S, 0}},
        {INST_CPFSLT, {0, 0, S, 0}},        {INST_TSTFSZ, {0, 0, S, 0}},
        {INST_BCF, {0, 0, 0, BI}},          {INST_BSF, {0, 0, 0, BI}},
        {INST_BTG, {0, 0, 0, BI}},          {INST_CLRF, {0, Z, 0, F}},
        {INST_MOVWF, {0, 0, 0, F}},         {INST_SETF, {0, 0, 0, F}},
        {INST_NEGF, {0, ALL, 0, F}},        {INST_MULWF, {0, PROD, 0, F}},
        {INST_MOVSF, {FSR2, 0, 0, 0}},      {INST_MOVSS, {FSR2, 0, 0, 0}},
        {INST_PUSH, {0, KD_LOC_TOS | KD_LOC_STKPTR, 0, 0}},
        {INST_POP, {0, KD_LOC_TOS | KD_LOC_STKPTR, 0, 0}},
        {INST_TBLRD, {TBL, LAT, 0, 0}},
        {INST_TBLRDPOSTINC, {TBL, TBL | LAT, 0, 0}},
        {INST_TBLRDPOSTDEC, {TBL, TBL | LAT, 0, 0}},
        {INST_TBLRDPREINC, {TBL, TBL | LAT, 0, 0}},
        {INST_TBLWT, {TBL | LAT, PROG, 0, 0}},
        {INST_TBLWTPOSTINC, {TBL | LAT, TBL | PROG, 0, 0}},
        {INST_TBLWTPOSTDEC, {TBL | LAT, TBL | PROG, 0, 0}},
        {INST_TBLWTPREINC, {TBL | LAT, TBL | PROG, 0, 0}},
        {INST_CALL, {0, 0, CA, 0}},         {INST_RCALL, {0, 0, CA, 0}},
        {INST_CALLW, {W, 0, CA, 0}},        {INST_GOTO, {0, 0, B, 0}},
        {INST_BRA, {0, 0, B, 0}},           {INST_RETURN, {0, 0, R, 0}},
        {INST_RETFIE, {0, 0, R, 0}},        {INST_RESET, {0, 0, KD_FLOW_RESET, 0}},
        {INST_BC, {C, 0, B, 0}},            {INST_BNC, {C, 0, B, 0}},
        {INST_BZ, {Z, 0, B, 0}},            {INST_BNZ, {Z, 0, B, 0}},
        {INST_BOV, {KD_LOC_OV, 0, B, 0}},   {INST_BNOV, {KD_LOC_OV, 0, B, 0}},
        {INST_BN, {N, 0, B, 0}},            {INST_BNN, {N, 0, B, 0}},
    };
    return m;
}

TEST(KdInstRows, RuskImplicitLocationsControlAndNotation)
{
    int rows = 0;
    // Starts at 1 because 0 is no instruction, and stops before BANKSEL, a name that no family's
    // lookup accepts.
    for (InstType t = 1; t < INST_BANKSEL; ++t) {
        if (!isMember(t, RUSK))
            continue;
        ++rows;
        SCOPED_TRACE(where(t, RUSK));
        auto it = ruskExpected().find(t);
        // A type without an entry is held to the empty row. A new Rusk instruction that touches a
        // flag or changes control therefore fails here until the table lists it.
        Expect e = it == ruskExpected().end() ? Expect{0, 0, KD_FLOW_NONE, KD_SEQ_NONE} : it->second;
        EXPECT_EQ(getImplicitReads(t, RUSK), e.reads);
        EXPECT_EQ(getImplicitWrites(t, RUSK), e.writes);
        EXPECT_EQ(getFlowKind(t, RUSK), e.flow);
        EXPECT_EQ(getSeqClass(t, RUSK), e.seq);
    }
    // Guards the sweep itself: if the lookup wrongly refused members, their checks would be
    // skipped without a failure, and this count would fall below 90.
    EXPECT_EQ(rows, 90);
}

// The 12-, 14- and 17-bit families: skips by their names, the jumps and
// returns, the flags a few arithmetic rows set, and no code-notation class.
TEST(KdInstRows, OtherFamiliesControlAndFlags)
{
    // The Rusk is left out because the name rule below does not hold for it: LFSR and ADDFSR
    // contain "FS" and are no skips.
    for (InstSet f : {MELL, NEDD, LORN})
        for (InstType t = 1; t < INST_BANKSEL; ++t) {
            if (!isMember(t, f))
                continue;
            SCOPED_TRACE(where(t, f));
            const std::string name = getInstName(t);
            int flow = KD_FLOW_NONE;
            // DECFSZ, INFSNZ, BTFSC and TSTFSZ all carry "FS" in their names, so the expected kind
            // comes from the spelling and not from a second table. A new member of these families
            // with "FS" in its name would be expected to skip.
            if (name.find("FS") != std::string::npos || name.compare(0, 3, "CPF") == 0)
                flow = KD_FLOW_SKIP;
            else if (name == "GOTO")
                flow = KD_FLOW_BRANCH;
            else if (name == "CALL" || name == "LCALL")
                flow = KD_FLOW_CALL;
            else if (name == "RETURN" || name == "RETLW" || name == "RETFIE")
                flow = KD_FLOW_RETURN;
            EXPECT_EQ(getFlowKind(t, f), flow);
            EXPECT_EQ(getSeqClass(t, f), KD_SEQ_NONE);
            EXPECT_EQ(getImplicitWrites(t, f) & KD_LOC_N, 0u) << "only the Rusk has N";
        }
    // Fixed samples, since the sweep above checks the flags of these families no further than the
    // absence of N. ADDWF shows the difference between them: the Nedd's sets KD_LOC_OV as well,
    // the Mell's does not.
    EXPECT_EQ(getImplicitWrites(INST_ADDWF, MELL), C | DC | Z);
    EXPECT_EQ(getImplicitWrites(INST_MOVF, LORN), Z);
    EXPECT_EQ(getImplicitReads(INST_RLF, LORN), C);
    EXPECT_EQ(getImplicitWrites(INST_CLRW, MELL), Z);
    EXPECT_EQ(getImplicitWrites(INST_ADDWF, NEDD), C | DC | Z | KD_LOC_OV);
    EXPECT_EQ(getImplicitReads(INST_SUBWFB, NEDD), C);
    EXPECT_EQ(getImplicitWrites(INST_MULWF, NEDD), PROD);
    EXPECT_EQ(getImplicitWrites(INST_TLWT, NEDD), LAT);
}

// Every row's syntax names exactly the operands the row has; a file
// operand's role agrees with the access the row gives it, a destination
// with writing by destination; the fast-return bit alone is optional.
TEST(KdInstRows, SyntaxRolesMatchTheOperands)
{
    for (InstSet f : FAMILIES)
        for (InstType t = 1; t < INST_BANKSEL; ++t) {
            if (!isMember(t, f))
                continue;
            SCOPED_TRACE(where(t, f));
            const int syntax = getAsmSyntax(t, f);
            for (int i = 0; i < 3; ++i) {
                const int role = getOperandRole(t, f, i);
                // These syntaxes give no operand a role, whatever the encoding holds. WORD2 is not
                // spelled yet has an operand in its word, so the comparison with hasOperand below
                // would fail for it. The continue leaves just this operand; the rule checks after
                // the loop still run.
                if (syntax == KD_ASM_NOT_SPELLED || syntax == KD_ASM_TABLE ||
                    syntax == KD_ASM_TABLE_MODE) {
                    EXPECT_EQ(role, KD_ROLE_NONE);
                    continue;
                }
                EXPECT_EQ(role != KD_ROLE_NONE, hasOperand(t, f, i) != 0) << "operand " << i;
                // A destination is the second operand wherever it occurs, as in ADDWF f,d; code
                // that picks the written location can rely on index 1.
                if (role == KD_ROLE_DEST) {
                    EXPECT_EQ(i, 1);
                }
                if (getOperandAccess(t, f, 0) & KD_WRITE_BY_DEST) {
                    EXPECT_EQ(getOperandRole(t, f, 1), KD_ROLE_DEST);
                }
                // An access other than 0 is reserved for data memory operands, named directly or
                // as a frame slot. A peripheral operand, such as the first of MOVPF, must
                // therefore report 0.
                if (getOperandAccess(t, f, i) != 0) {
                    EXPECT_TRUE(role == KD_ROLE_FILE || role == KD_ROLE_SLOT) << "operand " << i;
                }
            }
            // Rule 2 marks the optional operand and must go with KD_ASM_FAST alone, while 0 must
            // go with the forms that take no operand text. The table syntaxes need another value,
            // although their operands have no role.
            const int rule = getOperandRule(t, f);
            EXPECT_EQ(rule == 2, syntax == KD_ASM_FAST);
            EXPECT_EQ(rule == 0, syntax == KD_ASM_NONE || syntax == KD_ASM_NOT_SPELLED);
            // The syntax and isConditionalBranch are separate answers about the same row, so a
            // branch added to one and not to the other fails here.
            EXPECT_EQ(getAsmSyntax(t, f) == KD_ASM_CONDITIONAL, isConditionalBranch(t, f) != 0);
        }
}

// The syntaxes by family: where the assembler spells the same instruction
// differently, and the rows it does not spell.
TEST(KdInstRows, SyntaxByFamily)
{
    // Each case names its family because one type can be spelled in several ways: CLRF takes an
    // access operand on the Rusk, a destination on the Nedd and just the file on the Lorn.
    struct {
        InstSet family;
        InstType type;
        int syntax;
    } cases[] = {
        {RUSK, INST_ADDWF, KD_ASM_FILE_DEST_ACCESS}, {MELL, INST_ADDWF, KD_ASM_FILE_DEST},
        {RUSK, INST_CLRF, KD_ASM_FILE_ACCESS},       {NEDD, INST_CLRF, KD_ASM_FILE_DEST},
        {LORN, INST_CLRF, KD_ASM_FILE},              {NEDD, INST_MOVWF, KD_ASM_FILE_HASH},
        {RUSK, INST_BTFSC, KD_ASM_FILE_BIT_ACCESS},  {LORN, INST_BTFSC, KD_ASM_FILE_BIT},
        {RUSK, INST_RETURN, KD_ASM_FAST},            {MELL, INST_RETURN, KD_ASM_NONE},
        {RUSK, INST_RCALL, KD_ASM_BRANCH},           {RUSK, INST_BNZ, KD_ASM_CONDITIONAL},
        {RUSK, INST_LFSR, KD_ASM_LFSR},              {RUSK, INST_ADDFSR, KD_ASM_FSR_ARITH},
        {RUSK, INST_SUBULNK, KD_ASM_LINK},           {RUSK, INST_MOVSS, KD_ASM_SLOT_SLOT},
        {RUSK, INST_TBLRD, KD_ASM_TABLE},            {RUSK, INST_TBLWTPREINC, KD_ASM_TABLE_MODE},
        {RUSK, INST_WORD2, KD_ASM_NOT_SPELLED},      {RUSK, INST_STOP, KD_ASM_NOT_SPELLED},
        {NEDD, INST_STOP, KD_ASM_NOT_SPELLED},       {RUSK, INST_HALT, KD_ASM_NONE},
        {NEDD, INST_MOVPF, KD_ASM_PERIPHERAL_FILE},  {NEDD, INST_TABLRD, KD_ASM_TABLE_TRANSFER},
        {NEDD, INST_LCALL, KD_ASM_LONG_CALL},        {LORN, INST_TRIS, KD_ASM_TRIS},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(where(c.type, c.family));
        EXPECT_EQ(getAsmSyntax(c.type, c.family), c.syntax);
    }
    // The Rusk's CALL has a second operand, the fast bit, and the Mell's has none, so the same
    // index gives a role in one family and KD_ROLE_NONE in the other.
    EXPECT_EQ(getOperandRole(INST_CALL, RUSK, 1), KD_ROLE_FAST);
    EXPECT_EQ(getOperandRole(INST_CALL, MELL, 1), KD_ROLE_NONE);
    EXPECT_EQ(getOperandRole(INST_MOVSF, RUSK, 0), KD_ROLE_SLOT);
    EXPECT_EQ(getOperandRole(INST_MOVPF, NEDD, 0), KD_ROLE_PERIPHERAL);
}

// Rows describe nothing for a call's or return's own stack use, and no
// flow instruction but the flag branches reads a flag.
TEST(KdInstRows, ControlRowsTouchNoFlagsOfTheirOwn)
{
    for (InstSet f : FAMILIES)
        for (InstType t = 1; t < INST_BANKSEL; ++t) {
            if (!isMember(t, f))
                continue;
            SCOPED_TRACE(where(t, f));
            const int flow = getFlowKind(t, f);
            // Skips and RESET are not covered by these checks.
            if (flow == KD_FLOW_CALL || flow == KD_FLOW_RETURN || flow == KD_FLOW_BRANCH) {
                // The mask leaves other locations open: ADDULNK is a return that writes FSR2 and
                // still passes. The top of stack and the stack pointer are listed as written in
                // the PUSH and POP rows, not in those of calls and returns.
                EXPECT_EQ(getImplicitWrites(t, f) & (KD_LOC_FLAGS | KD_LOC_TOS | KD_LOC_STKPTR), 0u);
                // A flag branch such as BC must read its flag, so it is exempt. CALLW reads W,
                // which this check does not look at.
                if (isConditionalBranch(t, f) == 0) {
                    EXPECT_EQ(getImplicitReads(t, f) & KD_LOC_FLAGS, 0u);
                }
            }
        }
}

}  // namespace
