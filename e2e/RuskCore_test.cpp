// The core model on hand-built programs: flags per instruction, addressing,
// indirect registers, the extended instructions, skips, branches, calls,
// the return stack, table reads, the timers, interrupts and the run loop's
// outcomes.
#include "RuskAsm.h"
#include "RuskCore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace e2e;

namespace {

const uint8_t C = FLAG_C, DC = FLAG_DC, Z = FLAG_Z, OV = FLAG_OV, N = FLAG_N;

// The access split of the cores below; FileAddressing tries both that a
// device may have.
const uint8_t SPLIT = 0x7F;

// Places the instructions from address 0 and returns the address after them.
uint32_t place(RuskCore &core, const std::vector<std::vector<uint16_t>> &program,
               uint32_t at = 0)
{
    for (const auto &inst : program)
        for (uint16_t w : inst) {
            core.setProgramWord(at, w);
            at += 2;
        }
    return at;
}

// Runs the instructions once from address 0 to their end.
RuskCore::Result runProgram(RuskCore &core, const std::vector<std::vector<uint16_t>> &program)
{
    const uint32_t end = place(core, program);
    core.setPc(0);
    return core.run(end, 1000);
}

std::vector<uint16_t> I(InstType t, std::initializer_list<unsigned> ops = {})
{
    return asmWords(t, ops);
}

// The access-bank operand of a register.
unsigned acc(uint16_t reg)
{
    return reg & 0xFFu;
}

// `program` followed by `count` NOPs.
std::vector<std::vector<uint16_t>> withNops(std::vector<std::vector<uint16_t>> program,
                                             unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        program.push_back(I(INST_NOP));
    return program;
}

} // namespace

// One arithmetic instruction on the byte at 0x60 (access bank, destination
// file) or on W, with W, the byte and the carry going in.
TEST(RuskCoreTest, ArithmeticFlags)
{
    struct Case {
        const char *what;
        InstType type;
        uint8_t w, f, carryIn;
        uint8_t result, flags;
    };
    const Case cases[] = {
        {"ADDWF into the sign bit overflows", INST_ADDWF, 0x01, 0x7F, 0, 0x80, DC | OV | N},
        {"ADDWF carries out to zero", INST_ADDWF, 0x01, 0xFF, 0, 0x00, C | DC | Z},
        {"ADDWF of two negatives overflows", INST_ADDWF, 0x80, 0x80, 0, 0x00, C | Z | OV},
        {"ADDWFC adds the carry", INST_ADDWFC, 0x00, 0x0F, 1, 0x10, DC},
        {"SUBWF without borrow", INST_SUBWF, 0x03, 0x05, 0, 0x02, C | DC},
        {"SUBWF with borrow", INST_SUBWF, 0x05, 0x03, 1, 0xFE, N},
        {"SUBWF overflows below -128", INST_SUBWF, 0x01, 0x80, 0, 0x7F, C | OV},
        {"SUBWF of equal values", INST_SUBWF, 0x42, 0x42, 0, 0x00, C | DC | Z},
        {"SUBWFB takes the pending borrow", INST_SUBWFB, 0x03, 0x05, 0, 0x01, C | DC},
        {"SUBWFB without pending borrow", INST_SUBWFB, 0x03, 0x05, 1, 0x02, C | DC},
        {"SUBFWB is W minus f", INST_SUBFWB, 0x10, 0x01, 1, 0x0F, C},
        {"SUBFWB with borrow below zero", INST_SUBFWB, 0x00, 0x00, 0, 0xFF, N},
        {"INCF wraps to zero", INST_INCF, 0, 0xFF, 0, 0x00, C | DC | Z},
        {"DECF borrows below zero", INST_DECF, 0, 0x00, 1, 0xFF, N},
        {"DECF to zero", INST_DECF, 0, 0x01, 0, 0x00, C | DC | Z},
        {"COMF keeps C", INST_COMF, 0, 0x0F, 1, 0xF0, C | N},
        {"ANDWF to zero", INST_ANDWF, 0xF0, 0x0F, 0, 0x00, Z},
        {"IORWF", INST_IORWF, 0x80, 0x01, 1, 0x81, C | N},
        {"XORWF", INST_XORWF, 0xFF, 0xFF, 0, 0x00, Z},
        {"MOVF sets Z", INST_MOVF, 0, 0x00, 1, 0x00, C | Z},
        {"RLCF shifts the carry in", INST_RLCF, 0, 0x81, 0, 0x02, C},
        {"RRCF shifts the carry in", INST_RRCF, 0, 0x81, 1, 0xC0, C | N},
        {"RLNCF rotates", INST_RLNCF, 0, 0x81, 0, 0x03, 0},
        {"RRNCF rotates", INST_RRNCF, 0, 0x81, 0, 0xC0, N},
        {"SWAPF leaves the flags", INST_SWAPF, 0, 0x12, 1, 0x21, C},
    };
    for (const Case &c : cases) {
        RuskCore core(false, SPLIT);
        core.setData(sfr::WREG, c.w);
        core.setData(0x60, c.f);
        core.setData(sfr::STATUS, c.carryIn);
        ASSERT_EQ(RuskCore::Outcome::Stopped,
                  runProgram(core, {I(c.type, {0x60, 1, 0})}).outcome) << c.what;
        EXPECT_EQ(c.result, core.data(0x60)) << c.what;
        EXPECT_EQ(c.w, core.w()) << c.what;
        EXPECT_EQ(c.flags, core.status()) << c.what;
    }
}

