// Command line, file names and processor selection of a run.
#include "AsmInit.h"

#include <cctype>
#include <cstdlib>

#include "AsmUi.h"
#include "Assembly.h"
#include "CoreOps.h"
#include "Macro.h"
#include "Messages.h"
#include "NewTypes.h"
#include "ProcTable.h"
#include "SourceFiles.h"
#include "SymTab.h"
#include "ToolBox.h"

namespace kvasm {

namespace {

constexpr size_t kMaxDefines = 5;
const char *const kBrandPrefix = "TAVO";
const char *const kOutputExtensions[] = {".ERR", ".XRF", ".LST", ".HEX", ".O", ".HXH", ".HXL", ".COD"};

void s_parameterError(const std::string &token)
{
    ErrorBox("Error in parameter \"" + token + "\".");
    g.Aborted = true;
}

// Bare letter, "+" or "-"; false for anything else.
bool s_onOff(const std::string &rest, bool &value)
{
    if (rest.empty() || rest == "+")
        value = true;
    else if (rest == "-")
        value = false;
    else
        return false;
    return true;
}

// File option: bare (on), "+" (on), "-" (off), or a name after an optional
// "=" and optionally in double quotes (on, with the name).
bool s_fileOption(const std::string &rest, bool &wanted, std::string &name)
{
    if (s_onOff(rest, wanted))
        return true;
    if (rest.size() == 1)
        return false;
    std::string n = rest[0] == '=' ? rest.substr(1) : rest;
    if (n.size() >= 2 && n.front() == '"' && n.back() == '"')
        n = n.substr(1, n.size() - 2);
    if (n.empty())
        return false;
    wanted = true;
    name = n;
    return true;
}

std::string s_afterEquals(const std::string &rest) { return !rest.empty() && rest[0] == '=' ? rest.substr(1) : rest; }

bool s_decimal(const std::string &text, int32_t &value)
{
    std::string t = TrimBlanks(text);
    if (t.empty())
        return false;
    size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    if (i == t.size())
        return false;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[i])))
            return false;
        v = v * 10 + (t[i] - '0');
        if (v > 0x7FFFFFFF)
            return false;
    }
    value = static_cast<int32_t>(t[0] == '-' ? -v : v);
    return true;
}

void s_define(const std::string &token)
{
    if (g.CommandDefines.size() >= kMaxDefines) {
        g.Aborted = true;
        return;
    }
    std::string opt = g.CaseSensitive ? token : UpperCase(token);
    std::string body = opt.substr(2);
    size_t eq = body.find('=');
    std::string name = body.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : body.substr(eq + 1);
    if (!IsValidSymbolName(name, 0) || (eq != std::string::npos && value.empty())) {
        s_parameterError(token);
        return;
    }
    g.CommandDefines.push_back({name.substr(0, kNameMax), value.substr(0, kLineMax)});
    CurrentAssembly().macros.DefineText(name, "", value, true);
}

void s_option(const std::string &token)
{
    if (token.size() < 2) {
        s_parameterError(token);
        return;
    }
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(token[1])));
    std::string rest = token.substr(2);
    bool ok = true, flag = false;
    int32_t number = 0;
    switch (letter) {
    case 'A':
        ok = SelectHexFormat(UpperCase(TrimBlanks(s_afterEquals(rest))));
        if (ok)
            g.HexFormatFromCommandLine = true;
        break;
    case 'C': ok = s_onOff(rest, g.CaseSensitive); break;
    case 'D': s_define(token); return;
    case 'E': ok = s_fileOption(rest, g.ErrorFileWanted, g.ErrorFileName); break;
    case 'I': {
        std::string name;
        ok = s_fileOption(rest, flag, name);
        if (ok && !name.empty())
            g.IncludeFirst = name;
        break;
    }
    case 'L': ok = s_fileOption(rest, g.ListFileWanted, g.ListFileName); break;
    case 'M':
        ok = s_onOff(rest, g.MacroExpansion);
        g.MacroExpansionFromCommandLine = true;
        break;
    case 'O': ok = s_fileOption(rest, g.ObjectMode, g.ObjectFileName); break;
    case 'P': {
        std::string name = s_afterEquals(rest);
        ok = SelectProcessor(name, kNameMax) == 1;
        if (ok) {
            g.ProcessorFromCommandLine = true;
            g.CommandProcessor = name.substr(0, kNameMax);
        }
        break;
    }
    case 'Q': ok = s_onOff(rest, g.QuietMode); break;
    case 'R':
        ok = SelectRadix(rest);
        if (ok) {
            g.RadixFromCommandLine = true;
            g.DefaultRadix = g.Radix;
        }
        break;
    case 'T':
        ok = s_decimal(s_afterEquals(rest), number) && number > 0;
        if (ok)
            CurrentAssembly().reader.TabSize = g.CommandTabSize = number;
        break;
    case 'W':
        ok = s_decimal(s_afterEquals(rest), number) && number >= 0 && number <= 2;
        if (ok) {
            g.WarningLevel = g.CommandWarningLevel = number;
            g.WarningLevelFromCommandLine = true;
        }
        break;
    case 'X': ok = s_fileOption(rest, g.XrefWanted, g.XrefFileName); break;
    case 'Y':
        ok = s_onOff(rest, flag);
        if (ok && flag) {
            if (g.ExtendedRequest == 2)
                g.ExtendedConflict = true;
            g.ExtendedRequest = 1;
        } else if (ok) {
            if (g.ExtendedRequest == 1)
                g.ExtendedConflict = true;
            g.ExtendedRequest = 2;
        }
        break;
    default: ok = false; break;
    }
    if (!ok)
        s_parameterError(token);
}

