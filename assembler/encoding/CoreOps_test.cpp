// The instruction tables and encoders: every instruction of every family is
// assembled by kvasmwin and read back with the device database's
// disassembler, and the encoders' checks and special forms.
#include <map>
#include <set>

#include "AsmRun_test.h"
#include "Assembly.h"
#include "CoreOps.h"
#include "kdinst.h"

namespace {

// One statement: mnemonic and operands. `readBack` is what the disassembler
// prints when it differs from the statement itself; a text starting with
// "#" gives the expected words instead (for instructions the disassembler
// does not know).
struct Statement {
    const char *mnemonic;
    const char *operands;
    // The read-back check accepts four forms. Empty means the statement's own text, "#F123" means
    // exactly one listed word with that hex value, "=TBLRDPOSTINC" replaces the whole text,
    // mnemonic included, and anything else replaces only the operands while the mnemonic stays.
    const char *readBack;
};

// One assembler run: the statements become consecutive source lines of a single program, so
// statement i is listed on line i + 1 and its address depends on those before it. Inserting a
// statement therefore moves the ones after it, which matters for relative branches such as BC,
// whose target must stay in reach.
struct FamilyCase {
    const char *processor;
    // Chooses between /y+ and /y- on the command line and is also handed to the disassembler, so
    // both sides work with the same instruction set.
    bool extended;
    InstSet instSet;
    std::vector<Statement> statements;
    // Compared as complete texts and as a complete list, unlike the tags of EncodingCase. An empty
    // list requires a run without any message.
    std::vector<std::string> diagnostics;   // the listing's, in order
};

// Shared by the read-back test and the coverage test, so a new table row needs a statement here or
// the coverage test fails. A family may have several cases; the coverage test merges those with
// the same instSet, as the plain and extended Rusk cases show.
const std::vector<FamilyCase> &s_cases()
{
    // Operands are written the way the disassembler prints them, in lower-case hex with 0x and
    // with destination and access bits spelled out, because the default check compares text. A
    // statement in another spelling needs a readBack.
    static const std::vector<FamilyCase> kCases = {
        {"9L025", false, KD_FAMILY_LORN,
         {{"ADDWF", "0x15,0x1", ""},  {"ANDLW", "0x5a", ""},      {"ANDWF", "0x15,0x0", ""},
          {"BCF", "0x15,0x5", ""},    {"BSF", "0x1f,0x7", ""},    {"BTFSC", "0x3,0x2", ""},
          {"BTFSS", "0x0,0x0", ""},   {"CALL", "0x45", ""},       {"CLRF", "0x10", ""},
          {"CLRW", "", ""},           {"CLRWDT", "", ""},         {"COMF", "0x15,0x1", ""},
          {"DECF", "0x15,0x1", ""},   {"DECFSZ", "0x15,0x0", ""}, {"GOTO", "0xc5", ""},
          {"INCF", "0x15,0x1", ""},   {"INCFSZ", "0x15,0x1", ""}, {"IORLW", "0xff", ""},
          {"IORWF", "0x15,0x1", ""},  {"MOVF", "0x15,0x0", ""},   {"MOVLW", "0x1", ""},
          {"MOVWF", "0x7", ""},       {"NOP", "", ""},            {"OPTION", "", ""},
          {"RETLW", "0x80", ""},      {"RLF", "0x15,0x1", ""},    {"RRF", "0x15,0x1", ""},
          {"SLEEP", "", ""},          {"SUBWF", "0x15,0x1", ""},  {"SWAPF", "0x15,0x1", ""},
          {"TRIS", "0x6", ""},        {"XORLW", "0x33", ""},      {"XORWF", "0x15,0x1", ""}}, {}},
        {"9M02B", false, KD_FAMILY_MELL,
         {{"ADDLW", "0x5a", ""},      {"ADDWF", "0x25,0x1", ""},  {"ANDLW", "0x5a", ""},
          {"ANDWF", "0x25,0x0", ""},  {"BCF", "0x25,0x5", ""},    {"BSF", "0x7f,0x7", ""},
          {"BTFSC", "0x3,0x2", ""},   {"BTFSS", "0x0,0x0", ""},   {"CALL", "0x145", ""},
          {"CLRF", "0x70", ""},       {"CLRW", "", ""},           {"CLRWDT", "", ""},
          {"COMF", "0x25,0x1", ""},   {"DECF", "0x25,0x1", ""},   {"DECFSZ", "0x25,0x0", ""},
          {"GOTO", "0x1c5", ""},      {"INCF", "0x25,0x1", ""},   {"INCFSZ", "0x25,0x1", ""},
          {"IORLW", "0xff", ""},      {"IORWF", "0x25,0x1", ""},  {"MOVF", "0x25,0x0", ""},
          {"MOVLW", "0x1", ""},       {"MOVWF", "0x7", ""},       {"NOP", "", ""},
          {"OPTION", "", ""},         {"RETFIE", "", ""},         {"RETLW", "0x80", ""},
          {"RETURN", "", ""},         {"RLF", "0x25,0x1", ""},    {"RRF", "0x25,0x1", ""},
          {"SLEEP", "", ""},          {"SUBLW", "0x33", ""},      {"SUBWF", "0x25,0x1", ""},
          {"SWAPF", "0x25,0x1", ""},  {"TRIS", "0x6", ""},        {"XORLW", "0x33", ""},
          {"XORWF", "0x25,0x1", ""}},
         {"Warning[224]: Use of this instruction is not recommended.",
          "Warning[224]: Use of this instruction is not recommended."}},
        {"9N022", false, KD_FAMILY_NEDD,
         {{"ADDLW", "0x5a", ""},        {"ADDWF", "0x25,0x1", ""},     {"ADDWFC", "0x25,0x0", ""},
          {"ANDLW", "0x5a", ""},        {"ANDWF", "0x25,0x0", ""},     {"BCF", "0x25,0x5", ""},
          {"BSF", "0xff,0x7", ""},      {"BTFSC", "0x3,0x2", ""},      {"BTFSS", "0x0,0x0", ""},
          {"BTG", "0x25,0x3", ""},      {"CALL", "0x345", ""},         {"CLRF", "0x25,0x1", ""},
          {"CLRWDT", "", ""},           {"COMF", "0x25,0x1", ""},      {"CPFSEQ", "0x25", ""},
          {"CPFSGT", "0x25", ""},       {"CPFSLT", "0x25", ""},        {"DAW", "0x25,0x0", ""},
          {"DCFSNZ", "0x25,0x1", ""},   {"DECF", "0x25,0x1", ""},      {"DECFSZ", "0x25,0x0", ""},
          {"GOTO", "0x7c5", ""},        {"HALT", "", "=STOP"},         {"INCF", "0x25,0x1", ""},
          {"INCFSZ", "0x25,0x1", ""},   {"INFSNZ", "0x25,0x1", ""},    {"IORLW", "0xff", ""},
          {"IORWF", "0x25,0x1", ""},    {"LCALL", "0x45", ""},         {"MOVFP", "0x25,0x1f", ""},
          {"MOVLB", "0xf", ""},         {"MOVLR", "0x9", ""},          {"MOVLW", "0x1", ""},
          {"MOVPF", "0x1f,0x25", ""},   {"MOVWF", "0x7", ""},          {"MULLW", "0x80", ""},
          {"MULWF", "0x25", ""},        {"NEGW", "0x25,0x1", ""},      {"NOP", "", ""},
          {"RETFIE", "", ""},           {"RETLW", "0x80", ""},         {"RETURN", "", ""},
          {"RLCF", "0x25,0x1", ""},     {"RLNCF", "0x25,0x1", ""},     {"RRCF", "0x25,0x1", ""},
          {"RRNCF", "0x25,0x1", ""},    {"SETF", "0x25,0x0", ""},      {"SLEEP", "", ""},
          {"SUBLW", "0x33", ""},        {"SUBWF", "0x25,0x1", ""},     {"SUBWFB", "0x25,0x1", ""},
          {"SWAPF", "0x25,0x1", ""},    {"TABLRD", "0x1,0x0,0x25", ""}, {"TABLWT", "0x0,0x1,0x25", ""},
          {"TLRD", "0x1,0x25", ""},     {"TLWT", "0x0,0x25", ""},      {"TSTFSZ", "0x25", ""},
          {"XORLW", "0x33", ""},        {"XORWF", "0x25,0x1", ""}}, {}},
        {"9R6416", false, KD_FAMILY_RUSK,
         {{"ADDLW", "0x5a", ""},         {"ADDWF", "0x25,0x1,0x0", ""},  {"ADDWFC", "0x25,0x0,0x1", ""},
          {"ANDLW", "0x5a", ""},         {"ANDWF", "0x125,0x0,0x1", "0x25,0x0,0x1"},
          {"BC", "0x40", ""},            {"BCF", "0x25,0x5,0x0", ""},    {"BN", "0x0", ""},
          {"BNC", "0x100", ""},          {"BNN", "0x40", ""},            {"BNOV", "0x40", ""},
          {"BNZ", "0x40", ""},           {"BOV", "0x40", ""},            {"BRA", "0x800", ""},
          {"BSF", "0xff,0x7,0x1", ""},   {"BTFSC", "0x3,0x2,0x0", ""},   {"BTFSS", "0x0,0x0,0x1", ""},
          {"BTG", "0x25,0x3,0x0", ""},   {"BZ", "0x40", ""},             {"CALL", "0xe346,0x1", ""},
          {"CLRF", "0x25,0x0", ""},      {"CLRWDT", "", ""},             {"COMF", "0x25,0x1,0x0", ""},
          {"CPFSEQ", "0x25,0x1", ""},    {"CPFSGT", "0x25,0x0", ""},     {"CPFSLT", "0x25,0x0", ""},
          {"DAW", "", ""},               {"DCFSNZ", "0x25,0x1,0x0", ""}, {"DECF", "0x25,0x1,0x0", ""},
          {"DECFSZ", "0x25,0x0,0x0", ""}, {"GOTO", "0xbcde", ""},       {"HALT", "", ""},
          {"INCF", "0x25,0x1,0x0", ""},  {"INCFSZ", "0x25,0x1,0x0", ""}, {"INFSNZ", "0x25,0x1,0x0", ""},
          {"IORLW", "0xff", ""},         {"IORWF", "0x25,0x1,0x0", ""},  {"LFSR", "0x2,0x234", ""},
          {"MOVF", "0x25,0x0,0x0", ""},  {"MOVFF", "0x123,0xabc", ""},   {"MOVLB", "0xf", ""},
          {"MOVLW", "0x1", ""},          {"MOVWF", "0x25,0x1", ""},      {"MULLW", "0x80", ""},
          {"MULWF", "0x25,0x0", ""},     {"NEGF", "0x25,0x0", ""},       {"NOP", "", ""},
          {"POP", "", ""},               {"PUSH", "", ""},               {"RCALL", "0x0", ""},
          {"RESET", "", ""},             {"RETFIE", "0x1", ""},          {"RETLW", "0x80", ""},
          {"RETURN", "0x0", ""},         {"RLCF", "0x25,0x1,0x0", ""},   {"RLNCF", "0x25,0x1,0x0", ""},
          {"RRCF", "0x25,0x1,0x0", ""},  {"RRNCF", "0x25,0x1,0x0", ""},  {"SETF", "0x25,0x0", ""},
          {"SLEEP", "", ""},             {"SUBFWB", "0x25,0x1,0x0", ""}, {"SUBLW", "0x33", ""},
          {"SUBWF", "0x25,0x1,0x0", ""}, {"SUBWFB", "0x25,0x1,0x0", ""}, {"SWAPF", "0x25,0x1,0x0", ""},
          {"TBLRD", "*", "=TBLRD"},            {"TBLRD", "*+", "=TBLRDPOSTINC"}, {"TBLRD", "*-", "=TBLRDPOSTDEC"},
          {"TBLRD", "+*", "=TBLRDPREINC"}, {"TBLWT", "*", "=TBLWT"},           {"TBLWT", "*+", "=TBLWTPOSTINC"},
          {"TBLWT", "*-", "=TBLWTPOSTDEC"}, {"TBLWT", "+*", "=TBLWTPREINC"}, {"TRAP", "", ""},
          {"TRET", "", ""},              {"TSTFSZ", "0x25,0x0", ""},     {"XORLW", "0x33", ""},
          {"XORWF", "0x25,0x1,0x0", ""}}, {}},
        {"9R6416", true, KD_FAMILY_RUSK,
         {{"ADDFSR", "0x2,0x3f", ""},   {"ADDULNK", "0x5", ""},       {"CALLW", "", ""},
          {"EMULDIS", "", "#0016"},     {"EMULEN", "", "#0015"},      {"MOVFX", "0x123", "#F123"},
          {"MOVSF", "[0x5],0x234", ""}, {"MOVSS", "[0x5],[0x7f]", ""}, {"PUSHL", "0x80", ""},
          {"SUBFSR", "0x1,0x1", ""},    {"SUBULNK", "0x3f", ""},      {"ADDWF", "[0x5],0x1", ""}}, {}},
    };
    return kCases;
}

// Rows exercised only with object files (their operand is a section).
const std::set<std::string> kSectionOnly = {"SCNEND_LFSR", "SCNSTART_LFSR"};

std::string s_trim(const std::string &s)
{
    // Only blanks are stripped, not tabs. For " NOP " b is 1 and e is 3, giving substr(1, 3),
    // "NOP". An empty or all-blank string leaves b at npos and returns "", which also avoids
    // calling substr with a start past the end.
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

std::string s_statementText(const Statement &st)
{
    std::string t = st.mnemonic;
    if (*st.operands) {
        // Pads the mnemonic to the ten-column field the disassembler's output is compared against:
        // "ADDWF" gets five blanks before its operands. resize would also cut a name longer than
        // ten characters, so this suits only mnemonics that fit. Without operands no padding is
        // added, which matches the trimmed disassembly.
        t.resize(10, ' ');
        t += st.operands;
    }
    return t;
}

// Runs the assembler on generated source and reads the results back from its listing. Each call to
// assemble overwrites t.asm, status and diagnostics, so a test must check the last two before it
// assembles the next case.
class InstructionTest : public AsmRunTest {
protected:
    using Line = ListedLine;

    // Assembles the lines; returns the listed words by line number.
    std::map<int, Line> assemble(const std::string &processor, const std::vector<std::string> &lines,
                                 std::vector<std::string> extra = {})
    {
        // Each entry of lines takes exactly one source line and nothing precedes the first, so
        // entry i is line i + 1 in the returned map. The callers rely on this; a header line added
        // here would shift every lookup. The indent keeps the mnemonic out of the label column.
        std::string src;
        for (const std::string &l : lines)
            src += "        " + l + "\n";
        src += "        END\n";
        write("t.asm", src);
        std::vector<std::string> args{"t.asm", "/p" + processor};
        args.insert(args.end(), extra.begin(), extra.end());
        status = run(args).status;
        // Emptied because one test assembles many cases with the same fixture object, and messages
        // of an earlier case must not count for this one.
        diagnostics.clear();
        return listedCode("t.LST", &diagnostics);
    }
    // Starts at a value that neither a clean run (0) nor a run with errors (1) is expected to
    // give, so a check made before assemble fails.
    int status = -1;
    std::vector<std::string> diagnostics;
};

// Each case is assembled as one program, then every statement's listed words go through the
// disassembler and the text is compared with the source. This checks encoders and database against
// each other, so a wrong field position shows up as a changed operand.
TEST_F(InstructionTest, EveryInstructionReadsBackAsItself)
{
    for (const FamilyCase &fc : s_cases()) {
        SCOPED_TRACE(std::string(fc.processor) + (fc.extended ? " extended" : ""));
        std::vector<std::string> lines;
        for (const Statement &st : fc.statements)
            lines.push_back(std::string(st.mnemonic) + " " + st.operands);
        // The mode is passed in both directions, so the result does not depend on a default
        // setting. The map is not const because the lookup below uses operator[].
        auto words = assemble(fc.processor, lines, {fc.extended ? "/y+" : "/y-"});
        EXPECT_EQ(status, 0);
        EXPECT_EQ(diagnostics, fc.diagnostics);
        for (size_t i = 0; i < fc.statements.size(); ++i) {
            const Statement &st = fc.statements[i];
            SCOPED_TRACE(lines[i]);
            // operator[] adds an empty entry when the listing has no code for that line, so a
            // statement that produced nothing reaches the assertion below instead of reading a
            // missing element.
            const Line &line = words[static_cast<int>(i) + 1];
            // Must be an ASSERT, since words[0] is read next. It leaves the whole test, so the
            // remaining statements and families are not checked after such a failure.
            ASSERT_FALSE(line.words.empty());
            std::string expect = st.readBack;
            if (!expect.empty() && expect[0] == '#') {
                EXPECT_EQ(line.words.size(), 1u);
                EXPECT_EQ(line.words[0], std::stoul(expect.substr(1), nullptr, 16));
                continue;
            }
            // Turns readBack into the full expected text. The last branch borrows s_statementText
            // with the replacement operands: ANDWF 0x125,0x0,0x1 must read back with register
            // 0x25, because the word holds only the low eight bits of the address and the a bit
            // stands for the banked access.
            if (expect.empty())
                expect = s_statementText(st);
            else if (expect[0] == '=')
                expect = expect.substr(1);
            else
                expect = s_statementText({st.mnemonic, st.readBack, ""});
            unsigned char count = 0;
            // The disassembler needs the following word to decode two-word instructions such as
            // GOTO or MOVFF on Rusk. One-word statements pass 0 here, and the count check below
            // catches a disagreement about the length.
            uint16_t next = line.words.size() > 1 ? line.words[1] : 0;
            // The address is passed because relative branches store only a distance: BC 0x40 can
            // be printed with its target only when the place of the instruction is known.
            std::string text = s_trim(disasm(line.address, line.words[0], next, &count, fc.instSet, fc.extended));
            EXPECT_EQ(text, expect);
            EXPECT_EQ(count, line.words.size());
        }
    }
}

// The cases above name every row of every table (and nothing else).
TEST_F(InstructionTest, CasesCoverEveryRow)
{
    struct Expect {
        InstSet family;
        uint8_t flags;
        int rows, pseudoRows;
    };
    kvasm::HeadlessUi ui;
    kvasm::Assembly assembly(ui, kvasm::ProgramSetting{"", kvasm::TakeStartTime(), false});
    kvasm::Device &device = assembly.ctx.device;
    kvasm::CoreOps &ops = assembly.ops;
    // The counts include extended-only rows. Rusk's 85 are 72 different mnemonics from the plain
    // case, 11 more from the extended case (its ADDWF is already counted) and the two of
    // kSectionOnly. Nedd's 59 with the multiply flag are the 56 plain rows plus MOVLR, MULLW and
    // MULWF.
    for (const Expect &e : {Expect{KD_FAMILY_LORN, 0, 33, 30}, Expect{KD_FAMILY_MELL, 0, 37, 30},
                            Expect{KD_FAMILY_NEDD, 0, 56, 0}, Expect{KD_FAMILY_NEDD, kvasm::FAMILY_MULTIPLY, 59, 0},
                            Expect{KD_FAMILY_RUSK, 0, 85, 0}}) {
        SCOPED_TRACE(static_cast<int>(e.family) * 10 + e.flags);
        device.Family = e.family;
        device.FamilyFlags = e.flags;
        // Set again for every family because the end of the loop body clears it. With it off,
        // FindInstruction would return 0 for extended-only rows and the round trip below would
        // fail.
        device.ExtendedRequest = 1;
        ops.SelectInstructionTables(e.family, e.flags);
        EXPECT_EQ(ops.InstructionCount(), e.rows);
        EXPECT_EQ(ops.PseudoOpCount(), e.pseudoRows);
        std::set<std::string> rows, named;
        for (int r = 1; r <= ops.InstructionCount(); ++r) {
            rows.insert(ops.InstructionAt(r).mnemonic);
            // Finding a row by its own name must give the same 1-based number back, which also
            // rules out a second row with that name being found first.
            EXPECT_EQ(ops.FindInstruction(ops.InstructionAt(r).mnemonic), r);
            if (r > 1) {
                // Strictly ascending names, compared by character code, so duplicates fail as well
                // as misplaced rows. The check starts at row 2 because rows count from 1.
                EXPECT_LT(std::string(ops.InstructionAt(r - 1).mnemonic), ops.InstructionAt(r).mnemonic);
            }
        }
        for (int r = 1; r <= ops.PseudoOpCount(); ++r)
            EXPECT_EQ(ops.FindPseudoOp(ops.PseudoOpAt(r).name), r);
        for (const FamilyCase &fc : s_cases())
            if (fc.instSet == e.family)
                for (const Statement &st : fc.statements)
                    named.insert(st.mnemonic);
        if (e.family == KD_FAMILY_RUSK)
            named.insert(kSectionOnly.begin(), kSectionOnly.end());
        // The Nedd case is written for a processor with the multiply rows. Without the flag those
        // three must be absent from the table, and they are taken out of the named set so that the
        // comparison below still holds.
        if (e.family == KD_FAMILY_NEDD && !e.flags)
            for (const char *m : {"MOVLR", "MULLW", "MULWF"}) {
                EXPECT_EQ(rows.count(m), 0u) << m;
                named.erase(m);
            }
        EXPECT_EQ(rows, named);
        // Extended-only rows disappear without the extended set.
        device.ExtendedRequest = 0;
        // For Rusk this is the same lookup that succeeded in the loop above, so only the changed
        // request can account for the 0. For the other families the name is simply not in the
        // table.
        EXPECT_EQ(ops.FindInstruction("ADDFSR"), 0);
        EXPECT_EQ(ops.FindInstruction("XYZ"), 0);
    }
}

}  // namespace

namespace {

// A few statements on one processor: the words they list, in order, and the
// diagnostics; a diagnostic is its tag, optionally followed by a text the
// listed line must contain.
struct EncodingCase {
    const char *processor;
    bool extended;
    // Assembled as one program in this order, directives such as __MAXROM included, so a directive
    // affects the statements after it.
    std::vector<std::string> lines;
    // The listed words of all lines run together, four upper-case hex digits each with one blank
    // between, so the string does not show which line a word came from. Refused statements may
    // still list words.
    std::string words;
    // The count and the order must match the listing. In "Error[120] must be in low half of page"
    // the tag ends at the bracket, and the rest after one blank is searched for anywhere in the
    // message.
    std::vector<std::string> diagnostics;
};

TEST_F(InstructionTest, OperandChecksAndSpecialForms)
{
    // Three results traced. LCALL 0x345 on Lorn lies in page 1 of 0x200 words, so 05A3 sets the
    // low page bit, 04C3 clears the next and 0945 calls with the low byte 0x45. BZ 0x10 there
    // becomes a bit test, 0643, and GOTO 0A10. On Rusk, BRA $+2 stores distance 0, D000, because
    // distances count from the next instruction.
    const std::vector<EncodingCase> cases = {
        // Register operands beyond the bank are masked with message 302.
        {"9L025", false, {"ADDWF 0x25,1", "CLRF 0x10"}, "01E5 0070", {"Message[302]"}},
        {"9L025", false, {"ADDWF 0x10"}, "01F0", {"Message[305]"}},
        {"9R6416", false, {"MOVLW 0x100", "MOVLW -1", "MOVLW #5"}, "0E00 0EFF 0E05", {"Warning[202]"}},
        // Lorn CALL reaches only the low half of a page; GOTO across pages.
        {"9L025", false, {"__MAXROM 0x7FF", "CALL 0x145", "GOTO 0x345"}, "0945 0B45",
         {"Error[120]", "Message[306]"}},
        {"9L025", false, {"__MAXROM 0x7FF", "LCALL 0x345"}, "05A3 04C3 0945",
         {"Message[307]", "Error[120] must be in low half of page"}},
        {"9L025", false, {"RETURN", "SKPZ", "BZ 0x10", "NEGF 0x10,0", "TSTF 0x11", "MOVFW 0x12"},
         "0800 0743 0643 0A10 0270 0290 0231 0212", {"Warning[227]"}},
        {"9L025", false, {"TRIS 9", "TRIS 0xA"}, "0009 000A", {"Error[126]"}},
        // Mell: page crossing, long jumps, SETLAT and the discouraged words.
        {"9M02B", false, {"__MAXROM 0x1FFF", "GOTO 0x900", "LGOTO 0x900"}, "2900 158A 120A 2900",
         {"Message[306]", "Message[307]"}},
        {"9M02B", false, {"SETLAT 2", "OPTION", "ADDCF 0x20,1"}, "000E 0062 1803 0AA0", {"Warning[224]"}},
        // Nedd: CALL and GOTO stay within their 8K page.
        {"9N021", false, {"GOTO 0x7C5", "MOVPF 0x1F,0x25", "MULLW 1"}, "C7C5 5F25", {"Warning[207]", "Error[108]"}},
        // Rusk branches and returns.
        {"9R6416", false, {"BRA $+2", "BZ 5", "BZ $+0x106"}, "D000 E000 E002", {"Warning[226]", "Error[126]"}},
        {"9R6416", false, {"TBLRD *+", "TBLRD +", "RETURN", "RETURN 1", "RETURN 2"}, "0009 0008 0012 0013 0012",
         {"Error[124] (+)", "Warning[202]"}},
        // A refused MOVFF destination keeps both words.
        {"9R6416", false, {"MOVFF 0x10,0xFFD", "MOVFF 0x10,0xFF9", "MOVFF 0x10,0xFFC"},
         "C010 FFFD C010 FFF9 C010 FFFC", {"Error[172]", "Error[172]"}},
        // The access bit follows the access bank unless it is written.
        {"9R6416", false, {"ADDWF 0x10,F", "ADDWF 0x110,F", "ADDWF 0xF80,W", "ADDWF 0x10,F,1"},
         "2610 2710 2480 2710", {}},
        {"9R6416", true, {"ADDWF [5],F", "ADDWF 0x20,F", "ADDWF [5],F,0", "ADDWF 5],F", "ADDWF 0x20,F,0"},
         "2605 2720 2605 2605 2620", {"Error[169]", "Error[166]", "Error[171]"}},
        {"9R6416", true, {"MOVSF [3],0xFF9", "MOVSS [1],[2],3", "MOVSF 3,0x10"}, "EB03 FFF9 EB81 F002 EB03 F010",
         {"Error[172]", "Error[108] (,)", "Error[168]"}},
        {"9R6416", false, {"ADDFSR 1,2"}, "", {"Warning[207]", "Error[108]"}},
        {"9R6416", false, {"CALL 0x101", "LFSR 3,0x1000"}, "EC80 F000 EE30 F000",
         {"Warning[226]", "Error[126]", "Error[126]"}},
        {"9R123", false, {"LFSR 0,0x80"}, "EE00 F080", {"Message[314]", "Message[315]"}},
        // RAM and ROM maps.
        {"9M02B", false, {"CLRF 0x08"}, "0188", {}},
        {"9M02B", false, {"__MAXRAM 0x1FF", "__BADRAM 0x07-0x09, 0x1E0-0x1EF", "CLRF 0x08", "CLRF 0x0A"},
         "0188 018A", {"Warning[219]"}},
        {"9M02B", false, {"__MAXRAM 0x7E", "__MAXRAM 0x1000", "__BADRAM 5", "__MAXRAM 0x1FF", "__BADRAM 9-5",
                          "__BADRAM 0x200", "__BADRAM 4,", "__MAXRAM 0x1FF"},
         "",
         {"Error[126] must be greater than or equal to 127", "Error[126] must be less than 4096",
          "Error[126] __MAXRAM must be used first", "Error[126] first address greater than last",
          "Error[126] greater than maximum RAM", "Error[128]", "Message[310]"}},
        // A negative register is never valid, as a range end or an operand.
        {"9M02B", false, {"__MAXRAM 0x1FF", "__BADRAM -1", "CLRF -1"}, "01FF",
         {"Error[126] must be greater than or equal to 0", "Warning[219]", "Message[302]"}},
        {"9M02B", false, {"__MAXROM 0x7FF", "__BADROM 0x100-0x1FF", "GOTO 0x150", "GOTO 0x250", "__MAXROM 0x100"},
         "2950 2A50", {"Warning[228]", "Error[126] must be greater than or equal to 2047"}},
        {"9M02B", false, {"__BADROM 0x10", "__MAXROM 0x2000000"}, "",
         {"Error[126] __MAXROM must be used first", "Error[126] must be less than 2097152"}},
    };
    for (const EncodingCase &c : cases) {
        std::string joined;
        for (const std::string &l : c.lines)
            joined += l + "; ";
        SCOPED_TRACE(std::string(c.processor) + ": " + joined);
        auto lines = assemble(c.processor, c.lines, {c.extended ? "/y+" : "/y-"});
        std::string words;
        // The map is ordered by line number, so the words come out in source order.
        for (const auto &l : lines)
            for (uint16_t w : l.second.words) {
                char buf[8];
                // The separator is left out before the first word only. A uint16_t prints as
                // exactly four digits, so blank, digits and terminator take six of the eight
                // bytes.
                std::snprintf(buf, sizeof buf, "%s%04X", words.empty() ? "" : " ", w);
                words += buf;
            }
        EXPECT_EQ(words, c.words);
        // Stops here on a different count, because the loop below indexes both lists with the same
        // i. The last message is printed as a hint to what was unexpected.
        ASSERT_EQ(diagnostics.size(), c.diagnostics.size()) << (diagnostics.empty() ? "" : diagnostics.back());
        bool errors = false;
        for (size_t i = 0; i < diagnostics.size(); ++i) {
            const std::string &want = c.diagnostics[i];
            // Every entry needs a closing bracket: without one, find returns npos, adding 1 wraps
            // to 0, and the empty tag would match any message.
            std::string tag = want.substr(0, want.find(']') + 1);
            EXPECT_EQ(diagnostics[i].substr(0, tag.size()), tag) << diagnostics[i];
            if (want.size() > tag.size()) {
                // The + 1 skips the blank after the tag, so "Error[124] (+)" looks for "(+)".
                EXPECT_NE(diagnostics[i].find(want.substr(tag.size() + 1)), std::string::npos) << diagnostics[i];
            }
            errors = errors || tag.rfind("Error", 0) == 0;
        }
        // The expected exit status follows from the expected tags: one Error makes it 1, while
        // warnings and messages alone leave it 0.
        EXPECT_EQ(status, errors ? 1 : 0);
    }
}

// Without an access operand a register is reached through the access bank
// when it lies in it: bank 0 up to the device's split (from 0x60 in
// extended mode, where the offsets below are FSR2's) and the registers from
// 0xF00 + split + 1. The 9R6416 splits at 0x7F, the 9R2M16D at 0x5F.
TEST_F(InstructionTest, DefaultAccessBitAtTheSplit)
{
    // Four pairs, each the last address before a possible boundary and the first one after it, for
    // both splits at the low and the high end. An off-by-one in the default rule changes at least
    // one bit.
    const int32_t edges[] = {0x5F, 0x60, 0x7F, 0x80, 0xF5F, 0xF60, 0xF7F, 0xF80};
    const struct {
        const char *processor;
        bool extended;
        unsigned banked[8];  // the a bit at each edge: 0 access, 1 banked
    } cases[] = {
        {"9R6416", false, {0, 0, 0, 1, 1, 1, 1, 0}},
        {"9R6416", true, {1, 0, 0, 1, 1, 1, 1, 0}},
        {"9R2M16D", false, {0, 1, 1, 1, 1, 0, 0, 0}},
        {"9R2M16D", true, {1, 1, 1, 1, 1, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.processor) + (c.extended ? " extended" : ""));
        std::vector<std::string> lines;
        for (int32_t f : edges) {
            char line[32];
            std::snprintf(line, sizeof line, "MOVWF 0x%X", static_cast<unsigned>(f));
            lines.push_back(line);
        }
        auto listed = assemble(c.processor, lines, {c.extended ? "/y+" : "/y-"});
        // Addresses such as 0xF5F exceed the eight-bit register field, yet no message is expected:
        // the a bit and the low byte are simply encoded.
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(diagnostics.empty()) << diagnostics.front();
        std::vector<uint16_t> words;
        for (const auto &l : listed)
            words.insert(words.end(), l.second.words.begin(), l.second.words.end());
        // Requires one word per edge, so that words[i], edges[i] and c.banked[i] below belong to
        // the same statement.
        ASSERT_EQ(words.size(), std::size(edges));
        // 0x6E00 is MOVWF with a = 0 and register 0; a is bit 8. On the 9R6416, 0x80 is banked and
        // gives 0x6F80, while 0xF80 goes through the access bank and gives 0x6E80. The shift binds
        // tighter than |, but the mask would not without its parentheses.
        for (size_t i = 0; i < words.size(); ++i)
            EXPECT_EQ(words[i], 0x6E00u | c.banked[i] << 8 | (edges[i] & 0xFF)) << std::hex << "at 0x" << edges[i];
    }
}

}  // namespace
