// Passes that are not built yet: procedural abstraction. It leaves the code
// as it is and reports no change.
#include "opt.h"

int perform_procedural_abstraction(symbol_t *, ocode_t *) { return 0; }