std::string s_stripQuotes(std::string s)
{
    if (!s.empty() && s.front() == '"')
        s.erase(0, 1);
    if (!s.empty() && s.back() == '"')
        s.pop_back();
    return s;
}

bool s_illegalSourceExtension(const std::string &ext)
{
    std::string u = UpperCase(ext);
    for (const char *e : kOutputExtensions)
        if (u == e)
            return true;
    return false;
}

void s_deriveNames()
{
    std::string dir, base, ext;
    SplitFileName(g.SourcePath, dir, base, ext);
    if (!ext.empty())
        g.DefaultExtension = ext;
    if (s_illegalSourceExtension(ext)) {
        ErrorBox("Illegal source file name \"" + g.SourcePath + "\".");
        g.Aborted = true;
        return;
    }
    std::string stem = dir + base;
    if (g.ErrorFileWanted && g.ErrorFileName.empty())
        g.ErrorFileName = stem + ".ERR";
    if (g.XrefWanted && g.XrefFileName.empty())
        g.XrefFileName = stem + ".XRF";
    if (g.ListFileWanted && g.ListFileName.empty())
        g.ListFileName = stem + ".LST";
    if (g.ObjectMode && g.ObjectFileName.empty())
        g.ObjectFileName = stem + ".O";
    if (g.HexFileName.empty())
        g.HexFileName = stem;
}

void s_openFiles()
{
    std::string dir, base, ext;
    SplitFileName(g.SourcePath, dir, base, ext);
    if (dir.empty() && base.empty()) {
        g.Aborted = true;
        return;
    }
    if (dir.empty())
        dir = CurrentDirectory();
    if (ext.empty()) {
        // The upper-case form first; a lower-case file of the same name
        // serves when only that one exists.
        ext = ".ASM";
        if (!FileExists(dir + base + ext) && FileExists(dir + base + ".asm"))
            ext = ".asm";
    }
    g.SourceDirectory = dir;
    g.SourceBaseName = base;
    g.SourceExtension = ext;
    g.SourcePath = dir + base + ext;

    SourceFileRecord *main = AddSourceFile(0, g.SourcePath);
    main->file = OpenTextFile(g.SourcePath, "source file", false);
    if (!main->file) {
        CannotOpenMessage(g.SourcePath, "source file");
        return;
    }
    Assembly &a = CurrentAssembly();
    a.cod.OpenCodFile(dir + base + ".COD");
    if (g.Aborted)
        return;
    if (g.ObjectMode) {
        a.object.OpenObjectFile(g.ObjectFileName);
        main->objectSymbol = a.object.AddFileSymbol(g.SourcePath);
        a.emitter.SetSinks({&a.object});
    } else {
        a.emitter.SetSinks({&a.cod, &a.hex});
    }
    if (g.ErrorFileWanted && !g.ErrorFileName.empty())
        a.lister.OpenErrorFile(g.ErrorFileName);
    if (g.Aborted)
        return;
    if (g.ListFileWanted && !g.ListFileName.empty())
        a.lister.OpenListFile(g.ListFileName);
    else
        a.lister.Listing().on = false;
    if (g.Aborted)
        return;
    a.cod.SetCodSourceName(g.SourcePath);
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string &text)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= text.size())
            break;
        std::string tok;
        bool quoted = false;
        while (i < text.size()) {
            char c = text[i];
            if (!quoted && (c == ' ' || c == '\t'))
                break;
            tok += c;
            ++i;
            if (c == '"') {
                if (quoted)
                    break;   // the closing quote ends the token
                quoted = true;
            }
        }
        tokens.push_back(tok);
    }
    return tokens;
}

