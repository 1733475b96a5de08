// One string table for every module of the link, and the tables of external
// definitions and of the references that they satisfy.
#include "Linker.h"

#include <set>

// Collects the names of every module in a sorted set, so equal strings share one entry, and
// assigns all offsets before it rewrites a module. The modules' old tables are the source of the
// set, so none may be rewritten earlier.
void Linker::mergeStringTbls()
{
    std::set<std::string> strings;
    for (const Coff *c : cCoff)
        for (const auto &entry : c->cStrTab)
            strings.insert(entry.second);

    std::map<std::string, int> offsets;
    // The first 4 bytes of a COFF string table hold its length, so the first string starts at 4.
    // Each string takes its length plus a terminating zero: 14 characters at 4 put the next string
    // at 19.
    uint32_t offset = 4;
    cOutput.cStrTab.clear();
    cOutStrIndex.clear();
    for (const std::string &s : strings) {
        addOutputString(static_cast<int>(offset), s);
        offsets[s] = static_cast<int>(offset);
        offset += static_cast<uint32_t>(s.size()) + 1;
    }
    // Names of "/z" symbols too long for the inline field; the output
    // symbol writer finds them (or an equal input string before them).
    for (const auto &sym : cSymbolsToAdd)
        if (sym.first.size() > 8) {
            addOutputString(static_cast<int>(offset), sym.first);
            offset += static_cast<uint32_t>(sym.first.size()) + 1;
        }

    for (Coff *c : cCoff)
        replaceStringTbl(*c, offsets);
}

// Reads names through the module's old table while it writes new offsets, so the table itself is
// replaced last; swapping it earlier would leave the remaining old offsets without their strings.
void Linker::replaceStringTbl(Coff &c, const std::map<std::string, int> &offsets)
{
    // Every name a module looks up was collected from its own table, so it
    // is in `offsets`.
    auto mergedOffset = [&](const std::string &name) {
        auto it = offsets.find(name);
        return it == offsets.end() ? 0u : static_cast<uint32_t>(it->second);
    };
    for (auto &entry : c.cScnHdr) {
        scnhdr &h = entry.second;
        if (Coff::needsString(h))
            h.s_offset = mergedOffset(Coff::getName(h, c.cStrTab));
    }
    // Steps over auxiliary records, whose bytes are not a symbol: a symbol at 3 with one of them
    // is followed by the symbol at 5.
    for (size_t i = 0; i < c.cSymTab.size(); i += 1 + c.cSymTab[i].n_numaux) {
        syment &s = c.cSymTab[i];
        const std::string name = Coff::getName(s, c.cStrTab);
        if (name == ".file") {
            if (s.n_numaux > 0 && i + 1 < c.cSymTab.size()) {
                aux_file af = getAux<aux_file>(c.cSymTab[i + 1]);
                af.x_offset = mergedOffset(Coff::getName(af, c.cStrTab));
                setAux(c.cSymTab[i + 1], af);
            }
        } else if (Coff::needsString(s)) {
            // A short name lies in the same bytes as the offset, so writing an offset for it would
            // destroy the name.
            s.n_offset = mergedOffset(name);
        }
    }
    Coff::StringTable own;
    // Equal strings at different old offsets get the same merged offset and collapse into one
    // entry.
    for (const auto &entry : c.cStrTab)
        own.emplace(static_cast<int>(mergedOffset(entry.second)), entry.second);
    c.cStrTab = std::move(own);
}

// Gives a linker-defined symbol its name and makes it an undefined external.
static void defineLinkerSymbol(syment &s, const Coff::StringIndex &strTab,
                               const std::string &name)
{
    Coff::setName(s, strTab, name);
    s.n_scnum = N_UNDEF;
    s.n_type = 0;
    s.n_sclass = C_EXT;
    s.n_numaux = 0;
}

