// The bench itself: the register module against the core model's register
// map, the harness on a hand-built program (a wrong expected value must
// fail), and the C programs of programs/, whose expected results are
// computed here with fixed-width host types.
#include "BenchExpect_testutil.h"
#include "LinkFixture_test.h"
#include "RuskAsm.h"
#include "programs/shift16.h"
#include "programs/shift8.h"
#include "programs/arith16_cases.h"
#include "programs/arith8_cases.h"
#include "programs/compare8_cases.h"
namespace hostctl {
// Gives the control-flow functions internal linkage, and the surrounding namespace keeps their
// names apart from the rest of this test program. The same source can then be compiled for the
// host as well, and ControlFlowAndShortCircuitLogic calls these copies to get its expected values.
#define CTL_FN static
#include "programs/control_cases.h"
#undef CTL_FN
} // namespace hostctl
#include "programs/widths.h"
#include "regsym.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace e2e;

namespace {

// Encodes the text of an inline-assembly block as kvcc encodes inline
// assembly: one instruction or "name:" label a line, every operand written
// (a number, a symbol or symbol + number), each cut to its field by the
// device database's rows; a branch target becomes its offset. Registers are
// known by name; other symbols come from `symbols`.
bool assembleInline(const std::string &text, uint32_t origin,
                    std::map<std::string, uint32_t> symbols, std::vector<uint16_t> &words,
                    std::string &error)
{
    // One instruction as the first pass leaves it: the type is known, but the operands are still
    // text, because a branch may name a label that appears further down.
    struct Line {
        InstType type;
        std::vector<std::string> operands;
    };
    // Two passes over the text. The first sizes the instructions and gives labels their addresses;
    // the second resolves operands and encodes. Errors leave through `error` and a false result,
    // and words encoded before a failure in the second pass stay in `words`.
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    // A byte address, while the encoded result is counted in 16-bit words; hence the factors of
    // two further down.
    uint32_t at = origin;
    while (std::getline(in, raw)) {
        std::istringstream fields(raw);
        std::string mnemonic;
        // Blank lines yield no token and are skipped without advancing the address.
        if (!(fields >> mnemonic))
            continue;
        // A label takes the address of the next instruction and emits nothing; the rest of its
        // line is dropped. It goes into the by-value copy of the symbols, so the caller's map
        // stays as it was, and a label replaces a passed symbol of the same name.
        if (mnemonic.back() == ':') {
            symbols[mnemonic.substr(0, mnemonic.size() - 1)] = at;
            continue;
        }
        Line line{0, {}};
        if (!mnemonic2type(mnemonic.c_str(), &line.type, KD_FAMILY_RUSK, 1)) {
            error = "unknown mnemonic " + mnemonic;
            return false;
        }
        // What follows the mnemonic is split at commas. An instruction without operands gets an
        // empty list, and the blanks around an operand stay in its text until value() extracts the
        // tokens.
        std::string rest, operand;
        std::getline(fields, rest);
        std::istringstream ops(rest);
        while (std::getline(ops, operand, ','))
            line.operands.push_back(operand);
        // This size has to agree with the number of words asmWords returns in the second pass, or
        // the labels behind this instruction would no longer match the code.
        at += hasWord2(line.type, KD_FAMILY_RUSK) ? 4 : 2;
        lines.push_back(line);
    }
    // Turns one operand text into a number and returns false if it can't. It captures by
    // reference, so it sees the labels the first pass collected.
    auto value = [&](const std::string &operand, uint32_t &v) {
        std::istringstream t(operand);
        std::string name, plus;
        long add = 0;
        t >> name;
        // The offset needs blanks around its sign, since the stream splits at white space:
        // "s_image + 1" with s_image at 0x70 gives 0x71, whereas "s_image+1" would be looked up as
        // one name. A complete second part with a sign other than + is refused.
        if (t >> plus >> add && plus != "+")
            return false;
        // Base 0 lets the prefix choose the radix, so 0x10 is read as 16, 10 as ten and 010 as
        // eight.
        if (std::isdigit(static_cast<unsigned char>(name[0]))) {
            v = static_cast<uint32_t>(std::stoul(name, nullptr, 0));
            return true;
        }
        // Registers are tried before symbols, so a label or symbol that shares a register's name
        // is never reached through an operand.
        uint16_t reg = 0;
        if (sfrAddress(name, reg))
            v = reg;
        else if (symbols.count(name))
            v = symbols[name];
        else
            return false;
        v += static_cast<uint32_t>(add);
        return true;
    };
    // The second pass has to start from the same origin, because branch offsets are measured from
    // the address the first pass assumed for the instruction.
    at = origin;
    for (const Line &line : lines) {
        std::vector<unsigned> ops;
        for (size_t i = 0; i < line.operands.size(); ++i) {
            uint32_t v = 0;
            if (!value(line.operands[i], v)) {
                error = "cannot resolve " + line.operands[i];
                return false;
            }
            // A branch target becomes its word offset; the rows cut every
            // operand to its field.
            const int reloc = getOperandReloct(static_cast<uint16_t>(line.type), KD_FAMILY_RUSK,
                                               static_cast<int>(i));
            // Offsets count words from the instruction after the branch. A branch at 0x8010 to
            // 0x8004 gives (0x8004 - 0x8012) / 2, computed unsigned as 0x7FFFFFF9; halving
            // disturbs the top bit, but the low bits are those of -7, and the field keeps just low
            // bits.
            if (reloc == RELOCT_BRA || reloc == RELOCT_CONDBRA)
                v = (v - (at + 2)) / 2;
            ops.push_back(v);
        }
        const std::vector<uint16_t> w = asmWords(line.type, ops);
        words.insert(words.end(), w.begin(), w.end());
        // Advances by the words really emitted, so that a two-word instruction moves the next
        // branch's base by 4 bytes.
        at += 2 * static_cast<uint32_t>(w.size());
    }
    return true;
}

// The text of the first inline-assembly block after `function` in a source.
std::string asmBlockOf(const std::string &path, const std::string &function)
{
    // A file that can't be opened reads as empty text, so it ends in the same empty result as a
    // missing function or block.
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    // The searches are chained without checks in between: a search starting at npos finds nothing
    // and returns npos again, so the single test below covers a failure at whichever stage it
    // happened.
    const size_t f = text.find(function);
    const size_t begin = text.find("_asm", f);
    const size_t end = text.find("_endasm", begin);
    if (f == std::string::npos || begin == std::string::npos || end == std::string::npos)
        return "";
    // The 4 is the length of "_asm". With the block's start at 100 and its end mark at 150, the
    // result is the 46 characters from 104 on.
    return text.substr(begin + 4, end - begin - 4);
}

} // namespace

