// flagwave-mkflag: turns a picture into the flag.bmp that the demo waves.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "tools/common/atomic_file.h"
#include "tools/common/flag_bmp.h"
#include "tools/common/output_path.h"
#include "tools/mkflag/convert.h"
#include "tools/mkflag/mkflag_options.h"
#include "tools/mkflag/preview.h"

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
        say_error("cannot write %s: %s; %s was not written either", output_name(options.preview),
                  why, output_name(options.output));
        return false;
    }
    if (!write_atomic(&flag, options.output, flag_file, flag_file_size, options.force)
        || !commit_atomic(&flag)) {
        say_cannot_write(options.output, errno);
        abandon_atomic(&preview);
        return false;
    }
    if (options.preview && !commit_atomic(&preview)) {
        say_error("cannot write %s: %s; %s is written", output_name(options.preview),
                  strerror(errno), output_name(options.output));
        return false;
    }
    return true;
}

// Said on the output stream, unless the flag or the preview goes there.
static void report(const mkflag_options& options, const two_tone_result& result,
                   bool output_taken)
{
    char line[160];
    describe_two_tone(result, options.threshold == automatic_threshold, options.invert, line,
                      sizeof line);
    fprintf(output_taken ? stderr : stdout, "wrote %s%s%s: %s\n", output_name(options.output),
            options.preview ? " and " : "", options.preview ? output_name(options.preview) : "",
            line);
    if (const char* warning = one_tone_warning(result))
        say_error("warning: %s; try --threshold%s", warning,
                  options.invert ? " or leave out --invert" : "");
}

int main(int argc, char** argv)
{
    mkflag_options options;
    int status;
    if (!read_command_line(mkflag_command_line, argc, argv, &options, &status))
        return status;
    // Never over the picture, nor one over the other.
    const char* outputs[] = {options.output, options.preview};
    if (!outputs_stand_apart(options.input, "the picture", outputs, options.preview ? 2 : 1,
                             options.force, "the preview and the flag"))
        return 1;
    bool output_taken = reaches_standard_output(options.output)
                     || (options.preview && reaches_standard_output(options.preview));

    static uint8_t pixels[flag_pixels];
    two_tone_result result;
    char why[512];
    if (!convert_picture(&options, pixels, &result, why, sizeof why)) {
        say_error("%s", why);
        return 1;
    }
    if (!write_outputs(options, pixels))
        return 1;
    report(options, result, output_taken);
    return 0;
}
