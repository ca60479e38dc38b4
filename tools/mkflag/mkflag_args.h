// flagwave-mkflag's command line.
#pragma once

#include "tools/common/parse_result.h"
#include "tools/mkflag/fit.h"
#include "tools/mkflag/two_tone.h"

// The initial values are what stands when an option is not given, and input stays null until a
// picture is named. The strings are borrowed from argv, which must outlive them.
struct mkflag_options {
    const char* input = nullptr;
    const char* output = "flag.bmp";
    const char* preview = nullptr;
    int threshold = automatic_threshold;
    bool invert = false;
    bool force = false;
    fit_mode fit = fit_crop;
};

// On parse_bad, why says what was wrong.
parse_result parse_mkflag_args(int argc, const char* const* argv, mkflag_options* options,
                              char* why, int why_size);

extern const char mkflag_usage[];
