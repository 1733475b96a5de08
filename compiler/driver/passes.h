// The compilation passes that the driver runs, by the headers of the layers
// that declare them, lowest first.
#ifndef COMPILER_PASSES_H
#define COMPILER_PASSES_H

#include "config.h"     // object/: configuration bits
#include "emit.h"       // object/: the object writer
#include "gen.h"        // select/: code generation
#include "hl.h"         // frontend/: the syntax tree
#include "opt.h"        // optimize/: the assembly optimiser
#include "parse.h"      // frontend/: the parser
#include "pcodell.h"    // translator/: the statement list
#include "scan.h"       // frontend/: the scanner's input
#include "sym_env.h"    // ir/: the default ranges
#include "trn_driver.h" // translator/: translation

#endif
