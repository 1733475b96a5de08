// Main window model: settings, processor matching and the command line.
#include "WinModel.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "AsmInit.h"
#include "IniFile.h"
#include "ProcTable.h"
#include "ToolBox.h"

namespace kvasm {

namespace {

// A decimal number, or the fallback when the text is not one.
int s_number(const std::string &text, int fallback)
{
    // strtol accepts empty text as 0 with its end at the terminator, so without this test "Top="
    // would give 0 instead of the default -1.
    if (text.empty())
        return fallback;
    // strtol sets errno on overflow but does not clear it on success, so an old value would make a
    // good number look bad.
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // "4a" stops at the 'a' and is refused. The range test matters where long has 64 bits:
    // 3000000000 converts without an error but does not fit an int.
    if (*end != '\0' || errno != 0 || v < -2147483647L - 1 || v > 2147483647L)
        return fallback;
    return static_cast<int>(v);
}

// An item index of a radio group with `count` items; any other number
// selects the first item.
int s_item(int value, int count) { return value >= 0 && value < count ? value : 0; }

const char *s_onOff(bool on) { return on ? "ON" : "OFF"; }

// The table of stored keys, in the order they are written.
enum class Field { Text, Item, Check, Number };
// One row ties a key to one member of WinSettings. Just one of the three member pointers is set,
// and `field` tells which: Text uses text, Item and Number use number, Check uses check. Reading
// and writing dereference it without a null test, so a new row must keep the two in step.
struct SettingKey {
    const char *key;
    Field field;
    std::string WinSettings::*text;
    int WinSettings::*number;
    bool WinSettings::*check;
    int items;   // Item: the group's item count
};

// Both ReadWinSettings and WriteWinSettings walk this table, so a row added here is read and
// written at once.
const SettingKey kKeys[] = {
    {"SourceFile", Field::Text, &WinSettings::sourceFile, nullptr, nullptr, 0},
    {"Radix", Field::Item, nullptr, &WinSettings::radix, nullptr, kRadixItems},
    {"WarningLevel", Field::Item, nullptr, &WinSettings::warningLevel, nullptr, kWarningItems},
    {"HexOutput", Field::Item, nullptr, &WinSettings::hexOutput, nullptr, kHexItems},
    {"ErrorFile", Field::Check, nullptr, nullptr, &WinSettings::errorFile, 0},
    {"ListFile", Field::Check, nullptr, nullptr, &WinSettings::listFile, 0},
    {"XrefFile", Field::Check, nullptr, nullptr, &WinSettings::xrefFile, 0},
    {"ObjectFile", Field::Check, nullptr, nullptr, &WinSettings::objectFile, 0},
    {"CaseSensitive", Field::Check, nullptr, nullptr, &WinSettings::caseSensitive, 0},
    {"EnhancedMode", Field::Check, nullptr, nullptr, &WinSettings::enhancedMode, 0},
    {"MacroExpansion", Field::Item, nullptr, &WinSettings::macroExpansion, nullptr, kMacroItems},
    {"Processor", Field::Text, &WinSettings::processor, nullptr, nullptr, 0},
    {"TabSize", Field::Number, nullptr, &WinSettings::tabSize, nullptr, 0},
    {"ExtraOptions", Field::Text, &WinSettings::extraOptions, nullptr, nullptr, 0},
    {"Top", Field::Number, nullptr, &WinSettings::top, nullptr, 0},
    {"Left", Field::Number, nullptr, &WinSettings::left, nullptr, 0},
};

// Options chosen by a radio group's items 1, 2, 3 (item 0 adds nothing).
const char *const kRadixOptions[] = {"", "/rHex", "/rDec", "/rOct"};
const char *const kWarningOptions[] = {"", "/w0", "/w1", "/w2"};
const char *const kHexOptions[] = {"", "/aINHX8M", "/aINHX8S", "/aINHX32"};
const char *const kMacroOptions[] = {"", "/m+", "/m-"};

// At most this many entries of the processor list are compared.
constexpr size_t kProcessorCompareMax = 400;

// Everything after the source name.
std::string s_options(const WinSettings &s)
{
    std::string line;
    const struct {
        char letter;
        bool on;
    } checks[] = {{'c', s.caseSensitive}, {'y', s.enhancedMode}, {'e', s.errorFile},
                  {'l', s.listFile},      {'x', s.xrefFile},     {'o', s.objectFile}};
    // A box is written in both states, "/c+" or "/c-", so the line does not lean on the
    // assembler's own defaults for these six.
    for (const auto &c : checks)
        line += std::string(" /") + c.letter + (c.on ? "+" : "-");
    const struct {
        const char *const *options;
        int item, count;
    } groups[] = {{kRadixOptions, s.radix, kRadixItems},
                  {kWarningOptions, s.warningLevel, kWarningItems},
                  {kHexOptions, s.hexOutput, kHexItems},
                  {kMacroOptions, s.macroExpansion, kMacroItems}};
    // Item 0 leaves the choice to the assembler. The upper bound keeps an index set outside
    // ReadWinSettings from reading past the option array, so each count must equal its array's
    // length.
    for (const auto &g : groups)
        if (g.item > 0 && g.item < g.count)
            line += std::string(" ") + g.options[g.item];
    if (s.processor != "Default")
        line += " /p" + s.processor;
    line += " /t" + std::to_string(s.tabSize);
    // The blank is added even when there are no extra options, so the line then ends in one, as in
    // "/t8 ".
    line += " " + s.extraOptions;
    return line;
}

// An environment value usable as a directory: set and absolute.
bool s_absolute(const char *dir) { return dir && dir[0] == '/'; }

// `dir` followed by `name`, with one separator between them.
std::string s_join(std::string dir, const std::string &name)
{
    // Stops at one character so that the root stays "/": "/x/cfg/" becomes "/x/cfg", and "/"
    // joined with "tavo" gives "/tavo".
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir == "/" ? dir + name : dir + "/" + name;
}

// Makes every missing directory of `dir`. False, with errno set, when one
// cannot be made; a name taken by a file fails the step below it (or the
// write of the settings file) as not a directory.
bool s_makeDirectories(const std::string &dir)
{
    // The search starts at 1 to pass over the leading slash. "/h/.config/tavo" gives the prefixes
    // "/h", "/h/.config" and, when no slash is left and `at` is npos, the whole path.
    for (size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
        std::string prefix = dir.substr(0, at);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            // mkdir can fail for a reason other than EEXIST on a directory that is already there,
            // for instance on a read-only file system, so stat has the last word. Its own failure
            // would replace errno, hence the copy.
            int cause = errno;
            struct stat st;
            if (stat(prefix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                errno = cause;
                return false;
            }
        }
        if (at == std::string::npos)
            return true;
    }
}

}  // namespace

std::string SettingsFilePath(const char *xdgConfigHome, const char *home)
{
    std::string dir;
    // XDG_CONFIG_HOME already names a configuration directory and is used as it is; HOME needs
    // ".config" below it. A relative value counts as unset and falls through to the next choice.
    if (s_absolute(xdgConfigHome))
        dir = xdgConfigHome;
    else if (s_absolute(home))
        dir = s_join(home, ".config");
    else
        return "";
    return s_join(s_join(dir, kSettingsSubdirectory), kSettingsFileName);
}

std::string SettingsFilePath() { return SettingsFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

WinSettings ReadWinSettings(const IniFile &ini)
{
    WinSettings s;
    for (const SettingKey &k : kKeys) {
        if (!ini.has(kSettingsSection, k.key))
            continue;   // the default stays
        // The cut comes before the value is interpreted, so it applies to numbers and check boxes
        // as well as to text.
        std::string v = ini.get(kSettingsSection, k.key).substr(0, kSettingsValueMax);
        switch (k.field) {
        case Field::Text: s.*k.text = v; break;
        // Two fallbacks apply in turn: text that is no number keeps the default already in `s`,
        // and a number outside the group, such as 7 for Radix, becomes item 0.
        case Field::Item: s.*k.number = s_item(s_number(v, s.*k.number), k.items); break;
        case Field::Number: s.*k.number = s_number(v, s.*k.number); break;
        case Field::Check: s.*k.check = (v == "ON"); break;
        }
    }
    // An out-of-range tab size moves to the nearer limit, not to the default: 0 becomes 1 and 99
    // becomes 20.
    if (s.tabSize < kTabSizeMin)
        s.tabSize = kTabSizeMin;
    if (s.tabSize > kTabSizeMax)
        s.tabSize = kTabSizeMax;
    return s;
}

void WriteWinSettings(IniFile &ini, const WinSettings &s)
{
    // Defaults are written too. saveSettings has no row in the table, so it never reaches the
    // file.
    for (const SettingKey &k : kKeys) {
        std::string v;
        switch (k.field) {
        case Field::Text: v = s.*k.text; break;
        case Field::Item:
        case Field::Number: v = std::to_string(s.*k.number); break;
        case Field::Check: v = s_onOff(s.*k.check); break;
        }
        ini.set(kSettingsSection, k.key, v);
    }
}

std::string SaveSettingsFile(const std::string &path, const WinSettings &s)
{
    if (path.empty())
        return kNoSettingsDirectoryText;
    size_t cut = path.rfind('/');
    // There is no directory to make when the path is a bare file name or the file lies directly in
    // the root.
    bool ok = cut == std::string::npos || cut == 0 || s_makeDirectories(path.substr(0, cut));
    if (ok) {
        IniFile ini(path);
        WriteWinSettings(ini, s);
        ok = ini.save();
    }
    if (ok)
        return "";
    // The reason comes from errno as the failed step left it; a call added before this line could
    // replace it.
    return "Couldn't save the settings in " + path + ": " + std::strerror(errno) + ".";
}

std::string BuildCommandLine(const WinSettings &s) { return s.sourceFile + s_options(s); }

std::vector<std::string> BuildCommandTokens(const WinSettings &s)
{
    // The source name bypasses SplitCommandLine, so a name such as "my prog /c-.asm" is neither
    // broken at its blanks nor taken for an option.
    std::vector<std::string> tokens{s.sourceFile};
    for (std::string &t : SplitCommandLine(s_options(s)))
        tokens.push_back(std::move(t));
    return tokens;
}

std::vector<std::string> ProcessorItems()
{
    std::vector<std::string> items{"Default"};
    for (const ProcessorRecord &r : ProcessorTable())
        if (r.listed)
            items.emplace_back(r.name);
    return items;
}

MainFormModel::MainFormModel(std::vector<std::string> processorItems) : items_(std::move(processorItems))
{
    // processorExit reads items_[0] without a test, so the list must hold at least one item.
    if (items_.empty())
        items_.push_back("Default");
}

void MainFormModel::syncProcessorIndex()
{
    // The comparison here is exact. A stored "9r6416" leaves the index at -1, and processorExit
    // can still match it later.
    processorIndex = -1;
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == settings.processor) {
            processorIndex = static_cast<int>(i);
            return;
        }
}

std::string MainFormModel::processorExit()
{
    // An index of 0 or more means an item was picked, so the text is not looked at. Whoever
    // changes the text by typing must set the index to -1 first.
    if (processorIndex >= 0)
        return "";
    std::string typed = UpperCase(settings.processor);
    // The first item is in mixed case, so both sides are raised here. The other items are compared
    // as they stand with the raised text, so one holding a lower-case letter would not match.
    if (typed == UpperCase(items_[0])) {
        processorIndex = 0;
    } else {
        size_t n = items_.size() < kProcessorCompareMax ? items_.size() : kProcessorCompareMax;
        for (size_t i = 0; i < n; ++i)
            if (items_[i] == typed) {
                processorIndex = static_cast<int>(i);
                break;
            }
    }
    // The refusal also repairs the state: index and text both return to the first item, so a later
    // command line does not carry the illegal name.
    if (processorIndex < 0) {
        processorIndex = 0;
        settings.processor = items_[0];
        return kIllegalProcessorText;
    }
    // Takes over the list's spelling, so a typed "9r6416" goes into the command line as "9R6416".
    settings.processor = items_[static_cast<size_t>(processorIndex)];
    return "";
}

std::string MainFormModel::assembleRefusal() const
{
    return settings.sourceFile.empty() ? kMustSelectFileText : "";
}

}  // namespace kvasm
