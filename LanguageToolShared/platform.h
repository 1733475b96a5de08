// Platform layer shared by every program of the toolchain: process start,
// the running program's own directory and path handling in which both '/'
// and '\' separate directories.
#ifndef LANGUAGETOOLSHARED_PLATFORM_H
#define LANGUAGETOOLSHARED_PLATFORM_H

#include <string>
#include <vector>

// Starts the program at `path` with the argument vector `argv` (argv[0]
// included, passed as it is: no shell, no quoting) and waits for it.
// Returns the child's exit status (0-255; 128 + signal number when it was
// killed by a signal), or -1 when it could not be started, with errno set to
// the reason (ENOENT, E2BIG, ENOEXEC, ENOMEM, EINVAL, ...). With `signal`,
// that is set to the number of the signal that killed the child, else 0.
int plat_spawn_wait(const std::string &path, const std::vector<std::string> &argv,
                    int *signal = nullptr);

// Prints to standard output why starting `path` failed: "Error executing
// <path>.  " followed by the text for the start failure's errno.
void plat_report_spawn_failure(const std::string &path, int err);

// Full path of the running executable (from /proc/self/exe); empty when it
// cannot be read.
std::string plat_self_path();

// Directory of the running executable with a trailing '/', or "./" when it
// cannot be determined.
std::string plat_self_dir();

// True for '/' and '\'.
bool plat_is_sep(char c);

// A path split into its parts, as the runtime's path splitter does: `dir`
// keeps its trailing separator, `ext` starts with its '.', `drive` holds a
// leading "X:" when there is one.
struct plat_path_parts {
    std::string drive;
    std::string dir;
    std::string fname;
    std::string ext;
};

plat_path_parts plat_splitpath(const std::string &path);

// Joins parts again; inserts a '/' after a directory that lacks a separator
// and a '.' before an extension that lacks one.
std::string plat_makepath(const std::string &drive, const std::string &dir,
                          const std::string &fname, const std::string &ext);

// Directory part of a path including its trailing separator ("" when none).
std::string plat_dirname(const std::string &path);

// Last component of a path (after the last '/' or '\').
std::string plat_basename(const std::string &path);

// Current working directory (no trailing separator); empty on failure.
std::string plat_getcwd();

// Absolute form of `path` with "." and ".." components resolved lexically
// and '\' turned into '/'. The file need not exist.
std::string plat_fullpath(const std::string &path);

// The path with every '\' turned into '/', for handing to the system.
std::string plat_native_path(const std::string &path);

// Outputs. A program writes over or removes only a regular file that it is
// about to replace or has written: a directory, a device, a pipe or a socket
// named as an output stays as it was (an empty directory would go with a
// plain remove, and opening a pipe for writing waits for a reader), and
// naming one is an error of the program, in its own words.

// What stands at `path` that may not be an output: "a directory", or "not a
// regular file" for anything else that is not one; null when the path may be
// written (nothing there, a regular file, or a symbolic link to one).
const char *plat_output_obstacle(const std::string &path);

// Removes `path` when it is a regular file (for a symbolic link to one, the
// link); anything else is left as it is. True when something was removed.
bool plat_remove_file(const std::string &path);

// Case-insensitive comparisons of ASCII names (as strcmp).
int plat_stricmp(const char *a, const char *b);
int plat_strnicmp(const char *a, const char *b, size_t n);

#endif
