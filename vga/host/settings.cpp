/*
 * Turns two environment variables into a frame rate and an output kind: each reader fetches its
 * text and hands it to a parser, which only returns false on bad text and leaves ending the
 * program to the reader.
 */
#include "vga/host/settings.h"

#include <stdlib.h>
#include <string.h>

#include "vga/whole_number.h"
#include "vga/vga.h"

bool parse_fps(const char* text, int* fps)
{
    if (!text || !*text) {
        *fps = default_fps;
        return true;
    }
    return parse_whole_number(text, 0, max_fps, fps);
}

// The match is exact, case included: "Window" is refused.
bool parse_output(const char* text, output_kind* kind)
{
    if (!text || !*text)
        *kind = output_any;
    else if (strcmp(text, "window") == 0)
        *kind = output_window;
    else if (strcmp(text, "terminal") == 0)
        *kind = output_terminal;
    else
        return false;
    return true;
}

int fps_setting()
{
    const char* text = getenv("FLAGWAVE_FPS");
    int fps;
    // The message can print text with %s because a null one parses as the default and never fails.
    if (!parse_fps(text, &fps))
        fatal_error("FLAGWAVE_FPS must be a whole number from 0 to %d, not \"%s\"", max_fps, text);
    return fps;
}

output_kind output_setting()
{
    const char* text = getenv("FLAGWAVE_OUTPUT");
    output_kind kind;
    if (!parse_output(text, &kind))
        fatal_error("FLAGWAVE_OUTPUT must be \"window\" or \"terminal\", not \"%s\"", text);
    return kind;
}
