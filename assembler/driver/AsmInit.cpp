// Command line, file names and processor selection of a run.
#include "AsmInit.h"

#include <cctype>
#include <cstdlib>

#include "Assembly.h"
#include "ProcTable.h"
#include "ToolBox.h"
#include "Types.h"

namespace kvasm {

namespace {

// Turns the command line into the settings and open files of one run. InitAssembly sorts the
// tokens into options and a source name, then deriveNames fills in the output names not given, and
// openFiles opens the source and connects the outputs. Errors meet in ctx.run.Aborted: the
// remaining tokens are still read after a bad option, but no file is opened once the flag is set.
// SelectProcessor loads a device record into ctx.device and returns 1 when it is selected, 0 for
// an unknown name and -1 for a different family.
constexpr size_t kMaxDefines = 5;
const char *const kBrandPrefix = "TAVO";
// Kept in upper case because the source extension is converted to upper case before the
// comparison.
const char *const kOutputExtensions[] = {".ERR", ".XRF", ".LST", ".HEX", ".O", ".HXH", ".HXL", ".COD"};

// Bare letter, "+" or "-"; false for anything else.
bool s_onOff(const std::string &rest, bool &value)
{
    // On a refusal the value stays as it was, so a caller can go on to try the text as something
    // else.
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
    // A single character other than "+" or "-" is refused, so a one-letter file name needs the
    // equals sign: "/L=x" works and "/Lx" does not.
    if (rest.size() == 1)
        return false;
    std::string n = rest[0] == '=' ? rest.substr(1) : rest;
    // The size check keeps a lone quote from being taken as both the opening and the closing one.
    if (n.size() >= 2 && n.front() == '"' && n.back() == '"')
        n = n.substr(1, n.size() - 2);
    // Nothing may be left empty here: an option ending in a pair of quotes with no name between
    // them is an error, and the caller's settings stay untouched.
    if (n.empty())
        return false;
    wanted = true;
    name = n;
    return true;
}

// Makes the equals sign optional, so "/T8" and "/T=8" give the same number. Only one sign is
// dropped.
std::string s_afterEquals(const std::string &rest) { return !rest.empty() && rest[0] == '=' ? rest.substr(1) : rest; }

bool s_decimal(const std::string &text, int32_t &value)
{
    std::string t = TrimBlanks(text);
    if (t.empty())
        return false;
    size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    // A sign without digits is not a number.
    if (i == t.size())
        return false;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[i])))
            return false;
        v = v * 10 + (t[i] - '0');
        // Tested after each digit, so the 64-bit value stays far from overflow however long the
        // text is. The limit applies before the sign, so -2147483647 is the lowest number
        // accepted.
        if (v > 0x7FFFFFFF)
            return false;
    }
    value = static_cast<int32_t>(t[0] == '-' ? -v : v);
    return true;
}

// Each end is handled by itself, so a name with only one quote loses that one too.
// SplitCommandLine leaves quotes in its tokens, which is why names need this before they reach the
// file system.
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

}  // namespace

// Only marks the run as stopped and returns, so InitAssembly goes on and each further bad token
// gets its own message.
void Assembly::parameterError(const std::string &token)
{
    ui_.errorBox("Error in parameter \"" + token + "\".");
    ctx.run.Aborted = true;
}

void Assembly::define(const std::string &token)
{
    // Counts the definitions already stored, so the sixth one stops the run.
    if (ctx.options.CommandDefines.size() >= kMaxDefines) {
        ctx.run.Aborted = true;
        return;
    }
    // Without case sensitivity the value is converted along with the name: "/Dfoo=bar" defines FOO
    // as BAR. The setting is read at this moment, so a "/C" option affects only the definitions
    // after it.
    std::string opt = ctx.options.CaseSensitive ? token : UpperCase(token);
    std::string body = opt.substr(2);
    size_t eq = body.find('=');
    std::string name = body.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : body.substr(eq + 1);
    // "/DFOO" is allowed and has an empty value, but "/DFOO=" is an error, as an equals sign
    // promises a value.
    if (!IsValidSymbolName(name, 0) || (eq != std::string::npos && value.empty())) {
        parameterError(token);
        return;
    }
    ctx.options.CommandDefines.push_back({name.substr(0, kNameMax), value.substr(0, kLineMax)});
    macros.DefineText(name, "", value, true);
}