// Every register the compiler names, and every interrupt and timer
// register, is defined by the register modules at the address the core
// model gives it.
TEST(BenchRegisterTest, EveryCompilerRegisterAtItsDeviceAddress)
{
    // The two register sources are compiled separately and linked together, and the addresses in
    // the linked program are then compared by name with those of the core model. A rule the
    // compiler has no code for skips the test; any other compile failure ends it.
    Bench bench;
    for (const char *source : {"examples/9r6416_regs.c", "examples/9r6416_regs_wide.c"}) {
        const Bench::Build compiled = bench.compile(source);
        if (compiled == Bench::Build::NoCode)
            GTEST_SKIP() << "kvcc has no code yet for a rule the register module needs:\n"
                         << bench.log();
        ASSERT_EQ(Bench::Build::Ready, compiled) << bench.log();
    }
    ASSERT_EQ(Bench::Build::Ready, bench.linkObjects({"9r6416_regs.o", "9r6416_regs_wide.o"}))
        << bench.log();
    // REGSYM_REGISTERS applies NAME to its registers, and NAME quotes the name and adds the comma,
    // so the list grows with the compiler's own table. The interrupt and timer registers are added
    // by hand.
    const char *const names[] = {
#define NAME(r) #r,
        REGSYM_REGISTERS(NAME)
#undef NAME
        "INTCON", "INTCON2", "RCON", "T0CON", "TMR0L", "TMR0H",
        "T1CON", "TMR1L", "TMR1H", "PIR1", "PIE1", "IPR1",
    };
    for (const char *name : names) {
        uint16_t expected = 0;
        // Fatal, since without the model's address there is nothing to compare. The checks on the
        // linked program are not, so one run can report several wrong registers.
        ASSERT_TRUE(sfrAddress(name, expected)) << name << " is not in the core model";
        uint32_t actual = 0;
        EXPECT_TRUE(bench.address(name, actual)) << name << " is not defined";
        EXPECT_EQ(expected, actual) << name;
    }
}

// The harness on a program built without the compiler: the result is read
// at its COD address, a wrong expected value fails, and a program that
// never reaches _stop does not finish.
TEST(BenchHarnessTest, ReadsResultsAndRejectsWrongValues)
{
    // The module is put together section by section and symbol by symbol, written to the bench's
    // directory and linked there. Code, data and symbol addresses are fixed by hand and depend on
    // one another: a change to the instruction list also moves _stop and changes the cycle count
    // expected below.
    Bench bench;
    int32_t id = 0;
    ASSERT_TRUE(convertQelProcName("9R6416", &id));
    Coff m = newModule("hand.o", getQelProcType(id), F_EXTENDED);
    std::vector<uint16_t> code;
    // Stores 0x2A, 0x34 and 0x12 at 0x60 to 0x62, which read low byte first make 0x12342A. The
    // closing branch has the offset -1 in 11 bits (0x7FF), so it jumps to itself.
    for (const auto &inst :
         {asmWords(INST_MOVLW, {0x2A}), asmWords(INST_MOVWF, {0x60, 0}),
          asmWords(INST_MOVLW, {0x34}), asmWords(INST_MOVWF, {0x61, 0}),
          asmWords(INST_MOVLW, {0x12}), asmWords(INST_MOVWF, {0x62, 0}),
          asmWords(INST_BRA, {0x7FF})})
        code.insert(code.end(), inst.begin(), inst.end());
    // An absolute section at address 0; its size is in bytes, two for each of the code words.
    addScn(m, "hand_code", STYP_TEXT | STYP_ABS, 2 * code.size(), 0);
    for (size_t i = 0; i < code.size(); ++i) {
        // Program words are stored low byte first.
        m.cRawData["hand_code"].bytes()[2 * i] = static_cast<uint8_t>(code[i]);
        m.cRawData["hand_code"].bytes()[2 * i + 1] = static_cast<uint8_t>(code[i] >> 8);
    }
    addScn(m, "hand_data", STYP_BSS | STYP_ABS | STYP_ACCESS, 3, 0x60);
    // Nothing in the code uses this section. It is here to give the linker an initialised section,
    // whose entry in the table is examined at the end of the test.
    addScn(m, "hand_init", STYP_DATA, 2);
    m.cRawData["hand_init"].bytes()[0] = 0x11;
    m.cRawData["hand_init"].bytes()[1] = 0x22;
    addSym(m, "_stop", 1);
    // The six moves take two bytes apiece, so the branch to itself, where the run should stop,
    // sits at byte 12.
    m.cSymTab.back().n_value = 12;
    addSym(m, "result", 2);
    m.cSymTab.back().n_value = 0x60;
    m.cRawData["hand_data"] = Data(3);  // a module holds bss sections as zero bytes
    ASSERT_TRUE(writeModule(m, bench.dir() + "/hand.o"));
    ASSERT_EQ(Bench::Build::Ready, bench.linkObjects({"hand.o"})) << bench.log();

    RUN_TO_STOP(bench);
    // One cycle for each of the six moves; the run stops on arriving at _stop, before the branch
    // is executed.
    EXPECT_EQ(6u, bench.core().cycles());
    bench.check({{"result", 3, 0x12342A}});
    // The failure is captured and must contain this text, so the message's wording and its address
    // format are checked along with the rejection itself. The value is off by one in its lowest
    // byte.
    EXPECT_NONFATAL_FAILURE(bench.check({{"result", 3, 0x12342B}}), "result (3 bytes at 0x0060)");
    EXPECT_NONFATAL_FAILURE(bench.check({{"missing", 1, 0}}), "missing is not in the COD");

    // Five cycles are one fewer than the program needs to arrive at _stop, so the limit has to end
    // this run.
    const RuskCore::Result r = bench.run(5);
    EXPECT_EQ(RuskCore::Outcome::CycleLimit, r.outcome);

    // The initialised-data table as the start-up reads it: below 0x1000, a
    // 16-bit count, then image address, data address and size in 32 bits.
    uint32_t table = 0;
    ASSERT_TRUE(bench.sectionAddress(".cinit", table));
    EXPECT_LT(table, 0x1000u);
    // Assembles a little-endian value by reading from the highest byte down: the bytes 0x02 0x00
    // at offset 0 would give 0x0002.
    auto word = [&](uint32_t at, unsigned size) {
        uint32_t v = 0;
        for (unsigned i = size; i-- > 0;)
            v = v << 8 | bench.core().programByte(table + at + i);
        return v;
    };
    // The offsets follow the layout above: the count fills bytes 0 and 1, and the first entry has
    // its image address at 2, its data address at 6 and its size at 10. One section was
    // initialised, so one entry is expected.
    ASSERT_EQ(1u, word(0, 2));
    const uint32_t image = word(2, 4), data = word(6, 4);
    EXPECT_EQ(2u, word(10, 4));
    EXPECT_EQ(0x11, bench.core().programByte(image));
    EXPECT_EQ(0x22, bench.core().programByte(image + 1));
    EXPECT_LT(data, 0xF80u);
}

// The host's operators, whose results the programs' expected values are:
// products wrap at 64 bits instead of overflowing, quotients truncate
// toward zero, remainders keep the dividend's sign, and the compound
// form computes what the plain one does.
TEST(BenchHostTest, OperatorsComputeWhatCDoes)
{
    // The expected column holds the value after conversion to the row's kind. For the first row
    // the 64-bit product is 0xFFFFFFFE00000001, whose low 32 bits are 1; in the second row
    // +2147483648 does not fit S32 and comes back as the minimum. That minimum is written as
    // -2147483647 - 1 because its magnitude has no int literal.
    const struct {
        const char *op;
        Kind kind;
        int64_t a, b, result;
    } cases[] = {
        {"*", Kind::U32, 0xFFFFFFFF, 0xFFFFFFFF, 1},
        {"*=", Kind::S32, -2147483647 - 1, -1, -2147483647 - 1},
        {"*", Kind::S16, -300, 300, convertTo(Kind::S16, -90000)},
        {"/", Kind::S8, -7, 2, -3},
        {"%=", Kind::S8, -7, 2, -1},
        {"%", Kind::S8, 7, -2, 1},
        {"-=", Kind::U8, 0, 1, 255},
        {"^", Kind::U8, 0xF0, 0xFF, 0x0F},
        {"&=", Kind::U24, 0xFFFFFF, 0x0F0F0F, 0x0F0F0F},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.result, convertTo(c.kind, hostOp(c.op, c.a, c.b))) << c.op << " " << c.a << " " << c.b;
    // An operator hostOp doesn't know has to report a test failure, or a misspelt one could slip a
    // made-up expected value into a table.
    EXPECT_NONFATAL_FAILURE(hostOp("<<", 1, 2), "no host operator <<");
}

