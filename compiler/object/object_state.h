// The object layer's state of one compilation: one record, made with the
// unit (unit_t::object) and reached only through the layer's functions.
#ifndef COMPILER_OBJECT_STATE_H
#define COMPILER_OBJECT_STATE_H

#include <vector>

#include "pragma_config.h"

struct object_state_t {
    // The unit's copy of its device's configuration bytes (the generated
    // tables are constant): "#pragma config" sets their bits, the
    // configuration-bytes phase makes a section of each byte it touched.
    // pragma_config_initialize fills it and hands it to the table that
    // the pragmas read.
    std::vector<config_byte_t> config_bytes;
};

#endif
