// Register and math-library symbols.
#include "regsym.h"

#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "machine_state.h"
#include "sym.h"
#include "sym_env.h"
#include "trn_driver.h"
#include "type.h"
#include "unit.h"

#define REGSYM_DEFINE(name) symbol_t *name##sym = nullptr;
REGSYM_REGISTERS(REGSYM_DEFINE)
REGSYM_MATH(REGSYM_DEFINE)
#undef REGSYM_DEFINE

symbol_t *StackSym = nullptr;
symbol_t *RETVALsym = nullptr;
#ifndef KVCC_TRADITIONAL
symbol_t *pow2x16sym = nullptr;
#else
#define REGSYM_DEFINE_PAIR(name, global) symbol_t *global##sym = nullptr;
REGSYM_MATH_REGISTERS(REGSYM_DEFINE_PAIR)
REGSYM_MATH_ROUTINES(REGSYM_DEFINE_PAIR)
#undef REGSYM_DEFINE_PAIR
symbol_t *FPFLAGSsym = nullptr;
symbol_t *FPFLAGSbitssym = nullptr;
#endif

symbol_t *TBLPTRDEREFsym = nullptr;

namespace {

enum { CHAR_T, INT_T, SHORTLONG_T };
enum { VOL_KEEP, VOL_SET, VOL_CLEAR };

struct register_def_t {
    const char *name;
    symbol_t **global;
    int base;       // CHAR_T, INT_T, SHORTLONG_T
    int banked;     // 1: banked RAM (far), 0: access bank (near)
    int keep_sign;  // 1: the signed bit stays as in the base type
    int volatility; // VOL_KEEP, VOL_SET, VOL_CLEAR
};

const register_def_t s_registers[] = {
    {"BSR", &BSRsym, CHAR_T, 0, 0, VOL_KEEP},
    {"STATUS", &STATUSsym, CHAR_T, 0, 0, VOL_CLEAR},
    {"WREG", &WREGsym, CHAR_T, 0, 0, VOL_KEEP},
    {"FSR0", &FSR0sym, INT_T, 0, 0, VOL_KEEP},
    {"FSR0L", &FSR0Lsym, CHAR_T, 0, 0, VOL_KEEP},
    {"FSR0H", &FSR0Hsym, CHAR_T, 0, 0, VOL_KEEP},
    {"INDF0", &INDF0sym, CHAR_T, 0, 0, VOL_CLEAR},
    {"PREINC0", &PREINC0sym, CHAR_T, 0, 0, VOL_SET},
    {"POSTINC0", &POSTINC0sym, CHAR_T, 0, 0, VOL_SET},
    {"POSTDEC0", &POSTDEC0sym, CHAR_T, 0, 0, VOL_SET},
    {"FSR1", &FSR1sym, INT_T, 0, 0, VOL_KEEP},
    {"FSR1L", &FSR1Lsym, CHAR_T, 0, 0, VOL_KEEP},
    {"FSR1H", &FSR1Hsym, CHAR_T, 0, 0, VOL_KEEP},
    {"INDF1", &INDF1sym, CHAR_T, 0, 0, VOL_CLEAR},
    {"POSTDEC1", &POSTDEC1sym, CHAR_T, 0, 0, VOL_SET},
    {"PREINC1", &PREINC1sym, CHAR_T, 0, 0, VOL_SET},
    {"POSTINC1", &POSTINC1sym, CHAR_T, 0, 0, VOL_SET},
    {"FSR2", &FSR2sym, INT_T, 0, 0, VOL_KEEP},
    {"FSR2L", &FSR2Lsym, CHAR_T, 0, 0, VOL_KEEP},
    {"FSR2H", &FSR2Hsym, CHAR_T, 0, 0, VOL_KEEP},
    {"INDF2", &INDF2sym, CHAR_T, 0, 0, VOL_CLEAR},
    {"PREINC2", &PREINC2sym, CHAR_T, 0, 0, VOL_SET},
    {"POSTINC2", &POSTINC2sym, CHAR_T, 0, 0, VOL_SET},
    {"POSTDEC2", &POSTDEC2sym, CHAR_T, 0, 0, VOL_SET},
    {"PLUSW0", &PLUSW0sym, CHAR_T, 0, 0, VOL_SET},
    {"PLUSW1", &PLUSW1sym, CHAR_T, 0, 0, VOL_SET},
    {"PLUSW2", &PLUSW2sym, CHAR_T, 0, 0, VOL_SET},
    {"PROD", &PRODsym, INT_T, 0, 0, VOL_KEEP},
    {"PRODL", &PRODLsym, CHAR_T, 0, 0, VOL_KEEP},
    {"PRODH", &PRODHsym, CHAR_T, 0, 0, VOL_KEEP},
    {"TBLPTR", &TBLPTRsym, SHORTLONG_T, 0, 0, VOL_SET},
    {"TBLPTRL", &TBLPTRLsym, CHAR_T, 0, 0, VOL_SET},
    {"TBLPTRH", &TBLPTRHsym, CHAR_T, 0, 0, VOL_SET},
    {"TBLPTRU", &TBLPTRUsym, CHAR_T, 0, 0, VOL_SET},
    {"TABLAT", &TABLATsym, CHAR_T, 0, 0, VOL_SET},
    {"PCL", &PCLsym, CHAR_T, 0, 0, VOL_SET},
    {"PCLATH", &PCLATHsym, CHAR_T, 0, 0, VOL_SET},
    {"PCLATU", &PCLATUsym, CHAR_T, 0, 0, VOL_SET},
    {"TOS", &TOSsym, SHORTLONG_T, 0, 0, VOL_CLEAR},
    {"STKPTR", &STKPTRsym, CHAR_T, 0, 0, VOL_SET},
    {"_stack", &StackSym, CHAR_T, 1, 1, VOL_KEEP},
#ifndef KVCC_TRADITIONAL
    {"__RETVAL0", &RETVALsym, CHAR_T, 1, 1, VOL_KEEP},
#else
#define REGSYM_MATH_REGISTER_ENTRY(name, global) {"__" #name, &global##sym, CHAR_T, 0, 0, VOL_KEEP},
    REGSYM_MATH_REGISTERS(REGSYM_MATH_REGISTER_ENTRY)
#undef REGSYM_MATH_REGISTER_ENTRY
    {"__FPFLAGS", &FPFLAGSsym, CHAR_T, 0, 1, VOL_KEEP},
#endif
};

struct math_def_t {
    const char *name;
    symbol_t **global;
};

#ifndef KVCC_TRADITIONAL
#define REGSYM_MATH_ENTRY(name) {#name, &name##sym},
const math_def_t s_math[] = {REGSYM_MATH(REGSYM_MATH_ENTRY){"__pow2x16", &pow2x16sym}};
#undef REGSYM_MATH_ENTRY
#else
#define REGSYM_MATH_ENTRY(name, global) {#name, &global##sym},
const math_def_t s_math[] = {REGSYM_MATH_ROUTINES(REGSYM_MATH_ENTRY)};
#undef REGSYM_MATH_ENTRY
#endif

// The basic type a register's type is copied from: plain char is signed as
// the command line says, int and short long are signed.
type_t *s_base_type(int base)
{
    type_t *t = type_create();
    t->type = BASIC_TYPE;
    t->data.basic.base = base == CHAR_T ? BT_CHAR : BT_INT;
    t->data.basic.is_signed = base == CHAR_T ? (sym_env_plain_char_signed() ? 1 : 0) : 1;
    t->data.basic.is_short = base != CHAR_T;
    t->data.basic.is_long = base == SHORTLONG_T;
    return t;
}

#ifdef KVCC_TRADITIONAL
// The structure type of "__FPFLAGSbits": eight one-bit members IOV FOV FUN
// FDZ NAN DOM RND SAT at bits 0 to 7 of byte 0, under a compiler-made tag.
type_t *s_define_fpflagsbits_type()
{
    static const char *const kBits[] = {"IOV", "FOV", "FUN", "FDZ", "NAN", "DOM", "RND", "SAT"};
    type_t *t = type_create();
    t->type = SUE_TYPE;
    t->is_volatile = 1;
    t->location = RAM_LOC;
    t->range = NEAR_RANGE;
    char name[64];
    sym_get_fake_tag_name(name, sizeof name);
    tag_t *tag = sym_declare_tag(name, STRUCT_TAG);
    tagdef_t *fpflags_tag = static_cast<tagdef_t *>(std::calloc(1, sizeof(tagdef_t)));
    KV_ASSERT(fpflags_tag);
    fpflags_tag->type = STRUCT_TAG;
    // The members share byte 0, so the structure is one byte long.
    fpflags_tag->size = 1;
    type_t *bit = s_base_type(CHAR_T);
    bit->data.basic.is_signed = 0;
    bit->location = RAM_LOC;
    bit->range = trnGetDefaultRange(RAM_LOC);
    bit->data.basic.is_bitfield = 1;
    bit->data.basic.bit_size = 1;
    member_t **link = &fpflags_tag->members;
    for (int i = 0; i < 8; i++) {
        member_t *member = static_cast<member_t *>(std::calloc(1, sizeof(member_t)));
        KV_ASSERT(member);
        member->name = strdup(kBits[i]);
        member->offset = 0;
        member->is_bitfield = 1;
        member->bit_offset = i;
        member->bit_size = 1;
        member->type = type_copy(bit);
        member->type->data.basic.bit_offset = i;
        *link = member;
        link = &member->next;
    }
    type_free(bit);
    tag->type = fpflags_tag;
    t->data.sue.tag = tag;
    return t;
}
#endif

} // namespace

