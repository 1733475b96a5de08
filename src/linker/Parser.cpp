/*
 * Turns the linker's command line and its command files into calls on a ParserClient, checking
 * each value before passing it on. Arguments are handled strictly from left to right; a command
 * file is read at the point where it is named, and its INCLUDE directives read further files by
 * recursion. The search directories and the list of files already read live in the parser and are
 * shared by the command line and all nested files, so the order of switches, directives and files
 * matters. Bad input goes to one reporting routine that ends the run, and the code after such a
 * call counts on that.
 */
#include "Parser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "FileInfo.h"
#include "UtError.h"
#include "UtMisc.h"
#include "platform.h"

namespace {

// showHelp prints one entry per line and adds the newline itself, so an empty string gives a blank
// line.
const char *const kHelpText[] = {
    "Syntax:   kvlink { cmdfile | [objfile] | [libfile] | [option] } ...  ",
    "  'cmdfile' is the name of a linker command file.              ",
    "       All linker command files must have the extension '.lkr' ",
    "  'objfile' is the name of an assembler or compiler generated object file. ",
    "       All object files must have the extension '.o'.          ",
    "  'libfile' is the name of a librarian created library file.   ",
    "       All library files must have the extension '.lib'.       ",
    "  'option'  is a linker command line option described below.   ",
    "",
    "Linker command line options:                                   ",
    "   /o <filename>   : specify output file 'filename', default is 'a.out'  ",
    "   /m <filename>   : create map file 'filename'                          ",
    "   /l <pathlist>   : list of directories to search for library/object files",
    "   /k <pathlist>   : list of directories to search for linker command files",
    "   /n <length>     : number of lines per listing page (0 = no pagination)",
    "   /h, /?          : show this help screen                   ",
    "   /a <hexformat>  : specify format of hex programming file  ",
    "                     valid formats are INHX8M, INHX8S, INHX32",
    "   /d              : do not create listing file              ",
    "   /w              : do not invoke KV2COD (no .COD or .LST file)",
    "   /x              : do not invoke KV2HEX (no .HEX, .HXL, or .HXH file)",
    "   /q              : quiet mode operation (display no warnings or errors)",
    "   /v              : verbose mode operation (display all warnings and errors)",
};

// True when the name ends (without regard to case) with `ext` and its
// file-name part is longer than `minLen` characters.
bool hasExtension(const std::string &name, const char *ext, size_t minLen)
{
    FileInfo fi(name);
    std::string file = fi.name();
    // Callers pass the length of the extension as minLen, so a bare ".o" is refused and "a.o",
    // with 3 characters, is accepted.
    return file.size() > minLen && plat_stricmp(fi.ext().c_str(), ext) == 0;
}

// A directive number: decimal digits, or "0x"/"0X" and hexadecimal digits,
// nothing else, and no more than 32 bits.
bool strictNumber(const std::string &text, uint32_t &value)
{
    size_t i = 0;
    int base = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        i = 2;
    }
    // Catches both an empty text and a lone "0x". On failure the output value is left as it was.
    if (i >= text.size())
        return false;
    // 64 bits leave room for one more digit: v is at most 0xFFFFFFFF before each step, so v * 16 +
    // 15 cannot wrap, and testing after each digit catches the first excess.
    uint64_t v = 0;
    for (; i < text.size(); ++i) {
        unsigned char c = (unsigned char)text[i];
        int d;
        if (std::isdigit(c))
            d = c - '0';
        else if (base == 16 && std::isxdigit(c))
            d = std::tolower(c) - 'a' + 10;
        else
            return false;
        v = v * base + d;
        if (v > 0xFFFFFFFFull)
            return false;
    }
    value = str2ul(text);
    return true;
}

