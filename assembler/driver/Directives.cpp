// The directives of the driver (LIST, PROCESSOR), and the dispatch of every
// directive that is not reading's to its room.
#include "Assembly.h"

#include <algorithm>
#include <functional>

#include "ToolBox.h"
#include "Types.h"

namespace kvasm {

namespace {

// Upper-cases the name and drops a leading "TAVO", so "tavo12x" and "12X" compare equal. The bare
// name "TAVO" is kept, as removing it would leave nothing.
std::string s_withoutBrand(const std::string &name)
{
    std::string u = UpperCase(name);
    return u.size() > 4 && u.compare(0, 4, "TAVO") == 0 ? u.substr(4) : u;
}

// A number option of LIST inside low..high, else error 126 and no change.
void s_setListNumber(Diagnostics &diag, Evaluator &eval, const std::string &text, int32_t low, int32_t high,
                     int32_t &target)
{
    // Both limits are allowed values.
    int32_t v = eval.EvaluateExpression(text, kLineMax, false);
    if (v < low || v > high)
        diag.ReportError(26, text);
    else
        target = v;
}

// ON or OFF into `target`; anything else reports and leaves it.
void s_setOnOff(Diagnostics &diag, const std::string &text, bool &target)
{
    std::string t = UpperCase(text);
    if (t == "ON" || t == "OFF")
        target = t == "ON";
    else
        ParseOnOff(diag, text);
}

bool s_isDataDirective(DirectiveId id)
{
    using D = DirectiveId;
    // A data directive left out of this list would lose its label, since RunDirective defines
    // labels for these only.
    return id == D::Da || id == D::Db || id == D::De || id == D::Dt || id == D::Dw || id == D::Fill;
}

// Runs a handler with an operand of its own and no label.
void s_call(const std::string &operand, const std::function<void(const DirectiveCall &)> &handler)
{
    // The strings live only until the handler returns, so a handler must not keep references to
    // them.
    std::string label, name;
    handler(DirectiveCall{label, operand, name});
}

}  // namespace

// Handles one LIST option, already stripped of blanks: whole words first, then single letters by
// the switch. `keepRadix` tells List that the option set the radix for good.
void Assembly::listOption(const std::string &option, bool &keepRadix)
{
    // Without '=' the position is npos, and the substr below takes the whole option as the name.
    size_t eq = option.find('=');
    std::string name = UpperCase(option.substr(0, eq));
    bool hasValue = eq != std::string::npos;
    std::string value = hasValue ? option.substr(eq + 1) : "";
    ListingState &l = lister.Listing();
    // These set the same flag as T=, but take no value.
    if (name == "WRAP" || name == "NOWRAP") {
        if (hasValue)
            ctx.diag.ReportError(27, "");
        else
            l.wrap = name == "WRAP";
        return;
    }
    if (name == "FIXED" || name == "FREE") {
        ColumnWarnings = name == "FIXED";
        return;
    }
    // Accepted without any effect.
    if (name == "XREF")
        return;
    if (name == "MM") {
        s_setOnOff(ctx.diag, value, l.memoryMapOn);
        return;
    }
    if (name == "ST") {
        s_setOnOff(ctx.diag, value, l.symbolTableOn);
        return;
    }
    if (name == "PE") {
        // The processor is selected first, because whether the extended mode exists depends on it.
        // Without a selected processor there is nothing to test.
        s_call(value, [&](const DirectiveCall &c) { Processor(c); });
        if (!ctx.device.ProcessorSelected())
            return;
        if (ctx.device.ExtendedAvailable) {
            // A request of 2, or an earlier PE= in the same pass, is left as it stands and draws a
            // warning. ResetPassState clears ExtendedSetBySource, so the same line does not warn
            // again merely because pass 2 reads it.
            if (ctx.device.ExtendedRequest == 2 || ctx.device.ExtendedSetBySource)
                ctx.diag.ReportWarning(29, "");
            else
                ctx.device.ExtendedRequest = 1;
            ctx.device.ExtendedSetBySource = true;
        } else {
            ctx.diag.ReportError(65, "");
            ctx.device.ExtendedRequest = 0;
            // Remembered beside the cleared request, so that a later P= can still report the
            // refusal.
            ctx.device.ExtendedRefused = true;
        }
        return;
    }
    bool single = name.size() == 1;
    // Only these three words are allowed in full; the switch then sees their first letter, so
    // COLUMNS=80 works as C=80.
    bool byFirstLetter = name == "COLUMNS" || name == "LINES" || name == "TRUNC";
    if (!single && !byFirstLetter) {
        ctx.diag.ReportError(24, option);
        return;
    }
    // Tested once for the whole switch; the cases can count on an '=' but the value behind it may
    // be empty.
    if (!hasValue) {
        ctx.diag.ReportError(28, "");
        return;
    }
    int32_t n = 0;
    switch (name[0]) {
    case 'A': {
        // The value is checked for ON or OFF and then dropped.
        bool ignored = false;
        s_setOnOff(ctx.diag, value, ignored);
        break;
    }
    case 'B': s_setListNumber(ctx.diag, eval, value, 1, 20, reader.TabSize); break;
    case 'C': s_setListNumber(ctx.diag, eval, value, 28, 255, l.columns); break;
    // Accepted with a value, which is not used.
    case 'D': case 'E': break;
    case 'F':
        // A hex format from the command line wins, and the option only draws a warning.
        if (ctx.options.HexFormatFromCommandLine)
            ctx.diag.ReportWarning(17, "");
        else if (!ctx.options.SelectHexFormat(UpperCase(value)))
            ctx.diag.ReportError(34, value);
        break;
    // Zero and values from 6 up are accepted, 1 to 5 and negative ones are errors. Only the low
    // eight bits are stored, so 300 becomes 44.
    case 'L': case 'N':
        n = eval.EvaluateExpression(value, kLineMax, false);
        if (n >= 6)
            l.linesPerPage = n & 0xFF;
        else if (n == 0)
            l.linesPerPage = 0;
        else
            ctx.diag.ReportError(26, value);
        break;
    case 'M': maps.MaxRomDirective(value); break;
    case 'P':
        s_call(value, [&](const DirectiveCall &c) { Processor(c); });
        // The processor may have changed since the extended mode was asked for, so an earlier
        // request or refusal is checked against the new one.
        if ((ctx.device.ExtendedRequest == 1 || ctx.device.ExtendedRefused) && ctx.device.ProcessorSelected() &&
            !ctx.device.ExtendedAvailable) {
            ctx.diag.ReportError(65, "");
            ctx.device.ExtendedRequest = 0;
            // The second pass starts with the request cleared: it reports
            // the refusal again from here.
            ctx.device.ExtendedRefused = true;
        }
        break;
    case 'R':
        s_call(value, [&](const DirectiveCall &c) { directives.Radix(c); });
        // The new radix outlives the LIST line only when the command line has not fixed one;
        // otherwise List puts the old one back.
        keepRadix = !ctx.options.RadixFromCommandLine;
        break;
    case 'T': {
        // T is the reverse of wrap. Starting from the current state leaves it unchanged when the
        // value is neither ON nor OFF.
        bool truncate = !l.wrap;
        s_setOnOff(ctx.diag, value, truncate);
        l.wrap = !truncate;
        break;
    }
    case 'W': s_call(value, [&](const DirectiveCall &c) { directives.Errorlevel(c); }); break;
    case 'X': {
        std::string v = UpperCase(value);
        if (v == "ON")
            s_call("", [&](const DirectiveCall &c) { lister.Expand(c); });
        else if (v == "OFF")
            s_call("", [&](const DirectiveCall &c) { lister.Noexpand(c); });
        else
            ParseOnOff(ctx.diag, value);
        break;
    }
    default: ctx.diag.ReportError(24, option); break;
    }
}

void Assembly::RunDirective(DirectiveId id, const DirectiveCall &c)
{
    using D = DirectiveId;
    // A data directive's label, like an instruction's, names the address
    // where it starts.
    if (s_isDataDirective(id) && !c.label.empty())
        symbols.DefineLabel(c.label);
    // The room handlers given `c` see label and operand; those given only `c.operand` never see
    // the line's label.
    switch (id) {
    case D::BadRam: maps.BadRamDirective(c.operand); break;
    case D::BadRom: maps.BadRomDirective(c.operand); break;
    case D::Bankisel: selections.Bankisel(c); break;
    case D::Banksel: selections.Banksel(c); break;
    case D::Config: config.ConfigDirective(c.operand); break;
    case D::Da: data.Da(c); break;
    case D::Db: data.Db(c); break;
    case D::De: data.De(c); break;
    case D::Dt: data.Dt(c); break;
    case D::Dw: data.Dw(c); break;
    case D::Fill: data.Fill(c); break;
    case D::Idlocs: config.IdlocsDirective(c.operand); break;
    case D::MaxRam: maps.MaxRamDirective(c.operand); break;
    case D::MaxRom: maps.MaxRomDirective(c.operand); break;
    case D::OldConfig: config.OldConfigDirective(c.operand); break;
    case D::Org: sections.Org(c); break;
    case D::Pagesel: selections.Pagesel(c); break;
    case D::Pageselw: selections.Pageselw(c); break;
    case D::Res: sections.Res(c); break;
    case D::Section: sections.Section(c); break;
    case D::Bcdirect: cod.Bcdirect(c); break;
    case D::Expand: lister.Expand(c); break;
    case D::Noexpand: lister.Noexpand(c); break;
    case D::Nolist: lister.Nolist(c); break;
    case D::Page: lister.Page(c); break;
    case D::Space: lister.Space(c); break;
    case D::Subtitle: lister.Subtitle(c); break;
    case D::Title: lister.Title(c); break;
    case D::List: List(c); break;
    case D::Processor: Processor(c); break;
    default: break;   // reading's own
    }
}

void Assembly::Processor(const DirectiveCall &c)
{
    std::string name = TrimBlanks(c.operand);
    // With a processor from the command line the source cannot change it: a different name only
    // draws a warning, and the comparison ignores case and the "TAVO" prefix.
    if (ctx.options.ProcessorFromCommandLine) {
        if (s_withoutBrand(name) != s_withoutBrand(ctx.options.CommandProcessor))
            ctx.diag.ReportWarning(15, "");
        return;
    }
    // Zero is an unknown name, a negative result a clash with the family already selected; success
    // stays silent.
    int r = SelectProcessor(name, kNameMax);
    if (r == 0)
        ctx.diag.ReportError(32, name);
    else if (r < 0)
        ctx.diag.ReportError(30, "");
}

void Assembly::List(const DirectiveCall &c)
{
    // A bare LIST switches the listing back on, but only if one is wanted and its file is open.
    // The list symbol is added in pass 1 alone, so pass 2 does not add it a second time.
    if (c.operand.empty()) {
        lister.Listing().on = ctx.options.ListFileWanted && lister.Listing().file != nullptr;
        if (ctx.options.ObjectMode && ctx.run.Pass1)
            object.AddListSymbol(true);
        return;
    }
    size_t pos = 0;
    const std::string &text = c.operand;
    // Setting `pos` beyond the length ends the loop. A trailing comma leaves `pos` equal to the
    // length, which gives one more, empty option that is skipped.
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        std::string option = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        pos = comma == std::string::npos ? text.size() + 1 : comma + 1;
        // Blanks go everywhere in the option, also inside its value, so "C = 80" reads as "C=80".
        option.erase(std::remove(option.begin(), option.end(), ' '), option.end());
        if (option.empty())
            continue;
        // Option values are read in decimal.
        uint8_t radix = ctx.options.Radix;
        // The radix is switched and restored for each option separately. In "R=HEX,C=80" the 80 is
        // still decimal, and the radix that R= set is the one saved and put back after C=.
        ctx.options.Radix = 0;
        bool keepRadix = false;
        listOption(option, keepRadix);
        if (!keepRadix)
            ctx.options.Radix = radix;
    }
}

}  // namespace kvasm
