// Register facts that several optimiser passes share: which symbols are
// volatile, which name memory through an FSR, and which FSR they move.
#include "opt.h"

#include "kdinst.h"
#include "regsym.h"
#include "sym.h"
#include "type.h"

namespace {

symbol_t *s_postinc(const regsyms_t &R, int n)
{
    return n == 0 ? R.POSTINC0sym : n == 1 ? R.POSTINC1sym : R.POSTINC2sym;
}

symbol_t *s_postdec(const regsyms_t &R, int n)
{
    return n == 0 ? R.POSTDEC0sym : n == 1 ? R.POSTDEC1sym : R.POSTDEC2sym;
}

symbol_t *s_preinc(const regsyms_t &R, int n)
{
    return n == 0 ? R.PREINC0sym : n == 1 ? R.PREINC1sym : R.PREINC2sym;
}

symbol_t *s_plusw(const regsyms_t &R, int n)
{
    return n == 0 ? R.PLUSW0sym : n == 1 ? R.PLUSW1sym : R.PLUSW2sym;
}

} // namespace

int opt_indirect_fsr(const regsyms_t &R, const symbol_t *sym)
{
    if (sym == nullptr)
        return -1;
    if (sym == R.INDF0sym || sym == R.POSTINC0sym || sym == R.POSTDEC0sym || sym == R.PREINC0sym ||
        sym == R.PLUSW0sym)
        return 0;
    if (sym == R.INDF1sym || sym == R.POSTINC1sym || sym == R.POSTDEC1sym || sym == R.PREINC1sym ||
        sym == R.PLUSW1sym)
        return 1;
    if (sym == R.INDF2sym || sym == R.POSTINC2sym || sym == R.POSTDEC2sym || sym == R.PREINC2sym ||
        sym == R.PLUSW2sym)
        return 2;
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
    if (sym == R.POSTINC0sym || sym == R.POSTDEC0sym || sym == R.PREINC0sym)
        return 0;
    if (sym == R.POSTINC1sym || sym == R.POSTDEC1sym || sym == R.PREINC1sym)
        return 1;
    if (sym == R.POSTINC2sym || sym == R.POSTDEC2sym || sym == R.PREINC2sym)
        return 2;
    return -1;
}

bool opt_is_plusw(const regsyms_t &R, const symbol_t *sym)
{
    return sym != nullptr && (sym == R.PLUSW0sym || sym == R.PLUSW1sym || sym == R.PLUSW2sym);
}

symbol_t *opt_fsr_low(const regsyms_t &R, int n)
{
    return n == 0 ? R.FSR0Lsym : n == 1 ? R.FSR1Lsym : R.FSR2Lsym;
}

symbol_t *opt_fsr_high(const regsyms_t &R, int n)
{
    return n == 0 ? R.FSR0Hsym : n == 1 ? R.FSR1Hsym : R.FSR2Hsym;
}

symbol_t *opt_indf(const regsyms_t &R, int n)
{
    return n == 0 ? R.INDF0sym : n == 1 ? R.INDF1sym : R.INDF2sym;
}

int opt_write_indirection(const regsyms_t &R, const symbol_t *sym)
{
    return opt_write_indirection(opt_indirect_fsr(R, sym), opt_moving_fsr(R, sym));
}

opt_indirect_regs_t::opt_indirect_regs_t(const regsyms_t &R)
{
    // Each register record answers as the comparisons above do.
    for (int n = 0; n < 3; n++)
        for (const symbol_t *sym : {opt_indf(R, n), s_postinc(R, n), s_postdec(R, n), s_preinc(R, n), s_plusw(R, n)})
            if (sym != nullptr && m_fsrs.find(sym) == nullptr)
                m_fsrs.insert(sym, fsrs_t{static_cast<int8_t>(opt_indirect_fsr(R, sym)),
                                          static_cast<int8_t>(opt_moving_fsr(R, sym))});
}
