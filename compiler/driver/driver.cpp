#include "driver.h"

#include "build_facts.h"
#include "diag.h"
#include "kdassert.h"
#include "kdproc.h"
#include "passes.h"
#include "platform.h"
#include "util.h"

#include <popt.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static const unsigned MAX_NUMBER_OF_INCLUDES = 128;
static const unsigned MAX_NUMBER_OF_DEFINES = 128;

static std::vector<std::string> includes;
static std::vector<std::string> command_line_defines;
static std::string _source_file_name;
static bool have_source_file_name = false;
static std::string _object_file_name, _error_file_name, _cmdline_include_file_name;
static bool have_object_file_name = false, have_error_file_name = false,
            have_cmdline_include_file_name = false;
static char *suppress_message_option = nullptr;
static bool have_default_include_path = false;

// File names of the compilation.
static std::string sfile; // full path of the source
static std::string pfile; // preprocessed file
static bool pfile_is_private_temp = false; // pfile was made with mkstemp
static std::string efile; // error file
static std::string ofile; // object file

static poptContext s_option_context = nullptr;

// Handler numbers of the option table.
enum {
    OPT_HELP = 104,
    OPT_INCLUDE = 73,
    OPT_DEFINE = 68,
    OPT_ERROR_FILE = 101,
    OPT_OBJECT_FILE = 111,
    OPT_INCLUDE_FILE = 122,
    OPT_PROCESSOR = 112,
    OPT_SMALL = 256,
    OPT_LARGE = 257,
    OPT_OVERLAY_LOCALS = 258,
    OPT_STATIC_LOCALS = 259,
    OPT_OL = 260,
    OPT_ACCESS = 261,
    OPT_NO_ACCESS = 262,
    OPT_SUPPRESS = 270,
    OPT_MESSAGE_LIST = 271,
    OPT_MESSAGE_ALL = 272,
    OPT_MESSAGE_HELP = 273,
    OPT_BASIC_BLOCKS = 274,
    OPT_AUTO_LOCALS = 275,
    OPT_ON0 = 276,
    OPT_ON1 = 277,
    OPT_ON2 = 278,
    OPT_EXTENDED = 279,
    OPT_NO_EXTENDED = 280
};

#define ONE_OR_TWO POPT_ARGFLAG_ONEDASH
#define HIDDEN POPT_ARGFLAG_DOC_HIDDEN
// Rows that differ between the builds: the non-extended build shows its
// storage-class and access-memory options and takes "Ol"/"Ol+" for static
// locals and "Oa-" for far data.
#ifdef KVCC_TRADITIONAL
#define EXT_HIDDEN 0
#define OPT_OL_ON OPT_STATIC_LOCALS
#define OPT_ACCESS_OFF OPT_NO_ACCESS
#define NO_EXT_HIDDEN 0
#else
#define EXT_HIDDEN HIDDEN
#define OPT_OL_ON OPT_OL
#define OPT_ACCESS_OFF OPT_ACCESS
#define NO_EXT_HIDDEN HIDDEN
#endif
// The mode options: third and fourth in the extended build, after "p" in
// the non-extended one.
#define MODE_OPTION_ROWS                                                                                     \
    {"extended", 0, POPT_ARG_NONE, nullptr, OPT_EXTENDED, "generate extended mode code", nullptr},           \
        {"no-extended", 0, POPT_ARG_NONE | NO_EXT_HIDDEN, nullptr, OPT_NO_EXTENDED,                         \
         "generate non-extended mode code", nullptr},

