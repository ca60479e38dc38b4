// JPEG through libjpeg-turbo, a few rows at a time. The file is read
// through a source of our own, which stops at the end of the data where
// libjpeg's would fill the rest of a cut file with grey and say nothing.
#include <setjmp.h>
#include <stdio.h>  // before jpeglib.h, which uses FILE without including it
#include <jpeglib.h>
#include <jerror.h>
#include <string.h>

#include "tools/mkflag/decoders.h"
#include "tools/mkflag/exif_orientation.h"

constexpr int rows_at_once = 16;
constexpr int exif_marker = JPEG_APP0 + 1;

// What the source and the error handler share with the decoder.
struct jpeg_reading {
    jpeg_source_mgr source;
    jpeg_error_mgr errors;
    jmp_buf back;
    picture_input* in;
    bool ran_out;  // the file ended while libjpeg wanted more
    JOCTET buffer[1 << 16];
};

static jpeg_reading* reading_of(j_common_ptr decoder)
{
    return static_cast<jpeg_reading*>(decoder->client_data);
}

static jpeg_reading* reading_of(j_decompress_ptr decoder)
{
    return reading_of(reinterpret_cast<j_common_ptr>(decoder));
}

static void start_source(j_decompress_ptr) {}
static void end_source(j_decompress_ptr) {}

static boolean fill_buffer(j_decompress_ptr decoder)
{
    jpeg_reading* reading = reading_of(decoder);
    size_t got = read_input(reading->in, reading->buffer, sizeof reading->buffer);
    if (got == 0) {
        reading->ran_out = !reading->in->error;
        ERREXIT(decoder, JERR_INPUT_EOF);
    }
    reading->source.next_input_byte = reading->buffer;
    reading->source.bytes_in_buffer = got;
    return TRUE;
}

static void skip_bytes(j_decompress_ptr decoder, long count)
{
    jpeg_source_mgr& source = reading_of(decoder)->source;
    while (count > long(source.bytes_in_buffer)) {
        count -= long(source.bytes_in_buffer);
        fill_buffer(decoder);
    }
    if (count > 0) {
        source.next_input_byte += count;
        source.bytes_in_buffer -= size_t(count);
    }
}

static void give_up(j_common_ptr decoder)
{
    longjmp(reading_of(decoder)->back, 1);
}

// Warnings about damaged data would go to the error stream: a picture
// libjpeg can show, as viewers show it, is a picture.
static void keep_quiet(j_common_ptr, int) {}

static uint8_t ink_off(int paper, int black)
{
    return uint8_t((paper * black + 127) / 255);
}

// Each component is the paper left by an ink, 255 for none, once an
// uninverted one is turned round. In place: four bytes become four.
static void cmyk_to_rgba(uint8_t* pixels, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, pixels += 4) {
        int c = pixels[0], m = pixels[1], y = pixels[2], k = pixels[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        pixels[0] = ink_off(c, k);
        pixels[1] = ink_off(m, k);
        pixels[2] = ink_off(y, k);
        pixels[3] = 255;
    }
}

static int orientation_of(j_decompress_ptr decoder)
{
    for (jpeg_saved_marker_ptr marker = decoder->marker_list; marker; marker = marker->next) {
        int orientation = marker->marker == exif_marker
                            ? exif_orientation(marker->data, marker->data_length) : 1;
        if (orientation != 1)
            return orientation;
    }
    return 1;
}

static bool say_failure(jpeg_decompress_struct* decoder, jpeg_reading* reading, char* why,
                        int why_size)
{
    if (reading->ran_out)
        return say_cut_short(reading->in, why, why_size);
    if (reading->in->error)
        return say_unreadable(reading->in, reading->in->error, why, why_size);
    if (reading->errors.msg_code == JERR_OUT_OF_MEMORY)
        return say_out_of_memory(reading->in, decoder->image_width, decoder->image_height, why,
                                 why_size);
    char message[JMSG_LENGTH_MAX];
    reading->errors.format_message(reinterpret_cast<j_common_ptr>(decoder), message);
    return say_damaged(reading->in, message, why, why_size);
}

// The picture's rows, once the header is read.
static bool read_rows(jpeg_decompress_struct* decoder, jpeg_reading* reading, flag_resampler* out,
                      char* why, int why_size)
{
    bool inks = decoder->jpeg_color_space == JCS_CMYK || decoder->jpeg_color_space == JCS_YCCK;
    decoder->out_color_space = inks ? JCS_CMYK : JCS_RGB;  // YCCK comes out as CMYK
    jpeg_start_decompress(decoder);
    JDIMENSION width = decoder->output_width;
    // A progressive picture's coefficients are held whole, two bytes each.
    double held = decoder->progressive_mode
                    ? double(width) * decoder->output_height * decoder->num_components * 2 : 0;
    if (!memory_allows(reading->in, width, decoder->output_height,
                       held + double(width) * (4 * rows_at_once + 8), why, why_size))
        return false;
    if (!start_resample(out, width, decoder->output_height, orientation_of(decoder)))
        return say_out_of_memory(reading->in, width, decoder->output_height, why, why_size);
    JSAMPARRAY rows = (*decoder->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(decoder),
                                                    JPOOL_IMAGE, width * 4, rows_at_once);
    bool inverted = decoder->saw_Adobe_marker;  // as Photoshop stores inks
    while (decoder->output_scanline < decoder->output_height) {
        JDIMENSION first = decoder->output_scanline;
        JDIMENSION got = jpeg_read_scanlines(decoder, rows, rows_at_once);
        for (JDIMENSION k = 0; k < got; ++k) {
            if (inks) {
                cmyk_to_rgba(rows[k], width, inverted);
                resample_row(out, first + k, rows[k]);
            } else {
                resample_rgb_row(out, first + k, rows[k]);
            }
        }
    }
    jpeg_finish_decompress(decoder);  // to the end of the image, so that a cut one is known
    return true;
}

bool decode_jpeg(picture_input* in, flag_resampler* out, char* why, int why_size)
{
    // Static, so that nothing libjpeg changes is lost in the jump back.
    static jpeg_reading reading;
    static jpeg_decompress_struct decoder;
    memset(&reading, 0, sizeof reading);
    reading.in = in;
    decoder.err = jpeg_std_error(&reading.errors);
    reading.errors.error_exit = give_up;
    reading.errors.emit_message = keep_quiet;
    decoder.client_data = &reading;
    if (setjmp(reading.back)) {
        say_failure(&decoder, &reading, why, why_size);
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    jpeg_create_decompress(&decoder);
    reading.source = {nullptr, 0, start_source, fill_buffer, skip_bytes, jpeg_resync_to_restart,
                      end_source};
    decoder.src = &reading.source;
    jpeg_save_markers(&decoder, exif_marker, 0xFFFF);
    jpeg_read_header(&decoder, TRUE);
    bool read = read_rows(&decoder, &reading, out, why, why_size);
    jpeg_destroy_decompress(&decoder);
    return read;
}
