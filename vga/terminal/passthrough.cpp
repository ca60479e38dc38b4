/*
 * Finds from the environment which multiplexer is in between, and wraps bytes in the strings it
 * passes on. wrap_for picks the wrapper; tmux gets one string however long the input, GNU screen a
 * run of short ones.
 */
#include "vga/terminal/passthrough.h"

#include <stdlib.h>
#include <string.h>

multiplexer multiplexer_from_environment()
{
    const char* tmux = getenv("TMUX");
    // Tested before TERM, which often begins with "screen" inside tmux too; an empty variable
    // counts as unset.
    if (tmux && *tmux)
        return multiplexer_tmux;
    const char* sty = getenv("STY");
    const char* term = getenv("TERM");
    if ((sty && *sty) || (term && strncmp(term, "screen", 6) == 0))
        return multiplexer_screen;
    return multiplexer_none;
}

static void append(std::vector<char>* out, const char* text)
{
    out->insert(out->end(), text, text + strlen(text));
}

void wrap_for_tmux(const char* bytes, size_t size, std::vector<char>* out)
{
    append(out, "\x1BPtmux;");
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] == '\x1B')
            out->push_back('\x1B');
        out->push_back(bytes[i]);
    }
    append(out, "\x1B\\");
}

void wrap_for_screen(const char* bytes, size_t size, std::vector<char>* out)
{
    for (size_t at = 0; at < size;) {
        size_t end = size - at > screen_string_bytes ? at + screen_string_bytes : size;
        // Lowering end also stops the search, at the first terminator: its escape ends this string
        // and its backslash starts the next.
        for (size_t i = at; i + 1 < end; ++i)
            if (bytes[i] == '\x1B' && bytes[i + 1] == '\\')
                end = i + 1;
        append(out, "\x1BP");
        out->insert(out->end(), bytes + at, bytes + end);
        append(out, "\x1B\\");
        at = end;
    }
}

void wrap_for(multiplexer through, const char* bytes, size_t size, std::vector<char>* out)
{
    if (through == multiplexer_tmux)
        wrap_for_tmux(bytes, size, out);
    else if (through == multiplexer_screen)
        wrap_for_screen(bytes, size, out);
    else
        out->insert(out->end(), bytes, bytes + size);
}
