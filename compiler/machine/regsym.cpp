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

namespace {

enum { CHAR_T, INT_T, SHORTLONG_T };
enum { VOL_KEEP, VOL_SET, VOL_CLEAR };

struct register_def_t {
    const char *name;
    symbol_t *regsyms_t::*global;
    int base;       // CHAR_T, INT_T, SHORTLONG_T
    int banked;     // 1: banked RAM (far), 0: access bank (near)
    int keep_sign;  // 1: the signed bit stays as in the base type
    int volatility; // VOL_KEEP, VOL_SET, VOL_CLEAR
};

const register_def_t s_registers[] = {
    {"BSR", &regsyms_t::BSRsym, CHAR_T, 0, 0, VOL_KEEP},
    {"STATUS", &regsyms_t::STATUSsym, CHAR_T, 0, 0, VOL_CLEAR},
    {"WREG", &regsyms_t::WREGsym, CHAR_T, 0, 0, VOL_KEEP},
    {"FSR0", &regsyms_t::FSR0sym, INT_T, 0, 0, VOL_KEEP},
    {"FSR0L", &regsyms_t::FSR0Lsym, CHAR_T, 0, 0, VOL_KEEP},
    {"FSR0H", &regsyms_t::FSR0Hsym, CHAR_T, 0, 0, VOL_KEEP},
    {"INDF0", &regsyms_t::INDF0sym, CHAR_T, 0, 0, VOL_CLEAR},
    {"PREINC0", &regsyms_t::PREINC0sym, CHAR_T, 0, 0, VOL_SET},
    {"POSTINC0", &regsyms_t::POSTINC0sym, CHAR_T, 0, 0, VOL_SET},
    {"POSTDEC0", &regsyms_t::POSTDEC0sym, CHAR_T, 0, 0, VOL_SET},
    {"FSR1", &regsyms_t::FSR1sym, INT_T, 0, 0, VOL_KEEP},
    {"FSR1L", &regsyms_t::FSR1Lsym, CHAR_T, 0, 0, VOL_KEEP},
    {"FSR1H", &regsyms_t::FSR1Hsym, CHAR_T, 0, 0, VOL_KEEP},
    {"INDF1", &regsyms_t::INDF1sym, CHAR_T, 0, 0, VOL_CLEAR},
    {"POSTDEC1", &regsyms_t::POSTDEC1sym, CHAR_T, 0, 0, VOL_SET},
    {"PREINC1", &regsyms_t::PREINC1sym, CHAR_T, 0, 0, VOL_SET},
    {"POSTINC1", &regsyms_t::POSTINC1sym, CHAR_T, 0, 0, VOL_SET},
    {"FSR2", &regsyms_t::FSR2sym, INT_T, 0, 0, VOL_KEEP},
    {"FSR2L", &regsyms_t::FSR2Lsym, CHAR_T, 0, 0, VOL_KEEP},
    {"FSR2H", &regsyms_t::FSR2Hsym, CHAR_T, 0, 0, VOL_KEEP},
    {"INDF2", &regsyms_t::INDF2sym, CHAR_T, 0, 0, VOL_CLEAR},
    {"PREINC2", &regsyms_t::PREINC2sym, CHAR_T, 0, 0, VOL_SET},
    {"POSTINC2", &regsyms_t::POSTINC2sym, CHAR_T, 0, 0, VOL_SET},
    {"POSTDEC2", &regsyms_t::POSTDEC2sym, CHAR_T, 0, 0, VOL_SET},
    {"PLUSW0", &regsyms_t::PLUSW0sym, CHAR_T, 0, 0, VOL_SET},
    {"PLUSW1", &regsyms_t::PLUSW1sym, CHAR_T, 0, 0, VOL_SET},
    {"PLUSW2", &regsyms_t::PLUSW2sym, CHAR_T, 0, 0, VOL_SET},
    {"PROD", &regsyms_t::PRODsym, INT_T, 0, 0, VOL_KEEP},
    {"PRODL", &regsyms_t::PRODLsym, CHAR_T, 0, 0, VOL_KEEP},
    {"PRODH", &regsyms_t::PRODHsym, CHAR_T, 0, 0, VOL_KEEP},
    {"TBLPTR", &regsyms_t::TBLPTRsym, SHORTLONG_T, 0, 0, VOL_SET},
    {"TBLPTRL", &regsyms_t::TBLPTRLsym, CHAR_T, 0, 0, VOL_SET},
    {"TBLPTRH", &regsyms_t::TBLPTRHsym, CHAR_T, 0, 0, VOL_SET},
    {"TBLPTRU", &regsyms_t::TBLPTRUsym, CHAR_T, 0, 0, VOL_SET},
    {"TABLAT", &regsyms_t::TABLATsym, CHAR_T, 0, 0, VOL_SET},
    {"PCL", &regsyms_t::PCLsym, CHAR_T, 0, 0, VOL_SET},
    {"PCLATH", &regsyms_t::PCLATHsym, CHAR_T, 0, 0, VOL_SET},
    {"PCLATU", &regsyms_t::PCLATUsym, CHAR_T, 0, 0, VOL_SET},
    {"TOS", &regsyms_t::TOSsym, SHORTLONG_T, 0, 0, VOL_CLEAR},
    {"STKPTR", &regsyms_t::STKPTRsym, CHAR_T, 0, 0, VOL_SET},
    {"_stack", &regsyms_t::StackSym, CHAR_T, 1, 1, VOL_KEEP},
#ifndef KVCC_TRADITIONAL
    {"__RETVAL0", &regsyms_t::RETVALsym, CHAR_T, 1, 1, VOL_KEEP},
#else
#define REGSYM_MATH_REGISTER_ENTRY(name, global) {"__" #name, &regsyms_t::global##sym, CHAR_T, 0, 0, VOL_KEEP},
    REGSYM_MATH_REGISTERS(REGSYM_MATH_REGISTER_ENTRY)
#undef REGSYM_MATH_REGISTER_ENTRY
    {"__FPFLAGS", &regsyms_t::FPFLAGSsym, CHAR_T, 0, 1, VOL_KEEP},
#endif
};

struct math_def_t {
    const char *name;
    symbol_t *regsyms_t::*global;
};

#ifndef KVCC_TRADITIONAL
#define REGSYM_MATH_ENTRY(name) {#name, &regsyms_t::name##sym},
const math_def_t s_math[] = {REGSYM_MATH(REGSYM_MATH_ENTRY){"__pow2x16", &regsyms_t::pow2x16sym}};
#undef REGSYM_MATH_ENTRY
#else
#define REGSYM_MATH_ENTRY(name, global) {#name, &regsyms_t::global##sym},
const math_def_t s_math[] = {REGSYM_MATH_ROUTINES(REGSYM_MATH_ENTRY)};
#undef REGSYM_MATH_ENTRY
#endif

// The basic type a register's type is copied from: plain char is signed as
// the command line says, int and short long are signed.
type_t *s_base_type(unit_t &u, int base)
{
    type_t *t = type_create(u);
    t->type = BASIC_TYPE;
    t->data.basic.base = base == CHAR_T ? BT_CHAR : BT_INT;
    t->data.basic.is_signed = base == CHAR_T ? (sym_env_plain_char_signed(u) ? 1 : 0) : 1;
    t->data.basic.is_short = base != CHAR_T;
    t->data.basic.is_long = base == SHORTLONG_T;
    return t;
}

#ifdef KVCC_TRADITIONAL
// The structure type of "__FPFLAGSbits": eight one-bit members IOV FOV FUN
// FDZ NAN DOM RND SAT at bits 0 to 7 of byte 0, under a compiler-made tag.
type_t *s_define_fpflagsbits_type(unit_t &u)
{
    static const char *const kBits[] = {"IOV", "FOV", "FUN", "FDZ", "NAN", "DOM", "RND", "SAT"};
    type_t *t = type_create(u);
    t->type = SUE_TYPE;
    t->is_volatile = 1;
    t->location = RAM_LOC;
    t->range = NEAR_RANGE;
    char name[64];
    sym_get_fake_tag_name(u, name, sizeof name);
    tag_t *tag = sym_declare_tag(u, name, STRUCT_TAG);
    tagdef_t *fpflags_tag = static_cast<tagdef_t *>(std::calloc(1, sizeof(tagdef_t)));
    KV_ASSERT(fpflags_tag);
    fpflags_tag->type = STRUCT_TAG;
    // The members share byte 0, so the structure is one byte long.
    fpflags_tag->size = 1;
    type_t *bit = s_base_type(u, CHAR_T);
    bit->data.basic.is_signed = 0;
    bit->location = RAM_LOC;
    bit->range = trnGetDefaultRange(u, RAM_LOC);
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
        member->type = type_copy(u, bit);
        member->type->data.basic.bit_offset = i;
        *link = member;
        link = &member->next;
    }
    type_free(u, bit);
    tag->type = fpflags_tag;
    t->data.sue.tag = tag;
    return t;
}
#endif

} // namespace