// The number of a "/z" definition: optional blanks and sign, then "0x"
// hexadecimal, leading-0 octal or decimal digits up to the first character
// that does not fit; beyond 32 bits gives 0xFFFFFFFF.
uint32_t symbolNumber(const std::string &text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace((unsigned char)text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    // The prefix counts only when a hexadecimal digit follows. Otherwise "0x" is read as octal:
    // the 0 is taken, the x stops the scan, and the result is 0.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        i + 2 < text.size() && std::isxdigit((unsigned char)text[i + 2])) {
        base = 16;
        i += 2;
    } else if (i < text.size() && text[i] == '0') {
        base = 8;
    }
    // The number stops at the first character that is no digit in its base: "018" is octal and
    // gives 1, because 8 ends it. Text with no usable digit gives 0.
    uint64_t v = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        unsigned char c = (unsigned char)text[i];
        int d;
        if (std::isdigit(c))
            d = c - '0';
        else if (std::isalpha(c))
            d = std::tolower(c) - 'a' + 10;
        else
            break;
        if (d >= base)
            break;
        // v may go on growing past 32 bits, so the excess is remembered in a flag; the final value
        // of v could not show it reliably.
        v = v * base + d;
        if (v > 0xFFFFFFFFull)
            overflow = true;
    }
    // Tested before the sign, so a negative number that is too large gives 0xFFFFFFFF as well.
    if (overflow)
        return 0xFFFFFFFFu;
    uint32_t r = (uint32_t)v;
    // Negation is done modulo 2^32: "-0x10" gives 0xFFFFFFF0.
    return negative ? (uint32_t)(0u - r) : r;
}

// Supplies the closing quote only, as in a.lkr:12'. The caller's text has to end with the opening
// one.
std::string where(const std::string &file, int line)
{
    return file + ":" + std::to_string(line) + "'";
}

// Reads the attribute words of a memory, SECTION, STACK or HEAP directive.
// False on a word without "=", an empty value, an unknown or repeated key,
// or a PROTECTED where it is not allowed or repeated.
bool readAttributes(std::istream &words, const std::set<std::string> &keys,
                    bool allowProtected, std::map<std::string, std::string> &attrs,
                    bool &isProtected)
{
    isProtected = false;
    std::string word;
    // Reads to the end of the stream, so nothing on the line remains for another directive after
    // the attributes.
    while (words >> word) {
        if (allowProtected && word == "PROTECTED") {
            if (isProtected)
                return false;
            isProtected = true;
            continue;
        }
        // Only the first "=" separates, so a value may contain more of them. With nothing before
        // it the key is empty and fails the lookup below.
        size_t eq = word.find('=');
        if (eq == std::string::npos || eq + 1 >= word.size())
            return false;
        std::string key = word.substr(0, eq);
        // The map holds just the keys that were given; callers use count() to find out whether a
        // required one is there.
        if (keys.count(key) == 0 || attrs.count(key) != 0)
            return false;
        attrs[key] = word.substr(eq + 1);
    }
    return true;
}

// Pads a hexadecimal fill pattern with zeros after its "0x" to whole words
// of four digits.
// A fill pattern: "0x" and hexadecimal digits, any number of 16-bit words,
// or decimal digits of one word.
bool validFill(const std::string &fill)
{
    // The size test refuses a bare "0x". Hexadecimal patterns have no upper length, so they must
    // not go through strictNumber, which stops at 32 bits.
    if (fill.size() >= 2 && fill[0] == '0' && (fill[1] == 'x' || fill[1] == 'X'))
        return fill.size() > 2 && std::all_of(fill.begin() + 2, fill.end(), [](char c) {
                   return std::isxdigit(static_cast<unsigned char>(c)) != 0;
               });
    uint32_t value;
    // Only decimal text gets this far. It must fit one 16-bit word: 65535 passes and 65536 does
    // not.
    return strictNumber(fill, value) && value <= 0xFFFFu;
}