// Literal forms and the instructions without a destination.
TEST(RuskCoreTest, LiteralAndSingleOperandFlags)
{
    struct Case {
        const char *what;
        std::vector<uint16_t> inst;
        uint8_t w, f, statusIn;
        uint8_t wOut, fOut, flags;
    };
    const Case cases[] = {
        {"ADDLW", I(INST_ADDLW, {0x90}), 0x90, 0, 0, 0x20, 0, C | OV},
        {"SUBLW is k minus W", I(INST_SUBLW, {0x10}), 0x20, 0, 0, 0xF0, 0, DC | N},
        {"ANDLW", I(INST_ANDLW, {0x0F}), 0xF0, 0, C, 0x00, 0, C | Z},
        {"IORLW", I(INST_IORLW, {0x80}), 0x01, 0, 0, 0x81, 0, N},
        {"XORLW", I(INST_XORLW, {0x01}), 0x01, 0, 0, 0x00, 0, Z},
        {"MOVLW leaves the flags", I(INST_MOVLW, {0x00}), 0x55, 0, N, 0x00, 0, N},
        {"NEGF of 1", I(INST_NEGF, {0x60, 0}), 0, 0x01, 0, 0, 0xFF, N},
        {"NEGF of -128 overflows", I(INST_NEGF, {0x60, 0}), 0, 0x80, 0, 0, 0x80, DC | OV | N},
        {"NEGF of 0", I(INST_NEGF, {0x60, 0}), 0, 0x00, 0, 0, 0x00, C | DC | Z},
        {"CLRF sets Z only", I(INST_CLRF, {0x60, 0}), 0, 0x12, C, 0, 0x00, C | Z},
        {"SETF leaves the flags", I(INST_SETF, {0x60, 0}), 0, 0x12, 0, 0, 0xFF, 0},
        {"MOVWF", I(INST_MOVWF, {0x60, 0}), 0x3C, 0, Z, 0x3C, 0x3C, Z},
        {"BSF", I(INST_BSF, {0x60, 7, 0}), 0, 0x01, 0, 0, 0x81, 0},
        {"BCF", I(INST_BCF, {0x60, 0, 0}), 0, 0x81, 0, 0, 0x80, 0},
        {"BTG", I(INST_BTG, {0x60, 1, 0}), 0, 0x03, 0, 0, 0x01, 0},
        {"MOVF to W", I(INST_MOVF, {0x60, 0, 0}), 0, 0x80, 0, 0x80, 0x80, N},
        {"ADDWF to W", I(INST_ADDWF, {0x60, 0, 0}), 0x01, 0x02, 0, 0x03, 0x02, 0},
        {"DAW adjusts both digits", I(INST_DAW), 0x9A, 0, 0, 0x00, 0, C},
    };
    for (const Case &c : cases) {
        RuskCore core(false, SPLIT);
        core.setData(sfr::WREG, c.w);
        core.setData(0x60, c.f);
        core.setData(sfr::STATUS, c.statusIn);
        ASSERT_EQ(RuskCore::Outcome::Stopped, runProgram(core, {c.inst}).outcome) << c.what;
        EXPECT_EQ(c.wOut, core.w()) << c.what;
        EXPECT_EQ(c.fOut, core.data(0x60)) << c.what;
        EXPECT_EQ(c.flags, core.status()) << c.what;
    }
}

// Where a file operand lands: access bank on either side of the split,
// bank in BSR, indexed in extended mode.
TEST(RuskCoreTest, FileAddressing)
{
    struct Case {
        const char *what;
        bool extended;
        uint8_t split;
        unsigned f, a;
        uint16_t expected;
    };
    const Case cases[] = {
        {"access general-purpose byte", false, 0x7F, 0x20, 0, 0x020},
        {"access: the split's byte is bank 0's", false, 0x7F, 0x7F, 0, 0x07F},
        {"access: above the split a register", false, 0x7F, 0x80, 0, 0xF80},
        {"access: the lower split's byte", false, 0x5F, 0x5F, 0, 0x05F},
        {"access: above the lower split a register", false, 0x5F, 0x60, 0, 0xF60},
        {"access register above the split", false, 0x7F, 0x90, 0, 0xF90},
        {"banked through BSR", false, 0x7F, 0x20, 1, 0x320},
        {"extended: offset below 0x60 is relative to FSR2", true, 0x7F, 0x05, 0, 0x205},
        {"extended: 0x60 is the access bank", true, 0x7F, 0x60, 0, 0x060},
        {"extended: 0x60 a register above the lower split", true, 0x5F, 0x60, 0, 0xF60},
        {"extended: banked is unchanged", true, 0x7F, 0x05, 1, 0x305},
    };
    for (const Case &c : cases) {
        RuskCore core(c.extended, c.split);
        core.setData(sfr::BSR, 3);
        core.setData(sfr::FSR2L, 0x00);
        core.setData(sfr::FSR2H, 0x02);
        core.setData(sfr::WREG, 0xA5);
        ASSERT_EQ(RuskCore::Outcome::Stopped,
                  runProgram(core, {I(INST_MOVWF, {c.f, c.a})}).outcome) << c.what;
        EXPECT_EQ(0xA5, core.data(c.expected)) << c.what;
    }
}

// The indirect registers: one access, one pointer update per instruction.
TEST(RuskCoreTest, IndirectRegisters)
{
    struct Case {
        const char *what;
        uint16_t reg;
        uint8_t w;
        uint16_t touched, fsrAfter;
    };
    const Case cases[] = {
        {"INDF0", sfr::INDF0, 1, 0x150, 0x150},
        {"POSTINC0", sfr::POSTINC0, 1, 0x150, 0x151},
        {"POSTDEC0", sfr::POSTDEC0, 1, 0x150, 0x14F},
        {"PREINC0", sfr::PREINC0, 1, 0x151, 0x151},
        {"PLUSW0 with a positive W", sfr::PLUSW0, 3, 0x153, 0x150},
        {"PLUSW0 with a negative W", sfr::PLUSW0, 0xFE, 0x14E, 0x150},
    };
    for (const Case &c : cases) {
        RuskCore core(false, SPLIT);
        core.setData(sfr::WREG, c.w);
        core.setData(c.touched, 0x41);
        // INCF through the register: read, write and update once.
        ASSERT_EQ(RuskCore::Outcome::Stopped,
                  runProgram(core, {I(INST_LFSR, {0, 0x150}),
                                    I(INST_INCF, {c.reg & 0xFFu, 1, 0})}).outcome)
            << c.what;
        EXPECT_EQ(0x42, core.data(c.touched)) << c.what;
        EXPECT_EQ(c.fsrAfter, core.dataValue(sfr::FSR0L, 2)) << c.what;
    }

    // FSR1 and FSR2 have their own sets; MOVFF moves through both.
    RuskCore core(false, SPLIT);
    core.setData(0x210, 7);
    core.setData(0x211, 9);
    ASSERT_EQ(RuskCore::Outcome::Stopped,
              runProgram(core, {I(INST_LFSR, {1, 0x210}), I(INST_LFSR, {2, 0x300}),
                                I(INST_MOVFF, {sfr::POSTINC1, sfr::POSTINC2}),
                                I(INST_MOVFF, {sfr::POSTINC1, sfr::POSTINC2})}).outcome);
    EXPECT_EQ(7, core.data(0x300));
    EXPECT_EQ(9, core.data(0x301));
    EXPECT_EQ(0x212u, core.dataValue(sfr::FSR1L, 2));
    EXPECT_EQ(0x302u, core.dataValue(sfr::FSR2L, 2));
}

