// The compilation settings the symbol table reads: those of the options,
// among them the default ranges that the translator and the code generator
// read too, and the unit's names.
#include "sym_env.h"
#include "unit.h"

#include "build_facts.h"
#include "diag.h"
#include "options.h"
#include "type.h"

int get_default_rom_range(unit_t &u)
{
    return u.opt.default_rom_range;
}

int trnGetDefaultRange(unit_t &u, int location)
{
    KV_ASSERT(location == RAM_LOC || location == ROM_LOC);
    if (location == RAM_LOC)
        return kBuild.ram_always_far ? FAR_RANGE : u.opt.default_ram_range;
    return u.opt.default_rom_range == NEAR_RANGE ? NEAR_RANGE : FAR_RANGE;
}

const char *sym_env_object_file_name(unit_t &u)
{
    return u.names.object.c_str();
}

list_t *sym_env_dependent_files(unit_t &u)
{
    return u.dependent_files;
}

int sym_env_plain_char_signed(unit_t &u)
{
    return u.opt.plain_char_signed_flag;
}

int sym_env_default_rom_range(unit_t &u)
{
    return get_default_rom_range(u);
}

int sym_env_default_ram_range(unit_t &u)
{
    return trnGetDefaultRange(u, RAM_LOC);
}
