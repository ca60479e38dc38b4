// Makes the menu's icon from a flag: its first frame, as a square PNG with
// an alpha channel. Run by the build; not installed.
#include <stdio.h>

#include <vector>

#include "tools/common/frames.h"
#include "tools/common/png_file.h"
#include "tools/common/tool.h"
#include "tools/make_icon/icon.h"
#include "vga/host/dac.h"
#include "vga/whole_number.h"

// The largest size the icon theme has a folder for.
constexpr int max_icon_size = 512;

// Null and 0 mean not given yet: take_operand fills the first field still empty, so these starting
// values decide which operand comes next.
struct icon_options {
    const char* flag = nullptr;
    int size = 0;
    const char* output = nullptr;
};

static const option icon_table[] = {{}};

static const char icon_usage[] =
    "usage: flagwave-make-icon FLAG SIZE OUTPUT.png\n"
    "Writes the first frame of FLAG as a square icon of SIZE pixels, 1 to 512.\n"
    "  --help     show this\n"
    "  --version  show the version\n";

static_assert(max_icon_size == 512, "the usage above says so");

// The three operands, in their order.
static bool take_operand(int, const char* value, void* to, char* why, int why_size)
{
    auto* options = static_cast<icon_options*>(to);
    if (!options->flag) {
        options->flag = value;
        return true;
    }
    // 0 can mark a missing SIZE because the accepted range starts at 1. For "FLAG 64 out.png" the
    // second call finds flag set and stores 64; the third finds both set and stores the output.
    if (!options->size) {
        if (parse_whole_number(value, 1, max_icon_size, &options->size))
            return true;
        snprintf(why, size_t(why_size), "SIZE takes 1 to %d, not \"%s\"", max_icon_size, value);
        return false;
    }
    if (!options->output) {
        options->output = value;
        return true;
    }
    snprintf(why, size_t(why_size), "unexpected \"%s\": one icon at a time", value);
    return false;
}

static bool check_operands(void* to, char* why, int why_size)
{
    // Operands are filled strictly in order, so a set output means that flag and size are set too.
    if (static_cast<const icon_options*>(to)->output)
        return true;
    snprintf(why, size_t(why_size), "FLAG, SIZE and OUTPUT.png are needed");
    return false;
}

static const tool_command_line icon_command_line = {
    "flagwave-make-icon", icon_usage, "", icon_table, take_operand, check_operands,
};

int main(int argc, char** argv)
{
    icon_options options;
    int status;
    // status starts without a value and is read only when the call returns false.
    if (!read_command_line(icon_command_line, argc, argv, &options, &status))
        return status;
    start_frames(options.flag);
    uint32_t palette[dac_entries];
    dac_argb_table(palette);
    // Four bytes a pixel, multiplied as size_t: at 512 that makes 1,048,576 bytes.
    std::vector<uint8_t> rgba(size_t(options.size) * size_t(options.size) * 4);
    make_icon(draw_frame(0), palette, options.size, rgba.data());
    // The frame has been averaged into rgba by now, so the PNG can be written after the frames are
    // stopped.
    stop_frames();

    char why[256];
    png_picture icon = {rgba.data(), options.size, options.size, nullptr};
    if (!write_png(options.output, icon, why, sizeof why)) {
        say_cannot_write(options.output, 0, why);
        return 1;
    }
    return 0;
}