static struct poptOption options_table[] = {
    {"help", '?', POPT_ARG_NONE, nullptr, OPT_HELP, "this help screen", nullptr},
    {nullptr, 'I', POPT_ARG_STRING, nullptr, OPT_INCLUDE, "Add 'path' to include path", "<path>"},
#ifndef KVCC_TRADITIONAL
    MODE_OPTION_ROWS
#endif
    {"fo", 0, POPT_ARG_STRING | ONE_OR_TWO, nullptr, OPT_OBJECT_FILE, "Object file name", "<name>"},
    {"fe", 0, POPT_ARG_STRING | ONE_OR_TWO, nullptr, OPT_ERROR_FILE, "Error file name", "<name>"},
    {"inc", 'z', POPT_ARG_STRING, nullptr, OPT_INCLUDE_FILE, "Commandline include file name",
     "<name>"},
    {nullptr, 'k', POPT_ARG_VAL, &plain_char_signed_flag, 0, "Set plain char type to unsigned char",
     nullptr},
    {"ls", 0, POPT_ARG_NONE | ONE_OR_TWO, &stack_multi_bank_flag, 0,
     "Large stack (can span multiple banks)", nullptr},
    {"ms", 0, POPT_ARG_NONE | ONE_OR_TWO, nullptr, OPT_SMALL,
     "Set compiler memory model to small model (default)", nullptr},
    {"ml", 0, POPT_ARG_NONE | ONE_OR_TWO, nullptr, OPT_LARGE,
     "Set compiler memory model to large model", nullptr},
    {"O+", 'O', POPT_ARG_VAL | ONE_OR_TWO, &global_optimize_flag, 1,
     "Enable all optimizations (default)", nullptr},
    {"O-", 0, POPT_ARG_VAL | ONE_OR_TWO, &global_optimize_flag, 0, "Disable all optimizations",
     nullptr},
    {"Oi+", 0, POPT_ARG_VAL | ONE_OR_TWO, &suppress_integer_promotion_flag, 0,
     "Enable integer promotion", nullptr},
    {"Oi-", 0, POPT_ARG_VAL | ONE_OR_TWO, &suppress_integer_promotion_flag, 1,
     "Disable integer promotion (default)", nullptr},
    {"Om+", 0, POPT_ARG_VAL | ONE_OR_TWO, &merge_duplicate_strings_flag, 1,
     "Enable duplicate string merging (default)", nullptr},
    {"Om-", 0, POPT_ARG_VAL | ONE_OR_TWO, &merge_duplicate_strings_flag, 0,
     "Disable duplicate string merging", nullptr},
    {"On+", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_banking_optimizations, 1,
     "Enable banking optimizer (default)", nullptr},
    {"On-", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_banking_optimizations, 0,
     "Disable banking optimizer", nullptr},
    {"Ou+", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_unreachable_code_removal, 1,
     "Enable unreachable code removal (default)", nullptr},
    {"Ou-", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_unreachable_code_removal, 0,
     "Disable unreachable code removal", nullptr},
    {"Os+", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_code_straightening, 1,
     "Enable code straightening (default)", nullptr},
    {"Os-", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_code_straightening, 0,
     "Disable code straightening", nullptr},
    {"Ot+", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_tail_merging, 1, "Enable tail merging (default)",
     nullptr},
    {"Ot-", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_tail_merging, 0, "Disable tail merging", nullptr},
    {"Ob+", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_branch_optimizations, 1,
     "Enable branch optimizations (default)", nullptr},
    {"Ob-", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_branch_optimizations, 0,
     "Disable branch optimizations", nullptr},
    {"sca", 0, POPT_ARG_NONE | ONE_OR_TWO | EXT_HIDDEN, nullptr, OPT_AUTO_LOCALS,
     "Enable default auto locals (default)", nullptr},
    {"scs", 0, POPT_ARG_NONE | ONE_OR_TWO | EXT_HIDDEN, nullptr, OPT_STATIC_LOCALS,
     "Enable default static locals", nullptr},
    {"sco", 0, POPT_ARG_NONE | ONE_OR_TWO | EXT_HIDDEN, nullptr, OPT_OVERLAY_LOCALS,
     "Enable default overlay locals (statically allocate activation records)", nullptr},
    {"Od+", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_dead_code_removal, 1,
     "Enable dead code removal (default)", nullptr},
    {"Od-", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_dead_code_removal, 0, "Disable dead code removal",
     nullptr},
    {"Opa+", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_procedural_abstraction, 1,
     "Enable procedural abstraction (default)", nullptr},
    {"Opa-", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_procedural_abstraction, 0,
     "Disable procedural abstraction", nullptr},
    {"pa", 0, POPT_ARG_INT | ONE_OR_TWO, &procedural_abstraction_count, 0,
     "Set procedural abstraction repeat count (default = 4)", "<repeat count>"},
    {"Op+", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_copy_propagation, 1,
     "Enable copy propagation (default)", nullptr},
    {"Op-", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_copy_propagation, 0, "Disable copy propagation",
     nullptr},
    {"Or+", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_redundant_store_elimination, 1,
     "Enable redundant store elimination (default)", nullptr},
    {"Or-", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_redundant_store_elimination, 0,
     "Disable redundant store elimination", nullptr},
    {"Oa+", 0, POPT_ARG_NONE | ONE_OR_TWO | EXT_HIDDEN, nullptr, OPT_ACCESS,
     "Enable default data in access memory", nullptr},
    {"Oa-", 0, POPT_ARG_NONE | ONE_OR_TWO | EXT_HIDDEN, nullptr, OPT_ACCESS_OFF,
     "Disable default data in access memory (default)", nullptr},
    {"Ow+", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_wreg_tracking, 1, "Enable WREG tracking (default)",
     nullptr},
    {"Ow-", 0, POPT_ARG_VAL | ONE_OR_TWO, &do_wreg_tracking, 0, "Disable WREG tracking", nullptr},
    {nullptr, 'p', POPT_ARG_STRING, nullptr, OPT_PROCESSOR, "Set processor (default is generic)",
     "<processor>"},
#ifdef KVCC_TRADITIONAL
    MODE_OPTION_ROWS
#endif
    {nullptr, 'D', POPT_ARG_STRING, nullptr, OPT_DEFINE, "  Define a macro", "\b<macro>[=text]"},
    {nullptr, 'w', POPT_ARG_INT, &error_level, 0, "Set warning level (default = 2)",
     "{ 1 | 2 | 3 }"},
    {"nw", 0, POPT_ARG_STRING | ONE_OR_TWO, nullptr, OPT_SUPPRESS, "Suppress message <n>", "<n>"},
    {"verbose", 0, POPT_ARG_NONE | ONE_OR_TWO, &verbose, 0,
     "Operate verbosely (show banner and other information)", nullptr},
    {"help-message-list", 0, POPT_ARG_NONE, nullptr, OPT_MESSAGE_LIST,
     "Display a list of all diagnostic messages", nullptr},
    {"help-message-all", 0, POPT_ARG_NONE, nullptr, OPT_MESSAGE_ALL,
     "Display help for all diagnostic messages", nullptr},
    {"help-message", 0, POPT_ARG_STRING, nullptr, OPT_MESSAGE_HELP,
     "Display help on diagnostic number <n>", "<n>"},
    {"help-config", 0, POPT_ARG_NONE, &show_pragma_config_help, 0,
     "Display the configuration settings available for the device selected on the command line",
     nullptr},
    {nullptr, 'v', POPT_ARG_NONE, &dump_version_only, 0, "Display version and exit", nullptr},
    {nullptr, 'l', POPT_ARG_NONE | HIDDEN, &debug_trans_flag, 0, "Debug translator", nullptr},
    {"bs", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, &stack_multi_bank_flag, 0,
     "Large stack (can span multiple banks)", nullptr},
    {"lfsr", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, &lfsr_valid, 0, "Enable LFSR code generation",
     nullptr},
    {nullptr, 'x', POPT_ARG_NONE | HIDDEN, &debug_code_gen_flag, 0, "Dump code generator trees",
     nullptr},
    {nullptr, 's', POPT_ARG_NONE | HIDDEN, &emit_assembly_flag, 0, "Generate assembly source",
     nullptr},
    {"Oi", 0, POPT_ARG_VAL | ONE_OR_TWO | HIDDEN, &suppress_integer_promotion_flag, 0,
     "Enable integer promotion", nullptr},
    {"Om", 0, POPT_ARG_VAL | ONE_OR_TWO | HIDDEN, &merge_duplicate_strings_flag, 1,
     "Enable duplicate string merging (default)", nullptr},
    {"On", 0, POPT_ARG_VAL | ONE_OR_TWO | HIDDEN, &do_banking_optimizations, 1,
     "Enable banking optimizer (default)", nullptr},
    {"On0", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, nullptr, OPT_ON0, "Set banking optimizer level",
     nullptr},
    {"On1", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, nullptr, OPT_ON1, "Set banking optimizer level",
     nullptr},
    {"On2", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, nullptr, OPT_ON2,
     "Set banking optimizer level (default)", nullptr},
    {"Ou", 0, POPT_ARG_VAL | ONE_OR_TWO | HIDDEN, &do_unreachable_code_removal, 1,
     "Enable unreachable code removal (default)", nullptr},
    {"Os", 0, POPT_ARG_VAL | ONE_OR_TWO | HIDDEN, &do_code_straightening, 1,
     "Enable code straightening (default)", nullptr},
    {"Ot", 0, POPT_ARG_VAL | ONE_OR_TWO | HIDDEN, &do_tail_merging, 1,
     "Enable tail merging (default)", nullptr},
    {"Ob", 0, POPT_ARG_VAL | ONE_OR_TWO | HIDDEN, &do_branch_optimizations, 1,
     "Enable branch optimizations (default)", nullptr},
    {"Ol", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, nullptr, OPT_OL_ON, "Enable default static locals",
     nullptr},
    {"Ol+", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, nullptr, OPT_OL_ON, "Enable default static locals",
     nullptr},
    {"Ol-", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, nullptr, OPT_OL,
     "Disable default static locals (default)", nullptr},
    {"Od", 0, POPT_ARG_VAL | ONE_OR_TWO | HIDDEN, &do_dead_code_removal, 1,
     "Enable dead code removal", nullptr},
    {"Opa", 0, POPT_ARG_VAL | ONE_OR_TWO | HIDDEN, &do_procedural_abstraction, 1,
     "Enable procedural abstraction", nullptr},
    {"topa", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, &dump_procedural_abstraction, 0,
     "Dump procedural abstraction information", nullptr},
    {"Op", 0, POPT_ARG_VAL | ONE_OR_TWO | HIDDEN, &do_copy_propagation, 1,
     "Enable copy propagation", nullptr},
    {"Or", 0, POPT_ARG_VAL | ONE_OR_TWO | HIDDEN, &do_redundant_store_elimination, 1,
     "Enable redundant store elimination", nullptr},
    {"Oa", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, nullptr, OPT_ACCESS,
     "Enable default data in access memory", nullptr},
    {"Ow", 0, POPT_ARG_VAL | ONE_OR_TWO | HIDDEN, &do_wreg_tracking, 1,
     "Enable WREG tracking (default)", nullptr},
    {nullptr, 'E', POPT_ARG_NONE | HIDDEN, &preprocess_only, 0, "Stop after preprocessing", nullptr},
    {"tob", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, nullptr, OPT_BASIC_BLOCKS, "Dump basic blocks",
     nullptr},
    {"tp", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, &dump_preprocessor_cmd_line, 0,
     "Dump the pre-processor command line", nullptr},
    {nullptr, 'h', POPT_ARG_NONE | HIDDEN, nullptr, OPT_HELP, "this help screen", nullptr},
    POPT_TABLEEND};