void genInitSymbols(unit_t &u)
{
    TBLPTRDEREFsym = &u.machine->tblptr_deref;
    for (const register_def_t &r : s_registers) {
        type_t *t = s_base_type(r.base);
        t->location = RAM_LOC;
        t->range = r.banked ? FAR_RANGE : NEAR_RANGE;
        if (!r.keep_sign)
            t->data.basic.is_signed = 0;
        if (r.volatility == VOL_SET)
            t->is_volatile = 1;
        else if (r.volatility == VOL_CLEAR)
            t->is_volatile = 0;
        symbol_t *sym = sym_create_symbol(r.name, t, EXTERNAL_LINKAGE, SC_EXTERN);
        sym_declare_symbol(sym, 1, 0, nullptr);
        *r.global = sym;
    }
#ifdef KVCC_TRADITIONAL
    FPFLAGSbitssym = sym_create_symbol("__FPFLAGSbits", s_define_fpflagsbits_type(), EXTERNAL_LINKAGE,
                                       SC_EXTERN);
    sym_declare_symbol(FPFLAGSbitssym, 1, 0, nullptr);
#endif

    // One function type for the routines; each routine gets its own copy.
    type_t *ret = type_create();
    ret->type = BASIC_TYPE;
    ret->data.basic.base = BT_VOID;
    ret->location = RAM_LOC;
    type_t *fn = type_create();
    fn->type = FUNCTION_TYPE;
    fn->location = ROM_LOC;
#ifndef KVCC_TRADITIONAL
    ret->range = FAR_RANGE;
    fn->range = get_default_rom_range();
#else
    ret->range = trnGetDefaultRange(RAM_LOC);
    fn->range = trnGetDefaultRange(ROM_LOC);
#endif
    fn->next = ret;
    for (const math_def_t &m : s_math) {
        symbol_t *sym = sym_create_symbol(m.name, type_copy(fn), EXTERNAL_LINKAGE, SC_EXTERN);
        sym_declare_symbol(sym, 1, 0, nullptr);
        *m.global = sym;
    }
    type_free(fn);
}

