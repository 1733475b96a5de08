// A fresh unit for a test: its layers' records made, bound as the run's unit
// while the test holds it, freed afterwards.
#ifndef COMPILER_UNIT_TESTUTIL_H
#define COMPILER_UNIT_TESTUTIL_H

#include "unit.h"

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
