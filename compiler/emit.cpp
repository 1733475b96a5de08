// Object-writer entry point of the driver; the COFF object writer fills it.
#include "passes.h"

void emit_write_object_file(const std::string &)
{
}
