// Register and math-library symbols: the special-function registers that
// code generation names, and the run-time routines it calls. The unit's
// records of them (regsyms_t) are filled once per compilation by
// genInitSymbols; code recognises a register only by the identity of these records, never by its name, so a user
// variable that happens to be called "FSR1save" is an ordinary variable.
#ifndef COMPILER_REGSYM_H
#define COMPILER_REGSYM_H

struct symbol_t;
struct unit_t;

#define REGSYM_REGISTERS(X)                                                                        \
    X(BSR) X(STATUS) X(WREG)                                                                       \
    X(FSR0) X(FSR0L) X(FSR0H) X(INDF0) X(PREINC0) X(POSTINC0) X(POSTDEC0)                         \
    X(FSR1) X(FSR1L) X(FSR1H) X(INDF1) X(POSTDEC1) X(PREINC1) X(POSTINC1)                         \
    X(FSR2) X(FSR2L) X(FSR2H) X(INDF2) X(PREINC2) X(POSTINC2) X(POSTDEC2)                         \
    X(PLUSW0) X(PLUSW1) X(PLUSW2) X(PROD) X(PRODL) X(PRODH)                                        \
    X(TBLPTR) X(TBLPTRL) X(TBLPTRH) X(TBLPTRU) X(TABLAT) X(PCL) X(PCLATH) X(PCLATU)                \
    X(TOS) X(STKPTR)

// The extended build's math-library routines (and "__pow2x16",
// pow2x16sym).
#define REGSYM_MATH(X)                                                                             \
    X(__div08u) X(__div08s) X(__mod08u) X(__mod08s) X(__div16u) X(__div16s) X(__mod16u)            \
    X(__mod16s) X(__div24u) X(__div24s) X(__mod24u) X(__mod24s) X(__div32u) X(__div32s)            \
    X(__mod32u) X(__mod32s) X(__mul16) X(__mul24) X(__mul32) X(__addFP) X(__subFP) X(__mulFP)      \
    X(__divFP) X(__castFP32) X(__castFP24) X(__castFP16) X(__castFP08) X(__cast32sFP)             \
    X(__cast24sFP) X(__cast16sFP) X(__cast08sFP) X(__cast32uFP) X(__cast24uFP) X(__cast16uFP)     \
    X(__cast08uFP) X(__ltFP) X(__gtFP) X(__eqFP)

// The non-extended build's math library: its one-byte working registers (its section "MATH_DATA"),
// as (name without the "__", global without "sym"), in creation order;
// __FPFLAGS and __FPFLAGSbits follow them. A value of n bytes is named by
// its least significant register, and offsets 1 to n-1 reach the more
// significant ones, because the library lays the registers out as
//   __AARGB7 __AARGB6 ... __AARGB0 __AEXP   at rising addresses,
//   __REMB3 ... __REMB0                      on the bytes of __AARGB7 ... __AARGB4,
//   __BARGB3 __BARGB2 __BARGB1 __BARGB0 __BEXP at rising addresses.
// So a 2-, 3- or 4-byte operand is __AARGB1, __AARGB2 or __AARGB3 (B:
// __BARGBn, remainder: __REMBn); a float is __AARGB2 with __AEXP at
// offset 3; a product of two n-byte operands is addressed from __AARGB3,
// __AARGB5 or __AARGB7 (4, 6 or 8 bytes), a quotient is left where the
// first operand was and a remainder in the remainder registers of the
// operands' width.
#define REGSYM_MATH_REGISTERS(X)                                                                   \
    X(AEXP, AEXP) X(BEXP, BEXP)                                                                    \
    X(AARGB0, AARGB0) X(AARGB1, AARGB1) X(AARGB2, AARGB2) X(AARGB3, AARGB3)                        \
    X(AARGB4, AARGB4) X(AARGB5, AARGB5) X(AARGB6, AARGB6) X(AARGB7, AARGB7)                        \
    X(BARGB1, BARGB1) X(BARGB0, BARGB0) X(BARGB2, BARGB2) X(BARGB3, BARGB3)                        \
    X(REMB1, REMB1) X(REMB2, REMB2) X(REMB3, REMB3) X(REMB0, REMB0)                                \
    X(TEMP, TEMP) X(TEMPB0, TEMPB0) X(TEMPB1, TEMPB1) X(TEMPB2, TEMPB2) X(TEMPB3, TEMPB3)

