#include "Generator.h"
#include <gtest/gtest.h>
