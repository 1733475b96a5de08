// What the local passes forget about bytes when an instruction reaches
// memory through an FSR or moves an FSR or the table pointer. `forget`
// drops what the pass knows about one byte (symbol, offset); `forget_all`
// drops everything.
#ifndef COMPILER_OPT_FACTS_H
#define COMPILER_OPT_FACTS_H

#include "opt.h"
#include "regsym.h"

// The bytes of FSRn: low byte, high byte and the low byte's second byte.
template <class Forget> void opt_forget_fsr(int n, Forget forget)
{
    forget(opt_fsr_low(n), 0);
    forget(opt_fsr_low(n), 1);
    forget(opt_fsr_high(n), 0);
}

// Reading through POSTINCn, POSTDECn or PREINCn moves FSRn.
template <class Forget> void opt_forget_read_through(const symbol_t *sym, Forget forget)
{
    int n = opt_moving_fsr(sym);
    if (n >= 0)
        opt_forget_fsr(n, forget);
}

// Writing through FSR0 may change any byte; FSR1 and FSR2 address the
// software stack, which holds no named byte, but their moving forms move
// the FSR.
template <class Forget, class ForgetAll>
void opt_forget_write_through(const symbol_t *sym, Forget forget, ForgetAll forget_all)
{
    int what = opt_write_indirection(sym);
    if (what == OPT_FORGET_ALL)
        forget_all();
    else if (what >= 0)
        opt_forget_fsr(what, forget);
}

// Every name of a table-pointer byte.
template <class Forget> void opt_forget_table_pointer(Forget forget)
{
    forget(TBLPTRLsym, 0);
    forget(TBLPTRHsym, 0);
    forget(TBLPTRUsym, 0);
    forget(TBLPTRLsym, 1);
    forget(TBLPTRLsym, 2);
    forget(TBLPTRHsym, 1);
}

#endif
