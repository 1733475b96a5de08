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
    if (opt_indirect_fsr(sym) == 0)
        return OPT_FORGET_ALL;
    int n = opt_moving_fsr(sym);
    return n > 0 ? n : -1;
}

opt_indirect_regs_t::opt_indirect_regs_t()
{
    for (slot_t &s : m_slots)
        s = slot_t{nullptr, -1, -1};
    // In the order opt_indirect_fsr and opt_moving_fsr compare: the first
    // answer for a record stands.
    for (int n = 0; n < 3; n++)
        for (const symbol_t *sym : {opt_indf(n), s_postinc(n), s_postdec(n), s_preinc(n), s_plusw(n)}) {
            if (sym == nullptr)
                continue;
            slot_t &s = enter(sym);
            if (s.indirect < 0)
                s.indirect = static_cast<int8_t>(n);
        }
    for (int n = 0; n < 3; n++)
        for (const symbol_t *sym : {s_postinc(n), s_postdec(n), s_preinc(n)}) {
            if (sym == nullptr)
                continue;
            slot_t &s = enter(sym);
            if (s.moving < 0)
                s.moving = static_cast<int8_t>(n);
        }
}

opt_indirect_regs_t::slot_t &opt_indirect_regs_t::enter(const symbol_t *sym)
{
    size_t at = s_home(sym);
    while (m_slots[at].sym != sym && m_slots[at].sym != nullptr)
        at = (at + 1) & (kSlots - 1);
    m_slots[at].sym = sym;
    return m_slots[at];
}