// The extended instructions and the frame conventions built on them.
TEST(RuskCoreTest, ExtendedInstructions)
{
    RuskCore core(true, SPLIT);
    core.setData(0x402, 0x11);
    core.setData(0x401, 0x22);
    ASSERT_EQ(RuskCore::Outcome::Stopped,
              runProgram(core, {I(INST_LFSR, {2, 0x400}), I(INST_LFSR, {1, 0x100}),
                                I(INST_MOVSF, {2, 0x0123}),       // [FSR2+2] -> 0x123
                                I(INST_MOVSS, {1, 5}),            // [FSR2+1] -> [FSR2+5]
                                I(INST_ADDFSR, {1, 63}), I(INST_SUBFSR, {1, 3}),
                                I(INST_MOVLW, {0x99}),
                                I(INST_MOVWF, {0x03, 0}),         // indexed: [FSR2+3]
                                I(INST_PUSHL, {0x77})}).outcome); // [FSR2] = k, FSR2 - 1
    EXPECT_EQ(0x11, core.data(0x123));
    EXPECT_EQ(0x22, core.data(0x405));
    EXPECT_EQ(0x99, core.data(0x403));
    EXPECT_EQ(0x13Cu, core.dataValue(sfr::FSR1L, 2));
    EXPECT_EQ(0x77, core.data(0x400));
    EXPECT_EQ(0x3FFu, core.dataValue(sfr::FSR2L, 2));

    // The extended words are no instructions without the extended set.
    RuskCore plain(false, SPLIT);
    const RuskCore::Result r = runProgram(plain, {I(INST_ADDFSR, {1, 1})});
    EXPECT_EQ(RuskCore::Outcome::Fault, r.outcome);
    EXPECT_NE(std::string::npos, r.fault.find("invalid word 0xE841")) << r.fault;
}

// Skips over one- and two-word instructions, with their cycles.
TEST(RuskCoreTest, Skips)
{
    struct Case {
        const char *what;
        std::vector<uint16_t> test;
        uint8_t f, w;
        bool skips;
    };
    const Case cases[] = {
        {"DECFSZ to zero", I(INST_DECFSZ, {0x60, 1, 0}), 1, 0, true},
        {"DECFSZ not to zero", I(INST_DECFSZ, {0x60, 1, 0}), 2, 0, false},
        {"DCFSNZ not to zero", I(INST_DCFSNZ, {0x60, 1, 0}), 2, 0, true},
        {"INCFSZ to zero", I(INST_INCFSZ, {0x60, 1, 0}), 0xFF, 0, true},
        {"INFSNZ to zero", I(INST_INFSNZ, {0x60, 1, 0}), 0xFF, 0, false},
        {"CPFSEQ equal", I(INST_CPFSEQ, {0x60, 0}), 5, 5, true},
        {"CPFSGT is unsigned", I(INST_CPFSGT, {0x60, 0}), 0x80, 0x7F, true},
        {"CPFSLT not below", I(INST_CPFSLT, {0x60, 0}), 5, 5, false},
        {"TSTFSZ of zero", I(INST_TSTFSZ, {0x60, 0}), 0, 0, true},
        {"BTFSC of a clear bit", I(INST_BTFSC, {0x60, 3, 0}), 0xF7, 0, true},
        {"BTFSS of a clear bit", I(INST_BTFSS, {0x60, 3, 0}), 0xF7, 0, false},
    };
    for (const Case &c : cases) {
        for (bool twoWords : {false, true}) {
            RuskCore core(false, SPLIT);
            core.setData(0x60, c.f);
            core.setData(sfr::WREG, c.w);
            // The skipped instruction marks 0x61; with two words it is a MOVFF.
            const std::vector<uint16_t> marker =
                twoWords ? I(INST_MOVFF, {0x62, 0x61}) : I(INST_SETF, {0x61, 0});
            core.setData(0x62, 0xFF);
            const RuskCore::Result r = runProgram(core, {c.test, marker});
            ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << c.what;
            EXPECT_EQ(c.skips ? 0x00 : 0xFF, core.data(0x61)) << c.what << " " << twoWords;
            // One cycle for the test, then the marker's words either way.
            EXPECT_EQ(1u + (twoWords ? 2 : 1), r.cycles) << c.what << " " << twoWords;
        }
    }
}

// Conditional branches, taken and not taken.
TEST(RuskCoreTest, ConditionalBranches)
{
    struct Case {
        InstType type;
        uint8_t status;
        bool taken;
    };
    const Case cases[] = {
        {INST_BC, C, true},   {INST_BC, 0, false},  {INST_BNC, 0, true},  {INST_BZ, Z, true},
        {INST_BNZ, Z, false}, {INST_BN, N, true},   {INST_BNN, N, false}, {INST_BOV, OV, true},
        {INST_BNOV, 0, true},
    };
    for (const Case &c : cases) {
        RuskCore core(false, SPLIT);
        core.setData(sfr::STATUS, c.status);
        // The branch jumps over one SETF to the end.
        const RuskCore::Result r =
            runProgram(core, {I(c.type, {1}), I(INST_SETF, {0x61, 0})});
        ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << getInstName(c.type);
        EXPECT_EQ(c.taken ? 0x00 : 0xFF, core.data(0x61)) << getInstName(c.type);
        EXPECT_EQ(2u, r.cycles) << getInstName(c.type);
    }
    // A backward branch: a two-iteration loop on DECF and BNZ.
    RuskCore core(false, SPLIT);
    core.setData(0x60, 2);
    const RuskCore::Result r = runProgram(
        core, {I(INST_INCF, {0x61, 1, 0}), I(INST_DECF, {0x60, 1, 0}), I(INST_BNZ, {0xFD})});
    ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome);
    EXPECT_EQ(2, core.data(0x61));
    EXPECT_EQ(7u, r.cycles);  // 1 + 1 + 2 (taken), then 1 + 1 + 1
}

