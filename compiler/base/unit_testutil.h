// A fresh unit for a test: its layers' records made, bound as the run's unit
// while the test holds it, freed afterwards.
#ifndef COMPILER_UNIT_TESTUTIL_H
#define COMPILER_UNIT_TESTUTIL_H

#include "unit.h"

namespace unit_test {

// The unit a test works on when it names none: the scoped unit it holds.
inline unit_t *&bound_unit()
{
    static unit_t *bound = nullptr;
    return bound;
}

} // namespace unit_test

inline void kvcc_bind_unit(unit_t *u)
{
    unit_test::bound_unit() = u;
}

// The test's scoped unit, else one made on first use for the rest of the
// test program.
inline unit_t &kvcc_unit()
{
    unit_t *&bound = unit_test::bound_unit();
    if (bound == nullptr) {
        static unit_t *const fallback = [] {
            unit_t *u = new unit_t;
            unit_open_rooms(*u);
            return u;
        }();
        bound = fallback;
    }
    return *bound;
}

namespace unit_test {

struct scoped_unit {
    unit_t u;
    scoped_unit()
    {
        unit_open_rooms(u);
        kvcc_bind_unit(&u);
        diag_report_internal_errors(&u.diag);
    }
    ~scoped_unit()
    {
        diag_report_internal_errors(nullptr);
        kvcc_bind_unit(nullptr);
        unit_close_rooms(u);
    }
    scoped_unit(const scoped_unit &) = delete;
    scoped_unit &operator=(const scoped_unit &) = delete;
};

} // namespace unit_test

#endif
