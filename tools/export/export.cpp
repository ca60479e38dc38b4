// flagwave-export: the demo's frames as PNG files or a GIF animation.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "tools/common/atomic_file.h"
#include "tools/common/frames.h"
#include "tools/common/png_file.h"
#include "tools/common/same_file.h"
#include "tools/export/export_args.h"
#include "tools/export/gif_file.h"
#include "vga/host/dac.h"
#include "wave/wave.h"

constexpr int output_count = phases_per_cycle + 1;  // the PNG files, then the GIF

// Says why, on the error stream; false, for what failed.
static bool failed(const char* what, const char* path, const char* why)
{
    fprintf(stderr, "flagwave-export: cannot %s %s: %s\n", what, path, why);
    return false;
}

// Makes the folder if need be, and says whether it did; an existing folder
// is used as it is.
static bool make_folder(const char* path, bool* made, char* why, int why_size)
{
    struct stat info;
    *made = mkdir(path, 0777) == 0;
    if (*made || (errno == EEXIST && stat(path, &info) == 0 && S_ISDIR(info.st_mode)))
        return true;
    snprintf(why, size_t(why_size), "%s", errno == EEXIST ? "it is not a folder" : strerror(errno));
    return false;
}

static void frame_path(const char* folder, int k, char* path, int path_size)
{
    snprintf(path, size_t(path_size), "%s/frame-%03d.png", folder, phase_of_frame(k));
}

// Writes each output and finishes it, then puts them all in place, so that
// a run that fails on any of them leaves none. False once it has said why.
static bool write_outputs(const export_options& options, const uint8_t* const* frames, int width,
                          int height, atomic_file* outputs)
{
    uint32_t palette[dac_entries];
    dac_argb_table(palette);
    char path[4096], why[512];
    int pngs = options.png_dir ? phases_per_cycle : 0;
    for (int k = 0; k < pngs; ++k) {
        frame_path(options.png_dir, k, path, sizeof path);
        if (same_file(path, options.flag))
            return failed("write", path, "it is the flag being read");
        if (!prepare_indexed_png(&outputs[k], path, frames[k], width, height, palette, true,
                                 why, sizeof why))
            return failed("write", path, why);
    }
    atomic_file* gif = &outputs[phases_per_cycle];
    if (options.gif_path) {
        if (same_file(options.gif_path, options.flag))
            return failed("write", options.gif_path, "it is the flag being read");
        if (!prepare_gif(gif, options.gif_path, frames, phases_per_cycle, width, height, palette,
                         options.fps, why, sizeof why))
            return failed("write", options.gif_path, why);
    }
    for (int k = 0; k < pngs; ++k) {
        if (!commit_atomic(&outputs[k])) {
            frame_path(options.png_dir, k, path, sizeof path);
            return failed("write", path, strerror(errno));
        }
    }
    if (options.gif_path && !commit_atomic(gif))
        return failed("write", options.gif_path, strerror(errno));
    return true;
}

int main(int argc, char** argv)
{
    export_options options;
    char why[512];
    parse_result parsed = parse_export_args(argc, argv, &options, why, sizeof why);
    int status = ending_status(parsed, "flagwave-export", why, export_usage);
    if (status != go_on)
        return status;

    // A flag that cannot be read ends the tool here, before anything is made.
    start_frames(options.flag);
    int width = screen_width * options.scale, height = screen_height * options.scale;
    std::vector<std::vector<uint8_t>> frames(phases_per_cycle);
    std::vector<const uint8_t*> frame_pointers;
    for (int k = 0; k < phases_per_cycle; ++k) {
        frames[size_t(k)].resize(size_t(width) * size_t(height));
        enlarge_frame(draw_frame(phase_of_frame(k)), options.scale, frames[size_t(k)].data());
        frame_pointers.push_back(frames[size_t(k)].data());
    }
    stop_frames();

    bool made = false;
    if (options.png_dir && !make_folder(options.png_dir, &made, why, sizeof why)) {
        failed("write to", options.png_dir, why);
        return 1;
    }
    if (made)
        remove_folder_on_signal(options.png_dir);
    static atomic_file outputs[output_count];
    bool written = write_outputs(options, frame_pointers.data(), width, height, outputs);
    if (!written) {
        for (atomic_file& output : outputs)
            abandon_atomic(&output);
        if (made)
            rmdir(options.png_dir);
    }
    remove_folder_on_signal(nullptr);
    return written ? 0 : 1;
}
