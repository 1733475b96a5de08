// The non-extended build's math library as register-symbol rows (see
// regsym_rows.h): its 25 registers in the section "MATH_DATA" (the last,
// "__FPFLAGSbits", the bits of "__FPFLAGS") and its 39 routines.
#include "regsym_rows.h"

namespace {

#define REGSYM_MATH_REGISTER_ENTRY(name, global) {"__" #name, &regsyms_t::global##sym, REGSYM_CHAR, 0, 0, REGSYM_VOL_KEEP},
const regsym_row_t s_registers[] = {
    REGSYM_MATH_REGISTERS(REGSYM_MATH_REGISTER_ENTRY)
    {"__FPFLAGS", &regsyms_t::FPFLAGSsym, REGSYM_CHAR, 0, 1, REGSYM_VOL_KEEP},
    {"__FPFLAGSbits", &regsyms_t::FPFLAGSbitssym, REGSYM_FPFLAGS_BITS, 0, 1, REGSYM_VOL_SET},
};
#undef REGSYM_MATH_REGISTER_ENTRY

#define REGSYM_MATH_ENTRY(name, global) {#name, &regsyms_t::global##sym},
const regsym_routine_t s_routines[] = {REGSYM_MATH_ROUTINES(REGSYM_MATH_ENTRY)};
#undef REGSYM_MATH_ENTRY

const regsym_build_rows_t s_rows = {s_registers, static_cast<int>(sizeof s_registers / sizeof s_registers[0]),
                                    s_routines, static_cast<int>(sizeof s_routines / sizeof s_routines[0])};

} // namespace

const regsym_build_rows_t &regsym_build_rows()
{
    return s_rows;
}
