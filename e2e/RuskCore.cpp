// The Rusk core model: decoding through the device database, execution with
// the flag rules and the register side effects, the interrupt logic and the
// timers described in RuskCore.h.
#include "RuskCore.h"

#include "kdinst.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace e2e {

namespace {

const InstSet RUSK = KD_FAMILY_RUSK;

// Low-byte address of FSR0, FSR1 and FSR2; the indirect registers of FSRn
// follow at fixed distances from it.
const uint16_t FSR_LOW[3] = {sfr::FSR0L, sfr::FSR1L, sfr::FSR2L};
enum { AT_PLUSW = 2, AT_PREINC = 3, AT_POSTDEC = 4, AT_POSTINC = 5, AT_INDF = 6 };

// Covers offsets 2 to 6 from each FSRnL, so FSRnL and FSRnH themselves (offsets 0 and 1) count as
// plain registers. ref() applies it to the target it has computed, which keeps one indirection
// from starting another.
bool isIndirectRegister(uint16_t address)
{
    for (uint16_t low : FSR_LOW)
        if (address >= low + AT_PLUSW && address <= low + AT_INDF)
            return true;
    return false;
}

// The interrupt sources: the register and bit of each one's flag, enable
// and priority (none for INT0, which is always high priority), and whether
// it is a peripheral source, which PEIE gates while IPEN is clear.
struct InterruptSource {
    uint16_t flagRegister;
    uint8_t flag;
    uint16_t enableRegister;
    uint8_t enable;
    uint16_t priorityRegister;
    // A zero mask marks a source without a priority bit. takeInterrupt() tests for it before it
    // looks at priorityRegister, so the zero register address of such a row is not used.
    uint8_t priority;
    bool peripheral;
};
const InterruptSource INTERRUPT_SOURCES[] = {
    {sfr::INTCON, bit::TMR0IF, sfr::INTCON, bit::TMR0IE, sfr::INTCON2, bit::TMR0IP, false},
    {sfr::INTCON, bit::INT0IF, sfr::INTCON, bit::INT0IE, 0, 0, false},
    {sfr::INTCON, bit::RBIF, sfr::INTCON, bit::RBIE, sfr::INTCON2, bit::RBIP, false},
    // PIR1's flags, each with the same bit of PIE1 and IPR1; bit 0 is
    // Timer1's.
    {sfr::PIR1, 0x01, sfr::PIE1, 0x01, sfr::IPR1, 0x01, true},
    {sfr::PIR1, 0x02, sfr::PIE1, 0x02, sfr::IPR1, 0x02, true},
    {sfr::PIR1, 0x04, sfr::PIE1, 0x04, sfr::IPR1, 0x04, true},
    {sfr::PIR1, 0x08, sfr::PIE1, 0x08, sfr::IPR1, 0x08, true},
    {sfr::PIR1, 0x10, sfr::PIE1, 0x10, sfr::IPR1, 0x10, true},
    {sfr::PIR1, 0x20, sfr::PIE1, 0x20, sfr::IPR1, 0x20, true},
    {sfr::PIR1, 0x40, sfr::PIE1, 0x40, sfr::IPR1, 0x40, true},
    {sfr::PIR1, 0x80, sfr::PIE1, 0x80, sfr::IPR1, 0x80, true},
};

// Power-on values of the registers that are not cleared: Timer0 on its
// T0CKI pin, every priority high.
const struct {
    uint16_t address;
    uint8_t value;
} POWER_ON[] = {{sfr::T0CON, 0xFF}, {sfr::INTCON2, 0xF5}, {sfr::IPR1, 0xFF}};

// Builds the fault texts. snprintf cuts a text that does not fit the buffer, so a long `what`
// loses its end, address included, but does not overrun.
std::string where(const char *what, uint32_t address)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s at 0x%06X", what, static_cast<unsigned>(address));
    return buf;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// A linear, case-sensitive lookup. The names of multi-byte registers (FSR0 to FSR2, PROD, TBLPTR,
// TOS) give the address of their low byte, so a caller can read the whole value from there
// upwards. An unknown name leaves `address` unchanged.
bool sfrAddress(const std::string &name, uint16_t &address)
{
    static const struct {
        const char *name;
        uint16_t address;
    } names[] = {
        {"STATUS", sfr::STATUS},     {"FSR2", sfr::FSR2L},         {"FSR2L", sfr::FSR2L},
        {"FSR2H", sfr::FSR2H},       {"PLUSW2", sfr::PLUSW2},      {"PREINC2", sfr::PREINC2},
        {"POSTDEC2", sfr::POSTDEC2}, {"POSTINC2", sfr::POSTINC2}, {"INDF2", sfr::INDF2},
        {"BSR", sfr::BSR},           {"FSR1", sfr::FSR1L},         {"FSR1L", sfr::FSR1L},
        {"FSR1H", sfr::FSR1H},       {"PLUSW1", sfr::PLUSW1},      {"PREINC1", sfr::PREINC1},
        {"POSTDEC1", sfr::POSTDEC1}, {"POSTINC1", sfr::POSTINC1}, {"INDF1", sfr::INDF1},
        {"WREG", sfr::WREG},         {"FSR0", sfr::FSR0L},         {"FSR0L", sfr::FSR0L},
        {"FSR0H", sfr::FSR0H},       {"PLUSW0", sfr::PLUSW0},      {"PREINC0", sfr::PREINC0},
        {"POSTDEC0", sfr::POSTDEC0}, {"POSTINC0", sfr::POSTINC0}, {"INDF0", sfr::INDF0},
        {"PROD", sfr::PRODL},        {"PRODL", sfr::PRODL},        {"PRODH", sfr::PRODH},
        {"TABLAT", sfr::TABLAT},     {"TBLPTR", sfr::TBLPTRL},     {"TBLPTRL", sfr::TBLPTRL},
        {"TBLPTRH", sfr::TBLPTRH},   {"TBLPTRU", sfr::TBLPTRU},    {"PCL", sfr::PCL},
        {"PCLATH", sfr::PCLATH},     {"PCLATU", sfr::PCLATU},      {"STKPTR", sfr::STKPTR},
        {"TOS", sfr::TOSL},          {"TOSL", sfr::TOSL},          {"TOSH", sfr::TOSH},
        {"TOSU", sfr::TOSU},         {"INTCON", sfr::INTCON},      {"INTCON2", sfr::INTCON2},
        {"RCON", sfr::RCON},         {"T0CON", sfr::T0CON},        {"TMR0L", sfr::TMR0L},
        {"TMR0H", sfr::TMR0H},       {"T1CON", sfr::T1CON},        {"TMR1L", sfr::TMR1L},
        {"TMR1H", sfr::TMR1H},       {"PIR1", sfr::PIR1},          {"PIE1", sfr::PIE1},
        {"IPR1", sfr::IPR1},
    };
    for (const auto &n : names)
        if (name == n.name) {
            address = n.address;
            return true;
        }
    return false;
}

// A byte the image does not list reads as 0xFF, the erased state of flash memory; programByte()
// and the constructor's fill follow the same rule.
uint8_t ProgramImage::at(uint32_t address) const
{
    auto it = bytes.find(address);
    return it == bytes.end() ? 0xFF : it->second;
}

// Adds the file's bytes to `image` record by record. The image is not cleared first, a later byte
// for the same address replaces the earlier one, and a failure leaves the bytes of the records
// before it in place. Success needs an end-of-file record; lines after that record are not read.
bool loadIntelHex(const std::string &path, ProgramImage &image, std::string &error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    uint32_t base = 0;
    std::string line;
    unsigned lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::string at = path + ":" + std::to_string(lineNo) + ": ";
        // The shortest record is the colon and five bytes (count, two address bytes, type,
        // checksum), 11 characters. Two digits per byte plus the colon make every valid length
        // odd, which also lets the loop below read line[i + 1] without a bounds check.
        if (line[0] != ':' || line.size() < 11 || line.size() % 2 == 0) {
            error = at + "malformed record";
            return false;
        }
        std::vector<uint8_t> rec;
        for (size_t i = 1; i < line.size(); i += 2) {
            int hi = hexDigit(line[i]), lo = hexDigit(line[i + 1]);
            if (hi < 0 || lo < 0) {
                error = at + "malformed record";
                return false;
            }
            rec.push_back(static_cast<uint8_t>(hi * 16 + lo));
        }
        const unsigned count = rec[0];
        // The count covers the data bytes alone, so the record holds five more. Checking this here
        // is what makes rec[4 + i] valid for every i below count.
        if (rec.size() != count + 5u) {
            error = at + "record length does not match its count";
            return false;
        }
        // All bytes including the checksum must add up to 0 modulo 256. The end record 00 00 00 01
        // FF sums to 0x100, which the cast reduces to 0.
        uint8_t sum = 0;
        for (uint8_t b : rec)
            sum = static_cast<uint8_t>(sum + b);
        if (sum != 0) {
            error = at + "bad checksum";
            return false;
        }
        const uint32_t offset = static_cast<uint32_t>(rec[1]) << 8 | rec[2];
        switch (rec[3]) {
        case 0x00:
            for (unsigned i = 0; i < count; ++i)
                image.bytes[base + offset + i] = rec[4 + i];
            break;
        case 0x01:
            return true;
        case 0x02:
        case 0x04:
            if (count != 2) {
                error = at + "bad address record";
                return false;
            }
            // The base stays in force for the data records that follow, until the next address
            // record. Type 02 gives a segment, shifted by 4, and type 04 the upper 16 bits: 0x0030
            // in a type 04 record makes the base 0x300000.
            base = (static_cast<uint32_t>(rec[4]) << 8 | rec[5]) << (rec[3] == 0x02 ? 4 : 16);
            break;
        default:
            error = at + "unknown record type";
            return false;
        }
    }
    error = path + ": no end-of-file record";
    return false;
}

