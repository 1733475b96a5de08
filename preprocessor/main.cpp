// kvcpp: the C preprocessor.
#include "cpp.h"

int main(int argc, char **argv)
{
    return kvcpp_main(argc, argv);
}
