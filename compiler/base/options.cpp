// Path helpers of the compilation's file names.
#include "options.h"

// Both functions split at the same separator, so "a/b\c" yields "a\" and "b\c": a '/' outranks a
// later '\'.
std::string pathdir(const std::string &path)
{
    size_t sep = path.rfind('/');
    if (sep == std::string::npos)
        sep = path.rfind('\\');
    std::string dir = sep == std::string::npos ? std::string(".") : path.substr(0, sep);
    // "/x" leaves dir empty, where back() is undefined; the result is "\".
    if (dir.empty() || dir.back() != '\\')
        dir += '\\';
    return dir;
}

std::string pathfile(const std::string &path)
{
    size_t sep = path.rfind('/');
    if (sep == std::string::npos)
        sep = path.rfind('\\');
    // A path ending in the separator gives an empty string.
    return sep == std::string::npos ? path : path.substr(sep + 1);
}
