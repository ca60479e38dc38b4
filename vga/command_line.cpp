#include "vga/command_line.h"

#include <stdio.h>
#include <string.h>

// Room for any program's table with the shared rows. Nothing here takes
// memory from the heap: the demo reads its line before it knows it has any.
constexpr int max_rows = 32;

// The rows every program takes after its own.
static const option shared_options[] = {
    {"help", no_argument, nullptr, help_code},
    {"version", no_argument, nullptr, version_code},
};

// The program's rows, the shared ones, and a zero row.
typedef option whole_table[max_rows];

static void make_whole_table(const tool_command_line& line, whole_table table)
{
    int count = 0;
    for (const option* row = line.long_options; row->name && count < max_rows - 3; ++row)
        table[count++] = *row;
    for (const option& row : shared_options)
        table[count++] = row;
    table[count] = {};
}

// An option as the user would write it: its long name where it has one.
static void option_name(const whole_table table, int code, char* name, int size)
{
    for (const option* row = table; row->name; ++row) {
        if (row->val == code) {
            snprintf(name, size_t(size), "--%s", row->name);
            return;
        }
    }
    snprintf(name, size_t(size), "-%c", code);
}

// A word that begins more than one long option, as getopt_long takes a
// word that begins only one: says which it could be.
static bool say_ambiguity(const whole_table table, const char* word, char* why, int why_size)
{
    size_t length = strcspn(word + 2, "=");
    int written = snprintf(why, size_t(why_size), "\"%.*s\" could be", int(length + 2), word);
    int count = 0;
    for (const option* row = table; row->name; ++row)
        if (strncmp(row->name, word + 2, length) == 0 && written >= 0 && written < why_size)
            written += snprintf(why + written, size_t(why_size - written), "%s--%s",
                                count++ ? " or " : " ", row->name);
    return count >= 2;
}

// Why getopt_long gave '?' or ':' for the word just read.
static void say_refusal(const whole_table table, int code, char** argv, char* why,
                        int why_size)
{
    char name[128];
    option_name(table, optopt, name, sizeof name);
    const char* word = argv[optind - 1];
    if (code == ':')
        snprintf(why, size_t(why_size), "%s needs a value", name);
    else if (optopt && strncmp(word, "--", 2) == 0)
        snprintf(why, size_t(why_size), "%s takes no value", name);
    else if (optopt)
        snprintf(why, size_t(why_size), "unknown option \"-%c\"", optopt);
    else if (!say_ambiguity(table, word, why, why_size))
        snprintf(why, size_t(why_size), "unknown option \"%s\"", word);
}

bool parse_command_line(const tool_command_line& line, int argc, char** argv, void* options,
                        int* asked, char* why, int why_size)
{
    *asked = 0;
    whole_table table;
    make_whole_table(line, table);
    // "-": operands in order, whatever POSIXLY_CORRECT says; ":": a missing
    // value told apart, and nothing printed by getopt itself.
    char short_options[64];
    snprintf(short_options, sizeof short_options, "-:%sh", line.short_options);
    optind = 0;  // a fresh scan, in tests and fuzzing too
    opterr = 0;
    int code;
    while ((code = getopt_long(argc, argv, short_options, table, nullptr)) != -1) {
        if (code == '?' || code == ':') {
            say_refusal(table, code, argv, why, why_size);
            return false;
        }
        if (code == help_code || code == version_code) {
            *asked = code;
            return true;
        }
        if (optarg && !*optarg && code != operand_code) {
            char name[128];
            option_name(table, code, name, sizeof name);
            snprintf(why, size_t(why_size), "%s needs a value", name);
            return false;
        }
        if (!line.take(code, optarg, options, why, why_size))
            return false;
    }
    // What follows "--" is operands, whatever it looks like.
    for (; optind < argc; ++optind)
        if (!line.take(operand_code, argv[optind], options, why, why_size))
            return false;
    return !line.check || line.check(options, why, why_size);
}

bool read_command_line(const tool_command_line& line, int argc, char** argv, void* options,
                       int* status)
{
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
