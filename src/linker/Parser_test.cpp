#include "Parser.h"
#include <gtest/gtest.h>