// Program memory starts out erased here and not in reset(), so a program loaded once survives
// later resets.
RuskCore::RuskCore(bool extended, uint8_t accessSplit)
    : cExtended(extended), cAccessSplit(accessSplit), cProgram(PROGRAM_BYTES, 0xFF),
      cData(DATA_BYTES, 0)
{
    reset();
}

// Bytes below PROGRAM_BYTES go into the flat array that instructions are fetched from; higher ones
// go into the sparse map, which only table reads and writes reach. Bytes the image leaves out keep
// their earlier contents, so loading a second image overlays the first.
void RuskCore::load(const ProgramImage &image)
{
    for (const auto &b : image.bytes) {
        if (b.first < PROGRAM_BYTES)
            cProgram[b.first] = b.second;
        else
            cHighProgram[b.first] = b.second;
    }
}

// Stores the low byte first, the order in which step() and execute() put a word together.
// Addresses wrap at PROGRAM_BYTES.
void RuskCore::setProgramWord(uint32_t address, uint16_t word)
{
    cProgram[address % PROGRAM_BYTES] = static_cast<uint8_t>(word);
    cProgram[(address + 1) % PROGRAM_BYTES] = static_cast<uint8_t>(word >> 8);
}

// Brings data memory, stack, counters and timers back to their power-on state and leaves both
// program stores alone. The zero fill must come before the POWER_ON values, or it would wipe them.
// Hidden state kept outside cData, such as the timer high bytes and prescalers, has to be cleared
// separately here.
void RuskCore::reset()
{
    std::fill(cData.begin(), cData.end(), 0);
    for (const auto &r : POWER_ON)
        cData[r.address] = r.value;
    for (uint32_t &e : cStack)
        e = 0;
    cSp = 0;
    cStackFull = cStackUnderflow = false;
    cShadowW = cShadowStatus = cShadowBsr = 0;
    cPc = 0;
    cCycles = 0;
    cInterrupts[0] = cInterrupts[1] = 0;
    cTmr0High = cTmr1High = 0;
    cTmr0Prescale = cTmr1Prescale = 0;
    cTmr0Inhibit = 0;
    cTmr0Written = false;
}

uint8_t RuskCore::programByte(uint32_t address) const
{
    if (address < PROGRAM_BYTES)
        return cProgram[address];
    auto it = cHighProgram.find(address);
    return it == cHighProgram.end() ? 0xFF : it->second;
}

// Builds a little-endian value by starting at the highest byte: 0x34 followed by 0x12 gives
// 0x1234. With a size above 4 the upper bytes are shifted out of the result.
uint32_t RuskCore::dataValue(uint16_t address, unsigned size) const
{
    uint32_t v = 0;
    for (unsigned i = size; i-- > 0;)
        v = v << 8 | data(static_cast<uint16_t>(address + i));
    return v;
}

// --- Data memory ---------------------------------------------------------

uint16_t RuskCore::fileAddress(uint8_t f, unsigned a) const
{
    // Banked access: the four bits of BSR select the bank, so BSR 3 and f 0x45 give 0x345.
    if (a)
        return static_cast<uint16_t>((cData[sfr::BSR] & 0x0F) << 8 | f);
    // In extended mode the low access offsets are relative to FSR2 instead: with FSR2 at 0x200, f
    // 0x10 means 0x210. This test must precede the split below, which would otherwise claim those
    // offsets for bank 0.
    if (cExtended && f < 0x60)
        return static_cast<uint16_t>((fsr(2) + f) & 0xFFF);
    // The access bank joins the start of bank 0 to the end of bank 15. With a split of 0x5F, f
    // 0x5F stays at 0x05F while f 0x60 becomes 0xF60.
    return f <= cAccessSplit ? f : static_cast<uint16_t>(0xF00 | f);
}