static_assert(sizeof options_table / sizeof options_table[0] == 82 + 1,
              "the option table has 82 rows");

// ------------------------------------------------------------ helpers

static bool s_exists(const std::string &path)
{
    return access(plat_native_path(path).c_str(), F_OK) == 0;
}

static std::string s_strip(const char *text)
{
    std::string s = text != nullptr ? text : "";
    size_t b = s.find_first_not_of(" \t\r\n\f\v");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r\n\f\v");
    return s.substr(b, e - b + 1);
}

// A whole number in C notation (decimal, 0 octal, 0x hexadecimal) that fits
// an int.
static bool s_parse_number(const char *text, long *value)
{
    if (text == nullptr || *text == '\0')
        return false;
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || v < INT_MIN || v > INT_MAX)
        return false;
    *value = v;
    return true;
}

static void s_option_error(const char *text)
{
    std::printf("%s:  %s\n", poptBadOption(s_option_context, 0), text);
}

// ------------------------------------------------------------ command line

int cmd_init(int argc, char **argv)
{
    s_option_context = poptGetContext(nullptr, argc, const_cast<const char **>(argv), options_table, 0);
    if (s_option_context == nullptr)
        return 0;
    poptSetOtherOptionHelp(s_option_context, "[options] file [options]");
    return 1;
}