const regsyms_t &regsyms(const unit_t &u)
{
    return u.machine->regs;
}

void genInitSymbols(unit_t &u)
{
    regsyms_t &R = u.machine->regs;
    R = regsyms_t{};
    R.TBLPTRDEREFsym = &u.machine->tblptr_deref;
    for (const register_def_t &r : s_registers) {
        type_t *t = s_base_type(u, r.base);
        t->location = RAM_LOC;
        t->range = r.banked ? FAR_RANGE : NEAR_RANGE;
        if (!r.keep_sign)
            t->data.basic.is_signed = 0;
        if (r.volatility == VOL_SET)
            t->is_volatile = 1;
        else if (r.volatility == VOL_CLEAR)
            t->is_volatile = 0;
        symbol_t *sym = sym_create_symbol(u, r.name, t, EXTERNAL_LINKAGE, SC_EXTERN);
        sym_declare_symbol(u, sym, 1, 0, nullptr);
        R.*r.global = sym;
    }
#ifdef KVCC_TRADITIONAL
    R.FPFLAGSbitssym = sym_create_symbol(u, "__FPFLAGSbits", s_define_fpflagsbits_type(u), EXTERNAL_LINKAGE,
                                         SC_EXTERN);
    sym_declare_symbol(u, R.FPFLAGSbitssym, 1, 0, nullptr);
#endif

    // One function type for the routines; each routine gets its own copy.
    type_t *ret = type_create(u);
    ret->type = BASIC_TYPE;
    ret->data.basic.base = BT_VOID;
    ret->location = RAM_LOC;
    type_t *fn = type_create(u);
    fn->type = FUNCTION_TYPE;
    fn->location = ROM_LOC;
#ifndef KVCC_TRADITIONAL
    ret->range = FAR_RANGE;
    fn->range = get_default_rom_range(u);
#else
    ret->range = trnGetDefaultRange(u, RAM_LOC);
    fn->range = trnGetDefaultRange(u, ROM_LOC);
#endif
    fn->next = ret;
    for (const math_def_t &m : s_math) {
        symbol_t *sym = sym_create_symbol(u, m.name, type_copy(u, fn), EXTERNAL_LINKAGE, SC_EXTERN);
        sym_declare_symbol(u, sym, 1, 0, nullptr);
        R.*m.global = sym;
    }
    type_free(u, fn);
}

