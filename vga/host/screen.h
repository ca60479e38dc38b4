// The host's screen: video memory, the one display that shows it, and
// listening to that display. The mode set opens the display and the one
// to text mode closes it; the present copies the frame, hands it to the
// display and waits, listening, until the next is due; the key test and
// the key wait listen for keys; a picture the display lost is shown again.
#pragma once

#include <stdint.h>

#include "vga/back_buffer.h"

extern uint8_t video_memory[screen_bytes];  // what the display shows
extern uint8_t* back_buffer;                // the frame being drawn
