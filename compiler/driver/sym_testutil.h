// A translation-unit setting for tests of the symbol table and its users: a
// fresh unit, a source file in a new temporary directory, the object file
// "out.o" beside it, and an open module that TearDown closes again.
#ifndef COMPILER_SYM_TESTUTIL_H
#define COMPILER_SYM_TESTUTIL_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "driver.h"
#include "sym.h"
#include "unit_testutil.h"

// A fresh unit (bound as the run's unit while the test runs), a source file
// in a new temporary directory, the object file "out.o" beside it, and the
// compiler initialised for the default device.
class CompilerUnitTest : public testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/kvunitXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        source_ = dir_ + "/main.c";
        FILE *f = std::fopen(source_.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        std::string object = dir_ + "/out.o";
        ASSERT_EQ(_initialize_compiler(u_, source_.c_str(), nullptr, object.c_str(), 290), 0);
    }

    void TearDown() override
    {
        _uninitialize_compiler(u_);
        std::remove(source_.c_str());
        rmdir(dir_.c_str());
    }

    unit_test::scoped_unit unit_;
    unit_t &u_ = unit_.u;
    std::string dir_;
    std::string source_;
};

// The same with an open module that TearDown closes again.
class SymModuleTest : public CompilerUnitTest {
protected:
    void SetUp() override
    {
        CompilerUnitTest::SetUp();
        if (!HasFatalFailure())
            sym_begin_module(u_);
    }

    void TearDown() override
    {
        sym_end_module(u_);
        CompilerUnitTest::TearDown();
    }
};

#endif
