// Path of the compiler proper: the directory of the shell's own executable
// followed by the program name.
#ifndef SHELL_COMPILER_PATH_H
#define SHELL_COMPILER_PATH_H

#include <cstddef>

// Directory part of `path` with a trailing '/' (the directory ends at the
// last '/', or at the last '\' when there is no '/'; "." when neither).
// When `size` is smaller than the buffer size needed (size 0 asks for it),
// returns that size and writes nothing; otherwise writes the directory into
// `dest` and returns its length.
size_t pathdir(char *dest, const char *path, size_t size);

// Newly allocated (malloc) path of `program` in the directory of
// `self_path`; the caller frees it.
char *get_compiler_command_line(const char *self_path, const char *program);

#endif
