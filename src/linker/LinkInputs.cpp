// Reading the inputs: object files, libraries, and the library members that
// satisfy the references left open by the modules read so far.
#include "Linker.h"

#include <set>

#include "ArFile.h"
#include "FileInfo.h"
#include "UtError.h"
#include "platform.h"

// Resolves every name of `names` to an existing path, in list order. A name
// with a directory part is taken as it stands; a plain name is looked for in
// "." (when `searchCurrentDir`) and then in every library-path directory.
// Every found name is replaced by the path under which it was found.
bool Linker::resolveFiles(std::list<std::string> &names, bool searchCurrentDir,
                          std::string &error)
{
    for (std::string &name : names) {
        if (FileInfo(name).hasPath()) {
            if (!FileInfo(name).fileExists()) {
                error = "could not find file '" + name + "'.";
                return false;
            }
            continue;
        }
        std::list<std::string> dirs;
        if (searchCurrentDir)
            dirs.push_back(".");
        dirs.insert(dirs.end(), cLibPath.begin(), cLibPath.end());
        bool found = false;
        for (const std::string &dir : dirs) {
            std::string candidate =
                dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
            if (FileInfo(candidate).fileExists()) {
                name = candidate;
                found = true;
                break;
            }
        }
        if (!found) {
            error = "could not find file '" + name + "'.";
            return false;
        }
    }
    return true;
}

// A section with contents must have a name: sections are merged, placed and
// looked up by name, and an empty one (an inline name that starts with a
// zero byte) would stand for no section of the command file.
static bool namedSections(const Coff &c, std::string &error)
{
    for (const auto &num : c.cScnNum) {
        auto h = c.cScnHdr.find(num.second);
        if (num.second.empty() && h != c.cScnHdr.end() && h->second.s_size != 0) {
            error = "section number " + std::to_string(num.first) + " in file '" + c.cName +
                    "' has no name.";
            return false;
        }
    }
    return true;
}

// A function must have code: a function defined in a section without
// contents has no address, since empty sections are not placed, and every
// call to it would go wherever its unrelocated value points.
static bool functionsHaveCode(const Coff &c, std::string &error)
{
    for (size_t i = 0; i < c.cSymTab.size(); i += 1 + c.cSymTab[i].n_numaux) {
        const syment &s = c.cSymTab[i];
        if (!isFcn(s) || s.n_scnum <= 0)
            continue;
        auto num = c.cScnNum.find(s.n_scnum);
        if (num == c.cScnNum.end())
            continue;  // no section of the module: the module check's to refuse
        auto h = c.cScnHdr.find(num->second);
        if (h != c.cScnHdr.end() && h->second.s_size == 0) {
            error = "function '" + Coff::getName(s, c.cStrTab) + "' in file '" + c.cName +
                    "' is defined in section '" + num->second + "', which is empty.";
            return false;
        }
    }
    return true;
}

// The checks of every input module, named on the command line or pulled
// from a library: the phases that follow rely on them.
static bool moduleChecks(Coff &c, std::string &error)
{
    return c.verify() && namedSections(c, error) && functionsHaveCode(c, error);
}

bool Linker::buildCoffs(std::string &error)
{
    if (cObjectFile.empty()) {
        error = "no input object files specified.";
        return false;
    }
    if (!resolveFiles(cObjectFile, true, error))
        return false;
    for (const std::string &path : cObjectFile) {
        // A module the reader complained of is refused, also when it read it.
        Coff *c = Coff::makeFlawless(plat_native_path(path));
        if (!c)
            return false;
        // Messages name the module as the user and the search gave it.
        c->cName = path;
        if (!moduleChecks(*c, error)) {
            delete c;
            return false;
        }
        cCoff.push_back(c);
    }
    return true;
}

bool Linker::buildLibs(std::string &error)
{
    if (!resolveFiles(cLibraryFile, false, error))
        return false;
    for (const std::string &path : cLibraryFile) {
        // A library the reader complained of (members that define a name
        // twice, a member it could only partly read) is refused.
        const int errors = Error::errors();
        Archive *a = Archive::make(plat_native_path(path));
        if (!a)
            return false;
        cArchives.push_back(a);
        if (Error::errors() != errors)
            return false;
    }
    return true;
}

// Adds the external definitions and references of one module to the sets.
static void collectExternals(const Coff &c, std::set<std::string> &defined,
                             std::set<std::string> &referenced)
{
    for (size_t i = 0; i < c.cSymTab.size(); i += 1 + c.cSymTab[i].n_numaux) {
        const syment &s = c.cSymTab[i];
        if (Coff::isExtDefinition(s))
            defined.insert(Coff::getName(s, c.cStrTab));
        else if (Coff::isExtReference(s))
            referenced.insert(Coff::getName(s, c.cStrTab));
    }
}

bool Linker::importLibraryMembers(std::string &error)
{
    // The sets only ever grow, so they are kept across passes; each pass
    // pulls the member defining the lowest unresolved name any library has.
    std::set<std::string> defined, referenced, pulledFor;
    for (const Coff *c : cCoff)
        collectExternals(*c, defined, referenced);
    for (;;) {
        Coff *member = nullptr;
        for (const std::string &name : referenced) {
            if (defined.count(name) || pulledFor.count(name))
                continue;
            for (const Archive *a : cArchives)
                if (a->hasExtDefinition(name)) {
                    member = a->getCoff(name);
                    break;
                }
            if (member) {
                pulledFor.insert(name);
                break;
            }
        }
        if (!member)
            return true;
        cCoff.push_back(member);
        if (!moduleChecks(*member, error))
            return false;
        collectExternals(*member, defined, referenced);
    }
}
