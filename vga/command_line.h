// How every program of flagwave's reads its command line, the demo's start
// and the tools alike: one getopt_long table, options and operands in any
// order, "--" ending the options, "-" an operand, --help and --version
// answered on the output stream with status 0, and a bad line refused on
// the error stream with the usage after it, status 2.
#pragma once

#include <getopt.h>

constexpr int operand_code = 1;      // getopt_long's code for a word that is no option
constexpr int help_code = 'h';       // --help, -h
constexpr int version_code = 0x100;  // --version

struct tool_command_line {
    const char* name;            // before every message, and with the version
    const char* usage;           // for --help, and after a refusal
    const char* short_options;   // the program's own, as getopt takes them
    const option* long_options;  // the program's own, ending in a zero row
    // One option (by its code) or operand (operand_code) with its value, into
    // options; false, with why, if it is refused.
    bool (*take)(int code, const char* value, void* options, char* why, int why_size);
    // Once all are taken: false, with why, if the line as a whole is wrong;
    // null where any line the options took will do.
    bool (*check)(void* options, char* why, int why_size);
};

// Reads argv into options without a word on any stream. False, with why,
// for a bad line. *asked is help_code or version_code when the line asks
// for one (reading stops there), and 0 otherwise.
bool parse_command_line(const tool_command_line& line, int argc, char** argv, void* options,
                        int* asked, char* why, int why_size);

// What a program calls first. True when it is to run; false when it is to
// end at once with *status, the usage or the version printed, or the line
// refused.
bool read_command_line(const tool_command_line& line, int argc, char** argv, void* options,
                       int* status);
