// flagwave-export: the demo's frames as PNG files or a GIF animation.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <vector>

#include "tools/common/frames.h"
#include "tools/common/png_file.h"
#include "tools/export/export_args.h"
#include "tools/export/gif_file.h"
#include "vga/host/dac.h"
#include "wave/wave.h"

static int failed(const char* what, const char* path, const char* why)
{
    fprintf(stderr, "flagwave-export: cannot %s %s: %s\n", what, path, why);
    return 1;
}

// Makes the folder if need be; an existing folder is used as it is.
static bool make_folder(const char* path, char* why, int why_size)
{
    struct stat info;
    if (mkdir(path, 0777) == 0 || (errno == EEXIST && stat(path, &info) == 0 && S_ISDIR(info.st_mode)))
        return true;
    snprintf(why, size_t(why_size), "%s", errno == EEXIST ? "it is not a folder" : strerror(errno));
    return false;
}

int main(int argc, char** argv)
{
    export_options options;
    char why[512];
    switch (parse_export_args(argc, argv, &options, why, sizeof why)) {
    case parse_help:
        fputs(export_usage, stdout);
        return 0;
    case parse_version:
        puts("flagwave-export " FLAGWAVE_VERSION);
        return 0;
    case parse_bad:
        fprintf(stderr, "flagwave-export: %s\n%s", why, export_usage);
        return 2;
    case parse_ok:
        break;
    }

    if (options.png_dir && !make_folder(options.png_dir, why, sizeof why))
        return failed("write to", options.png_dir, why);

    start_frames(options.flag);
    uint32_t palette[dac_entries];
    dac_argb_table(palette);
    int width = screen_width * options.scale, height = screen_height * options.scale;
    std::vector<std::vector<uint8_t>> frames(phases_per_cycle);
    std::vector<const uint8_t*> frame_pointers;
    for (int k = 0; k < phases_per_cycle; ++k) {
        frames[size_t(k)].resize(size_t(width) * size_t(height));
        enlarge_frame(draw_frame(phase_of_frame(k)), options.scale, frames[size_t(k)].data());
        frame_pointers.push_back(frames[size_t(k)].data());
    }
    stop_frames();

    if (options.png_dir) {
        for (int k = 0; k < phases_per_cycle; ++k) {
            char path[4096];
            snprintf(path, sizeof path, "%s/frame-%03d.png", options.png_dir, phase_of_frame(k));
            if (!write_indexed_png(path, frame_pointers[size_t(k)], width, height, palette, why,
                                   sizeof why))
                return failed("write", path, why);
        }
    }
    if (options.gif_path
        && !write_gif(options.gif_path, frame_pointers.data(), phases_per_cycle, width, height,
                      palette, options.fps, why, sizeof why))
        return failed("write", options.gif_path, why);
    return 0;
}