// Resolves an address once per operand. A plain address passes through; an indirect register
// becomes the address its FSR points to. Since a pre-increment takes effect right here, a
// read-modify-write must use one Ref for both its read and its write, and then call finish() for
// any post-increment or post-decrement. Calling ref() twice would step the FSR twice.
RuskCore::Ref RuskCore::ref(uint16_t address)
{
    Ref r;
    for (int n = 0; n < 3; ++n) {
        const int k = address - FSR_LOW[n];
        if (k < AT_PLUSW || k > AT_INDF)
            continue;
        r.fsr = n;
        uint16_t target = fsr(n);
        switch (k) {
        case AT_PLUSW:
            // W is a signed offset here: W 0xFE with the FSR at 0x200 gives 0x1FE. The FSR itself
            // does not change.
            target = static_cast<uint16_t>(target + static_cast<int8_t>(cData[sfr::WREG]));
            break;
        case AT_PREINC:
            target = static_cast<uint16_t>(target + 1);
            setFsr(n, target);
            break;
        case AT_POSTDEC:
            r.post = -1;
            break;
        case AT_POSTINC:
            r.post = 1;
            break;
        default:
            break;
        }
        // Keeps the result in the 12-bit data space, so a pre-increment from 0xFFF lands on 0x000,
        // in step with the masking in setFsr().
        target &= 0xFFF;
        // An indirect register reached indirectly reads as 0 and ignores
        // writes.
        r.address = isIndirectRegister(target) ? -1 : target;
        return r;
    }
    r.address = address;
    return r;
}

uint8_t RuskCore::read(const Ref &r)
{
    return r.address < 0 ? 0 : readPlain(static_cast<uint16_t>(r.address));
}

void RuskCore::write(const Ref &r, uint8_t value)
{
    if (r.address >= 0)
        writePlain(static_cast<uint16_t>(r.address), value);
}

// Applies the pending step of a POSTINC or POSTDEC operand. It comes after the access because it
// works on the FSR's current value, including any change the access itself made.
void RuskCore::finish(const Ref &r)
{
    if (r.post)
        setFsr(r.fsr, static_cast<uint16_t>(fsr(r.fsr) + r.post));
}

// Reads a resolved address with the side effects of the register there. Registers whose true value
// lives outside cData (program counter, stack, timer high bytes) are put together here; the rest
// come straight from cData.
uint8_t RuskCore::readPlain(uint16_t address)
{
    switch (address) {
    case sfr::PCL:
        // Reading PCL latches the upper program counter bits, which a later write to PCL uses. An
        // ADDWF on PCL therefore works as a computed jump: with the counter at 0x1204 after the
        // fetch and W 0x10, the read latches 0x12 and the write jumps to 0x1214. A carry out of
        // the low byte does not reach PCLATH.
        cData[sfr::PCLATH] = static_cast<uint8_t>(cPc >> 8);
        cData[sfr::PCLATU] = static_cast<uint8_t>(cPc >> 16 & 0x1F);
        return static_cast<uint8_t>(cPc);
    case sfr::TOSL:
    case sfr::TOSH:
    case sfr::TOSU:
        // The three TOS registers are a window on the current stack entry, shifted by 0, 8 or 16
        // bits, and so follow the stack pointer.
        return static_cast<uint8_t>(cStack[cSp] >> 8 * (address - sfr::TOSL));
    case sfr::STKPTR:
        return static_cast<uint8_t>(cSp | (cStackFull ? 0x80 : 0) | (cStackUnderflow ? 0x40 : 0));
    case sfr::TMR0L:
        // Reading the low byte copies the live high byte into the visible TMR0H. A program that
        // reads TMR0L and then TMR0H gets two halves of the same moment, even if the timer carries
        // in between.
        cData[sfr::TMR0H] = cTmr0High;
        return cData[address];
    case sfr::TMR1L:
        if (cData[sfr::T1CON] & bit::RD16)
            cData[sfr::TMR1H] = cTmr1High;
        return cData[address];
    case sfr::TMR1H:
        // With RD16 set, TMR1H is a buffer that reading TMR1L fills; with it clear, the register
        // shows the running high byte directly.
        return cData[sfr::T1CON] & bit::RD16 ? cData[address] : cTmr1High;
    default:
        return cData[address];
    }
}

// The counterpart of readPlain(): stores a byte with the register's side effects and drops bits
// the register does not hold. Code that writes cData directly, such as setFlags() and setFsr(),
// goes around this and must do its own masking.
void RuskCore::writePlain(uint16_t address, uint8_t value)
{
    switch (address) {
    case sfr::PCL:
        // A write to PCL is a jump: the latches supply the upper bits, and bit 0 is cleared
        // because instructions start at even addresses. The extra cycle below accounts for the
        // jump.
        cPc = ((static_cast<uint32_t>(cData[sfr::PCLATU] & 0x1F) << 16) |
               (static_cast<uint32_t>(cData[sfr::PCLATH]) << 8) | value) & ~1u;
        ++cCycles;
        return;
    case sfr::TOSL:
    case sfr::TOSH:
    case sfr::TOSU: {
        const unsigned shift = 8 * (address - sfr::TOSL);
        // Replaces one byte of the top entry and keeps the other two. The mask that follows holds
        // the entry within program memory, as push() does, and relies on PROGRAM_BYTES being a
        // power of two.
        cStack[cSp] = (cStack[cSp] & ~(0xFFu << shift)) | static_cast<uint32_t>(value) << shift;
        cStack[cSp] &= PROGRAM_BYTES - 1;
        return;
    }
    case sfr::STKPTR:
        cSp = value & 0x1F;
        // The pointer is also the index into cStack, so a written value is held at the deepest
        // entry.
        if (cSp > STACK_DEPTH)
            cSp = STACK_DEPTH;
        cStackFull = (value & 0x80) != 0;
        cStackUnderflow = (value & 0x40) != 0;
        return;
    case sfr::FSR0H:
    case sfr::FSR1H:
    case sfr::FSR2H:
    case sfr::BSR:
        cData[address] = value & 0x0F;
        return;
    case sfr::STATUS:
        cData[address] = value & 0x1F;
        return;
    case sfr::TBLPTRU:
        cData[address] = value & 0x3F;
        return;
    case sfr::TMR0L:
        cData[address] = value;
        // The high byte takes effect together with the low one: a write to TMR0H only fills the
        // buffer, so a program must write TMR0H before TMR0L. The write also clears the prescaler
        // count and tells tickTimer0() to hold the timer back.
        cTmr0High = cData[sfr::TMR0H];
        cTmr0Prescale = 0;
        cTmr0Written = true;
        return;
    case sfr::TMR1L:
        cData[address] = value;
        // In 16-bit mode TMR1H is buffered like TMR0H and moves into the timer here; otherwise the
        // two halves are written independently.
        if (cData[sfr::T1CON] & bit::RD16)
            cTmr1High = cData[sfr::TMR1H];
        cTmr1Prescale = 0;
        return;
    case sfr::TMR1H:
        cData[address] = value;
        if (!(cData[sfr::T1CON] & bit::RD16))
            cTmr1High = value;
        cTmr1Prescale = 0;
        return;
    default:
        cData[address] = value;
    }
}

