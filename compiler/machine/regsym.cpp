// Register and math-library symbols.
#include "regsym.h"

#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "machine_state.h"
#include "regsym_rows.h"
#include "sym.h"
#include "sym_env.h"
#include "trn_driver.h"
#include "type.h"
#include "unit.h"

namespace {

// The registers both builds make, in creation order; each build's own
// follow them (regsym_ext.cpp, regsym_trad.cpp).
const regsym_row_t s_registers[] = {
    {"BSR", &regsyms_t::BSRsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_KEEP},
    {"STATUS", &regsyms_t::STATUSsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_CLEAR},
    {"WREG", &regsyms_t::WREGsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_KEEP},
    {"FSR0", &regsyms_t::FSR0sym, REGSYM_INT, 0, 0, REGSYM_VOL_KEEP},
    {"FSR0L", &regsyms_t::FSR0Lsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_KEEP},
    {"FSR0H", &regsyms_t::FSR0Hsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_KEEP},
    {"INDF0", &regsyms_t::INDF0sym, REGSYM_CHAR, 0, 0, REGSYM_VOL_CLEAR},
    {"PREINC0", &regsyms_t::PREINC0sym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"POSTINC0", &regsyms_t::POSTINC0sym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"POSTDEC0", &regsyms_t::POSTDEC0sym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"FSR1", &regsyms_t::FSR1sym, REGSYM_INT, 0, 0, REGSYM_VOL_KEEP},
    {"FSR1L", &regsyms_t::FSR1Lsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_KEEP},
    {"FSR1H", &regsyms_t::FSR1Hsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_KEEP},
    {"INDF1", &regsyms_t::INDF1sym, REGSYM_CHAR, 0, 0, REGSYM_VOL_CLEAR},
    {"POSTDEC1", &regsyms_t::POSTDEC1sym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"PREINC1", &regsyms_t::PREINC1sym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"POSTINC1", &regsyms_t::POSTINC1sym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"FSR2", &regsyms_t::FSR2sym, REGSYM_INT, 0, 0, REGSYM_VOL_KEEP},
    {"FSR2L", &regsyms_t::FSR2Lsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_KEEP},
    {"FSR2H", &regsyms_t::FSR2Hsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_KEEP},
    {"INDF2", &regsyms_t::INDF2sym, REGSYM_CHAR, 0, 0, REGSYM_VOL_CLEAR},
    {"PREINC2", &regsyms_t::PREINC2sym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"POSTINC2", &regsyms_t::POSTINC2sym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"POSTDEC2", &regsyms_t::POSTDEC2sym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"PLUSW0", &regsyms_t::PLUSW0sym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"PLUSW1", &regsyms_t::PLUSW1sym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"PLUSW2", &regsyms_t::PLUSW2sym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"PROD", &regsyms_t::PRODsym, REGSYM_INT, 0, 0, REGSYM_VOL_KEEP},
    {"PRODL", &regsyms_t::PRODLsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_KEEP},
    {"PRODH", &regsyms_t::PRODHsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_KEEP},
    {"TBLPTR", &regsyms_t::TBLPTRsym, REGSYM_SHORTLONG, 0, 0, REGSYM_VOL_SET},
    {"TBLPTRL", &regsyms_t::TBLPTRLsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"TBLPTRH", &regsyms_t::TBLPTRHsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"TBLPTRU", &regsyms_t::TBLPTRUsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"TABLAT", &regsyms_t::TABLATsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"PCL", &regsyms_t::PCLsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"PCLATH", &regsyms_t::PCLATHsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"PCLATU", &regsyms_t::PCLATUsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"TOS", &regsyms_t::TOSsym, REGSYM_SHORTLONG, 0, 0, REGSYM_VOL_CLEAR},
    {"STKPTR", &regsyms_t::STKPTRsym, REGSYM_CHAR, 0, 0, REGSYM_VOL_SET},
    {"_stack", &regsyms_t::StackSym, REGSYM_CHAR, 1, 1, REGSYM_VOL_KEEP},
};

// The basic type a register's type is copied from: plain char is signed as
// the command line says, int and short long are signed.
type_t *s_base_type(unit_t &u, int base)
{
    // The caller owns the new type and adjusts it further. REGSYM_INT becomes BT_INT with only
    // is_short set, REGSYM_SHORTLONG becomes BT_INT with both is_short and is_long set.
    type_t *t = type_create(u);
    t->type = BASIC_TYPE;
    t->data.basic.base = base == REGSYM_CHAR ? BT_CHAR : BT_INT;
    t->data.basic.is_signed = base == REGSYM_CHAR ? (sym_env_plain_char_signed(u) ? 1 : 0) : 1;
    t->data.basic.is_short = base != REGSYM_CHAR;
    t->data.basic.is_long = base == REGSYM_SHORTLONG;
    return t;
}

// The structure type of "__FPFLAGSbits": eight one-bit members IOV FOV FUN
// FDZ NAN DOM RND SAT at bits 0 to 7 of byte 0, under a compiler-made tag;
// volatile, in the access bank.
type_t *s_define_fpflagsbits_type(unit_t &u)
{
    static const char *const kBits[] = {"IOV", "FOV", "FUN", "FDZ", "NAN", "DOM", "RND", "SAT"};
    type_t *t = type_create(u);
    t->type = SUE_TYPE;
    t->is_volatile = 1;
    t->location = RAM_LOC;
    t->range = NEAR_RANGE;
    char name[64];
    // The generated tag name gives the structure a tag to be declared under, although no source
    // text names it.
    sym_get_fake_tag_name(u, name, sizeof name);
    tag_t *tag = sym_declare_tag(u, name, STRUCT_TAG);
    // calloc leaves every field that is not set below at zero or null.
    tagdef_t *fpflags_tag = static_cast<tagdef_t *>(std::calloc(1, sizeof(tagdef_t)));
    KV_ASSERT(fpflags_tag);
    fpflags_tag->type = STRUCT_TAG;
    // The members share byte 0, so the structure is one byte long.
    fpflags_tag->size = 1;
    // A template for the members: everything they share is set once here, and each member gets a
    // copy.
    type_t *bit = s_base_type(u, REGSYM_CHAR);
    // Unsigned, so that a set flag reads as 1; a signed one-bit field could hold only 0 and -1.
    bit->data.basic.is_signed = 0;
    bit->location = RAM_LOC;
    bit->range = trnGetDefaultRange(u, RAM_LOC);
    bit->data.basic.is_bitfield = 1;
    bit->data.basic.bit_size = 1;
    // link points at the place where the next member has to be hooked in, so the list keeps the
    // order of kBits without a special case for the first member. The zeroed next of the last
    // member ends it.
    member_t **link = &fpflags_tag->members;
    for (int i = 0; i < 8; i++) {
        member_t *member = static_cast<member_t *>(std::calloc(1, sizeof(member_t)));
        KV_ASSERT(member);
        // The member gets its own heap copy of the name rather than a pointer into the static
        // table.
        member->name = strdup(kBits[i]);
        member->offset = 0;
        member->is_bitfield = 1;
        member->bit_offset = i;
        member->bit_size = 1;
        // Each member needs a type of its own because the bit offset, which differs between
        // members, is stored in the type as well.
        member->type = type_copy(u, bit);
        // The offset in the type must equal the one in the member: DOM, for example, has 5 in
        // both, which is mask 0x20 of the byte.
        member->type->data.basic.bit_offset = i;
        *link = member;
        link = &member->next;
    }
    // Only the template goes; the members hold copies.
    type_free(u, bit);
    tag->type = fpflags_tag;
    t->data.sue.tag = tag;
    return t;
}

// A register row's symbol, declared in the file scope.
void s_declare_register(unit_t &u, regsyms_t &R, const regsym_row_t &r)
{
    // This row kind returns early, so its banked, keep_sign and volatility columns have no effect,
    // and s_base_type never sees the kind.
    if (r.base == REGSYM_FPFLAGS_BITS) {
        // The structure is made in its final form.
        R.*r.global = sym_create_symbol(u, r.name, s_define_fpflagsbits_type(u), EXTERNAL_LINKAGE, SC_EXTERN);
        sym_declare_symbol(u, R.*r.global, 1, 0, nullptr);
        return;
    }
    type_t *t = s_base_type(u, r.base);
    t->location = RAM_LOC;
    // Banked registers are FAR_RANGE and need a bank selected; the others are reached through the
    // access bank. Among the common rows only "_stack" is banked.
    t->range = r.banked ? FAR_RANGE : NEAR_RANGE;
    // Without keep_sign a register is unsigned whatever the base type says, so WREG stays unsigned
    // even when the command line makes plain char signed.
    if (!r.keep_sign)
        t->data.basic.is_signed = 0;
    // REGSYM_VOL_KEEP matches neither test and leaves the flag as type_create set it.
    if (r.volatility == REGSYM_VOL_SET)
        t->is_volatile = 1;
    else if (r.volatility == REGSYM_VOL_CLEAR)
        t->is_volatile = 0;
    symbol_t *sym = sym_create_symbol(u, r.name, t, EXTERNAL_LINKAGE, SC_EXTERN);
    sym_declare_symbol(u, sym, 1, 0, nullptr);
    // The row holds a pointer to member, so this one function can fill whichever regsyms_t field
    // the row names.
    R.*r.global = sym;
}

} // namespace

