// The storage-class and access-memory options, which the two builds take
// differently: the non-extended build sets from them the storage class of
// a local declared without one and the range of data that names none; the
// extended build has neither choice and warns that it ignores them. One
// declaration, a definition per build (cmd_storage_trad.cpp,
// cmd_storage_ext.cpp).
#ifndef COMPILER_CMD_STORAGE_H
#define COMPILER_CMD_STORAGE_H

#include "options.h"

// Their handler numbers in the option table.
enum cmd_storage_option_t {
    CMD_OVERLAY_LOCALS = 258, // -sco
    CMD_STATIC_LOCALS = 259,  // -scs
    CMD_OL_OFF = 260,         // -Ol-
    CMD_ACCESS = 261,         // -Oa+, -Oa
    CMD_NO_ACCESS = 262,      // -Oa-
    CMD_AUTO_LOCALS = 275,    // -sca
    CMD_OL_ON = 281,          // -Ol, -Ol+
};

// Takes one of the options, in the order the command line gives them.
void cmd_storage_option(options_t &opt, int handler);

#endif
