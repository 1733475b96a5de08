// What the symbol table reads of the compilation's settings: the object
// file's name, the dependent-file list of the line markers, plain char's
// signedness and the default ranges of data and program-memory objects.
// The default ranges are held here, below the translator and the code
// generator that read them too; the driver sets them from the command line.
#ifndef COMPILER_SYM_ENV_H
#define COMPILER_SYM_ENV_H

struct list_t;

// Program-memory range given to objects and pointers that name none.
int set_default_rom_range(int range);
int get_default_rom_range();
// The range a declaration without near or far takes at a location (data
// memory is always far in the extended build).
int trnGetDefaultRange(int location);
#ifdef KVCC_TRADITIONAL
void set_default_range(int location, int range);
#endif

// The object file path as the driver holds it; null before it is known.
const char *sym_env_object_file_name();
// Full paths (items are owned char pointers) of the files named by line
// markers; null when there is no list.
list_t *sym_env_dependent_files();
int sym_env_plain_char_signed();
int sym_env_default_rom_range();
int sym_env_default_ram_range();

#endif