void Assembly::option(const std::string &token)
{
    // A slash alone has no option letter to read.
    if (token.size() < 2) {
        parameterError(token);
        return;
    }
    // The cast is needed because toupper is undefined for negative char values, which bytes above
    // 127 can be.
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(token[1])));
    std::string rest = token.substr(2);
    bool ok = true, flag = false;
    int32_t number = 0;
    switch (letter) {
    case 'A':
        ok = ctx.options.SelectHexFormat(UpperCase(TrimBlanks(s_afterEquals(rest))));
        // Recorded only after the format was accepted, so a refused name does not count as a
        // choice made on the command line.
        if (ok)
            ctx.options.HexFormatFromCommandLine = true;
        break;
    case 'C': ok = s_onOff(rest, ctx.options.CaseSensitive); break;
    // Returns directly because define reports its own errors; going on to the common check could
    // not tell what happened there.
    case 'D': define(token); return;
    case 'E': ok = s_fileOption(rest, ctx.options.ErrorFileWanted, ctx.options.ErrorFileName); break;
    case 'I': {
        std::string name;
        ok = s_fileOption(rest, flag, name);
        // A bare "/I", "/I+" or "/I-" is accepted but changes nothing; only a name has an effect.
        if (ok && !name.empty())
            ctx.options.IncludeFirst = name;
        break;
    }
    case 'L': ok = s_fileOption(rest, ctx.options.ListFileWanted, ctx.options.ListFileName); break;
    case 'M':
        ok = s_onOff(rest, ctx.options.MacroExpansion);
        ctx.options.MacroExpansionFromCommandLine = true;
        break;
    case 'O': ok = s_fileOption(rest, ctx.options.ObjectMode, ctx.options.ObjectFileName); break;
    case 'P': {
        std::string name = s_afterEquals(rest);
        // Compared with 1 because -1, a different family, is a failure too and would pass as true.
        ok = SelectProcessor(name, kNameMax) == 1;
        if (ok) {
            ctx.options.ProcessorFromCommandLine = true;
            ctx.options.CommandProcessor = name.substr(0, kNameMax);
        }
        break;
    }
    case 'Q': ok = s_onOff(rest, ctx.options.QuietMode); break;
    case 'R':
        // The text goes in with any equals sign still on it, and SelectRadix refuses "=hex", so
        // the form to use is "/Rhex".
        ok = ctx.options.SelectRadix(rest);
        if (ok) {
            ctx.options.RadixFromCommandLine = true;
            ctx.options.DefaultRadix = ctx.options.Radix;
        }
        break;
    case 'T':
        // The number is tested only after a successful conversion; a tab size must be at least 1.
        ok = s_decimal(s_afterEquals(rest), number) && number > 0;
        if (ok)
            reader.TabSize = ctx.options.CommandTabSize = number;
        break;
    case 'W':
        // Accepts the levels 0, 1 and 2; anything else leaves the level unchanged.
        ok = s_decimal(s_afterEquals(rest), number) && number >= 0 && number <= 2;
        if (ok) {
            ctx.options.WarningLevel = ctx.options.CommandWarningLevel = number;
            ctx.options.WarningLevelFromCommandLine = true;
        }
        break;
    case 'X': ok = s_fileOption(rest, ctx.options.XrefWanted, ctx.options.XrefFileName); break;
    case 'Y':
        ok = s_onOff(rest, flag);
        // ExtendedRequest has three states: 1 asks for extended mode, 2 asks against it, and 0 is
        // no request. The last option wins, and a change of mind sets the conflict flag: "/Y /Y-"
        // ends with 2 and a warning later.
        if (ok && flag) {
            if (ctx.device.ExtendedRequest == 2)
                ctx.options.ExtendedConflict = true;
            ctx.device.ExtendedRequest = 1;
        } else if (ok) {
            if (ctx.device.ExtendedRequest == 1)
                ctx.options.ExtendedConflict = true;
            ctx.device.ExtendedRequest = 2;
        }
        break;
    default: ok = false; break;
    }
    if (!ok)
        parameterError(token);
}