// Expects a pattern that validFill has accepted, so an x in second place marks hexadecimal digits.
// Decimal text is returned unchanged.
std::string normaliseFill(std::string fill)
{
    if (fill.size() > 2 && (fill[1] == 'x' || fill[1] == 'X')) {
        // Zeros go in directly after the prefix, which leaves the numeric value as it was: "0xabc"
        // becomes "0x0abc", and "0x12345" becomes "0x00012345".
        while ((fill.size() - 2) % 4 != 0) {
            fill.insert(2, "0");
            fill[0] = '0';
            fill[1] = 'x';
        }
    }
    return fill;
}

bool fileExists(const std::string &name)
{
    return FileInfo(name).fileExists();
}

} // namespace

// ------------------------------------------------------------ file kinds

bool Parser::isDir(const std::string &name)
{
    // Refuses only the empty string; the disk is not consulted. A directory that does not exist
    // therefore passes as a search path.
    return !name.empty();
}

// Asks just for a file-name part, so the name of an output file that is yet to be created is
// acceptable.
bool Parser::isFile(const std::string &name)
{
    return !FileInfo(name).name().empty();
}

// Decimal digits only, with no sign and no prefix. The size of the number is not limited, and 0 is
// valid.
bool Parser::isNum(const std::string &text)
{
    if (text.empty())
        return false;
    for (unsigned char c : text)
        if (!std::isdigit(c))
            return false;
    return true;
}

bool Parser::isObjectFile(const std::string &name)
{
    return hasExtension(name, ".o", 2);
}

bool Parser::isLibraryFile(const std::string &name)
{
    return hasExtension(name, ".lib", 4);
}

bool Parser::isCmdFile(const std::string &name)
{
    return hasExtension(name, ".lkr", 4);
}

// ------------------------------------------------------------ endings

void Parser::usage(const std::string &message)
{
    Error::report(Error::error, "Parser::usage()", message, false);
    // Callers have no path for a return from here. Several go straight on to use values that are
    // set only when the check succeeded.
    Error::terminate(1);
}

// Does not return, and ends with status 1 even when the user asked for the help.
void Parser::showHelp()
{
    std::fflush(stdout);
    for (const char *line : kHelpText)
        std::printf("%s\n", line);
    std::fflush(stdout);
    std::exit(1);
}

// ------------------------------------------------------------ command line

// An argument beginning with '/' is a switch only when its letter is one of
// the linker's switches and it does not name an existing file: on this
// platform absolute paths begin with '/'.
static bool isSwitch(const std::string &arg)
{
    if (arg.empty())
        return false;
    // A leading '-' makes a switch without a look at the disk, so an input file whose name starts
    // that way needs a directory in front of it.
    if (arg[0] == '-')
        return true;
    if (arg[0] != '/')
        return false;
    // A lone "/" counts as a switch so that parse reports it as an unknown one.
    if (arg.size() < 2)
        return true;
    char letter = (char)std::tolower((unsigned char)arg[1]);
    // This list has to match the cases in parse. A letter handled there but absent here would work
    // after '-', while the '/' form would be taken for an input name. A path such as /tmp/a.o is
    // an input straight away, since t is not in the list.
    if (std::string("?homlkszqvanwxd").find(letter) == std::string::npos)
        return false;
    // For a path like /lib/a.o the letter alone is not enough. If the file exists it is an input;
    // if not, the argument is read as the l switch with the value "ib/a.o".
    return !fileExists(arg);
}

