// The manual pages: each renders without a warning, and the options each
// page's OPTIONS section describes are exactly those its program's help
// lists. The options are read from what the built programs print, never
// from their sources, so a page and its program cannot drift apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ChildRun_test.h"
#include "TextMatch_testutil.h"

namespace manpages_test {

const char *const kPrograms[] = {"kvcc",     "kvcc-extended", "kvcc-traditional", "kvcpp", "kvasmwin",
                                 "kvlib",    "_kvlink",       "kv2hex",           "kv2cod"};

// An option's name: one or two dashes and a word, or a slash and one letter
// (every slash option of the toolchain is a single letter, written straight
// before its value, as in /p9R6416).
const char *const kOptionName = "^(--?[A-Za-z?][A-Za-z0-9?+-]*|/[A-Za-z?])";

std::string binDir()
{
    const char *dir = std::getenv("KV_BIN_DIR");
    return dir != nullptr ? dir : "";
}

std::string pagePath(const std::string &page)
{
    return std::string(KV_MAN_DIR) + "/" + page;
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string trim(const std::string &s)
{
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Adds the option name each comma-separated alternative of `text` starts
// with ("-z, --inc=<name>" gives -z and --inc).
void addNames(const std::string &text, std::set<std::string> &names)
{
    std::istringstream in(text);
    for (std::string alternative; std::getline(in, alternative, ',');) {
        std::vector<std::string> m;
        if (textmatch::match(trim(alternative), std::string(kOptionName) + ".*", &m))
            names.insert(m[1]);
    }
}

// The options of a help text: the leading column of each line that starts
// with an option (up to two blanks or " :"), and the bracketed options of
// a usage line ("[/a <hexformat>]").
std::set<std::string> helpOptions(const std::string &help)
{
    std::set<std::string> names;
    for (const std::string &raw : linesOf(help)) {
        const std::string line = trim(raw);
        if (line.rfind("Usage:", 0) == 0 || line.rfind("Syntax:", 0) == 0) {
            for (const auto &group : textmatch::findAll(line, "\\[([^\\]]*)\\]"))
                addNames(group[1], names);
        } else if (!line.empty() && (line[0] == '-' || line[0] == '/')) {
            size_t end = std::min(line.find("  "), line.find(" :"));
            addNames(line.substr(0, end), names);
        }
    }
    return names;
}

// The roff of one line as plain text: a font macro's arguments joined (an
// alternating-font macro joins them without blanks), escapes resolved.
std::string roffText(const std::string &line)
{
    std::string text = line;
    if (!line.empty() && line[0] == '.') {
        const size_t space = line.find(' ');
        const std::string macro = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
        std::vector<std::string> args;
        for (const auto &arg : textmatch::findAll(space == std::string::npos ? "" : line.substr(space),
                                                  "\"([^\"]*)\"|([^ \"]+)"))
            args.push_back(arg[1].empty() ? arg[2] : arg[1]);
        const char *joint = macro.size() == 2 ? "" : " ";
        text.clear();
        for (size_t i = 0; i < args.size(); ++i)
            text += (i == 0 ? "" : joint) + args[i];
    }
    text = textmatch::replace(text, "\\\\f[BIRP]", "");
    text = textmatch::replace(text, "\\\\&", "");
    return textmatch::replace(text, "\\\\-", "-");
}

// The options a page describes: the tag of every .TP paragraph of its
// OPTIONS section.
std::set<std::string> pageOptions(const std::string &page)
{
    std::set<std::string> names;
    const std::vector<std::string> lines = linesOf(readFile(pagePath(page)));
    bool inOptions = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(".SH", 0) == 0)
            inOptions = lines[i] == ".SH OPTIONS";
        else if (inOptions && lines[i] == ".TP" && i + 1 < lines.size())
            addNames(roffText(lines[i + 1]), names);
    }
    return names;
}

std::string helpOf(const std::string &program, const std::vector<std::string> &args)
{
    return runProgram(binDir() + "/" + program, args, "/", true).out;
}

std::string listed(const std::set<std::string> &names)
{
    std::string text;
    for (const std::string &n : names)
        text += " " + n;
    return text;
}

std::set<std::string> minus(const std::set<std::string> &a, const std::set<std::string> &b)
{
    std::set<std::string> out;
    for (const std::string &n : a)
        if (b.count(n) == 0)
            out.insert(n);
    return out;
}

void expectSame(const std::string &page, const std::set<std::string> &help, const std::set<std::string> &onPage)
{
    EXPECT_FALSE(help.empty()) << page << ": no option found in the help";
    const std::set<std::string> helpOnly = minus(help, onPage);
    const std::set<std::string> pageOnly = minus(onPage, help);
    EXPECT_TRUE(helpOnly.empty()) << page << ": options of the help missing from the page:" << listed(helpOnly);
    EXPECT_TRUE(pageOnly.empty()) << page << ": options of the page the help does not list:" << listed(pageOnly);
}

std::string lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::set<std::string> lowered(const std::set<std::string> &names)
{
    std::set<std::string> out;
    for (const std::string &n : names)
        out.insert(lower(n));
    return out;
}

// The assembler prints no list of its options: it is asked instead which
// option letters it takes. Each letter is tried with every form an option
// of the assembler takes (a switch, a number, a radix, a hex format, a
// device, a name); a letter it knows takes one of them without the
// complaint "Error in parameter". Without a source the run writes nothing.
std::set<std::string> assemblerOptions()
{
    const std::vector<std::string> forms = {"", "1", "HEX", "INHX32", "9R6416", "NAME"};
    std::set<std::string> known;
    // A few letters a run keeps the command line short, as the assembler
    // reads a line of limited length.
    for (char first = 'A'; first <= 'Z'; first += 4) {
        std::vector<std::string> args;
        for (char letter = first; letter < first + 4 && letter <= 'Z'; ++letter)
            for (const std::string &form : forms)
                args.push_back(std::string("/") + letter + form);
        const std::string out = helpOf("kvasmwin", args);
        EXPECT_NE(out.find("No source file specified"), std::string::npos) << out;
        for (const std::string &arg : args)
            if (out.find("Error in parameter \"" + arg + "\"") == std::string::npos)
                known.insert(lower(arg.substr(0, 2)));
    }
    return known;
}

TEST(ManPages, EveryProgramHasOne)
{
    for (const char *program : kPrograms) {
        struct stat st;
        EXPECT_EQ(stat(pagePath(std::string(program) + ".1").c_str(), &st), 0) << program << " has no page";
    }
}

TEST(ManPages, RenderWithoutWarnings)
{
    const bool haveGroff = access("/usr/bin/groff", X_OK) == 0;
    ASSERT_EQ(access("/usr/bin/mandoc", X_OK), 0) << "mandoc is missing (scripts/setup-deps.sh installs it)";
    for (const char *program : kPrograms) {
        const std::string page = pagePath(std::string(program) + ".1");
        ChildResult lint = runProgram("/usr/bin/mandoc", {"-T", "lint", page}, "/", true);
        EXPECT_EQ(lint.status, 0) << program;
        EXPECT_EQ(lint.out, "") << program;
        if (haveGroff) {
            ChildResult groff = runProgram("/usr/bin/groff", {"-ww", "-z", "-man", page}, "/", true);
            EXPECT_EQ(groff.status, 0) << program;
            EXPECT_EQ(groff.out, "") << program;
        }
    }
}

TEST(ManPages, OptionsAreTheHelpsOptions)
{
    struct HelpCase {
        const char *page;
        const char *program;
        std::vector<std::string> args;  // what makes the program print its help
    };
    const HelpCase cases[] = {
        {"kvcpp.1", "kvcpp", {"--help"}},
        {"kvlib.1", "kvlib", {"/?"}},
        {"_kvlink.1", "_kvlink", {"/?"}},
        {"kv2hex.1", "kv2hex", {}},
        {"kv2cod.1", "kv2cod", {}},
    };
    for (const HelpCase &c : cases)
        expectSame(c.page, helpOptions(helpOf(c.program, c.args)), pageOptions(c.page));

    // One page for both compiler builds: the options either build lists.
    std::set<std::string> compiler = helpOptions(helpOf("kvcc-extended", {"--help"}));
    const std::set<std::string> traditional = helpOptions(helpOf("kvcc-traditional", {"--help"}));
    compiler.insert(traditional.begin(), traditional.end());
    const std::set<std::string> compilerPage = pageOptions("kvcc-extended.1");
    expectSame("kvcc-extended.1", compiler, compilerPage);

    expectSame("kvasmwin.1", assemblerOptions(), lowered(pageOptions("kvasmwin.1")));
}

// kvcc reads four options of its own and hands every option on to the
// compiler proper, whose help is what kvcc --help prints: each option of
// kvcc's page is one of that help, and every option of the help is on
// kvcc's page or on the compiler's, to which kvcc's page points.
TEST(ManPages, ShellOptionsAreTheCompilersOwn)
{
    std::set<std::string> help = helpOptions(helpOf("kvcc", {"--help"}));
    const std::set<std::string> extended = helpOptions(helpOf("kvcc", {"--extended", "--help"}));
    help.insert(extended.begin(), extended.end());
    const std::set<std::string> shellPage = pageOptions("kvcc.1");
    std::set<std::string> bothPages = pageOptions("kvcc-extended.1");
    bothPages.insert(shellPage.begin(), shellPage.end());

    EXPECT_EQ(shellPage, (std::set<std::string>{"--extended", "--no-extended", "-p", "-pa"}));
    const std::set<std::string> pageOnly = minus(shellPage, help);
    const std::set<std::string> helpOnly = minus(help, bothPages);
    EXPECT_TRUE(pageOnly.empty()) << "kvcc.1: options kvcc --help does not list:" << listed(pageOnly);
    EXPECT_TRUE(helpOnly.empty()) << "options of kvcc --help on neither page:" << listed(helpOnly);
    EXPECT_NE(readFile(pagePath("kvcc.1")).find(".BR kvcc\\-extended (1)"), std::string::npos)
        << "kvcc.1 does not point to the compiler's page";
}

} // namespace manpages_test
