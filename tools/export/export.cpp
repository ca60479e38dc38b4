// flagwave-export: the demo's frames as PNG pictures, as a GIF or a WebP
// animation, or as an MP4 video.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "tools/common/atomic_file.h"
#include "tools/common/frames.h"
#include "tools/common/png_file.h"
#include "tools/common/signal_cleanup.h"
#include "tools/export/animation.h"
#include "tools/export/export_options.h"
#include "tools/export/gif_file.h"
#include "tools/export/mp4_file.h"
#include "tools/export/webp_file.h"
#include "wave/wave.h"

constexpr int max_outputs = phases_per_cycle + 3;  // the PNG files, the GIF, the WebP, the MP4

struct output {
    char path[4096];
    encoder encode;
    const void* what;
    atomic_file file;
};

static output outputs[max_outputs];  // whose scratch files a signal may remove at any time
static int output_count;             // in use

static void add_output(const char* path, encoder encode, const void* what)
{
    output& next = outputs[output_count++];
    snprintf(next.path, sizeof next.path, "%s", path);
    next.encode = encode;
    next.what = what;
}

// Makes the folder if need be, and says whether it did; an existing folder
// is used as it is. False once it has said why not.
static bool make_folder(const char* path, bool* made)
{
    struct stat info;
    *made = mkdir(path, 0777) == 0;
    if (*made || (errno == EEXIST && stat(path, &info) == 0 && S_ISDIR(info.st_mode)))
        return true;
    say_error("cannot write to %s: %s", path,
              errno == EEXIST ? "it is not a folder" : strerror(errno));
    return false;
}

// Writes each output and finishes it, then puts them all in place, so that
// a run that fails on any of them leaves none. False once it has said why.
static bool write_outputs()
{
    char why[512];
    for (int k = 0; k < output_count; ++k) {
        output& next = outputs[k];
        if (!prepare_output(&next.file, next.path, true, next.encode, next.what, why, sizeof why)) {
            say_cannot_write(next.path, errno, why);
            return false;
        }
    }
    for (int k = 0; k < output_count; ++k) {
        if (!commit_atomic(&outputs[k].file)) {
            say_cannot_write(outputs[k].path, errno);
            return false;
        }
    }
    return true;
}

int main(int argc, char** argv)
{
    export_options options;
    int status;
    if (!read_command_line(export_command_line, argc, argv, &options, &status))
        return status;

    // A flag that cannot be read ends the tool here, before anything is made.
    start_frames(options.flag);
    int width = screen_width * options.scale, height = screen_height * options.scale;
    std::vector<std::vector<uint8_t>> frames(phases_per_cycle), drawn(phases_per_cycle);
    const uint8_t* frame_pointers[phases_per_cycle];
    const uint8_t* drawn_pointers[phases_per_cycle];  // at the screen's own size, for the MP4
    for (int k = 0; k < phases_per_cycle; ++k) {
        const uint8_t* frame = draw_frame(phase_of_frame(k));
        drawn[size_t(k)].assign(frame, frame + screen_bytes);
        drawn_pointers[k] = drawn[size_t(k)].data();
        frames[size_t(k)].resize(size_t(width) * size_t(height));
        enlarge_frame(frame, options.scale, frames[size_t(k)].data());
        frame_pointers[k] = frames[size_t(k)].data();
    }
    uint8_t palette[256 * 3];
    frame_palette(palette);
    stop_frames();

    png_picture pictures[phases_per_cycle];
    if (options.png_dir) {
        for (int k = 0; k < phases_per_cycle; ++k) {
            char path[4096];
            snprintf(path, sizeof path, "%s/frame-%03d.png", options.png_dir, phase_of_frame(k));
            pictures[k] = {frame_pointers[k], width, height, palette};
            add_output(path, encode_png, &pictures[k]);
        }
    }
    animation cycle = {frame_pointers, phases_per_cycle, width, height, palette, options.fps};
    if (options.gif_path)
        add_output(options.gif_path, encode_gif, &cycle);
    if (options.webp_path)
        add_output(options.webp_path, encode_webp, &cycle);
    video clip = {drawn_pointers, phases_per_cycle, palette,
                  options.scale_given ? options.scale : default_mp4_scale, options.fps,
                  options.seconds};
    if (options.mp4_path)
        add_output(options.mp4_path, encode_mp4, &clip);

    bool made = false;
    if (options.png_dir && !make_folder(options.png_dir, &made))
        return 1;
    if (made)
        remove_folder_on_signal(options.png_dir);
    // No output over the flag, none over another.
    const char* paths[max_outputs];
    for (int k = 0; k < output_count; ++k)
        paths[k] = outputs[k].path;
    bool written = outputs_stand_apart(options.flag, "the flag", paths, output_count, true,
                                       "two outputs")
                && write_outputs();
    if (!written) {
        for (int k = 0; k < output_count; ++k)
            abandon_atomic(&outputs[k].file);
        if (made)
            rmdir(options.png_dir);
    }
    remove_folder_on_signal(nullptr);
    return written ? 0 : 1;
}
