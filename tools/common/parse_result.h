// What reading a tool's command line came to.
#pragma once

enum parse_result { parse_ok, parse_help, parse_version, parse_bad };
