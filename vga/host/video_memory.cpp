/*
 * Copies the back buffer to video memory first, since show takes no frame and the display reads it
 * from there.
 */
#include "vga/host/video_memory.h"

#include <string.h>

#include "vga/host/display.h"
#include "vga/host/pacing.h"
#include "vga/vga.h"

uint8_t video_memory[screen_bytes];

void present_back_buffer()
{
    memcpy(video_memory, back_buffer, screen_bytes);
    if (display) {
        display->show();
        pace_frame();
    }
}