void cmd_show_help()
{
    if (s_option_context == nullptr)
        return;
    std::printf("C grammar after the ISO C90 language definition.\n");
    poptPrintHelp(s_option_context, stdout, 0);
    std::fflush(stdout);
}

void cmd_free()
{
    includes.clear();
    command_line_defines.clear();
    if (s_option_context != nullptr) {
        poptFreeContext(s_option_context);
        s_option_context = nullptr;
    }
}

#ifdef KVCC_TRADITIONAL
// The storage-class options: overlay wins over static and static over
// auto, whatever their order; a conflict is one unnumbered warning line.
static void s_storage_class_option(int handler)
{
    enum { STATIC_LOCALS = 101, OVERLAY_LOCALS = 102, AUTO_LOCALS = 103 };
    static const char *const static_overlay =
        "Warning: conflicting local storage classes of 'static' and 'overlay' specified; will use 'overlay'\n";
    static const char *const overlay_auto =
        "Warning: conflicting local storage classes of 'overlay' and 'auto' specified; will use 'overlay'\n";
    static const char *const static_auto =
        "Warning: conflicting local storage classes of 'static' and 'auto' specified; will use 'static'\n";
    int &current = default_local_storage_class;
    KV_ASSERT(current == STATIC_LOCALS || current == OVERLAY_LOCALS || current == AUTO_LOCALS);
    switch (handler) {
    case OPT_OVERLAY_LOCALS:
        if (current == STATIC_LOCALS)
            std::printf("%s", static_overlay);
        current = OVERLAY_LOCALS;
        break;
    case OPT_STATIC_LOCALS:
        if (current == OVERLAY_LOCALS)
            std::printf("%s", static_overlay);
        else
            current = STATIC_LOCALS;
        break;
    case OPT_OL:
        if (current != OVERLAY_LOCALS)
            current = AUTO_LOCALS;
        break;
    case OPT_AUTO_LOCALS:
        if (current == STATIC_LOCALS)
            std::printf("%s", static_auto);
        else if (current == OVERLAY_LOCALS)
            std::printf("%s", overlay_auto);
        break;
    }
}
#else
// The storage-class and access-memory options: only warnings in the
// extended build.
static void s_storage_option(int handler)
{
    switch (handler) {
    case OPT_OVERLAY_LOCALS:
        std::printf("Warning [2025] default overlay locals is unsupported in extended mode, -sco ignored\n");
        break;
    case OPT_STATIC_LOCALS:
        std::printf("Warning [2026] default static locals is unsupported in extended mode, -scs ignored\n");
        break;
    case OPT_AUTO_LOCALS:
        std::printf("Warning [2027] default auto locals is redundant in extended mode, -sca ignored\n");
        break;
    case OPT_OL:
        std::printf("Warning [2028] default static locals is unsupported in extended mode, -Ol ignored\n");
        break;
    case OPT_ACCESS:
        std::printf("Warning [2029] default access RAM is unsupported in extended mode, -Oa ignored\n");
        break;
    }
}
#endif

