// The non-extended build's frames, function wrappers, interrupt context
// save and restore, change analyses and call routines.
#include "unit.h"
#include "ozx.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "diag.h"
#include "gen_interrupt.h"
#include "izx.h"
#include "kdinst.h"
#include "obj_testutil.h"
#include "ozx_testutil.h"
#include "tmp.h"

namespace {

// Fixture for code generated without the extended instructions. Most tests turn a generated node
// list into text lines and compare them with lines put together from the constants and helpers
// below, so a change in the printed form of an instruction shows up here as well as a change in
// the code generator.
class TradFrameTest : public OzxTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first and its tear-down last, because the temporary block and the
        // symbols made here belong to its unit and have to be released while that unit still
        // exists.
        OzxTest::SetUp();
        // Opens the temporary block that s_keep_w takes its byte from. Without a block its
        // KV_ASSERT fails as soon as a release has to keep W, as in the one-byte result and
        // argument release tests.
        tmp_enter_main(u());
        label = objtest::make_symbol(u_, "L1", NO_RANGE, SYM_LABEL);
        isr = objtest::make_symbol(u_, "isr", FAR_RANGE);
        // InterruptDiagnostics expects its messages at this position, as "isr.c:7:".
        isr->line = 7;
        isr->file = "isr.c";
        callee = objtest::make_symbol(u_, "g", FAR_RANGE);
        // The record is a member, so flags that a test sets stay set for its later interrupt()
        // calls. Tests that need a clean record assign a new one and must then set the function
        // again.
        rec.function = isr;
        rec.tmp_section_name = const_cast<char *>("isr_tmp");
        rec.high_priority = 0;
    }
    void TearDown() override
    {
        tmp_exit_main(u());
        for (symbol_t *s : {label, isr, callee})
            objtest::free_symbol(u_, s);
        OzxTest::TearDown();
    }
    // A body: the return label, then the given instructions.
    ocode_t *body(std::initializer_list<inst_t *> insts = {})
    {
        // The label comes first so that its "<label>" line marks, in the expected lists, where the
        // entry sequence ends and the body begins.
        ocode_t *list = objLabel(label, 3, "b.c");
        for (inst_t *i : insts)
            list = objAppend(list, objInst(i, 3, "b.c"));
        return list;
    }
    // A CALL takes two words and each word is a node of its own, so both are needed for a
    // well-formed body.
    ocode_t *call(symbol_t *target) { return body({izx_CALL(target, 0, 0), izx_CALL2(target, 0)}); }
    // The printed name of the temporary block's byte at `offset`.
    std::string tmp_byte(int32_t offset)
    {
        std::string name = tmp_get_sym(u())->name;
        return offset == 0 ? name : name + " + " + std::to_string(offset);
    }
    // Wraps the body as an interrupt routine with no parameters and no result. The body becomes
    // part of the generated list, which is freed here after printing, so each call needs a fresh
    // body.
    Lines interrupt(ocode_t *b, int32_t locals = 0, int large_stack = 0)
    {
        ocode_t *code = s_process_interrupt(u(), &rec, locals, 0, 0, large_stack, b, 10, "f.c", 20, "e.c");
        Lines lines = ozx_section_lines(code);
        objFree(u(), code);
        return lines;
    }
    symbol_t *label = nullptr, *isr = nullptr, *callee = nullptr;
    // Value-initialised, so no save or nosave flag is set and the save list is empty until a test
    // fills it in.
    interrupt_record_t rec{};
};

