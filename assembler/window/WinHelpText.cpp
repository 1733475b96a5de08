// The help dialog's page texts.
#include "WinHelpText.h"

#include <filesystem>
#include <system_error>

namespace kvasm {

// The path is worked out as text alone: lexically_normal folds the ".." away without looking at
// the disk, so the result may name a file that does not exist, and symbolic links are not
// resolved. programDirectory must end in a slash because "../share" is appended to it directly:
// "/opt/kv/bin/" gives "/opt/kv/share/doc/tavo/guide.md", while "/opt/kv/bin" would leave a
// directory named "bin.." in the path. An empty directory gives a path relative to the current
// one.
std::string InstalledGuidePath(const std::string &programDirectory)
{
    return std::filesystem::path(programDirectory + "../share/doc/tavo/guide.md").lexically_normal().string();
}

// Looks for the guide at each call, so the wording follows what is on the disk at that moment. The
// result is a single sentence without a line break at its end, which lets HelpPages put it in the
// middle of a paragraph.
std::string GuideText(const std::string &programDirectory)
{
    // Ends in a comma and a blank: both endings below have to carry on this same sentence.
    const std::string lead = "The full description of the assembler, its directives and its command "
                             "line is in the user's guide, ";
    std::string installed = InstalledGuidePath(programDirectory);
    // With an error code, is_regular_file returns false on failure instead of throwing. A missing
    // guide and a directory that cannot be searched therefore both lead to the source-tree
    // wording, and ec needs no look of its own.
    std::error_code ec;
    if (std::filesystem::is_regular_file(installed, ec))
        return lead + "installed as " + installed + ".";
    return lead + "doc/guide.md in the toolchain's source tree; \"make install\" installs it as "
                  "share/doc/tavo/guide.md under the installation prefix.";
}

// An empty path stands for "no place to keep settings". Any other path is quoted as it is, without
// a check that the file exists or can be written.
std::string SettingsText(const std::string &settingsPath)
{
    if (settingsPath.empty())
        return "The settings cannot be kept: neither XDG_CONFIG_HOME nor HOME is an absolute path.";
    return "The settings are kept in " + settingsPath + ".";
}

// Both arguments are inserted verbatim, guideText within the Introduction's second paragraph and
// settingsText as a paragraph of its own under Exit. The Introduction lists the other six pages by
// title and in their order here, so a page that is added, renamed or moved needs its line there
// changed too.
std::vector<HelpPage> HelpPages(const std::string &guideText, const std::string &settingsText)
{
    // Adjacent literals are joined before any + is applied, so each + has a std::string on one
    // side. Line ends in this source add nothing to the text: a literal that breaks off inside a
    // paragraph needs its closing blank, or two words run together.
    return {
        {"Introduction",
         "KVASM assembles one source file for the Lorn, Mell, Nedd and Rusk "
         "families into a hex file and a COD file, or into an object file for "
         "KVLINK, together with an error file, a listing and a cross reference "
         "file.\n\n"
         "This window sets the options of one run. " + guideText + "\n\n"
         "The other pages:\n"
         "  Selecting a File - naming the source file\n"
         "  Setting Options - what the option controls do\n"
         "  Extra Options - further command-line options\n"
         "  Assemble - running the assembler\n"
         "  Exit - leaving without assembling\n"
         "  FAQ - answers to frequent questions\n"},
        {"Selecting a File",
         "Type the name of the source file into the Source File Name field. A "
         "full path is recommended, since the outputs are written beside the "
         "source.\n\n"
         "Or press Browse... and choose the file.\n\n"
         "A source file named on the program's command line (for example a file "
         "dropped on the program) is assembled at once, without this window, "
         "with the options of the command line alone: the saved settings are "
         "neither read nor written by such a run.\n"},
        {"Setting Options",
         "The options override the settings that the source file makes itself. "
         "\"Default\" leaves the Radix, Warning Level, Hex Output, Macro "
         "Expansion and Processor to the source file.\n\n"
         "Examples:\n"
         "  Warning Level \"Errors Only\" keeps warnings and messages out of the "
         "error file and the listing.\n"
         "  Check \"Cross Reference File\" to get a list of every symbol and the "
         "lines that use it.\n"},
        {"Extra Options",
         "Further command-line options can be typed into the Extra Options "
         "field, separated by blanks, for example:\n\n"
         "  /dDEBUG=1      defines the symbol DEBUG with the value 1\n"
         "  /lOTHER.LST    writes the listing to OTHER.LST\n\n"
         "An option must not contain blanks.\n"},
        {"Assemble",
         "Assemble runs the assembler with the options set. The output files go "
         "to the directory of the source file.\n\n"
         "A status window shows the progress and the totals. The program ends "
         "when the status window is closed.\n\n"
         "Check \"Save Settings on Exit\" before assembling to keep the settings "
         "for the next time.\n"},
        {"Exit",
         "Exit ends the program without assembling. It saves the settings when "
         "\"Save Settings on Exit\" is checked.\n\n" + settingsText + "\n\n"
         "Closing the window with its close box ends the program as well.\n"},
        {"FAQ",
         "The status says \"Assembler Error.\"\n"
         "  The run stopped on a fault of its own, such as a file that could not "
         "be written. The message shown before names it.\n\n"
         "An option is reported as illegal.\n"
         "  Options may not contain blanks: write /dNAME=1, not /d NAME = 1.\n\n"
         "What does \"Default\" mean?\n"
         "  The source file's own setting is used (its LIST, RADIX, PROCESSOR and "
         "ERRORLEVEL lines).\n\n"
         "There is no hex file, or it is old.\n"
         "  No hex file is written when errors were found, nor in object mode, "
         "where KVLINK makes the hex file.\n\n"
         "An older source no longer assembles.\n"
         "  Opcodes can no longer be used as labels, and END belongs only in the "
         "main file, not in included files.\n\n"
         "A directive is reported as redefined.\n"
         "  A macro or #define may not take the name of a directive.\n\n"
         "Variables in bank 1 give a message.\n"
         "  Use their full addresses; the assembler masks the bank bits and says "
         "so with message 302.\n\n"
         "How do I stop message 302?\n"
         "  Put the line  ERRORLEVEL -302  into the source.\n"},
    };
}

}  // namespace kvasm
