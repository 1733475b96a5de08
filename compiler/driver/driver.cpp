#include "driver.h"

#include "build_facts.h"
#include "cmd_storage.h"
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
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

static const unsigned MAX_NUMBER_OF_INCLUDES = 128;
static const unsigned MAX_NUMBER_OF_DEFINES = 128;

// Handler numbers of the option table (and those of cmd_storage.h).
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
    OPT_SUPPRESS = 270,
    OPT_MESSAGE_LIST = 271,
    OPT_MESSAGE_ALL = 272,
    OPT_MESSAGE_HELP = 273,
    OPT_BASIC_BLOCKS = 274,
    OPT_ON0 = 276,
    OPT_ON1 = 277,
    OPT_ON2 = 278,
    OPT_EXTENDED = 279,
    OPT_NO_EXTENDED = 280
};

#define ONE_OR_TWO POPT_ARGFLAG_ONEDASH
#define HIDDEN POPT_ARGFLAG_DOC_HIDDEN

// What a row of the table becomes among popt's rows.
enum row_kind_t {
    ROW_PLAIN, // itself
    // An on/off switch of the options record, one row for "-X+", "-X-" and
    // the hidden "-X" (see s_add_switch).
    ROW_SWITCH,
    // Listed where the build takes it (kBuild.lists_storage_options).
    ROW_STORAGE,
    // The mode options, listed where the build lists them
    // (kBuild.lists_mode_options_after_processor); --no-extended only in the
    // build that takes it (kBuild.lists_no_extended_option).
    ROW_EXTENDED,
    ROW_NO_EXTENDED,
};

// One row of the option table: popt's row, with the field of the options
// record that the option sets (null: its handler number `val` takes it).
struct option_row_t {
    const char *long_name;
    char short_name;
    unsigned arg_info;
    int options_t::*field;
    int val;
    const char *help;
    const char *arg_help;
    row_kind_t kind = ROW_PLAIN;
};
using O = options_t;

// The switch "-NAME+" that sets `field` to `on`, "-NAME-" that sets it to
// the other value, and the bare "-NAME", hidden, that acts as "-NAME+"
// (where the switch has a short name, "-O", that is its bare form). Their
// help is "Enable WHAT" and "Disable WHAT", "(default)" beside the value
// the options record starts with.
constexpr option_row_t on_off(const char *name, int options_t::*field, int on, const char *what,
                              char short_name = 0)
{
    return {name, short_name, POPT_ARG_VAL | ONE_OR_TWO, field, on, what, nullptr, ROW_SWITCH};
}