// The writes above the stack's top reach FSR1 + 1 to FSR1 + 32, never FSR1
// itself (an interrupt pushes through PREINC1), nor past the stack's last
// byte, and nothing while FSR1 is outside the stack.
TEST(BenchStackTopWritesTest, WritesOnlyAboveTheTopWithinTheStack)
{
    // One position of the stack pointer and the inclusive range that should have been written. A
    // first above last makes the range empty, which is how the rows 1, 0 say that no byte may
    // change.
    struct Case {
        const char *what;
        uint16_t fsr1;
        uint16_t first, last;  // the bytes written; first > last: none
    };
    // The stack under test is 0xE00 to 0xEFF. From 0xE40 a full 32 bytes fit, 0xE41 to 0xE60; from
    // 0xEF0 the stack's end cuts them to the 15 bytes up to 0xEFF. The last three rows cover a
    // full stack and a pointer just outside either end.
    const Case cases[] = {
        {"inside the stack", 0xE40, 0xE41, 0xE60},
        {"at the stack's first byte", 0xE00, 0xE01, 0xE20},
        {"near the stack's end", 0xEF0, 0xEF1, 0xEFF},
        {"at the stack's last byte", 0xEFF, 1, 0},
        {"below the stack", 0xDF0, 1, 0},
        {"above the stack", 0xF00, 1, 0},
    };
    for (const Case &c : cases) {
        // A new core for each row, so that bytes left by one position can't pass for writes of the
        // next.
        RuskCore core(false, 0x7F);  // no access-bank operand here
        core.setData(sfr::FSR1L, c.fsr1 & 0xFF);
        core.setData(sfr::FSR1H, c.fsr1 >> 8);
        StackTopWrites writer(0xE00, 0xEFF);
        writer.after(core);
        // Scans 32 bytes beyond either end of the stack as well, to catch writes that stray
        // outside it. A byte counts as written when it is not zero, so the test depends on memory
        // starting at zero and on the writer storing nonzero values.
        for (uint16_t a = 0xDE0; a < 0xF20; a++) {
            const bool written = a >= c.first && a <= c.last;
            EXPECT_EQ(written, core.data(a) != 0) << c.what << " at 0x" << std::hex << a;
        }
    }
}

// The start-up's code, encoded from its source by the rules of inline
// assembly, on the initialised-data table of a real link: it sets both
// stack pointers, copies every section's initial bytes and calls main.
TEST(BenchStartupTest, CopiesInitialisedDataAndCallsMain)
{
    // The link provides real section addresses and a real initialised-data table, while the
    // start-up code, main and _stop are placed by the test itself. The assembled start-up thus
    // reads the table the linker made, without the compiler having to translate it.
    Bench bench;
    int32_t id = 0;
    ASSERT_TRUE(convertQelProcName("9R6416", &id));
    Coff m = newModule("init.o", getQelProcType(id), F_EXTENDED);
    // The empty image in the middle puts a section of size zero between two real ones; init_c is
    // checked later to show that the copying got past it.
    const std::vector<std::vector<uint8_t>> images = {{0x11, 0x22, 0x33}, {}, {0x44, 0x55}};
    const char *const names[] = {"init_a", "init_b", "init_c"};
    for (size_t i = 0; i < images.size(); ++i) {
        addScn(m, names[i], STYP_DATA, static_cast<uint32_t>(images[i].size()));
        for (size_t b = 0; b < images[i].size(); ++b)
            m.cRawData[names[i]].bytes()[b] = images[i][b];
    }
    ASSERT_TRUE(writeModule(m, bench.dir() + "/init.o"));
    ASSERT_EQ(Bench::Build::Ready, bench.linkObjects({"init.o"})) << bench.log();

    uint32_t table = 0, stack = 0, a = 0, c = 0;
    // These addresses are the linker's choice, so they are looked up and not written down; the
    // first two feed the start-up's symbols and the last two tell where the copied bytes must
    // appear.
    ASSERT_TRUE(bench.sectionAddress(".cinit", table));
    ASSERT_TRUE(bench.sectionAddress(".stack", stack));
    ASSERT_TRUE(bench.sectionAddress("init_a", a));
    ASSERT_TRUE(bench.sectionAddress("init_c", c));
    // Code far from the linked program: the start-up, a main that marks
    // 0x7F, and _stop.
    const uint32_t startup = 0x8000, mainAt = 0x9000, stop = 0x9100;
    // Stands in for what the linker would supply to the inline assembly. The three s_ names are
    // the start-up's variables, given room at 0x70 to 0x7E at most, below the byte at 0x7F that
    // main marks.
    const std::map<std::string, uint32_t> symbols = {
        {"_stack", stack}, {"_cinit", table}, {"s_image", 0x70}, {"s_size", 0x73},
        {"s_next", 0x75},  {"main", mainAt},  {"_stop", stop}};
    std::vector<uint16_t> code;
    std::string error;
    // The search text runs on to the opening brace, so a mere declaration of the function doesn't
    // match. If the source's layout changes here, the block comes back empty and the next check
    // stops the test.
    const std::string text =
        asmBlockOf(Bench::sourceRoot() + "/examples/9r6416_startup.c", "void _startup(void)\n{");
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(assembleInline(text, startup, symbols, code, error)) << error;

    // The linked image goes in first and the hand-made code is then written on top, far enough up
    // to leave the table and the images intact.
    bench.loadImage();
    RuskCore &core = bench.core();
    for (size_t i = 0; i < code.size(); ++i)
        core.setProgramWord(startup + 2 * static_cast<uint32_t>(i), code[i]);
    uint32_t at = mainAt;
    // A main that stores 0x5A at 0x7F and returns. The mark proves the call took place, and the
    // return lets the start-up carry on to _stop.
    for (const auto &inst : {asmWords(INST_MOVLW, {0x5A}), asmWords(INST_MOVWF, {0x7F, 0}),
                             asmWords(INST_RETURN, {0})})
        for (uint16_t w : inst) {
            core.setProgramWord(at, w);
            at += 2;
        }
    // Starts at the placed start-up directly, because the linked module has no code of its own
    // that would lead there.
    core.setPc(startup);
    const RuskCore::Result r = core.run(stop, 10000);
    ASSERT_EQ(RuskCore::Outcome::Stopped, r.outcome) << r.fault;

    EXPECT_EQ(0x5A, core.data(0x7F));
    // An empty return stack at _stop shows that main came back and that the start-up left no call
    // open.
    EXPECT_EQ(0u, core.stackDepth());
    EXPECT_EQ(stack, core.dataValue(sfr::FSR1L, 2));
    EXPECT_EQ(stack, core.dataValue(sfr::FSR2L, 2));
    // The images are read back low byte first: 0x11, 0x22, 0x33 in memory become 0x332211.
    EXPECT_EQ(0x332211u, core.dataValue(static_cast<uint16_t>(a), 3));
    EXPECT_EQ(0x5544u, core.dataValue(static_cast<uint16_t>(c), 2));
}