// Calls and returns, the return stack as TOS and STKPTR, fast returns,
// CALLW and computed jumps through PCL.
TEST(RuskCoreTest, CallsReturnsAndProgramCounter)
{
    RuskCore core(true, SPLIT);
    // 0x000: CALL 0x100; MOVWF 0x60; GOTO 0x200 (the end)
    // 0x100: MOVFF STKPTR, 0x61; MOVFF TOSL, 0x62; RCALL 0x120; RETLW 0x5A
    // 0x120: RETURN
    place(core, {I(INST_CALL, {0x100, 0}), I(INST_MOVWF, {0x60, 0}), I(INST_GOTO, {0x200})});
    place(core, {I(INST_MOVFF, {sfr::STKPTR, 0x61}), I(INST_MOVFF, {sfr::TOSL, 0x62}),
                 I(INST_RCALL, {(0x120 - 0x10A) / 2}), I(INST_RETLW, {0x5A})},
          0x100);
    place(core, {I(INST_RETURN, {0})}, 0x120);
    RuskCore::Result r = core.run(0x200, 100);
    ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << r.fault;
    EXPECT_EQ(0x5A, core.data(0x60));
    EXPECT_EQ(1, core.data(0x61));
    EXPECT_EQ(0x04, core.data(0x62));
    EXPECT_EQ(0u, core.stackDepth());

    // A fast call saves W, STATUS and BSR; a fast return restores them.
    RuskCore fast(false, SPLIT);
    place(fast, {I(INST_MOVLW, {0x11}), I(INST_CALL, {0x40, 1}), I(INST_GOTO, {0x80})});
    place(fast, {I(INST_MOVLW, {0x22}), I(INST_MOVLB, {5}), I(INST_BSF, {0xD8, 0, 0}),
                 I(INST_RETURN, {1})},
          0x40);
    r = fast.run(0x80, 100);
    ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << r.fault;
    EXPECT_EQ(0x11, fast.w());
    EXPECT_EQ(0, fast.data(sfr::BSR));
    EXPECT_EQ(0, fast.status());

    // CALLW jumps to PCLATU:PCLATH:W; reading PCL loads the latches from
    // PC; writing PCL jumps.
    RuskCore pcl(true, SPLIT);
    place(pcl, {I(INST_MOVLW, {0x01}), I(INST_MOVWF, {0xFA, 0}), I(INST_MOVLW, {0x10}),
                I(INST_CALLW), I(INST_GOTO, {0x300})});
    place(pcl, {I(INST_MOVF, {0xF9, 0, 0}), I(INST_MOVWF, {0x60, 0}),
                I(INST_MOVFF, {sfr::PCLATH, 0x61}), I(INST_MOVLW, {0x03}),
                I(INST_MOVWF, {0xFA, 0}), I(INST_MOVLW, {0x40}), I(INST_MOVWF, {0xF9, 0})},
          0x110);
    place(pcl, {I(INST_RETURN, {0})}, 0x340);
    r = pcl.run(0x300, 100);
    ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << r.fault;
    EXPECT_EQ(0x12, pcl.data(0x60));  // PC after the MOVF
    EXPECT_EQ(0x01, pcl.data(0x61));
}

// Table reads from program memory and the multiplier.
TEST(RuskCoreTest, TableReadsAndMultiply)
{
    RuskCore core(false, SPLIT);
    core.setProgramWord(0x1000, 0x3412);
    const uint32_t end = place(core, {I(INST_MOVLW, {0x10}), I(INST_MOVWF, {0xF7, 0}), I(INST_CLRF, {0xF6, 0}),
                 I(INST_TBLRDPOSTINC), I(INST_MOVFF, {sfr::TABLAT, 0x60}), I(INST_TBLRD),
                 I(INST_MOVFF, {sfr::TABLAT, 0x61}), I(INST_TBLRDPREINC),
                 I(INST_MOVLW, {200}), I(INST_MULLW, {200})});
    const RuskCore::Result r = core.run(end, 100);
    ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << r.fault;
    EXPECT_EQ(0x12, core.data(0x60));
    EXPECT_EQ(0x34, core.data(0x61));
    EXPECT_EQ(0x1002u, core.dataValue(sfr::TBLPTRL, 3));
    EXPECT_EQ(40000u, core.dataValue(sfr::PRODL, 2));
}

// The run loop: a cycle limit and the faults.
TEST(RuskCoreTest, RunOutcomes)
{
    RuskCore loop(false, SPLIT);
    place(loop, {I(INST_BRA, {0x7FF})});  // BRA to itself
    RuskCore::Result r = loop.run(0x100, 50);
    EXPECT_EQ(RuskCore::Outcome::CycleLimit, r.outcome);
    EXPECT_EQ(50u, r.cycles);

    RuskCore under(false, SPLIT);
    r = runProgram(under, {I(INST_RETURN, {0})});
    EXPECT_EQ(RuskCore::Outcome::Fault, r.outcome);
    EXPECT_NE(std::string::npos, r.fault.find("return stack underflow")) << r.fault;

    RuskCore over(false, SPLIT);
    place(over, {I(INST_RCALL, {0x7FF})});  // calls itself for ever
    r = over.run(0x100, 1000);
    EXPECT_EQ(RuskCore::Outcome::Fault, r.outcome);
    EXPECT_NE(std::string::npos, r.fault.find("return stack overflow")) << r.fault;

    // An interrupt taken with the return stack full.
    RuskCore full(false, SPLIT);
    full.setData(sfr::INTCON, bit::GIE | bit::TMR0IE);
    r = runProgram(full, {I(INST_MOVLW, {31}), I(INST_MOVWF, {acc(sfr::STKPTR), 0}),
                          I(INST_BSF, {acc(sfr::INTCON), 2, 0}), I(INST_NOP)});
    EXPECT_EQ(RuskCore::Outcome::Fault, r.outcome);
    EXPECT_NE(std::string::npos, r.fault.find("return stack overflow at 0x000006")) << r.fault;

    RuskCore sleeper(false, SPLIT);
    r = runProgram(sleeper, {I(INST_SLEEP)});
    EXPECT_EQ(RuskCore::Outcome::Fault, r.outcome);
    EXPECT_NE(std::string::npos, r.fault.find("SLEEP is not modelled at 0x000000")) << r.fault;
}