// Fills in only names that are wanted and still empty, so a name given with an option is kept. It
// must run after all options have been read.
void Assembly::deriveNames()
{
    std::string dir, base, ext;
    SplitFileName(ctx.options.SourcePath, dir, base, ext);
    if (!ext.empty())
        ctx.options.DefaultExtension = ext;
    // Refuses a source that carries an output extension, since an output named from the same stem
    // could be the source itself: "t.lst" with a listing wanted would overwrite its own input.
    if (s_illegalSourceExtension(ext)) {
        ui_.errorBox("Illegal source file name \"" + ctx.options.SourcePath + "\".");
        ctx.run.Aborted = true;
        return;
    }
    // The directory is kept as typed, so "src/t.asm" gives "src/t.ERR".
    std::string stem = dir + base;
    if (ctx.options.ErrorFileWanted && ctx.options.ErrorFileName.empty())
        ctx.options.ErrorFileName = stem + ".ERR";
    if (ctx.options.XrefWanted && ctx.options.XrefFileName.empty())
        ctx.options.XrefFileName = stem + ".XRF";
    if (ctx.options.ListFileWanted && ctx.options.ListFileName.empty())
        ctx.options.ListFileName = stem + ".LST";
    if (ctx.options.ObjectMode && ctx.options.ObjectFileName.empty())
        ctx.options.ObjectFileName = stem + ".O";
    // Gets the bare stem; no extension is added here.
    if (ctx.options.HexFileName.empty())
        ctx.options.HexFileName = stem;
}

// The order matters: the source is opened before any output, so a missing source creates no output
// files. Aborted is tested again after the opening steps, so a failure there stops the later ones.
void Assembly::openFiles()
{
    std::string dir, base, ext;
    SplitFileName(ctx.options.SourcePath, dir, base, ext);
    if (dir.empty() && base.empty()) {
        ctx.run.Aborted = true;
        return;
    }
    // Completed only now, after deriveNames, so the derived names stay relative while the source
    // and COD paths carry the directory.
    if (dir.empty())
        dir = CurrentDirectory();
    if (ext.empty()) {
        // The upper-case form first; a lower-case file of the same name
        // serves when only that one exists.
        ext = ".ASM";
        if (!FileExists(dir + base + ext) && FileExists(dir + base + ".asm"))
            ext = ".asm";
    }
    ctx.options.SourceDirectory = dir;
    ctx.options.SourceBaseName = base;
    ctx.options.SourceExtension = ext;
    ctx.options.SourcePath = dir + base + ext;

    SourceFileRecord *main = sources.AddSourceFile(0, ctx.options.SourcePath);
    main->file = OpenTextFile(ctx.diag, ctx.options.SourcePath, "source file", false);
    if (!main->file) {
        ctx.diag.CannotOpenMessage(ctx.options.SourcePath, "source file");
        return;
    }
    cod.OpenCodFile(dir + base + ".COD");
    if (ctx.run.Aborted)
        return;
    // In object mode the emitter writes only to the object file; otherwise the same output goes to
    // both the COD and the hex writer.
    if (ctx.options.ObjectMode) {
        object.OpenObjectFile(ctx.options.ObjectFileName);
        main->objectSymbol = object.AddFileSymbol(ctx.options.SourcePath);
        emitter.SetSinks({&object});
    } else {
        emitter.SetSinks({&cod, &hex});
    }
    if (ctx.options.ErrorFileWanted && !ctx.options.ErrorFileName.empty())
        lister.OpenErrorFile(ctx.options.ErrorFileName);
    if (ctx.run.Aborted)
        return;
    if (ctx.options.ListFileWanted && !ctx.options.ListFileName.empty()) {
        lister.OpenListFile(ctx.options.ListFileName);
        // Progress is shown only when the listing goes to a file.
        reader.showProgress = lister.Listing().toFile;
    } else
        lister.Listing().on = false;
    if (ctx.run.Aborted)
        return;
    cod.SetCodSourceName(ctx.options.SourcePath);
}

