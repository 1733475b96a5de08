// Optimiser entry point of the driver; the assembly optimiser fills it.
#include "passes.h"

void optimize_assembly()
{
}
