// #define texts and the assembling-on test.
#include "Macro.h"

#include <map>

#include "Lister.h"
#include "NewTypes.h"
#include "SymTab.h"
#include "ToolBox.h"

namespace kvasm {

// Keeps the #define texts in one table, keyed by names cut to kNameMax characters, and tells
// whether the open IF levels allow assembling. DefineText fills the table, the lookups read it,
// and FreeMacroTrees empties it between passes.
static std::map<std::string, DefineRecord> s_defines;

void DefineText(const std::string &name, const std::string &parameters, const std::string &value, bool listed)
{
    std::string key = name.substr(0, kNameMax);
    // The first definition stays. Names that agree in their first 32 characters count as the same
    // name.
    if (s_defines.count(key)) {
        ReportError(15, "\"" + key + "\" or redefining symbol that cannot be redefined");
        return;
    }
    DefineRecord rec;
    rec.name = key;
    rec.value = value.substr(0, kLineMax);
    size_t pos = 0;
    while (!parameters.empty() && pos <= parameters.size()) {
        std::string p = NextField(parameters, pos, ",");
        rec.parameters.push_back(p.substr(0, kNameMax));
    }
    bool hasParameters = !rec.parameters.empty();
    s_defines[key] = rec;
    if (listed)
        DefineSymbol(key, hasParameters ? SYM_DEFINE_PARAMS : SYM_DEFINE, 1);
}

const DefineRecord *FindDefine(const std::string &name)
{
    auto it = s_defines.find(name.substr(0, kNameMax));
    // The pointer leads into the table and is valid only until FreeMacroTrees clears it.
    return it == s_defines.end() ? nullptr : &it->second;
}

std::string DefineValue(const std::string &name)
{
    const DefineRecord *d = FindDefine(name);
    return d ? d->value : "";
}

void FreeMacroTrees() { s_defines.clear(); }

bool IsMacroName(const std::string &) { return false; }

bool MessagesEnabled()
{
    // END overrides any IF level still false.
    if (g.EndSeen)
        return true;
    for (bool v : g.IfValues)
        if (!v)
            return false;
    return true;
}

bool MacroParameterValue(const std::string &, std::string &) { return false; }
bool IsInnermostMacroParameter(const std::string &) { return false; }

}  // namespace kvasm
