// What the terminal can show, found by asking it once at the start: its
// name and version, whether it speaks the kitty graphics protocol, sixel
// and its limits, and the size of a cell in pixels. Device attributes go
// last: every terminal answers them, so their reply is the fence after
// which nothing more is owed. A reply is a reply whenever it comes, late
// or out of order, for the whole run: none is ever taken for a key.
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
// waiting for the rest of the replies; and as long at the end of the run
// for replies still owed, lest the shell read them.
constexpr int query_after_key_ms = 100;
// The bytes of one keystroke come closer together than this.
constexpr int keystroke_pause_ms = 50;
// The bytes of one reply come closer together than this: a sequence begun
// and then left this long was typed (Alt and a key, say).
constexpr int reply_pause_ms = 250;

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
// the Escape key, and a sequence begun but not ended was typed.
void end_replies(reply_reader* reader);

// Whether a reply, or an escape that may begin one, has begun and not ended.
bool reply_begun(const reply_reader& reader);

// Reads on from in, byte by byte, while a reply has begun, until it ends
// or none comes for reply_pause_ms (keystroke_pause_ms after an escape
// alone); then
// ends what is left as end_replies does.
void finish_reply(int in, reply_reader* reader);

// Reads replies from in until the fence has come or most_ms have passed;
// a key typed meanwhile is kept in reader's keys.
void await_fence(int in, reply_reader* reader, int most_ms);

enum query_end {
    query_answered,   // the fence came
    query_timed_out,  // it did not, within query_timeout_ms
    query_woken,      // wake_fd became readable first
    query_failed      // the terminal cannot be read or written
};

// Asks the terminal on in and out, whose settings must already deliver
// bytes as they come without echoing them, and reads the replies into
// reader until the fence, the timeout, or wake_fd (when not -1) wakes it.
// *sent: how much of the question went out. reader goes on reading the
// replies that come after, with read_replies or read_keystroke.
query_end ask_terminal(int in, int out, int wake_fd, reply_reader* reader, size_t* sent);