// Timer0 counts instruction cycles from the write of TMR0L on: the writing
// instruction and the two cycles after it do not count, then one count per
// cycle or per prescaler period; an overflow sets TMR0IF.
TEST(RuskCoreTest, Timer0Counts)
{
    const uint8_t ON8 = bit::TMR0ON | bit::T08BIT | bit::PSA, ON16 = bit::TMR0ON | bit::PSA;
    struct Case {
        const char *what;
        uint8_t t0con;
        uint16_t start;
        unsigned nops;  // after the write of TMR0L
        uint16_t counter;
        bool overflow;
    };
    const Case cases[] = {
        {"8-bit, the write pauses two cycles", ON8, 0x00F0, 10, 0x00F8, false},
        {"8-bit overflow", ON8, 0x00FE, 5, 0x0001, true},
        {"8-bit mode leaves the high byte", ON8, 0x12FF, 3, 0x1200, true},
        {"16-bit carries into the high byte", ON16, 0x12FE, 5, 0x1301, false},
        {"16-bit overflow", ON16, 0xFFFF, 3, 0x0000, true},
        {"prescaler 1:2", bit::TMR0ON | bit::T08BIT, 0x0000, 2 + 9, 0x0004, false},
        {"prescaler 1:4 overflows", bit::TMR0ON | bit::T08BIT | 1, 0x00FF, 2 + 8, 0x0001, true},
        {"prescaler 1:256", bit::TMR0ON | 7, 0x0000, 2 + 767, 0x0002, false},
        {"off", bit::T08BIT | bit::PSA, 0x00FF, 20, 0x00FF, false},
        {"on the T0CKI pin, which nothing clocks", 0xFF, 0x00FF, 20, 0x00FF, false},
    };
    for (const Case &c : cases) {
        RuskCore core(false, SPLIT);
        core.setData(sfr::T0CON, c.t0con);
        const RuskCore::Result r = runProgram(
            core, withNops({I(INST_MOVLW, {c.start >> 8u & 0xFFu}), I(INST_MOVWF, {acc(sfr::TMR0H), 0}),
                            I(INST_MOVLW, {c.start & 0xFFu}), I(INST_MOVWF, {acc(sfr::TMR0L), 0})},
                           c.nops));
        ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << c.what;
        EXPECT_EQ(c.counter, core.timer0()) << c.what;
        EXPECT_EQ(c.overflow, (core.data(sfr::INTCON) & bit::TMR0IF) != 0) << c.what;
        EXPECT_EQ(0u, r.highInterrupts + r.lowInterrupts) << c.what;
    }
    // At power-on Timer0 runs on its pin.
    RuskCore core(false, SPLIT);
    EXPECT_EQ(0xFF, core.data(sfr::T0CON));
}

// In 16-bit mode TMR0H is a buffer: a read of TMR0L loads it with the
// counter's high byte, a write of TMR0H alone leaves the counter.
TEST(RuskCoreTest, Timer0HighByteBuffer)
{
    RuskCore core(false, SPLIT);
    core.setData(sfr::T0CON, bit::TMR0ON | bit::PSA);
    const RuskCore::Result r = runProgram(
        core, {I(INST_MOVLW, {0x12}), I(INST_MOVWF, {acc(sfr::TMR0H), 0}), I(INST_MOVLW, {0xFD}),
               I(INST_MOVWF, {acc(sfr::TMR0L), 0}), I(INST_NOP), I(INST_NOP),
               I(INST_MOVLW, {0x77}), I(INST_MOVWF, {acc(sfr::TMR0H), 0}),  // counter 0x12FF
               I(INST_MOVF, {acc(sfr::TMR0L), 0, 0}),                      // reads 0xFF
               I(INST_MOVWF, {0x60, 0}), I(INST_MOVFF, {sfr::TMR0H, 0x61}),
               I(INST_MOVF, {acc(sfr::TMR0L), 0, 0}), I(INST_MOVFF, {sfr::TMR0H, 0x62})});
    ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << r.fault;
    EXPECT_EQ(0xFF, core.data(0x60));
    EXPECT_EQ(0x12, core.data(0x61));  // latched by the read, not 0x77
    EXPECT_EQ(0x13, core.data(0x62));  // the next read latched the carry
    EXPECT_EQ(0x1306, core.timer0());
}

// Timer1 counts every cycle from its writes on (a write clears the
// prescaler), 16 bits wide; an overflow sets TMR1IF. With RD16 a read of
// TMR1L latches the high byte into TMR1H; without, TMR1H reads the counter.
TEST(RuskCoreTest, Timer1Counts)
{
    struct Case {
        const char *what;
        uint8_t t1con;
        uint16_t start;
        unsigned nops;
        uint16_t counter;
        bool overflow;
    };
    const Case cases[] = {
        // The instruction that writes TMR1L counts.
        {"8-bit access", bit::TMR1ON, 0x12FE, 3, 0x1302, false},
        {"16-bit access", bit::TMR1ON | bit::RD16, 0x12FE, 3, 0x1302, false},
        {"overflow", bit::TMR1ON, 0xFFFE, 2, 0x0001, true},
        {"prescaler 1:2", bit::TMR1ON | 0x10, 0x0000, 9, 0x0005, false},
        {"prescaler 1:8 overflows", bit::TMR1ON | 0x30, 0xFFFF, 7, 0x0000, true},
        {"off", bit::RD16, 0x0100, 9, 0x0100, false},
        {"external clock, which nothing drives", bit::TMR1ON | bit::TMR1CS, 0x0100, 9, 0x0100, false},
    };
    for (const Case &c : cases) {
        RuskCore core(false, SPLIT);
        core.setData(sfr::T1CON, c.t1con);
        const RuskCore::Result r = runProgram(
            core, withNops({I(INST_MOVLW, {c.start >> 8u & 0xFFu}), I(INST_MOVWF, {acc(sfr::TMR1H), 0}),
                            I(INST_MOVLW, {c.start & 0xFFu}), I(INST_MOVWF, {acc(sfr::TMR1L), 0})},
                           c.nops));
        ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << c.what;
        EXPECT_EQ(c.counter, core.timer1()) << c.what;
        EXPECT_EQ(c.overflow, (core.data(sfr::PIR1) & bit::TMR1IF) != 0) << c.what;
    }

    for (bool rd16 : {true, false}) {
        RuskCore core(false, SPLIT);
        core.setData(sfr::T1CON, static_cast<uint8_t>(bit::TMR1ON | (rd16 ? bit::RD16 : 0)));
        // TMR1L reads 0xFF; the counter carries before TMR1H is read.
        const RuskCore::Result r = runProgram(
            core, {I(INST_MOVLW, {0x12}), I(INST_MOVWF, {acc(sfr::TMR1H), 0}), I(INST_MOVLW, {0xFE}),
                   I(INST_MOVWF, {acc(sfr::TMR1L), 0}), I(INST_MOVF, {acc(sfr::TMR1L), 0, 0}),
                   I(INST_MOVWF, {0x60, 0}), I(INST_MOVFF, {sfr::TMR1H, 0x61})});
        ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << r.fault;
        EXPECT_EQ(0xFF, core.data(0x60)) << rd16;
        EXPECT_EQ(rd16 ? 0x12 : 0x13, core.data(0x61)) << rd16;
    }
}

