// Table checks of the non-extended build's rule tests (*_trad_test.cpp): each
// case's statements compiled as the body of f after a fixed beginning
// (declarations and f's locals), f's code compared.
#ifndef COMPILER_RULES_TRAD_TESTUTIL_H
#define COMPILER_RULES_TRAD_TESTUTIL_H

#include "unit.h"
#include "rules_testutil.h"

#include <initializer_list>
#include <string>

namespace tradtest {

struct Case {
    const char *stmts;
    std::string code;
};

// `head` ends inside f's body: "...void f(void) { auto float a; ".
inline void check(const std::string &head, std::initializer_list<Case> cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(rulestest::body(head + c.stmts + " }"), c.code) << c.stmts;
}

// The software stack spanning banks (a setup for generate, body and the
// table checks).
inline void multi_bank_stack(unit_t &u) { u.opt.stack_multi_bank_flag = 1; }

} // namespace tradtest

#endif
