// A directory name with an existence test.
#ifndef KV_DIRINFO_H
#define KV_DIRINFO_H

#include <ostream>
#include <string>

class DirInfo {
public:
    explicit DirInfo(const std::string &name) : cName(name) {}

    const std::string &name() const { return cName; }
    // True when the directory can be opened for listing.
    bool dirExists() const;
    void print(std::ostream &out) const;

private:
    std::string cName;
};

#endif