static const option_row_t s_option_rows[] = {
    {"help", '?', POPT_ARG_NONE, nullptr, OPT_HELP, "this help screen", nullptr},
    {nullptr, 'I', POPT_ARG_STRING, nullptr, OPT_INCLUDE, "Add 'path' to include path", "<path>"},
    {"extended", 0, POPT_ARG_NONE, nullptr, OPT_EXTENDED, "generate extended mode code", nullptr, ROW_EXTENDED},
    {"no-extended", 0, POPT_ARG_NONE, nullptr, OPT_NO_EXTENDED, "generate non-extended mode code", nullptr,
     ROW_NO_EXTENDED},
    {"fo", 0, POPT_ARG_STRING | ONE_OR_TWO, nullptr, OPT_OBJECT_FILE, "Object file name", "<name>"},
    {"fe", 0, POPT_ARG_STRING | ONE_OR_TWO, nullptr, OPT_ERROR_FILE, "Error file name", "<name>"},
    {"inc", 'z', POPT_ARG_STRING, nullptr, OPT_INCLUDE_FILE, "Commandline include file name",
     "<name>"},
    {nullptr, 'k', POPT_ARG_VAL, &O::plain_char_signed_flag, 0, "Set plain char type to unsigned char",
     nullptr},
    {"ls", 0, POPT_ARG_NONE | ONE_OR_TWO, &O::stack_multi_bank_flag, 0,
     "Large stack (can span multiple banks)", nullptr},
    {"ms", 0, POPT_ARG_NONE | ONE_OR_TWO, nullptr, OPT_SMALL,
     "Set compiler memory model to small model (default)", nullptr},
    {"ml", 0, POPT_ARG_NONE | ONE_OR_TWO, nullptr, OPT_LARGE,
     "Set compiler memory model to large model", nullptr},
    on_off("O", &O::global_optimize_flag, 1, "all optimizations", 'O'),
    on_off("Oi", &O::suppress_integer_promotion_flag, 0, "integer promotion"),
    on_off("Om", &O::merge_duplicate_strings_flag, 1, "duplicate string merging"),
    on_off("On", &O::do_banking_optimizations, 1, "banking optimizer"),
    on_off("Ou", &O::do_unreachable_code_removal, 1, "unreachable code removal"),
    on_off("Os", &O::do_code_straightening, 1, "code straightening"),
    on_off("Ot", &O::do_tail_merging, 1, "tail merging"),
    on_off("Ob", &O::do_branch_optimizations, 1, "branch optimizations"),
    {"sca", 0, POPT_ARG_NONE | ONE_OR_TWO, nullptr, CMD_AUTO_LOCALS, "Enable default auto locals (default)",
     nullptr, ROW_STORAGE},
    {"scs", 0, POPT_ARG_NONE | ONE_OR_TWO, nullptr, CMD_STATIC_LOCALS, "Enable default static locals", nullptr,
     ROW_STORAGE},
    {"sco", 0, POPT_ARG_NONE | ONE_OR_TWO, nullptr, CMD_OVERLAY_LOCALS,
     "Enable default overlay locals (statically allocate activation records)", nullptr, ROW_STORAGE},
    on_off("Od", &O::do_dead_code_removal, 1, "dead code removal"),
    on_off("Opa", &O::do_procedural_abstraction, 1, "procedural abstraction"),
    {"pa", 0, POPT_ARG_INT | ONE_OR_TWO, &O::procedural_abstraction_count, 0,
     "Set procedural abstraction repeat count (default = 4)", "<repeat count>"},
    on_off("Op", &O::do_copy_propagation, 1, "copy propagation"),
    on_off("Or", &O::do_redundant_store_elimination, 1, "redundant store elimination"),
    {"Oa+", 0, POPT_ARG_NONE | ONE_OR_TWO, nullptr, CMD_ACCESS, "Enable default data in access memory", nullptr,
     ROW_STORAGE},
    {"Oa-", 0, POPT_ARG_NONE | ONE_OR_TWO, nullptr, CMD_NO_ACCESS,
     "Disable default data in access memory (default)", nullptr, ROW_STORAGE},
    on_off("Ow", &O::do_wreg_tracking, 1, "WREG tracking"),
    {nullptr, 'p', POPT_ARG_STRING, nullptr, OPT_PROCESSOR, "Set processor (default is generic)",
     "<processor>"},
    {nullptr, 'D', POPT_ARG_STRING, nullptr, OPT_DEFINE, "  Define a macro", "\b<macro>[=text]"},
    {nullptr, 'w', POPT_ARG_INT, &O::diagnostic_level, 0, "Set warning level (default = 2)",
     "{ 1 | 2 | 3 }"},
    {"nw", 0, POPT_ARG_STRING | ONE_OR_TWO, nullptr, OPT_SUPPRESS, "Suppress message <n>", "<n>"},
    {"verbose", 0, POPT_ARG_NONE | ONE_OR_TWO, &O::verbose, 0,
     "Operate verbosely (show banner and other information)", nullptr},
    {"help-message-list", 0, POPT_ARG_NONE, nullptr, OPT_MESSAGE_LIST,
     "Display a list of all diagnostic messages", nullptr},
    {"help-message-all", 0, POPT_ARG_NONE, nullptr, OPT_MESSAGE_ALL,
     "Display help for all diagnostic messages", nullptr},
    {"help-message", 0, POPT_ARG_STRING, nullptr, OPT_MESSAGE_HELP,
     "Display help on diagnostic number <n>", "<n>"},
    {"help-config", 0, POPT_ARG_NONE, &O::show_pragma_config_help, 0,
     "Display the configuration settings available for the device selected on the command line",
     nullptr},
    {nullptr, 'v', POPT_ARG_NONE, &O::dump_version_only, 0, "Display version and exit", nullptr},
    {nullptr, 'l', POPT_ARG_NONE | HIDDEN, &O::debug_trans_flag, 0, "Debug translator", nullptr},
    {"bs", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, &O::stack_multi_bank_flag, 0,
     "Large stack (can span multiple banks)", nullptr},
    {"lfsr", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, &O::lfsr_valid, 0, "Enable LFSR code generation",
     nullptr},
    {nullptr, 'x', POPT_ARG_NONE | HIDDEN, &O::debug_code_gen_flag, 0, "Dump code generator trees",
     nullptr},
    {nullptr, 's', POPT_ARG_NONE | HIDDEN, &O::emit_assembly_flag, 0, "Generate assembly source",
     nullptr},
    {"On0", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, nullptr, OPT_ON0, "Set banking optimizer level",
     nullptr},
    {"On1", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, nullptr, OPT_ON1, "Set banking optimizer level",
     nullptr},
    {"On2", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, nullptr, OPT_ON2,
     "Set banking optimizer level (default)", nullptr},
    {"Ol", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, nullptr, CMD_OL_ON, "Enable default static locals",
     nullptr},
    {"Ol+", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, nullptr, CMD_OL_ON, "Enable default static locals",
     nullptr},
    {"Ol-", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, nullptr, CMD_OL_OFF,
     "Disable default static locals (default)", nullptr},
    {"topa", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, &O::dump_procedural_abstraction, 0,
     "Dump procedural abstraction information", nullptr},
    {"Oa", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, nullptr, CMD_ACCESS,
     "Enable default data in access memory", nullptr},
    {nullptr, 'E', POPT_ARG_NONE | HIDDEN, &O::preprocess_only, 0, "Stop after preprocessing", nullptr},
    {"tob", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, nullptr, OPT_BASIC_BLOCKS, "Dump basic blocks",
     nullptr},
    {"tp", 0, POPT_ARG_NONE | ONE_OR_TWO | HIDDEN, &O::dump_preprocessor_cmd_line, 0,
     "Dump the pre-processor command line", nullptr},
    {nullptr, 'h', POPT_ARG_NONE | HIDDEN, nullptr, OPT_HELP, "this help screen", nullptr},
};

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