static signed char s_processor_option(const char *arg)
{
    std::string name = s_strip(arg);
    processor_specified_on_cmdline = 1;
    int32_t id = 0;
    if (convertQelProcName(name.c_str(), &id)) {
        processor = id;
        generic_processor_flag = 0;
        if (kBuild.needs_extended_device && !supports_extended_mode(id)) {
            std::printf("Fatal [104] a non-extended mode device cannot be specifed to the extended mode compiler\n");
            return 0;
        }
        return 1;
    }
    if (plat_stricmp(name.c_str(), "Rusk") == 0)
        return 1;
    generic_processor_flag = 0;
    std::printf("Unknown processor '%s'\n", name.c_str());
    return 0;
}

signed char cmd_parse_args()
{
    signed char result = 1;
    int rc;
    while ((rc = poptGetNextOpt(s_option_context)) > 0) {
        char *arg = poptGetOptArg(s_option_context);
        long number = 0;
        switch (rc) {
        case OPT_HELP:
            cmd_show_help();
            result = -1;
            break;
        case OPT_INCLUDE:
            if (includes.size() >= MAX_NUMBER_OF_INCLUDES) {
                std::printf("-I %s: more than %u include directories\n", arg != nullptr ? arg : "",
                            MAX_NUMBER_OF_INCLUDES);
                result = 0;
            } else {
                includes.push_back(arg != nullptr ? arg : "");
            }
            break;
        case OPT_DEFINE:
            if (command_line_defines.size() >= MAX_NUMBER_OF_DEFINES) {
                std::printf("-D %s: more than %u macro definitions\n", arg != nullptr ? arg : "",
                            MAX_NUMBER_OF_DEFINES);
                result = 0;
            } else {
                command_line_defines.push_back(arg != nullptr ? arg : "");
            }
            break;
        case OPT_ERROR_FILE:
            _error_file_name = arg != nullptr ? arg : "";
            have_error_file_name = true;
            break;
        case OPT_OBJECT_FILE:
            _object_file_name = arg != nullptr ? arg : "";
            have_object_file_name = true;
            break;
        case OPT_INCLUDE_FILE:
            _cmdline_include_file_name = arg != nullptr ? arg : "";
            have_cmdline_include_file_name = true;
            break;
        case OPT_PROCESSOR:
            if (s_processor_option(arg) == 0)
                result = 0;
            break;
        case OPT_SMALL:
            set_default_rom_range(101);
            memory_model = 0;
            break;
        case OPT_LARGE:
            set_default_rom_range(100);
            memory_model = 3;
            break;
#ifdef KVCC_TRADITIONAL
        case OPT_OVERLAY_LOCALS:
        case OPT_STATIC_LOCALS:
        case OPT_AUTO_LOCALS:
        case OPT_OL:
            s_storage_class_option(rc);
            break;
        case OPT_ACCESS:
            set_default_range(100, 101); // data memory, near
            break;
        case OPT_NO_ACCESS:
            set_default_range(100, 100); // data memory, far
            break;
#else
        case OPT_OVERLAY_LOCALS:
        case OPT_STATIC_LOCALS:
        case OPT_AUTO_LOCALS:
        case OPT_OL:
        case OPT_ACCESS:
            s_storage_option(rc);
            break;
#endif
        case OPT_SUPPRESS:
            if (!s_parse_number(arg, &number)) {
                s_option_error(poptStrerror(POPT_ERROR_BADNUMBER));
            } else if (number <= 1199) {
                s_option_error("error messages cannot be suppressed");
            } else {
                char entry[64];
                std::snprintf(entry, sizeof entry, "--suppress-message=%ld ", number);
                suppress_message_option = strcatdyn(suppress_message_option, entry);
                suppress_message(static_cast<int>(number));
            }
            break;
        case OPT_MESSAGE_LIST:
            show_message_list();
            result = -1;
            break;
        case OPT_MESSAGE_ALL:
            show_message_help(0);
            result = -1;
            break;
        case OPT_MESSAGE_HELP:
            if (s_parse_number(arg, &number)) {
                show_message_help(static_cast<int>(number));
                result = -1;
            } else {
                s_option_error(poptStrerror(POPT_ERROR_BADNUMBER));
                result = 0;
            }
            break;
        case OPT_BASIC_BLOCKS:
            dump_assembly_level_basic_blocks = 1;
            break;
        case OPT_ON0:
            s_option_error("Option has been deprecated.  Please use -On-.");
            do_banking_optimizations = 0;
            break;
        case OPT_ON1:
        case OPT_ON2:
            s_option_error("Option has been deprecated.  Please use -On+.");
            do_banking_optimizations = 1;
            break;
        case OPT_EXTENDED:
        case OPT_NO_EXTENDED: {
            // The mode option of the other build is fatal.
            const char *fatal = rc == OPT_EXTENDED ? kBuild.extended_option_fatal : kBuild.no_extended_option_fatal;
            if (fatal != nullptr) {
                std::printf("%s", fatal);
                result = 0;
            }
            break;
        }
        default:
            std::printf("Unhandled argument\n");
            std::fflush(stdout);
            KV_ASSERT(!"option without handler");
        }
        std::free(arg); // the argument is the caller's
    }

    if (rc < -1) {
        std::printf("%s:  %s\n", poptBadOption(s_option_context, 0), poptStrerror(rc));
        std::fflush(stdout);
        return 0;
    }
    if (error_level < 1 || error_level > 3) {
        std::printf("Warning level must be 1, 2, or 3\n");
        result = 0;
    } else if (procedural_abstraction_count < 0) {
        std::printf("Procedural abstraction repeat count must be greater than 0\n");
        result = 0;
    } else if (procedural_abstraction_count == 0) {
        std::printf("-pa=0 specified; disabling procedural abstraction\n");
    }
    const char *source = poptGetArg(s_option_context);
    if (source != nullptr) {
        _source_file_name = source;
        have_source_file_name = true;
    }
    std::fflush(stdout);
    return result;
}

