// flagwave-mkflag: turns a picture into the flag.bmp that the demo waves.
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "tools/common/atomic_file.h"
#include "tools/common/flag_bmp.h"
#include "tools/common/may_write.h"
#include "tools/common/same_file.h"
#include "tools/mkflag/convert.h"
#include "tools/mkflag/mkflag_args.h"
#include "tools/mkflag/preview.h"

constexpr char tool[] = "flagwave-mkflag";

static int failed(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Says why, on the error stream, and gives the status for bad input.
static int failed(const char* format, ...)
{
    fprintf(stderr, "%s: ", tool);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
    return 1;
}

// Whether the outputs may be written: never over the picture, nor one over
// the other, whatever names or links lead there and whatever --force says.
static bool outputs_allowed(const mkflag_options& options)
{
    const char* outputs[] = {options.output, options.preview};
    // "-" is whatever file or pipe standard input was given.
    const char* picture = strcmp(options.input, "-") == 0 ? "/dev/stdin" : options.input;
    for (const char* output : outputs) {
        if (output && same_file(output, picture)) {
            failed("cannot write %s: it is the picture being read", output);
            return false;
        }
    }
    if (options.preview && same_file(options.preview, options.output)) {
        failed("cannot write %s: it is %s too, and the preview and the flag cannot be the same file",
               options.preview, options.output);
        return false;
    }
    return may_write(tool, options.output, options.force)
        && (!options.preview || may_write(tool, options.preview, options.force));
}

// The flag and its preview, each written whole before either is put in
// place, so that a failure leaves neither. False once it has said why.
static bool write_outputs(const mkflag_options& options, const uint8_t* pixels)
{
    static uint8_t flag_file[flag_file_size];
    encode_flag_bmp(pixels, flag_file);
    char why[512];
    atomic_file preview = {}, flag;
    if (options.preview
        && !write_preview(flag_file, options.preview, options.force, &preview, why, sizeof why)) {
        failed("cannot write %s: %s; %s was not written either", options.preview, why,
               options.output);
        return false;
    }
    if (!write_atomic(&flag, options.output, flag_file, flag_file_size, options.force)
        || !commit_atomic(&flag)) {
        say_cannot_write(tool, options.output, errno);
        abandon_atomic(&preview);
        return false;
    }
    if (options.preview && !commit_atomic(&preview)) {
        failed("cannot write %s: %s; %s is written", options.preview, strerror(errno),
               options.output);
        return false;
    }
    return true;
}

// Said on the output stream, unless the flag or the preview went there.
static void report(const mkflag_options* options, const two_tone_result* result)
{
    bool output_taken = same_file(options->output, "/dev/stdout")
                     || (options->preview && same_file(options->preview, "/dev/stdout"));
    fprintf(output_taken ? stderr : stdout, "wrote %s%s%s: threshold %d%s%s, %.1f%% foreground\n",
            options->output, options->preview ? " and " : "",
            options->preview ? options->preview : "", result->threshold,
            options->threshold == automatic_threshold ? " (Otsu)" : "",
            options->invert ? ", inverted" : "", 100.0 * result->foreground / flag_pixels);
    if (result->foreground == 0 || result->foreground == flag_pixels)
        fprintf(stderr,
                "flagwave-mkflag: warning: the flag is all %s, so it will wave as plain %s;"
                " try --threshold%s\n",
                result->foreground ? "foreground" : "background",
                result->foreground ? "grey" : "red",
                options->invert ? " or leave out --invert" : "");
}

int main(int argc, char** argv)
{
    mkflag_options options;
    char why[512];
    parse_result parsed = parse_mkflag_args(argc, argv, &options, why, sizeof why);
    int status = ending_status(parsed, tool, why, mkflag_usage);
    if (status != go_on)
        return status;
    if (!outputs_allowed(options))
        return 1;

    static uint8_t pixels[flag_pixels];
    two_tone_result result;
    if (!convert_picture(&options, pixels, &result, why, sizeof why))
        return failed("%s", why);
    if (!write_outputs(options, pixels))
        return 1;
    report(&options, &result);
    return 0;
}