// Only the low four bits of the high byte count, so the result is a 12-bit data address from 0x000
// to 0xFFF.
uint16_t RuskCore::fsr(int n) const
{
    return static_cast<uint16_t>((cData[FSR_LOW[n] + 1] & 0x0F) << 8 | cData[FSR_LOW[n]]);
}

void RuskCore::setFsr(int n, uint16_t value)
{
    cData[FSR_LOW[n]] = static_cast<uint8_t>(value);
    cData[FSR_LOW[n] + 1] = static_cast<uint8_t>(value >> 8 & 0x0F);
}

uint32_t RuskCore::tblptr() const
{
    return static_cast<uint32_t>(cData[sfr::TBLPTRU] & 0x3F) << 16 |
           static_cast<uint32_t>(cData[sfr::TBLPTRH]) << 8 | cData[sfr::TBLPTRL];
}

// Masks to 22 bits, the width tblptr() reads back.
void RuskCore::setTblptr(uint32_t value)
{
    cData[sfr::TBLPTRL] = static_cast<uint8_t>(value);
    cData[sfr::TBLPTRH] = static_cast<uint8_t>(value >> 8);
    cData[sfr::TBLPTRU] = static_cast<uint8_t>(value >> 16 & 0x3F);
}

// The live count, taken from the hidden high byte. The TMR0H register may hold an older latched
// value or one waiting to be written.
uint16_t RuskCore::timer0() const
{
    return static_cast<uint16_t>(cTmr0High << 8 | cData[sfr::TMR0L]);
}

uint16_t RuskCore::timer1() const
{
    return static_cast<uint16_t>(cTmr1High << 8 | cData[sfr::TMR1L]);
}

// --- Return stack --------------------------------------------------------

bool RuskCore::push(uint32_t address, std::string &fault)
{
    // A full stack is a fault that ends the run, not a wrap-around; the stack contents stay
    // unchanged and only the full flag is set.
    if (cSp >= STACK_DEPTH) {
        cStackFull = true;
        fault = where("return stack overflow", cPc);
        return false;
    }
    // The pointer moves before the store, so pushed entries occupy indices 1 to STACK_DEPTH and
    // index 0 stands for the empty stack.
    cStack[++cSp] = address & (PROGRAM_BYTES - 1);
    return true;
}

bool RuskCore::pop(uint32_t &address, std::string &fault)
{
    if (cSp == 0) {
        cStackUnderflow = true;
        fault = where("return stack underflow", cPc);
        return false;
    }
    address = cStack[cSp--];
    return true;
}

// --- Flags ---------------------------------------------------------------

void RuskCore::setFlags(uint8_t mask, uint8_t values)
{
    cData[sfr::STATUS] = static_cast<uint8_t>((cData[sfr::STATUS] & ~mask) | (values & mask));
}

void RuskCore::setZN(uint8_t value)
{
    setFlags(FLAG_Z | FLAG_N, static_cast<uint8_t>((value == 0 ? FLAG_Z : 0) |
                                                    (value & 0x80 ? FLAG_N : 0)));
}

// a + b + carryIn with all five flags; a subtraction a - b passes the
// complement of b and 1 (no borrow) or the carry flag as carryIn.
uint8_t RuskCore::add(uint8_t a, uint8_t b, unsigned carryIn)
{
    // Kept wider than a byte so that the carry shows as a sum above 0xFF. For 5 - 3 the call is
    // add(0x05, 0xFC, 1): the sum 0x102 gives result 2 with C set, meaning no borrow.
    const unsigned sum = a + b + carryIn;
    const uint8_t r = static_cast<uint8_t>(sum);
    uint8_t f = 0;
    if (sum > 0xFF)
        f |= FLAG_C;
    // The carry out of bit 3, from the low nibbles alone; in 5 - 3 it is 5 + 12 + 1 = 18, so DC is
    // set. The DAW instruction depends on this flag.
    if ((a & 0x0F) + (b & 0x0F) + carryIn > 0x0F)
        f |= FLAG_DC;
    // Signed overflow: both operands have the same sign and the result has the other one. 0x7F +
    // 0x01 = 0x80 sets OV, while 0xFF + 0x01 = 0x00 does not.
    if (~(a ^ b) & (a ^ r) & 0x80)
        f |= FLAG_OV;
    if (r == 0)
        f |= FLAG_Z;
    if (r & 0x80)
        f |= FLAG_N;
    setFlags(FLAG_C | FLAG_DC | FLAG_Z | FLAG_OV | FLAG_N, f);
    return r;
}

// --- Execution -----------------------------------------------------------

RuskCore::Result RuskCore::run(uint32_t stopAddress, uint64_t cycleLimit)
{
    Result res;
    while (true) {
        // Checked before the limit and before the fetch, so the instruction at the stop address
        // does not run, and reaching it exactly at the cycle limit still counts as stopped.
        if (cPc == stopAddress) {
            res.outcome = Outcome::Stopped;
            break;
        }
        // cCycles runs on from the last reset() and not from the start of this call, so a caller
        // that resumes must pass a higher limit. The last instruction may carry the count past the
        // limit, since the test comes between instructions.
        if (cCycles >= cycleLimit) {
            res.outcome = Outcome::CycleLimit;
            break;
        }
        if (!step(res.fault)) {
            res.outcome = Outcome::Fault;
            break;
        }
    }
    res.cycles = cCycles;
    res.highInterrupts = cInterrupts[0];
    res.lowInterrupts = cInterrupts[1];
    return res;
}

