// Any file as a picture for flagwave-mkflag: known by its first bytes,
// decoded, resampled and split into two tones. Its first byte picks the
// fit and whether the tones are swapped.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "tools/mkflag/convert.h"
#include "tools/mkflag/picture_input.h"

// A header may make a library ask for gigabytes it never fills (GdkPixbuf's
// BMP loader does, for the length its header claims): libFuzzer is to stop
// at memory used, which its RSS limit still watches, not at one such ask.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char asks_allowed[] = "-malloc_limit_mb=8192";
    arguments.push_back(asks_allowed);
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static char folder[] = "/tmp/fuzz-mkflag-XXXXXX";
    static bool made = mkdtemp(folder) != nullptr && atexit([] { rmdir(folder); }) == 0;
    if (!made || size == 0)
        return 0;
    char path[64];
    snprintf(path, sizeof path, "%s/picture", folder);
    FILE* file = fopen(path, "wb");
    if (!file)
        return 0;
    fwrite(data + 1, 1, size - 1, file);
    fclose(file);

    // Within libFuzzer's own bound, for a header may claim any size.
    limit_picture_memory(uint64_t(512) << 20);
    mkflag_options options;
    options.input = path;
    options.fit = fit_mode(data[0] / 2 % 3);
    options.invert = data[0] & 8;
    static uint8_t pixels[flag_pixels];
    two_tone_result result;
    char why[512];
    convert_picture(&options, pixels, &result, why, sizeof why);
    unlink(path);
    return 0;
}
