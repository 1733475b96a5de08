// A file name split into directory, base name and extension. Both '/' and
// '\' separate directories; the split is at the last of either.
#ifndef KV_FILEINFO_H
#define KV_FILEINFO_H

#include <ostream>
#include <string>

class FileInfo {
public:
    explicit FileInfo(const std::string &fileName);

    // Everything before the last separator ("" when there is none; "/" for a
    // file directly in the root directory).
    const std::string &path() const { return cPath; }
    // The part after the last separator, up to its last full stop.
    const std::string &basename() const { return cBase; }
    // That last full stop and what follows it ("" when there is none).
    const std::string &ext() const { return cExt; }
    // Base name and extension.
    std::string name() const { return cBase + cExt; }
    // Directory, "/" and name; the name alone when there is no directory.
    std::string fullName() const;

    bool hasPath() const { return !cPath.empty(); }
    bool hasName() const { return !cBase.empty(); }
    // The directory part is not empty and is an existing directory.
    bool pathExists() const;
    // The base name is not empty and the file exists.
    bool fileExists() const;

    void print(std::ostream &out) const;

private:
    std::string cPath;
    std::string cBase;
    std::string cExt;
};

#endif
