#include "Archiver.h"

#include "ArFile.h"
#include "Coff.h"
#include "FileInfo.h"
#include "UtError.h"
#include "platform.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <set>

namespace {

void reportError(const char *where, const std::string &text)
{
    Error::report(Error::error, where, text, false);
}

std::string notMember(const std::string &name, const std::string &archive)
{
    return "'" + name + "' is not a member of library '" + archive + "'.";
}

// The name a module gets in the library: the library keeps only the file
// name, never the directory, so the module is known by that from the start.
std::string memberName(const std::string &fileName)
{
    return FileInfo(fileName).name();
}

// A member is extracted only under a plain file name of the current
// directory: no directory separator and no parent reference.
bool isPlainFileName(const std::string &name)
{
    return !name.empty() && name != "." && name.find("..") == std::string::npos &&
           name.find_first_of("/\\") == std::string::npos;
}

Coff *findMember(Archive &ar, const std::string &name)
{
    for (Coff *m : ar.cMembers)
        if (m->cName == name)
            return m;
    return nullptr;
}

// The local-time text of a time stamp without the trailing newline.
std::string dateText(uint32_t stamp)
{
    std::time_t t = static_cast<std::time_t>(stamp);
    const char *text = std::ctime(&t);
    if (!text)
        return std::to_string(stamp);
    std::string s = text;
    size_t nl = s.find('\n');
    return nl == std::string::npos ? s : s.substr(0, nl);
}

// Reads the object files into new modules; false after the first failure
// (reported by the reader), also when the reader complained of a file it read.
bool readObjects(const std::list<std::string> &files, std::list<std::unique_ptr<Coff>> &out)
{
    for (const std::string &f : files) {
        std::unique_ptr<Coff> c(Coff::makeFlawless(plat_native_path(f)));
        if (!c)
            return false;
        c->cName = memberName(f);
        out.push_back(std::move(c));
    }
    return true;
}

// Reads the library; either separator may stand in its name. A command that
// changes the members checks the index itself afterwards (`reportIndex`
// false): a name defined twice is then an error only when the change leaves
// it so.
Archive *loadLibrary(const std::string &name, bool reportIndex = true)
{
    return Archive::make(plat_native_path(name), reportIndex);
}

// Writes the changed library, unless an error was reported since the
// command began at `errors` (by a reader that went on): the library then
// stays as it was.
bool writeLibrary(Archive &ar, int errors)
{
    return Error::errors() == errors && ar.write();
}

} // namespace

bool Archiver::AddCommand(Command cmd, const std::string &archive,
                          const std::list<std::string> &members, std::string &)
{
    if (cHasCmd)
        return false;
    cCmd = cmd;
    cArchive = archive;
    cMembers = members;
    cHasCmd = true;
    return true;
}

bool Archiver::run()
{
    if (!cHasCmd)
        return false;
    switch (cCmd) {
    case ArParserClient::cmdCreate:
        return cmdCreate();
    case ArParserClient::cmdList:
        return cmdList();
    case ArParserClient::cmdDelete:
        return cmdDelete();
    case ArParserClient::cmdReplace:
        return cmdReplace();
    case ArParserClient::cmdExtract:
        return cmdExtract();
    }
    return false;
}

bool Archiver::cmdCreate()
{
    const int errors = Error::errors();
    Archive ar;
    ar.cName = cArchive;
    std::list<std::unique_ptr<Coff>> modules;
    if (!readObjects(cMembers, modules))
        return false;
    for (auto &m : modules)
        ar.cMembers.push_back(m.release());
    if (!ar.makeSymbols())
        return false;
    return writeLibrary(ar, errors);
}

bool Archiver::cmdList()
{
    const int errors = Error::errors();
    std::unique_ptr<Archive> ar(loadLibrary(cArchive));
    if (!ar)
        return false;
    for (Coff *m : ar->cMembers) {
        std::string label = "'" + m->cName + "'";
        std::string date = dateText(m->cFileHdr.f_timdat);
        if (!Error::isQuiet())
            std::printf("Member: %-25s  Size: %-6d Date: %s \n", label.c_str(),
                        static_cast<int>(m->size()), date.c_str());
    }
    std::fflush(stdout);
    // A library the reader complained of is listed, and the listing fails.
    return Error::errors() == errors;
}

bool Archiver::cmdDelete()
{
    const int errors = Error::errors();
    std::unique_ptr<Archive> ar(loadLibrary(cArchive, false));
    if (!ar)
        return false;
    bool ok = true;
    for (const std::string &name : cMembers) {
        Coff *m = findMember(*ar, name);
        if (!m) {
            reportError("Archiver::cmdDelete", notMember(name, cArchive));
            ok = false;
            continue;
        }
        ar->cMembers.remove(m);
        delete m;
    }
    if (!ok || !ar->makeSymbols())
        return false;
    return writeLibrary(*ar, errors);
}

bool Archiver::cmdReplace()
{
    const int errors = Error::errors();
    std::unique_ptr<Archive> ar(loadLibrary(cArchive, false));
    if (!ar)
        return false;
    std::list<std::unique_ptr<Coff>> modules;
    if (!readObjects(cMembers, modules))
        return false;
    for (auto &c : modules) {
        auto it = ar->cMembers.begin();
        while (it != ar->cMembers.end() && (*it)->cName != c->cName)
            ++it;
        if (it == ar->cMembers.end()) {
            ar->cMembers.push_back(c.release());
        } else {
            delete *it;
            *it = c.release();
        }
    }
    if (!ar->makeSymbols())
        return false;
    return writeLibrary(*ar, errors);
}

bool Archiver::cmdExtract()
{
    const char *where = "Archiver::cmdExtract";
    const int errors = Error::errors();
    std::unique_ptr<Archive> ar(loadLibrary(cArchive));
    // Nothing is extracted from a library the reader complained of.
    if (!ar || Error::errors() != errors)
        return false;

    // Every member to write, in order; all are checked before any is written.
    std::list<Coff *> chosen;
    bool ok = true;
    if (cMembers.empty()) {
        chosen = ar->cMembers;
    } else {
        for (const std::string &name : cMembers) {
            Coff *m = findMember(*ar, name);
            if (!m) {
                reportError(where, notMember(name, cArchive));
                ok = false;
            }
            chosen.push_back(m);
        }
        if (!ok)
            return false;
    }
    std::set<const Coff *> refused;
    for (Coff *m : chosen) {
        if (!isPlainFileName(m->cName) && refused.insert(m).second) {
            reportError(where, "Member '" + m->cName + "' of library '" + cArchive +
                                   "' has a name that is not a plain file name.");
            ok = false;
        }
    }
    if (!ok)
        return false;

    for (Coff *m : chosen) {
        if (!Error::isQuiet()) {
            std::printf("Extracting member '%s'.\n", m->cName.c_str());
            std::fflush(stdout);
        }
        if (!m->write())
            return false;
    }
    return true;
}
