// The page's choice of display: its own, at the rate its address asks for
// with "?fps=N", as FLAGWAVE_FPS sets it elsewhere.
#include <emscripten.h>
#include <string.h>

#include <string>
#include <vector>

#include "vga/display/display.h"
#include "vga/host/settings.h"
#include "vga/vga.h"
#include "vga/web/page_display.h"

// The fps the page's address asks for: its length in bytes, -1 if none.
EM_JS(int, page_fps_length, (), {
    const text = Module.page.fps_text();
    return text === null ? -1 : lengthBytesUTF8(text);
});
EM_JS(void, page_fps_text, (char* text, int size), {
    stringToUTF8(Module.page.fps_text(), text, size);
});

static int page_fps()
{
    int length = page_fps_length();
    if (length < 0)
        return default_fps;
    std::vector<char> text(size_t(length) + 1);
    page_fps_text(text.data(), length + 1);
    // An address may hold a NUL ("%00"), which would end the text early
    // and pass for a number what follows it: the text is taken whole.
    int fps;
    if (strlen(text.data()) == size_t(length) && parse_fps(text.data(), &fps))
        return fps;
    std::string shown;
    for (int i = 0; i < length; ++i)
        shown += text[size_t(i)] ? std::string(1, text[size_t(i)]) : std::string("\\0");
    fatal_error("fps in the page's address must be a whole number from 0 to %d, not \"%s\"",
                max_fps, shown.c_str());
}

chosen_display open_display()
{
    int fps = page_fps();
    open_page();
    return {&page_display, fps};
}
