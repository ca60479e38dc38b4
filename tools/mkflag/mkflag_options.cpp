/*
 * Describes the flag maker's command line to a shared parser: a table of long options, the usage
 * text and two callbacks, bundled in mkflag_command_line. take_mkflag_option gets one option or
 * operand at a time and fills in a mkflag_options; check_mkflag_options judges what only the whole
 * line can show, so it has to run after the last of them. Either one refuses by writing the reason
 * to why and returning false.
 */
#include "tools/mkflag/mkflag_options.h"

#include <stdio.h>
#include <string.h>

#include "tools/common/output_path.h"
#include "vga/whole_number.h"

// Numbered from 512, above any character code, so that no long option can be mistaken for the
// short 'o' in take_mkflag_option's switch.
enum { threshold_code = 0x200, invert_code, fit_code, preview_code, force_code };

// The empty last entry marks the table's end. A new option needs a case in take_mkflag_option too,
// or its value would be taken for the picture's name.
static const option mkflag_table[] = {
    {"threshold", required_argument, nullptr, threshold_code},
    {"invert", no_argument, nullptr, invert_code},
    {"fit", required_argument, nullptr, fit_code},
    {"preview", required_argument, nullptr, preview_code},
    {"force", no_argument, nullptr, force_code},
    {},
};

static const char mkflag_usage[] =
    "usage: flagwave-mkflag INPUT [-o OUTPUT] [--threshold N] [--invert]\n"
    "                       [--fit crop|stretch|pad] [--preview FILE.png] [--force]\n"
    "Turns a picture of any size into a two-tone 200x120 flag for flagwave: PNG,\n"
    "JPEG, GIF (its first frame), WebP, HEIF, AVIF, TIFF, BMP, TGA, SVG and the\n"
    "other formats GdkPixbuf reads. INPUT - reads standard input. Photos are\n"
    "turned as their Exif orientation says.\n"
    "  -o OUTPUT         the flag to write (default flag.bmp); - for the standard\n"
    "                    output\n"
    "  --threshold N     pixels at least this bright, 0 to 255, are foreground\n"
    "                    (default: chosen from the picture by Otsu's method)\n"
    "  --invert          swap the tones; transparent parts stay background\n"
    "  --fit crop        keep the proportions and cut the excess, centred (default)\n"
    "  --fit stretch     fill the flag, whatever the proportions\n"
    "  --fit pad         show the whole picture, with background round it\n"
    "  --preview FILE    also write the flag's first frame as the demo shows it,\n"
    "                    640x480; - for the standard output\n"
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

// The match is exact, so "Crop" is refused; on false, mode is left as it was.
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

static bool take_mkflag_option(int code, const char* value, void* to, char* why, int why_size)
{
    auto* options = static_cast<mkflag_options*>(to);
    switch (code) {
    case 'o':
        options->output = value;
        return true;
    case preview_code:
        options->preview = value;
        return true;
    case invert_code:
        options->invert = true;
        return true;
    case force_code:
        options->force = true;
        return true;
    case threshold_code:
        if (parse_whole_number(value, 0, 255, &options->threshold))
            return true;
        snprintf(why, size_t(why_size), "--threshold takes 0 to 255, not \"%s\"", value);
        return false;
    case fit_code:
        if (parse_fit(value, &options->fit))
            return true;
        snprintf(why, size_t(why_size), "--fit takes crop, stretch or pad, not \"%s\"", value);
        return false;
    // An operand, the picture's name. A field already set tells the second from the first: given
    // a.png b.png, the second call finds a.png there and names both.
    default:
        if (options->input) {
            snprintf(why, size_t(why_size), "one picture at a time: \"%s\" and \"%s\"",
                     options->input, value);
            return false;
        }
        options->input = value;
        return true;
    }
}

static bool check_mkflag_options(void* to, char* why, int why_size)
{
    const auto* options = static_cast<const mkflag_options*>(to);
    // An empty operand is not null, so its first character is looked at as well.
    if (!options->input || !options->input[0]) {
        snprintf(why, size_t(why_size), "no picture given");
        return false;
    }
    // Only the two together are refused, since their bytes would mix in one stream: -o - with
    // --preview p.png passes.
    if (options->preview && names_standard_stream(options->preview)
        && names_standard_stream(options->output)) {
        snprintf(why, size_t(why_size), "the flag and the preview cannot both go to the standard"
                 " output");
        return false;
    }
    return true;
}

const tool_command_line mkflag_command_line = {
    "flagwave-mkflag", mkflag_usage, "o:", mkflag_table, take_mkflag_option, check_mkflag_options,
};