static void s_option_error(const command_line_t &cl, const char *text)
{
    std::printf("%s:  %s\n", poptBadOption(cl.context, 0), text);
}

// ------------------------------------------------------------ command line

// A text of popt's rows, kept with the command line.
static const char *s_text(command_line_t &cl, std::string text)
{
    cl.texts.push_back(std::move(text));
    return cl.texts.back().c_str();
}

// The rows of a switch (see on_off).
static void s_add_switch(command_line_t &cl, options_t &opt, const option_row_t &row)
{
    const options_t initial;
    const bool starts_on = initial.*row.field == row.val;
    const int off = row.val != 0 ? 0 : 1;
    const std::string what = row.help;
    const char *enable = s_text(cl, "Enable " + what + (starts_on ? " (default)" : ""));
    const char *disable = s_text(cl, "Disable " + what + (starts_on ? "" : " (default)"));
    const std::string name = row.long_name;
    cl.table.push_back({s_text(cl, name + "+"), row.short_name, row.arg_info, &(opt.*row.field), row.val, enable,
                        nullptr});
    cl.table.push_back({s_text(cl, name + "-"), 0, row.arg_info, &(opt.*row.field), off, disable, nullptr});
    if (row.short_name == 0)
        cl.table.push_back({row.long_name, 0, row.arg_info | HIDDEN, &(opt.*row.field), row.val, enable, nullptr});
}

static void s_add_row(command_line_t &cl, options_t &opt, const option_row_t &row)
{
    if (row.kind == ROW_SWITCH) {
        s_add_switch(cl, opt, row);
        return;
    }
    const bool listed = row.kind == ROW_STORAGE       ? kBuild.lists_storage_options
                        : row.kind == ROW_NO_EXTENDED ? kBuild.lists_no_extended_option
                                                      : true;
    cl.table.push_back({row.long_name, row.short_name, row.arg_info | (listed ? 0 : HIDDEN),
                        row.field != nullptr ? &(opt.*row.field) : nullptr, row.val, row.help, row.arg_help});
}

