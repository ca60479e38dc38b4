// Any command line for flagwave-export: the input is its arguments, one a
// line.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "tools/export/export_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input "a\nb" gives the arguments a and b after the program's name; an empty input gives
    // one empty argument.
    std::vector<std::string> words(1, "flagwave-export");
    words.emplace_back();
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            words.emplace_back();
        else
            words.back() += char(data[i]);
    }
    // Pointers are taken only once words is complete, because adding a word can move the strings
    // already there.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    export_options options;
    int asked;
    char why[256];
    parse_command_line(export_command_line, int(words.size()), argv.data(), &options, &asked, why,
                       sizeof why);
    return 0;
}