// One of the math-library routine symbols.
static int s_is_routine(const symbol_t *sym)
{
    if (sym == nullptr)
        return 0;
    for (const math_def_t &m : s_math)
        if (*m.global == sym)
            return 1;
    return 0;
}

#ifndef KVCC_TRADITIONAL
int s_is_math_symbol(const symbol_t *sym)
{
    return s_is_routine(sym);
}
#else
int s_is_math_symbol(const symbol_t *sym)
{
    if (sym == nullptr)
        return 0;
#define REGSYM_IS(name, global) || sym == global##sym
    return sym == FPFLAGSsym || sym == FPFLAGSbitssym REGSYM_MATH_REGISTERS(REGSYM_IS);
#undef REGSYM_IS
}

int s_is_math_function(const symbol_t *sym)
{
    return s_is_routine(sym);
}
#endif

int regsym_fsr_number(const symbol_t *sym)
{
    if (sym == nullptr)
        return -1;
    if (sym == FSR0sym || sym == FSR0Lsym || sym == FSR0Hsym)
        return 0;
    if (sym == FSR1sym || sym == FSR1Lsym || sym == FSR1Hsym)
        return 1;
    if (sym == FSR2sym || sym == FSR2Lsym || sym == FSR2Hsym)
        return 2;
    return -1;
}

void genInitSymbols()
{
    genInitSymbols(kvcc_unit());
}
