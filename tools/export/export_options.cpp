/*
 * Turns the exporter's arguments into one export_options, through a table of long options and two
 * callbacks that share that struct. The first callback stores a single option's value and checks
 * what can be judged alone, such as a number's range. The second needs every option stored
 * already, because it judges them together: which outputs were named, and whether the frame rate
 * suits each. Either one refuses by writing its reason into why and returning false.
 */
#include "tools/export/export_options.h"

#include <stdio.h>
#include <string.h>

#include "tools/common/output_path.h"
#include "tools/export/animation.h"
#include "tools/export/mp4_file.h"
#include "vga/whole_number.h"

// Starting at 0x200 keeps these codes above every one-byte character, so none can be mistaken for
// a short option's letter.
enum { flag_code = 0x200, png_code, gif_code, webp_code, mp4_code, scale_code, fps_code, seconds_code };

// With a null flag pointer getopt_long returns the code itself; the empty last entry is how it
// finds the end of the table.
static const option export_table[] = {
    {"flag", required_argument, nullptr, flag_code},
    {"png", required_argument, nullptr, png_code},
    {"gif", required_argument, nullptr, gif_code},
    {"webp", required_argument, nullptr, webp_code},
    {"mp4", required_argument, nullptr, mp4_code},
    {"scale", required_argument, nullptr, scale_code},
    {"fps", required_argument, nullptr, fps_code},
    {"seconds", required_argument, nullptr, seconds_code},
    {},
};

// The division rounds down: 1000 / 11 gives 90, since at 91 some frames would last only 10 ms.
constexpr int max_gif_fps = max_fps_of(gif_timing);
constexpr int max_webp_fps = max_fps_of(webp_timing);
// The loosest limit of the animations, 90 now, bounds --fps while the outputs may still be
// unknown; the tighter ones wait for check_export_options.
constexpr int max_export_fps = max_gif_fps > max_webp_fps ? max_gif_fps : max_webp_fps;

static_assert(max_gif_fps == 50 && max_webp_fps == 90 && max_mp4_fps == 60,
              "the usage below says so");
static_assert(default_mp4_scale == 3 && max_mp4_seconds == 60 && default_mp4_seconds == 6,
              "the usage below says so");

static const char export_usage[] =
    "usage: flagwave-export [--flag FILE] [--png DIR] [--gif FILE] [--webp FILE]\n"
    "                       [--mp4 FILE] [--scale N] [--fps N] [--seconds N]\n"
    "Draws the demo's 12 frames of FILE (default ./flag.bmp) as it shows them.\n"
    "  --flag FILE  the flag to draw; - reads it from the standard input\n"
    "  --png DIR    write DIR/frame-000.png ... frame-330.png, 8-bit indexed\n"
    "  --gif FILE   write a looping GIF animation of the 12 frames\n"
    "  --webp FILE  write a looping lossless WebP animation of the 12 frames\n"
    "  --mp4 FILE   write an H.264 video of the cycle shown over and over, at\n"
    "               4:3 (320x240 times the scale; by default 960x720)\n"
    "               (- as any of these FILEs: the standard output)\n"
    "  --scale N    enlarge every pixel N times, 1 to 8 (default 1)\n"
    "  --fps N      the animation's frames per second (default 35): up to 50\n"
    "               in a GIF, 90 in a WebP, 60 in an MP4\n"
    "  --seconds N  the MP4 lasts at least N seconds, 1 to 60, in whole\n"
    "               cycles (default 6)\n"
    "  --help       show this\n"
    "  --version    show the version\n";