bool Linker::buildExtSymDef(std::string &error)
{
    // Entered before the modules' symbols, so a module that defines `_cinit` itself is refused as
    // a duplicate.
    defineLinkerSymbol(cCinitSym, cOutStrIndex, "_cinit");
    cExtSymDef["_cinit"] = &cCinitSym;
    // Without a STACK directive the two names stay free, and a module may define them.
    if (cHasStackDesc) {
        defineLinkerSymbol(cStackSym, cOutStrIndex, "_stack");
        defineLinkerSymbol(cStksizeSym, cOutStrIndex, "_stksize");
        cExtSymDef["_stack"] = &cStackSym;
        cExtSymDef["_stksize"] = &cStksizeSym;
    }
    for (Coff *c : cCoff)
        for (size_t i = 0; i < c->cSymTab.size(); i += 1 + c->cSymTab[i].n_numaux) {
            syment &s = c->cSymTab[i];
            if (!Coff::isExtDefinition(s))
                continue;
            const std::string name = Coff::getName(s, c->cStrTab);
            if (cExtSymDef.count(name)) {
                error = "symbol '" + name + "' has multiple definitions.";
                return false;
            }
            // The map keeps the address of the record inside the module's table, so that table
            // must not grow or move from here on.
            cExtSymDef[name] = &s;
        }
    return true;
}

// Needs the complete cExtSymDef, because a reference may come before the module that defines it.
// Each referring record gets its own entry: two modules that use `g` give two keys with one
// definition.
bool Linker::buildExtRefDef(std::string &error)
{
    for (Coff *c : cCoff)
        for (size_t i = 0; i < c->cSymTab.size(); i += 1 + c->cSymTab[i].n_numaux) {
            syment &s = c->cSymTab[i];
            if (!Coff::isExtReference(s))
                continue;
            const std::string name = Coff::getName(s, c->cStrTab);
            if (!name.empty() && name[0] == '.')
                continue; // a section reference, resolved with the section's address
            auto def = cExtSymDef.find(name);
            if (def == cExtSymDef.end()) {
                error = "could not find definition of symbol '" + name + "' in file '" +
                        c->cName + "'.";
                return false;
            }
            cExtRefDef[&s] = def->second;
        }
    return referencesHaveAddresses(error);
}

bool Linker::referencesHaveAddresses(std::string &error)
{
    // Every symbol defined in a dropped section, with its module and section.
    struct Place {
        const Coff *module;
        const std::string *section;
    };
    std::map<const syment *, Place> unplaced;
    for (const auto &dropped : cDroppedScns) {
        const Coff &c = *dropped.first;
        for (size_t i = 0; i < c.cSymTab.size(); i += 1 + c.cSymTab[i].n_numaux) {
            auto scn = dropped.second.find(c.cSymTab[i].n_scnum);
            // Numbers of 0 and below stand for undefined, absolute and debug symbols, which lie in
            // no section.
            if (c.cSymTab[i].n_scnum > 0 && scn != dropped.second.end())
                unplaced[&c.cSymTab[i]] = Place{&c, &scn->second};
        }
    }
    if (unplaced.empty())
        return true;
    auto refuse = [&](const syment &s, const Place &p, const Coff &user) {
        error = "symbol '" + Coff::getName(s, p.module->cStrTab) + "' in file '" +
                p.module->cName + "' is defined in section '" + *p.section +
                "', which is empty and has no address; file '" + user.cName +
                "' refers to it.";
        return false;
    };
    for (Coff *c : cCoff) {
        for (size_t i = 0; i < c->cSymTab.size(); i += 1 + c->cSymTab[i].n_numaux) {
            auto def = cExtRefDef.find(&c->cSymTab[i]);
            // Two lookups in a row: record to definition, then definition to dropped section. A
            // record that is no matched reference ends at the first.
            auto at = def == cExtRefDef.end() ? unplaced.end() : unplaced.find(def->second);
            if (at != unplaced.end())
                return refuse(*def->second, at->second, *c);
        }
        // Relocations can also name a symbol of their own module, such as a static one, which has
        // no entry in cExtRefDef.
        for (const auto &relocs : c->cRelocs)
            for (const reloc &r : relocs.second) {
                // Skips an index past the table or one of an auxiliary record; the separate size
                // check covers a cSymKind shorter than cSymTab.
                if (r.r_symndx >= c->cSymTab.size() ||
                    (r.r_symndx < c->cSymKind.size() && c->cSymKind[r.r_symndx] != AUX_NONE))
                    continue;
                auto at = unplaced.find(&c->cSymTab[r.r_symndx]);
                if (at != unplaced.end())
                    return refuse(*at->first, at->second, *c);
            }
    }
    return true;
}
