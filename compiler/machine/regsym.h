// Register and math-library symbols: the special-function registers that
// code generation names, and the run-time routines it calls. The globals are
// filled once per compilation by genInitSymbols; code recognises a register
// only by the identity of these records, never by its name, so a user
// variable that happens to be called "FSR1save" is an ordinary variable.
#ifndef COMPILER_REGSYM_H
#define COMPILER_REGSYM_H

struct symbol_t;

#define REGSYM_REGISTERS(X)                                                                        \
    X(BSR) X(STATUS) X(WREG)                                                                       \
    X(FSR0) X(FSR0L) X(FSR0H) X(INDF0) X(PREINC0) X(POSTINC0) X(POSTDEC0)                         \
    X(FSR1) X(FSR1L) X(FSR1H) X(INDF1) X(POSTDEC1) X(PREINC1) X(POSTINC1)                         \
    X(FSR2) X(FSR2L) X(FSR2H) X(INDF2) X(PREINC2) X(POSTINC2) X(POSTDEC2)                         \
    X(PLUSW0) X(PLUSW1) X(PLUSW2) X(PROD) X(PRODL) X(PRODH)                                        \
    X(TBLPTR) X(TBLPTRL) X(TBLPTRH) X(TBLPTRU) X(TABLAT) X(PCL) X(PCLATH) X(PCLATU)                \
    X(TOS) X(STKPTR)

#define REGSYM_MATH(X)                                                                             \
    X(__div08u) X(__div08s) X(__mod08u) X(__mod08s) X(__div16u) X(__div16s) X(__mod16u)            \
    X(__mod16s) X(__div24u) X(__div24s) X(__mod24u) X(__mod24s) X(__div32u) X(__div32s)            \
    X(__mod32u) X(__mod32s) X(__mul16) X(__mul24) X(__mul32) X(__addFP) X(__subFP) X(__mulFP)      \
    X(__divFP) X(__castFP32) X(__castFP24) X(__castFP16) X(__castFP08) X(__cast32sFP)             \
    X(__cast24sFP) X(__cast16sFP) X(__cast08sFP) X(__cast32uFP) X(__cast24uFP) X(__cast16uFP)     \
    X(__cast08uFP) X(__ltFP) X(__gtFP) X(__eqFP)

#define REGSYM_DECLARE(name) extern symbol_t *name##sym;
REGSYM_REGISTERS(REGSYM_DECLARE)
REGSYM_MATH(REGSYM_DECLARE)
#undef REGSYM_DECLARE

extern symbol_t *StackSym;       // "_stack": declared, never referenced
extern symbol_t *RETVALsym;      // "__RETVAL0": the math library's 4-byte data
extern symbol_t *pow2x16sym;     // "__pow2x16"
// Program memory at TBLPTR as an operand location of the wider routines;
// only its identity matters.
extern symbol_t *TBLPTRDEREFsym;

// Creates and declares every register and math-library symbol in the file
// scope (no code).
void genInitSymbols();

// True for the 39 math-library routine symbols.
int s_is_math_symbol(const symbol_t *sym);

// FSR number (0-2) when the symbol is FSRn, FSRnL or FSRnH; else -1.
int regsym_fsr_number(const symbol_t *sym);

#endif
