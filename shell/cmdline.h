// Command line of the compiler shell: the four options that kvcc reads
// itself. Everything else on the command line belongs to the compiler proper.
#ifndef SHELL_CMDLINE_H
#define SHELL_CMDLINE_H

// -1: neither mode option seen; 0: "--extended"; 1: "--no-extended".
extern int mode;
// 1 once a "-p" argument named a device that the device table knows.
extern unsigned char processor_specified;
// Device id of the last "-p" argument that named a known device.
extern int processor;
// Receives the "-pa" value; the compiler proper reads the option itself.
extern int procedural_abstraction_count;

// Makes the option context from the whole argument vector.
bool cmd_init(int argc, const char **argv);
// Reads every option, reporting each problem; true when acceptable.
bool cmd_parse_args(void);
// Frees the option context (registered as an exit handler).
void cmd_free(void);

// Removes white space from both ends of `s` in place; returns `s`.
char *strstrip(char *s);

#endif
