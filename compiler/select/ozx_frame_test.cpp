// Frames, function wrappers, interrupt context save and restore, the change
// analyses and the call routines.
#include "unit.h"
#include "ozx.h"

#include <gtest/gtest.h>

#include "diag.h"
#include "gen_interrupt.h"
#include "izx.h"
#include "kdinst.h"
#include "obj_testutil.h"
#include "ozx_testutil.h"

namespace {

// Fixture for the frame, wrapper, interrupt and call tests. It owns three symbols and one
// interrupt record. GoogleTest builds a new fixture for each test, so a test may change rec
// without affecting the next one.
class OzxFrameTest : public OzxTest {
protected:
    void SetUp() override
    {
        OzxTest::SetUp();
        label = objtest::make_symbol(u_, "L1", NO_RANGE, SYM_LABEL);
        isr = objtest::make_symbol(u_, "isr", FAR_RANGE);
        // The nosave= warning is expected at this line, so 7 is kept apart from the 3, 10 and 20
        // used as code positions elsewhere.
        isr->line = 7;
        isr->file = "isr.c";
        callee = objtest::make_symbol(u_, "g", FAR_RANGE);
        rec.function = isr;
        // The cast is there only because the field takes a plain char pointer. The text is a
        // string literal and must not be written through it.
        rec.tmp_section_name = const_cast<char *>("isr_tmp");
        rec.high_priority = 1;
    }
    void TearDown() override
    {
        // The symbols go before the base class is torn down, in the reverse order of SetUp,
        // because freeing them still uses u_.
        for (symbol_t *s : {label, isr, callee})
            objtest::free_symbol(u_, s);
        OzxTest::TearDown();
    }
    // A body: the return label, then the given instructions.
    ocode_t *body(std::initializer_list<inst_t *> insts = {})
    {
        ocode_t *list = objLabel(label, 3, "b.c");
        for (inst_t *i : insts)
            list = objAppend(list, objInst(i, 3, "b.c"));
        return list;
    }
    ocode_t *call(symbol_t *target)
    {
        // A CALL takes two instruction words, and each is a node of its own, so both have to be in
        // the list.
        return body({izx_CALL(target, 0, 0), izx_CALL2(target, 0)});
    }
    symbol_t *label = nullptr, *isr = nullptr, *callee = nullptr;
    interrupt_record_t rec{};
};

// Expected setup for 70 locals on the small stack. The old FSR2L is pushed, FSR2 takes the new
// FSR1 and steps back 1 to point at the saved byte, so the locals start at offset 1. The 70 bytes
// are reserved as 63 + 7, since one ADDFSR covers at most 63.
const Lines kSetup70 = {"movff FSR2L", "word2 POSTINC1", "movff FSR1L", "word2 FSR2L", "subfsr 2, 1",
                        "addfsr 1, 63", "addfsr 1, 7"};
// The release goes back 70 + 1 = 71 bytes, as 63 + 8. The extra byte puts FSR1 on the saved FSR2L,
// which INDF1 reads without moving, so that byte is the first free one again.
const Lines kRelease70 = {"subfsr 1, 63", "subfsr 1, 8", "movff INDF1", "word2 FSR2L"};

Lines cat(std::initializer_list<Lines> parts)
{
    Lines out;
    for (const Lines &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The copy of a saved section, counted by its size: W counts the low byte,
// BSR the 256-byte blocks.
Lines copy_section(const std::string &sec, const char *from, const char *to)
{
    // DECF clears carry only when it borrows from 0, and both loops rely on that. For 258 bytes
    // BSR starts at 1 and W at 2: two bytes are copied, then W borrows and BSR drops to 0 with
    // carry set. The jump back to the copy moves 256 more while W runs from 255 down to 0. The
    // next BSR borrow ends the loop. A size of 0 copies nothing.
    return {"movlw " + sec + " {size-high}", "movwf BSR, 0", "movlw " + sec + " {size-low}", "decf WREG, 0, 0",
            "bnc 4", std::string("movff ") + from, std::string("word2 ") + to, "bra -4", "decf BSR, 1, 0", "bc -4"};
}

} // namespace

TEST_F(OzxFrameTest, FrameSetupAndRelease)
{
    struct Case {
        const char *what;
        // The return size only helps decide whether there is a frame at all; it never changes the
        // number of bytes reserved.
        int32_t locals, params, ret;
        int large;
        Lines setup, release;
    };
    // The 5-byte return forces a frame with nothing to reserve, so no ADDFSR follows, while 4
    // bytes still fit the registers. On the large stack two bytes of FSR2 are saved: FSR2 steps
    // back 3 + 2 = 5 to reach the parameters, and the release goes back 2 + 1 = 3 to the saved
    // high byte, then pops high before low.
    const std::vector<Case> cases = {
        {"70 bytes of locals", 70, 0, 0, 0, kSetup70, kRelease70},
        {"100 bytes of locals", 100, 0, 2, 0,
         {"movff FSR2L", "word2 POSTINC1", "movff FSR1L", "word2 FSR2L", "subfsr 2, 1", "addfsr 1, 63",
          "addfsr 1, 37"},
         {"subfsr 1, 63", "subfsr 1, 38", "movff INDF1", "word2 FSR2L"}},
        {"5-byte return only", 0, 0, 5, 0,
         {"movff FSR2L", "word2 POSTINC1", "movff FSR1L", "word2 FSR2L", "subfsr 2, 1"},
         {"subfsr 1, 1", "movff INDF1", "word2 FSR2L"}},
        {"no frame", 0, 0, 4, 0, {}, {}},
        {"parameters, large stack", 2, 3, 0, 1,
         {"movff FSR2L", "word2 POSTINC1", "movff FSR2H", "word2 POSTINC1", "movff FSR1L", "word2 FSR2L",
          "movff FSR1H", "word2 FSR2H", "subfsr 2, 5", "addfsr 1, 2"},
         {"subfsr 1, 3", "movff POSTDEC1", "word2 FSR2H", "movff INDF1", "word2 FSR2L"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // In the no-frame case both calls return null, which is then passed to ozx_lines and
        // objFree like any other list.
        ocode_t *s = s_allocate_frame(ozx_out(), c.locals, c.params, c.ret, c.large);
        ocode_t *r = s_deallocate_frame(ozx_out(2, "a.c"), c.locals, c.params, c.ret, c.large);
        // EXPECT rather than ASSERT, so that a mismatch still reaches the two objFree calls and
        // the remaining cases.
        EXPECT_EQ(ozx_lines(s), c.setup);
        EXPECT_EQ(ozx_lines(r), c.release);
        objFree(u(), s);
        objFree(u(), r);
    }
}

TEST_F(OzxFrameTest, OrdinaryFunctionWrapper)
{
    ocode_t *code = s_process_non_interrupt(u(), 70, 0, 0, 0, body(), 10, "f.c", 20, "e.c");
    EXPECT_EQ(ozx_lines(code), cat({kSetup70, {"<label>"}, kRelease70, {"return 0"}}));
    // The setup code belongs to the opening position of the function, the release and the return
    // to its closing position.
    EXPECT_EQ(code->line, 10);
    ocode_t *last = code;
    while (last->next)
        last = last->next;
    EXPECT_EQ(last->line, 20);
    EXPECT_STREQ(last->file, "e.c");
    // The node before the return is the last word of the frame release, so this shows that the
    // release carries the end line too.
    EXPECT_EQ(last->prev->line, 20);
    objFree(u(), code);

    // Without locals or parameters, a 2-byte result needs no frame, and the wrapper adds only the
    // return.
    code = s_process_non_interrupt(u(), 0, 0, 2, 0, body(), 10, "f.c", 20, "e.c");
    EXPECT_EQ(ozx_lines(code), (Lines{"<label>", "return 0"}));
    objFree(u(), code);
}

TEST_F(OzxFrameTest, EmptyHighPriorityInterrupt)
{
    // PREINC1 skips the byte at FSR1 because it may still be in use: a frame release moves FSR1
    // onto the saved FSR2L before reading it. The MOVF on POSTINC1 writes the byte back unchanged
    // and serves only to move FSR1 to a free byte; POSTDEC1 undoes it. RETFIE 1 brings back W,
    // STATUS and BSR from the shadow registers, so they are not pushed.
    ocode_t *code = s_process_interrupt(u(), &rec, 0, 0, 0, 0, body(), 10, "f.c", 20, "e.c");
    EXPECT_EQ(ozx_lines(code), (Lines{"movff FSR2H", "word2 PREINC1", "movff FSR1H", "word2 FSR2H",
                                      "movf POSTINC1, 1, 0", "<label>", "movf POSTDEC1, 1, 0",
                                      "movff POSTDEC1", "word2 FSR2H", "retfie 1"}));
    objFree(u(), code);
    // With the large stack the frame setup copies both halves of FSR1 itself, so FSR2H need not be
    // matched to FSR1H on entry.
    code = s_process_interrupt(u(), &rec, 0, 0, 0, 1, body(), 10, "f.c", 20, "e.c");
    EXPECT_EQ(ozx_lines(code), (Lines{"movf POSTINC1, 1, 0", "<label>", "movf POSTDEC1, 1, 0", "retfie 1"}));
    objFree(u(), code);
}

TEST_F(OzxFrameTest, LowPriorityInterruptThatCallsSavesEverything)
{
    rec.high_priority = 0;
    // STATUS, BSR and W come first, before any code that alters them, and FSR0 is pushed before
    // the section copy loads it. FSR2H appears twice: the first push holds the interrupted value,
    // the second the value copied from FSR1H.
    const Lines saves_context = {
        "movff STATUS", "word2 PREINC1", "movff BSR", "word2 PREINC1", "movwf PREINC1, 0",
        "movff FSR2H", "word2 PREINC1", "movff FSR1H", "word2 FSR2H",
        "movff FSR0L", "word2 PREINC1", "movff FSR0H", "word2 PREINC1",
        "movff FSR2L", "word2 PREINC1", "movff FSR2H", "word2 PREINC1",
        "movff __RETVAL0", "word2 PREINC1", "movff __RETVAL0 + 1", "word2 PREINC1",
        "movff __RETVAL0 + 2", "word2 PREINC1", "movff __RETVAL0 + 3", "word2 PREINC1",
        "movff TBLPTRL", "word2 PREINC1", "movff TBLPTRH", "word2 PREINC1",
        "movff TABLAT", "word2 PREINC1", "movff PRODL", "word2 PREINC1", "movff PRODH", "word2 PREINC1",
        "movff PCLATH", "word2 PREINC1",
        // .tmpdata, copied whole
        "lfsr 0, ..tmpdata", "word2 ..tmpdata"};
    const Lines saves = cat({saves_context, copy_section("..tmpdata", "POSTINC0", "PREINC1")});
    ocode_t *code = s_process_interrupt(u(), &rec, 0, 0, 0, 0, call(callee), 10, "f.c", 20, "e.c");
    Lines got = ozx_section_lines(code);
    // Stops the test before the iterators below could run past the end of a list that is too
    // short.
    ASSERT_GE(got.size(), saves.size());
    EXPECT_EQ(Lines(got.begin(), got.begin() + saves.size()), saves);
    // The exact reverse of the saves. The section is written back downwards because the stack
    // returns its last byte first. W is popped before STATUS because MOVF changes the flags, while
    // the MOVFF that restores STATUS does not. The interrupted FSR2H is popped after the copied
    // one and so is the value that remains.
    const Lines restores = cat({
        {"movf POSTDEC1, 1, 0", "lfsr 0, ..tmpdata {end}", "word2 ..tmpdata {end}"},
        copy_section("..tmpdata", "POSTDEC1", "POSTDEC0"), {
        "movff POSTDEC1", "word2 PCLATH", "movff POSTDEC1", "word2 PRODH", "movff POSTDEC1",
        "word2 PRODL", "movff POSTDEC1", "word2 TABLAT", "movff POSTDEC1", "word2 TBLPTRH",
        "movff POSTDEC1", "word2 TBLPTRL", "movff POSTDEC1", "word2 __RETVAL0 + 3", "movff POSTDEC1",
        "word2 __RETVAL0 + 2", "movff POSTDEC1", "word2 __RETVAL0 + 1", "movff POSTDEC1",
        "word2 __RETVAL0", "movff POSTDEC1", "word2 FSR2H", "movff POSTDEC1", "word2 FSR2L",
        "movff POSTDEC1", "word2 FSR0H", "movff POSTDEC1", "word2 FSR0L", "movff POSTDEC1",
        "word2 FSR2H", "movf POSTDEC1, 0, 0", "movff POSTDEC1", "word2 BSR", "movff POSTDEC1",
        "word2 STATUS", "retfie 0"}});
    ASSERT_GE(got.size(), restores.size());
    EXPECT_EQ(Lines(got.end() - restores.size(), got.end()), restores);
    objFree(u(), code);

    // The large memory model adds TBLPTRU and PCLATU.
    u().opt.memory_model = 3;
    code = s_process_interrupt(u(), &rec, 0, 0, 0, 0, call(callee), 10, "f.c", 20, "e.c");
    got = ozx_lines(code);
    // A "movff X" line names the source and so counts a save; a "word2 X" line names the
    // destination and counts a restore.
    EXPECT_EQ(std::count(got.begin(), got.end(), "movff TBLPTRU"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "movff PCLATU"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "word2 PCLATU"), 1);
    objFree(u(), code);
}

TEST_F(OzxFrameTest, MathCallsAndNosave)
{
    const regsyms_t &R = regsyms(u_);
    // Only a math-library call: PROD and FSR0 still count it, FSR2 too
    // without locals; .tmpdata, MATH_DATA, TBLPTR, TABLAT, PCLATH do not.
    ocode_t *code = s_process_interrupt(u(), &rec, 0, 0, 0, 0, call(R.__mul16sym), 10, "f.c", 20, "e.c");
    Lines got = ozx_lines(code);
    for (const char *saved : {"movff FSR0L", "movff FSR2L", "movff PRODL", "movff PRODH"})
        EXPECT_EQ(std::count(got.begin(), got.end(), saved), 1) << saved;
    for (const char *kept : {"movff __RETVAL0", "movff TBLPTRL", "movff TABLAT", "movff PCLATH",
                             "lfsr 0, ..tmpdata"})
        EXPECT_EQ(std::count(got.begin(), got.end(), kept), 0) << kept;
    objFree(u(), code);

    // LFSR 0 with FSR0 in nosave=: warning 2075, FSR0 not saved.
    rec.nosave[NOSAVE_FSR0] = 1;
    // Compared as a difference, so warnings counted earlier do not matter.
    const unsigned warnings = get_warning_count(u().diag);
    testing::internal::CaptureStdout();
    code = s_process_interrupt(u(), &rec, 0, 0, 0, 0, body({izx_LFSR(callee, 0, 0), izx_LFSR2(callee, 0)}), 10, "f.c",
                               20, "e.c");
    const std::string out = testing::internal::GetCapturedStdout();
    got = ozx_lines(code);
    EXPECT_EQ(get_warning_count(u().diag), warnings + 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "movff FSR0L"), 0);
    EXPECT_NE(out.find("[2075]"), std::string::npos);
    EXPECT_NE(out.find("FSR0"), std::string::npos);
    EXPECT_NE(out.find(":7:"), std::string::npos); // at the function's declaration
    objFree(u(), code);
}

TEST_F(OzxFrameTest, SavedVariablesAndSections)
{
    symbol_t *v = objtest::make_symbol(u_, "v", FAR_RANGE);
    symbol_t *sec = objtest::make_symbol(u_, ".big", FAR_RANGE);
    // The section entry is declared first so that the variable entry can point to it; the back
    // link is filled in afterwards. Both live on the stack, and rec points to them until the test
    // ends.
    interrupt_save_t e_sec{IRQ_SAVE_SECTION, sec, 0, nullptr, nullptr};
    interrupt_save_t e_var{IRQ_SAVE_VARIABLE, v, 2, &e_sec, nullptr};
    e_sec.prev = &e_var;
    rec.save_list = &e_var;
    rec.has_section_save = 1;
    rec.nosave[NOSAVE_FSR0] = 0;
    ocode_t *code = s_process_interrupt(u(), &rec, 0, 0, 0, 1, body(), 10, "f.c", 20, "e.c");
    // The section's copy is counted by its size: W the low byte, BSR the
    // 256-byte blocks.
    const auto copy = [](const char *from, const char *to) { return copy_section(".big", from, to); };
    const Lines got = ozx_section_lines(code);
    // The body never touches FSR0, yet it is saved because the section copy uses it. Entries are
    // saved in list order, v and then .big, and restored in reverse, with v + 1 before v.
    EXPECT_EQ(got, cat({{"movff FSR0L", "word2 PREINC1", "movff FSR0H", "word2 PREINC1", "movff v", "word2 PREINC1",
                         "movff v + 1", "word2 PREINC1", "lfsr 0, .big", "word2 .big"},
                        copy("POSTINC0", "PREINC1"),
                        {"movf POSTINC1, 1, 0", "<label>", "movf POSTDEC1, 1, 0", "lfsr 0, .big {end}",
                         "word2 .big {end}"},
                        copy("POSTDEC1", "POSTDEC0"),
                        {"movff POSTDEC1", "word2 v + 1", "movff POSTDEC1", "word2 v", "movff POSTDEC1", "word2 FSR0H",
                         "movff POSTDEC1", "word2 FSR0L", "retfie 1"}}));
    // The literal branches count nodes, one line each: the low count spent
    // goes to the block count, the loop goes back to its count, a new block
    // back to the copy.
    for (size_t i = 0; i < got.size(); i++) {
        if (got[i] == "bnc 4") {
            EXPECT_EQ(got.at(i + 4), "decf BSR, 1, 0");
        }
        if (got[i] == "bra -4") {
            // For an index below 4 the unsigned subtraction wraps to a huge value, and at() then
            // throws instead of reading outside the list.
            EXPECT_EQ(got.at(i - 4), "decf WREG, 0, 0");
        }
        if (got[i] == "bc -4") {
            // A prefix test, since the source register differs between the save copy and the
            // restore copy.
            EXPECT_EQ(got.at(i - 4).rfind("movff ", 0), 0u);
        }
    }
    objFree(u(), code);
    objtest::free_symbol(u_, v);
    objtest::free_symbol(u_, sec);
}

TEST_F(OzxFrameTest, ChangeAnalyses)
{
    // The analyses return 0 for no change, 1 for a change and, in several of them, 2 when only a
    // call may cause it. A direct write outranks a call, so CALLW followed by a write to RETVAL +
    // 1 gives 1. Calls to math routines are judged separately: they count for PROD but not for
    // MATH_DATA. FSR2 has no separate result for calls and gives 1.
    const regsyms_t &R = regsyms(u_);
    struct Case {
        const char *what;
        int (*fn)(const regsyms_t &, const ocode_t *);
        std::vector<inst_t *> insts;
        int expect;
    };
    // MATH_DATA covers offsets 0 to 3 of RETVALsym, so a write at 3 counts and one at 4 does not.
    // For FSR0, reading through POSTINC0 or POSTDEC0 is a change because it moves the pointer;
    // reading INDF0 is not.
    std::vector<Case> cases = {
        {"MATH read only", s_does_change_MATH_DATA, {izx_opWF(INST_MOVF, R.RETVALsym, 0, 0)}, 0},
        {"MATH written", s_does_change_MATH_DATA, {izx_CLRF(R.RETVALsym, 3)}, 1},
        {"MATH beyond", s_does_change_MATH_DATA, {izx_CLRF(R.RETVALsym, 4)}, 0},
        {"MATH call", s_does_change_MATH_DATA, {izx_CALL(callee, 0, 0), izx_CALL2(callee, 0)}, 2},
        {"MATH math call",
         s_does_change_MATH_DATA,
         {izx_CALL(R.__div08usym, 0, 0), izx_CALL2(R.__div08usym, 0)},
         0},
        {"MATH call then write",
         s_does_change_MATH_DATA,
         {izx_CALLW(), izx_MOVFF(R.PRODLsym, 0), izx_MOVFF2(R.PRODLsym, 0, R.RETVALsym, 1)},
         1},
        {"PROD mullw", s_does_change_PROD, {izx_MULLW(3)}, 1},
        {"PROD math call", s_does_change_PROD, {izx_CALL(R.__mul16sym, 0, 0), izx_CALL2(R.__mul16sym, 0)}, 2},
        {"PROD high", s_does_change_PROD, {izx_opWF(INST_INCF, R.PRODHsym, 0, 1)}, 1},
        {"TBLPTR read", s_does_change_TBLPTR, {izx_TBLRD()}, 0},
        {"TBLPTR postinc", s_does_change_TBLPTR, {izx_TBLRDPOSTINC()}, 1},
        {"TBLPTRU via TBLPTR+2", s_does_change_TBLPTRU, {izx_CLRF(R.TBLPTRsym, 2)}, 1},
        {"TABLAT tblrd", s_does_change_TABLAT, {izx_TBLRD()}, 1},
        {"PCLATU via PCLATH+1", s_does_change_PCLATU, {izx_MOVWF(R.PCLATHsym, 1)}, 1},
        {"PCLATH", s_does_change_PCLAT, {izx_MOVWF(R.PCLATHsym, 0)}, 1},
        {"FSR0 lfsr 1 only", s_does_change_FSR0, {izx_LFSR(callee, 0, 1), izx_LFSR2(callee, 0)}, 0},
        {"FSR0 postinc read", s_does_change_FSR0, {izx_opWF(INST_MOVF, R.POSTINC0sym, 0, 0)}, 1},
        {"FSR0 movff source",
         s_does_change_FSR0,
         {izx_MOVFF(R.POSTDEC0sym, 0), izx_MOVFF2(R.POSTDEC0sym, 0, callee, 0)},
         1},
        {"FSR0 indf read", s_does_change_FSR0, {izx_opWF(INST_MOVF, R.INDF0sym, 0, 0)}, 0},
        {"FSR0 call", s_does_change_FSR0, {izx_CALLW()}, 2},
        {"FSR2 call", s_does_change_FSR2, {izx_CALLW()}, 1},
        {"FSR2 pushl", s_does_change_FSR2, {izx_PUSHL(1)}, 1},
        {"FSR2 addfsr 1", s_does_change_FSR2, {izx_ADDFSR(1, 3)}, 0},
        {"calls: math only",
         s_does_make_function_call,
         {izx_CALL(R.__addFPsym, 0, 0), izx_CALL2(R.__addFPsym, 0)},
         0},
        {"calls: callw", s_does_make_function_call, {izx_CALLW()}, 1},
    };
    // An absolute FSR0L address written in inline assembly.
    inst_t *asm_write = izx_CLRF(R.FSR0Lsym, 0);
    // The operand is switched from symbol to literal, so the analysis has to recognise the
    // register by its address alone.
    asm_write->operand[0].type = LITERAL_OP;
    asm_write->operand[0].data.literal = 4073;
    cases.push_back({"FSR0L literal address", s_does_change_FSR0, {asm_write}, 1});
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The list starts with a label, so each analysis also has to step over a node that is not
        // an instruction.
        ocode_t *b = body();
        for (inst_t *i : c.insts)
            b = objAppend(b, objInst(i, 1, "a.c"));
        EXPECT_EQ(c.fn(R, b), c.expect);
        objFree(u(), b);
    }
}

TEST_F(OzxFrameTest, Calls)
{
    const regsyms_t &R = regsyms(u_);
    symbol_t *fp = objtest::make_symbol(u_, "fp", FAR_RANGE);
    struct Case {
        const char *what;
        ocode_t *code;
        Lines lines;
    };
    // The code is generated while this table is built. In an indirect call the upper address bytes
    // go to the PCLAT registers first, and the low byte is loaded last because CALLW takes it from
    // W. Only that MOVF needs the bank selected, as MOVFF carries a full address. An allocation of
    // 130 splits into 63 + 63 + 4, and a count of 0 or below emits nothing.
    const std::vector<Case> cases = {
        {"direct", ozx_call_direct(ozx_out(), callee, 0), {"call g, 0", "word2 g"}},
        {"math", ozxCallCMATHZX(ozx_out(), R.__mul16sym), {"call __mul16, 0", "word2 __mul16"}},
        {"indirect near", ozx_call_indirect(ozx_out(), fp, 0, 1, 0),
         {"movff fp + 1", "word2 PCLATH", "movlb high( fp )", "movf fp, 0, 1", "callw"}},
        {"indirect far", ozx_call_indirect(ozx_out(), fp, 0, 0, 1),
         {"movff fp + 2", "word2 PCLATU", "movff fp + 1", "word2 PCLATH", "movf fp, 0, 1", "callw"}},
        {"alloc 130", ozxStackAlloc(ozx_out(), 130), {"addfsr 1, 63", "addfsr 1, 63", "addfsr 1, 4"}},
        {"alloc 0", ozxStackAlloc(ozx_out(), 0), {}},
        {"pop 63", call_pop_argframe(ozx_out(), 63), {"subfsr 1, 63"}},
        {"pop -1", call_pop_argframe(ozx_out(), -1), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ozx_lines(c.code), c.lines);
        objFree(u(), c.code);
    }
    // Freed last, because the indirect call code refers to this symbol until its lines have been
    // compared and its nodes freed.
    objtest::free_symbol(u_, fp);
}
