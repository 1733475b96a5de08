// The configuration-byte table of a compilation.
#include <gtest/gtest.h>

#include "pragma_config.h"
#include "unit_testutil.h"

namespace {

// A compilation starts with no table and no requests; a loaded table is its
// own copy, which the pragmas may change without touching the device's.
TEST(PragmaConfig, LoadedBytesAreTheCompilationsCopy)
{
    unit_test::scoped_unit scoped;
    unit_t &u = scoped.u;
    EXPECT_EQ(pragma_config_bytes(u), nullptr);
    EXPECT_EQ(pragma_config_byte_count(u), 0);
    EXPECT_TRUE(opt_varlocate_requests(u).empty());

    config_byte_t device[] = {{0x300001, 0, 0xFF, nullptr}, {0x300002, 0, 0x0F, nullptr}};
    pragma_config_load(u, device, 2);
    ASSERT_EQ(pragma_config_byte_count(u), 2);
    config_byte_t *bytes = pragma_config_bytes(u);
    ASSERT_NE(bytes, device);
    EXPECT_EQ(bytes[1].address, 0x300002u);
    EXPECT_EQ(bytes[1].value, 0x0F);
    bytes[0].specified = 0x07;
    bytes[0].value = 0xF8;
    EXPECT_EQ(device[0].specified, 0);
    EXPECT_EQ(device[0].value, 0xFF);

    pragma_config_load(u, nullptr, 0);
    EXPECT_EQ(pragma_config_bytes(u), nullptr);
    EXPECT_EQ(pragma_config_byte_count(u), 0);
}

} // namespace
