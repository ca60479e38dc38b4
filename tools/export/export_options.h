// flagwave-export's command line.
#pragma once

#include "tools/common/tool.h"
#include "tools/export/mp4_file.h"
#include "vga/host/settings.h"

// Gathers the exporter's settings with their starting values: a flag to read by default, and no
// output path until one is given.
constexpr int max_scale = 8;

struct export_options {
    const char* flag = "flag.bmp";
    const char* png_dir = nullptr;
    const char* gif_path = nullptr;
    const char* webp_path = nullptr;
    const char* mp4_path = nullptr;
    int scale = 1;
    bool scale_given = false;  // the MP4 is larger unless told
    int fps = default_fps;     // the demo's own
    int seconds = default_mp4_seconds;
};

extern const tool_command_line export_command_line;
