// A model of the Rusk core for the end-to-end bench: it executes the program
// image that kv2hex writes, instruction by instruction, with the data memory,
// the special-function registers the compiler names, the return stack, the
// interrupt logic and two timers.
//
// What is modelled:
// - every Rusk instruction the compiler, its inline assembly and the start-up
//   emit, the extended set included (ADDFSR, SUBFSR, ADDULNK, SUBULNK, MOVSF,
//   MOVSS, PUSHL, CALLW) and, in extended mode, the indexed literal-offset
//   addressing of access-bank operands below 0x60 ([FSR2 + f]);
// - STATUS C, DC, Z, OV and N as each instruction sets them: additions set
//   C on a carry out of bit 7 and DC out of bit 3; subtractions add the
//   complement, so C and DC are set when no borrow occurs;
// - 4096 bytes of banked data memory: a = 0 reaches the access bank (the
//   general-purpose bytes of bank 0 up to the device's access split and the
//   registers above it, from 0xF00 + split + 1), a = 1 the bank in BSR;
// - FSR0-2 with INDF, POSTINC, POSTDEC, PREINC and PLUSW (one access, one
//   pointer update, even for read-modify-write instructions), PROD, TBLPTR
//   and TABLAT with table reads (and writes) of program memory, PCL with the
//   PCLATH/PCLATU latches, the 31-entry return stack with TOS and STKPTR,
//   the fast-return shadow registers;
// - two-word instructions and skips (a skipped two-word instruction is
//   skipped whole);
// - interrupts, taken between instructions (never inside a two-word
//   instruction or between a skip and what it skips): the sources are
//   Timer0's overflow (TMR0IF), INT0IF and RBIF, which a program can only
//   set itself, and the eight flags of PIR1, of which Timer1's overflow
//   sets TMR1IF and the program the others; each has its enable bit
//   (INTCON, PIE1) and, but INT0 which is always high, its priority bit
//   (INTCON2, IPR1). With RCON's IPEN clear every interrupt goes to 0x08
//   when GIE is set, PIR1's only when PEIE is set too; with IPEN set a
//   high-priority one goes to 0x08 when GIEH is set, a low-priority one
//   to 0x18 when GIEH and GIEL are. Taking an interrupt pushes the return
//   address, loads the shadow registers with W, STATUS and BSR (over what a
//   lower-priority interrupt put there), clears GIE/GIEH (for 0x08) or
//   GIEL (for 0x18) and takes two cycles, as a call does. RETFIE sets GIE
//   with IPEN clear; with IPEN set GIEH when it is clear (the return from a
//   high-priority interrupt), else GIEL. A flag still set after RETFIE
//   takes the interrupt again before the next instruction. The model
//   counts the interrupts it takes at each vector;
// - Timer0 (T0CON, TMR0L, TMR0H) on the instruction clock (T0CS clear),
//   8-bit or 16-bit, with its prescaler of 1:2 to 1:256 (PSA clear): in
//   16-bit mode TMR0H is a buffer that a read of TMR0L loads with the
//   counter's high byte and a write of TMR0L copies into it; a write of
//   TMR0L clears the prescaler, and neither the writing instruction's
//   cycles nor the two after it count;
// - Timer1 (T1CON, TMR1L, TMR1H) on the instruction clock (TMR1CS clear)
//   with its prescaler of 1:1 to 1:8; with RD16 set TMR1H is a buffer as
//   Timer0's, with RD16 clear it is the counter's high byte; a write of
//   either byte clears the prescaler.
// Cycle counts follow the usual rule: one per instruction word executed, two
// for a taken branch, a call, a return and a table access, one more for each
// skipped word.
//
// At power-on T0CON reads 0xFF (Timer0 on its T0CKI pin, which the model
// never clocks), INTCON2 0xF5 and IPR1 0xFF (every priority high); the
// other registers and all data memory are cleared.
//
// Not modelled: the other peripherals and interrupt sources (INTCON3,
// PIR2 and what sets INT0IF and RBIF), RCON's bits but IPEN, the external
// clock inputs of the timers, Timer1's oscillator, the watchdog, sleep and
// flash erase. An instruction outside the model (SLEEP, RESET, HALT, TRAP,
// TRET, an invalid word) ends the run as a fault, as do stack overflow
// (a call's or an interrupt's) and underflow.
#ifndef E2E_RUSKCORE_H
#define E2E_RUSKCORE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace e2e {

