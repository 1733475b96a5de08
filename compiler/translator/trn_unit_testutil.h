// A fixture of the translator's tests that need no source file: a fresh
// unit, bound as the run's unit while the test lasts, for the builders and
// the trees.
#ifndef COMPILER_TRN_UNIT_TESTUTIL_H
#define COMPILER_TRN_UNIT_TESTUTIL_H

#include <gtest/gtest.h>

#include "unit_testutil.h"

class TrnUnitTest : public testing::Test {
protected:
    unit_test::scoped_unit unit_;
    unit_t &u = unit_.u;
};

#endif
