// flagwave-mkflag's command line.
#pragma once

#include "tools/common/tool.h"
#include "tools/mkflag/fit.h"
#include "tools/mkflag/two_tone.h"

// A member keeps its initial value when its option is absent; only input has to be given.
struct mkflag_options {
    const char* input = nullptr;
    const char* output = "flag.bmp";
    const char* preview = nullptr;
    int threshold = automatic_threshold;
    bool invert = false;
    bool force = false;
    fit_mode fit = fit_crop;
};

// read_command_line fills an mkflag_options by way of this.
extern const tool_command_line mkflag_command_line;
