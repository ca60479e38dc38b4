// What every tool shares in how it meets its user: its name before each of
// its messages; a command line read from one getopt_long table by the same
// rules (options and operands in any order, "--" ending the options, "-"
// an operand, --help and --version answered on the output stream with
// status 0, a bad line refused on the error stream with the usage after
// it, status 2); and the same words for a file it cannot write.
#pragma once

#include <getopt.h>

constexpr int operand_code = 1;        // getopt_long's code for a word that is no option
constexpr int help_code = 'h';         // --help, -h
constexpr int version_code = 0x100;    // --version

struct tool_command_line {
    const char* name;            // before every message
    const char* usage;           // for --help, and after a refusal
    const char* short_options;   // the tool's own, as getopt takes them
    const option* long_options;  // the tool's own, ending in a zero row
    // One option (by its code) or operand (operand_code) with its value, into
    // options; false, with why, if it is refused.
    bool (*take)(int code, const char* value, void* options, char* why, int why_size);
    // Once all are taken: false, with why, if the line as a whole is wrong.
    bool (*check)(void* options, char* why, int why_size);
};

// Reads argv into options without a word on any stream. False, with why,
// for a bad line. *asked is help_code or version_code when the line asks
// for one (reading stops there), and 0 otherwise.
bool parse_command_line(const tool_command_line& line, int argc, char** argv, void* options,
                        int* asked, char* why, int why_size);

// What a tool's main calls first. True when the tool is to run; false when
// it is to end at once with *status, the usage or the version printed, or
// the line refused.
bool read_command_line(const tool_command_line& line, int argc, char** argv, void* options,
                       int* status);

// "<tool>: " and the message, on the error stream.
void say_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Why path cannot be written: error as the check or the write gave it,
// or, when it is 0, why as an encoder said it.
void say_cannot_write(const char* path, int error, const char* why = nullptr);

// True, having said why, if path may not be written, so that a refusal
// comes before any work: a folder; a file there already, unless replace;
// the standard output where it is a terminal.
bool refuse_unless_writable(const char* path, bool replace);

// The name to show for an output's path: "standard output" for "-".
const char* output_name(const char* path);
