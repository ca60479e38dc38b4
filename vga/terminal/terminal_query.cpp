/*
 * Asks the terminal a fixed set of questions and sorts what comes back into answers and typed
 * keys. Bytes go one at a time through a state machine held in reply_reader, so a reply may be
 * split between reads at any point. A finished sequence is parsed from body into answers or, when
 * it is no reply, put back among the keys. start_replies must come before any bytes; ask_terminal
 * calls it itself. The waiting loops stop on the fence, and finish_reply then settles a sequence
 * still open.
 */
#include "vga/terminal/terminal_query.h"

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "vga/display/clock.h"

constexpr uint8_t escape = 0x1B;
constexpr uint8_t bell = 0x07;

// XTVERSION, the kitty graphics question (a one-pixel image it is asked to
// check, not to keep), XTSMGRAPHICS for sixel's colour registers and its
// largest image, the cell's size in pixels, and then the fence.
const char terminal_query[] = "\x1B[>0q"
                              "\x1B_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1B\\"
                              "\x1B[?1;1;0S"
                              "\x1B[?2;1;0S"
                              "\x1B[16t"
                              "\x1B[c";
// Leaves out the array's terminating NUL, which must not be sent.
const size_t terminal_query_size = sizeof terminal_query - 1;

static void keep_key(reply_reader* reader, uint8_t byte)
{
    // Once keys is full the earliest bytes are the ones kept.
    if (reader->key_count < max_query_keys)
        reader->keys[reader->key_count++] = byte;
}

static void keep_key_bytes(reply_reader* reader, const char* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        keep_key(reader, uint8_t(bytes[i]));
}

// Up to max numbers separated by ';' from text; how many there were. An
// empty one counts as 0; anything else ends the list.
static int numbers_in(const char* text, int* numbers, int max)
{
    int count = 0;
    while (count < max) {
        char* end;
        long value = strtol(text, &end, 10);
        // strtol gives LONG_MAX on overflow, so a number too long for it is refused here too;
        // those read before it still count.
        if (value < 0 || value > 1000000)
            return count;
        numbers[count++] = int(value);
        // "6;;10" gives 6, 0 and 10: strtol finds no digits before the second ';', returns 0 and
        // leaves end on it.
        if (*end != ';')
            return count;
        text = end + 1;
    }
    return count;
}

// XTSMGRAPHICS: item; status; values. Status 0 is success.
static void read_graphics_attributes(terminal_answers* answers, const char* parameters)
{
    int numbers[4] = {};
    int count = numbers_in(parameters, numbers, 4);
    // "1;0;256" sets 256 registers; with any other status the field stays as it was.
    if (count >= 3 && numbers[0] == 1 && numbers[1] == 0)
        answers->colour_registers = numbers[2];
    if (count >= 4 && numbers[0] == 2 && numbers[1] == 0) {
        answers->sixel_width = numbers[2];
        answers->sixel_height = numbers[3];
    }
}

// The device class, then the features it has; 4 is sixel.
static void read_device_attributes(terminal_answers* answers, const char* parameters)
{
    int numbers[32] = {};
    int count = numbers_in(parameters, numbers, 32);
    // Starts at 1 because numbers[0] is the class: "62;4;22" finds sixel at index 1.
    for (int i = 1; i < count; ++i)
        if (numbers[i] == 4)
            answers->sixel = true;
    // Set whatever the list holds, since it is the reply's arrival that ends the waiting loops.
    answers->fenced = true;
}

// A control sequence from the terminal is a reply when it is one of those
// asked for; any other (an arrow, a function key) was typed.
static bool read_control(reply_reader* reader, char final)
{
    const char* body = reader->body;
    terminal_answers* answers = &reader->answers;
    if (body[0] == '?' && final == 'S') {
        read_graphics_attributes(answers, body + 1);
        return true;
    }
    if (body[0] == '?' && final == 'c') {
        read_device_attributes(answers, body + 1);
        return true;
    }
    // No key ends in 't' either.
    if (final == 't') {
        int numbers[3] = {};
        // "6;20;10" is a cell 20 high and 10 wide: the height comes first. Any other report ending
        // in 't' is swallowed without being stored.
        if (numbers_in(body, numbers, 3) == 3 && numbers[0] == 6) {
            answers->cell_height = numbers[1];
            answers->cell_width = numbers[2];
        }
        return true;
    }
    // Other private ones (secondary attributes, say) are replies too: no
    // key sends them.
    return body[0] == '?' || body[0] == '>' || body[0] == '=';
}