const regsyms_t &regsyms(const unit_t &u)
{
    // The reference is to the unit's own record, which genInitSymbols overwrites in place, so a
    // reference taken earlier sees the new symbols.
    return u.machine->regs;
}

void genInitSymbols(unit_t &u)
{
    regsyms_t &R = u.machine->regs;
    // Clearing the record first leaves null in the fields for which this build has no row.
    R = regsyms_t{};
    // This has to come after the reset, which would null it. The symbol lives in the machine
    // record and is not declared in the file scope.
    R.TBLPTRDEREFsym = &u.machine->tblptr_deref;
    for (const regsym_row_t &r : s_registers)
        s_declare_register(u, R, r);
    // The build's own tables supply the remaining registers and the routines; they are declared
    // after the common ones to keep the creation order.
    const regsym_build_rows_t &build = regsym_build_rows();
    for (int i = 0; i < build.register_count; i++)
        s_declare_register(u, R, build.registers[i]);

    // One function type for the routines; each routine gets its own copy.
    type_t *ret = type_create(u);
    ret->type = BASIC_TYPE;
    ret->data.basic.base = BT_VOID;
    ret->location = RAM_LOC;
    type_t *fn = type_create(u);
    fn->type = FUNCTION_TYPE;
    fn->location = ROM_LOC;
    ret->range = trnGetDefaultRange(u, RAM_LOC);
    fn->range = trnGetDefaultRange(u, ROM_LOC);
    // The next link of a function type leads to its return type, here void.
    fn->next = ret;
    for (int i = 0; i < build.routine_count; i++) {
        const regsym_routine_t &m = build.routines[i];
        // The symbol gets a copy, so changing the type of one routine does not affect the others,
        // and fn can be freed after the loop.
        symbol_t *sym = sym_create_symbol(u, m.name, type_copy(u, fn), EXTERNAL_LINKAGE, SC_EXTERN);
        sym_declare_symbol(u, sym, 1, 0, nullptr);
        R.*m.global = sym;
    }
    type_free(u, fn);
}

