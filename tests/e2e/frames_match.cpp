// Tells whether a dump of frames made elsewhere, 64000 bytes of palette
// indices each from phase 0 on, holds the host's frames for the same flag,
// index for index: flagwave-frames-match DUMP FLAG [FAILURE_DIR]
// For each frame that differs it writes the dump's and the host's as PNG
// files to FAILURE_DIR, if given, for a person to look at.
#include <stdio.h>
#include <string.h>

#include <vector>

#include "tools/common/frames.h"
#include "tools/common/png_file.h"
#include "vga/host/dac.h"
#include "wave/wave.h"

static std::vector<uint8_t> read_whole(const char* path)
{
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path, "rb");
    if (!file)
        return bytes;
    uint8_t chunk[4096];
    size_t count;
    while ((count = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + count);
    fclose(file);
    return bytes;
}

static void save_pair(const char* dir, int16_t phase, const uint8_t* theirs, const uint8_t* ours)
{
    uint8_t palette[dac_entries * 3];
    frame_palette(palette);
    char path[4096], why[256];
    snprintf(path, sizeof path, "%s/frame-%03d-dump.png", dir, phase);
    if (!write_png(path, {theirs, screen_width, screen_height, palette}, why, sizeof why))
        fprintf(stderr, "flagwave-frames-match: %s: %s\n", path, why);
    snprintf(path, sizeof path, "%s/frame-%03d-host.png", dir, phase);
    if (!write_png(path, {ours, screen_width, screen_height, palette}, why, sizeof why))
        fprintf(stderr, "flagwave-frames-match: %s: %s\n", path, why);
}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: flagwave-frames-match DUMP FLAG [FAILURE_DIR]\n");
        return 2;
    }
    std::vector<uint8_t> dump = read_whole(argv[1]);
    if (dump.size() != size_t(phases_per_cycle) * screen_bytes) {
        fprintf(stderr, "flagwave-frames-match: %s holds %zu bytes, not %d frames\n", argv[1],
                dump.size(), phases_per_cycle);
        return 2;
    }
    start_frames(argv[2]);
    int differing = 0;
    for (int k = 0; k < phases_per_cycle; ++k) {
        int16_t phase = phase_of_frame(k);
        const uint8_t* ours = draw_frame(phase);
        const uint8_t* theirs = &dump[size_t(k) * screen_bytes];
        long count = 0, first = -1;
        for (long i = 0; i < screen_bytes; ++i) {
            if (theirs[i] != ours[i]) {
                count++;
                first = first < 0 ? i : first;
            }
        }
        if (count == 0)
            continue;
        ++differing;
        printf("frame %03d: %ld pixels differ, the first at (%ld, %ld): %u here, %u in the dump\n",
               phase, count, first % screen_width, first / screen_width, ours[first],
               theirs[first]);
        if (argc == 4)
            save_pair(argv[3], phase, theirs, ours);
    }
    stop_frames();
    if (differing == 0)
        printf("all %d frames match\n", phases_per_cycle);
    return differing == 0 ? 0 : 1;
}