// Paths are kept as pointers, not copied, so value must outlive the options. An option given twice
// keeps its last value.
static bool take_export_option(int code, const char* value, void* to, char* why, int why_size)
{
    auto* options = static_cast<export_options*>(to);
    switch (code) {
    case flag_code:
        options->flag = value;
        return true;
    case png_code:
        options->png_dir = value;
        return true;
    case gif_code:
        options->gif_path = value;
        return true;
    case webp_code:
        options->webp_path = value;
        return true;
    case mp4_code:
        options->mp4_path = value;
        return true;
    case scale_code:
        // Scale is 1 by default, so its value alone cannot tell an explicit --scale 1, which makes
        // a 320x240 MP4, from no --scale, which makes it 960x720.
        options->scale_given = true;
        if (parse_whole_number(value, 1, max_scale, &options->scale))
            return true;
        snprintf(why, size_t(why_size), "--scale takes 1 to %d, not \"%s\"", max_scale, value);
        return false;
    case fps_code:
        if (parse_whole_number(value, 1, max_export_fps, &options->fps))
            return true;
        snprintf(why, size_t(why_size), "--fps takes 1 to %d, not \"%s\"", max_export_fps, value);
        return false;
    case seconds_code:
        if (parse_whole_number(value, 1, max_mp4_seconds, &options->seconds))
            return true;
        snprintf(why, size_t(why_size), "--seconds takes 1 to %d, not \"%s\"", max_mp4_seconds,
                 value);
        return false;
    default:
        snprintf(why, size_t(why_size), "unexpected \"%s\": name each output with --png, --gif,"
                 " --webp or --mp4", value);
        return false;
    }
}

// Whether an animation in a format can go as fast as asked.
static bool fast_enough(const char* path, frame_timing timing, int fps, char* why, int why_size)
{

    // A null path means the format was not asked for, so its limit does not apply: --fps 60 passes
    // with only a WebP but is refused once a GIF is named.
    if (!path || fps <= max_fps_of(timing))
        return true;
    snprintf(why, size_t(why_size),
             "--fps %d is too fast for a %s: viewers hold a frame shorter than %d %s far longer,"
             " so %d at most", fps, timing.format, timing.min_delay, timing.units,
             max_fps_of(timing));
    return false;
}

// Named the standard output on the line; other names for it are found
// out when the outputs are checked.
static bool is_standard_output(const char* path)
{
    return path && names_standard_stream(path);
}

static bool check_export_options(void* to, char* why, int why_size)
{
    const auto* options = static_cast<const export_options*>(to);
    if (!options->png_dir && !options->gif_path && !options->webp_path && !options->mp4_path) {
        snprintf(why, size_t(why_size),
                 "nothing to write: give --png DIR, --gif FILE, --webp FILE or --mp4 FILE");
        return false;
    }
    if (is_standard_output(options->png_dir)) {
        snprintf(why, size_t(why_size), "--png takes a folder: 12 frames cannot share the standard"
                 " output");
        return false;
    }
    // Each bool counts as 0 or 1, so "--gif - --mp4 -" makes 2 and is refused, while one stream
    // beside ordinary files passes.
    int streamed = is_standard_output(options->gif_path) + is_standard_output(options->webp_path)
                 + is_standard_output(options->mp4_path);
    if (streamed > 1) {
        snprintf(why, size_t(why_size), "only one of the GIF, the WebP and the MP4 can go to the"
                 " standard output");
        return false;
    }
    // The MP4's limit is a plain constant with no frame_timing behind it, so fast_enough cannot
    // check it. PNG files have no rate, and --fps does not affect them.
    if (options->mp4_path && options->fps > max_mp4_fps) {
        snprintf(why, size_t(why_size), "--fps %d is too fast for an MP4: players take %d at most",
                 options->fps, max_mp4_fps);
        return false;
    }
    // The && stops at the first refusal, so the GIF's message in why is not overwritten.
    return fast_enough(options->gif_path, gif_timing, options->fps, why, why_size)
        && fast_enough(options->webp_path, webp_timing, options->fps, why, why_size);
}

// A const at namespace scope is private to its source file by default; the extern declaration in
// the included header is what lets main link to this one.
const tool_command_line export_command_line = {
    "flagwave-export", export_usage, "", export_table, take_export_option, check_export_options,
};
