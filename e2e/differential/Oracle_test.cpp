#include "Oracle.h"
#include <gtest/gtest.h>
TEST(Placeholder, Nothing) {}
