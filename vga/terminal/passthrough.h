// The terminal multiplexer, if any, between the demo and the terminal that
// shows the picture, and its passthrough: the one way a string it does not
// know of reaches the terminal outside rather than being kept or dropped.
// GNU screen takes an application program command (kitty's) as its title.
#pragma once

#include <stddef.h>

#include <vector>

enum multiplexer { multiplexer_none, multiplexer_tmux, multiplexer_screen };

// tmux where TMUX is set; GNU screen where STY is, or TERM names screen;
// none otherwise.
multiplexer multiplexer_from_environment();

// A screen string's longest body: screen drops a longer one, and shows
// what follows it as text.
constexpr size_t screen_string_bytes = 512;

// bytes as tmux passes them through to the terminal outside: in a string
// of its own, every escape doubled. Appends to out.
void wrap_for_tmux(const char* bytes, size_t size, std::vector<char>* out);

// bytes as GNU screen passes them through: in strings of its own of at
// most screen_string_bytes, each string terminator inside cut between its
// two bytes, which no string can hold. Appends to out.
void wrap_for_screen(const char* bytes, size_t size, std::vector<char>* out);

// bytes wrapped for through, or as they are for multiplexer_none.
void wrap_for(multiplexer through, const char* bytes, size_t size, std::vector<char>* out);