void InitAssembly(const std::vector<std::string> &tokens, const std::string &windowSource)
{
    g.SourcePath = windowSource;
    bool sourceTaken = !windowSource.empty();
    for (size_t t = 1; t < tokens.size(); ++t) {
        const std::string &tok = tokens[t];
        if (tok.empty())
            continue;
        if (UpperCase(tok.substr(0, 4)) == "ENV:")
            continue;
        // A token naming an existing file is the source even when it begins
        // with "/", so absolute paths are not taken for options.
        bool isFile = FileExists(s_stripQuotes(tok));
        if (tok[0] == '/' && !isFile) {
            s_option(tok);
            continue;
        }
        if (!sourceTaken && g.SourcePath.empty())
            g.SourcePath = tok;
    }
    g.SourcePath = s_stripQuotes(g.SourcePath);

    if (g.ExtendedConflict)
        WarningBox(g.ExtendedRequest == 1
                       ? "Warning: extended mode is in effect -- previous setting overriden"
                       : "Warning: extended mode is not in effect -- previous setting overriden");
    if (g.ExtendedRequest == 1 && g.ProcessorFromCommandLine && !g.ExtendedAvailable) {
        ErrorBox("Error: extended mode not available for this device");
        g.Aborted = true;
        g.ExtendedRequest = 0;
    }
    if (g.WindowMode && !g.ObjectMode && windowSource.size() > kCodPathMax) {
        ErrorBox("Source file path may not exceed " + std::to_string(kCodPathMax) + " characters");
        g.Failed = 1;
        std::exit(1);
    }
    if (g.SourcePath.empty()) {
        ErrorBox("Parameter Error.  No source file specified.");
        g.Aborted = true;
        return;
    }
    s_deriveNames();
    // A run already stopped opens nothing, so no output is created or
    // truncated (a refused source name may be an output of another run).
    if (g.Aborted)
        return;
    s_openFiles();
}

int SelectProcessor(const std::string &given, size_t maxLength)
{
    if (g.ProcessorSelected())
        ReportWarning(23, "");
    std::string name = UpperCase(given.substr(0, maxLength));
    std::string prefix = kBrandPrefix;
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
        name = name.substr(prefix.size());
    g.ProcessorName = name.substr(0, 8);
    const ProcessorRecord *rec = nullptr;
    for (const ProcessorRecord &r : ProcessorTable())
        if (name == r.name) {
            rec = &r;
            break;
        }
    if (!rec)
        return 0;
    if (g.ProcessorSelected() && (g.Family != rec->family || g.FamilyFlags != rec->familyFlags))
        return -1;
    DefineSymbol("__" + name, SYM_VARIABLE, 1);
    g.Family = rec->family;
    g.FamilyFlags = rec->familyFlags;
    g.MaxRom = g.ProcessorMaxRom = rec->maxRom;
    g.MaxRam = rec->maxRam;
    g.BankCount = rec->bankCount;
    g.MaxEeprom = rec->maxEeprom;
    g.AccessSplit = rec->accessSplit;
    g.ExtendedAvailable = rec->extendedAvailable != 0;
    g.ConfigWithAddress = rec->configWithAddress != 0;
    g.ConfigDirectiveOnly = rec->configDirectiveOnly != 0;
    g.EepromBase = rec->family == KD_FAMILY_RUSK ? 0xF00000 : 0x2100;
    g.DeviceType = static_cast<uint16_t>(rec->deviceType);
    CurrentAssembly().ops.SelectInstructionTables(rec->family, rec->familyFlags);
    g.Generic = !name.empty() && name.back() == 'X';
    g.GenericRusk = name == kGenericRuskName;
    g.LfsrErrata = g.DeviceType == 0x8242 || g.DeviceType == 0x8252 || g.DeviceType == 0x8442 ||
                   g.DeviceType == 0x8452;
    CurrentAssembly().cod.SetCodProcessor(g.ProcessorName);
    return 1;
}

}  // namespace kvasm
