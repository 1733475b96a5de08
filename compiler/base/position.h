// The source position that every diagnostic names (the current line and
// file of diag.h), as the passes after the parser see it: they read it, set
// it to the source of what they work on, and put an earlier one back. The
// scanner and the line markers keep it while parsing.
#ifndef COMPILER_POSITION_H
#define COMPILER_POSITION_H

#include "diag.h"

#include <string>

struct diag_position_t {
    long line;
    std::string file;
};

diag_position_t diag_position(const diag_t &d);
// The line and the file alone; the file's text stays valid until the
// position is next set.
inline long diag_line(const diag_t &d)
{
    return d.line;
}
inline const char *diag_file(const diag_t &d)
{
    return d.file.c_str();
}
// Sets the line, and the file unless it is null.
void diag_set_position(diag_t &d, long line, const char *file);
void diag_restore_position(diag_t &d, const diag_position_t &saved);

#endif
