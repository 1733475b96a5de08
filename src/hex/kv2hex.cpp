// kv2hex: turns an absolute object file into Intel HEX for a device programmer.
#include "Coff.h"
#include "UtError.h"
#include "UtMisc.h"
#include "Version.h"
#include "coff2hex.h"

#include <cstdio>
#include <cstdlib>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool quiet = false;

const char USAGE[] =
    "Usage: kv2hex [/a <hexformat>] [/r 0xBBBB-0xEEEE]... [/q] <coffFile>\n"
    "   where, <hexformat> is {INHX32, INHX8S, INHX8M} \n"
    "          0xBBBB is the beginning program memory address of a range to include\n"
    "          0xEEEE is the ending program memory address of a range to include\n"
    "   If no /r option is present, all rom sections will be included.\n"
    "\n";

// Command-line complaints: printed as they are, not counted, no summary.
[[noreturn]] void refuse(const char *text)
{
    if (!quiet) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
    std::exit(1);
}

[[noreturn]] void usage() { refuse(USAGE); }

// Ends a failing conversion; the clean-up set in main leaves no file under
// an output's name.
[[noreturn]] void fail() { Error::terminate(1); }

bool isQuietSwitch(const std::string &arg)
{
    return arg == "-q" || arg == "/q" || arg == "-Q" || arg == "/Q";
}

// An option word with its letter lower-cased ("-A" reads as "-a").
std::string optionWord(const std::string &arg)
{
    std::string word = arg;
    if (word.size() >= 2 && (word[0] == '-' || word[0] == '/') && word[1] >= 'A' && word[1] <= 'Z')
        word[1] = static_cast<char>(word[1] - 'A' + 'a');
    return word;
}

bool isOption(const std::string &word, char letter)
{
    return word.size() == 2 && (word[0] == '-' || word[0] == '/') && word[1] == letter;
}

AddrRange parseRange(const std::string &text)
{
    const char *bad = "/r requires 0xBBBB-0xEEEE where 0xEEEE >= 0xBBBB\n";
    std::list<std::string> pieces = split(text, '-');
    if (pieces.size() != 2)
        refuse(bad);
    uint32_t start = str2ul(pieces.front());
    uint32_t end = str2ul(pieces.back());
    if (end < start)
        refuse(bad);
    return AddrRange(start, end);
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 0; i < argc; ++i)
        if (isQuietSwitch(argv[i]))
            quiet = true;
    Error::quiet(quiet);
    if (!quiet) {
        std::printf("%s\n%s\n", Version::coff2hex(), Version::notice());
        std::fflush(stdout);
    }

    Hex::HexFormat format = Hex::INHX32;
    std::list<AddrRange> ranges;
    std::string objectName;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string word = optionWord(arg);
        if (isOption(word, 'r')) {
            if (i + 1 >= argc)
                usage();
            ranges.push_back(parseRange(argv[++i]));
        } else if (isOption(word, 'q')) {
            // Taken before the banner.
        } else if (isOption(word, 'v')) {
            Error::verbose(true);
        } else if (isOption(word, 'a')) {
            std::string name = i + 1 < argc ? argv[++i] : "";
            if (name == "INHX8M")
                format = Hex::INHX8M;
            else if (name == "INHX8S")
                format = Hex::INHX8S;
            else if (name == "INHX32")
                format = Hex::INHX32;
            else
                refuse("-a switch requires {INHX32, INHX8S, INHX8M}\n");
        } else if (objectName.empty()) {
            objectName = arg;
        } else {
            usage();
        }
    }
    if (objectName.empty())
        usage();

    // From here a run that fails, wherever it stops (a fatal report while the
    // object is read ends the program at once), leaves no file under an
    // output's name.
    const std::vector<std::string> outputs =
        Hex::fileNames(coff2hex::outputBaseName(objectName), format);
    Error::atFailure([outputs, objectName] { removeOutputs(outputs, objectName); });
    // A module the reader complained of is not converted, also when it was
    // read.
    std::unique_ptr<Coff> module(Coff::makeFlawless(objectName));
    if (!module)
        fail();
    uint32_t bits = module->cOptHdr.rom_width_bits;
    if (!coff2hex::isSupportedRomWidth(bits)) {
        std::ostringstream msg;
        msg << "Coff file '" << objectName << "' has an unsupported program memory width of "
            << bits << " bits.";
        Error::report(Error::error, "main()", msg, false);
        fail();
    }
    if (format == Hex::INHX8S && bits == 8) {
        Error::report(Error::error, "main()", "split hex file format not supported for this family",
                      false);
        fail();
    }

    coff2hex converter;
    Hex *hex = converter.transform(*module, ranges);
    if (!hex || !hex->write(format))
        fail();
    module.reset();
    Error::terminate(0);
}
