// The web page as the host's display: video memory shown on the page's
// canvas through its script, keystrokes and clicks from the page, and the
// browser given its turn while the demo waits.
#include <emscripten.h>

#include <vector>

#include "vga/host/dac.h"
#include "vga/host/display.h"
#include "vga/host/keyboard.h"
#include "vga/host/pacing.h"
#include "vga/host/settings.h"
#include "vga/host/video_memory.h"
#include "vga/display/viewport.h"
#include "vga/vga.h"
#include "vga/web/page_keys.h"

constexpr unsigned key_wait_ms = 20;           // how often read_key looks again
constexpr uint16_t click_keystroke = 0x1C0D;   // a click or a tap, queued as Enter

static uint32_t frame_rgba[screen_bytes];  // the frame as the canvas takes it
static bool page_had_its_turn;             // the browser has run since the last frame

// What the page's script does for the program: Module.page is its side.
EM_JS(void, page_open_screen, (), { Module.page.open_screen(); });
EM_JS(void, page_close_screen, (), { Module.page.close_screen(); });
EM_JS(int, page_width, (), { return Module.page.width(); });
EM_JS(int, page_height, (), { return Module.page.height(); });
EM_JS(void, page_show_frame, (const uint32_t* rgba, int x, int y, int w, int h), {
    Module.page.show_frame(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4), x, y, w, h);
});
// The fps the page's address asks for: its length in bytes, -1 if none.
EM_JS(int, page_fps_length, (), {
    const text = Module.page.fps_text();
    return text === null ? -1 : lengthBytesUTF8(text);
});
EM_JS(void, page_fps_text, (char* text, int size), {
    stringToUTF8(Module.page.fps_text(), text, size);
});

// The page's own fps, from "?fps=N", as FLAGWAVE_FPS sets it elsewhere.
static int page_fps()
{
    int length = page_fps_length();
    if (length < 0)
        return default_fps;
    std::vector<char> text(size_t(length) + 1);
    page_fps_text(text.data(), length + 1);
    int fps;
    if (!parse_fps(text.data(), &fps))
        fatal_error("fps in the page's address must be a whole number from 0 to %d, not \"%s\"",
                    max_fps, text.data());
    return fps;
}

// The DAC's colours as the canvas's bytes: red, green, blue, alpha;
// worked out again only when an entry has changed.
static const uint32_t* canvas_colours()
{
    static uint32_t colours[dac_entries];  // the DAC in the canvas's byte order
    static unsigned generation = ~0u;      // the dac_generation it shows
    if (generation != dac_generation) {
        const uint32_t* argb = dac_colours();
        for (int i = 0; i < dac_entries; ++i) {
            uint32_t c = argb[i];
            colours[i] = (c & 0xFF00FF00u) | (c >> 16 & 0xFFu) | (c & 0xFFu) << 16;
        }
        generation = dac_generation;
    }
    return colours;
}

static void close_page()
{
    page_close_screen();
}

static void show_page()
{
    // A frame that found itself late, or an unpaced one, has not let the
    // browser run: it does so now, so that the page shows it and hears keys.
    if (!page_had_its_turn)
        emscripten_sleep(0);
    page_had_its_turn = false;
    expand_frame(video_memory, canvas_colours(), frame_rgba, screen_width * 4);
    picture_rect place = fit_picture(page_width(), page_height());
    page_show_frame(frame_rgba, place.x, place.y, place.w, place.h);
}

// The page's events since the last look, one at a time: a key press, its
// KeyboardEvent.key in key and its key code in code, or a click or a tap.
enum page_event { page_event_none, page_event_key, page_event_click };
EM_JS(int, page_next_event, (char* key, int size, int* code), {
    const event = Module.page.next_event();
    if (!event)
        return 0;
    if (event.click)
        return 2;
    stringToUTF8(event.key, key, size);
    HEAP32[code >> 2] = event.code;
    return 1;
});

static void poll_page()
{
    char key[64];  // longer than any key's name
    int code;
    for (;;) {
        switch (page_next_event(key, sizeof key, &code)) {
        case page_event_none:
            return;
        case page_event_key:
            if (key_makes_keystroke(key))
                push_key(uint16_t(code));
            break;
        case page_event_click:
            push_key(click_keystroke);
            break;
        }
    }
}

static void wait_page()
{
    emscripten_sleep(key_wait_ms);
    poll_page();
}

static void idle_page(int64_t until_ns)
{
    int64_t left = until_ns - clock_now_ns();
    emscripten_sleep(left > 0 ? unsigned((left + 999999) / 1000000) : 0);
    page_had_its_turn = true;
}

static const display_ops page_display = {close_page, show_page, poll_page, wait_page, idle_page};

const display_ops* open_display()
{
    start_pacing(page_fps());
    page_had_its_turn = true;
    page_open_screen();
    return &page_display;
}

// Whether a key press is a keystroke, for the page once the program has
// ended: such a key starts it again.
extern "C" EMSCRIPTEN_KEEPALIVE int page_key_is_keystroke(const char* key)
{
    return key_makes_keystroke(key);
}
