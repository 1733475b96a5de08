/*
 * Reads the command line in two stages: switches up to the first command letter, then the library
 * name and the members. The client gets a single call, made once every name has passed its check.
 * Bad input goes to usage or showHelp, which end the process, so the code after those calls relies
 * on their not returning.
 */
#include "ArParser.h"

#include "FileInfo.h"
#include "UtError.h"
#include "platform.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

// True when the name without its directory is longer than `minLength`
// characters and its extension is `ext`, ignoring case.
bool hasExtension(const std::string &name, const char *ext, size_t minLength)
{
    FileInfo fi(name);
    // The length test demands at least one character before the extension: "a.lib" has 5 and
    // passes, ".lib" has 4 and does not.
    return fi.name().size() > minLength && plat_stricmp(fi.ext().c_str(), ext) == 0;
}

} // namespace

void ArParser::parse(int argc, char **argv, ArParserClient &client)
{
    std::string error;
    int i = 1;
    ArParserClient::Command cmd = ArParserClient::cmdCreate;
    bool haveCmd = false;
    while (i < argc && !haveCmd) {
        std::string arg = argv[i];
        // An empty argument is safe to index, as arg[0] is then the terminating null; it matches
        // no switch and ends in the help screen. The unsigned char cast keeps tolower defined for
        // characters above 127.
        if ((arg[0] == '-' || arg[0] == '/') && arg.size() > 1)
            arg[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[1])));
        // Assumed for every argument; only /q takes it back, so that the loop goes on to look for
        // a command.
        haveCmd = true;
        if (arg == "-c" || arg == "/c")
            cmd = ArParserClient::cmdCreate;
        else if (arg == "-t" || arg == "/t")
            cmd = ArParserClient::cmdList;
        else if (arg == "-d" || arg == "/d")
            cmd = ArParserClient::cmdDelete;
        else if (arg == "-r" || arg == "/r")
            cmd = ArParserClient::cmdReplace;
        else if (arg == "-x" || arg == "/x")
            cmd = ArParserClient::cmdExtract;
        else if (arg == "-q" || arg == "/q") {
            Error::quiet(true);
            haveCmd = false;
        } else
            showHelp();  // "-h", "/h", "/?" and anything unknown
        ++i;
    }
    // Reached when there were no arguments or nothing but /q.
    if (!haveCmd) {
        if (!Error::isQuiet())
            showHelp();
        return;
    }

    // The order matters: the count is checked before argv[i] is read.
    if (i >= argc || !*argv[i] || !isArchiveFile(argv[i]))
        usage("library filename is required");
    std::string archive = argv[i++];
    std::list<std::string> members;
    for (; i < argc; ++i) {
        if (!*argv[i] || !isObjectFile(argv[i]))
            usage("invalid object filename");
        // The list may stay empty; whether a command needs members is left to the client.
        members.push_back(argv[i]);
    }
    // A client that refuses without setting the error text gets the usage line printed.
    if (!client.AddCommand(cmd, archive, members, error))
        usage(error);
}

void ArParser::usage(const std::string &message)
{
    Error::report(Error::error, "ArParser::usage()",
                  message.empty() ? "Usage:  kvlib [/q] /{ctdrx} LIBRARY [MEMBER...] " : message,
                  false);
    Error::terminate(1);
}

void ArParser::showHelp()
{
    static const char *const lines[] = {
        "Syntax:   kvlib [/q] /{ctdrxh} LIBRARY [MEMBER...]  ",
        "  /q      : quiet mode                       ",
        "  /c      : create library LIBRARY           ",
        "  /t      : list library LIBRARY             ",
        "  /d      : delete MEMBER from LIBRARY       ",
        "  /r      : add or replace MEMBER in LIBRARY ",
        "  /x      : extract MEMBER from LIBRARY      ",
        "  /h, /?  : show this help screen            ",
    };
    for (const char *line : lines)
        std::printf("%s\n", line);
    std::printf("\n");
    std::fflush(stdout);
    // Help that was asked for ends with status 1 too, the same as an unknown switch.
    std::exit(1);
}

bool ArParser::isArchiveFile(const std::string &name)
{
    return hasExtension(name, ".lib", 4);
}

bool ArParser::isObjectFile(const std::string &name)
{
    return hasExtension(name, ".o", 2);
}
