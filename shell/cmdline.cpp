/*
 * Turns the argument vector into the mode and processor globals by running popt over it. cmd_init
 * makes the one static context, cmd_parse_args walks it to the end, and cmd_free releases it, so
 * they run in that order. Problems with the mode and processor options go to standard output and
 * make the result false, while popt's own errors are passed over.
 */
#include "cmdline.h"

#include "kdproc.h"
#include "platform.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <popt.h>

int mode = -1;
unsigned char processor_specified = 0;
int processor = 0;
int procedural_abstraction_count = 4;

static poptContext s_option_context = nullptr;

enum { OPT_EXTENDED = 256, OPT_NO_EXTENDED = 257, OPT_PROCESSOR = 'p' };

// No help or usage rows: those options belong to the compiler proper.
static struct poptOption options_table[] = {
    {"extended", '\0', POPT_ARG_NONE, nullptr, OPT_EXTENDED, "generate extended mode code", nullptr},
    {"no-extended", '\0', POPT_ARG_NONE, nullptr, OPT_NO_EXTENDED, "generate non-extended mode code",
     nullptr},
    // One dash is enough, so "-pa 8" is never "-p" with the argument "a".
    {"pa", '\0', POPT_ARG_INT | POPT_ARGFLAG_ONEDASH, &procedural_abstraction_count, 0,
     "Set procedural abstraction repeat count (default = 4)", "<repeat count>"},
    {nullptr, 'p', POPT_ARG_STRING, nullptr, OPT_PROCESSOR, "Set processor (default is generic)",
     "<processor>"},
    POPT_TABLEEND};

bool cmd_init(int argc, const char **argv)
{
    // With flags of 0 popt takes argv[0] for the program name and skips it.
    s_option_context = poptGetContext(nullptr, argc, argv, options_table, 0);
    if (s_option_context == nullptr)
        return false;
    poptSetOtherOptionHelp(s_option_context, "[options] file [options]");
    return true;
}

void cmd_free(void)
{
    if (s_option_context != nullptr)
        poptFreeContext(s_option_context);
    s_option_context = nullptr;
}

char *strstrip(char *s)
{
    char *p = s;
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    // The regions overlap, hence memmove, and the extra byte carries the terminator. A string of
    // nothing but white space ends up empty here.
    if (p != s)
        std::memmove(s, p, std::strlen(p) + 1);
    size_t n = std::strlen(s);
    while (n > 0 && std::isspace(static_cast<unsigned char>(s[n - 1])))
        s[--n] = '\0';
    return s;
}

static bool s_set_mode(int want)
{
    // Repeating the same option is accepted; a conflicting one leaves the first choice in place.
    if (mode == -1)
        mode = want;
    else if (mode != want) {
        std::printf("Cannot specify both the --extended and --no-extended command-line options\n");
        return false;
    }
    return true;
}

static bool s_processor(char *name, int count)
{
    bool ok = true;
    strstrip(name);
    // Testing for exactly 2 prints the message once even for three "-p" options. The name is still
    // looked up, so an unknown one is reported too.
    if (count == 2) {
        std::printf("The -p option may only be specified once\n");
        ok = false;
    }
    int32_t id = 0;
    if (convertQelProcName(name, &id)) {
        processor = id;
        processor_specified = 1;
    } else if (plat_stricmp(name, "Rusk") != 0) {
        std::printf("Unknown processor '%s'\n", name);
        ok = false;
    }
    return ok;
}

bool cmd_parse_args(void)
{
    if (s_option_context == nullptr)
        return false;
    bool result = true;
    int processor_count = 0;
    int rc;
    // Errors (unknown options, missing or malformed arguments) are the
    // compiler proper's to report; the loop reads to the end so that every
    // problem of the shell's own options is reported in one run.
    while ((rc = poptGetNextOpt(s_option_context)) != -1) {
        switch (rc) {
        case OPT_EXTENDED:
            if (!s_set_mode(0))
                result = false;
            break;
        case OPT_NO_EXTENDED:
            if (!s_set_mode(1))
                result = false;
            break;
        case OPT_PROCESSOR: {
            char *arg = poptGetOptArg(s_option_context);
            if (arg == nullptr)
                break;
            if (!s_processor(arg, ++processor_count))
                result = false;
            std::free(arg);
            break;
        }
        // popt's negative error codes other than -1 end here. "-pa" does not, since its val of 0
        // makes popt store the number without returning.
        default:
            break;
        }
    }
    return result;
}
