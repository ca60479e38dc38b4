// What the host stand-in keeps of the VGA: the frame on screen and the
// buffer it is copied from.
#pragma once

#include <stdint.h>

#include "vga/back_buffer.h"

extern uint8_t video_memory[screen_bytes];  // what the display shows
extern uint8_t* back_buffer;                // the frame being drawn
