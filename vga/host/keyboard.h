// The keystroke queue that the host displays fill, as the BIOS's buffer.
#pragma once

#include <stdint.h>

constexpr int key_queue_size = 16;

// Queues one keystroke; false, and nothing changed, when the queue is full.
bool push_key(uint16_t code);

void clear_keys();
