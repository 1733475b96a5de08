// Command line of the librarian: one command letter, the library name and
// the member names, handed to a client as one command.
#ifndef KV_ARPARSER_H
#define KV_ARPARSER_H

#include <list>
#include <string>

// Receiver of the parsed command.
class ArParserClient {
public:
    enum Command { cmdCreate = 0, cmdList = 1, cmdDelete = 2, cmdReplace = 3, cmdExtract = 4 };

    // Stores one command; false when it cannot take it (the parser then
    // reports `error`, or the usage line when that is empty).
    virtual bool AddCommand(Command cmd, const std::string &archive,
                            const std::list<std::string> &members, std::string &error) = 0;

protected:
    ~ArParserClient() = default;
};

class ArParser {
public:
    // Parses the arguments (argv[0] is the program) and hands the command to
    // the client. Returns only after that, or when the arguments ran out in
    // quiet mode without a command; help and usage errors end the program.
    void parse(int argc, char **argv, ArParserClient &client);

    // Reports `message` (the usage line when empty) and ends with status 1.
    [[noreturn]] static void usage(const std::string &message);
    // Prints the help screen and ends with status 1, without the summary.
    [[noreturn]] static void showHelp();

    // A name ending ".lib" (any case) whose name without directory is longer
    // than 4 characters.
    static bool isArchiveFile(const std::string &name);
    // A name ending ".o" (any case) whose name without directory is longer
    // than 2 characters.
    static bool isObjectFile(const std::string &name);
};

#endif
