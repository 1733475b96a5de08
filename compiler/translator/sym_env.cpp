// The compilation settings the symbol table reads, taken from the driver
// and the translation grammar.
#include "sym_env.h"

#include "options.h"
#include "trn_driver.h"
#include "type.h"

const char *sym_env_object_file_name()
{
    return getObjectFileName().c_str();
}

list_t *sym_env_dependent_files()
{
    return dependent_file_list;
}

int sym_env_plain_char_signed()
{
    return plain_char_signed_flag;
}

int sym_env_default_rom_range()
{
    return get_default_rom_range();
}

int sym_env_default_ram_range()
{
    return trnGetDefaultRange(RAM_LOC);
}
