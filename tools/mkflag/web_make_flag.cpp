// flagwave-mkflag's conversion for the web page: the browser has decoded
// the picture (and turned it as its orientation says), the page holds its
// pixels, and this makes flag.bmp of them as flagwave-mkflag would.
#include <emscripten.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "tools/common/atomic_file.h"
#include "tools/common/flag_bmp.h"
#include "tools/mkflag/mkflag_options.h"
#include "tools/mkflag/resample.h"

// The browser holds the whole picture in a canvas: bounded as its canvases are.
constexpr int64_t max_picture_side = 16384;
constexpr int64_t max_picture_pixels = int64_t(1) << 24;  // 4096x4096

// Row y of the page's picture: 8-bit red, green, blue and straight alpha.
EM_JS(void, page_picture_row, (int y, uint8_t* rgba), {
    HEAPU8.set(Module.page.picture_row(y), rgba);
});

static void read_page_row(const void*, int y, uint8_t* rgba)
{
    page_picture_row(y, rgba);
}

// Writes flag.bmp from the page's picture of width by height pixels with
// flagwave-mkflag's defaults, and says what it made; 1 on failure, having
// said why.
extern "C" EMSCRIPTEN_KEEPALIVE int page_make_flag(int width, int height)
{
    if (width <= 0 || height <= 0) {
        fputs("the picture has no pixels\n", stderr);
        return 1;
    }
    if (width > max_picture_side || height > max_picture_side
        || int64_t(width) * height > max_picture_pixels) {
        fprintf(stderr, "the picture is %dx%d pixels, more than %lld on a side or %lld in all\n",
                width, height, (long long)max_picture_side, (long long)max_picture_pixels);
        return 1;
    }
    // Emscripten starts with a umask of 0777, which would leave the new
    // file unreadable: an ordinary one, as a shell has.
    umask(022);
    const mkflag_options options;
    row_source rows = {width, height, nullptr, read_page_row};
    static flag_samples samples;
    resample_picture(&rows, 1, options.fit, &samples);
    static uint8_t pixels[flag_pixels];
    two_tone_result result = make_two_tone(&samples, options.threshold, options.invert, pixels);
    static uint8_t file[flag_file_size];
    encode_flag_bmp(pixels, file);
    atomic_file out;
    if (!write_atomic(&out, options.output, file, sizeof file, true) || !commit_atomic(&out)) {
        fprintf(stderr, "cannot write %s: %s\n", options.output, strerror(errno));
        return 1;
    }
    printf("made %s: threshold %d (Otsu), %.1f%% foreground\n", options.output, result.threshold,
           100.0 * result.foreground / flag_pixels);
    if (result.foreground == 0 || result.foreground == flag_pixels)
        printf("the flag is all %s, so it will wave as plain %s\n",
               result.foreground ? "foreground" : "background",
               result.foreground ? "grey" : "red");
    return 0;
}
