// What the symbol table reads of the compilation's settings: the object
// file's name, the dependent-file list of the line markers, plain char's
// signedness and the default ranges of data and program-memory objects.
// The default ranges are options of the command line (options_t); their
// readers are here, below the translator and the code generator that read
// them too.
#ifndef COMPILER_SYM_ENV_H
#define COMPILER_SYM_ENV_H

struct list_t;
struct unit_t;

// Program-memory range given to objects and pointers that name none.
int get_default_rom_range(unit_t &u);
// The range a declaration without near or far takes at a location (data
// memory is always far in the extended build).
int trnGetDefaultRange(unit_t &u, int location);

// The object file path as the driver holds it; null before it is known.
const char *sym_env_object_file_name(unit_t &u);
// Full paths (items are owned char pointers) of the files named by line
// markers; null when there is no list.
list_t *sym_env_dependent_files(unit_t &u);
int sym_env_plain_char_signed(unit_t &u);
int sym_env_default_rom_range(unit_t &u);
int sym_env_default_ram_range(unit_t &u);

#endif