// Configuration bytes from "#pragma config" reach the upper program
// memory through the device's command file and the HEX file, and the core
// runs the extended instruction set only when they turn it on.
TEST(BenchConfigTest, SettingsReachTheDeviceAndChooseTheInstructionSet)
{
    // Works in two halves. The first follows the settings of a compiled source into the core's
    // program memory; the second runs one extended instruction linked without and then with that
    // object, so that the settings are the sole difference between the fault and the success.
    Bench bench;
    ASSERT_EQ(Bench::Build::Ready, bench.compile("e2e/programs/config_bits.c")) << bench.log();
    ASSERT_EQ(Bench::Build::Ready, bench.linkObjects({"config_bits.o"})) << bench.log();
    bench.loadImage();
    // The unwritten addresses are listed too, so a setting that lands in a neighbouring byte is
    // noticed. They have to read 0xFF.
    const struct {
        uint32_t address;
        int value;  // -1: not written, reads as erased
    } bytes[] = {{0x300000, -1}, {0x300001, 0x41}, {0x300002, -1}, {0x300003, 0x1E},
                 {0x300006, 0xC5}, {0x300008, -1}};
    for (const auto &b : bytes)
        EXPECT_EQ(b.value < 0 ? 0xFF : b.value, bench.core().programByte(b.address))
            << std::hex << b.address;
    EXPECT_TRUE(bench.core().extended());

    // A hand-built program with an extended instruction: without the
    // setting the device does not know the instruction.
    int32_t id = 0;
    ASSERT_TRUE(convertQelProcName("9R6416", &id));
    Coff m = newModule("ext.o", getQelProcType(id), F_EXTENDED);
    std::vector<uint16_t> code;
    // Adds 1 to FSR1 and then branches to itself. The first instruction is one word long, which
    // puts _stop at byte 2.
    for (const auto &inst : {asmWords(INST_ADDFSR, {1, 1}), asmWords(INST_BRA, {0x7FF})})
        code.insert(code.end(), inst.begin(), inst.end());
    addScn(m, "ext_code", STYP_TEXT | STYP_ABS, 2 * code.size(), 0);
    for (size_t i = 0; i < code.size(); ++i) {
        m.cRawData["ext_code"].bytes()[2 * i] = static_cast<uint8_t>(code[i]);
        m.cRawData["ext_code"].bytes()[2 * i + 1] = static_cast<uint8_t>(code[i] >> 8);
    }
    addSym(m, "_stop", 1);
    m.cSymTab.back().n_value = 2;
    ASSERT_TRUE(writeModule(m, bench.dir() + "/ext.o"));
    ASSERT_EQ(Bench::Build::Ready, bench.linkObjects({"ext.o"})) << bench.log();
    // Here the fault is the proof wanted: the core must refuse the instruction as long as no
    // configuration byte enables it.
    EXPECT_EQ(RuskCore::Outcome::Fault, bench.run().outcome);
    EXPECT_FALSE(bench.core().extended());

    // The same ext.o again, now together with the settings, and this time it must run to _stop.
    ASSERT_EQ(Bench::Build::Ready, bench.linkObjects({"ext.o", "config_bits.o"})) << bench.log();
    RUN_TO_STOP(bench);
    EXPECT_TRUE(bench.core().extended());
    // FSR1 started from 0, so a 1 shows that the instruction was executed and not merely passed
    // over.
    EXPECT_EQ(1u, bench.core().dataValue(sfr::FSR1L, 2));
}

// Each pair couples a pattern for result names with the one of a kind's three sample values (low,
// high or bit pattern) that the variable must hold at the end. The sources differ between the rows
// while the values repeat, since a plain assignment must not change what it copies.
TEST(BenchProgramTest, AssignmentsOfEveryWidthAndStorageKind)
{
    Expectations e;
    expectEveryKind(e, {{"%_min", Held::Lo}, {"%_max", Held::Hi}, {"%_pat", Held::Pat}, {"%_near", Held::Hi},
                        {"%_from_near", Held::Hi}, {"%_init", Held::Pat}, {"%_from_rom", Held::Hi},
                        {"%_from_static", Held::Pat}, {"%_from_local", Held::Lo}});
    runBothBuilds("e2e/programs/assign.c", e.get());
}

