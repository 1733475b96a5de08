// The transitional way to the unit being compiled, for the callers that are
// not yet given it as a parameter.
#include "unit.h"

static unit_t *s_bound = nullptr;

void kvcc_bind_unit(unit_t *u)
{
    s_bound = u;
    diag_bind(u != nullptr ? &u->diag : nullptr);
}

unit_t &kvcc_unit()
{
    if (s_bound == nullptr) {
        // A caller that runs without a driver (a unit test): one unit for
        // the rest of the process.
        static unit_t *const fallback = [] {
            unit_t *u = new unit_t;
            unit_open_rooms(*u);
            return u;
        }();
        kvcc_bind_unit(fallback);
    }
    return *s_bound;
}
