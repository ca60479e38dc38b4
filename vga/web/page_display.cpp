// The page's canvas shows each frame, and the browser is given its turn
// while the demo waits, so that it shows the frame and hears keys.
#include "vga/web/page_display.h"

#include <emscripten.h>

#include "vga/display/clock.h"
#include "vga/display/viewport.h"
#include "vga/web/page_events.h"

constexpr int key_wait_ms = 20;  // how often a wait for a keystroke looks again

static uint32_t canvas_colours[dac_entries];  // the DAC in the canvas's byte order
static uint32_t frame_rgba[screen_bytes];     // the frame as the canvas takes it
static bool page_had_its_turn;                // the browser has run since the last frame
static int shown_width, shown_height;         // the page's size the last frame was placed in, 0 before

// What the page's script does for the program: Module.page is its side.
EM_JS(void, page_open_screen, (), { Module.page.open_screen(); });
EM_JS(void, page_close_screen, (), { Module.page.close_screen(); });
EM_JS(int, page_width, (), { return Module.page.width(); });
EM_JS(int, page_height, (), { return Module.page.height(); });
EM_JS(void, page_show_frame, (const uint32_t* rgba, int size, int x, int y, int w, int h), {
    Module.page.show_frame(HEAPU8.subarray(rgba, rgba + size), x, y, w, h);
});
// The page's events since the last look, one at a time: a key press, its
// KeyboardEvent.key in key and its key code in code, or a click or a tap.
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
// Whether the page holds the picture still, as it does where the browser
// asks for reduced motion until the wave is played.
EM_JS(int, page_still, (), { return Module.page.still(); });
static_assert(page_event_key == 1 && page_event_click == 2, "page_next_event's answers");

static display_events show_page(const display_frame& frame)
{
    // A frame that found itself late, or an unpaced one, has not let the
    // browser run: it does so now, so that the page shows it and hears keys.
    if (!page_had_its_turn)
        emscripten_sleep(0);
    page_had_its_turn = false;
    // ARGB, the DAC's, to the canvas's red, green, blue and alpha bytes.
    if (frame.colours_changed)
        for (int i = 0; i < dac_entries; ++i) {
            uint32_t c = frame.colours[i];
            canvas_colours[i] = (c & 0xFF00FF00u) | (c >> 16 & 0xFFu) | (c & 0xFFu) << 16;
        }
    indices_to_pixels(frame.pixels, canvas_colours, frame_rgba, screen_width * 4);
    shown_width = page_width();
    shown_height = page_height();
    picture_rect place = fit_picture(shown_width, shown_height);
    page_show_frame(frame_rgba, int(sizeof frame_rgba), place.x, place.y, place.w, place.h);
    return {};
}

// What has come; once keystrokes fill events, the rest wait in the page.
static void take_page_events(display_events* events)
{
    char key[64];  // longer than any key's name
    int code = 0;
    while (events->key_count < max_display_keys) {
        auto kind = page_event_kind(page_next_event(key, sizeof key, &code));
        if (kind == page_event_none)
            return;
        take_page_event(kind, key, code, events);
    }
}

static display_events wait_page(int64_t until_ns)
{
    display_events events = {};
    for (;;) {
        take_page_events(&events);
        if (events.key_count)
            return events;
        // A page resized, or laid out anew, wants the frame placed again:
        // at once, as a still one would otherwise stay where it was.
        events.picture_lost =
            shown_width && (page_width() != shown_width || page_height() != shown_height);
        if (events.picture_lost)
            return events;
        // A still picture waits for play, listening as a wait for a key does.
        bool still = page_still();
        int wait_ms = milliseconds_until(until_ns);
        if (wait_ms == 0 && !still)
            return events;
        emscripten_sleep(unsigned(until_ns == forever_ns || still ? key_wait_ms : wait_ms));
        page_had_its_turn = true;
    }
}

static void close_page()
{
    page_close_screen();
}

const display_ops page_display = {show_page, wait_page, close_page};

void open_page()
{
    page_had_its_turn = true;
    shown_width = shown_height = 0;
    page_open_screen();
}

// Whether a key press is a keystroke, for the page once the program has
// ended: such a key starts it again.
extern "C" EMSCRIPTEN_KEEPALIVE int page_key_is_keystroke(const char* key)
{
    return key_makes_keystroke(key);
}