// The math library's routines as (name, global without "sym"), in creation
// order. Each is reached by CALL and returns to the word after it; it takes
// its operands in the A registers (first) and the B registers (second) and
// leaves a result in the A registers and a remainder in the REMB registers.
// A signed division FXDnnnnS gives the quotient truncated towards zero and
// the remainder |a| mod |b|, negated when the operands' signs differ. C's
// remainder has the dividend's sign, so the code that takes a signed
// remainder negates the library's when the divisor is negative: -7 % 2 is
// -1, 7 % -2 is 1 and -7 % -2 is -1.
#define REGSYM_MATH_ROUTINES(X)                                                                    \
    X(FXD0808U, FXD0808U) X(FXD0808S, FXD0808S) X(FXD1616U, FXD1616U) X(FXD1616S, FXD1616S)        \
    X(FXD2424U, FXD2424U) X(FXD2424S, FXD2424S) X(FXD3232U, FXD3232U) X(FXD3232S, FXD3232S)        \
    X(FXM0808U, FXM0808U) X(FXM0808S, FXM0808S) X(FXM1616U, FXM1616U) X(FXM1616S, FXM1616S)        \
    X(FXM2424U, FXM2424U) X(FXM2424S, FXM2424S) X(FXM3232U, FXM3232U) X(FXM3232S, FXM3232S)        \
    X(FXM3232, FXM3232) X(FPA32, FPA32) X(FPS32, FPS32) X(FPM32, FPM32) X(FPD32, FPD32)            \
    X(INT3232, INT3232) X(INT3224, INT3224) X(INT3216, INT3216) X(INT3208, INT3208)                \
    X(FLO3232S, FLO3232S) X(FLO2432S, FLO2432S) X(FLO1632S, FLO1632S) X(FLO0832S, FLO0832S)        \
    X(FLO3232U, FLO3232U) X(FLO2432U, FLO2432U) X(FLO1632U, FLO1632U) X(FLO0832U, FLO0832U)        \
    X(TALTB32, TALT32) X(TALEB32, TALE32) X(TAGTB32, TAGT32) X(TAGEB32, TAGE32)                    \
    X(TAEQB32, TAEQ32) X(pow2x16, pow2x16)

// The register and math-library symbols of one compilation, in the unit's
// machine record (regsyms). Every field is a symbol of the unit's file
// scope, or null when this build has no such symbol: both builds keep every
// field, each makes its own math library's (the extended build's
// __RETVAL0 and routines, the non-extended build's registers and
// routines), and code that names the other build's fields runs only where
// that build's grammar selects it.
struct regsyms_t {
#define REGSYM_FIELD(name) symbol_t *name##sym = nullptr;
    REGSYM_REGISTERS(REGSYM_FIELD)
    REGSYM_MATH(REGSYM_FIELD)
#undef REGSYM_FIELD
    symbol_t *StackSym = nullptr;   // "_stack": declared, never referenced
    symbol_t *RETVALsym = nullptr;  // "__RETVAL0": the math library's 4-byte data
#define REGSYM_FIELD_PAIR(name, global) symbol_t *global##sym = nullptr;
    REGSYM_MATH_REGISTERS(REGSYM_FIELD_PAIR)
    REGSYM_MATH_ROUTINES(REGSYM_FIELD_PAIR) // pow2x16sym: "__pow2x16" of both builds
#undef REGSYM_FIELD_PAIR
    symbol_t *FPFLAGSsym = nullptr;     // "__FPFLAGS": the float routines' flags byte
    symbol_t *FPFLAGSbitssym = nullptr; // "__FPFLAGSbits": its bits IOV FOV FUN FDZ NAN DOM RND SAT
    // Program memory at TBLPTR as an operand location of the wider
    // routines; only its identity matters (a record of the unit's machine
    // record).
    symbol_t *TBLPTRDEREFsym = nullptr;
};

// The unit's register symbols (all null before genInitSymbols).
const regsyms_t &regsyms(const unit_t &u);

// Creates and declares every register and math-library symbol in the file
// scope of the unit (no code), and points the unit's regsyms at them.
void genInitSymbols(unit_t &u);

// True for the math registers (__AEXP ... __FPFLAGSbits, 25 symbols of the
// non-extended build; the extended build has none).
int s_is_math_symbol(const regsyms_t &R, const symbol_t *sym);
// True for the 39 math-library routine symbols of the build.
int s_is_math_function(const regsyms_t &R, const symbol_t *sym);

// FSR number (0-2) when the symbol is FSRn, FSRnL or FSRnH; else -1.
int regsym_fsr_number(const regsyms_t &R, const symbol_t *sym);

#endif
