// The main window's model, free of any toolkit: the settings its controls
// hold, their reading from and writing to the settings file, the matching of
// a typed processor name, and the command line that Assemble builds. The
// toolkit layer only mirrors these fields in widgets.
#ifndef KVASM_WINMODEL_H
#define KVASM_WINMODEL_H

#include <string>
#include <vector>

namespace kvasm {

class IniFile;

// The settings file, the subdirectory of the user's configuration directory
// that holds it, and its section.
constexpr const char *kSettingsFileName = "OSTRAND.INI";
constexpr const char *kSettingsSubdirectory = "tavo";
constexpr const char *kSettingsSection = "KVASMWIN";
// Longest value read back from the settings file.
constexpr size_t kSettingsValueMax = 249;

constexpr const char *kMustSelectFileText = "Must select file a name.";
constexpr const char *kIllegalProcessorText = "Illegal processor.  Select a processor from the list.";
constexpr const char *kNoSettingsDirectoryText =
    "Couldn't save the settings: neither XDG_CONFIG_HOME nor HOME is an absolute path.";

// Rows the processor list shows when it drops down; it scrolls through the
// rest.
constexpr int kProcessorDropDownRows = 9;

struct WinSettings {
    std::string sourceFile;
    int radix = 0;            // item: Default, Hexadecimal, Decimal, Octal
    int warningLevel = 0;     // item: Default, All Messages, Warnings and Errors, Errors Only
    int hexOutput = 0;        // item: Default, INHX8M, INHX8S, INHX32
    bool errorFile = true;
    bool listFile = true;
    bool xrefFile = false;
    bool objectFile = false;
    bool caseSensitive = true;
    bool enhancedMode = false;
    int macroExpansion = 0;   // item: Default, On, Off
    std::string processor = "Default";
    int tabSize = 8;          // 1 to 20
    std::string extraOptions;
    int top = -1, left = -1;  // -1: centred on the screen
    bool saveSettings = true; // the "Save Settings on Exit" box; not stored
};

// Item counts of the radio groups, and the tab-size range.
constexpr int kRadixItems = 4, kWarningItems = 4, kHexItems = 4, kMacroItems = 3;
constexpr int kTabSizeMin = 1, kTabSizeMax = 20;

// Where the settings file lives: the directory of an installed program is
// not the user's to write, so the file is kept in the user's configuration
// directory, $XDG_CONFIG_HOME when that is an absolute path, else
// $HOME/.config when HOME is one, in its subdirectory "tavo". Empty when
// neither variable gives a directory: the window then starts from the
// defaults and cannot save them.
std::string SettingsFilePath(const char *xdgConfigHome, const char *home);
// The same from the process environment.
std::string SettingsFilePath();

// Settings from the file: a missing key, or a number that is not one, gives
// the default; a check box is on only for the exact text "ON".
WinSettings ReadWinSettings(const IniFile &ini);
// Every key in its fixed order; the caller saves the file.
void WriteWinSettings(IniFile &ini, const WinSettings &s);
// Writes the settings into the file at `path` (empty: there is none),
// keeping its other lines and making the missing directories above it
// (mode 0700). Empty when they were saved, else what the user is told.
std::string SaveSettingsFile(const std::string &path, const WinSettings &s);

// The line Assemble runs: the source name, then the options each with a
// leading blank. It is not cut to any length.
std::string BuildCommandLine(const WinSettings &s);
// The same line as the tokens the assembly reads. The source name is one
// token however many blanks it holds; the rest is split as a command line.
std::vector<std::string> BuildCommandTokens(const WinSettings &s);

// "Default" followed by the listed processors in table order.
std::vector<std::string> ProcessorItems();

// The main form's state and the decisions of its events.
class MainFormModel {
public:
    explicit MainFormModel(std::vector<std::string> processorItems);

    WinSettings settings;
    // The processor item selected, or -1 while the text was typed.
    int processorIndex = 0;
    const std::vector<std::string> &processorItems() const { return items_; }

    // After reading the settings: selects the item matching the text.
    void syncProcessorIndex();
    // Focus leaves the processor box: a typed name selects its item (case
    // ignored); the dialog text when none matches (the box is then back on
    // "Default"), else empty.
    std::string processorExit();
    // The dialog text when Assemble cannot run, else empty.
    std::string assembleRefusal() const;

private:
    std::vector<std::string> items_;
};

}  // namespace kvasm

#endif