int s_is_math_symbol(const regsyms_t &R, const symbol_t *sym)
{
    // Needed because fields the build does not fill are null: without this test a null sym would
    // match one of them and count as a math register.
    if (sym == nullptr)
        return 0;
// Each expansion adds one comparison with its own leading ||, for example || sym == R.AEXPsym, so
// a register added to REGSYM_MATH_REGISTERS is covered here without further change.
#define REGSYM_IS(name, global) || sym == R.global##sym
    return sym == R.FPFLAGSsym || sym == R.FPFLAGSbitssym REGSYM_MATH_REGISTERS(REGSYM_IS);
#undef REGSYM_IS
}

int s_is_math_function(const regsyms_t &R, const symbol_t *sym)
{
    // Before genInitSymbols the routine fields are null, and a null sym would otherwise match the
    // first of them.
    if (sym == nullptr)
        return 0;
    const regsym_build_rows_t &build = regsym_build_rows();
    // Only the routines in this build's table are compared, and by address, so a user function
    // with the same name is not taken for one.
    for (int i = 0; i < build.routine_count; i++)
        if (R.*build.routines[i].global == sym)
            return 1;
    return 0;
}

int regsym_fsr_number(const regsyms_t &R, const symbol_t *sym)
{
    // Null gets -1 at once, so it cannot match a field that is still null and pass for FSR 0.
    if (sym == nullptr)
        return -1;
    if (sym == R.FSR0sym || sym == R.FSR0Lsym || sym == R.FSR0Hsym)
        return 0;
    if (sym == R.FSR1sym || sym == R.FSR1Lsym || sym == R.FSR1Hsym)
        return 1;
    if (sym == R.FSR2sym || sym == R.FSR2Lsym || sym == R.FSR2Hsym)
        return 2;
    // Registers that work through an FSR, such as INDF1 or PLUSW2, also end here: only the pointer
    // register and its two halves have a number.
    return -1;
}
