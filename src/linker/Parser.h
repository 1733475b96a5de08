// Parser of the linker's command line and of its linker command files. Every
// setting goes to the ParserClient at once, in the order met; every error
// ends the program.
#ifndef LINKER_PARSER_H
#define LINKER_PARSER_H

#include <cstdint>
#include <istream>
#include <list>
#include <string>

#include "MemTarg.h"
#include "ParserClient.h"
#include "SecDesc.h"
#include "StkDesc.h"

class Parser {
public:
    // Walks argv[1] .. argv[argc - 1]; returns only when all were accepted.
    void parse(int argc, const char *const argv[], ParserClient &client);

    // Reports `message` as an error and ends the program with status 1.
    [[noreturn]] static void usage(const std::string &message);
    // Prints the help text and ends the program with status 1.
    [[noreturn]] static void showHelp();

    static bool isDir(const std::string &name);
    static bool isFile(const std::string &name);
    static bool isNum(const std::string &text);
    static bool isObjectFile(const std::string &name);
    static bool isLibraryFile(const std::string &name);
    static bool isCmdFile(const std::string &name);

    // Finds, reads and handles one linker command file.
    void parseCmdFile(const std::string &name, ParserClient &client);
    // Cuts the line at its first "//".
    static void eatComments(std::string &line);

    Memory parseMemory(std::istream &words, const std::string &directive,
                       const std::string &file, int line, MemType type);
    SectionDesc parseSection(std::istream &words, const std::string &file, int line);
    StackDesc parseStack(std::istream &words, const std::string &file, int line);
    uint32_t parseHeap(std::istream &words, const std::string &file, int line);

    // Command files read so far (as found) and the command-file search path.
    const std::list<std::string> &cmdFiles() const { return cCmdFiles; }
    const std::list<std::string> &lkrPaths() const { return cLkrPaths; }

    // Longest command-file line, line end not counted.
    static const size_t kMaxLine = 1023;

private:
    std::list<std::string> cCmdFiles;
    std::list<std::string> cLkrPaths;
};

#endif
