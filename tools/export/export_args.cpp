/*
 * Reads the exporter's options in one pass over argv, storing each value straight into the
 * caller's export_options, then checks that an output was asked for. It stops at the first error
 * or request for help, so the options may be partly filled unless the result is parse_ok. Paths
 * are kept as pointers into argv, not copied.
 */
#include "tools/export/export_args.h"

#include <stdio.h>
#include <string.h>

#include "vga/whole_number.h"

// The ranges and defaults are written out by hand, so they must change along with max_scale,
// max_export_fps and the initial values in export_options.
const char export_usage[] =
    "usage: flagwave-export [--flag FILE] [--png DIR] [--gif FILE] [--scale N] [--fps N]\n"
    "Draws the demo's 12 frames of FILE (default ./flag.bmp), exactly as it shows them.\n"
    "  --png DIR   write DIR/frame-000.png ... frame-330.png, 8-bit indexed\n"
    "  --gif FILE  write a looping GIF animation of the 12 frames\n"
    "  --scale N   enlarge every pixel N times, 1 to 8 (default 1)\n"
    "  --fps N     the animation's frames per second, 1 to 100 (default 35)\n"
    "  --help      show this\n"
    "  --version   show the version\n";

parse_result parse_export_args(int argc, const char* const* argv, export_options* options,
                               char* why, int why_size)
{
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (strcmp(option, "--help") == 0 || strcmp(option, "-h") == 0)
            return parse_help;
        if (strcmp(option, "--version") == 0)
            return parse_version;
        // An option outside this list is refused before the word after it is looked at.
        bool takes_value = strcmp(option, "--flag") == 0 || strcmp(option, "--png") == 0
                        || strcmp(option, "--gif") == 0 || strcmp(option, "--scale") == 0
                        || strcmp(option, "--fps") == 0;
        if (!takes_value) {
            snprintf(why, size_t(why_size), "unknown option \"%s\"", option);
            return parse_bad;
        }
        // The count is tested first, so the next word is read only if there is one. An empty word
        // counts as a missing value.
        if (i + 1 == argc || argv[i + 1][0] == '\0') {
            snprintf(why, size_t(why_size), "%s needs a value", option);
            return parse_bad;
        }
        // Moving i on keeps the value from being read as an option: in "--png --gif", the folder
        // is named "--gif".
        const char* value = argv[++i];
        if (strcmp(option, "--flag") == 0) {
            options->flag = value;
        } else if (strcmp(option, "--png") == 0) {
            options->png_dir = value;
        } else if (strcmp(option, "--gif") == 0) {
            options->gif_path = value;
        } else if (strcmp(option, "--scale") == 0) {
            if (!parse_whole_number(value, 1, max_scale, &options->scale)) {
                snprintf(why, size_t(why_size), "--scale takes 1 to %d, not \"%s\"", max_scale, value);
                return parse_bad;
            }
        } else if (!parse_whole_number(value, 1, max_export_fps, &options->fps)) {
            snprintf(why, size_t(why_size), "--fps takes 1 to %d, not \"%s\"", max_export_fps, value);
            return parse_bad;
        }
    }
    // This has to wait for the end of the line, as options come in any order; "--scale 2" alone is
    // refused here.
    if (!options->png_dir && !options->gif_path) {
        snprintf(why, size_t(why_size), "nothing to write: give --png DIR or --gif FILE");
        return parse_bad;
    }
    return parse_ok;
}
