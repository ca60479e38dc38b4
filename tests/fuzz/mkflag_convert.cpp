// Any file as a picture for flagwave-mkflag: known by its first bytes,
// decoded, resampled and split into two tones. Its first byte picks the
// fit and whether the tones are swapped.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "tools/mkflag/read_picture.h"
#include "tools/mkflag/two_tone.h"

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
    static flag_samples samples;
    static uint8_t pixels[flag_pixels];
    char why[512];
    if (read_picture(path, fit_mode(data[0] / 2 % 3), uint64_t(512) << 20, &samples, why,
                     sizeof why))
        make_two_tone(&samples, automatic_threshold, data[0] & 8, pixels);
    unlink(path);
    return 0;
}