// Which pending interrupt the enables let through, to which vector, and
// which global enable taking it clears; the flag stays set.
TEST(RuskCoreTest, InterruptEnablesAndPriorities)
{
    const uint8_t GIE = bit::GIE, PEIE = bit::PEIE, GIEL = bit::GIEL;
    struct Case {
        const char *what;
        bool ipen;
        uint8_t intcon, intcon2, pir1, pie1, ipr1;
        uint32_t vector;  // 0: none taken
        uint8_t intconAfter;
    };
    const uint8_t T0 = bit::TMR0IE | bit::TMR0IF, INT0 = bit::INT0IE | bit::INT0IF;
    const uint8_t LOW_T0 = 0xF5 & ~bit::TMR0IP;
    const Case cases[] = {
        {"Timer0 without GIE", false, T0, 0xF5, 0, 0, 0xFF, 0, T0},
        {"Timer0 with GIE", false, GIE | T0, 0xF5, 0, 0, 0xFF, 0x08, T0},
        {"Timer0's flag without its enable", false, GIE | bit::TMR0IF, 0xF5, 0, 0, 0xFF, 0,
         GIE | bit::TMR0IF},
        {"Timer1 without PEIE", false, GIE, 0xF5, 1, 1, 0xFF, 0, GIE},
        {"Timer1 with PEIE", false, GIE | PEIE, 0xF5, 1, 1, 0xFF, 0x08, PEIE},
        {"Timer1's flag without its enable", false, GIE | PEIE, 0xF5, 1, 0, 0xFF, 0, GIE | PEIE},
        {"without IPEN a low priority is ignored", false, GIE | T0, LOW_T0, 0, 0, 0, 0x08, T0},
        {"high priority", true, GIE | T0, 0xF5, 0, 0, 0xFF, 0x08, T0},
        {"low priority without GIEL", true, GIE | T0, LOW_T0, 0, 0, 0xFF, 0, GIE | T0},
        {"low priority", true, GIE | GIEL | T0, LOW_T0, 0, 0, 0xFF, 0x18, GIE | T0},
        {"GIEH clear stops low priority too", true, GIEL | T0, LOW_T0, 0, 0, 0xFF, 0, GIEL | T0},
        {"a high peripheral needs no GIEL", true, GIE, 0xF5, 1, 1, 0xFF, 0x08, 0},
        {"high wins over low", true, GIE | GIEL | T0, 0xF5, 1, 1, 0xFE, 0x08, GIEL | T0},
        {"INT0 is always high", true, GIE | GIEL | INT0, 0, 0, 0, 0, 0x08, GIEL | INT0},
        {"a flag the program sets in PIR1", true, GIE | GIEL, 0xF5, 0x40, 0x40, 0xBF, 0x18, GIE},
    };
    for (const Case &c : cases) {
        RuskCore core(false, SPLIT);
        core.setData(sfr::RCON, c.ipen ? bit::IPEN : 0);
        core.setData(sfr::INTCON, c.intcon);
        core.setData(sfr::INTCON2, c.intcon2);
        core.setData(sfr::PIR1, c.pir1);
        core.setData(sfr::PIE1, c.pie1);
        core.setData(sfr::IPR1, c.ipr1);
        place(core, {I(INST_NOP)}, 0x100);
        core.setPc(0x100);
        std::string fault;
        ASSERT_TRUE(core.step(fault)) << c.what << ": " << fault;
        EXPECT_EQ(c.vector ? c.vector : 0x102, core.pc()) << c.what;
        EXPECT_EQ(c.intconAfter, core.data(sfr::INTCON)) << c.what;
        EXPECT_EQ(c.pir1, core.data(sfr::PIR1)) << c.what;
        EXPECT_EQ(c.vector == 0x08 ? 1u : 0u, core.highInterrupts()) << c.what;
        EXPECT_EQ(c.vector == 0x18 ? 1u : 0u, core.lowInterrupts()) << c.what;
        EXPECT_EQ(c.vector ? 1u : 0u, core.stackDepth()) << c.what;
    }
}

// Taking an interrupt pushes the address of the next instruction, loads
// the shadow registers and takes two cycles; RETFIE sets the enable again
// and, with the fast bit, restores W, STATUS and BSR from the shadows.
TEST(RuskCoreTest, InterruptEntryAndReturn)
{
    for (unsigned fast : {1u, 0u}) {
        RuskCore core(false, SPLIT);
        core.setData(sfr::INTCON, bit::GIE | bit::TMR0IE);
        // 0x100: W, BSR and C set, then Timer0's flag raised.
        place(core, {I(INST_MOVLW, {0x11}), I(INST_MOVLB, {3}), I(INST_BSF, {acc(sfr::STATUS), 0, 0}),
                     I(INST_BSF, {acc(sfr::INTCON), 2, 0}), I(INST_NOP)},
              0x100);
        // 0x08: clobber W, BSR and STATUS, clear the flag, return.
        place(core, {I(INST_MOVLW, {0x99}), I(INST_MOVLB, {9}), I(INST_CLRF, {0x60, 0}),
                     I(INST_BCF, {acc(sfr::INTCON), 2, 0}), I(INST_RETFIE, {fast})},
              0x08);
        core.setPc(0x100);
        RuskCore::Result r = core.run(0x08, 100);
        ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << r.fault;
        EXPECT_EQ(4u + 2u, r.cycles);
        EXPECT_EQ(1u, core.stackDepth());
        EXPECT_EQ(0x108u, core.topOfStack());
        EXPECT_EQ(0, core.data(sfr::INTCON) & bit::GIE);
        EXPECT_EQ(0x11, core.shadowW());
        EXPECT_EQ(3, core.shadowBsr());
        EXPECT_EQ(C, core.shadowStatus());

        r = core.run(0x10A, 100);
        ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << r.fault;
        EXPECT_EQ(0u, core.stackDepth());
        EXPECT_EQ(bit::GIE | bit::TMR0IE, core.data(sfr::INTCON)) << fast;
        EXPECT_EQ(fast ? 0x11 : 0x99, core.w()) << fast;
        EXPECT_EQ(fast ? 3 : 9, core.data(sfr::BSR)) << fast;
        EXPECT_EQ(fast ? C : C | Z, core.status()) << fast;
        EXPECT_EQ(1u, r.highInterrupts);
        EXPECT_EQ(0u, r.lowInterrupts);
    }
}

