/*
 * Splits a file name once, in the constructor; the other methods join or test the stored parts.
 * Names pass through plat_native_path only when the file system is asked, so the parts keep the
 * caller's spelling.
 */
#include "FileInfo.h"

#include "DirInfo.h"
#include "platform.h"

#include <unistd.h>

FileInfo::FileInfo(const std::string &fileName)
{
    std::string rest = fileName;
    size_t sep = fileName.find_last_of("/\\");
    if (sep != std::string::npos) {
        // A leading separator names the root directory, not "no directory".
        cPath = sep == 0 ? std::string("/") : fileName.substr(0, sep);
        rest = fileName.substr(sep + 1);
    }
    // Searching only behind the separator keeps a full stop in a directory name out of it: "a.b/c"
    // has base "c" and no extension. ".rc" has an empty base, so hasName() is false.
    size_t dot = rest.rfind('.');
    if (dot == std::string::npos) {
        cBase = rest;
    } else {
        cBase = rest.substr(0, dot);
        cExt = rest.substr(dot);
    }
}

std::string FileInfo::fullName() const
{
    if (cPath.empty())
        return name();
    // The root already ends in a separator: "/" and "x.o" give "/x.o".
    if (plat_is_sep(cPath.back()))
        return cPath + name();
    return cPath + "/" + name();
}

bool FileInfo::pathExists() const
{
    if (cPath.empty())
        return false;
    return DirInfo(cPath).dirExists();
}

bool FileInfo::fileExists() const
{
    if (cBase.empty())
        return false;
    return access(plat_native_path(fullName()).c_str(), F_OK) == 0;
}

void FileInfo::print(std::ostream &out) const
{
    out << "path()='" << path() << "' \n";
    out << "name()='" << name() << "' \n";
    out << "ext()='" << ext() << "' \n";
    out << "fullName()='" << fullName() << "' \n";
    out << "hasName()=" << (hasName() ? 1 : 0) << "\n";
    out << "hasPath()=" << (hasPath() ? 1 : 0) << "\n";
    out << "pathExists()=" << (pathExists() ? 1 : 0) << "\n";
    out << "fileExists()=" << (fileExists() ? 1 : 0) << "\n";
}