// Data addresses of the special-function registers.
namespace sfr {
enum : uint16_t {
    PIE1 = 0xF9D, PIR1 = 0xF9E, IPR1 = 0xF9F,
    T1CON = 0xFCD, TMR1L = 0xFCE, TMR1H = 0xFCF,
    RCON = 0xFD0,
    T0CON = 0xFD5, TMR0L = 0xFD6, TMR0H = 0xFD7,
    STATUS = 0xFD8,
    FSR2L = 0xFD9, FSR2H = 0xFDA, PLUSW2 = 0xFDB, PREINC2 = 0xFDC, POSTDEC2 = 0xFDD,
    POSTINC2 = 0xFDE, INDF2 = 0xFDF,
    BSR = 0xFE0,
    FSR1L = 0xFE1, FSR1H = 0xFE2, PLUSW1 = 0xFE3, PREINC1 = 0xFE4, POSTDEC1 = 0xFE5,
    POSTINC1 = 0xFE6, INDF1 = 0xFE7,
    WREG = 0xFE8,
    FSR0L = 0xFE9, FSR0H = 0xFEA, PLUSW0 = 0xFEB, PREINC0 = 0xFEC, POSTDEC0 = 0xFED,
    POSTINC0 = 0xFEE, INDF0 = 0xFEF,
    INTCON2 = 0xFF1, INTCON = 0xFF2,
    PRODL = 0xFF3, PRODH = 0xFF4, TABLAT = 0xFF5,
    TBLPTRL = 0xFF6, TBLPTRH = 0xFF7, TBLPTRU = 0xFF8,
    PCL = 0xFF9, PCLATH = 0xFFA, PCLATU = 0xFFB,
    STKPTR = 0xFFC, TOSL = 0xFFD, TOSH = 0xFFE, TOSU = 0xFFF,
};
} // namespace sfr

// The address of a register by its name, the multi-byte registers (FSR0-2,
// PROD, TBLPTR, TOS) at their low byte; false for an unknown name.
bool sfrAddress(const std::string &name, uint16_t &address);

// STATUS bits.
enum : uint8_t { FLAG_C = 0x01, FLAG_DC = 0x02, FLAG_Z = 0x04, FLAG_OV = 0x08, FLAG_N = 0x10 };

// Bits of the interrupt and timer registers.
namespace bit {
enum : uint8_t {
    // INTCON
    GIE = 0x80, GIEH = 0x80, PEIE = 0x40, GIEL = 0x40, TMR0IE = 0x20, INT0IE = 0x10,
    RBIE = 0x08, TMR0IF = 0x04, INT0IF = 0x02, RBIF = 0x01,
    // INTCON2
    TMR0IP = 0x04, RBIP = 0x01,
    // RCON
    IPEN = 0x80,
    // PIR1, PIE1, IPR1
    TMR1IF = 0x01, TMR1IE = 0x01, TMR1IP = 0x01,
    // T0CON: on, 8-bit, T0CKI clock, prescaler not assigned, prescale
    TMR0ON = 0x80, T08BIT = 0x40, T0CS = 0x20, PSA = 0x08, T0PS = 0x07,
    // T1CON: 16-bit access, prescale, external clock, on
    RD16 = 0x80, T1CKPS = 0x30, TMR1CS = 0x02, TMR1ON = 0x01,
};
} // namespace bit

// Program memory contents: byte address to byte; absent bytes read as 0xFF
// (erased).
struct ProgramImage {
    std::map<uint32_t, uint8_t> bytes;
    uint8_t at(uint32_t address) const;
};

// Reads an Intel HEX file (data, end-of-file, extended segment and extended
// linear address records). False with a message for a missing file, a
// malformed record, a bad checksum or a missing end record.
bool loadIntelHex(const std::string &path, ProgramImage &image, std::string &error);

class RuskCore {
public:
    static const uint32_t PROGRAM_BYTES = 0x200000;  // 21-bit program counter
    static const unsigned DATA_BYTES = 4096;
    static const unsigned STACK_DEPTH = 31;

    static const uint32_t HIGH_VECTOR = 0x08, LOW_VECTOR = 0x18;

    enum class Outcome { Stopped, CycleLimit, Fault };
    struct Result {
        Outcome outcome = Outcome::Fault;
        uint64_t cycles = 0;
        std::string fault;  // the reason of a fault, with the address
        // Interrupts taken since reset at 0x08 (high priority, or every
        // interrupt with IPEN clear) and at 0x18 (low priority).
        uint64_t highInterrupts = 0, lowInterrupts = 0;
    };

    // `extended`: the extended instruction set is enabled (indexed
    // addressing, the eight extended instructions). `accessSplit`: the last
    // access-bank offset that reaches bank 0, as the device data gives it
    // (0x5F or 0x7F); the offsets above it reach the registers.
    RuskCore(bool extended, uint8_t accessSplit);