std::vector<std::string> SplitCommandLine(const std::string &text)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        // Without this, blanks at the end of the text would add an empty token.
        if (i >= text.size())
            break;
        std::string tok;
        bool quoted = false;
        while (i < text.size()) {
            char c = text[i];
            // Blanks split only outside quotes, so a quote that is never closed takes in the rest
            // of the text.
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

void Assembly::InitAssembly(const std::vector<std::string> &tokens, const std::string &windowSource)
{
    // A source from the window takes precedence: with one given, file names among the tokens are
    // ignored.
    ctx.options.SourcePath = windowSource;
    bool sourceTaken = !windowSource.empty();
    // Starts at 1 because the first token is the program name.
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
            option(tok);
            continue;
        }
        // The first file name wins and later ones are ignored.
        if (!sourceTaken && ctx.options.SourcePath.empty())
            ctx.options.SourcePath = tok;
    }
    ctx.options.SourcePath = s_stripQuotes(ctx.options.SourcePath);

    // Shown after all tokens, when the final request is known, and once however often it changed.
    if (ctx.options.ExtendedConflict)
        ui_.warningBox(ctx.device.ExtendedRequest == 1
                       ? "Warning: extended mode is in effect -- previous setting overriden"
                       : "Warning: extended mode is not in effect -- previous setting overriden");
    // Checked after the loop because "/P" and "/Y" may come in either order. Without a processor
    // on the command line there is no device to check against yet.
    if (ctx.device.ExtendedRequest == 1 && ctx.options.ProcessorFromCommandLine && !ctx.device.ExtendedAvailable) {
        ui_.errorBox("Error: extended mode not available for this device");
        ctx.run.Aborted = true;
        ctx.device.ExtendedRequest = 0;
    }
    // The limit comes from the path length kept in the COD file, so object mode is exempt. Unlike
    // the other errors, this one ends the process at once.
    if (ctx.options.WindowMode && !ctx.options.ObjectMode && windowSource.size() > kCodPathMax) {
        ui_.errorBox("Source file path may not exceed " + std::to_string(kCodPathMax) + " characters");
        Failed = 1;
        std::exit(1);
    }
    if (ctx.options.SourcePath.empty()) {
        ui_.errorBox("Parameter Error.  No source file specified.");
        ctx.run.Aborted = true;
        return;
    }
    deriveNames();
    // A run already stopped opens nothing, so no output is created or
    // truncated (a refused source name may be an output of another run).
    if (ctx.run.Aborted)
        return;
    openFiles();
}

int Assembly::SelectProcessor(const std::string &given, size_t maxLength)
{
    // Comes before the lookup, so a second selection is reported even when its name turns out to
    // be unknown.
    if (ctx.device.ProcessorSelected())
        ctx.diag.ReportWarning(23, "");
    std::string name = UpperCase(given.substr(0, maxLength));
    std::string prefix = kBrandPrefix;
    // The prefix is removed only when something follows it, so "TAVO9R6416" and "9R6416" select
    // the same device.
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
        name = name.substr(prefix.size());
    ctx.device.ProcessorName = name.substr(0, 8);
    const ProcessorRecord *rec = nullptr;
    for (const ProcessorRecord &r : ProcessorTable())
        if (name == r.name) {
            rec = &r;
            break;
        }
    if (!rec)
        return 0;
    // Both the family and its flags must match the earlier selection. Returning here keeps the
    // instruction tables, the memory limits and the symbols of the first device.
    if (ctx.device.ProcessorSelected() &&
        (ctx.device.Family != rec->family || ctx.device.FamilyFlags != rec->familyFlags))
        return -1;
    // Defined after the checks, so a refused processor leaves no such symbol for the source to
    // test.
    symbols.DefineSymbol("__" + name, SYM_VARIABLE, 1);
    ctx.device.Family = rec->family;
    ctx.device.FamilyFlags = rec->familyFlags;
    ctx.device.MaxRom = ctx.device.ProcessorMaxRom = rec->maxRom;
    ctx.device.MaxRam = rec->maxRam;
    ctx.device.BankCount = rec->bankCount;
    ctx.device.MaxEeprom = rec->maxEeprom;
    ctx.device.AccessSplit = rec->accessSplit;
    ctx.device.ExtendedAvailable = rec->extendedAvailable != 0;
    ctx.device.ConfigWithAddress = rec->configWithAddress != 0;
    ctx.device.ConfigDirectiveOnly = rec->configDirectiveOnly != 0;
    ctx.device.EepromBase = rec->family == KD_FAMILY_RUSK ? 0xF00000 : 0x2100;
    ctx.device.DeviceType = static_cast<uint16_t>(rec->deviceType);
    // Must follow the family change, as the mnemonics known from here on have to belong to the
    // same device as the limits above.
    ops.SelectInstructionTables(rec->family, rec->familyFlags);
    // Tested on the upper-case name, so "9lxx" counts as generic as well.
    ctx.device.Generic = !name.empty() && name.back() == 'X';
    ctx.device.GenericRusk = name == kGenericRuskName;
    ctx.device.LfsrErrata = ctx.device.DeviceType == 0x8242 || ctx.device.DeviceType == 0x8252 ||
                        ctx.device.DeviceType == 0x8442 || ctx.device.DeviceType == 0x8452;
    cod.SetCodProcessor(ctx.device.ProcessorName);
    return 1;
}

}  // namespace kvasm