// Makes a single pass over the arguments and acts on each at once, so a switch has no effect on
// the arguments before it. Checks that depend on the whole command line wait until the loop is
// done.
void Parser::parse(int argc, const char *const argv[], ParserClient &client)
{
    bool argumentSeen = false;
    bool cmdFileRead = false;
    bool aSeen = false, nSeen = false, wSeen = false, xSeen = false;
    std::string error;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        argumentSeen = true;

        if (!isSwitch(arg)) {
            if (isObjectFile(arg)) {
                if (!client.AddObjectFile(arg, error))
                    usage(error);
            } else if (isLibraryFile(arg)) {
                if (!client.AddLibraryFile(arg, error))
                    usage(error);
            } else if (isCmdFile(arg)) {
                // The file is read completely, with its includes, before the next argument is
                // looked at. Directories from a later -k come too late for it.
                parseCmdFile(arg, client);
                cmdFileRead = true;
            } else {
                usage("unrecognized input: " + arg);
            }
            continue;
        }

        // Must be tested before the letter is looked at, since the switch below would take this
        // argument for a plain -s. The section name is always the next argument and may not be
        // empty.
        if (arg == "-strip-section") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                usage("-strip-section switch requires <section name>");
            client.AddStripSection(argv[++i]);
            continue;
        }

        if (arg.size() < 2)
            usage("unknown switch: " + arg);
        // Only the letter is folded to lower case; a value attached to it, such as a file name,
        // keeps its case.
        arg[1] = (char)std::tolower((unsigned char)arg[1]);
        char letter = arg[1];

        // The value of a switch that takes one: the rest of the argument, or
        // the next argument whatever it looks like.
        auto value = [&]() -> std::string {
            // Both "-oout.o" and "-o out.o" work. The second form advances i, so the loop does not
            // meet the value again as an argument of its own.
            if (arg.size() > 2)
                return arg.substr(2);
            if (i + 1 < argc)
                return argv[++i];
            // A missing value turns into an empty string, which the checks of the individual
            // switches then refuse.
            return std::string();
        };
        // The message is chosen by the caller, so one helper can serve both path switches and name
        // the right one in the error.
        auto pathList = [&](const char *message) -> std::list<std::string> {
            std::list<std::string> dirs = split(value(), ';');
            if (dirs.empty())
                usage(message);
            for (const std::string &d : dirs)
                if (!isDir(d))
                    usage(message);
            return dirs;
        };

        switch (letter) {
        case '?':
        case 'h':
            // No break is needed, because showHelp ends the program.
            showHelp();
        case 'o': {
            std::string v = value();
            if (v.empty() || !isFile(v))
                usage("-o switch requires <filename>");
            if (!client.AddOutputFile(v, error))
                usage(error);
            break;
        }
        case 'm': {
            std::string v = value();
            if (v.empty() || !isFile(v))
                usage("-m switch requires <filename>");
            if (!client.AddMapFile(v, error))
                usage(error);
            break;
        }
        case 'l':
            for (const std::string &d : pathList("-l switch requires <pathlist>"))
                if (!client.AddLibPath(d, error))
                    usage(error);
            break;
        case 'k':
            // Adds to the list that LKRPATH also extends; directories are searched in the order in
            // which they were added.
            for (const std::string &d : pathList("-k switch requires <pathlist>"))
                cLkrPaths.push_back(d);
            break;
        case 's':
            if (!client.AddStrip(true, error))
                usage(error);
            break;
        case 'z': {
            std::string v = value();
            size_t eq = v.find('=');
            // The name ends at the first "=". Both sides must be non-empty and the name may hold
            // no blank, but the number itself is read leniently by symbolNumber.
            if (eq == std::string::npos)
                usage("/z symbol=0Xnnn");
            std::string name = v.substr(0, eq);
            std::string number = v.substr(eq + 1);
            if (name.empty() || number.empty() || name.find(' ') != std::string::npos)
                usage("/z symbol=0Xnnn");
            // The cast keeps the 32 bits as they are, so 0xFFFFFFFF reaches the client as -1.
            client.SymbolToBeAddedToSymbolTable(name, (int32_t)symbolNumber(number));
            break;
        }
        case 'q':
            Error::quiet(true);
            break;
        case 'v':
            Error::verbose(true);
            break;
        case 'a': {
            std::string v = value();
            // The comparison is exact, so the format has to be written in capitals.
            if (v != "INHX8M" && v != "INHX8S" && v != "INHX32")
                usage("-a switch requires <hexformat>");
            // The format is checked, but only the fact that the switch was given is kept, for the
            // warning at the end.
            aSeen = true;
            break;
        }
        case 'n': {
            std::string v = value();
            if (!isNum(v))
                usage("-n switch requires <length>");
            nSeen = true;
            break;
        }
        case 'w':
            wSeen = true;
            break;
        case 'x':
            xSeen = true;
            break;
        // Accepted without any effect, so that command lines containing it still run.
        case 'd':
            break;
        default:
            usage("unknown switch: " + arg);
        }
    }

    // With no arguments at all the help appears in place of the complaint about a missing command
    // file.
    if (!argumentSeen)
        showHelp();
    // One has to be named on the command line itself; object files alone are not enough.
    if (!cmdFileRead)
        usage("linker command file required.");
    // These two wait for the end because the pair of switches may come in either order.
    if (aSeen && xSeen)
        Error::report(Error::warning, "main()", "'/a' command line option ignored with '/x'",
                      false);
    if (nSeen && wSeen)
        Error::report(Error::warning, "main()", "'/n' command line option ignored with '/w'",
                      false);
}

