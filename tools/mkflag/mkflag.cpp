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

// Whether the outputs may be written: never over the picture, nor one over
// the other, whatever names or links lead there (links to files not made
// yet too) and whatever --force says. False once it has said why.
static bool outputs_allowed(const mkflag_options& options)
{
    destination picture, flag, preview;
    bool picture_known = find_input(options.input, &picture);
    bool flag_known = find_output(options.output, &flag);
    bool preview_known = options.preview && find_output(options.preview, &preview);
    const char* over_picture = picture_known && flag_known && same_place(flag, picture)
                             ? options.output
                             : picture_known && preview_known && same_place(preview, picture)
                             ? options.preview
                             : nullptr;
    if (over_picture) {
        say_error("cannot write %s: it is the picture being read", output_name(over_picture));
        return false;
    }
    if (flag_known && preview_known && same_place(flag, preview)) {
        say_error("cannot write %s: it is %s too, and the preview and the flag cannot be the same"
                  " file", output_name(options.preview), output_name(options.output));
        return false;
    }
    return !refuse_unless_writable(options.output, options.force)
        && !(options.preview && refuse_unless_writable(options.preview, options.force));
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

// Whether path is where the standard output goes, by any name.
static bool is_standard_output(const char* path)
{
    destination place, standard_output;
    return path
        && (strcmp(path, "-") == 0
            || (find_output(path, &place) && find_output("-", &standard_output)
                && same_place(place, standard_output)));
}

// Said on the output stream, unless the flag or the preview goes there.
static void report(const mkflag_options& options, const two_tone_result& result,
                   bool output_taken)
{
    fprintf(output_taken ? stderr : stdout, "wrote %s%s%s: threshold %d%s%s, %.1f%% foreground\n",
            output_name(options.output), options.preview ? " and " : "",
            options.preview ? output_name(options.preview) : "", result.threshold,
            options.threshold == automatic_threshold ? " (Otsu)" : "",
            options.invert ? ", inverted" : "", 100.0 * result.foreground / flag_pixels);
    if (result.foreground == 0 || result.foreground == flag_pixels)
        say_error("warning: the flag is all %s, so it will wave as plain %s; try --threshold%s",
                  result.foreground ? "foreground" : "background",
                  result.foreground ? "grey" : "red",
                  options.invert ? " or leave out --invert" : "");
}

int main(int argc, char** argv)
{
    mkflag_options options;
    int status;
    if (!read_command_line(mkflag_command_line, argc, argv, &options, &status))
        return status;
    if (!outputs_allowed(options))
        return 1;
    bool output_taken = is_standard_output(options.output) || is_standard_output(options.preview);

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
