// Link phases that are not built yet: each one is an empty step that
// succeeds, so the phase driver runs through in its fixed order. A phase's
// real implementation replaces its entry here.
#include "Linker.h"
