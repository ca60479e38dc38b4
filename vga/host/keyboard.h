// The keystroke queue that the host displays fill, as the BIOS's buffer.
#pragma once

#include <stdint.h>

constexpr int key_queue_size = 16;

// What a display queues when it is asked to end rather than sent a key:
// the window closed, or a signal to end.
constexpr uint16_t end_keystroke = 0;

// Queues one keystroke; false, and nothing changed, when the queue is full.
bool push_key(uint16_t code);

void clear_keys();
