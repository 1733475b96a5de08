// The settings of one compilation as its command line gives them: one
// record, each option one field with the options that set it beside it.
// The driver's option table (driver/driver.cpp) holds each option's
// spelling and help and names the field it sets; the command line fills
// the record once, before the passes run, and the passes read it through
// the compilation's record (unit.h) and never change it.
#ifndef COMPILER_OPTIONS_H
#define COMPILER_OPTIONS_H

#include <string>

struct options_t {
    // ------------------------------------------------------------ device
    int processor = 290;                  // -p: device id compiled for (290 when none named)
    int generic_processor_flag = 1;       // no particular device was named
    int processor_specified_on_cmdline = 0; // a "-p" option was seen

    // ------------------------------------------------- what the run does
    int show_pragma_config_help = 0;    // --help-config: the device's configuration settings
    int verbose = 0;                    // --verbose: banner and counts
    int dump_version_only = 0;          // -v: the banner, nothing else
    int preprocess_only = 0;            // -E: stop after preprocessing
    int dump_preprocessor_cmd_line = 0; // -tp: print the preprocessor's command line
    int diagnostic_level = 2;           // -w: 1 errors, 2 and warnings, 3 and messages

    // ------------------------------------------------------ the language
    int memory_model = 0; // -ms (0, small) or -ml (3, large)
    // The range of objects and pointers that name none, in the type
    // records' codes (100 far, 101 near): in program memory -ms near, -ml
    // far; in data memory (non-extended build) -Oa near, -Oa- far.
    int default_rom_range = 101;
    int default_ram_range = 100;
    // -sca/-scs/-sco (non-extended build): storage class of a local or
    // parameter declared without one, in the symbol table's codes: 101
    // static, 102 overlay, 103 auto.
    int default_local_storage_class = 103;
    int stack_multi_bank_flag = 0;           // -ls, -bs: the stack may span banks
    int lfsr_valid = 0;                      // -lfsr; set from the device after the command line
    int plain_char_signed_flag = 1;          // -k clears it: plain char is unsigned
    int suppress_integer_promotion_flag = 1; // -Oi+ clears it, -Oi- sets it
    int merge_duplicate_strings_flag = 1;    // -Om+/-Om-

    // ---------------------------------------------------- the optimiser
    int global_optimize_flag = 1;           // -O+/-O-: every optimisation
    int do_banking_optimizations = 1;       // -On+/-On-
    int do_unreachable_code_removal = 1;    // -Ou+/-Ou-
    int do_code_straightening = 1;          // -Os+/-Os-
    int do_tail_merging = 1;                // -Ot+/-Ot-
    int do_branch_optimizations = 1;        // -Ob+/-Ob-
    int do_dead_code_removal = 1;           // -Od+/-Od-
    int do_procedural_abstraction = 1;      // -Opa+/-Opa-
    int do_copy_propagation = 1;            // -Op+/-Op-
    int do_redundant_store_elimination = 1; // -Or+/-Or-
    int do_wreg_tracking = 1;               // -Ow+/-Ow-
    int procedural_abstraction_count = 4;   // -pa: rounds of procedural abstraction

    // ----------------------------------------------------- for developers
    int debug_trans_flag = 0;                 // -l: trace the translator
    int debug_code_gen_flag = 0;              // -x: dump the code generator's trees
    int emit_assembly_flag = 0;               // -s: assembly source
    int dump_assembly_level_basic_blocks = 0; // -tob: the optimiser's blocks
    int dump_procedural_abstraction = 0;      // -topa: procedural abstraction's finds
};

// Directory part of a path with a trailing backslash: the text before the
// last '/' (else the last '\'), "." when there is none.
std::string pathdir(const std::string &path);
// The part of a path after the last '/' (else the last '\'), or the whole.
std::string pathfile(const std::string &path);

#endif
