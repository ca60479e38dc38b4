// The display and keyboard services the demo asks of the machine: on DOS
// the BIOS, DOS and the VGA adapter, elsewhere a stand-in that behaves alike.
#pragma once

#include <stdint.h>

constexpr uint16_t graphics_mode = 0x13;  // 320x200, 256 colours
constexpr uint16_t text_mode = 0x03;      // 80x25 colour text

// 0x13 shows video memory; 3 gives the screen back. Other modes do nothing.
void set_video_mode(uint16_t mode);

// Non-zero while a keystroke is queued. Never waits, never takes it.
int16_t key_waiting();

// Waits for one keystroke and takes it; later keystrokes stay queued.
void read_key();

// One DAC write: the index, then red, green and blue, 6 bits each.
void set_palette_entry(uint16_t index, uint16_t red, uint16_t green, uint16_t blue);

// Copies the back buffer to video memory, all 64000 bytes.
void present_back_buffer();

// Gives the screen back, reports "<program>: <message>" and ends with status 1.
[[noreturn]] void fatal_error(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
