#include "compiler_path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Separator that ends the directory part, or nullptr when there is none.
static const char *s_dir_end(const char *path)
{
    const char *sep = std::strrchr(path, '/');
    if (sep == nullptr)
        sep = std::strrchr(path, '\\');
    return sep;
}

size_t pathdir(char *dest, const char *path, size_t size)
{
    const char *sep = s_dir_end(path);
    const size_t dirlen = sep ? static_cast<size_t>(sep - path) : 1;
    // Directory text, separator and terminator; "." needs 3 as well.
    const size_t needed = dirlen + 2;
    if (size < needed)
        return needed;
    if (sep == nullptr)
        std::memcpy(dest, ".", 1);
    else
        std::memcpy(dest, path, dirlen);
    size_t n = dirlen;
    // An empty directory text gets the separator too: it names the root.
    if (n == 0 || (dest[n - 1] != '/' && dest[n - 1] != '\\'))
        dest[n++] = '/';
    dest[n] = '\0';
    return n;
}

char *get_compiler_command_line(const char *self_path, const char *program)
{
    const size_t dirsize = pathdir(nullptr, self_path, 0);
    const size_t total = dirsize + std::strlen(program) + 1;
    char *out = static_cast<char *>(std::malloc(total));
    if (out == nullptr) {
        std::fputs("kvcc: internal error: out of memory\n", stderr);
        std::abort();
    }
    const size_t n = pathdir(out, self_path, dirsize);
    std::memcpy(out + n, program, std::strlen(program) + 1);
    return out;
}
