/*
 * Reads the arguments from left to right into the options, stopping at the first one that is wrong
 * or asks for help. Exactly one output must be left at the end.
 */
#include "tools/make_flag/make_flag_args.h"

#include <stdio.h>
#include <string.h>

const char make_flag_usage[] =
    "usage: flagwave-make-flag [--force] OUTPUT\n"
    "Draws the flag that ships with flagwave, and writes it to OUTPUT as the\n"
    "200x120 flag.bmp the demo reads.\n"
    "  --force  replace OUTPUT if it exists\n"
    "  --help   show this\n";

parse_result parse_make_flag_args(int argc, const char* const* argv, make_flag_options* options,
                                  char* why, int why_size)
{
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // A lone "-" counts as an output. After "--" everything does, so "-- --force" names a file
        // called --force.
        bool is_option = !options_ended && argument[0] == '-' && argument[1] != '\0';
        if (is_option && strcmp(argument, "--") == 0) {
            options_ended = true;
        } else if (is_option && (strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0)) {
            return parse_help;
        } else if (is_option && strcmp(argument, "--force") == 0) {
            options->force = true;
        } else if (is_option) {
            snprintf(why, size_t(why_size), "unknown option \"%s\"", argument);
            return parse_bad;
        } else if (options->output) {
            snprintf(why, size_t(why_size), "one output at a time: \"%s\" and \"%s\"",
                     options->output, argument);
            return parse_bad;
        } else {
            // Points into argv and is not copied, so argv must outlive the options.
            options->output = argument;
        }
    }
    // An empty argument is stored like any other output, and is refused only here, together with
    // none at all.
    if (!options->output || !options->output[0]) {
        snprintf(why, size_t(why_size), "no output given");
        return parse_bad;
    }
    return parse_ok;
}