// "Gi=31;OK", or the same id with an error instead of OK.
static void read_kitty_reply(terminal_answers* answers, const char* body)
{
    if (body[0] != 'G')
        return;
    const char* message = strchr(body, ';');
    if (!message)
        return;
    bool ours = false;
    // A key counts only at the start or after a comma, so that the tail of a longer one is not
    // taken for it. In "Gi=31;OK" the match is at body + 1, and atoi stops at the ';' with 31.
    for (const char* key = body + 1; key < message; ++key)
        if ((key == body + 1 || key[-1] == ',') && strncmp(key, "i=", 2) == 0)
            ours = atoi(key + 2) == kitty_query_id;
    if (ours)
        answers->kitty_graphics = strcmp(message + 1, "OK") == 0;
}

// Runs once the string terminator has come. Other kinds of string are dropped here, having been
// gathered only to keep their bytes out of the keys.
static void read_string(reply_reader* reader)
{
    if (reader->introducer == 'P' && strncmp(reader->body, ">|", 2) == 0) {
        // strncpy writes no terminator when the text fills all max_version_bytes, hence the one
        // set after it.
        strncpy(reader->answers.version, reader->body + 2, max_version_bytes);
        reader->answers.version[max_version_bytes] = '\0';
    } else if (reader->introducer == '_') {
        read_kitty_reply(&reader->answers, reader->body);
    }
}

static void add_to_body(reply_reader* reader, uint8_t byte)
{
    // Keeps room for the terminator, so body is a C string after each byte, of at most 127
    // characters. Later bytes are dropped, but the state machine still follows the sequence to its
    // end.
    if (reader->body_size + 1 < sizeof reader->body) {
        reader->body[reader->body_size++] = char(byte);
        reader->body[reader->body_size] = '\0';
    }
}

static void begin_sequence(reply_reader* reader, uint8_t introducer)
{
    reader->introducer = introducer;
    reader->body_size = 0;
    reader->body[0] = '\0';
    reader->state = introducer == '[' ? in_control : in_string;
}

void start_replies(reply_reader* reader)
{
    // Clears the kept keys as well, so they must be taken out before a reader is started again.
    memset(reader, 0, sizeof *reader);
    reader->state = in_text;
}

static void read_reply_byte(reply_reader* reader, uint8_t byte)
{
    switch (reader->state) {
    case in_text:
        if (byte == escape)
            reader->state = after_escape;
        else
            keep_key(reader, byte);
        return;
    case after_escape:
        if (byte == '[' || byte == 'P' || byte == '_' || byte == ']' || byte == '^' || byte == 'X') {
            begin_sequence(reader, byte);
        } else if (byte == escape) {
            // The state stays after_escape for the second one: ESC ESC [ A keeps an Escape, then
            // the arrow's three bytes.
            keep_key(reader, escape);  // Escape alone, and another sequence begins
        } else {
            keep_key(reader, escape);  // Alt with a key
            keep_key(reader, byte);
            reader->state = in_text;
        }
        return;
    case in_control:
        // A byte in this range ends the sequence. ESC [ 1 ; 5 C ends at 'C' with "1;5" in body, is
        // no reply, and goes to the keys as the same six bytes.
        if (byte >= 0x40 && byte <= 0x7E) {
            reader->state = in_text;
            if (!read_control(reader, char(byte))) {
                keep_key(reader, escape);
                keep_key(reader, '[');
                keep_key_bytes(reader, reader->body, reader->body_size);
                keep_key(reader, byte);
            }
        } else {
            add_to_body(reader, byte);
        }
        return;
    case in_string:
        if (byte == escape) {
            // This may be the first half of the terminator, ESC \, so the next byte decides.
            reader->state = in_string_escape;
        } else if (byte == bell && reader->introducer == ']') {
            reader->state = in_text;
        } else {
            add_to_body(reader, byte);
        }
        return;
    case in_string_escape:
        if (byte == '\\') {
            reader->state = in_text;
            read_string(reader);
        } else {
            // A string cut short by another sequence: it counts for nothing.
            reader->state = after_escape;
            // The escape is already consumed, so this byte is handled again as the one after it.
            // The recursion is one level deep, since after_escape makes no such call.
            read_reply_byte(reader, byte);
        }
        return;
    }
}