// ------------------------------------------------------------ command files

void Parser::eatComments(std::string &line)
{
    // The cut is made at the first marker wherever it stands, so a path written with two slashes
    // in a row ends there too.
    size_t pos = line.find("//");
    if (pos != std::string::npos)
        line.erase(pos);
}

// Serves all four region directives. The caller has read the directive word already, and the
// stream supplies the attributes that follow it.
Memory Parser::parseMemory(std::istream &words, const std::string &directive,
                           const std::string &file, int line, MemType type)
{
    std::string invalid = "Invalid attributes for " + directive + " in '" + where(file, line);
    std::set<std::string> keys = {"NAME", "START", "END"};
    // For the other directives FILL remains an unknown key, and the line is refused instead of the
    // pattern being ignored.
    if (directive == "CODEPAGE")
        keys.insert("FILL");
    std::map<std::string, std::string> attrs;
    bool isProtected;
    if (!readAttributes(words, keys, true, attrs, isProtected))
        usage(invalid);
    if (!attrs.count("NAME") || !attrs.count("START") || !attrs.count("END"))
        usage(invalid);
    uint32_t start, end;
    if (!strictNumber(attrs["START"], start) || !strictNumber(attrs["END"], end))
        usage(invalid);
    // The reference stays valid through the lookups below, because a std::map does not move its
    // elements when others are added.
    const std::string &name = attrs["NAME"];
    // Equal values are allowed: both ends belong to the region, which then has exactly one
    // location. Since the size is end - start + 1, a region from 0 to 0xFFFFFFFF would come out as
    // 0.
    if (start > end)
        Error::report(Error::error, "Parser::parseMemory",
                      "region '" + name + "' starting location > ending location", true);
    // A region must be countable in 32 bits.
    if (end - start == 0xFFFFFFFFu)
        Error::report(Error::error, "Parser::parseMemory",
                      "region '" + name + "' is larger than the address space", true);
    bool hasFill = attrs.count("FILL") != 0;
    if (hasFill && !validFill(attrs["FILL"]))
        usage(invalid);
    // hasFill travels separately from the text, so the region knows that no pattern was given
    // without having to interpret an empty string.
    std::string fill = hasFill ? normaliseFill(attrs["FILL"]) : std::string();
    return Memory(name, start, end, type, isProtected, hasFill, fill);
}

// Needs a name and at least one of ROM and RAM; giving both is accepted.
SectionDesc Parser::parseSection(std::istream &words, const std::string &file, int line)
{
    std::string invalid = "Invalid attributes for SECTION in '" + where(file, line);
    std::map<std::string, std::string> attrs;
    bool isProtected;
    if (!readAttributes(words, {"NAME", "ROM", "RAM"}, false, attrs, isProtected))
        usage(invalid);
    if (!attrs.count("NAME") || (!attrs.count("ROM") && !attrs.count("RAM")))
        usage(invalid);
    // Looking up an absent key with [] creates an empty string, so the attribute that was not
    // given arrives empty.
    return SectionDesc(attrs["NAME"], attrs["ROM"], attrs["RAM"]);
}

