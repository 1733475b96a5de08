// Register facts that several optimiser passes share: which symbols are
// volatile, which name memory through an FSR, and which FSR they move.
#include "opt.h"

#include "kdinst.h"
#include "regsym.h"
#include "sym.h"
#include "type.h"

namespace {

symbol_t *s_postinc(int n)
{
    return n == 0 ? POSTINC0sym : n == 1 ? POSTINC1sym : POSTINC2sym;
}

symbol_t *s_postdec(int n)
{
    return n == 0 ? POSTDEC0sym : n == 1 ? POSTDEC1sym : POSTDEC2sym;
}

symbol_t *s_preinc(int n)
{
    return n == 0 ? PREINC0sym : n == 1 ? PREINC1sym : PREINC2sym;
}

symbol_t *s_plusw(int n)
{
    return n == 0 ? PLUSW0sym : n == 1 ? PLUSW1sym : PLUSW2sym;
}

} // namespace

int opt_indirect_fsr(const symbol_t *sym)
{
    if (sym == nullptr)
        return -1;
    if (sym == INDF0sym || sym == POSTINC0sym || sym == POSTDEC0sym || sym == PREINC0sym ||
        sym == PLUSW0sym)
        return 0;
    if (sym == INDF1sym || sym == POSTINC1sym || sym == POSTDEC1sym || sym == PREINC1sym ||
        sym == PLUSW1sym)
        return 1;
    if (sym == INDF2sym || sym == POSTINC2sym || sym == POSTDEC2sym || sym == PREINC2sym ||
        sym == PLUSW2sym)
        return 2;
    return -1;
}

bool opt_is_indirect(const symbol_t *sym)
{
    return opt_indirect_fsr(sym) >= 0;
}

int opt_moving_fsr(const symbol_t *sym)
{
    if (sym == nullptr)
        return -1;
    if (sym == POSTINC0sym || sym == POSTDEC0sym || sym == PREINC0sym)
        return 0;
    if (sym == POSTINC1sym || sym == POSTDEC1sym || sym == PREINC1sym)
        return 1;
    if (sym == POSTINC2sym || sym == POSTDEC2sym || sym == PREINC2sym)
        return 2;
    return -1;
}

bool opt_is_plusw(const symbol_t *sym)
{
    return sym != nullptr && (sym == PLUSW0sym || sym == PLUSW1sym || sym == PLUSW2sym);
}

symbol_t *opt_fsr_low(int n)
{
    return n == 0 ? FSR0Lsym : n == 1 ? FSR1Lsym : FSR2Lsym;
}

symbol_t *opt_fsr_high(int n)
{
    return n == 0 ? FSR0Hsym : n == 1 ? FSR1Hsym : FSR2Hsym;
}

symbol_t *opt_indf(int n)
{
    return n == 0 ? INDF0sym : n == 1 ? INDF1sym : INDF2sym;
}

int opt_write_indirection(const symbol_t *sym)
{
    return opt_write_indirection(opt_indirect_fsr(sym), opt_moving_fsr(sym));
}

opt_indirect_regs_t::opt_indirect_regs_t()
{
    // Each register record answers as the comparisons above do.
    for (int n = 0; n < 3; n++)
        for (const symbol_t *sym : {opt_indf(n), s_postinc(n), s_postdec(n), s_preinc(n), s_plusw(n)})
            if (sym != nullptr && m_fsrs.find(sym) == nullptr)
                m_fsrs.insert(sym, fsrs_t{static_cast<int8_t>(opt_indirect_fsr(sym)),
                                          static_cast<int8_t>(opt_moving_fsr(sym))});
}
