// The exporter's command line.
#pragma once

#include "tools/common/parse_result.h"

constexpr int max_scale = 8;
constexpr int max_export_fps = 100;

struct export_options {
    const char* flag = "flag.bmp";
    const char* png_dir = nullptr;
    const char* gif_path = nullptr;
    int scale = 1;
    int fps = 35;
};

// On parse_bad, why says what was wrong.
parse_result parse_export_args(int argc, const char* const* argv, export_options* options,
                               char* why, int why_size);

extern const char export_usage[];
