// A real program run to its end, with its exit status and what it wrote.
#pragma once

#include <string>
#include <vector>

struct run_result {
    int status;  // exit status, 128 + the signal that ended it, or -1
    std::string out, err;
};

// Runs program (looked up on PATH if it has no slash) with these arguments
// in folder, and waits for it. Its input comes through a pipe with the
// bytes of input, or from /dev/null without.
run_result run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder, const std::string* input = nullptr);
