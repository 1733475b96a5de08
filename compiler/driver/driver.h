// The compiler proper's driver: the command line, file names, the
// preprocessor run and the passes under the single abort point. The command
// line fills the unit's options record (options.h), which the passes read.
#ifndef COMPILER_DRIVER_H
#define COMPILER_DRIVER_H

#include "unit.h"

#include <popt.h>

#include <deque>
#include <string>
#include <vector>

// What the command line gives besides the options record: the names it
// names and the option context. One record a run, made by kvcc_main.
struct command_line_t {
    std::vector<std::string> includes;
    std::vector<std::string> defines;
    bool have_source = false, have_object = false, have_error = false, have_include_file = false;
    std::string source, object, error, include_file;
    // "--suppress-message=N " for each suppressed number, for the preprocessor,
    // and the numbers, for the compilation's diagnostics.
    std::string suppress_message_option;
    std::vector<int> suppressed;
    bool have_default_include_path = false; // KVCC_INCLUDE was set
    // The option table as popt takes it, its fields pointing into the
    // options record, and the names and help texts it composed.
    std::vector<poptOption> table;
    std::deque<std::string> texts;
    poptContext context = nullptr;
};

// ------------------------------------------------------------ interfaces

// The whole run of the compiler proper; returns the exit status.
int kvcc_main(int argc, char **argv);

// Command line: create the option context over the options record (1 when
// created), read every option and the source file's name (1 go on, 0
// command-line error, a second source file among them, -1 a help or
// listing was served), print the help, free the stored options and the
// context.
int cmd_init(command_line_t &cl, options_t &opt, int argc, char **argv);
signed char cmd_parse_args(command_line_t &cl, options_t &opt);
void cmd_show_help(const command_line_t &cl);
void cmd_free(command_line_t &cl);

void signon();
void signoff(const diag_t &d);

// Checks the device and derives the unit's file names; 0 to go on,
// otherwise the exit status of the run (-1 device outside the Rusk family,
// 1 source not found). `error_file` and `object_file` may be null. When the
// preprocessed file has to be a private temporary, its path is left in
// `private_temp` for the caller to remove (null: removed at once).
int _initialize_compiler(unit_t &u, const char *source, const char *error_file, const char *object_file,
                         int device, std::string *private_temp = nullptr);
void _uninitialize_compiler(unit_t &u);

// The passes after the preprocessor, as the phase table lists them, over
// the scanner's input; the object goes to the unit's object file. A Fatal
// diagnostic or the error limit ends them with compile_abort, which the
// caller catches.
void kvcc_run_passes(unit_t &u);

// Compiles the unit's preprocessed file (the preprocessor has run) into its
// object file, as a run of the compiler proper does after the preprocessor:
// the error file, the passes under the abort point, the clean-up; removes
// the preprocessed file and returns the run's exit status.
int kvcc_compile_preprocessed(unit_t &u);

#endif
