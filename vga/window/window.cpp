#include "vga/window/window.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vga/display/clock.h"
#include "vga/display/viewport.h"

constexpr int window_width = 960;   // 320x240 at three times, so 4:3
constexpr int window_height = 720;

static SDL_Window* window;
static SDL_Renderer* renderer;
static SDL_Texture* texture;            // the frame as ARGB, created once
static char failure[256];               // why the window could not open

static void close_window()
{
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

// Keys that only change the state of others: pressed alone, they make no
// keystroke.
static bool makes_keystroke(SDL_Scancode key)
{
    switch (key) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
    case SDL_SCANCODE_UNKNOWN:
        return false;
    default:
        return true;
    }
}

// What an SDL event means to the demo, added to events: a key that puts a
// keystroke in a PC's keyboard queue (Shift, Ctrl, Alt, the locks and the
// like alone do not), a close, or a picture to show again.
static void take_window_event(const SDL_Event& event, display_events* events)
{
    if (event.type == SDL_QUIT) {
        events->closed = true;
    } else if (event.type == SDL_KEYDOWN && makes_keystroke(event.key.keysym.scancode)) {
        add_key(events, uint16_t(event.key.keysym.scancode));
    } else if (event.type == SDL_WINDOWEVENT) {
        Uint8 what = event.window.event;
        if (what == SDL_WINDOWEVENT_SIZE_CHANGED || what == SDL_WINDOWEVENT_EXPOSED)
            events->picture_lost = true;
    }
}

static bool heard(const display_events& events)
{
    return events.key_count || events.closed || events.picture_lost;
}

// Events until the time comes, waiting on SDL's queue; once keystrokes
// fill events the rest stay queued for the next look.
static display_events wait_window(int64_t until_ns)
{
    display_events events = {};
    SDL_Event event;
    while (events.key_count < max_display_keys && SDL_PollEvent(&event))
        take_window_event(event, &events);
    while (!heard(events)) {
        int wait_ms = milliseconds_until(until_ns);
        if (wait_ms == 0)
            break;
        if (SDL_WaitEventTimeout(&event, wait_ms))
            take_window_event(event, &events);
    }
    return events;
}

static const char* fail_to_draw();

static display_events show_window(const display_frame& frame)
{
    void* pixels;
    int pitch;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        display_events events = {};
        events.failure = fail_to_draw();
        return events;
    }
    indices_to_pixels(frame.pixels, frame.colours, static_cast<uint32_t*>(pixels), pitch);
    SDL_UnlockTexture(texture);
    int width, height;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    picture_rect place = fit_picture(width, height);
    SDL_Rect target = {place.x, place.y, place.w, place.h};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
    return {};
}

const display_ops window_display = {show_window, wait_window, close_window};

const char* non_empty_env(const char* name)
{
    const char* value = getenv(name);
    return value && *value ? value : nullptr;
}

// Where SDL opens its windows, as the user names it.
static void name_the_place(char* name, size_t size)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* x = non_empty_env("DISPLAY");
    const char* wayland = non_empty_env("WAYLAND_DISPLAY");
    if (driver && strcmp(driver, "x11") == 0)
        snprintf(name, size, "X display \"%s\"", x ? x : "");
    else if (driver && strcmp(driver, "wayland") == 0)
        snprintf(name, size, "Wayland display \"%s\"", wayland ? wayland : "wayland-0");
    else
        snprintf(name, size, "SDL's %s video", driver ? driver : "");
}

// Why the window could not be made or drawn in, once SDL had a display.
static const char* fail(const char* what)
{
    char place[160];
    name_the_place(place, sizeof place);
    snprintf(failure, sizeof failure, "%s %s: %s", what, place, SDL_GetError());
    close_window();
    return failure;
}

// Why a frame could not be drawn in the open window, which stays open
// for the host to close.
static const char* fail_to_draw()
{
    char place[160];
    name_the_place(place, sizeof place);
    snprintf(failure, sizeof failure, "cannot draw on %s: %s", place, SDL_GetError());
    return failure;
}

// Why SDL found no display, in the names the user gave it.
static const char* fail_to_start(bool* unnamed)
{
    const char* driver = non_empty_env("SDL_VIDEODRIVER");
    const char* x = non_empty_env("DISPLAY");
    const char* wayland = non_empty_env("WAYLAND_DISPLAY");
    if (driver)
        snprintf(failure, sizeof failure, "SDL_VIDEODRIVER=%s: %s", driver, SDL_GetError());
    else if (x && wayland)
        snprintf(failure, sizeof failure, "cannot open X display \"%s\", nor Wayland display \"%s\"",
                 x, wayland);
    else if (x)
        snprintf(failure, sizeof failure, "cannot open X display \"%s\"", x);
    else if (wayland)
        snprintf(failure, sizeof failure, "cannot open Wayland display \"%s\"", wayland);
    else
        snprintf(failure, sizeof failure, "DISPLAY is not set");
    *unnamed = !driver && !x && !wayland;
    close_window();
    return failure;
}

// Unless the user names SDL's driver, only those that show something:
// not the offscreen and dummy ones, which SDL falls back to when nothing
// else works, nor Wayland without a compositor, whose probe prints an error.
// Over the environment, so that an empty SDL_VIDEODRIVER means this too.
static void choose_video_drivers()
{
    if (non_empty_env("SDL_VIDEODRIVER"))
        return;
    const char* drivers = non_empty_env("WAYLAND_DISPLAY") ? "x11,wayland,KMSDRM" : "x11,KMSDRM";
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers, SDL_HINT_OVERRIDE);
}

const char* open_window(int fps, bool* unnamed)
{
    *unnamed = false;
    choose_video_drivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail_to_start(unnamed);
    // Hidden until it can be drawn in: for an OpenGL renderer SDL makes the
    // window again, and the first would flash up and go.
    window = SDL_CreateWindow("flagwave", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              window_width, window_height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window)
        return fail("cannot make a window on");
    renderer = SDL_CreateRenderer(window, -1, fps > 0 ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!renderer)
        return fail("cannot draw on");
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                screen_width, screen_height);
    if (!texture)
        return fail("cannot draw on");
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_ShowWindow(window);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    return nullptr;
}