// A high-priority interrupt taken inside a low-priority one: it clears
// GIEH, overwrites the shadows the low one loaded, and its RETFIE sets GIEH
// again but leaves GIEL to the low one's RETFIE.
TEST(RuskCoreTest, HighPriorityInsideLowPriority)
{
    RuskCore core(false, SPLIT);
    core.setData(sfr::RCON, bit::IPEN);
    core.setData(sfr::INTCON, bit::GIEH | bit::GIEL);
    core.setData(sfr::PIE1, bit::TMR1IE);
    core.setData(sfr::IPR1, 0);           // Timer1 low
    core.setData(sfr::PIR1, bit::TMR1IF);  // pending from the start
    core.setData(sfr::WREG, 0x11);
    place(core, {I(INST_NOP)}, 0x100);
    // 0x18: low: W 0x22, clear TMR1IF, raise Timer0 (high priority by
    // default), copy INTCON, return fast.
    place(core, {I(INST_MOVLW, {0x22}), I(INST_BCF, {acc(sfr::PIR1), 0, 0}),
                 I(INST_BSF, {acc(sfr::INTCON), 5, 0}), I(INST_BSF, {acc(sfr::INTCON), 2, 0}),
                 I(INST_MOVFF, {sfr::INTCON, 0x61}), I(INST_RETFIE, {1})},
          0x18);
    // 0x08: high: copy INTCON and the stack depth, clear TMR0IF, return fast.
    place(core, {I(INST_MOVFF, {sfr::INTCON, 0x60}), I(INST_MOVFF, {sfr::STKPTR, 0x62}),
                 I(INST_BCF, {acc(sfr::INTCON), 2, 0}), I(INST_RETFIE, {1})},
          0x08);
    core.setPc(0x100);
    const RuskCore::Result r = core.run(0x102, 200);
    ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << r.fault;
    EXPECT_EQ(1u, r.lowInterrupts);
    EXPECT_EQ(1u, r.highInterrupts);
    EXPECT_EQ(bit::TMR0IE | bit::TMR0IF, core.data(0x60));  // in the high one: GIEH, GIEL clear
    EXPECT_EQ(2, core.data(0x62));
    EXPECT_EQ(bit::GIEH | bit::TMR0IE, core.data(0x61));  // back in the low one: GIEH again
    EXPECT_EQ(bit::GIEH | bit::GIEL | bit::TMR0IE, core.data(sfr::INTCON));  // GIEL again
    // The low one's entry put main's W 0x11 in the shadow; the high one's
    // entry overwrote it with the low one's 0x22, which the low one's fast
    // return then gave main.
    EXPECT_EQ(0x22, core.w());
}

// A timer's own overflow, not a flag the program sets, takes the
// interrupt at its source's priority: Timer0 from 0xFE (8-bit), Timer1
// from 0xFFFE, the other timer stopped.
TEST(RuskCoreTest, TimerOverflowTakesItsInterrupt)
{
    const uint8_t GIE = bit::GIE, PEIE = bit::PEIE, GIEL = bit::GIEL;
    const uint8_t LOW_T0 = 0xF5 & ~bit::TMR0IP;
    struct Case {
        const char *what;
        bool timer1, ipen;
        uint8_t intcon, intcon2, ipr1;
        uint32_t vector;  // 0: none taken
    };
    const Case cases[] = {
        {"Timer0, priorities off", false, false, GIE | bit::TMR0IE, 0xF5, 0xFF, 0x08},
        {"Timer0 at high priority", false, true, GIE | bit::TMR0IE, 0xF5, 0xFF, 0x08},
        {"Timer0 at low priority", false, true, GIE | GIEL | bit::TMR0IE, LOW_T0, 0xFF, 0x18},
        {"Timer0 at low priority without GIEL", false, true, GIE | bit::TMR0IE, LOW_T0, 0xFF, 0},
        {"Timer1, priorities off", true, false, GIE | PEIE, 0xF5, 0xFF, 0x08},
        {"Timer1, priorities off, without PEIE", true, false, GIE, 0xF5, 0xFF, 0},
        {"Timer1 at high priority", true, true, GIE, 0xF5, 0xFF, 0x08},
        {"Timer1 at low priority", true, true, GIE | GIEL, 0xF5, 0xFE, 0x18},
    };
    for (const Case &c : cases) {
        RuskCore core(false, SPLIT);
        core.setData(sfr::RCON, c.ipen ? bit::IPEN : 0);
        core.setData(sfr::INTCON, c.intcon);
        core.setData(sfr::INTCON2, c.intcon2);
        core.setData(sfr::IPR1, c.ipr1);
        core.setData(sfr::PIE1, c.timer1 ? bit::TMR1IE : 0);
        core.setData(sfr::T0CON, c.timer1 ? bit::T08BIT : bit::TMR0ON | bit::T08BIT | bit::PSA);
        core.setData(sfr::T1CON, c.timer1 ? bit::TMR1ON : 0);
        const uint32_t end = place(
            core, withNops({I(INST_MOVLW, {0xFF}), I(INST_MOVWF, {acc(sfr::TMR1H), 0}), I(INST_MOVLW, {0xFE}),
                            I(INST_MOVWF, {acc(c.timer1 ? sfr::TMR1L : sfr::TMR0L), 0})},
                           12),
            0x100);
        core.setPc(0x100);
        const RuskCore::Result r = core.run(c.vector ? c.vector : end, 100);
        ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << c.what << ": " << r.fault;
        EXPECT_EQ(c.timer1, (core.data(sfr::PIR1) & bit::TMR1IF) != 0) << c.what;
        EXPECT_EQ(!c.timer1, (core.data(sfr::INTCON) & bit::TMR0IF) != 0) << c.what;
        EXPECT_EQ(c.vector == 0x08 ? 1u : 0u, r.highInterrupts) << c.what;
        EXPECT_EQ(c.vector == 0x18 ? 1u : 0u, r.lowInterrupts) << c.what;
        if (c.vector) {
            // Taken in the NOPs after the write.
            EXPECT_LT(0x108u, core.topOfStack()) << c.what;
            EXPECT_GE(end, core.topOfStack()) << c.what;
        }
    }
}

