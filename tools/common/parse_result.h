// What reading a tool's command line came to.
#pragma once

enum parse_result { parse_ok, parse_help, parse_bad };

constexpr int go_on = -1;  // from ending_status: the command line is good

// What a tool's main does with it: for help, the usage on the output
// stream and status 0; for a bad line, the reason (why) and the usage on
// the error stream, after the tool's name, and status 2; else go_on.
int ending_status(parse_result result, const char* tool, const char* why, const char* usage);
