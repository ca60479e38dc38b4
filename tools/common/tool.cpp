/*
 * Words a tool's errors and vets its outputs before work starts. outputs_stand_apart resolves
 * names to places and compares them, then passes each output to refuse_unless_writable, which gets
 * an errno from classify_target and has say_cannot_write explain it. Messages go to the error
 * stream, so they never mix with an output sent to the standard output.
 */
#include "tools/common/tool.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include "tools/common/output_path.h"

void say_error(const char* format, ...)
{
    // The name the host's fatal_error gives too.
    fprintf(stderr, "%s: ", program_invocation_short_name);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
}

void say_cannot_write(const char* path, int error, const char* why)
{
    // A nonzero error wins over why, which is used only when error is 0.
    if (error == EEXIST)
        say_error("%s already exists: give --force to replace it", output_name(path));
    else
        say_error("cannot write %s: %s", output_name(path), error || !why ? strerror(error) : why);
}

bool refuse_unless_writable(const char* path, bool replace)
{
    // classify_target would accept a terminal as a target written in place, so it is turned away
    // here first.
    if (isatty(STDOUT_FILENO) && reaches_standard_output(path)) {
        say_error("will not write to a terminal: send the standard output to a file or a pipe");
        return true;
    }
    target_kind kind;
    struct stat info;
    int refusal = classify_target(path, replace, &kind, &info);
    if (refusal)
        say_cannot_write(path, refusal);
    return refusal != 0;
}

bool outputs_stand_apart(const char* input, const char* input_is, const char* const* outputs,
                         int count, bool replace, const char* outputs_are)
{
    destination read;
    bool input_known = find_input(input, &read);
    // Where a place cannot be told, writing there fails and says why.
    struct found {
        bool known;
        destination place;
    };
    std::vector<found> places(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        found& at = places[size_t(k)];
        at.known = find_output(outputs[k], &at.place);
        if (at.known && input_known && same_place(at.place, read)) {
            say_error("cannot write %s: it is %s being read", output_name(outputs[k]), input_is);
            return false;
        }
    }
    for (int k = 0; k < count; ++k) {
        // With j below k each pair is compared once: three outputs give (1,0), (2,0) and (2,1).
        for (int j = 0; j < k; ++j) {
            const found &one = places[size_t(j)], &other = places[size_t(k)];
            if (!one.known || !other.known || !same_place(one.place, other.place))
                continue;
            say_error("cannot write %s: it is %s too, and %s cannot be the same file",
                      output_name(outputs[k]), output_name(outputs[j]), outputs_are);
            return false;
        }
    }
    // This comes last because, without replace, an output that is also the input would otherwise
    // be refused as already existing, with advice to give --force.
    for (int k = 0; k < count; ++k)
        if (refuse_unless_writable(outputs[k], replace))
            return false;
    return true;
}

const char* output_name(const char* path)
{
    return names_standard_stream(path) ? "standard output" : path;
}

const char* input_name(const char* path)
{
    return names_standard_stream(path) ? "standard input" : path;
}
