// The keystroke queue that the host fills with what its display hears, as
// the BIOS's buffer. Only the queue: the screen listens and fills it.
#pragma once

#include <stdint.h>

constexpr int key_queue_size = 16;

// What is queued when a display is asked to end rather than sent a key:
// the window closed, the terminal gone, or a signal to end.
constexpr uint16_t end_keystroke = 0;

// Queues one keystroke; false, and nothing changed, when the queue is full.
bool push_key(uint16_t code);

// Whether a keystroke is queued.
bool keys_queued();

// Takes the oldest keystroke into *code; false, and nothing taken, when
// none is queued.
bool take_key(uint16_t* code);
