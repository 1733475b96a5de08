/*
 * Stops the program on a broken invariant: an installed hook runs first, and without one, or if it
 * returns, abort() follows.
 */
#include "kdassert.h"

#include <cstdio>
#include <cstdlib>

static kd_assert_hook_t s_hook = nullptr;

void kd_set_assert_hook(kd_assert_hook_t hook)
{
    s_hook = hook;
}

void kd_assert_fail(const char *condition, const char *file, int line)
{
    if (s_hook != nullptr)
        s_hook(condition, file, line);
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}