// The enable RETFIE sets again: GIE with priorities off; with them GIEH
// when it is clear (the return from a high-priority interrupt, also one
// that came inside a low-priority one), else GIEL (the return from a
// low-priority one). CALL puts the return address that RETFIE takes.
TEST(RuskCoreTest, RetfieSetsTheEnableOfTheLevelItLeaves)
{
    const uint8_t GIEH = bit::GIEH, GIEL = bit::GIEL;
    struct Case {
        const char *what;
        bool ipen;
        uint8_t before, after;  // INTCON at RETFIE and after it
    };
    const Case cases[] = {
        {"priorities off", false, GIEL, GIEH | GIEL},
        {"priorities off, GIE already set", false, GIEH, GIEH},
        {"from a high-priority interrupt", true, GIEL, GIEH | GIEL},
        {"from a high one inside a low one", true, 0, GIEH},
        {"from a low-priority interrupt", true, GIEH, GIEH | GIEL},
    };
    for (const Case &c : cases) {
        RuskCore core(false, SPLIT);
        core.setData(sfr::RCON, c.ipen ? bit::IPEN : 0);
        core.setData(sfr::INTCON, c.before);
        place(core, {I(INST_CALL, {0x100, 0}), I(INST_NOP)});
        place(core, {I(INST_RETFIE, {0})}, 0x100);
        core.setPc(0);
        const RuskCore::Result r = core.run(0x04, 20);
        ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << c.what << ": " << r.fault;
        EXPECT_EQ(c.after, core.data(sfr::INTCON)) << c.what;
        EXPECT_EQ(0u, core.stackDepth()) << c.what;
    }
}

// A flag the interrupt function leaves set takes the interrupt again
// directly after RETFIE, before the interrupted code goes on.
TEST(RuskCoreTest, FlagLeftSetReentersAtOnce)
{
    RuskCore core(false, SPLIT);
    core.setData(sfr::INTCON, bit::GIE | bit::TMR0IE | bit::TMR0IF);
    core.setData(0x62, 3);
    place(core, {I(INST_INCF, {0x61, 1, 0})}, 0x100);
    // 0x08: count; clear the flag on the third entry.
    place(core, {I(INST_INCF, {0x60, 1, 0}), I(INST_DECFSZ, {0x62, 1, 0}), I(INST_RETFIE, {1}),
                 I(INST_BCF, {acc(sfr::INTCON), 2, 0}), I(INST_RETFIE, {1})},
          0x08);
    core.setPc(0x100);
    const RuskCore::Result r = core.run(0x102, 200);
    ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << r.fault;
    EXPECT_EQ(3, core.data(0x60));
    EXPECT_EQ(1, core.data(0x61));
    EXPECT_EQ(3u, r.highInterrupts);
    // Entries 2 + INCF 1 + DECFSZ 1 + RETFIE 2, twice; then 2 + 1 + 2
    // (the skip) + 1 + 2; then main's INCF.
    EXPECT_EQ(2 * 6u + 8u + 1u, r.cycles);
}

// An interrupt never splits a two-word instruction or a skip from what it
// skips: Timer0 overflows during them, and the interrupt comes after.
TEST(RuskCoreTest, InterruptAfterTwoWordInstructionsAndSkips)
{
    struct Case {
        const char *what;
        std::vector<std::vector<uint16_t>> code;  // at 0x100, Timer0 overflowing in its first cycle
        uint32_t returnTo;
        uint8_t marker;  // 0x61 after the interrupt is taken
    };
    const Case cases[] = {
        {"MOVFF", {I(INST_MOVFF, {0x62, 0x61})}, 0x104, 0x5A},
        {"LFSR", {I(INST_LFSR, {0, 0x061})}, 0x104, 0x00},
        {"BTFSS over a MOVFF", {I(INST_BTFSS, {0x62, 1, 0}), I(INST_MOVFF, {0x62, 0x61})}, 0x106, 0x00},
        {"BTFSC not skipping a MOVFF", {I(INST_BTFSC, {0x62, 1, 0}), I(INST_MOVFF, {0x62, 0x61})},
         0x102, 0x00},
        {"DECFSZ over a SETF", {I(INST_DECFSZ, {0x63, 1, 0}), I(INST_SETF, {0x61, 0})}, 0x104, 0x00},
        {"GOTO", {I(INST_GOTO, {0x140})}, 0x140, 0x00},
    };
    for (const Case &c : cases) {
        RuskCore core(false, SPLIT);
        core.setData(sfr::INTCON, bit::GIE | bit::TMR0IE);
        core.setData(sfr::T0CON, bit::TMR0ON | bit::T08BIT | bit::PSA);
        core.setData(sfr::TMR0L, 0xFF);
        core.setData(0x62, 0x5A);  // bit 1 set
        core.setData(0x63, 1);
        place(core, c.code, 0x100);
        core.setPc(0x100);
        const RuskCore::Result r = core.run(0x08, 20);
        ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << c.what << ": " << r.fault;
        EXPECT_EQ(c.returnTo, core.topOfStack()) << c.what;
        EXPECT_EQ(c.marker, core.data(0x61)) << c.what;
    }
}

TEST(RuskCoreTest, IntelHexLoading)
{
    char name[] = "/tmp/e2e_hex_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    auto load = [&](const std::string &text, ProgramImage &image, std::string &error) {
        std::ofstream(name) << text;
        return loadIntelHex(name, image, error);
    };
    ProgramImage image;
    std::string error;
    // MOVLW 0x2A at 0; a byte at 0x300000 through an extended linear address.
    ASSERT_TRUE(load(":020000002A0EC6\n:020000040030CA\n:01000000F50A\n:00000001FF\n", image,
                     error))
        << error;
    EXPECT_EQ(0x2A, image.at(0));
    EXPECT_EQ(0x0E, image.at(1));
    EXPECT_EQ(0xF5, image.at(0x300000));
    EXPECT_EQ(0xFF, image.at(2));

    const struct {
        const char *text, *message;
    } bad[] = {
        {":020000002A0EC7\n:00000001FF\n", "bad checksum"},
        {":0200002A0ECA\n:00000001FF\n", "record length"},
        {"020000002A0EC6\n", "malformed record"},
        {":020000002A0EC6\n", "no end-of-file record"},
    };
    for (const auto &b : bad) {
        ProgramImage ignored;
        EXPECT_FALSE(load(b.text, ignored, error)) << b.text;
        EXPECT_NE(std::string::npos, error.find(b.message)) << error;
    }
    unlink(name);
}
