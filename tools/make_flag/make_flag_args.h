// flagwave-make-flag's command line.
#pragma once

#include "tools/common/parse_result.h"

struct make_flag_options {
    const char* output = nullptr;
    bool force = false;
};

// On parse_bad, why says what was wrong.
parse_result parse_make_flag_args(int argc, const char* const* argv, make_flag_options* options,
                                  char* why, int why_size);

extern const char make_flag_usage[];