int cmd_init(command_line_t &cl, options_t &opt, int argc, char **argv)
{
    cl.table.clear();
    cl.texts.clear();
    // The mode options in their place: where the table has them, or after
    // the processor's.
    const bool modes_later = kBuild.lists_mode_options_after_processor;
    auto is_mode = [](const option_row_t &row) { return row.kind == ROW_EXTENDED || row.kind == ROW_NO_EXTENDED; };
    for (const option_row_t &row : s_option_rows) {
        if (!(is_mode(row) && modes_later))
            s_add_row(cl, opt, row);
        if (row.val == OPT_PROCESSOR && modes_later)
            for (const option_row_t &mode : s_option_rows)
                if (is_mode(mode))
                    s_add_row(cl, opt, mode);
    }
    cl.table.push_back(POPT_TABLEEND);
    cl.context = poptGetContext(nullptr, argc, const_cast<const char **>(argv), cl.table.data(), 0);
    if (cl.context == nullptr)
        return 0;
    poptSetOtherOptionHelp(cl.context, "[options] file [options]");
    return 1;
}

void cmd_show_help(const command_line_t &cl)
{
    if (cl.context == nullptr)
        return;
    std::printf("C grammar after the ISO C90 language definition.\n");
    poptPrintHelp(cl.context, stdout, 0);
    std::fflush(stdout);
}

void cmd_free(command_line_t &cl)
{
    cl.includes.clear();
    cl.defines.clear();
    if (cl.context != nullptr) {
        poptFreeContext(cl.context);
        cl.context = nullptr;
    }
}

static signed char s_processor_option(options_t &opt, const char *arg)
{
    std::string name = s_strip(arg);
    opt.processor_specified_on_cmdline = 1;
    int32_t id = 0;
    if (convertQelProcName(name.c_str(), &id)) {
        opt.processor = id;
        opt.generic_processor_flag = 0;
        if (kBuild.needs_extended_device && !supports_extended_mode(id)) {
            std::printf("Fatal [104] a non-extended mode device cannot be specifed to the extended mode compiler\n");
            return 0;
        }
        return 1;
    }
    if (plat_stricmp(name.c_str(), "Rusk") == 0)
        return 1;
    opt.generic_processor_flag = 0;
    std::printf("Unknown processor '%s'\n", name.c_str());
    return 0;
}

