#include "tools/common/tool.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tools/common/output_path.h"

static const char* tool_name = "flagwave";  // the running tool's, once its line is read

// The rows every tool takes after its own.
static const option shared_options[] = {
    {"help", no_argument, nullptr, help_code},
    {"version", no_argument, nullptr, version_code},
};

// The tool's table and the shared rows, ending in a zero row.
static std::vector<option> whole_table(const tool_command_line& line)
{
    std::vector<option> table;
    for (const option* row = line.long_options; row->name; ++row)
        table.push_back(*row);
    table.insert(table.end(), std::begin(shared_options), std::end(shared_options));
    table.push_back({});
    return table;
}

// An option as the user would write it: its long name where it has one.
static std::string option_name(const std::vector<option>& table, int code)
{
    for (const option& row : table)
        if (row.name && row.val == code)
            return std::string("--") + row.name;
    return std::string("-") + char(code);
}

// A word that begins more than one long option, as getopt_long takes a
// word that begins only one: says which it could be.
static bool say_ambiguity(const std::vector<option>& table, const char* word, char* why,
                          int why_size)
{
    size_t length = strcspn(word + 2, "=");
    std::string could_be;
    int count = 0;
    for (const option& row : table)
        if (row.name && strncmp(row.name, word + 2, length) == 0)
            could_be += (count++ ? " or --" : "--") + std::string(row.name);
    if (count < 2)
        return false;
    snprintf(why, size_t(why_size), "\"%.*s\" could be %s", int(length + 2), word,
             could_be.c_str());
    return true;
}

// Why getopt_long gave '?' or ':' for the word just read.
static void say_refusal(const std::vector<option>& table, int code, char** argv, char* why,
                        int why_size)
{
    std::string name = option_name(table, optopt);
    const char* word = argv[optind - 1];
    if (code == ':')
        snprintf(why, size_t(why_size), "%s needs a value", name.c_str());
    else if (optopt && strncmp(word, "--", 2) == 0)
        snprintf(why, size_t(why_size), "%s takes no value", name.c_str());
    else if (optopt)
        snprintf(why, size_t(why_size), "unknown option \"-%c\"", optopt);
    else if (!say_ambiguity(table, word, why, why_size))
        snprintf(why, size_t(why_size), "unknown option \"%s\"", word);
}

bool parse_command_line(const tool_command_line& line, int argc, char** argv, void* options,
                        int* asked, char* why, int why_size)
{
    *asked = 0;
    std::vector<option> table = whole_table(line);
    // "-": operands in order, whatever POSIXLY_CORRECT says; ":": a missing
    // value told apart, and nothing printed by getopt itself.
    std::string short_options = std::string("-:") + line.short_options + "h";
    optind = 0;  // a fresh scan, in tests and fuzzing too
    opterr = 0;
    int code;
    while ((code = getopt_long(argc, argv, short_options.c_str(), table.data(), nullptr)) != -1) {
        if (code == '?' || code == ':') {
            say_refusal(table, code, argv, why, why_size);
            return false;
        }
        if (code == help_code || code == version_code) {
            *asked = code;
            return true;
        }
        if (optarg && !*optarg && code != operand_code) {
            snprintf(why, size_t(why_size), "%s needs a value", option_name(table, code).c_str());
            return false;
        }
        if (!line.take(code, optarg, options, why, why_size))
            return false;
    }
    // What follows "--" is operands, whatever it looks like.
    for (; optind < argc; ++optind)
        if (!line.take(operand_code, argv[optind], options, why, why_size))
            return false;
    return line.check(options, why, why_size);
}

bool read_command_line(const tool_command_line& line, int argc, char** argv, void* options,
                       int* status)
{
    tool_name = line.name;
    int asked;
    char why[512];
    if (!parse_command_line(line, argc, argv, options, &asked, why, sizeof why)) {
        fprintf(stderr, "%s: %s\n%s", line.name, why, line.usage);
        *status = 2;
        return false;
    }
    if (asked == help_code)
        fputs(line.usage, stdout);
    else if (asked == version_code)
        printf("%s %s\n", line.name, FLAGWAVE_VERSION);
    *status = 0;
    return asked == 0;
}

void say_error(const char* format, ...)
{
    fprintf(stderr, "%s: ", tool_name);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
}

void say_cannot_write(const char* path, int error, const char* why)
{
    if (error == EEXIST)
        say_error("%s already exists: give --force to replace it", output_name(path));
    else
        say_error("cannot write %s: %s", output_name(path), error || !why ? strerror(error) : why);
}

bool refuse_unless_writable(const char* path, bool replace)
{
    if (strcmp(path, "-") == 0 && isatty(STDOUT_FILENO)) {
        say_error("will not write to a terminal: send the standard output to a file or a pipe");
        return true;
    }
    target_kind kind;
    struct stat info;
    int refusal = classify_target(path, replace, &kind, &info);
    if (refusal)
        say_cannot_write(path, refusal);
    return refusal != 0;
}

const char* output_name(const char* path)
{
    return strcmp(path, "-") == 0 ? "standard output" : path;
}