Lines cat(std::initializer_list<Lines> parts)
{
    Lines out;
    for (const Lines &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Compares whole lines, so counting "movff TBLPTRU" does not pick up a line that merely contains
// that text, nor the "word2" line of the matching pop.
size_t count(const Lines &lines, const std::string &line)
{
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// The caller's FSR2L goes to the first free byte and FSR1 steps past it. Copying FSR1L to FSR2L
// afterwards makes FSR2 + 0 the first local; copying it before the push would put the locals on
// top of the saved byte.
const Lines kSaveFP = {"movff FSR2L", "word2 POSTINC1", "movff FSR1L", "word2 FSR2L"};
// The low byte is pushed before the high one, so the restore has to read FSR2H first.
const Lines kSaveFPLarge = {"movff FSR2L", "word2 POSTINC1", "movff FSR2H", "word2 POSTINC1",
                            "movff FSR1L", "word2 FSR2L",    "movff FSR1H", "word2 FSR2H"};
// With the locals gone FSR1 equals FSR2, one above the saved byte. The MOVF steps down onto it,
// and INDF1 then reads it without moving, which leaves FSR1 on that byte as the first free one,
// just as it was at entry.
const Lines kRestoreFP = {"movf POSTDEC1, 1, 0", "movff INDF1", "word2 FSR2L"};
const Lines kRestoreFPLarge = {"movf POSTDEC1, 1, 0", "movff POSTDEC1", "word2 FSR2H", "movff INDF1",
                               "word2 FSR2L"};
// MOVF with the file register as destination writes the byte back to itself. What counts is the
// step of FSR1; W is untouched, which is why short moves need no temporary.
const Lines kInc = {"movf POSTINC1, 1, 0"};
const Lines kDec = {"movf POSTDEC1, 1, 0"};

Lines times(int n, const Lines &l)
{
    Lines out;
    for (int i = 0; i < n; i++)
        out.insert(out.end(), l.begin(), l.end());
    return out;
}

// FSR1 lowered by n through the pair symbol, the borrow carried into FSR1H.
Lines release(int n)
{
    // Example with FSR1L = 1 and n = 2: the SUBWF leaves 0xFF in W and borrows, so BC falls
    // through, CLRF makes FSR1L 0, the post-decrement borrows from FSR1H, and 0xFF is written
    // last. Without a borrow BC goes straight to the final MOVWF. The operand prints as FSR1
    // because s_deallocate_frame passes the pair symbol, while call_pop_argframe passes FSR1L.
    return {"movlw " + std::to_string(n), "subwf FSR1, 0, 0", "bc 3", "clrf FSR1, 0", "movf POSTDEC1, 1, 0",
            "movwf FSR1, 0"};
}

} // namespace

// Entry and exit are checked in pairs on both sides of the step limits. Entry uses single steps
// for up to 1 local, or 5 with the large stack; exit does so for up to 1, or 3 with the large
// stack. Hence 4 and 5 locals on the large stack enter by steps but leave through W.
TEST_F(TradFrameTest, FrameEntryAndExit)
{
    struct Case {
        const char *what;
        int32_t locals;
        int params, ret, large;
        Lines entry, exit;
    };
    // The exit of a longer frame carries into FSR1H even with the one-bank stack, whereas the
    // entry there adds to FSR1L alone. The return sizes in the rows that release through W are 0,
    // 2 or 4, so no W save appears in them.
    const std::vector<Case> cases = {
        {"nothing", 0, 0, 0, 0, {}, {}},
        {"nothing, large stack", 0, 0, 1, 1, {}, {}},
        {"parameters only", 0, 1, 0, 0, kSaveFP, kRestoreFP},
        {"parameters only, large stack", 0, 1, 2, 1, kSaveFPLarge, kRestoreFPLarge},
        {"one local", 1, 0, 1, 0, cat({kSaveFP, kInc}), cat({kDec, kRestoreFP})},
        {"one local, large stack", 1, 0, 1, 1, cat({kSaveFPLarge, kInc}), cat({kDec, kRestoreFPLarge})},
        {"two locals", 2, 0, 0, 0, cat({kSaveFP, {"movlw 2", "addwf FSR1L, 1, 0"}}),
         cat({release(2), kRestoreFP})},
        {"three locals, large stack", 3, 1, 0, 1, cat({kSaveFPLarge, times(3, kInc)}),
         cat({times(3, kDec), kRestoreFPLarge})},
        {"four locals, large stack", 4, 0, 2, 1, cat({kSaveFPLarge, times(4, kInc)}),
         cat({release(4), kRestoreFPLarge})},
        {"five locals, large stack", 5, 0, 0, 1, cat({kSaveFPLarge, times(5, kInc)}),
         cat({release(5), kRestoreFPLarge})},
        {"six locals, large stack", 6, 0, 0, 1,
         cat({kSaveFPLarge,
              {"movlw 6", "addwf FSR1L, 0, 0", "bnc 3", "setf FSR1L, 0", "movf POSTINC1, 1, 0",
               "movwf FSR1L, 0"}}),
         cat({release(6), kRestoreFPLarge})},
        {"120 locals", 120, 1, 4, 0, cat({kSaveFP, {"movlw 120", "addwf FSR1L, 1, 0"}}),
         cat({release(120), kRestoreFP})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ocode_t *entry = s_allocate_frame(ozx_out(), c.locals, c.params, 0, c.large);
        ocode_t *exit = s_deallocate_frame(ozx_out(), c.locals, c.params, c.ret, c.large);
        EXPECT_EQ(ozx_lines(entry), c.entry);
        EXPECT_EQ(ozx_lines(exit), c.exit);
        objFree(u(), entry);
        objFree(u(), exit);
    }
}

// The release loads its count with MOVLW, which would destroy a one-byte result in W. The result
// is therefore parked in a temporary byte around the release, and is back in W before the frame
// pointer is restored, since that part leaves W alone.
TEST_F(TradFrameTest, OneByteReturnValueSurvivesTheRelease)
{
    ocode_t *exit = s_deallocate_frame(ozx_out(), 2, 0, 1, 0);
    EXPECT_EQ(ozx_lines(exit),
              cat({{"movwf " + tmp_byte(0) + ", 0"}, release(2), {"movf " + tmp_byte(0) + ", 0, 0"}, kRestoreFP}));
    objFree(u(), exit);
    // A short release keeps W anyway.
    exit = s_deallocate_frame(ozx_out(), 3, 0, 1, 1);
    EXPECT_EQ(ozx_lines(exit), cat({times(3, kDec), kRestoreFPLarge}));
    objFree(u(), exit);
}

// The wrapper places the entry sequence before the body and the exit sequence plus RETURN after
// it. With neither locals nor parameters just the body and the RETURN remain, whatever the size of
// the result.
TEST_F(TradFrameTest, OrdinaryFunctionWrapper)
{
    ocode_t *code = s_process_non_interrupt(u(), 0, 0, 2, 0, body(), 10, "f.c", 20, "e.c");
    EXPECT_EQ(ozx_lines(code), (Lines{"<label>", "return 0"}));
    objFree(u(), code);

    code = s_process_non_interrupt(u(), 2, 1, 0, 0, body(), 10, "f.c", 20, "e.c");
    EXPECT_EQ(ozx_lines(code), cat({kSaveFP, {"movlw 2", "addwf FSR1L, 1, 0", "<label>"}, release(2),
                                    kRestoreFP, {"return 0"}}));
    // Entry code carries the position of the function's beginning and exit code that of its end.
    // The node before the RETURN is checked too, so that the frame release is known to take the
    // end position and not just the RETURN.
    EXPECT_EQ(code->line, 10);
    ocode_t *last = code;
    while (last->next)
        last = last->next;
    EXPECT_EQ(last->line, 20);
    EXPECT_STREQ(last->file, "e.c");
    EXPECT_EQ(last->prev->line, 20);
    objFree(u(), code);
}

namespace {

// The copy of a section, counted by its size: W counts the low byte, BSR
// the 256-byte blocks.
Lines copy_section(const std::string &s, const char *from, const char *to)
{
    // Branch distances count words from the branch itself. For a size of 0x102, BSR = 1 and W = 2:
    // two bytes are copied, then W borrows and BSR drops to 0 without a borrow, so BC re-enters at
    // the MOVFF with W = 0xFF and 256 more follow, 258 in all. The next borrow of BSR ends the
    // loop. A size of 0 copies nothing. W and BSR are both lost.
    return {"movlw " + s + " {size-high}", "movwf BSR, 0", "movlw " + s + " {size-low}", "decf WREG, 0, 0", "bnc 4",
            std::string("movff ") + from, std::string("word2 ") + to, "bra -4", "decf BSR, 1, 0", "bc -4"};
}

// A section pushed from its first byte up, and popped from its last down.
Lines save_section(const std::string &s)
{
    // PREINC1 moves before it writes, so the byte FSR1 points at on entry to the copy is left
    // alone and FSR1 ends on the last byte pushed.
    return cat({{"lfsr 0, " + s, "word2 " + s}, copy_section(s, "POSTINC0", "PREINC1")});
}

Lines restore_section(const std::string &s)
{
    // Popping yields the bytes in reverse, so FSR0 starts at the section's last byte and walks
    // down together with FSR1.
    return cat({{"lfsr 0, " + s + " {end}", "word2 " + s + " {end}"}, copy_section(s, "POSTDEC1", "POSTDEC0")});
}

Lines push(std::initializer_list<const char *> regs)
{
    Lines out;
    for (const char *r : regs) {
        out.push_back(std::string("movff ") + r);
        out.push_back("word2 PREINC1");
    }
    return out;
}

// The caller lists the registers in the reverse of their push order; nothing here turns them
// round.
Lines pop(std::initializer_list<const char *> regs)
{
    Lines out;
    for (const char *r : regs) {
        out.push_back("movff POSTDEC1");
        out.push_back(std::string("word2 ") + r);
    }
    return out;
}

// The one-bank frame code sets just FSR2L, so an interrupt routine must first point FSR2H at the
// stack's bank. The interrupted code's FSR2H is pushed before it is overwritten.
const Lines kStackBank = {"movff FSR2H", "word2 PREINC1", "movff FSR1H", "word2 FSR2H"};
// STATUS goes first, through MOVFF, which changes no flags. MOVWF leaves the flags alone too.
const Lines kMinimalSave = {"movff STATUS", "word2 PREINC1", "movff BSR", "word2 PREINC1", "movwf PREINC1, 0"};
// The MOVF that reloads W changes the Z and N flags, so STATUS has to come back after it, as the
// last of the three.
const Lines kMinimalRestore = {"movf POSTDEC1, 0, 0", "movff POSTDEC1", "word2 BSR", "movff POSTDEC1",
                               "word2 STATUS"};

} // namespace

// The context is pushed with PREINC1, which leaves FSR1 on the last used byte. The MOVF POSTINC1
// before the body moves it on to the first free byte, as frame code expects, and the MOVF POSTDEC1
// after the body undoes that before the pops.
TEST_F(TradFrameTest, LowPriorityInterruptWithoutLocals)
{
    const Lines got = interrupt(body());
    EXPECT_EQ(got, cat({kMinimalSave, kStackBank, {"movf POSTINC1, 1, 0", "<label>", "movf POSTDEC1, 1, 0"},
                        pop({"FSR2H"}), kMinimalRestore, {"retfie 0"}}));
    // Twelve instructions: a MOVFF with its second word is one.
    EXPECT_EQ(got.size() - count(got, "<label>") - std::count_if(got.begin(), got.end(), [](const std::string &l) {
                  return l.rfind("word2", 0) == 0;
              }),
              12u);

    // RETFIE 1 brings W, STATUS and BSR back from their shadow registers, so the minimal context
    // disappears from both ends.
    rec.high_priority = 1;
    EXPECT_EQ(interrupt(body()), cat({kStackBank, {"movf POSTINC1, 1, 0", "<label>", "movf POSTDEC1, 1, 0"},
                                      pop({"FSR2H"}), {"retfie 1"}}));
    // The large stack needs no bank for FSR2.
    EXPECT_EQ(interrupt(body(), 0, 1), (Lines{"movf POSTINC1, 1, 0", "<label>", "movf POSTDEC1, 1, 0", "retfie 1"}));
}

// A called function may change registers the body never names, so the registers it could use are
// saved along with the math and temporary sections. FSR0 is pushed before the sections, because
// their copy loops use it as pointer, and is popped after them.
TEST_F(TradFrameTest, InterruptThatCallsAFunction)
{
    rec.high_priority = 1;
    const Lines got = interrupt(call(callee));
    EXPECT_EQ(got, cat({kStackBank, push({"FSR0L", "FSR0H", "TBLPTRL", "TBLPTRH", "TABLAT", "PRODL", "PRODH", "PCLATH"}),
                        save_section(".MATH_DATA"), save_section("..tmpdata"),
                        {"movf POSTINC1, 1, 0", "<label>", "call g, 0", "word2 g", "movf POSTDEC1, 1, 0"},
                        restore_section("..tmpdata"), restore_section(".MATH_DATA"),
                        pop({"PCLATH", "PRODH", "PRODL", "TABLAT", "TBLPTRH", "TBLPTRL", "FSR0H", "FSR0L", "FSR2H"}),
                        {"retfie 1"}}));

    // The large memory model adds TBLPTRU and PCLATU.
    u().opt.memory_model = 3;
    // One "movff" line is the push and one "word2" line the pop, so each upper byte is checked for
    // being saved and restored exactly once.
    const Lines large = interrupt(call(callee));
    EXPECT_EQ(count(large, "movff TBLPTRU"), 1u);
    EXPECT_EQ(count(large, "word2 TBLPTRU"), 1u);
    EXPECT_EQ(count(large, "movff PCLATU"), 1u);
    EXPECT_EQ(count(large, "word2 PCLATU"), 1u);
}

// A math routine counts as less than an ordinary call: it does not touch TABLAT and does not count
// as a function call, so neither TABLAT nor the temporary section is saved. ChangeAnalyses checks
// the same two answers directly.
TEST_F(TradFrameTest, InterruptWithOnlyMathCalls)
{
    const regsyms_t &R = regsyms(u_);
    rec.high_priority = 1;
    for (int model : {0, 3}) {
        SCOPED_TRACE(model);
        u().opt.memory_model = model;
        const Lines got = interrupt(call(R.FXM1616Usym));
        for (const char *saved : {"movff FSR0L", "movff PRODL", "movff TBLPTRL", "movff PCLATH"})
            EXPECT_EQ(count(got, saved), 1u) << saved;
        EXPECT_EQ(count(got, "lfsr 0, .MATH_DATA"), 1u); // saved
        EXPECT_EQ(count(got, "lfsr 0, .MATH_DATA {end}"), 1u); // restored
        for (const char *kept : {"movff TABLAT", "lfsr 0, ..tmpdata"})
            EXPECT_EQ(count(got, kept), 0u) << kept;
        EXPECT_EQ(count(got, "movff TBLPTRU"), model == 0 ? 0u : 1u);
        EXPECT_EQ(count(got, "movff PCLATU"), model == 0 ? 0u : 1u);
    }
    // A write of a math register alone saves MATH_DATA and FSR0 for the copy.
    u().opt.memory_model = 0;
    // The body never touches FSR0; it is pushed because the section copy loads it. The math
    // section is saved whole, though just one of its bytes is written.
    const Lines got = interrupt(body({izx_CLRF(R.AARGB3sym, 0)}));
    EXPECT_EQ(got, cat({kStackBank, push({"FSR0L", "FSR0H"}), save_section(".MATH_DATA"),
                        {"movf POSTINC1, 1, 0", "<label>", "clrf __AARGB3, 0", "movf POSTDEC1, 1, 0"},
                        restore_section(".MATH_DATA"), pop({"FSR0H", "FSR0L", "FSR2H"}), {"retfie 1"}}));
}

// Covers what the interrupt record can ask for beyond the analysis of the body: a forced register,
// a suppressed one, and entries of the save list.
TEST_F(TradFrameTest, InterruptSaveFlagsAndItems)
{
    // save=FSR2 without locals: after the stack bank; with locals the frame keeps it.
    rec.save[SAVE_FSR2] = 1;
    // Taking BSR out of the minimal context leaves STATUS and W, still in their usual order.
    rec.nosave[NOSAVE_BSR] = 1;
    Lines got = interrupt(body(), 0, 1);
    EXPECT_EQ(got, cat({push({"STATUS"}), {"movwf PREINC1, 0"}, push({"FSR2L", "FSR2H"}),
                        {"movf POSTINC1, 1, 0", "<label>", "movf POSTDEC1, 1, 0"}, pop({"FSR2H", "FSR2L"}),
                        {"movf POSTDEC1, 0, 0"}, pop({"STATUS"}), {"retfie 0"}}));
    got = interrupt(body(), 2, 1);
    EXPECT_EQ(count(got, "movff FSR2L"), 1u); // only the frame's own save
    // This one push is STATUS. W prints as "movwf PREINC1, 0", a different line, and the frame
    // saves FSR2 through POSTINC1.
    EXPECT_EQ(count(got, "word2 PREINC1"), 1u);

    // A variable and a section named in save=, after the compiler's own.
    symbol_t *v = objtest::make_symbol(u_, "v", FAR_RANGE);
    symbol_t *sec = objtest::make_symbol(u_, ".big", FAR_RANGE);
    interrupt_save_t e_sec{IRQ_SAVE_SECTION, sec, 0, nullptr, nullptr};
    // The entries are linked both ways, the variable first and the section second. The size of 2
    // makes the variable two moves, v and v + 1.
    interrupt_save_t e_var{IRQ_SAVE_VARIABLE, v, 2, &e_sec, nullptr};
    e_sec.prev = &e_var;
    rec = interrupt_record_t{};
    rec.function = isr;
    rec.high_priority = 1;
    rec.save_list = &e_var;
    rec.has_section_save = 1;
    rec.save[SAVE_MATH_DATA] = 1;
    got = interrupt(body());
    // Saving follows the list order and restoring runs it backwards, down to single bytes: v + 1
    // is popped before v.
    EXPECT_EQ(got, cat({kStackBank, push({"FSR0L", "FSR0H"}), save_section(".MATH_DATA"), push({"v", "v + 1"}),
                        save_section(".big"), {"movf POSTINC1, 1, 0", "<label>", "movf POSTDEC1, 1, 0"},
                        restore_section(".big"), pop({"v + 1", "v"}), restore_section(".MATH_DATA"),
                        pop({"FSR0H", "FSR0L", "FSR2H"}), {"retfie 1"}}));
    objtest::free_symbol(u_, v);
    objtest::free_symbol(u_, sec);
}

// The body changes nothing, so FSR0 is saved purely on account of the copy. The cases vary what
// protects BSR, which the copy uses as its high counter, and how FSR0 gets its address.
TEST_F(TradFrameTest, SectionCopyByPriorityBsrAndFsr0Load)
{
    // A section named in save=, in a routine that changes nothing else.
    symbol_t *sec = objtest::make_symbol(u_, ".edge", FAR_RANGE);
    interrupt_save_t e_sec{IRQ_SAVE_SECTION, sec, 0, nullptr, nullptr};
    const Lines lfsr_start = {"lfsr 0, .edge", "word2 .edge"};
    const Lines lfsr_end = {"lfsr 0, .edge {end}", "word2 .edge {end}"};
    // Without LFSR the address goes in through W a byte at a time. That is harmless to the copy,
    // which loads W afresh with the size afterwards.
    const Lines w_start = {"movlw .edge", "movwf FSR0L, 0", "movlw high( .edge )", "movwf FSR0L + 1, 0"};
    const Lines w_end = {"movlw .edge {end-low}", "movwf FSR0L, 0", "movlw .edge {end-high}", "movwf FSR0L + 1, 0"};
    const Lines push_copy = copy_section(".edge", "POSTINC0", "PREINC1");
    const Lines pop_copy = copy_section(".edge", "POSTDEC1", "POSTDEC0");
    // With nosave=BSR the minimal context holds just STATUS and W. The copy still destroys BSR, so
    // that case expects a push of BSR right before the copy at entry and a pop right after the
    // copy at exit.
    const Lines status_w_save = cat({push({"STATUS"}), {"movwf PREINC1, 0"}});
    const Lines status_w_restore = cat({{"movf POSTDEC1, 0, 0"}, pop({"STATUS"})});
    struct Case {
        const char *what;
        int high, nosave_bsr, lfsr;
        Lines minimal_save, save, restore, minimal_restore;
    };
    const std::vector<Case> cases = {
        {"high priority: BSR comes back from its shadow", 1, 0, 1, {}, cat({lfsr_start, push_copy}),
         cat({lfsr_end, pop_copy}), {}},
        {"low priority: BSR is pushed with the minimal context", 0, 0, 1, kMinimalSave, cat({lfsr_start, push_copy}),
         cat({lfsr_end, pop_copy}), kMinimalRestore},
        {"low priority, nosave=BSR: the copy keeps BSR itself", 0, 1, 1, status_w_save,
         cat({push({"BSR"}), lfsr_start, push_copy}), cat({lfsr_end, pop_copy, pop({"BSR"})}), status_w_restore},
        {"no LFSR: the addresses through W", 1, 0, 0, {}, cat({w_start, push_copy}), cat({w_end, pop_copy}), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new record for each case, so that the priority and nosave settings of the previous one
        // do not carry over.
        rec = interrupt_record_t{};
        rec.function = isr;
        rec.high_priority = c.high;
        rec.nosave[NOSAVE_BSR] = c.nosave_bsr;
        rec.save_list = &e_sec;
        rec.has_section_save = 1;
        u().opt.lfsr_valid = c.lfsr;
        EXPECT_EQ(interrupt(body()), cat({c.minimal_save, kStackBank, push({"FSR0L", "FSR0H"}), c.save,
                                          {"movf POSTINC1, 1, 0", "<label>", "movf POSTDEC1, 1, 0"}, c.restore,
                                          pop({"FSR0H", "FSR0L", "FSR2H"}), c.minimal_restore,
                                          {c.high ? "retfie 1" : "retfie 0"}}));
    }
    objtest::free_symbol(u_, sec);
}

// The ordinary frame nests inside the interrupt context: it is built after FSR1 has moved to the
// first free byte and is gone before FSR1 steps back. The generator is called directly because
// interrupt() passes a result size of 0, and the W save under test needs a size of 1.
TEST_F(TradFrameTest, InterruptWithLocalsAndOneByteResult)
{
    rec.high_priority = 1;
    ocode_t *code = s_process_interrupt(u(), &rec, 2, 0, 1, 0, body(), 10, "f.c", 20, "e.c");
    EXPECT_EQ(ozx_lines(code),
              cat({kStackBank, {"movf POSTINC1, 1, 0"}, kSaveFP, {"movlw 2", "addwf FSR1L, 1, 0", "<label>"},
                   {"movwf " + tmp_byte(0) + ", 0"}, release(2), {"movf " + tmp_byte(0) + ", 0, 0"}, kRestoreFP,
                   {"movf POSTDEC1, 1, 0"}, pop({"FSR2H"}), {"retfie 1"}}));
    objFree(u(), code);
}

// A nosave request wins over the analysis: the register is left unsaved, and a message is printed
// if the body changes it.
TEST_F(TradFrameTest, InterruptDiagnostics)
{
    const regsyms_t &R = regsyms(u_);
    // nosave'd registers that the body changes: 2075 in the order FSR0 ...
    // PCLATU, then 3003 for the minimal context, then MATH_DATA.
    rec.nosave[NOSAVE_TABLAT] = 1;
    rec.nosave[NOSAVE_FSR0] = 1;
    rec.nosave[NOSAVE_WREG] = 1;
    rec.nosave[NOSAVE_MATH_DATA] = 1;
    u().diag.level = 3;
    testing::internal::CaptureStdout();
    // TBLRD changes TABLAT, CLRF a math register and the first LFSR changes FSR0. The register
    // lines counted below must be absent although the body changes those registers.
    Lines l = interrupt(body({izx_TBLRD(), izx_CLRF(R.AARGB0sym, 0), izx_LFSR(callee, 0, 0), izx_LFSR2(callee, 0)}));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(l, "movff TABLAT"), 0u);
    EXPECT_EQ(count(l, "movff FSR0L"), 0u);
    EXPECT_EQ(count(l, "movwf PREINC1, 0"), 0u);
    EXPECT_EQ(count(l, "lfsr 0, .MATH_DATA"), 0u);
    const size_t fsr0 = out.find("[2075]"), tablat = out.find("TABLAT"), wreg = out.find("[3003]"),
                 math = out.find("MATH_DATA");
    // These are assertions because the order checks below would mean nothing with npos as one of
    // the positions.
    ASSERT_NE(fsr0, std::string::npos);
    ASSERT_NE(tablat, std::string::npos);
    ASSERT_NE(wreg, std::string::npos);
    ASSERT_NE(math, std::string::npos);
    EXPECT_LT(fsr0, tablat);
    EXPECT_LT(tablat, wreg);
    EXPECT_LT(wreg, math);
    EXPECT_NE(out.find("isr.c:7:"), std::string::npos) << out; // at the function's declaration
}

// Each analysis returns 0 for no change and 1 for an instruction that makes the change; the
// register and math analyses return 2 when a call is the cause. The test for function calls
// answers just 0 or 1.
TEST_F(TradFrameTest, ChangeAnalyses)
{
    const regsyms_t &R = regsyms(u_);
    struct Case {
        const char *what;
        int (*fn)(const regsyms_t &, const ocode_t *);
        std::vector<inst_t *> insts;
        int expect;
    };
    // A MOVFF operand may be a plain address instead of a symbol, in either word. The read from
    // 0xFEC is expected to count as a change of FSR0 just like the write to 0xFEE.
    inst_t *to_literal = izx_MOVFF2(callee, 0, callee, 0);
    to_literal->operand[0].type = LITERAL_OP;
    to_literal->operand[0].data.literal = 0xFEE;
    inst_t *from_literal = izx_MOVFF(callee, 0);
    from_literal->operand[0].type = LITERAL_OP;
    from_literal->operand[0].data.literal = 0xFEC;
    std::vector<Case> cases = {
        {"MATH read only", s_does_change_MATH_DATA, {izx_opWF(INST_MOVF, R.AARGB0sym, 0, 0)}, 0},
        {"MATH scratch written", s_does_change_MATH_DATA, {izx_CLRF(R.TEMPB3sym, 0)}, 1},
        {"MATH flags bit set", s_does_change_MATH_DATA, {izx_BSF(R.FPFLAGSbitssym, 0, 3)}, 1},
        {"MATH moved into",
         s_does_change_MATH_DATA,
         {izx_MOVFF(callee, 0), izx_MOVFF2(callee, 0, R.BARGB1sym, 1)},
         1},
        {"MATH incremented into W", s_does_change_MATH_DATA, {izx_opWF(INST_INCF, R.REMB0sym, 0, 0)}, 0},
        {"MATH math call", s_does_change_MATH_DATA, {izx_CALL(R.FXD1616Ssym, 0, 0), izx_CALL2(R.FXD1616Ssym, 0)}, 2},
        {"WREG is no math register", s_does_change_MATH_DATA, {izx_CLRF(R.WREGsym, 0)}, 0},
        {"TBLPTR math call", s_does_change_TBLPTR, {izx_CALL(R.FPA32sym, 0, 0), izx_CALL2(R.FPA32sym, 0)}, 2},
        {"TBLPTRU math call", s_does_change_TBLPTRU, {izx_CALL(R.FPA32sym, 0, 0), izx_CALL2(R.FPA32sym, 0)}, 2},
        {"PCLATH math call", s_does_change_PCLAT, {izx_CALL(R.FPA32sym, 0, 0), izx_CALL2(R.FPA32sym, 0)}, 2},
        {"PCLATU math call", s_does_change_PCLATU, {izx_CALL(R.FPA32sym, 0, 0), izx_CALL2(R.FPA32sym, 0)}, 2},
        {"TABLAT math call", s_does_change_TABLAT, {izx_CALL(R.FPA32sym, 0, 0), izx_CALL2(R.FPA32sym, 0)}, 0},
        {"TABLAT call", s_does_change_TABLAT, {izx_CALL(callee, 0, 0), izx_CALL2(callee, 0)}, 2},
        {"TABLAT tblrd*-", s_does_change_TABLAT, {izx_TBLRDPOSTDEC()}, 1},
        {"PROD mulwf", s_does_change_PROD, {izx_MULWF(callee, 0)}, 1},
        {"FSR0 movff to 0xFEE", s_does_change_FSR0, {izx_MOVFF(callee, 0), to_literal}, 1},
        {"FSR0 movff from 0xFEC", s_does_change_FSR0, {from_literal, izx_MOVFF2(callee, 0, callee, 1)}, 1},
        {"FSR0 preinc written", s_does_change_FSR0, {izx_MOVWF(R.PREINC0sym, 0)}, 1},
        {"FSR0 math call", s_does_change_FSR0, {izx_CALL(R.FPA32sym, 0, 0), izx_CALL2(R.FPA32sym, 0)}, 2},
        {"calls: math only", s_does_make_function_call, {izx_CALL(R.pow2x16sym, 0, 0), izx_CALL2(R.pow2x16sym, 0)}, 0},
        {"calls: through a pointer", s_does_make_function_call, {izx_RCALLliteral(-5)}, 1},
        {"calls: another function", s_does_make_function_call, {izx_CALL(callee, 0, 0), izx_CALL2(callee, 0)}, 1},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The body starts with a label node, so the analyses also have to get past a node that
        // holds no instruction.
        ocode_t *b = body();
        for (inst_t *i : c.insts)
            b = objAppend(b, objInst(i, 1, "a.c"));
        EXPECT_EQ(c.fn(R, b), c.expect);
        objFree(u(), b);
    }
}

// Checks both sides of each step limit: 4 bytes for dropping arguments, and for reserving space 2
// bytes, or 4 with the large stack. Dropping through W saves W around the move, since a one-byte
// result may be there; reserving does not.
TEST_F(TradFrameTest, StackAllocationAndArgumentRelease)
{
    const std::string t = tmp_byte(0);
    struct Case {
        const char *what;
        int large;
        bool alloc;
        int32_t n;
        Lines lines;
    };
    // The carry case with FSR1L = 0xFE and 5 bytes: W becomes 3 with a carry, SETF makes FSR1L
    // 0xFF, the post-increment rolls it to 0 and raises FSR1H, and the 3 is written last. Without
    // a carry BNC goes straight to that write.
    const std::vector<Case> cases = {
        {"drop 0", 0, false, 0, {}},
        {"drop 4", 0, false, 4, times(4, kDec)},
        {"drop 5", 0, false, 5, {"movwf " + t + ", 0", "movlw 5", "subwf FSR1L, 1, 0", "movf " + t + ", 0, 0"}},
        {"drop 5, large stack", 1, false, 5,
         {"movwf " + t + ", 0", "movlw 5", "subwf FSR1L, 0, 0", "bc 3", "clrf FSR1L, 0", "movf POSTDEC1, 1, 0",
          "movwf FSR1L, 0", "movf " + t + ", 0, 0"}},
        {"reserve 0", 0, true, 0, {}},
        {"reserve 2", 0, true, 2, times(2, kInc)},
        {"reserve 3", 0, true, 3, {"movlw 3", "addwf FSR1L, 1, 0"}},
        {"reserve 3, large stack", 1, true, 3, times(3, kInc)},
        {"reserve 4, large stack", 1, true, 4, times(4, kInc)},
        {"reserve 5, large stack", 1, true, 5,
         {"movlw 5", "addwf FSR1L, 0, 0", "bnc 3", "setf FSR1L, 0", "movf POSTINC1, 1, 0", "movwf FSR1L, 0"}},
        // MOVLW holds 8 bits: longer moves go in steps of 255.
        {"reserve 300", 0, true, 300, {"movlw 255", "addwf FSR1L, 1, 0", "movlw 45", "addwf FSR1L, 1, 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        u().opt.stack_multi_bank_flag = c.large;
        tmp_clear(u()); // a statement of its own: its byte is the block's first
        ocode_t *code = c.alloc ? ozxStackAlloc(ozx_out(), c.n) : call_pop_argframe(ozx_out(), c.n);
        EXPECT_EQ(ozx_lines(code), c.lines);
        objFree(u(), code);
    }
}

// The stub loads the latches before it writes PCL, because that write takes the upper part of the
// new program counter from them. The branch at the front jumps over the stub, and the RCALL leaves
// a return address behind itself.
TEST_F(TradFrameTest, CallThroughAPointer)
{
    symbol_t *p = objtest::make_symbol(u_, "p", NEAR_RANGE);
    symbol_t *fp = objtest::make_symbol(u_, "fp", FAR_RANGE);
    ocode_t *code = ozx_call_indirect(ozx_out(), p, 0, 0, 0);
    EXPECT_EQ(ozx_lines(code),
              (Lines{"bra 5", "movff p + 1", "word2 PCLATH", "movf p, 0, 0", "movwf PCL, 0", "rcall -5"}));
    // The branch distances are fixed word counts, so a later pass that added or dropped a node in
    // between would send them to the wrong place. Hence every node must carry the flag.
    for (const ocode_t *n = code; n != nullptr; n = n->next)
        EXPECT_EQ(n->is_immutable, 1);
    objFree(u(), code);

    // The pointer lies at offset 2, so its low, high and upper bytes are fp + 2, fp + 3 and fp +
    // 4. The distance is 5, plus 1 for the MOVLB and 2 for the upper byte's MOVFF, which makes 8.
    code = ozx_call_indirect(ozx_out(), fp, 2, 1, 1);
    EXPECT_EQ(ozx_lines(code), (Lines{"bra 8", "movff fp + 4", "word2 PCLATU", "movff fp + 3", "word2 PCLATH",
                                      "movlb high( fp + 2 )", "movf fp + 2, 0, 1", "movwf PCL, 0", "rcall -8"}));
    // The branch lands on the RCALL, and the RCALL's target is the stub.
    const ocode_t *rcall = code;
    for (int i = 0; i < 8; i++)
        rcall = rcall->next;
    EXPECT_EQ(rcall->next, nullptr);
    for (const ocode_t *n = code; n != nullptr; n = n->next)
        EXPECT_EQ(n->is_immutable, 1);
    objFree(u(), code);
    objtest::free_symbol(u_, p);
    objtest::free_symbol(u_, fp);
}

// The destination is reported for plain writes. ADDWF and MOVF give no symbol even though they are
// built with the file register as destination, and for a MOVFF the answer comes from the second
// word.
TEST_F(TradFrameTest, InstructionDestination)
{
    const regsyms_t &R = regsyms(u_);
    inst_t *literal_dst = izx_MOVFF2(callee, 0, callee, 0);
    literal_dst->operand[0].type = LITERAL_OP;
    literal_dst->operand[0].data.literal = 0x80;
    struct Case {
        const char *what;
        std::vector<inst_t *> insts;
        symbol_t *sym;
        int32_t offset;
    };
    const std::vector<Case> cases = {
        {"movwf", {izx_MOVWF(R.PRODLsym, 1)}, R.PRODLsym, 1},
        {"clrf", {izx_CLRF(callee, 2)}, callee, 2},
        {"setf", {izx_SETF(R.AARGB1sym, 0)}, R.AARGB1sym, 0},
        {"movff", {izx_MOVFF(callee, 0), izx_MOVFF2(callee, 0, R.BARGB1sym, 1)}, R.BARGB1sym, 1},
        {"movff to a literal address", {izx_MOVFF(callee, 0), literal_dst}, nullptr, 0},
        {"addwf", {izx_opWF(INST_ADDWF, callee, 3, 1)}, nullptr, 0},
        {"movf", {izx_opWF(INST_MOVF, callee, 3, 1)}, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ocode_t *list = nullptr;
        for (inst_t *i : c.insts)
            list = objAppend(list, objInst(i, 1, "a.c"));
        // Starts at a value no case expects, so the cases without a symbol also prove that the
        // offset is set to 0 and not left as it was.
        int32_t offset = -1;
        EXPECT_EQ(s_get_inst_dst(list, &offset), c.sym);
        EXPECT_EQ(offset, c.offset);
        objFree(u(), list);
    }
}
