// Register facts that several optimiser passes share: which symbols are
// volatile, which name memory through an FSR, and which FSR they move.
#include "opt.h"

#include "kdinst.h"
#include "regsym.h"
#include "sym.h"
#include "type.h"

namespace {

// Each FSR's registers, by member of the unit's register records: its low
// and high byte, the one that reads through it, and the forms that read
// through it and move it (POSTINC, POSTDEC, PREINC) or add W (PLUSW).
struct fsr_regs_t {
    symbol_t *regsyms_t::*low;
    symbol_t *regsyms_t::*high;
    symbol_t *regsyms_t::*indf;
    symbol_t *regsyms_t::*moving[3];
    symbol_t *regsyms_t::*plusw;
};

const fsr_regs_t kFsrs[3] = {
    {&regsyms_t::FSR0Lsym, &regsyms_t::FSR0Hsym, &regsyms_t::INDF0sym,
     {&regsyms_t::POSTINC0sym, &regsyms_t::POSTDEC0sym, &regsyms_t::PREINC0sym}, &regsyms_t::PLUSW0sym},
    {&regsyms_t::FSR1Lsym, &regsyms_t::FSR1Hsym, &regsyms_t::INDF1sym,
     {&regsyms_t::POSTINC1sym, &regsyms_t::POSTDEC1sym, &regsyms_t::PREINC1sym}, &regsyms_t::PLUSW1sym},
    {&regsyms_t::FSR2Lsym, &regsyms_t::FSR2Hsym, &regsyms_t::INDF2sym,
     {&regsyms_t::POSTINC2sym, &regsyms_t::POSTDEC2sym, &regsyms_t::PREINC2sym}, &regsyms_t::PLUSW2sym},
};

// FSR n's row; any n but 0 and 1 names FSR2.
const fsr_regs_t &s_fsr(int n)
{
    return kFsrs[n == 0 || n == 1 ? n : 2];
}

bool s_is_moving(const regsyms_t &R, const fsr_regs_t &f, const symbol_t *sym)
{
    for (symbol_t *regsyms_t::*m : f.moving)
        if (sym == R.*m)
            return true;
    return false;
}

} // namespace

int opt_indirect_fsr(const regsyms_t &R, const symbol_t *sym)
{
    if (sym == nullptr)
        return -1;
    for (int n = 0; n < 3; n++) {
        const fsr_regs_t &f = kFsrs[n];
        if (sym == R.*f.indf || sym == R.*f.plusw || s_is_moving(R, f, sym))
            return n;
    }
    return -1;
}

bool opt_is_indirect(const regsyms_t &R, const symbol_t *sym)
{
    return opt_indirect_fsr(R, sym) >= 0;
}

int opt_moving_fsr(const regsyms_t &R, const symbol_t *sym)
{
    if (sym == nullptr)
        return -1;
    for (int n = 0; n < 3; n++)
        if (s_is_moving(R, kFsrs[n], sym))
            return n;
    return -1;
}

bool opt_is_plusw(const regsyms_t &R, const symbol_t *sym)
{
    if (sym == nullptr)
        return false;
    for (const fsr_regs_t &f : kFsrs)
        if (sym == R.*f.plusw)
            return true;
    return false;
}

symbol_t *opt_fsr_low(const regsyms_t &R, int n)
{
    return R.*s_fsr(n).low;
}

symbol_t *opt_fsr_high(const regsyms_t &R, int n)
{
    return R.*s_fsr(n).high;
}

symbol_t *opt_indf(const regsyms_t &R, int n)
{
    return R.*s_fsr(n).indf;
}

int opt_write_indirection(const regsyms_t &R, const symbol_t *sym)
{
    return opt_write_indirection(opt_indirect_fsr(R, sym), opt_moving_fsr(R, sym));
}

opt_indirect_regs_t::opt_indirect_regs_t(const regsyms_t &R)
{
    // Each register record answers as the comparisons above do.
    for (const fsr_regs_t &f : kFsrs)
        for (const symbol_t *sym : {R.*f.indf, R.*f.moving[0], R.*f.moving[1], R.*f.moving[2], R.*f.plusw})
            if (sym != nullptr && m_fsrs.find(sym) == nullptr)
                m_fsrs.insert(sym, fsrs_t{static_cast<int8_t>(opt_indirect_fsr(R, sym)),
                                          static_cast<int8_t>(opt_moving_fsr(R, sym))});
}