// SIZE is required and RAM optional; without RAM the description receives an empty string in its
// place.
StackDesc Parser::parseStack(std::istream &words, const std::string &file, int line)
{
    std::string invalid = "Invalid attributes for STACK in '" + where(file, line);
    std::map<std::string, std::string> attrs;
    bool isProtected;
    if (!readAttributes(words, {"SIZE", "RAM"}, false, attrs, isProtected))
        usage(invalid);
    uint32_t size;
    if (!attrs.count("SIZE") || !strictNumber(attrs["SIZE"], size))
        usage(invalid);
    return StackDesc(size, attrs["RAM"]);
}

// MINSIZE is the only key and must be present. PROTECTED is refused as in SECTION and STACK, being
// a word without "=".
uint32_t Parser::parseHeap(std::istream &words, const std::string &file, int line)
{
    std::string invalid = "Invalid attributes for HEAP in '" + where(file, line);
    std::map<std::string, std::string> attrs;
    bool isProtected;
    if (!readAttributes(words, {"MINSIZE"}, false, attrs, isProtected))
        usage(invalid);
    uint32_t size;
    if (!attrs.count("MINSIZE") || !strictNumber(attrs["MINSIZE"], size))
        usage(invalid);
    return size;
}

// Finds, opens and reads one file, acting on each directive as it is met. It calls itself for
// INCLUDE; the stream and line number belong to each call, so the outer file goes on where it
// stopped, while directories added by the inner file stay in force.
void Parser::parseCmdFile(const std::string &name, ParserClient &client)
{
    // Find the file: a name with a directory part (an absolute one
    // included) is used as it is; otherwise "." and then every command-file
    // directory in order.
    std::string found;
    FileInfo given(name);
    if (given.hasPath()) {
        if (fileExists(name))
            found = name;
    } else {
        // The current directory always comes first. A name found there is recorded with its
        // directory, so a.lkr becomes ./a.lkr.
        std::list<std::string> dirs = {"."};
        dirs.insert(dirs.end(), cLkrPaths.begin(), cLkrPaths.end());
        for (const std::string &d : dirs) {
            std::string candidate =
                (d.empty() || plat_is_sep(d.back())) ? d + name : d + "/" + name;
            // The first hit wins; a file of the same name in a later directory is not considered.
            if (fileExists(candidate)) {
                found = candidate;
                break;
            }
        }
    }
    if (found.empty())
        usage("Could not find linker command file '" + name + "'.");

    // A directory opens as a stream but cannot be read.
    struct stat st;
    bool isDirectory = stat(plat_native_path(found).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    std::ifstream in(plat_native_path(found));
    if (!in || isDirectory)
        usage("Could not open '" + found + "'");
    // Compares the path text as found. Entries are not removed after reading, so including a file
    // a second time is refused even when the first reading is long finished.
    for (const std::string &seen : cCmdFiles)
        if (seen == found)
            usage("Multliple inclusion of linker command file '" + found + "' ");
    // Recorded before the first line is read, so that a file which includes itself, directly or
    // through another, is caught instead of recursing without end.
    cCmdFiles.push_back(found);

    std::string error;
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        // getline leaves the carriage return of a DOS line ending in the text; it is not counted
        // towards the limit.
        size_t length = text.size();
        if (length > 0 && text[length - 1] == '\r')
            --length;
        // Tested before the comment is removed, so the comment counts towards the length as well.
        if (length > kMaxLine)
            usage("Line too long in '" + where(found, lineNo));
        eatComments(text);
        std::istringstream words(text);
        std::string word;
        // After a path directive the loop continues, so another directive may follow on the same
        // line. The remaining directives use up the line and leave the loop.
        while (words >> word) {
            if (word == "LIBPATH" || word == "LKRPATH") {
                bool lib = word == "LIBPATH";
                std::string message = lib ? "Illegal <libpath> for LIBPATH in '"
                                          : "Illegal <lkrpath> for LKRPATH in '";
                message += where(found, lineNo);
                std::string token;
                if (!extractToken(words, token))
                    usage(message);
                // Only one token is read, and it may carry several directories separated by
                // semicolons.
                std::list<std::string> dirs = split(token, ';');
                if (dirs.empty())
                    usage(message);
                for (const std::string &d : dirs) {
                    if (!isDir(d))
                        usage(message);
                    if (lib) {
                        if (!client.AddLibPath(d, error))
                            usage(error);
                    } else {
                        // Takes effect for files looked up from now on, including those named by
                        // INCLUDE further down.
                        cLkrPaths.push_back(d);
                    }
                }
            } else if (word == "FILES") {
                std::string message = "Illegal <filename> for FILES in '" + where(found, lineNo);
                std::string token;
                bool any = false;
                // Each name goes to the client as soon as it is read, so the order on the line is
                // the order in which the client gets them. At least one name is required.
                while (extractToken(words, token)) {
                    any = true;
                    if (isObjectFile(token)) {
                        if (!client.AddObjectFile(token, error))
                            usage(error);
                    } else if (isLibraryFile(token)) {
                        if (!client.AddLibraryFile(token, error))
                            usage(error);
                    } else {
                        usage(message);
                    }
                }
                if (!any)
                    usage(message);
                break;
            } else if (word == "INCLUDE") {
                std::string message =
                    "Illegal <filename> for INCLUDE in '" + where(found, lineNo);
                std::string token;
                bool any = false;
                while (extractToken(words, token)) {
                    any = true;
                    if (!isCmdFile(token))
                        usage(message);
                    // The nested file is finished before the next name on this line is read, so
                    // its directives come ahead of those of the later files.
                    parseCmdFile(token, client);
                }
                if (!any)
                    usage(message);
                break;
            } else if (word == "DATABANK" || word == "CODEPAGE" || word == "SHAREBANK" ||
                       word == "ACCESSBANK") {
                // Only CODEPAGE describes program memory; the three bank directives all yield ram
                // and differ just in the client method that receives the region.
                MemType type = word == "CODEPAGE" ? rom : ram;
                Memory region = parseMemory(words, word, found, lineNo, type);
                bool ok;
                if (word == "CODEPAGE")
                    ok = client.AddCodePage(region, error);
                else if (word == "DATABANK")
                    ok = client.AddDataBank(region, error);
                else if (word == "SHAREBANK")
                    ok = client.AddShareBank(region, error);
                else
                    ok = client.AddAccessBank(region, error);
                if (!ok)
                    usage(error);
                break;
            } else if (word == "SECTION") {
                SectionDesc desc = parseSection(words, found, lineNo);
                if (!client.AddSectionDesc(desc, error))
                    usage(error);
                break;
            } else if (word == "STACK") {
                StackDesc desc = parseStack(words, found, lineNo);
                if (!client.AddStackDesc(desc, error))
                    usage(error);
                break;
            } else if (word == "HEAP") {
                uint32_t size = parseHeap(words, found, lineNo);
                if (!client.AddMinHeapSize(size, error))
                    usage(error);
                break;
            } else {
                // Directive words are compared exactly, so a lower-case "section" ends up here
                // too.
                usage("Unrecognized input in '" + found + ":" + std::to_string(lineNo) +
                      "': " + word);
            }
        }
    }
    // The loop ends in the same way at the end of the file and on a read error. Only bad() tells
    // them apart, and without it a file read in part would pass as complete.
    if (in.bad())
        usage("Could not open '" + found + "'");
}
