/*
 * Tests a directory by opening it for listing, so one that exists but cannot be read counts as
 * absent.
 */
#include "DirInfo.h"

#include "platform.h"

#include <dirent.h>

bool DirInfo::dirExists() const
{
    DIR *d = opendir(plat_native_path(cName).c_str());
    if (!d)
        return false;
    closedir(d);
    return true;
}

void DirInfo::print(std::ostream &out) const
{
    out << "name()='" << cName << "' \n";
    out << "dirExists()=" << (dirExists() ? 1 : 0) << "\n";
}
