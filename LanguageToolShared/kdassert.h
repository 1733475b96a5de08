// Assertion facility of the device database. A broken invariant (a device id
// outside the table, an unknown type number) ends the program through the
// hook the program installed, or by default with a report on stderr naming
// the source file and line, then abort().
#ifndef LANGUAGETOOLSHARED_KDASSERT_H
#define LANGUAGETOOLSHARED_KDASSERT_H

typedef void (*kd_assert_hook_t)(const char *condition, const char *file, int line);

// Installs the program's own stop (the compiler proper's internal-error
// stop). The hook must not return; if it does, the program aborts.
void kd_set_assert_hook(kd_assert_hook_t hook);

[[noreturn]] void kd_assert_fail(const char *condition, const char *file, int line);

#define KD_ASSERT(file, cond) \
    ((cond) ? (void)0 : kd_assert_fail(#cond, file, __LINE__))

#endif