signed char cmd_parse_args(command_line_t &cl, options_t &opt)
{
    signed char result = 1;
    int rc;
    while ((rc = poptGetNextOpt(cl.context)) > 0) {
        char *arg = poptGetOptArg(cl.context);
        long number = 0;
        switch (rc) {
        case OPT_HELP:
            cmd_show_help(cl);
            result = -1;
            break;
        case OPT_INCLUDE:
            if (cl.includes.size() >= MAX_NUMBER_OF_INCLUDES) {
                std::printf("-I %s: more than %u include directories\n", arg != nullptr ? arg : "",
                            MAX_NUMBER_OF_INCLUDES);
                result = 0;
            } else {
                cl.includes.push_back(arg != nullptr ? arg : "");
            }
            break;
        case OPT_DEFINE:
            if (cl.defines.size() >= MAX_NUMBER_OF_DEFINES) {
                std::printf("-D %s: more than %u macro definitions\n", arg != nullptr ? arg : "",
                            MAX_NUMBER_OF_DEFINES);
                result = 0;
            } else {
                cl.defines.push_back(arg != nullptr ? arg : "");
            }
            break;
        case OPT_ERROR_FILE:
            cl.error = arg != nullptr ? arg : "";
            cl.have_error = true;
            break;
        case OPT_OBJECT_FILE:
            cl.object = arg != nullptr ? arg : "";
            cl.have_object = true;
            break;
        case OPT_INCLUDE_FILE:
            cl.include_file = arg != nullptr ? arg : "";
            cl.have_include_file = true;
            break;
        case OPT_PROCESSOR:
            if (s_processor_option(opt, arg) == 0)
                result = 0;
            break;
        case OPT_SMALL:
            opt.default_rom_range = 101; // near
            opt.memory_model = 0;
            break;
        case OPT_LARGE:
            opt.default_rom_range = 100; // far
            opt.memory_model = 3;
            break;
        case CMD_OVERLAY_LOCALS:
        case CMD_STATIC_LOCALS:
        case CMD_AUTO_LOCALS:
        case CMD_OL_ON:
        case CMD_OL_OFF:
        case CMD_ACCESS:
        case CMD_NO_ACCESS:
            cmd_storage_option(opt, rc);
            break;
        case OPT_SUPPRESS:
            if (!s_parse_number(arg, &number)) {
                s_option_error(cl, poptStrerror(POPT_ERROR_BADNUMBER));
            } else if (number <= 1199) {
                s_option_error(cl, "error messages cannot be suppressed");
            } else {
                char entry[64];
                std::snprintf(entry, sizeof entry, "--suppress-message=%ld ", number);
                cl.suppress_message_option += entry;
                cl.suppressed.push_back(static_cast<int>(number));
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
                s_option_error(cl, poptStrerror(POPT_ERROR_BADNUMBER));
                result = 0;
            }
            break;
        case OPT_BASIC_BLOCKS:
            opt.dump_assembly_level_basic_blocks = 1;
            break;
        case OPT_ON0:
            s_option_error(cl, "Option has been deprecated.  Please use -On-.");
            opt.do_banking_optimizations = 0;
            break;
        case OPT_ON1:
        case OPT_ON2:
            s_option_error(cl, "Option has been deprecated.  Please use -On+.");
            opt.do_banking_optimizations = 1;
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
        std::printf("%s:  %s\n", poptBadOption(cl.context, 0), poptStrerror(rc));
        std::fflush(stdout);
        return 0;
    }
    if (opt.diagnostic_level < 1 || opt.diagnostic_level > 3) {
        std::printf("Warning level must be 1, 2, or 3\n");
        result = 0;
    } else if (opt.procedural_abstraction_count < 0) {
        std::printf("Procedural abstraction repeat count must be greater than 0\n");
        result = 0;
    } else if (opt.procedural_abstraction_count == 0) {
        std::printf("-pa=0 specified; disabling procedural abstraction\n");
    }
    const char *source = poptGetArg(cl.context);
    if (source != nullptr) {
        cl.source = source;
        cl.have_source = true;
    }
    // One source file a run: a second one is refused, not dropped.
    if (const char *second = poptGetArg(cl.context)) {
        std::printf("Error: second source file '%s': compile one source file per run\n", second);
        result = 0;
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

void signoff(const diag_t &d)
{
    if (d.level > 0)
        std::printf("Errors:    %u\n", get_error_count(d));
    if (d.level > 1)
        std::printf("Warnings:  %u\n", get_warning_count(d));
    if (d.level > 2)
        std::printf("Messages:  %u\n", get_message_count(d));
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

// The preprocessed file when it is the compiler's own temporary: a file of
// the system's temporary directory, which every way out of the run removes.
struct private_temp_t {
    std::string path;
    ~private_temp_t() { remove(); }
    void remove()
    {
        if (!path.empty())
            plat_remove_file(path);
        path.clear();
    }
};

int _initialize_compiler(unit_t &u, const char *source, const char *error_file, const char *object_file,
                         int device, std::string *private_temp)
{
    KV_ASSERT(source != nullptr);
    u.device = device;
    if (getInstSet(device) != KD_FAMILY_RUSK) {
        std::printf("Error: unsupported processor %s\n", getQelProcName(device));
        std::fflush(stdout);
        return -1;
    }
    pragma_config_initialize(u);

    std::string cwd = plat_getcwd();
    std::string name = source;
    plat_path_parts parts = plat_splitpath(name);
    u.names.error = error_file != nullptr ? std::string(error_file)
                                          : plat_makepath("", cwd, parts.fname, ".err");
    u.names.object = object_file != nullptr ? std::string(object_file)
                                            : plat_makepath("", cwd, parts.fname, ".o");

    // The source as the preprocessor is given it, and the position of the
    // diagnostics before the first line marker.
    std::string shown = name;
    if (parts.ext.empty()) {
        u.names.source = plat_makepath(parts.drive, parts.dir, parts.fname, ".c");
        shown += ".c";
    } else {
        u.names.source = name;
    }
    u.diag.file = shown;
    u.names.source = plat_fullpath(u.names.source);
    u.names.preprocessed = parts.fname + ".i";

    if (!s_exists(name)) {
        if (!parts.ext.empty() || !s_exists(name + ".c")) {
            std::fprintf(stderr, "Error: unable to locate '%s'\n", source);
            std::fflush(stderr);
            return 1;
        }
    }

    // The object and error files are deleted before they are written (the
    // preprocessor deletes the error file first): neither may be the source,
    // and neither may be a directory or anything else that is no file, which
    // stays as it is.
    for (const std::string *out : {&u.names.object, &u.names.error}) {
        if (s_same_path(*out, shown)) {
            std::fprintf(stderr, "Error: output file '%s' would replace the source\n",
                         out->c_str());
            std::fflush(stderr);
            return 1;
        }
        if (const char *obstacle = plat_output_obstacle(plat_native_path(*out))) {
            std::fprintf(stderr, "Error: output file '%s' is %s\n", out->c_str(), obstacle);
            std::fflush(stderr);
            return 1;
        }
    }

    // The preprocessed file must never replace the source or a file of the
    // user's, nor be the object or error file: outside "-E" such a name is
    // replaced by a private temporary; with "-E" the kept output must not be
    // the source itself.
    std::string &pfile = u.names.preprocessed;
    if (u.opt.preprocess_only) {
        if (s_same_file(pfile, shown)) {
            std::fprintf(stderr, "Error: preprocessed file '%s' would replace the source\n",
                         pfile.c_str());
            std::fflush(stderr);
            return 1;
        }
    } else if (s_exists(pfile) || s_same_path(pfile, u.names.object) || s_same_path(pfile, u.names.error)) {
        std::string temp = s_private_temp();
        if (temp.empty()) {
            std::fprintf(stderr, "Error: unable to create a temporary file\n");
            std::fflush(stderr);
            return 1;
        }
        pfile = temp;
        if (private_temp != nullptr)
            *private_temp = temp;
        else
            plat_remove_file(temp);
    }

    u.dependent_files = list_create(sizeof(char *));
    KV_ASSERT(u.dependent_files != nullptr);
    return 0;
}

static void s_free_name(void *item)
{
    char *name = nullptr;
    std::memcpy(&name, item, sizeof name);
    std::free(name);
}

void _uninitialize_compiler(unit_t &u)
{
    yyuninitparse(u);
    error_uninit(u.diag);
    list_free(u.dependent_files, s_free_name);
    u.dependent_files = nullptr;
}

// ------------------------------------------------------------ preprocessor

static std::vector<std::string> s_preprocessor_args(const command_line_t &cl, const unit_t &u,
                                                    const std::string &exe)
{
    std::vector<std::string> args;
    args.push_back(exe);
    for (const std::string &dir : cl.includes) {
        args.push_back("--include");
        args.push_back(dir);
    }
    for (const std::string &def : cl.defines) {
        args.push_back("--define");
        args.push_back(def);
    }
    args.push_back("-o");
    args.push_back(u.names.preprocessed);
    args.push_back("-e");
    args.push_back(u.names.error);
    if (cl.have_include_file) {
        args.push_back("-z");
        args.push_back(cl.include_file);
    }
    args.push_back(u.diag.file);
    KV_ASSERT(u.diag.level < 10);
    args.push_back("--diagnostic-level=" + std::to_string(u.diag.level));
    args.push_back("-d__Rusk");
    args.push_back(std::string("-d__") + getQelProcName(u.device));
    KV_ASSERT(u.opt.memory_model == 0 || u.opt.memory_model == 3);
    args.push_back(u.opt.memory_model == 0 ? "-d__SMALL__" : "-d__LARGE__");
    args.push_back(kBuild.mode_macro);
    if (cl.have_default_include_path) {
        args.push_back("-i");
        args.push_back(u.default_include_path);
    }
    if (u.opt.verbose)
        args.push_back("--verbose");
    const std::string &all = cl.suppress_message_option;
    size_t start = 0;
    while (start < all.size()) {
        size_t blank = all.find(' ', start);
        if (blank == std::string::npos)
            blank = all.size();
        if (blank > start)
            args.push_back(all.substr(start, blank - start));
        start = blank + 1;
    }
    return args;
}

// Runs the preprocessor; true when it ran and ended with status 0.
static bool s_run_preprocessor(const command_line_t &cl, const unit_t &u)
{
    std::string exe = plat_self_dir() + "kvcpp";
    std::vector<std::string> args = s_preprocessor_args(cl, u, exe);
    if (u.opt.dump_preprocessor_cmd_line) {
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
    if (status < 0) {
        plat_report_spawn_failure(exe, code);
        return false;
    }
    return status == 0;
}

// ------------------------------------------------------------ passes

// The passes after the preprocessor, in the order they run, each given the
// unit. A pass that needs an error-free unit is left out once any
// diagnostic has counted an error; the others run regardless.
struct phase_t {
    const char *name;
    void (*run)(unit_t &u);
    bool needs_no_errors;
};

static const phase_t s_phases[] = {
    // The parse of the preprocessed file (the scanner's input): leaves the
    // syntax tree in u.tree.
    {"parse", [](unit_t &u) { yyparse(u); }, true},
    // The unit's symbol table and the translator's basic types (its record,
    // u.trn).
    {"open the module", [](unit_t &u) { trnBeginModule(u); }, true},
    // The register and library symbols that code generation names, entered
    // before the unit's own.
    {"register symbols", [](unit_t &u) { genInit(u); }, true},
    // The syntax tree u.tree into the statement list u.statements.
    {"translate", [](unit_t &u) { u.statements = trnTranslateAST(u, u.tree); }, true},
    {"free the syntax tree", [](unit_t &u) { hl_free_ast(u.tree); u.tree = nullptr; }, true},
    // Instruction selection: the statements into the code sections' lists.
    {"generate", [](unit_t &u) { genTranslate(u, u.statements); }, true},
    {"free the statements", [](unit_t &u) { stmtFreeList(u.statements); u.statements = nullptr; }, true},
    // From here on an internal error names no source line.
    {"leave the source", [](unit_t &u) { u.diag.internal_errors_name_position = false; }, false},
    // The code sections' lists, optimised in place.
    {"optimise", [](unit_t &u) { optimize_assembly(u); }, true},
    // The configuration bytes that the pragmas set (the unit's copy of its
    // device's table) into one absolute section each, in the symbol table.
    {"configuration bytes", [](unit_t &u) { pragma_config_generate_info(u); }, true},
    // The code sections, the data and the symbol table into the object file
    // u.names.object.
    {"write the object", [](unit_t &u) { emit_write_object_file(u); }, true},
    {"free the code", [](unit_t &u) { genFree(u); }, true},
};

void kvcc_run_passes(unit_t &u)
{
    for (const phase_t &phase : s_phases)
        if (!phase.needs_no_errors || get_error_count(u.diag) == 0)
            phase.run(u);
}

// The exit status for an error count: a process status holds 0 to 255, so
// a larger count must not wrap round to look like success.
static int s_status(unsigned count)
{
    return count > 255 ? 255 : static_cast<int>(count);
}

int kvcc_compile_preprocessed(unit_t &u)
{
    if (error_init(u.diag, u.names.error) != 0) {
        std::printf("unable to open file %s", u.names.error.c_str());
        std::fflush(stdout);
        return 1;
    }
    FILE *input = std::fopen(plat_native_path(u.names.preprocessed).c_str(), "r");
    if (input == nullptr) {
        try {
            post_error(u.diag, 1500, u.names.source.c_str());
        } catch (const compile_abort &) {
        }
        error_uninit(u.diag);
        return 1;
    }

    try {
        yyinitparse(u);
        yyrestart(u, input);
        plat_remove_file(plat_native_path(u.names.object));
        kvcc_run_passes(u);
    } catch (const compile_abort &) {
        // A Fatal diagnostic or the error limit: the remaining passes are
        // skipped, the clean-up below runs.
    }
    // A failed compilation leaves no object, neither its own nor one of an
    // earlier run that would look current.
    if (get_error_count(u.diag) != 0)
        plat_remove_file(plat_native_path(u.names.object));
    try {
        _uninitialize_compiler(u);
    } catch (const compile_abort &) {
    }
    std::fclose(input);
    plat_remove_file(plat_native_path(u.names.preprocessed));
    if (u.opt.verbose)
        signoff(u.diag);
    return s_status(get_error_count(u.diag));
}

static int s_compile(const command_line_t &cl, unit_t &u, private_temp_t &temp)
{
    if (!s_run_preprocessor(cl, u)) {
        // The preprocessed file is the compiler's own (never a user's file,
        // see the temporary's choice), so a failed run leaves none behind;
        // with -E it is the requested output and stays.
        if (!u.opt.preprocess_only)
            plat_remove_file(plat_native_path(u.names.preprocessed));
        return 1;
    }
    if (u.opt.preprocess_only)
        return 0;
    const int status = kvcc_compile_preprocessed(u);
    // The preprocessed file (the temporary) is gone.
    temp.path.clear();
    return status;
}

static int s_main(command_line_t &cl, unit_t &u, private_temp_t &temp, int argc, char **argv)
{
    options_t &opt = u.opt;
    cmd_init(cl, opt, argc, argv);
    if (argc <= 1) {
        cmd_show_help(cl);
        return 0;
    }
    signed char parsed = cmd_parse_args(cl, opt);
    u.diag.level = opt.diagnostic_level;
    for (int number : cl.suppressed)
        suppress_message(u.diag, number);
    if (parsed == 0)
        return 1;
    if (parsed < 0)
        return 0;

    if (opt.show_pragma_config_help) {
        if (!opt.processor_specified_on_cmdline) {
            std::fprintf(stderr, "Must specify a processor with -p to use --help-config\n");
            return 1;
        }
        if (opt.generic_processor_flag) {
            std::fprintf(stderr, "Must specify a non-generic processor with -p to use --help-config\n");
            return 1;
        }
        u.device = opt.processor;
        pragma_config_help(u);
        return 0;
    }

    if (opt.verbose || opt.dump_version_only)
        signon();
    if (opt.dump_version_only)
        return 0;

    if (opt.stack_multi_bank_flag && getInstSet(opt.processor) != KD_FAMILY_RUSK) {
        std::printf("multi-bank stack supported only on Rusk core");
        std::fflush(stdout);
        return 1;
    }
    opt.lfsr_valid = opt.processor >= 207 && opt.processor <= 210 ? 0 : 1;

    if (!cl.have_source) {
        std::printf("no file specified.\n");
        if (opt.verbose)
            signoff(u.diag);
        return 1;
    }
    int status = _initialize_compiler(u, cl.source.c_str(), cl.have_error ? cl.error.c_str() : nullptr,
                                      cl.have_object ? cl.object.c_str() : nullptr, opt.processor,
                                      &temp.path);
    if (status != 0)
        return status;
    const char *include = std::getenv("KVCC_INCLUDE");
    if (include != nullptr) {
        u.default_include_path = include;
        cl.have_default_include_path = true;
    }
    return s_compile(cl, u, temp);
}

int kvcc_main(int argc, char **argv)
{
    util_heap_on_huge_pages();
    kd_set_assert_hook(_assert);
    unit_t u;
    unit_open_rooms(u);
    diag_report_internal_errors(&u.diag);
    command_line_t cl;
    private_temp_t temp;
    int status;
    try {
        status = s_main(cl, u, temp, argc, argv);
    } catch (const compile_abort &) {
        // A Fatal diagnostic outside the passes (out of memory while the
        // options are read).
        status = s_status(get_error_count(u.diag));
    }
    std::fflush(stdout);
    std::fflush(stderr);
    temp.remove();
    cmd_free(cl);
    // What the passes' clean-up did not free: a run that ended before the
    // passes (-E, a failed preprocessor).
    list_free(u.dependent_files, s_free_name);
    u.dependent_files = nullptr;
    diag_report_internal_errors(nullptr);
    unit_close_rooms(u);
    return status;
}