// ------------------------------------------------------------ banner

void signon()
{
    std::printf("Ostrand KVC v3.10 (c) Corvane, C compiler for the Tavo Rusk family\n");
    std::fflush(stdout);
}

void signoff()
{
    if (error_level > 0)
        std::printf("Errors:    %u\n", get_error_count());
    if (error_level > 1)
        std::printf("Warnings:  %u\n", get_warning_count());
    if (error_level > 2)
        std::printf("Messages:  %u\n", get_message_count());
    std::fflush(stdout);
}

// ------------------------------------------------------------ files

static bool s_same_file(const std::string &a, const std::string &b)
{
    struct stat sa, sb;
    if (stat(plat_native_path(a).c_str(), &sa) != 0 || stat(plat_native_path(b).c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Whether two names denote the same file, existing or not.
static bool s_same_path(const std::string &a, const std::string &b)
{
    return plat_fullpath(a) == plat_fullpath(b) || s_same_file(a, b);
}

// A new empty file in the system's temporary directory for the preprocessed
// text; empty when none can be made.
static std::string s_private_temp()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string dir = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    if (dir.back() != '/')
        dir += '/';
    std::string name = dir + "kvccXXXXXX.i";
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    int fd = mkstemps(buf.data(), 2);
    if (fd < 0)
        return std::string();
    close(fd);
    return std::string(buf.data());
}

// Removes the preprocessed file when it is the compiler's own temporary.
static void s_remove_private_temp()
{
    if (pfile_is_private_temp && !pfile.empty()) {
        std::remove(pfile.c_str());
        pfile_is_private_temp = false;
    }
}

int _initialize_compiler(const char *source, const char *error_file, const char *object_file,
                         int device)
{
    KV_ASSERT(source != nullptr);
    util_fullpath_reset();
    SetProcessor(device);
    if (getInstSet(device) != KD_FAMILY_RUSK) {
        std::printf("Error: unsupported processor %s\n", getQelProcName(device));
        std::fflush(stdout);
        return -1;
    }
    pragma_config_initialize();

    std::string cwd = plat_getcwd();
    std::string name = source;
    plat_path_parts parts = plat_splitpath(name);
    efile = error_file != nullptr ? std::string(error_file)
                                  : plat_makepath("", cwd, parts.fname, ".err");
    ofile = object_file != nullptr ? std::string(object_file)
                                   : plat_makepath("", cwd, parts.fname, ".o");

    yyfilename = name;
    if (parts.ext.empty()) {
        sfile = plat_makepath(parts.drive, parts.dir, parts.fname, ".c");
        yyfilename += ".c";
    } else {
        sfile = name;
    }
    sfile = plat_fullpath(sfile);
    setCompilationFiles(sfile, ofile);
    pfile = parts.fname + ".i";

    if (!s_exists(name)) {
        if (!parts.ext.empty() || !s_exists(name + ".c")) {
            std::fprintf(stderr, "Error: unable to locate '%s'\n", source);
            std::fflush(stderr);
            return 1;
        }
    }

    // The object and error files are deleted before they are written (the
    // preprocessor deletes the error file first): neither may be the source.
    for (const std::string *out : {&ofile, &efile}) {
        if (s_same_path(*out, yyfilename)) {
            std::fprintf(stderr, "Error: output file '%s' would replace the source\n",
                         out->c_str());
            std::fflush(stderr);
            return 1;
        }
    }

    // The preprocessed file must never replace the source or a file of the
    // user's, nor be the object or error file: outside "-E" such a name is
    // replaced by a private temporary; with "-E" the kept output must not be
    // the source itself.
    if (preprocess_only) {
        if (s_same_file(pfile, yyfilename)) {
            std::fprintf(stderr, "Error: preprocessed file '%s' would replace the source\n",
                         pfile.c_str());
            std::fflush(stderr);
            return 1;
        }
    } else if (s_exists(pfile) || s_same_path(pfile, ofile) || s_same_path(pfile, efile)) {
        std::string temp = s_private_temp();
        if (temp.empty()) {
            std::fprintf(stderr, "Error: unable to create a temporary file\n");
            std::fflush(stderr);
            return 1;
        }
        pfile = temp;
        pfile_is_private_temp = true;
    }

    dependent_file_list = list_create(sizeof(char *));
    KV_ASSERT(dependent_file_list != nullptr);
    return 0;
}

static void s_free_name(void *item)
{
    char *name = nullptr;
    std::memcpy(&name, item, sizeof name);
    std::free(name);
}

void _uninitialize_compiler()
{
    yyuninitparse();
    error_uninit();
    list_free(dependent_file_list, s_free_name);
    dependent_file_list = nullptr;
}

// ------------------------------------------------------------ preprocessor

static std::vector<std::string> s_preprocessor_args(const std::string &exe)
{
    std::vector<std::string> args;
    args.push_back(exe);
    for (const std::string &dir : includes) {
        args.push_back("--include");
        args.push_back(dir);
    }
    for (const std::string &def : command_line_defines) {
        args.push_back("--define");
        args.push_back(def);
    }
    args.push_back("-o");
    args.push_back(pfile);
    args.push_back("-e");
    args.push_back(efile);
    if (have_cmdline_include_file_name) {
        args.push_back("-z");
        args.push_back(_cmdline_include_file_name);
    }
    args.push_back(yyfilename);
    KV_ASSERT(error_level < 10);
    args.push_back("--diagnostic-level=" + std::to_string(error_level));
    args.push_back("-d__Rusk");
    args.push_back(std::string("-d__") + getQelProcName(GetProcessor()));
    KV_ASSERT(memory_model == 0 || memory_model == 3);
    args.push_back(memory_model == 0 ? "-d__SMALL__" : "-d__LARGE__");
    args.push_back(kBuild.mode_macro);
    if (have_default_include_path) {
        args.push_back("-i");
        args.push_back(DefaultIncludePath);
    }
    if (verbose)
        args.push_back("--verbose");
    if (suppress_message_option != nullptr) {
        std::string all = suppress_message_option;
        size_t start = 0;
        while (start < all.size()) {
            size_t blank = all.find(' ', start);
            if (blank == std::string::npos)
                blank = all.size();
            if (blank > start)
                args.push_back(all.substr(start, blank - start));
            start = blank + 1;
        }
    }
    return args;
}

static void s_spawn_failure(const std::string &exe, int code)
{
    plat_report_spawn_failure(exe, code);
}

// Runs the preprocessor; true when it ran and ended with status 0.
static bool s_run_preprocessor()
{
    std::string exe = plat_self_dir() + "kvcpp";
    std::vector<std::string> args = s_preprocessor_args(exe);
    if (dump_preprocessor_cmd_line) {
        std::printf("\n\tPreprocessor command line\n\n");
        std::printf("\tExecutable:   %s\n\n", exe.c_str());
        std::printf("\tParameters:\n");
        for (const std::string &a : args)
            std::printf("\t\t%s\n", a.c_str());
        std::printf("\n\n");
        std::fflush(stdout);
    }
    int status = plat_spawn_wait(exe, args);
    int code = errno;
    std::free(suppress_message_option);
    suppress_message_option = nullptr;
    if (status < 0) {
        s_spawn_failure(exe, code);
        return false;
    }
    return status == 0;
}

// ------------------------------------------------------------ passes

// What the passes hand on to each other.
struct pass_state_t {
    const std::string &object; // the object file to write
    pcodehl_t *ast = nullptr;  // the parser's syntax tree
    stmt_t *list = nullptr;    // the translator's statement list
};

// The passes after the preprocessor, in the order they run. A pass that
// needs an error-free unit is left out once any diagnostic has counted an
// error; the others run regardless.
struct phase_t {
    const char *name;
    void (*run)(pass_state_t &state);
    bool needs_no_errors;
};

static const phase_t s_phases[] = {
    // The parse of the preprocessed file into the syntax tree.
    {"parse", [](pass_state_t &) { yyparse(); }, true},
    // The unit's symbol table and the translator's basic types.
    {"open the module", [](pass_state_t &) { trnBeginModule(); }, true},
    // The register and library symbols that code generation names, entered
    // before the unit's own.
    {"register symbols", [](pass_state_t &) { genInit(); }, true},
    // The syntax tree into the statement list.
    {"translate",
     [](pass_state_t &s) {
         s.ast = hl_get_ast();
         s.list = trnTranslateAST(s.ast);
     },
     true},
    {"free the syntax tree", [](pass_state_t &s) { hl_free_ast(s.ast); }, true},
    // Instruction selection into the code sections' lists.
    {"generate", [](pass_state_t &s) { genTranslate(s.list); }, true},
    {"free the statements", [](pass_state_t &s) { stmtFreeList(s.list); }, true},
    // From here on an internal error names no source line.
    {"leave the source", [](pass_state_t &) { show_assert_lineno = 0; }, false},
    {"optimise", [](pass_state_t &) { optimize_assembly(); }, true},
    // The sections of the configuration bytes that the pragmas chose.
    {"configuration bytes", [](pass_state_t &) { pragma_config_generate_info(); }, true},
    {"write the object", [](pass_state_t &s) { emit_write_object_file(s.object); }, true},
    {"free the code", [](pass_state_t &) { genFree(); }, true},
};

void kvcc_run_passes(const std::string &object_file)
{
    pass_state_t state{object_file};
    for (const phase_t &phase : s_phases)
        if (!phase.needs_no_errors || get_error_count() == 0)
            phase.run(state);
}

// The exit status for an error count: a process status holds 0 to 255, so
// a larger count must not wrap round to look like success.
static int s_status(unsigned count)
{
    return count > 255 ? 255 : static_cast<int>(count);
}

static int s_compile()
{
    if (!s_run_preprocessor()) {
        // The preprocessed file is the compiler's own (never a user's file,
        // see the temporary's choice), so a failed run leaves none behind;
        // with -E it is the requested output and stays.
        if (!preprocess_only)
            std::remove(plat_native_path(pfile).c_str());
        s_remove_private_temp();
        return 1;
    }
    if (preprocess_only)
        return 0;

    if (error_init(efile) != 0) {
        std::printf("unable to open file %s", efile.c_str());
        std::fflush(stdout);
        s_remove_private_temp();
        return 1;
    }
    yyin = std::fopen(plat_native_path(pfile).c_str(), "r");
    if (yyin == nullptr) {
        try {
            post_error(1500, sfile.c_str());
        } catch (const compile_abort &) {
        }
        error_uninit();
        s_remove_private_temp();
        return 1;
    }

    try {
        yyinitparse();
        std::remove(plat_native_path(ofile).c_str());
        kvcc_run_passes(ofile);
    } catch (const compile_abort &) {
        // A Fatal diagnostic or the error limit: the remaining passes are
        // skipped, the clean-up below runs.
    }
    // A failed compilation leaves no object, neither its own nor one of an
    // earlier run that would look current.
    if (get_error_count() != 0)
        std::remove(plat_native_path(ofile).c_str());
    try {
        _uninitialize_compiler();
    } catch (const compile_abort &) {
    }
    std::fclose(yyin);
    yyin = nullptr;
    std::remove(plat_native_path(pfile).c_str());
    pfile_is_private_temp = false;
    if (verbose)
        signoff();
    return s_status(get_error_count());
}

static int s_main(int argc, char **argv)
{
    cmd_init(argc, argv);
    std::atexit(cmd_free);
    if (argc <= 1) {
        cmd_show_help();
        return 0;
    }
    signed char parsed = cmd_parse_args();
    if (parsed == 0)
        return 1;
    if (parsed < 0)
        return 0;

    if (show_pragma_config_help) {
        if (!processor_specified_on_cmdline) {
            std::fprintf(stderr, "Must specify a processor with -p to use --help-config\n");
            return 1;
        }
        if (generic_processor_flag) {
            std::fprintf(stderr, "Must specify a non-generic processor with -p to use --help-config\n");
            return 1;
        }
        SetProcessor(processor);
        pragma_config_help();
        return 0;
    }

    if (verbose || dump_version_only)
        signon();
    if (dump_version_only)
        return 0;

    if (stack_multi_bank_flag && getInstSet(processor) != KD_FAMILY_RUSK) {
        std::printf("multi-bank stack supported only on Rusk core");
        std::fflush(stdout);
        return 1;
    }
    lfsr_valid = processor >= 207 && processor <= 210 ? 0 : 1;

    if (!have_source_file_name) {
        std::printf("no file specified.\n");
        if (verbose)
            signoff();
        return 1;
    }
    int status = _initialize_compiler(_source_file_name.c_str(),
                                      have_error_file_name ? _error_file_name.c_str() : nullptr,
                                      have_object_file_name ? _object_file_name.c_str() : nullptr,
                                      processor);
    if (status != 0)
        return status;
    const char *include = std::getenv("KVCC_INCLUDE");
    if (include != nullptr) {
        DefaultIncludePath = include;
        have_default_include_path = true;
    }
    return s_compile();
}

int kvcc_main(int argc, char **argv)
{
    util_heap_on_huge_pages();
    kd_set_assert_hook(_assert);
    int status;
    try {
        status = s_main(argc, argv);
    } catch (const compile_abort &) {
        // A Fatal diagnostic outside the passes (out of memory while the
        // options are read).
        status = s_status(get_error_count());
    }
    std::fflush(stdout);
    std::fflush(stderr);
    s_remove_private_temp();
    return status;
}
