/*
 * Starts child processes, takes paths apart and guards outputs, on top of POSIX calls. The path
 * functions accept '/' and '\' alike; plat_native_path converts to '/' where a path is about to be
 * started or made absolute. No state is kept between calls, and failures come back as -1, false or
 * an empty string.
 */
#include "platform.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. Passing it on gives the child the parent's
// environment.
extern char **environ;

int plat_spawn_wait(const std::string &path, const std::vector<std::string> &argv, int *signal)
{
    // Cleared first, so it stays 0 on each return except the one for a killed child.
    if (signal != nullptr)
        *signal = 0;
    // Holds pointers into the strings of argv, which therefore must stay alive until the spawn
    // call returns.
    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    std::string native = plat_native_path(path);
    pid_t pid = 0;
    int rc;
    // Tested after conversion, so a path written with '\' counts as a path too. A bare name is
    // searched for in PATH.
    if (native.find('/') != std::string::npos)
        rc = posix_spawn(&pid, native.c_str(), nullptr, nullptr, args.data(), environ);
    else
        rc = posix_spawnp(&pid, native.c_str(), nullptr, nullptr, args.data(), environ);
    // posix_spawn returns the error number instead of setting errno, which callers read.
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    int status = 0;
    for (;;) {
        pid_t w = waitpid(pid, &status, 0);
        if (w == pid)
            break;
        // A wait interrupted by a signal is tried again; giving up would leave the child unreaped.
        if (w < 0 && errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // Signal 9 gives 137, which a child can also return by itself; the separate output tells the
    // two apart.
    if (WIFSIGNALED(status)) {
        if (signal != nullptr)
            *signal = WTERMSIG(status);
        return 128 + WTERMSIG(status);
    }
    return 1;
}

void plat_report_spawn_failure(const std::string &path, int err)
{
    std::printf("Error executing %s.  ", path.c_str());
    switch (err) {
    case ENOENT:
        std::printf("File or path is not found\n");
        break;
    case E2BIG:
        std::printf("Argument list exceeds 1024 bytes\n");
        break;
    case ENOEXEC:
        std::printf("Specified file is not executable or has invalid executable-file format\n");
        break;
    case ENOMEM:
        std::printf("Not enough memory is available to execute new process\n");
        break;
    case EINVAL:
        std::printf("'mode' argument is invalid\n");
        break;
    default:
        std::printf("Unknown error [errno = %d]\n", err);
        break;
    }
    // Flushed so that the message comes before anything a later child writes to the same output.
    std::fflush(stdout);
}

std::string plat_self_path()
{
    std::vector<char> buf(256);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return std::string();
        // readlink cuts long results silently and adds no terminator. A completely filled buffer
        // may be cut, so it is doubled and read again.
        if (static_cast<size_t>(n) < buf.size())
            return std::string(buf.data(), static_cast<size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

std::string plat_self_dir()
{
    std::string self = plat_self_path();
    std::string dir = plat_dirname(self);
    return dir.empty() ? std::string("./") : dir;
}

bool plat_is_sep(char c)
{
    return c == '/' || c == '\\';
}

static size_t s_last_sep(const std::string &path)
{
    size_t pos = path.find_last_of("/\\");
    return pos;
}

plat_path_parts plat_splitpath(const std::string &path)
{
    plat_path_parts p;
    std::string rest = path;
    // The drive is taken off first, so "C:x" has an empty directory and the name "x".
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        p.drive = rest.substr(0, 2);
        rest = rest.substr(2);
    }
    size_t sep = s_last_sep(rest);
    std::string base;
    if (sep == std::string::npos) {
        base = rest;
    } else {
        p.dir = rest.substr(0, sep + 1);
        base = rest.substr(sep + 1);
    }
    // Searched in the last component alone, so the dot in "dir.d/file" starts no extension. Of
    // several dots the last one counts.
    size_t dot = base.find_last_of('.');
    if (dot == std::string::npos) {
        p.fname = base;
    } else {
        p.fname = base.substr(0, dot);
        p.ext = base.substr(dot);
    }
    return p;
}

std::string plat_makepath(const std::string &drive, const std::string &dir,
                          const std::string &fname, const std::string &ext)
{
    std::string out = drive;
    out += dir;
    // An empty directory gets no separator, which would turn a relative name into an absolute one.
    if (!dir.empty() && !plat_is_sep(dir.back()))
        out += '/';
    out += fname;
    if (!ext.empty()) {
        if (ext[0] != '.')
            out += '.';
        out += ext;
    }
    return out;
}

std::string plat_dirname(const std::string &path)
{
    size_t sep = s_last_sep(path);
    if (sep == std::string::npos)
        return std::string();
    return path.substr(0, sep + 1);
}

std::string plat_basename(const std::string &path)
{
    size_t sep = s_last_sep(path);
    if (sep == std::string::npos)
        return path;
    return path.substr(sep + 1);
}

std::string plat_getcwd()
{
    std::vector<char> buf(256);
    for (;;) {
        if (getcwd(buf.data(), buf.size()) != nullptr)
            return std::string(buf.data());
        // ERANGE means the buffer was too small, and a larger one is tried; other errors end the
        // search.
        if (errno != ERANGE)
            return std::string();
        buf.resize(buf.size() * 2);
    }
}

const char *plat_output_obstacle(const std::string &path)
{
    struct stat st;
    // stat follows links, so a link is judged by its target. A path that cannot be examined counts
    // as no obstacle.
    if (stat(path.c_str(), &st) != 0)
        return nullptr;
    if (S_ISDIR(st.st_mode))
        return "a directory";
    return S_ISREG(st.st_mode) ? nullptr : "not a regular file";
}

bool plat_remove_file(const std::string &path)
{
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // unlink acts on the name itself, so for a link the target survives although the check above
    // looked at it.
    return unlink(path.c_str()) == 0;
}

std::string plat_native_path(const std::string &path)
{
    std::string out = path;
    for (char &c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::string plat_fullpath(const std::string &path)
{
    std::string p = plat_native_path(path);
    if (p.empty() || p[0] != '/') {
        std::string cwd = plat_getcwd();
        p = cwd + "/" + p;
    }
    std::vector<std::string> parts;
    size_t i = 0;
    // The bound includes p.size() so that a final empty component after a trailing '/' is visited;
    // j + 1 then passes the end.
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos)
            j = p.size();
        std::string comp = p.substr(i, j - i);
        if (comp.empty() || comp == ".") {
            // skip
        } else if (comp == "..") {
            // At the root there is nothing to drop, so "/.." stays "/".
            if (!parts.empty())
                parts.pop_back();
        } else {
            parts.push_back(comp);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string &c : parts)
        out += "/" + c;
    if (out.empty())
        out = "/";
    // A trailing '/' is kept, except for the root, which already is one.
    if (p.size() > 1 && p.back() == '/' && out != "/")
        out += '/';
    return out;
}

int plat_stricmp(const char *a, const char *b)
{
    for (;; ++a, ++b) {
        int ca = std::tolower(static_cast<unsigned char>(*a));
        int cb = std::tolower(static_cast<unsigned char>(*b));
        // Equal characters that are 0 end both strings, giving 0. If one string ends first, its 0
        // makes it the smaller.
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

int plat_strnicmp(const char *a, const char *b, size_t n)
{
    // With n of 0 nothing is read and the result is 0.
    for (; n > 0; --n, ++a, ++b) {
        int ca = std::tolower(static_cast<unsigned char>(*a));
        int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
    return 0;
}
