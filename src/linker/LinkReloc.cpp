// Symbol relocation and external resolution: symbol values and line-number
// addresses of the inputs become final addresses, every external reference
// takes its definition's value, and Lorn calls are tested against the page.
#include "Linker.h"

#include "UtDebug.h"
#include "kdproc.h"
#include "kdreloc.h"

#include <vector>

namespace {

// Where a module's part of a section lies; false when the section has not
// been placed or this module's part not loaded.
bool loadedStart(const std::map<std::string, Memory *> &scnMem, const Coff &c,
                 const std::string &name, uint32_t &start)
{
    // `start` is written only when the result is true, so callers must test the result before they
    // use it.
    auto m = scnMem.find(name);
    if (m == scnMem.end() || !m->second->isLoaded(c.cName, name))
        return false;
    start = m->second->getLoadedStart(c.cName, name);
    return true;
}

// The address the module's own header gives the section, which callers subtract to turn an input
// address into an offset within the section. Without a header of that name it is 0, and the input
// value then counts as the offset itself.
uint32_t headerAddress(const Coff &c, const std::string &name)
{
    auto h = c.cScnHdr.find(name);
    return h == c.cScnHdr.end() ? 0 : h->second.s_paddr;
}

} // namespace

// Rewrites `n_value` in place as value - header address + placed start: 0x12 in a section headed
// at 0x10 and placed at 0x200 becomes 0x202. A second run would take the final address for an
// input one and shift it again. It has no failing path and leaves the error string alone.
bool Linker::relocateSymbols(std::string &)
{
    Debug("Linker::relocateSymbols", 0);
    if (cHasStackDesc) {
        auto m = cScnMem.find(cStackScnName);
        if (m != cScnMem.end()) {
            cStackSym.n_value = m->second->getAllocatedStart(cStackScnName);
            cStksizeSym.n_value = m->second->getAllocatedSize(cStackScnName);
        }
    }
    for (Coff *c : cCoff)
        for (const auto &scn : c->cScnNum) {
            uint32_t start;
            // Symbols of a part that was not placed keep their input values.
            if (!loadedStart(cScnMem, *c, scn.second, start))
                continue;
            const uint32_t base = headerAddress(*c, scn.second);
            std::vector<syment> &tab = c->cSymTab;
            // Auxiliary entries share the table with symbols, so the step passes over them; read
            // as a `syment`, their bytes would give a meaningless section number and value.
            for (size_t i = 0; i < tab.size(); i += 1 + tab[i].n_numaux)
                if (tab[i].n_scnum == scn.first && isRelocatable(tab[i]))
                    tab[i].n_value = tab[i].n_value - base + start;
        }
    return true;
}

bool Linker::relocateLineInfo(std::string &)
{
    Debug("Linker::relocateLineInfo", 0);
    for (Coff *c : cCoff)
        for (const auto &scn : c->cScnNum) {
            auto type = cScnType.find(scn.second);
            auto lines = c->cLines.find(scn.second);
            // Only text sections have their line addresses moved; a section of unknown type is
            // passed over like one without lines.
            if (type == cScnType.end() || type->second != Coff::text || lines == c->cLines.end())
                continue;
            uint32_t start;
            if (!loadedStart(cScnMem, *c, scn.second, start))
                continue;
            const uint32_t base = headerAddress(*c, scn.second);
            for (coff_lineno &l : lines->second)
                l.l_paddr = l.l_paddr - base + start;
        }
    return true;
}

// Copies each definition's `n_value` as it stands at this moment, so definitions must already hold
// their final addresses: one moved later would leave its references behind. Stops at the first
// name it cannot resolve.
bool Linker::resolveExternals(std::string &error)
{
    Debug("Linker::resolveExternals", 0);
    for (Coff *c : cCoff) {
        std::vector<syment> &tab = c->cSymTab;
        for (size_t i = 0; i < tab.size(); i += 1 + tab[i].n_numaux) {
            syment &s = tab[i];
            if (!Coff::isExtReference(s))
                continue;
            const std::string name = Coff::getName(s, c->cStrTab);
            // A leading dot asks for the start of a section, not for a symbol: `.tab` takes the
            // allocated start of section `tab`.
            if (!name.empty() && name[0] == '.') {
                const std::string section = name.substr(1);
                auto mem = cScnMem.find(section);
                if (cScnSize.find(section) == cScnSize.end() || mem == cScnMem.end()) {
                    error = "could not resolve section reference '" + section + "' in file '" +
                            c->cName + "'.";
                    return false;
                }
                s.n_value = mem->second->getAllocatedStart(section);
            } else {
                auto def = cExtSymDef.find(name);
                if (def == cExtSymDef.end()) {
                    error = "could not resolve symbol '" + name + "' in file '" + c->cName + "'.";
                    return false;
                }
                s.n_value = def->second->n_value;
            }
        }
    }
    return true;
}

// Computes targets from `n_value`, so it needs both relocated definitions and resolved externals.
bool Linker::verifyRelocations(std::string &error)
{
    Debug("Linker::verifyRelocations", 0);
    if (cInstSet != KD_FAMILY_LORN)
        return true;
    const uint32_t page = getLocationsPerPage(static_cast<int32_t>(cProcessor));
    // Without a page size there is nothing to test, and the remainder below would divide by zero.
    if (page == 0)
        return true;
    // With a page of 0x200, half is 0x100: target 0x2FF leaves 0xFF and passes, 0x300 leaves 0x100
    // and is refused.
    const uint32_t half = page / 2;
    for (const Coff *c : cCoff)
        for (const auto &scn : c->cScnNum) {
            auto relocs = c->cRelocs.find(scn.second);
            if (relocs == c->cRelocs.end())
                continue;
            for (const reloc &r : relocs->second) {
                if (r.r_type != RELOCT_CALL)
                    continue;
                // The index comes from the input file and must be checked before it is used on the
                // table.
                if (r.r_symndx >= c->cSymTab.size()) {
                    error = "file '" + c->cName + "', section '" + scn.second +
                            "', relocation names symbol index " + std::to_string(r.r_symndx) +
                            ", which is outside the symbol table.";
                    return false;
                }
                const syment &s = c->cSymTab[r.r_symndx];
                // The signed cast lets a negative offset wrap to the right sum: 0x105 with offset
                // -6 gives 0xFF.
                const uint32_t target =
                    s.n_value + static_cast<uint32_t>(static_cast<int32_t>(r.r_offset));
                if (target % page >= half) {
                    error = "file '" + c->cName + "', section '" + scn.second +
                            "', performs a call to \n symbol '" + Coff::getName(s, c->cStrTab) +
                            "' which is not in the lower half of a page.";
                    return false;
                }
            }
        }
    return true;
}
