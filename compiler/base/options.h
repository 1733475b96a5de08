// The compilation's settings that every pass reads: the options of the
// command line, the device compiled for and the file names. The driver sets
// them before the passes run; the passes only read them.
#ifndef COMPILER_OPTIONS_H
#define COMPILER_OPTIONS_H

#include "util.h"

#include <string>

// ------------------------------------------------------------ options

extern int processor;                      // device id compiled for (290 when none named)
extern int generic_processor_flag;         // no particular device was named
extern int processor_specified_on_cmdline; // a "-p" option was seen
extern int show_pragma_config_help;
extern int verbose;
extern int dump_version_only;
extern int preprocess_only;
extern int dump_preprocessor_cmd_line;
extern int memory_model; // 0 small, 3 large
// Storage class of a local or parameter declared without one, in the
// symbol table's codes: 101 static, 102 overlay, 103 auto. Only the
// non-extended build's options change it.
extern int default_local_storage_class;
extern int stack_multi_bank_flag;
extern int lfsr_valid;
extern int plain_char_signed_flag;
extern int suppress_integer_promotion_flag;
extern int merge_duplicate_strings_flag;
extern int global_optimize_flag;
extern int do_banking_optimizations;
extern int do_unreachable_code_removal;
extern int do_code_straightening;
extern int do_tail_merging;
extern int do_branch_optimizations;
extern int do_dead_code_removal;
extern int do_procedural_abstraction;
extern int do_copy_propagation;
extern int do_redundant_store_elimination;
extern int do_wreg_tracking;
extern int procedural_abstraction_count;
extern int debug_trans_flag;
extern int debug_code_gen_flag;
extern int emit_assembly_flag;
extern int dump_assembly_level_basic_blocks;
extern int dump_procedural_abstraction;

// Value of KVCC_INCLUDE (empty when unset).
extern std::string DefaultIncludePath;

// Full paths of the source files named by line markers, in order of first
// appearance; items are `char *` heap copies owned by the list.
extern list_t *dependent_file_list;

// ------------------------------------------------------------ the unit

void SetProcessor(int device);
int GetProcessor();

// The object file path and the full path of the source; empty until the
// driver has set them.
const std::string &getObjectFileName();
const std::string &getSourceFilePath();
void setCompilationFiles(const std::string &source_path, const std::string &object_path);

// Directory part of a path with a trailing backslash: the text before the
// last '/' (else the last '\'), "." when there is none.
std::string pathdir(const std::string &path);
// The part of a path after the last '/' (else the last '\'), or the whole.
std::string pathfile(const std::string &path);

#endif
