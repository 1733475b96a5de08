// The compiler proper's driver: the command line, file names, the
// preprocessor run and the passes under the single abort point. The option
// variables it sets are declared in options.h, which the passes read.
#ifndef COMPILER_DRIVER_H
#define COMPILER_DRIVER_H

#include "options.h"

#include <string>

// ------------------------------------------------------------ interfaces

// The whole run of the compiler proper; returns the exit status.
int kvcc_main(int argc, char **argv);

// Command line: create the option context (1 when created), read every
// option (1 go on, 0 command-line error, -1 a help or listing was served),
// print the help, free the stored options and the context.
int cmd_init(int argc, char **argv);
signed char cmd_parse_args();
void cmd_show_help();
void cmd_free();

void signon();
void signoff();

// Checks the device and derives the file names; 0 to go on, otherwise the
// exit status of the run (-1 device outside the Rusk family, 1 source not
// found). `error_file` and `object_file` may be null.
int _initialize_compiler(const char *source, const char *error_file, const char *object_file,
                         int device);
void _uninitialize_compiler();

// The passes after the preprocessor, as the phase table lists them, over
// the scanner's input; the object goes to `object_file`. A Fatal diagnostic
// or the error limit ends them with compile_abort, which the caller catches.
void kvcc_run_passes(const std::string &object_file);

#endif