void read_replies(reply_reader* reader, const uint8_t* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        read_reply_byte(reader, bytes[i]);
}

void end_replies(reply_reader* reader)
{
    // The bytes go back in the order they came: escape, introducer, body, then an escape that
    // might have begun a terminator. Alt with P, left alone, gives ESC P.
    if (reader->state != in_text)
        keep_key(reader, escape);
    if (reader->state != in_text && reader->state != after_escape) {
        keep_key(reader, reader->introducer);
        keep_key_bytes(reader, reader->body, reader->body_size);
    }
    if (reader->state == in_string_escape)
        keep_key(reader, escape);
    reader->state = in_text;
}

bool reply_begun(const reply_reader& reader)
{
    return reader.state != in_text;
}

void finish_reply(int in, reply_reader* reader)
{
    while (reply_begun(*reader)) {
        pollfd fd = {in, POLLIN, 0};
        // Chosen anew for each byte, so it limits the gap between bytes and not the length of the
        // whole reply.
        int pause = reader->state == after_escape ? keystroke_pause_ms : reply_pause_ms;
        uint8_t byte;
        if (poll(&fd, 1, pause) != 1 || !(fd.revents & POLLIN) || read(in, &byte, 1) != 1)
            break;
        read_replies(reader, &byte, 1);
    }
    end_replies(reader);
}

static int64_t now_ms()
{
    return clock_now_ns() / 1000000;
}

void await_fence(int in, reply_reader* reader, int most_ms)
{
    int64_t deadline = now_ms() + most_ms;
    while (!reader->answers.fenced) {
        // Reckoned again on each turn, so bytes that trickle in do not extend the loop past
        // most_ms.
        int64_t left = deadline - now_ms();
        pollfd fd = {in, POLLIN, 0};
        if (left <= 0 || poll(&fd, 1, int(left)) <= 0 || !(fd.revents & POLLIN))
            break;
        uint8_t bytes[256];
        ssize_t count = read(in, bytes, sizeof bytes);
        if (count <= 0)
            break;
        read_replies(reader, bytes, size_t(count));
    }
    if (reply_begun(*reader))
        finish_reply(in, reader);
}

query_end ask_terminal(int in, int out, int wake_fd, reply_reader* reader, size_t* sent)
{
    start_replies(reader);
    *sent = 0;
    int64_t deadline = now_ms() + query_timeout_ms;
    bool key_cut_short = false;
    while (!reader->answers.fenced) {
        int64_t left = deadline - now_ms();
        if (left <= 0) {
            finish_reply(in, reader);
            return query_timed_out;
        }
        // Once all is sent, room is no longer polled for, or poll would return at once on each
        // turn; errors on out are still reported.
        bool asking = *sent < terminal_query_size;
        pollfd fds[3] = {{in, POLLIN, 0},
                         {out, short(asking ? POLLOUT : 0), 0},
                         {wake_fd, POLLIN, 0}};
        int ready = poll(fds, wake_fd >= 0 ? 3 : 2, int(left));
        if (ready < 0 && errno != EINTR)
            return query_failed;
        if (ready <= 0)
            continue;
        // Looked at before any reading or writing, so a wake wins even when replies are ready too.
        if (wake_fd >= 0 && fds[2].revents)
            return query_woken;
        if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))
            return query_failed;
        if (fds[1].revents & POLLOUT) {
            ssize_t written = write(out, terminal_query + *sent, terminal_query_size - *sent);
            if (written > 0)
                *sent += size_t(written);
            else if (written < 0 && errno != EAGAIN && errno != EINTR)
                return query_failed;
        }
        if (fds[0].revents & POLLIN) {
            uint8_t bytes[256];
            ssize_t count = read(in, bytes, sizeof bytes);
            if (count > 0)
                read_replies(reader, bytes, size_t(count));
            else if (count == 0 || (errno != EAGAIN && errno != EINTR))
                return query_failed;
        } else if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            return query_failed;
        }
        // Only the first key moves the deadline, and only to an earlier time: a key at 300 ms ends
        // the wait at 400, one at 950 leaves it at 1000.
        if (reader->key_count > 0 && !key_cut_short) {
            key_cut_short = true;
            int64_t soon = now_ms() + query_after_key_ms;
            if (soon < deadline)
                deadline = soon;
        }
    }
    // The read that brought the fence may also have brought the start of another sequence.
    finish_reply(in, reader);
    return query_answered;
}
