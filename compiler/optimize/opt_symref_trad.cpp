// The non-extended build's register references beyond the shared table:
// the math library's registers. A reference that reaches a further byte of
// the library's layout (__AARGB7 ... __AARGB0 __AEXP, __REMB3 ... __REMB0 on
// __AARGB7 ... __AARGB4, __BARGB3 ... __BARGB0 __BEXP) names that byte's own
// register.
#include "opt_symref.h"

namespace {

constexpr size_t kMathRows = 36 + 10 + 10; // of AARGBn, REMBn, BARGBn

struct math_rows_t {
    opt_symref_row_t row[kMathRows];
    size_t count; // as made: kMathRows
};

// The rows of each register together, the registers in the order of the
// lists below: the registers' addresses are no constants to compare.
constexpr math_rows_t s_make_math_rows()
{
    using reg_t = symbol_t *regsyms_t::*;
    const reg_t aarg[] = {&regsyms_t::AARGB0sym, &regsyms_t::AARGB1sym, &regsyms_t::AARGB2sym,
                          &regsyms_t::AARGB3sym, &regsyms_t::AARGB4sym, &regsyms_t::AARGB5sym,
                          &regsyms_t::AARGB6sym, &regsyms_t::AARGB7sym};
    const reg_t barg[] = {&regsyms_t::BARGB0sym, &regsyms_t::BARGB1sym, &regsyms_t::BARGB2sym,
                          &regsyms_t::BARGB3sym};
    const reg_t remb[] = {&regsyms_t::REMB0sym, &regsyms_t::REMB1sym, &regsyms_t::REMB2sym,
                          &regsyms_t::REMB3sym};
    math_rows_t m{};
    auto add = [&m](reg_t from, int32_t from_offset, reg_t to) { m.row[m.count++] = {from, from_offset, to, 0}; };
    for (int n = 0; n < 8; n++)
        for (int k = 1; k <= n + 1; k++)
            add(aarg[n], k, k == n + 1 ? &regsyms_t::AEXPsym : aarg[n - k]);
    for (int n = 0; n < 4; n++)
        for (int k = 0; k <= n; k++)
            add(remb[n], k, aarg[n + 4 - k]);
    for (int n = 0; n < 4; n++)
        for (int k = 1; k <= n + 1; k++)
            add(barg[n], k, k == n + 1 ? &regsyms_t::BEXPsym : barg[n - k]);
    return m;
}

constexpr math_rows_t s_math_rows = s_make_math_rows();
static_assert(s_math_rows.count == kMathRows, "every math row has its place");

} // namespace

const opt_symref_row_t *opt_build_symref_rows(size_t *count)
{
    *count = s_math_rows.count;
    return s_math_rows.row;
}