    // Enables or disables the extended instruction set, as the device's
    // extended-mode configuration setting does at power-on.
    void setExtended(bool extended) { cExtended = extended; }
    bool extended() const { return cExtended; }
    uint8_t accessSplit() const { return cAccessSplit; }

    void load(const ProgramImage &image);
    void setProgramWord(uint32_t address, uint16_t word);

    // Power-on state: PC 0, empty return stack, data memory cleared but
    // the registers with other power-on values (see above), timers and
    // interrupt counts at zero.
    void reset();

    // Runs until PC reaches `stopAddress` (before executing it), until
    // `cycleLimit` cycles have passed or until a fault.
    Result run(uint32_t stopAddress, uint64_t cycleLimit);
    // Takes a pending interrupt that is enabled, or else executes one
    // instruction; false with `fault` set on a fault.
    bool step(std::string &fault);

    uint32_t pc() const { return cPc; }
    void setPc(uint32_t pc) { cPc = pc & (PROGRAM_BYTES - 1); }
    uint64_t cycles() const { return cCycles; }
    uint8_t w() const { return cData[sfr::WREG]; }
    uint8_t status() const { return cData[sfr::STATUS] & 0x1F; }
    unsigned stackDepth() const { return cSp; }
    // The return address on top of the return stack (0 when empty).
    uint32_t topOfStack() const { return cStack[cSp]; }
    uint64_t highInterrupts() const { return cInterrupts[0]; }
    uint64_t lowInterrupts() const { return cInterrupts[1]; }
    // The timers' counters, high byte the counter's own (not the TMRnH
    // buffer).
    uint16_t timer0() const;
    uint16_t timer1() const;
    // The shadow registers a fast call or an interrupt last loaded.
    uint8_t shadowW() const { return cShadowW; }
    uint8_t shadowStatus() const { return cShadowStatus; }
    uint8_t shadowBsr() const { return cShadowBsr; }

    // Plain data memory, without the side effects of the indirect registers.
    uint8_t data(uint16_t address) const { return cData[address & 0xFFF]; }
    void setData(uint16_t address, uint8_t value) { cData[address & 0xFFF] = value; }
    // `size` bytes from `address`, lowest first, as an unsigned number.
    uint32_t dataValue(uint16_t address, unsigned size) const;

    uint8_t programByte(uint32_t address) const;

private:
    // A data location as an instruction reaches it: the physical address
    // (or none for an indirect access through an indirect register), and the
    // pointer update a POSTINC or POSTDEC access leaves to do.
    struct Ref {
        int address = -1;
        int fsr = -1;
        int post = 0;
    };

    uint16_t fileAddress(uint8_t f, unsigned a) const;
    Ref ref(uint16_t address);
    uint8_t read(const Ref &r);
    void write(const Ref &r, uint8_t value);
    void finish(const Ref &r);
    uint8_t readPlain(uint16_t address);
    void writePlain(uint16_t address, uint8_t value);

    uint16_t fsr(int n) const;
    void setFsr(int n, uint16_t value);
    uint32_t tblptr() const;
    void setTblptr(uint32_t value);

    bool push(uint32_t address, std::string &fault);
    bool pop(uint32_t &address, std::string &fault);

    void setFlags(uint8_t mask, uint8_t values);
    uint8_t add(uint8_t a, uint8_t b, unsigned carryIn);
    void setZN(uint8_t value);

    bool execute(uint16_t word, std::string &fault);
    bool skipNext();
    bool takeInterrupt(bool &taken, std::string &fault);
    void returnFromInterrupt();
    void tick(uint64_t cycles);
    void tickTimer0(uint64_t cycles);
    void tickTimer1(uint64_t cycles);

    bool cExtended;
    uint8_t cAccessSplit;
    std::vector<uint8_t> cProgram;
    std::map<uint32_t, uint8_t> cHighProgram;  // configuration and id space
    std::vector<uint8_t> cData;
    uint32_t cStack[STACK_DEPTH + 1];
    unsigned cSp = 0;
    bool cStackFull = false, cStackUnderflow = false;
    uint8_t cShadowW = 0, cShadowStatus = 0, cShadowBsr = 0;
    uint32_t cPc = 0;
    uint64_t cCycles = 0;
    uint64_t cInterrupts[2] = {0, 0};  // taken at 0x08, at 0x18
    // The timers: the counters' high bytes (TMRnH is a buffer where the
    // mode says so), the prescalers' counts, and Timer0's pause after a
    // write of TMR0L.
    uint8_t cTmr0High = 0, cTmr1High = 0;
    unsigned cTmr0Prescale = 0, cTmr1Prescale = 0;
    unsigned cTmr0Inhibit = 0;
    bool cTmr0Written = false;
};

} // namespace e2e

#endif
