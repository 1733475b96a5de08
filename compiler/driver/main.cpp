// kvcc-extended and kvcc-traditional: the compiler proper.
#include "driver.h"

int main(int argc, char **argv)
{
    return kvcc_main(argc, argv);
}
