/*
 * Reads the arguments once, left to right, into an mkflag_options. For each option,
 * parse_mkflag_args asks takes_value whether the next argument belongs to it, then has
 * parse_option store the result; anything else is the picture. Checks that need the whole command
 * line, such as whether there is a picture, come after the loop. Strings are kept as pointers into
 * argv, and an option given twice keeps its last value.
 */
#include "tools/mkflag/mkflag_args.h"

#include <stdio.h>
#include <string.h>

#include "vga/whole_number.h"

// The fits and the 0 to 255 range are spelt out here as well as in fit_names and parse_option, so
// they have to be changed together.
const char mkflag_usage[] =
    "usage: flagwave-mkflag INPUT [-o OUTPUT] [--threshold N] [--invert]\n"
    "                       [--fit crop|stretch|pad] [--preview FILE.png] [--force]\n"
    "Turns a picture of any size into a two-tone 200x120 flag for flagwave: PNG,\n"
    "JPEG, GIF (its first frame), WebP, HEIF, AVIF, TIFF, BMP, TGA, SVG and the\n"
    "other formats GdkPixbuf reads. INPUT - reads standard input. Photos are\n"
    "turned as their Exif orientation says.\n"
    "  -o OUTPUT         the flag to write (default flag.bmp)\n"
    "  --threshold N     pixels at least this bright, 0 to 255, are foreground\n"
    "                    (default: chosen from the picture by Otsu's method)\n"
    "  --invert          swap the tones; transparent parts stay background\n"
    "  --fit crop        keep the proportions and cut the excess, centred (default)\n"
    "  --fit stretch     fill the flag, whatever the proportions\n"
    "  --fit pad         show the whole picture, with background round it\n"
    "  --preview FILE    also write the flag's first frame, as the demo draws it\n"
    "  --force           replace OUTPUT and the preview if they exist\n"
    "  --help            show this\n"
    "  --version         show the version\n";

struct fit_name {
    const char* name;
    fit_mode mode;
};

// What --fit takes.
static const fit_name fit_names[] = {
    {"crop", fit_crop}, {"stretch", fit_stretch}, {"pad", fit_pad}};

// Names match whole and in lower case only, and mode is left alone when none does.
static bool parse_fit(const char* text, fit_mode* mode)
{
    for (const fit_name& fit : fit_names) {
        if (strcmp(text, fit.name) == 0) {
            *mode = fit.mode;
            return true;
        }
    }
    return false;
}

// An option named here needs a branch in parse_option that uses its value, and one that uses its
// value must be named here: the others are passed null.
static bool takes_value(const char* option)
{
    return strcmp(option, "-o") == 0 || strcmp(option, "--threshold") == 0
        || strcmp(option, "--fit") == 0 || strcmp(option, "--preview") == 0;
}

// One option and its value, if it has one; false with why if it is wrong.
static bool parse_option(const char* option, const char* value, mkflag_options* options,
                         char* why, int why_size)
{
    if (strcmp(option, "--invert") == 0) {
        options->invert = true;
    } else if (strcmp(option, "--force") == 0) {
        options->force = true;
    } else if (strcmp(option, "-o") == 0) {
        options->output = value;
    } else if (strcmp(option, "--preview") == 0) {
        options->preview = value;
    } else if (strcmp(option, "--threshold") == 0) {
        // Both ends are allowed: 0 makes every level reach the threshold, 255 only the brightest.
        if (!parse_whole_number(value, 0, 255, &options->threshold)) {
            snprintf(why, size_t(why_size), "--threshold takes 0 to 255, not \"%s\"", value);
            return false;
        }
    } else if (strcmp(option, "--fit") == 0) {
        if (!parse_fit(value, &options->fit)) {
            snprintf(why, size_t(why_size), "--fit takes crop, stretch or pad, not \"%s\"", value);
            return false;
        }
    } else {
        // Unknown options end here without a value, since takes_value does not name them.
        snprintf(why, size_t(why_size), "unknown option \"%s\"", option);
        return false;
    }
    return true;
}

parse_result parse_mkflag_args(int argc, const char* const* argv, mkflag_options* options,
                              char* why, int why_size)
{
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // A lone - counts as a picture, and so does an empty argument, which is refused after the
        // loop. After --, a name such as -o.png is a picture too.
        if (options_ended || argument[0] != '-' || argument[1] == '\0') {
            // A second picture is an error, not a replacement for the first.
            if (options->input) {
                snprintf(why, size_t(why_size), "one picture at a time: \"%s\" and \"%s\"",
                         options->input, argument);
                return parse_bad;
            }
            options->input = argument;
            continue;
        }
        if (strcmp(argument, "--") == 0) {
            options_ended = true;
            continue;
        }
        // Help and version end the parse at once, so what follows them is not checked, but a
        // mistake before them is reported first.
        if (strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0)
            return parse_help;
        if (strcmp(argument, "--version") == 0)
            return parse_version;
        const char* value = nullptr;
        if (takes_value(argument)) {
            // An empty value counts as missing. One that starts with a dash does not: -o --force
            // names a file called --force.
            if (i + 1 == argc || argv[i + 1][0] == '\0') {
                snprintf(why, size_t(why_size), "%s needs a value", argument);
                return parse_bad;
            }
            // Stepping i past the value keeps the loop from reading it again as an option or a
            // picture.
            value = argv[++i];
        }
        if (!parse_option(argument, value, options, why, why_size))
            return parse_bad;
    }
    // The second test catches an empty picture name, which the loop stores like any other.
    if (!options->input || !options->input[0]) {
        snprintf(why, size_t(why_size), "no picture given");
        return parse_bad;
    }
    // Only the spelling is compared, so flag.bmp and ./flag.bmp pass as different. The default
    // output counts too: --preview flag.bmp alone is refused.
    if (options->preview && strcmp(options->preview, options->output) == 0) {
        snprintf(why, size_t(why_size), "the preview and the flag cannot be the same file");
        return parse_bad;
    }
    return parse_ok;
}
