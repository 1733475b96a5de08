// The scanner's input file, set by the driver. Replaced by the scanner.
#include "passes.h"

FILE *yyin = nullptr;
