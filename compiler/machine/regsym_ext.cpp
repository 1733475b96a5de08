// The extended build's math library as register-symbol rows (see
// regsym_rows.h): the 4-byte "__RETVAL0" and 39 routines, "__div08u" to
// "__pow2x16".
#include "regsym_rows.h"

namespace {

const regsym_row_t s_registers[] = {
    {"__RETVAL0", &regsyms_t::RETVALsym, REGSYM_CHAR, 1, 1, REGSYM_VOL_KEEP},
};

#define REGSYM_MATH_ENTRY(name) {#name, &regsyms_t::name##sym},
const regsym_routine_t s_routines[] = {REGSYM_MATH(REGSYM_MATH_ENTRY){"__pow2x16", &regsyms_t::pow2x16sym}};
#undef REGSYM_MATH_ENTRY

const regsym_build_rows_t s_rows = {s_registers, static_cast<int>(sizeof s_registers / sizeof s_registers[0]),
                                    s_routines, static_cast<int>(sizeof s_routines / sizeof s_routines[0])};

} // namespace

const regsym_build_rows_t &regsym_build_rows()
{
    return s_rows;
}
