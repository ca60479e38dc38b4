// What the terminal can show, found by asking it once at the start: its
// name and version, whether it speaks the kitty graphics protocol, sixel
// and its limits, and the size of a cell in pixels. Device attributes go
// last: every terminal answers them, in order, so their reply is the fence
// after which nothing more is coming.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The questions, all in one write.
extern const char terminal_query[];
extern const size_t terminal_query_size;

// The id the kitty question uses, so that its reply is known for ours.
constexpr int kitty_query_id = 31;

// A terminal that answers nothing costs this long, at most.
constexpr int query_timeout_ms = 1000;
// A key typed meanwhile ends the demo: past it, only this long is spent
// waiting for the rest of the replies.
constexpr int query_after_key_ms = 100;

constexpr size_t max_version_bytes = 64;
constexpr size_t max_query_keys = 64;

struct terminal_answers {
    bool fenced;                          // the device attributes came: all is in
    bool sixel;                           // they list sixel graphics
    bool kitty_graphics;                  // the kitty question was answered OK
    int colour_registers;                 // for sixel; 0 when not told
    int sixel_width, sixel_height;        // the largest sixel image; 0 when not told
    int cell_width, cell_height;          // in pixels; 0 when not told
    char version[max_version_bytes + 1];  // the name and version it gave, or ""
};

enum reply_state { in_text, after_escape, in_control, in_string, in_string_escape };

// The replies as they come, in any order and in pieces, with the bytes
// that belong to no reply (keys typed meanwhile) kept apart.
struct reply_reader {
    terminal_answers answers;
    uint8_t keys[max_query_keys];  // what was typed, in order; the rest is dropped
    size_t key_count;
    reply_state state;
    uint8_t introducer;            // of the sequence being read: '[', 'P', '_', ']'...
    char body[128];                // its bytes after the introducer, cut off there
    size_t body_size;
};

void start_replies(reply_reader* reader);

// Takes the next bytes from the terminal.
void read_replies(reply_reader* reader, const uint8_t* bytes, size_t size);

// Once no more will come: an escape still waiting for its next byte was
// the Escape key.
void end_replies(reply_reader* reader);

enum query_end {
    query_answered,   // the fence came
    query_timed_out,  // it did not, within query_timeout_ms
    query_woken,      // wake_fd became readable first
    query_failed      // the terminal cannot be read or written
};

// Asks the terminal on in and out, whose settings must already deliver
// bytes as they come without echoing them, and reads the replies into
// reader until the fence, the timeout, or wake_fd (when not -1) wakes it.
// *sent: how much of the question went out.
query_end ask_terminal(int in, int out, int wake_fd, reply_reader* reader, size_t* sent);
