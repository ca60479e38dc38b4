#include "vga/window/window.h"

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

#include "vga/host/dac.h"
#include "vga/host/keyboard.h"
#include "vga/host/video_memory.h"
#include "vga/display/viewport.h"
#include "vga/window/window_keys.h"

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

static void take_event(const SDL_Event& event)
{
    if (event.type == SDL_QUIT)
        push_key(end_keystroke);
    else if (event.type == SDL_KEYDOWN && makes_keystroke(event.key.keysym.scancode))
        push_key(uint16_t(event.key.keysym.scancode));
}

static void poll_window()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        take_event(event);
}

static void wait_window()
{
    SDL_Event event;
    if (SDL_WaitEvent(&event))
        take_event(event);
    poll_window();
}

static void show_window()
{
    void* pixels;
    int pitch;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        expand_frame(video_memory, dac_colours(), static_cast<uint32_t*>(pixels), pitch);
        SDL_UnlockTexture(texture);
    }
    int width, height;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    picture_rect place = fit_picture(width, height);
    SDL_Rect target = {place.x, place.y, place.w, place.h};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
}

const display_ops window_display = {close_window, show_window, poll_window, wait_window, nullptr};

static const char* fail(const char* what)
{
    snprintf(failure, sizeof failure, "%s: %s", what, SDL_GetError());
    close_window();
    return failure;
}

// Unless the user names SDL's driver, only those that show something:
// not the offscreen and dummy ones, which SDL falls back to when nothing
// else works, nor Wayland without a compositor, whose probe prints an error.
static void choose_video_drivers()
{
    if (getenv("SDL_VIDEODRIVER"))
        return;
    const char* drivers = getenv("WAYLAND_DISPLAY") ? "x11,wayland,KMSDRM" : "x11,KMSDRM";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
}

const char* open_window(int fps)
{
    choose_video_drivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail("no video");
    window = SDL_CreateWindow("flagwave", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              window_width, window_height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window)
        return fail("no window");
    // Vsync keeps the picture from tearing; unpaced runs go as fast as they can.
    renderer = SDL_CreateRenderer(window, -1, fps > 0 ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!renderer)
        return fail("no renderer");
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                screen_width, screen_height);
    if (!texture)
        return fail("no texture");
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    show_window();
    return nullptr;
}