// One step is either the entry into an interrupt or one instruction, not both. The timers then
// receive the cycles it took, so a flag raised by an overflow is seen by takeInterrupt() at the
// next step. A fault returns before the timers move.
bool RuskCore::step(std::string &fault)
{
    const uint64_t before = cCycles;
    bool taken = false;
    if (!takeInterrupt(taken, fault))
        return false;
    if (!taken) {
        const uint16_t word = static_cast<uint16_t>(cProgram[cPc] | cProgram[cPc + 1] << 8);
        if (!execute(word, fault))
            return false;
    }
    tick(cCycles - before);
    return true;
}

// --- Interrupts and timers -----------------------------------------------

// Between two instructions: the interrupt the enabled sources request, if
// the global enables let it through; high priority wins.
bool RuskCore::takeInterrupt(bool &taken, std::string &fault)
{
    taken = false;
    const uint8_t intcon = cData[sfr::INTCON];
    // GIEH gates both priorities: while it is clear, low-priority requests wait too.
    if (!(intcon & bit::GIEH))
        return true;
    const bool priorities = (cData[sfr::RCON] & bit::IPEN) != 0;
    bool high = false, low = false;
    for (const InterruptSource &s : INTERRUPT_SOURCES) {
        if (!(cData[s.flagRegister] & s.flag) || !(cData[s.enableRegister] & s.enable))
            continue;
        // Without priorities every accepted source uses the high vector, and PEIE gates the
        // peripheral ones. With priorities PEIE plays no part in this loop; the source's priority
        // bit alone sorts it into high or low.
        if (!priorities)
            high = high || !s.peripheral || (intcon & bit::PEIE);
        else if (s.priority == 0 || (cData[s.priorityRegister] & s.priority))
            high = true;
        else
            low = true;
    }
    if (!high && !(low && (intcon & bit::GIEL)))
        return true;
    // cPc is the instruction that has not run yet, which is where RETFIE has to come back to. The
    // push comes first so that a full stack faults before the shadows, INTCON or the program
    // counter change.
    if (!push(cPc, fault))
        return false;
    // There is a single set of shadows, shared with CALL's fast form, so the next interrupt or
    // fast CALL overwrites it.
    cShadowW = cData[sfr::WREG];
    cShadowStatus = cData[sfr::STATUS];
    cShadowBsr = cData[sfr::BSR];
    // Clearing just the enable of the level taken prevents that level from nesting. A low-priority
    // handler leaves GIEH set, so a high-priority request can still interrupt it.
    cData[sfr::INTCON] = static_cast<uint8_t>(intcon & ~(high ? bit::GIEH : bit::GIEL));
    cPc = high ? HIGH_VECTOR : LOW_VECTOR;
    cCycles += 2;
    ++cInterrupts[high ? 0 : 1];
    taken = true;
    return true;
}

// RETFIE's enable: GIE without priorities; with them GIEH when a
// high-priority interrupt cleared it, else GIEL.
void RuskCore::returnFromInterrupt()
{
    uint8_t &intcon = cData[sfr::INTCON];
    // takeInterrupt() clears exactly one enable, so with priorities on, a clear GIEH shows that a
    // high-priority handler is returning, and a set one points to a low-priority handler.
    if (!(cData[sfr::RCON] & bit::IPEN) || !(intcon & bit::GIEH))
        intcon |= bit::GIEH;
    else
        intcon |= bit::GIEL;
}

// The timers count the cycles that have just passed.
void RuskCore::tick(uint64_t cycles)
{
    tickTimer0(cycles);
    tickTimer1(cycles);
}

void RuskCore::tickTimer0(uint64_t cycles)
{
    if (cTmr0Written) {
        // The writing instruction's cycles and the next two do not count.
        cTmr0Written = false;
        cTmr0Inhibit = 2;
        return;
    }
    // Uses up the pause left by a write to TMR0L first; only the cycles beyond it count. With 2
    // cycles of pause and an instruction of 1 cycle, nothing counts and 1 cycle of pause remains.
    const uint64_t paused = std::min<uint64_t>(cycles, cTmr0Inhibit);
    cTmr0Inhibit -= static_cast<unsigned>(paused);
    cycles -= paused;
    const uint8_t con = cData[sfr::T0CON];
    if (cycles == 0 || !(con & bit::TMR0ON) || (con & bit::T0CS))
        return;
    uint64_t counts = cycles;
    if (!(con & bit::PSA)) {
        const unsigned ratio = 2u << (con & bit::T0PS);
        // The remainder is carried to the next call so that no cycle is lost. With a T0PS field of
        // 2 the ratio is 8: 5 cycles held over plus 4 new ones give 1 count and leave 1.
        counts = (cTmr0Prescale + cycles) / ratio;
        cTmr0Prescale = static_cast<unsigned>((cTmr0Prescale + cycles) % ratio);
    }
    const uint64_t top = con & bit::T08BIT ? 0xFF : 0xFFFF;
    // In 8-bit mode the high byte takes no part, so the overflow comes at 0xFF instead of 0xFFFF.
    // The casts below keep the low bits, so the timer runs on from the wrapped value: 0xFE plus 3
    // counts stores 0x01 and sets TMR0IF.
    const uint64_t value = (con & bit::T08BIT ? 0 : static_cast<uint64_t>(cTmr0High) << 8) +
                           cData[sfr::TMR0L] + counts;
    if (value > top)
        cData[sfr::INTCON] |= bit::TMR0IF;
    cData[sfr::TMR0L] = static_cast<uint8_t>(value);
    if (!(con & bit::T08BIT))
        cTmr0High = static_cast<uint8_t>(value >> 8);
}

void RuskCore::tickTimer1(uint64_t cycles)
{
    const uint8_t con = cData[sfr::T1CON];
    if (!(con & bit::TMR1ON) || (con & bit::TMR1CS))
        return;
    // The prescale field is a power of two: 0 counts every cycle and 3 every eighth. As with
    // Timer0, the remainder is held over for the next call.
    const unsigned ratio = 1u << ((con & bit::T1CKPS) >> 4);
    const uint64_t counts = (cTmr1Prescale + cycles) / ratio;
    cTmr1Prescale = static_cast<unsigned>((cTmr1Prescale + cycles) % ratio);
    const uint64_t value = (static_cast<uint64_t>(cTmr1High) << 8 | cData[sfr::TMR1L]) + counts;
    if (value > 0xFFFF)
        cData[sfr::PIR1] |= bit::TMR1IF;
    cData[sfr::TMR1L] = static_cast<uint8_t>(value);
    cTmr1High = static_cast<uint8_t>(value >> 8);
}