// One of the math-library routine symbols.
static int s_is_routine(const regsyms_t &R, const symbol_t *sym)
{
    if (sym == nullptr)
        return 0;
    for (const math_def_t &m : s_math)
        if (R.*m.global == sym)
            return 1;
    return 0;
}

#ifndef KVCC_TRADITIONAL
int s_is_math_symbol(const regsyms_t &R, const symbol_t *sym)
{
    return s_is_routine(R, sym);
}
#else
int s_is_math_symbol(const regsyms_t &R, const symbol_t *sym)
{
    if (sym == nullptr)
        return 0;
#define REGSYM_IS(name, global) || sym == R.global##sym
    return sym == R.FPFLAGSsym || sym == R.FPFLAGSbitssym REGSYM_MATH_REGISTERS(REGSYM_IS);
#undef REGSYM_IS
}

int s_is_math_function(const regsyms_t &R, const symbol_t *sym)
{
    return s_is_routine(R, sym);
}
#endif

int regsym_fsr_number(const regsyms_t &R, const symbol_t *sym)
{
    if (sym == nullptr)
        return -1;
    if (sym == R.FSR0sym || sym == R.FSR0Lsym || sym == R.FSR0Hsym)
        return 0;
    if (sym == R.FSR1sym || sym == R.FSR1Lsym || sym == R.FSR1Hsym)
        return 1;
    if (sym == R.FSR2sym || sym == R.FSR2Lsym || sym == R.FSR2Hsym)
        return 2;
    return -1;
}