// What convert.c and convert_local.c leave: every kind's three values and
// their conversions into every kind.
void conversionExpectations(Expectations &e)
{
// Converts twice: the value first becomes what the source kind can hold, and the target kind given
// to add() then decides what is kept. So 0xFF from S8 is -1 and fills a 16-bit target with 0xFFFF,
// while from U8 it gives 0x00FF.
#define EXPECT_ONE(n, K, tn, TK)                                              \
    e.add(#n "_lo_" #tn, Kind::TK, convertTo(Kind::K, sources[0]));           \
    e.add(#n "_hi_" #tn, Kind::TK, convertTo(Kind::K, sources[1]));           \
    e.add(#n "_pat_" #tn, Kind::TK, convertTo(Kind::K, sources[2]));
// EXPECT_ONE refers to `sources` by name, so the array has to be declared before BENCH_TARGETS
// expands. The braces give every kind an array of its own under that name.
#define EXPECT_SOURCE(n, K, lo, hi, pat)                                      \
    {                                                                         \
        const int64_t sources[] = {lo, hi, pat};                              \
        e.add(#n "_lo", Kind::K, lo);                                         \
        e.add(#n "_hi", Kind::K, hi);                                         \
        e.add(#n "_pat", Kind::K, pat);                                       \
        BENCH_TARGETS(EXPECT_ONE, n, K)                                       \
    }
    BENCH_KINDS(EXPECT_SOURCE)
#undef EXPECT_SOURCE
#undef EXPECT_ONE
}

// The table pairs every kind in BENCH_KINDS with the targets of BENCH_TARGETS, so narrowing,
// widening and changes of sign between them are covered by one run of each build.
TEST(BenchProgramTest, WidthConversionsBetweenEveryPairOfKinds)
{
    Expectations e;
    conversionExpectations(e);
    runBothBuilds("e2e/programs/convert.c", e.get());
}

// Shares its table with the test above: where a value is kept must make no difference to its
// conversion, so a failure in just one of the two points at the way operands are reached.
TEST(BenchProgramTest, WidthConversionsThroughFrameSlots)
{
    Expectations e;
    conversionExpectations(e);
    runBothBuilds("e2e/programs/convert_local.c", e.get());
}

// Stores and loads through pointers must leave the same sample values as direct assignments. A
// wrong width or byte order in the indirect access shows up most clearly in the results holding
// the bit pattern.
TEST(BenchProgramTest, AssignmentsThroughPointers)
{
    Expectations e;
    expectEveryKind(e, {{"%_src", Held::Pat}, {"%_stored", Held::Pat}, {"%_read", Held::Pat},
                        {"%_const", Held::Hi}, {"%_local_stored", Held::Lo}, {"%_from_local", Held::Lo}});
    runBothBuilds("e2e/programs/indirect.c", e.get());
}

namespace {

// A byte shifted by n: every bit is gone at 8 or more; right shifts fill
// with zeros, signed or not.
uint8_t shl8(uint8_t v, unsigned n) { return n >= 8 ? 0 : static_cast<uint8_t>(v << n); }
// Taking the value as an unsigned byte is what makes signed operands fill with zeros: -128 arrives
// as 0x80, and shifted by 7 it gives 1, not -1.
uint8_t shr8(uint8_t v, unsigned n) { return n >= 8 ? 0 : static_cast<uint8_t>(v >> n); }
// The shift is done in int, where even 0xFFFF << 15 = 0x7FFF8000 still fits, and the cast then
// drops the bits above 15. Counts from 16 on are answered before the shift is reached.
uint16_t shl16(uint16_t v, unsigned n) { return n >= 16 ? 0 : static_cast<uint16_t>(v << n); }
// Zero fill again: 0x8000 shifted by 15 gives 1, for signed operands as well.
uint16_t shr16(uint16_t v, unsigned n) { return n >= 16 ? 0 : static_cast<uint16_t>(v >> n); }

} // namespace

// Expected names are built as operation, value name and count, and several operand forms share one
// computed result. Constant counts and counts held in variables come from separate lists, and the
// complements are taken over the kinds of BENCH_KINDS and cut to the kind's width.
TEST(BenchProgramTest, EightBitShiftsAndComplement)
{
    Expectations e;
// Here v is the name that goes into the result's name and x the value itself. Both are needed
// because a token such as a hexadecimal constant or an expression need not make a usable name.
#define EXPECT_CONST(v, x, k)                                                  \
    for (const char *op : {"ushl", "sshl", "nshl", "lshl", "ashl", "pshl"})    \
        e.add(std::string(op) + "_" #v "_" #k, Kind::U8, shl8(x, k));          \
    for (const char *op : {"ushr", "sshr", "nshr", "lshr", "ashr", "pshr"})    \
        e.add(std::string(op) + "_" #v "_" #k, Kind::U8, shr8(x, k));
// The same results for counts known only at run time, which have their own operation names and
// their own list of counts.
#define EXPECT_COUNT(v, x, k)                                                  \
    for (const char *op : {"rshl", "rashl", "rlshl", "rpshl"})                 \
        e.add(std::string(op) + "_" #v "_" #k, Kind::U8, shl8(x, k));          \
    for (const char *op : {"rshr", "rashr", "rlshr", "rpshr"})                 \
        e.add(std::string(op) + "_" #v "_" #k, Kind::U8, shr8(x, k));
// The count lists take a macro as their first argument and call it for each count, so this line
// spreads one value over both groups; SHIFT8_VALUES then does so for the values.
#define EXPECT_VALUE(v, x) SHIFT8_COUNTS(EXPECT_CONST, v, x) SHIFT8_RUN_COUNTS(EXPECT_COUNT, v, x)
    SHIFT8_VALUES(EXPECT_VALUE)
#define EXPECT_COMPLEMENT(n, K, lo, hi, pat)                                   \
    e.add(#n "_com", Kind::K, ~static_cast<int64_t>(pat));                     \
    e.add(#n "_lcom", Kind::K, ~static_cast<int64_t>(pat));
    BENCH_KINDS(EXPECT_COMPLEMENT)
#undef EXPECT_COMPLEMENT
#undef EXPECT_VALUE
#undef EXPECT_COUNT
#undef EXPECT_CONST
    runBothBuilds("e2e/programs/shift8.c", e.get());
}

// The two-letter endings tell apart where operand and result are kept, and the expected number is
// the same for each of them. The byte 0xA5 is also shifted after widening, so a count of 8 moves
// it to 0xA500, and powers of two are formed by shifting 1.
TEST(BenchProgramTest, SixteenBitShiftsBetweenStaticAndFrameLocations)
{
    Expectations e;
// Nine endings and two directions make 18 results for one value and one count.
#define EXPECT_CONST(v, x, k)                                                  \
    for (const char *at : {"bb", "nn", "ss", "in", "sb", "bs", "sg", "fp", "rp"}) { \
        e.add(std::string("shl_" #v "_" #k "_") + at, Kind::U16, shl16(x, k)); \
        e.add(std::string("shr_" #v "_" #k "_") + at, Kind::U16, shr16(x, k)); \
    }
// Shifts by a variable count exist for four of the endings, so a combination added to the program
// has to be added here too.
#define EXPECT_COUNT(v, x, k)                                                   \
    for (const char *at : {"bb", "ss", "in", "sb"}) {                           \
        e.add(std::string("rshl_" #v "_" #k "_") + at, Kind::U16, shl16(x, k)); \
        e.add(std::string("rshr_" #v "_" #k "_") + at, Kind::U16, shr16(x, k)); \
    }
#define EXPECT_VALUE(v, x) SHIFT16_COUNTS(EXPECT_CONST, v, x) SHIFT16_RUN_COUNTS(EXPECT_COUNT, v, x)
    SHIFT16_VALUES(EXPECT_VALUE)
#define EXPECT_BYTE(v, x, k)                                                   \
    e.add("shl_byte_" #k, Kind::U16, shl16(x, k));                             \
    e.add("shr_byte_" #k, Kind::U16, shr16(x, k));
    SHIFT16_COUNTS(EXPECT_BYTE, byte, 0xA5)
#define EXPECT_POW2(v, x, k) e.add("pow2_" #k, Kind::U16, shl16(1, k));
    SHIFT16_RUN_COUNTS(EXPECT_POW2, one, 1)
#undef EXPECT_POW2
#undef EXPECT_BYTE
#undef EXPECT_VALUE
#undef EXPECT_COUNT
#undef EXPECT_CONST
    runBothBuilds("e2e/programs/shift16.c", e.get());
}

// The 8- and 16-bit kinds as the host's fixed-width types.
#define HOST_T_S8 int8_t
#define HOST_T_U8 uint8_t
#define HOST_T_S16 int16_t
#define HOST_T_U16 uint16_t
// Pastes the kind's token onto a prefix, so HOST_T(S8) becomes HOST_T_S8 and then int8_t. A kind
// without such a definition, for instance U24, stops the compilation, which keeps the wider kinds
// out of these tests.
#define HOST_T(K) HOST_T_##K

// The expected results of one operand pair: a and b hold its values at
// the host type of its kind, and EXPECT_OP runs for each operator of OPS.
#define EXPECT_PAIR(pn, K, va, vb, OPS)                                                     \
    {                                                                                      \
        const HOST_T(K) a = static_cast<HOST_T(K)>(va), b = static_cast<HOST_T(K)>(vb);    \
        OPS(EXPECT_OP, pn, K, 0)                                                           \
    }

// Operands are computed in the host's int after promotion, and the result is cut to the kind: 200
// + 100 is 300 and leaves 44 in a byte. The operands with 1 added are cut back to the kind before
// the operator runs, so 255 + 1 enters as 0.
TEST(BenchProgramTest, EightBitOperatorsOnEveryOperandKind)
{
    Expectations e;
    // Every kind of operand gives the same result; W and the kinds beside
    // it compute one operand plus 1 first.
#define EXPECT_OP(on, op, pn, K, unused)                                                    \
    for (const char *kn : {"N", "B", "L", "P", "Q"})                                     \
        e.add(std::string("r_") + kn + "_" #on "_" #pn, Kind::K, a op b);                \
    e.add("r_W_" #on "_" #pn, Kind::K, static_cast<HOST_T(K)>(a + 1) op b);              \
    for (const char *kn : {"V", "U", "T"})                                               \
        e.add(std::string("r_") + kn + "_" #on "_" #pn, Kind::K, a op static_cast<HOST_T(K)>(b + 1));
    // EXPECT_PAIR mentions EXPECT_OP, but the name is looked up when the pair is expanded. Each
    // test that uses the shared EXPECT_PAIR therefore has to define its own EXPECT_OP before this
    // point and drop it afterwards.
    ARITH8_PAIRS(EXPECT_PAIR, ARITH8_OPS)
#undef EXPECT_OP
    // ++ and --: the operand after the statement, the expression's value
    // and the operand after it.
#define EXPECT_STEP(sn, expr, X, vn, K, v)                                                  \
    {                                                                                      \
        HOST_T(K) X = static_cast<HOST_T(K)>(v);                                           \
        expr;                                                                              \
        const int64_t statement = X;                                                       \
        X = static_cast<HOST_T(K)>(v);                                                     \
        const int64_t value = expr;                                                        \
        for (const char *kn : {"N", "B", "L", "P"}) {                                      \
            e.add(std::string("r_") + kn + "_" #sn "s_" #vn, Kind::K, statement);          \
            e.add(std::string("r_") + kn + "_" #sn "v_" #vn, Kind::K, value);              \
            e.add(std::string("r_") + kn + "_" #sn "x_" #vn, Kind::K, X);                  \
        }                                                                                  \
    }
#define EXPECT_STEPS(vn, K, v, unused) ARITH8_STEPS(EXPECT_STEP, x, vn, K, v)
    ARITH8_VALUES(EXPECT_STEPS, 0)
#undef EXPECT_STEPS
#undef EXPECT_STEP
    runBothBuilds("e2e/programs/arith8.c", e.get());
}

// The constant is part of each expression in the list, so the host and the target evaluate the
// same text, with x as the operand.
TEST(BenchProgramTest, EightBitOperationsWithConstants)
{
    Expectations e;
#define EXPECT_CONST(cn, expr, vn, K, unused)                                               \
    for (const char *kn : {"N", "B", "L", "P", "R"})                                     \
        e.add(std::string("r_") + kn + "_" #cn "_" #vn, Kind::K, expr);
// The list's expressions use the name x, so a constant of the right host type must exist under it;
// its type decides whether division, comparison and right shift work on signed values.
#define EXPECT_VALUE(vn, K, v, unused)                                                      \
    {                                                                                      \
        const HOST_T(K) x = static_cast<HOST_T(K)>(v);                                     \
        ARITH8_CONST(K, EXPECT_CONST, x, vn, K, 0)                                         \
    }
    ARITH8_VALUES(EXPECT_VALUE, 0)
#undef EXPECT_VALUE
#undef EXPECT_CONST
    runBothBuilds("e2e/programs/arith8_const.c", e.get());
}

// Covers arguments and results by kind first, then structures, then arithmetic in the callee. The
// structure checks name a symbol plus a byte offset, so they test the layout as well as the
// values.
TEST(BenchProgramTest, CallsOfEveryKind)
{
    Expectations e;
    expectEveryKind(e, {{"r_id_lo_%", Held::Lo}, {"r_id_hi_%", Held::Hi}, {"r_id_pat_%", Held::Pat},
                        {"r_mid_%", Held::Pat}, {"r_first_%", Held::Hi}, {"r_const_%", Held::Hi},
                        {"r_local_%", Held::Lo}, {"r_fp_%", Held::Lo}, {"r_ffp_%", Held::Hi},
                        {"r_nested_%", Held::Pat}, {"r_arg_%", Held::Hi}});
    // Structures: member by member at their offsets.
    for (const char *s6 : {"r6", "r6_copy"}) {
        // The members lie without gaps: one byte at 0, two at 1 and three at 3, six bytes in all.
        e.add(std::string(s6) + "+0", Kind::U8, 0xA5);
        e.add(std::string(s6) + "+1", Kind::U16, 0xBEEF);
        e.add(std::string(s6) + "+3", Kind::U24, 0x123456);
    }
    e.add("r6_member", Kind::U8, 0xA5);
    e.add("r8+0", Kind::U32, 0x89ABCDEF);
    e.add("r8+4", Kind::U32, 0x01234567);
    e.add("r2+0", Kind::U8, 0x12);
    e.add("r2+1", Kind::U8, 0xFE);
    e.add("r4+0", Kind::U16, 0xCAFE);
    e.add("r4+2", Kind::U16, 0x0001);
    e.add("r_take6", Kind::U8, 0x5A);
    // Arithmetic on parameters, computed here at the callee's widths.
    e.add("r_sum3", Kind::U8, static_cast<uint8_t>(100 + 100 + 100));
    e.add("r_twice", Kind::U8, static_cast<uint8_t>((1 + 2 + 3) + (4 + 5 + 6)));
    // The difference -129 is outside the signed byte's range and wraps to 127.
    e.add("r_sdiff", Kind::S8, static_cast<int8_t>(-128 - 1));
    // The opposite end: 127 + 1 is 128 and wraps to -128.
    e.add("r_sdiff2", Kind::S8, static_cast<int8_t>(127 - (-1)));
    runBothBuilds("e2e/programs/calls.c", e.get());
}

TEST(BenchProgramTest, EightBitCompoundAssignmentsWithComputedOperands)
{
    Expectations e;
    // Every kind of target and operand gives the same result; W adds 1 to
    // the operand first.
#define EXPECT_OP(on, op, pn, K, unused)                                                    \
    {                                                                                      \
        HOST_T(K) t = a, w = a;                                                            \
        t op b;                                                                            \
        w op static_cast<HOST_T(K)>(b + 1);                                                \
        for (const char *kn : {"N", "B", "L", "P", "Q", "R", "M", "O", "S", "V", "U"})      \
            e.add(std::string("r_") + kn + "_" #on "_" #pn, Kind::K, t);                   \
        e.add("r_W_" #on "_" #pn, Kind::K, w);                                             \
    }
    // Reuses EXPECT_PAIR with the assigning operators. Since a and b are constants there,
    // EXPECT_OP applies the operator to fresh copies, and storing into a copy of the host type
    // cuts the result as the target's variable would.
    ARITH8_PAIRS(EXPECT_PAIR, ARITH8_ASSIGN_OPS)
#undef EXPECT_OP
    runBothBuilds("e2e/programs/arith8_assign.c", e.get());
}

// Two lists are checked against one set of targets: one where the assignment stands as a
// statement, and one where its value is used further.
TEST(BenchProgramTest, EightBitCompoundAssignmentsWithConstants)
{
    Expectations e;
    // The target after the assignment, and the assignment's value, alike
    // for every kind of target.
#define EXPECT_ASSIGN(cn, expr, K, vn, v)                                                   \
    {                                                                                      \
        HOST_T(K) x = static_cast<HOST_T(K)>(v);                                           \
        expr;                                                                              \
        for (const char *kn : {"N", "B", "L", "P", "M"})                                   \
            e.add(std::string("r_") + kn + "_" #vn "_" #cn, Kind::K, x);                   \
    }
// Records the value of the expression instead of the variable, so that a compiler which stores
// correctly but hands on a wrong value is caught.
#define EXPECT_USED(cn, expr, K, vn, v)                                                     \
    {                                                                                      \
        HOST_T(K) x = static_cast<HOST_T(K)>(v);                                           \
        const int64_t value = expr;                                                        \
        for (const char *kn : {"N", "B", "L", "P", "M"})                                   \
            e.add(std::string("r_") + kn + "_" #vn "_" #cn, Kind::K, value);               \
    }
// The x passed here is the variable's name for the list's expressions. Both helper macros declare
// it anew in their own braces, so no assignment sees what an earlier one left.
#define EXPECT_VALUE(vn, K, v, unused)                                                      \
    ARITH8_ASSIGN_CONST(K, EXPECT_ASSIGN, x, K, vn, v)                                     \
    ARITH8_ASSIGN_USED(EXPECT_USED, x, K, vn, v)
    ARITH8_VALUES(EXPECT_VALUE, 0)
#undef EXPECT_VALUE
#undef EXPECT_USED
#undef EXPECT_ASSIGN
    runBothBuilds("e2e/programs/arith8_assign_const.c", e.get());
}

// The demo's blink loop, ended after five rounds.
TEST(BenchProgramTest, BlinkToggledFiveTimes)
{
    Expectations e;
    // An odd number of toggles leaves the bit set, so five rounds end with 0x01.
    e.add("port", Kind::U8, 5 % 2 == 1 ? 0x01 : 0x00);
    e.add("toggles", Kind::U8, 5);
    // The sum is 305, which wraps to 49 in a byte.
    e.add("counter", Kind::U8, static_cast<uint8_t>(5 * 10 + 0 + 255));
    runBothBuilds("e2e/programs/blink.c", e.get());
}

// Control flow: the expected values come from the same functions compiled
// for the host.
TEST(BenchProgramTest, ControlFlowAndShortCircuitLogic)
{
    using namespace hostctl;
    Expectations e;
// The result is cut to a byte as the target's variable would do it, so truth values and counts go
// through the same check.
#define EXPECT_CALL(name, expr) e.add("r_" #name, Kind::U8, static_cast<uint8_t>(expr));
    CONTROL_CASES(EXPECT_CALL)
#undef EXPECT_CALL
    runBothBuilds("e2e/programs/control.c", e.get());
}

// Recursion, the expected values computed by the same recursions here.
static uint8_t hostSumTo(uint8_t n) { return n == 0 ? 0 : static_cast<uint8_t>(n + hostSumTo(n - 1)); }
// Subtracts on the way back from the deepest call: for 10 the result is -55, within the signed
// byte. The cast on n - 1 is there because the subtraction is done in int.
static int8_t hostNegSum(int8_t n) { return n == 0 ? 0 : static_cast<int8_t>(hostNegSum(static_cast<int8_t>(n - 1)) - n); }
// Calls itself twice, so the first result has to survive the second call. For 12 the value is 144.
static uint16_t hostFib(uint8_t n) { return n < 2 ? n : static_cast<uint16_t>(hostFib(n - 1) + hostFib(n - 2)); }

// The sums and the Fibonacci number come from the helpers above, while the even/odd, pointer and
// countdown results are written out directly. The arguments keep the results inside their kinds:
// the sum up to 20 is 210 and still fits a byte.
TEST(BenchProgramTest, Recursion)
{
    Expectations e;
    e.add("r_sum", Kind::U8, hostSumTo(20));
    e.add("r_sum0", Kind::U8, hostSumTo(0));
    e.add("r_neg", Kind::S8, hostNegSum(10));
    e.add("r_even7", Kind::U8, 7 % 2 == 0);
    e.add("r_even10", Kind::U8, 10 % 2 == 0);
    e.add("r_ptr", Kind::U8, 0x40 + 5);
    e.add("r_fib", Kind::U16, hostFib(12));
    e.add("r_down", Kind::U32, 0xFEDCBA98);
    e.add("r_down24", Kind::U24, 0x800001);
    e.add("r_down16", Kind::U16, 0x8001);
    runBothBuilds("e2e/programs/recursion.c", e.get());
}

// Compares one host result with ten forms of operand and destination, and for two more forms with
// its low byte alone, so 0x1234 would be expected there as 0x34. A second part pairs a 16-bit
// operand with an unsigned byte that is widened with zeros.
TEST(BenchProgramTest, SixteenBitOperatorsOnEveryOperandKind)
{
    Expectations e;
    // Every operand and destination kind gives the same result; T and U
    // keep its low byte.
#define EXPECT_OP(on, op, pn, K, unused)                                                    \
    for (const char *kn : {"N", "B", "L", "P", "Q", "R", "A", "S", "I", "J"})            \
        e.add(std::string("r_") + kn + "_" #on "_" #pn, Kind::K, a op b);                \
    for (const char *kn : {"T", "U"})                                                    \
        e.add(std::string("r_") + kn + "_" #on "_" #pn, Kind::U8, a op b);
#undef EXPECT_PAIR
// Replaces the shared two-step version, which took the operator list as a parameter. From here to
// the end, a test that needs EXPECT_PAIR defines it itself.
#define EXPECT_PAIR(pn, K, va, vb, unused)                                                  \
    {                                                                                      \
        const HOST_T(K) a = static_cast<HOST_T(K)>(va), b = static_cast<HOST_T(K)>(vb);    \
        ARITH16_OPS(EXPECT_OP, pn, K, 0)                                                   \
    }
    ARITH16_PAIRS(EXPECT_PAIR, 0)
#undef EXPECT_PAIR
#undef EXPECT_OP
    // A 16-bit operand with a byte widened to 16 bits, on every kind.
#define EXPECT_WIDE(en, expr, bn, K, unused)                                                \
    for (const char *kn : {"N", "B", "L", "P", "A", "S", "I", "J"})                      \
        e.add(std::string("r_") + kn + "_" #en "_" #bn, Kind::K, expr);
#define EXPECT_BYTE(bn, K, va, vw, unused)                                                  \
    {                                                                                      \
        const HOST_T(K) a = static_cast<HOST_T(K)>(va);                                    \
        const uint8_t w = static_cast<uint8_t>(vw);                                        \
        ARITH16_WIDENED(EXPECT_WIDE, a, w, bn, K, 0)                                       \
    }
    ARITH16_BYTES(EXPECT_BYTE, 0)
#undef EXPECT_BYTE
#undef EXPECT_WIDE
    runBothBuilds("e2e/programs/arith16.c", e.get());
}

// Like its 8-bit counterpart, evaluates the list's expressions with x at the host type, but over
// seven operand forms.
TEST(BenchProgramTest, SixteenBitOperationsWithConstants)
{
    Expectations e;
#define EXPECT_CONST(cn, expr, vn, K, unused)                                               \
    for (const char *kn : {"N", "B", "L", "P", "R", "A", "S"})                           \
        e.add(std::string("r_") + kn + "_" #cn "_" #vn, Kind::K, expr);
// The braces keep x local to one value, so that the next expansion can declare it again with
// another type.
#define EXPECT_VALUE(vn, K, v, unused)                                                      \
    {                                                                                      \
        const HOST_T(K) x = static_cast<HOST_T(K)>(v);                                     \
        ARITH16_CONST(EXPECT_CONST, x, vn, K, 0)                                           \
    }
    ARITH16_VALUES(EXPECT_VALUE, 0)
#undef EXPECT_VALUE
#undef EXPECT_CONST
    runBothBuilds("e2e/programs/arith16_const.c", e.get());
}

TEST(BenchProgramTest, ValuesTheDataFlowPassesMustKeep)
{
    Expectations e;
    // The values are constants and not host computations, because the program's statements are not
    // repeated here. A change to the program's arithmetic therefore has to be carried over by
    // hand.
    const std::pair<const char *, int> values[] = {
        {"over", 2},     {"chain_a", 9},   {"chain_b", 9},       {"chain_c", 9},
        {"chain_d", 10}, {"sum", 45},      {"count", 10},        {"target", 5},
        {"via_ptr", 5},  {"ret_w", 7},     {"after_call", 8},    {"kept_or_cleared", 10},
        {"vol", 2},      {"twice", 2},     {"from_flags", 2},
    };
    for (const auto &v : values)
        e.add(v.first, Kind::U8, v.second);
    runBothBuilds("e2e/programs/dataflow.c", e.get());
}

// Gathers several groups into one program: subtraction, widened bytes, constants, steps and
// pointers. The word u repeats the byte in both halves, w * 0x101, so 0xA5 gives 0xA5A5 and its
// quotient by 256 is 0xA5 again. The form lists are named vectors because the commas of a braced
// list would split a macro's arguments. The steps use y, since x is a constant there and can't be
// incremented.
TEST(BenchProgramTest, SixteenBitSubtractionProductsAndSteps)
{
    Expectations e;
    // a - b on every operand and destination kind.
#define EXPECT_PAIR(pn, K, va, vb, unused)                                                  \
    {                                                                                      \
        const HOST_T(K) a = static_cast<HOST_T(K)>(va), b = static_cast<HOST_T(K)>(vb);    \
        for (const char *kn : {"N", "B", "L", "P", "Q", "R", "A", "S", "I", "J", "K"})     \
            e.add(std::string("r_") + kn + "_sub_" #pn, Kind::K, a - b);                   \
    }
    ARITH16_PAIRS(EXPECT_PAIR, 0)
#undef EXPECT_PAIR
    // With a widened byte; the byte's products, half and, from the byte
    // repeated in both bytes of an unsigned int, its quotient by 256.
#define EXPECT_WIDE(en, expr, bn, K, unused)                                                \
    for (const char *kn : {"N", "B", "L", "I", "J"})                                     \
        e.add(std::string("r_") + kn + "_" #en "_" #bn, Kind::K, expr);
#define EXPECT_BYTE_OP(cn, expr, bn, unused1, unused2)                                      \
    for (const char *kn : {"N", "B", "L"})                                               \
        e.add(std::string("r_") + kn + "_" #cn "_" #bn, Kind::U16, expr);
#define EXPECT_BYTE(bn, K, va, vw, unused)                                                  \
    {                                                                                      \
        const HOST_T(K) a = static_cast<HOST_T(K)>(va);                                    \
        const uint8_t w = static_cast<uint8_t>(vw);                                        \
        const uint16_t u = static_cast<uint16_t>(w * 0x101);                               \
        ARITH16_WIDENED_SUB(EXPECT_WIDE, a, w, bn, K, 0)                                   \
        ARITH16_BYTE_MULDIV(EXPECT_BYTE_OP, w, u, bn, 0, 0)                                \
    }
    ARITH16_BYTES(EXPECT_BYTE, 0)
#undef EXPECT_BYTE
#undef EXPECT_BYTE_OP
#undef EXPECT_WIDE
    // Subtraction and multiplication by constants, ++ and --.
#define EXPECT_CONST(cn, expr, vn, K, kinds)                                                \
    for (const char *kn : kinds)                                                           \
        e.add(std::string("r_") + kn + "_" #cn "_" #vn, Kind::K, expr);
#define EXPECT_STEP(sn, expr, X, vn, K, v)                                                  \
    {                                                                                      \
        HOST_T(K) X = static_cast<HOST_T(K)>(v);                                           \
        expr;                                                                              \
        const int64_t statement = X;                                                       \
        X = static_cast<HOST_T(K)>(v);                                                     \
        const int64_t value = expr;                                                        \
        for (const char *kn : {"N", "B", "L", "P"}) {                                      \
            e.add(std::string("r_") + kn + "_" #sn "s_" #vn, Kind::K, statement);          \
            e.add(std::string("r_") + kn + "_" #sn "v_" #vn, Kind::K, value);              \
            e.add(std::string("r_") + kn + "_" #sn "x_" #vn, Kind::K, X);                  \
        }                                                                                  \
    }
#define EXPECT_VALUE(vn, K, v, unused)                                                      \
    {                                                                                      \
        const HOST_T(K) x = static_cast<HOST_T(K)>(v);                                     \
        const std::vector<const char *> all{"N", "B", "L", "P"}, direct{"N", "B", "L"};    \
        ARITH16_CONST_SUB(EXPECT_CONST, x, vn, K, all)                                     \
        ARITH16_CONST_SUBMUL(EXPECT_CONST, x, vn, K, direct)                               \
        ARITH16_STEPS(EXPECT_STEP, y, vn, K, v)                                            \
    }
    ARITH16_VALUES(EXPECT_VALUE, 0)
#undef EXPECT_VALUE
#undef EXPECT_STEP
#undef EXPECT_CONST
    // Pointers step by the size of what they address.
#define EXPECT_POINTER(tn, T, size, start, unused)                                          \
    for (const char *kn : {"B", "L"}) {                                                    \
        e.add(std::string("r_") + kn + "_" #tn "_inc", Kind::U16, (start) + (size));       \
        e.add(std::string("r_") + kn + "_" #tn "_dec", Kind::U16, (start) - (size));       \
        e.add(std::string("r_") + kn + "_" #tn "_pv", Kind::U16, start);                   \
        e.add(std::string("r_") + kn + "_" #tn "_rv", Kind::U16, start);                   \
    }
    ARITH16_POINTERS(EXPECT_POINTER, 0)
#undef EXPECT_POINTER
    runBothBuilds("e2e/programs/arith16_sub.c", e.get());
}

// Both operands are first converted to the kind, and so is the sum when 1 is added. For S8, 127 +
// 1 becomes -128, which reverses an ordering; comparing the unconverted 128 would expect the wrong
// answer.
TEST(BenchProgramTest, EightBitComparisonsAsValuesAndConditions)
{
    Expectations e;
    // W adds 1 to the left operand first, V to the right one.
#define EXPECT_PAIR(pn, K, va, vb, unused)                                                  \
    {                                                                                      \
        const int64_t a = convertTo(Kind::K, va), b = convertTo(Kind::K, vb);              \
        expectPairComparisons(e, #pn, a, b, {"N", "B", "L", "P"}, {"N", "L"});             \
        expectPairComparisons(e, #pn, convertTo(Kind::K, a + 1), b, {"W"}, {});            \
        expectPairComparisons(e, #pn, a, convertTo(Kind::K, b + 1), {"V"}, {});            \
    }
    COMPARE8_PAIRS(EXPECT_PAIR, 0)
#undef EXPECT_PAIR
    runBothBuilds("e2e/programs/compare8.c", e.get());
}

// Runs through the constants and, for each one, through the values of the same kind, so value and
// constant are always compared with matching signedness.
TEST(BenchProgramTest, EightBitComparisonsWithConstants)
{
    Expectations e;
#define EXPECT_CONST_VALUE(vn, K, v, kn, k, unused)                                         \
    expectConstantComparisons(e, #kn, #vn, convertTo(Kind::K, v), convertTo(Kind::K, k));
// Pastes the constant's kind onto the list's name, so an S8 constant selects COMPARE8_VALUES_S8. A
// kind without its own list fails to compile.
#define EXPECT_CONST(kn, K, k, unused) COMPARE8_VALUES_##K(EXPECT_CONST_VALUE, kn, k, 0)
    COMPARE8_CONSTANTS(EXPECT_CONST, 0)
#undef EXPECT_CONST
#undef EXPECT_CONST_VALUE
    runBothBuilds("e2e/programs/compare8_const.c", e.get());
}

// The test sources of a program are compiled together: this file's macros
// end with it.
#undef HOST_T_S8
#undef HOST_T_U8
#undef HOST_T_S16
#undef HOST_T_U16
#undef HOST_T