// Steps over the instruction at cPc, which already points behind the skipping one. Each word
// skipped costs a cycle, so a skip over a two-word instruction costs two.
bool RuskCore::skipNext()
{
    const uint16_t next = static_cast<uint16_t>(cProgram[cPc] | cProgram[(cPc + 1) % PROGRAM_BYTES] << 8);
    unsigned words = 1;
    // The validity test guards the type lookup; a word that is no valid opcode counts as one word
    // and raises no fault, because it is not executed.
    if (isOpcodeValid(next, RUSK, cExtended) && hasWord2(getInstType(next, RUSK), RUSK))
        words = 2;
    cPc = (cPc + 2 * words) % PROGRAM_BYTES;
    cCycles += words;
    return true;
}

// Runs one instruction whose first word step() has fetched. The program counter and the base
// cycles advance before the switch, so the cases see the address of the next instruction and add
// only their extra cycles. False means a fault, with `fault` describing it.
bool RuskCore::execute(uint16_t word, std::string &fault)
{
    const uint32_t at = cPc;
    if (at % 2) {
        fault = where("odd program counter", at);
        return false;
    }
    if (!isOpcodeValid(word, RUSK, cExtended)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "invalid word 0x%04X", word);
        fault = where(buf, at);
        return false;
    }
    const InstType type = getInstType(word, RUSK);
    const uint16_t o1 = getOperandOne(word, RUSK);
    const uint16_t o2 = getOperandTwo(word, RUSK);
    const uint16_t o3 = getOperandThree(word, RUSK);
    // Moving on now makes cPc the right return address for calls, the base for relative branches
    // and the value that reading PCL gives.
    cPc = (cPc + 2) % PROGRAM_BYTES;
    cCycles += 1;
    uint16_t w2 = 0;
    if (hasWord2(type, RUSK)) {
        // The top four bits mark a second word; the 12 below carry its operand.
        w2 = static_cast<uint16_t>((cProgram[cPc] | cProgram[cPc + 1] << 8) & 0x0FFF);
        cPc = (cPc + 2) % PROGRAM_BYTES;
        cCycles += 1;
    }
    uint8_t &W = cData[sfr::WREG];
    // Taken before the instruction changes any flag, so that ADDWFC, the rotates and the
    // conditional branches use the incoming carry.
    const bool carry = (cData[sfr::STATUS] & FLAG_C) != 0;

    // Byte operations on a file register with a destination: operand one f,
    // two d, three a. `op` computes the result (and its flags) from f's
    // value.
    auto withDest = [&](auto op) {
        // One Ref serves both the read and the write, so an indirect operand steps its FSR once,
        // even when the result goes to W. The address is resolved before W changes, which matters
        // for PLUSW operands.
        Ref r = ref(fileAddress(static_cast<uint8_t>(o1), o3));
        const uint8_t v = read(r);
        const uint8_t res = op(v);
        if (o2)
            write(r, res);
        else
            W = res;
        finish(r);
    };
    // Skipping operations with a destination: `op` computes the result,
    // `skip` decides on it.
    auto withDestSkip = [&](auto op, auto skip) {
        // The result is kept outside the inner lambda because the skip decision depends on it,
        // whether it went to W or to the register. The skip comes last, after the write and the
        // FSR step.
        uint8_t res = 0;
        withDest([&](uint8_t v) { return res = op(v); });
        if (skip(res))
            skipNext();
    };
    // Operations on a file register without a destination: operand one f,
    // two a (three a for the bit instructions, which pass it themselves).
    auto fileRef = [&](unsigned a) { return ref(fileAddress(static_cast<uint8_t>(o1), a)); };
    auto branch = [&](bool taken, int offset) {
        if (taken) {
            // Offsets count words from the next instruction: a branch at 0x100 with offset -1
            // computes 0x102 - 2 and lands on itself. Going below 0 wraps to the top of program
            // memory.
            cPc = static_cast<uint32_t>(cPc + 2 * offset) % PROGRAM_BYTES;
            cCycles += 1;
        }
    };
    const int8_t shortOffset = static_cast<int8_t>(o1);
    // Sign-extends an 11-bit offset: 0x7FF becomes -1 and 0x400 becomes -1024.
    const int longOffset = (o1 & 0x400) ? static_cast<int>(o1) - 0x800 : o1;

    switch (type) {
    // Byte operations with a destination.
    case INST_ADDWF:
        withDest([&](uint8_t v) { return add(v, W, 0); });
        break;
    case INST_ADDWFC:
        withDest([&](uint8_t v) { return add(v, W, carry); });
        break;
    case INST_SUBWF:
        withDest([&](uint8_t v) { return add(v, static_cast<uint8_t>(~W), 1); });
        break;
    case INST_SUBWFB:
        // The carry flag is an inverted borrow: clear, it makes the sum one smaller and so
        // subtracts one more, which chains multi-byte subtractions.
        withDest([&](uint8_t v) { return add(v, static_cast<uint8_t>(~W), carry); });
        break;
    case INST_SUBFWB:
        withDest([&](uint8_t v) { return add(W, static_cast<uint8_t>(~v), carry); });
        break;
    case INST_ANDWF:
    case INST_IORWF:
    case INST_XORWF:
        withDest([&](uint8_t v) {
            const uint8_t r = static_cast<uint8_t>(type == INST_ANDWF ? v & W
                                                   : type == INST_IORWF ? v | W : v ^ W);
            setZN(r);
            return r;
        });
        break;
    case INST_COMF:
        withDest([&](uint8_t v) {
            const uint8_t r = static_cast<uint8_t>(~v);
            setZN(r);
            return r;
        });
        break;
    case INST_MOVF:
        withDest([&](uint8_t v) {
            setZN(v);
            return v;
        });
        break;
    case INST_INCF:
        withDest([&](uint8_t v) { return add(v, 1, 0); });
        break;
    case INST_DECF:
        // Adds the complement of 1 with a carry of 1, so the flags are those of a subtraction:
        // 0x00 becomes 0xFF with C clear for the borrow.
        withDest([&](uint8_t v) { return add(v, 0xFE, 1); });
        break;
    case INST_INCFSZ:
        // The skipping counts compute directly instead of through add(), so they leave the flags
        // unchanged.
        withDestSkip([](uint8_t v) { return static_cast<uint8_t>(v + 1); },
                     [](uint8_t r) { return r == 0; });
        break;
    case INST_INFSNZ:
        withDestSkip([](uint8_t v) { return static_cast<uint8_t>(v + 1); },
                     [](uint8_t r) { return r != 0; });
        break;
    case INST_DECFSZ:
        withDestSkip([](uint8_t v) { return static_cast<uint8_t>(v - 1); },
                     [](uint8_t r) { return r == 0; });
        break;
    case INST_DCFSNZ:
        withDestSkip([](uint8_t v) { return static_cast<uint8_t>(v - 1); },
                     [](uint8_t r) { return r != 0; });
        break;
    case INST_RLCF:
        withDest([&](uint8_t v) {
            const uint8_t r = static_cast<uint8_t>(v << 1 | (carry ? 1 : 0));
            // The bit shifted out becomes the new carry, while `carry` still holds the old one
            // that entered at the other end. Rotating 0x80 left with carry clear gives 0x00 with C
            // and Z set.
            setFlags(FLAG_C, v & 0x80 ? FLAG_C : 0);
            setZN(r);
            return r;
        });
        break;
    case INST_RRCF:
        withDest([&](uint8_t v) {
            const uint8_t r = static_cast<uint8_t>(v >> 1 | (carry ? 0x80 : 0));
            setFlags(FLAG_C, v & 0x01 ? FLAG_C : 0);
            setZN(r);
            return r;
        });
        break;
    case INST_RLNCF:
        withDest([&](uint8_t v) {
            const uint8_t r = static_cast<uint8_t>(v << 1 | v >> 7);
            setZN(r);
            return r;
        });
        break;
    case INST_RRNCF:
        withDest([&](uint8_t v) {
            const uint8_t r = static_cast<uint8_t>(v >> 1 | v << 7);
            setZN(r);
            return r;
        });
        break;
    case INST_SWAPF:
        withDest([](uint8_t v) { return static_cast<uint8_t>(v << 4 | v >> 4); });
        break;

    // File operations with an access operand only.
    case INST_CLRF:
    case INST_SETF:
    case INST_MOVWF: {
        Ref r = fileRef(o2);
        write(r, type == INST_CLRF ? 0 : type == INST_SETF ? 0xFF : W);
        finish(r);
        // Set after the write, so clearing STATUS itself still ends with Z set.
        if (type == INST_CLRF)
            setFlags(FLAG_Z, FLAG_Z);
        break;
    }
    case INST_NEGF: {
        Ref r = fileRef(o2);
        // Computes 0 - f as the complement plus 1. For f = 0 the sum is 0x100, giving 0 with C and
        // Z set.
        write(r, add(0, static_cast<uint8_t>(~read(r)), 1));
        finish(r);
        break;
    }
    case INST_CPFSEQ:
    case INST_CPFSGT:
    case INST_CPFSLT:
    case INST_TSTFSZ: {
        Ref r = fileRef(o2);
        const uint8_t v = read(r);
        finish(r);
        // The comparisons are unsigned and change no flags; 0x80 counts as greater than 0x7F.
        const bool skip = type == INST_CPFSEQ ? v == W
                          : type == INST_CPFSGT ? v > W
                          : type == INST_CPFSLT ? v < W : v == 0;
        if (skip)
            skipNext();
        break;
    }
    case INST_MULWF: {
        Ref r = fileRef(o2);
        // The product is complete before PRODL and PRODH change, so either may be the operand. No
        // flags change.
        const unsigned p = read(r) * W;
        finish(r);
        cData[sfr::PRODL] = static_cast<uint8_t>(p);
        cData[sfr::PRODH] = static_cast<uint8_t>(p >> 8);
        break;
    }

    // Bit operations: operand two the bit, three the access bit.
    case INST_BCF:
    case INST_BSF:
    case INST_BTG: {
        Ref r = fileRef(o3);
        const uint8_t mask = static_cast<uint8_t>(1u << o2);
        const uint8_t v = read(r);
        write(r, static_cast<uint8_t>(type == INST_BCF ? v & ~mask
                                      : type == INST_BSF ? v | mask : v ^ mask));
        finish(r);
        break;
    }
    case INST_BTFSC:
    case INST_BTFSS: {
        Ref r = fileRef(o3);
        const bool set = (read(r) >> o2 & 1) != 0;
        finish(r);
        if (set == (type == INST_BTFSS))
            skipNext();
        break;
    }

    // Literal operations.
    case INST_ADDLW:
        W = add(W, static_cast<uint8_t>(o1), 0);
        break;
    case INST_SUBLW:
        W = add(static_cast<uint8_t>(o1), static_cast<uint8_t>(~W), 1);
        break;
    case INST_ANDLW:
    case INST_IORLW:
    case INST_XORLW:
        W = static_cast<uint8_t>(type == INST_ANDLW ? W & o1 : type == INST_IORLW ? W | o1 : W ^ o1);
        setZN(W);
        break;
    case INST_MOVLW:
        W = static_cast<uint8_t>(o1);
        break;
    case INST_MOVLB:
        cData[sfr::BSR] = static_cast<uint8_t>(o1 & 0x0F);
        break;
    case INST_MULLW: {
        const unsigned p = W * o1;
        cData[sfr::PRODL] = static_cast<uint8_t>(p);
        cData[sfr::PRODH] = static_cast<uint8_t>(p >> 8);
        break;
    }
    case INST_DAW: {
        unsigned v = W;
        bool c = carry;
        // Corrects W after an addition of packed decimal digits. 0x19 + 0x28 leaves 0x41 with DC
        // set, so 6 is added and the result is 0x47.
        if ((v & 0x0F) > 9 || (cData[sfr::STATUS] & FLAG_DC))
            v += 0x06;
        if (v > 0xFF)
            c = true;
        // The high digit is tested after the low correction, which may have carried into it: 0x9A
        // becomes 0xA0, then 0x100, leaving 0x00 with C set. The flag is only ever raised here, so
        // an incoming carry stays.
        if (((v >> 4) & 0x0F) > 9 || c)
            v += 0x60;
        if (v > 0xFF)
            c = true;
        W = static_cast<uint8_t>(v);
        setFlags(FLAG_C, c ? FLAG_C : 0);
        break;
    }

    // Moves between registers.
    case INST_MOVFF: {
        Ref s = ref(o1);
        const uint8_t v = read(s);
        // The source's FSR step is complete before the destination is resolved, so a move from
        // POSTINC0 to POSTINC0 reads one address and writes the next.
        finish(s);
        Ref d = ref(w2);
        write(d, v);
        finish(d);
        break;
    }
    case INST_MOVSF:
    case INST_MOVSS: {
        // Both stack forms take a 7-bit offset from FSR2. The sum goes through ref(), so an offset
        // that lands on an indirect register acts as one.
        Ref s = ref(static_cast<uint16_t>((fsr(2) + (o1 & 0x7F)) & 0xFFF));
        const uint8_t v = read(s);
        finish(s);
        const uint16_t dst = type == INST_MOVSF ? w2
                             : static_cast<uint16_t>((fsr(2) + (w2 & 0x7F)) & 0xFFF);
        Ref d = ref(dst);
        write(d, v);
        finish(d);
        break;
    }
    case INST_LFSR:
        // The literal is split over the two words: for 0x123, o2 is 1 and the low byte of the
        // second word is 0x23.
        setFsr(o1, static_cast<uint16_t>(o2 << 8 | (w2 & 0xFF)));
        break;
    case INST_ADDFSR:
        setFsr(o1, static_cast<uint16_t>(fsr(o1) + o2));
        break;
    case INST_SUBFSR:
        setFsr(o1, static_cast<uint16_t>(fsr(o1) - o2));
        break;
    case INST_PUSHL: {
        // Writes at FSR2 first and then moves it down, so the software stack grows downwards and
        // FSR2 points at the next free byte.
        Ref d = ref(fsr(2));
        write(d, static_cast<uint8_t>(o1));
        setFsr(2, static_cast<uint16_t>(fsr(2) - 1));
        break;
    }

    // Table reads and writes: operand-less forms for *, *+, *- and +*.
    case INST_TBLRD:
    case INST_TBLRDPOSTINC:
    case INST_TBLRDPOSTDEC:
    case INST_TBLRDPREINC:
    case INST_TBLWT:
    case INST_TBLWTPOSTINC:
    case INST_TBLWTPOSTDEC:
    case INST_TBLWTPREINC: {
        const bool isRead = type == INST_TBLRD || type == INST_TBLRDPOSTINC ||
                            type == INST_TBLRDPOSTDEC || type == INST_TBLRDPREINC;
        uint32_t p = tblptr();
        // The pre-increment comes before the access and the other steps after it. The 22-bit mask
        // wraps the pointer both ways: 0x3FFFFF plus 1 gives 0, and 0 minus 1 gives 0x3FFFFF.
        if (type == INST_TBLRDPREINC || type == INST_TBLWTPREINC)
            p = (p + 1) & 0x3FFFFF;
        if (isRead)
            cData[sfr::TABLAT] = programByte(p);
        else if (p < PROGRAM_BYTES)
            cProgram[p] = cData[sfr::TABLAT];
        else
            cHighProgram[p] = cData[sfr::TABLAT];
        if (type == INST_TBLRDPOSTINC || type == INST_TBLWTPOSTINC)
            p = (p + 1) & 0x3FFFFF;
        if (type == INST_TBLRDPOSTDEC || type == INST_TBLWTPOSTDEC)
            p = (p - 1) & 0x3FFFFF;
        setTblptr(p);
        cCycles += 1;
        break;
    }

    // Branches, calls and returns.
    case INST_BC:
        branch(carry, shortOffset);
        break;
    case INST_BNC:
        branch(!carry, shortOffset);
        break;
    case INST_BZ:
    case INST_BNZ:
        branch(((cData[sfr::STATUS] & FLAG_Z) != 0) == (type == INST_BZ), shortOffset);
        break;
    case INST_BN:
    case INST_BNN:
        branch(((cData[sfr::STATUS] & FLAG_N) != 0) == (type == INST_BN), shortOffset);
        break;
    case INST_BOV:
    case INST_BNOV:
        branch(((cData[sfr::STATUS] & FLAG_OV) != 0) == (type == INST_BOV), shortOffset);
        break;
    case INST_BRA:
        branch(true, longOffset);
        break;
    case INST_RCALL:
        // The return address has to be pushed before branch() moves cPc.
        if (!push(cPc, fault))
            return false;
        branch(true, longOffset);
        break;
    case INST_GOTO:
        // The words hold a word address, with its low 8 bits in the first: w2 0x012 and o1 0x34
        // make 0x1234, doubled to byte address 0x2468.
        cPc = (static_cast<uint32_t>(w2) << 8 | o1) << 1;
        break;
    case INST_CALL:
        if (!push(cPc, fault))
            return false;
        // The fast form saves W, STATUS and BSR for a RETURN with its own fast bit set.
        if (o2) {
            cShadowW = W;
            cShadowStatus = cData[sfr::STATUS];
            cShadowBsr = cData[sfr::BSR];
        }
        cPc = (static_cast<uint32_t>(w2) << 8 | o1) << 1;
        break;
    case INST_CALLW:
        if (!push(cPc, fault))
            return false;
        cPc = ((static_cast<uint32_t>(cData[sfr::PCLATU] & 0x1F) << 16) |
               (static_cast<uint32_t>(cData[sfr::PCLATH]) << 8) | W) & ~1u;
        cCycles += 1;
        break;
    case INST_RETURN:
    case INST_RETFIE:
    case INST_RETLW:
    case INST_ADDULNK:
    case INST_SUBULNK: {
        // These forms share the pop and differ in what surrounds it: RETLW loads W, and ADDULNK
        // and SUBULNK adjust FSR2, which releases a stack frame as part of the return.
        if (type == INST_RETLW)
            W = static_cast<uint8_t>(o1);
        if (type == INST_ADDULNK)
            setFsr(2, static_cast<uint16_t>(fsr(2) + o1));
        if (type == INST_SUBULNK)
            setFsr(2, static_cast<uint16_t>(fsr(2) - o1));
        uint32_t to = 0;
        if (!pop(to, fault))
            return false;
        cPc = to;
        cCycles += 1;
        // The restore bypasses writePlain(), which is harmless because the shadows were copied
        // from registers already masked.
        if ((type == INST_RETURN || type == INST_RETFIE) && o1) {
            W = cShadowW;
            cData[sfr::STATUS] = cShadowStatus;
            cData[sfr::BSR] = cShadowBsr;
        }
        // INTCON is not among the shadows, so the enable that takeInterrupt() cleared is set again
        // here.
        if (type == INST_RETFIE)
            returnFromInterrupt();
        break;
    }
    case INST_PUSH:
        // Pushes the address of the next instruction without jumping; POP below likewise drops an
        // entry without going to it.
        if (!push(cPc, fault))
            return false;
        break;
    case INST_POP: {
        uint32_t dropped = 0;
        if (!pop(dropped, fault))
            return false;
        break;
    }

    case INST_NOP:
    // A second word reached on its own, for instance by a jump into the middle of an instruction,
    // runs as a one-cycle no-operation.
    case INST_WORD2:
    case INST_CLRWDT:
        break;
    default:
        fault = where((std::string(getInstName(type)) + " is not modelled").c_str(), at);
        // Puts the program counter back on the instruction that failed, so it agrees with the
        // address in the fault text.
        cPc = at;
        return false;
    }
    return true;
}

} // namespace e2e
