// Configuration-bit entry points of the driver; the configuration tables and
// pragma handling fill them. Until the tables exist no device lists a
// setting.
#include "passes.h"

#include "driver.h"
#include "kdproc.h"

#include <cstdio>

void pragma_config_initialize()
{
}

void pragma_config_help()
{
    std::printf("Configuration settings available for processor %s\n", getQelProcName(processor));
}

void pragma_config_generate_info()
{
}
