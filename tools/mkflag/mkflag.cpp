// flagwave-mkflag: turns a picture into the flag.bmp that the demo waves.
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/common/flag_bmp.h"
#include "tools/mkflag/convert.h"
#include "tools/mkflag/mkflag_args.h"
#include "tools/mkflag/preview.h"

static int failed(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Says why, on the error stream, and gives the status for bad input.
static int failed(const char* format, ...)
{
    fputs("flagwave-mkflag: ", stderr);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
    return 1;
}

// Whether path may be written, so that a refusal comes before any work.
// A folder that is missing or locked is found out by the write itself.
static bool may_write(const char* path, bool force)
{
    struct stat info;
    if (stat(path, &info) != 0)
        return true;
    if (S_ISDIR(info.st_mode)) {
        failed("cannot write %s: %s", path, strerror(EISDIR));
        return false;
    }
    if (!force) {
        failed("%s already exists: give --force to replace it", path);
        return false;
    }
    return true;
}

static void report(const mkflag_options* options, const two_tone_result* result)
{
    printf("wrote %s%s%s: threshold %d%s%s, %.1f%% foreground\n", options->output,
           options->preview ? " and " : "", options->preview ? options->preview : "",
           result->threshold, options->threshold == automatic_threshold ? " (Otsu)" : "",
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
    switch (parse_mkflag_args(argc, argv, &options, why, sizeof why)) {
    case parse_help:
        fputs(mkflag_usage, stdout);
        return 0;
    case parse_version:
        puts("flagwave-mkflag " FLAGWAVE_VERSION);
        return 0;
    case parse_bad:
        fprintf(stderr, "flagwave-mkflag: %s\n%s", why, mkflag_usage);
        return 2;
    case parse_ok:
        break;
    }
    if (!may_write(options.output, options.force)
        || (options.preview && !may_write(options.preview, options.force)))
        return 1;

    static uint8_t pixels[flag_pixels];
    two_tone_result result;
    if (!convert_picture(&options, pixels, &result, why, sizeof why))
        return failed("%s", why);
    if (!write_flag_bmp(options.output, pixels, options.force)) {
        if (errno == EEXIST)
            return failed("%s already exists: give --force to replace it", options.output);
        return failed("cannot write %s: %s", options.output, strerror(errno));
    }
    // Drawn from the file just written, so it shows what the demo will.
    if (options.preview
        && !write_preview(options.output, options.preview, options.force, why, sizeof why)) {
        unlink(options.output);
        return failed("cannot write %s: %s; %s was not kept either", options.preview, why,
                      options.output);
    }
    report(&options, &result);
    return 0;
}
