/*
 * Picks a decoder by the file's first bytes, lets it feed rows to a resampler, then turns the
 * finished samples into two tones. Once a signature matches, that decoder's answer is final;
 * GdkPixbuf gets only what neither the table nor the HEIF check claims.
 */
#include "tools/mkflag/convert.h"

#include <stdio.h>
#include <string.h>

#include "tools/mkflag/decoders.h"

// A format known by the bytes it starts with, and its decoder.
struct signature {
    const char* bytes;
    size_t length;
    size_t at;  // where in the file they stand: WebP's after "RIFF" and a length
    bool (*decode)(picture_input* in, flag_resampler* out, char* why, int why_size);
};

// Lengths are given because the TIFF entries contain a zero byte, where strlen would stop short.
static const signature signatures[] = {
    {"\x89PNG\r\n\x1a\n", 8, 0, decode_png}, {"\xFF\xD8\xFF", 3, 0, decode_jpeg},
    {"GIF87a", 6, 0, decode_gif},            {"GIF89a", 6, 0, decode_gif},
    {"WEBP", 4, 8, decode_webp},             {"II*\0", 4, 0, decode_tiff},
    {"MM\0*", 4, 0, decode_tiff},            {"II+\0", 4, 0, decode_tiff},
    {"MM\0+", 4, 0, decode_tiff},
};

static bool decode(picture_input* in, flag_resampler* out, char* why, int why_size)
{
    // The length test keeps memcmp inside the bytes held: WebP needs a head of at least 8 + 4 =
    // 12.
    for (const signature& known : signatures)
        if (in->head_length >= known.at + known.length
            && memcmp(in->head + known.at, known.bytes, known.length) == 0)
            return known.decode(in, out, why, why_size);
    if (looks_like_heif(in->head, in->head_length))
        return decode_heif(in, out, why, why_size);
    bool not_a_picture;
    if (decode_with_gdk_pixbuf(in, out, &not_a_picture, why, why_size))
        return true;
    // For other failures the decoder has already put its own reason in why.
    if (not_a_picture)
        snprintf(why, size_t(why_size), "%s is not a picture in a format flagwave-mkflag reads"
                 " (PNG, JPEG, GIF, WebP, HEIF, AVIF, TIFF, BMP, TGA, SVG, ...)", in->name);
    return false;
}

bool convert_picture(const mkflag_options* options, uint8_t pixels[flag_pixels],
                     two_tone_result* result, char* why, int why_size)
{
    picture_input in;
    if (!open_picture_input(&in, options->input, why, why_size))
        return false;
    // Static, so calls share it and must not overlap. The fit is set before decoding because
    // decoders start the resampler themselves.
    static flag_resampler resampler;
    resampler.fit = options->fit;
    bool decoded = decode(&in, &resampler, why, why_size);
    close_picture_input(&in);
    // Failing here leaves pixels and result untouched.
    if (!decoded)
        return false;
    static flag_samples samples;
    finish_resample(&resampler, &samples);
    *result = make_two_tone(&samples, options->threshold, options->invert, pixels);
    return true;
}
