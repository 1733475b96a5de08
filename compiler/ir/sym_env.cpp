// The compilation settings the symbol table reads: those of options.h, and
// the default ranges that the driver sets from the command line and that
// the translator and the code generator read too.
#include "sym_env.h"
#include "unit.h"

#include "diag.h"
#include "options.h"
#include "type.h"

static int s_default_rom_range = NEAR_RANGE;
#ifdef KVCC_TRADITIONAL
static int s_default_ram_range = FAR_RANGE;
#endif

int set_default_rom_range(int range)
{
    s_default_rom_range = range;
    return range;
}

int get_default_rom_range()
{
    return s_default_rom_range;
}

#ifdef KVCC_TRADITIONAL
void set_default_range(int location, int range)
{
    KV_ASSERT(location == RAM_LOC || location == ROM_LOC);
    if (location == RAM_LOC)
        s_default_ram_range = range;
    else
        s_default_rom_range = range;
}
#endif

int trnGetDefaultRange(int location)
{
    KV_ASSERT(location == RAM_LOC || location == ROM_LOC);
#ifdef KVCC_TRADITIONAL
    if (location == RAM_LOC)
        return s_default_ram_range;
#else
    if (location == RAM_LOC)
        return FAR_RANGE;
#endif
    return s_default_rom_range == NEAR_RANGE ? NEAR_RANGE : FAR_RANGE;
}

const char *sym_env_object_file_name()
{
    return kvcc_unit().names.object.c_str();
}

list_t *sym_env_dependent_files()
{
    return kvcc_unit().dependent_files;
}

int sym_env_plain_char_signed()
{
    return kvcc_unit().opt.plain_char_signed_flag;
}

int sym_env_default_rom_range()
{
    return get_default_rom_range();
}

int sym_env_default_ram_range()
{
    return trnGetDefaultRange(RAM_LOC);
}
