// The compilation's settings: the options with their defaults, the device
// and the file names of the unit.
#include "options.h"

// ------------------------------------------------------------ options

int processor = 290;
int generic_processor_flag = 1;
int processor_specified_on_cmdline = 0;
int show_pragma_config_help = 0;
int verbose = 0;
int dump_version_only = 0;
int preprocess_only = 0;
int dump_preprocessor_cmd_line = 0;
int memory_model = 0;
int default_local_storage_class = 103;
int stack_multi_bank_flag = 0;
int lfsr_valid = 0;
int plain_char_signed_flag = 1;
int suppress_integer_promotion_flag = 1;
int merge_duplicate_strings_flag = 1;
int global_optimize_flag = 1;
int do_banking_optimizations = 1;
int do_unreachable_code_removal = 1;
int do_code_straightening = 1;
int do_tail_merging = 1;
int do_branch_optimizations = 1;
int do_dead_code_removal = 1;
int do_procedural_abstraction = 1;
int do_copy_propagation = 1;
int do_redundant_store_elimination = 1;
int do_wreg_tracking = 1;
int procedural_abstraction_count = 4;
int debug_trans_flag = 0;
int debug_code_gen_flag = 0;
int emit_assembly_flag = 0;
int dump_assembly_level_basic_blocks = 0;
int dump_procedural_abstraction = 0;

std::string DefaultIncludePath;
list_t *dependent_file_list = nullptr;

// ------------------------------------------------------------ the unit

static int sProc = 0;
static std::string s_source_path; // full path of the source
static std::string s_object_path; // object file

void setCompilationFiles(const std::string &source_path, const std::string &object_path)
{
    s_source_path = source_path;
    s_object_path = object_path;
}

std::string pathdir(const std::string &path)
{
    size_t sep = path.rfind('/');
    if (sep == std::string::npos)
        sep = path.rfind('\\');
    std::string dir = sep == std::string::npos ? std::string(".") : path.substr(0, sep);
    if (dir.empty() || dir.back() != '\\')
        dir += '\\';
    return dir;
}

std::string pathfile(const std::string &path)
{
    size_t sep = path.rfind('/');
    if (sep == std::string::npos)
        sep = path.rfind('\\');
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

void SetProcessor(int device)
{
    sProc = device;
}

int GetProcessor()
{
    return sProc;
}

const std::string &getObjectFileName()
{
    return s_object_path;
}

const std::string &getSourceFilePath()
{
    return s_source_path;
}
