#include "tools/mkflag/load_cmyk_jpeg.h"

#include <setjmp.h>
#include <stdio.h>  // before jpeglib.h, which uses FILE without including it
#include <jpeglib.h>
#include <jerror.h>

#include "tools/mkflag/decode_failure.h"

// libjpeg's error handler, and where it goes back to.
struct jpeg_failure {
    jpeg_error_mgr manager;
    jmp_buf back;
};

static void give_up(j_common_ptr decoder)
{
    longjmp(reinterpret_cast<jpeg_failure*>(decoder->err)->back, 1);
}

// Warnings about damaged data would go to the error stream: the probe has
// already found the file whole, and SDL_image is as quiet.
static void keep_quiet(j_common_ptr) {}

static uint8_t ink_off(int paper, int black)
{
    return uint8_t((paper * black + 127) / 255);
}

// Each component is the paper left by an ink, 255 for none, once an
// uninverted one is turned round.
static void cmyk_row_to_rgb(const JSAMPLE* cmyk, int width, bool inverted, uint8_t* rgb)
{
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        rgb[0] = ink_off(c, k);
        rgb[1] = ink_off(m, k);
        rgb[2] = ink_off(y, k);
    }
}

static void rows_to_rgb(jpeg_decompress_struct* decoder, SDL_Surface* surface)
{
    int width = int(decoder->output_width);
    JSAMPARRAY row = (*decoder->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(decoder),
                                                   JPOOL_IMAGE, JDIMENSION(width) * 4, 1);
    bool inverted = decoder->saw_Adobe_marker;
    while (decoder->output_scanline < decoder->output_height) {
        auto* out = static_cast<uint8_t*>(surface->pixels) + int(decoder->output_scanline) * surface->pitch;
        jpeg_read_scanlines(decoder, row, 1);
        cmyk_row_to_rgb(row[0], width, inverted, out);
    }
}

SDL_Surface* load_cmyk_jpeg(FILE* file, const char* path, const picture_facts& facts, char* why,
                            int why_size)
{
    jpeg_decompress_struct decoder;
    jpeg_failure failure;
    decoder.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = give_up;
    failure.manager.output_message = keep_quiet;
    SDL_Surface* volatile surface = nullptr;  // kept across the jump
    if (setjmp(failure.back)) {
        if (failure.manager.msg_code == JERR_OUT_OF_MEMORY) {
            say_out_of_memory(path, facts.width, facts.height, why, why_size);
        } else {
            char message[JMSG_LENGTH_MAX];
            failure.manager.format_message(reinterpret_cast<j_common_ptr>(&decoder), message);
            snprintf(why, size_t(why_size), "%s is damaged: %s", path, message);
        }
        jpeg_destroy_decompress(&decoder);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    jpeg_create_decompress(&decoder);
    jpeg_stdio_src(&decoder, file);
    jpeg_read_header(&decoder, TRUE);
    decoder.out_color_space = JCS_CMYK;  // YCCK is turned into CMYK on the way
    jpeg_start_decompress(&decoder);
    surface = SDL_CreateRGBSurfaceWithFormat(0, int(decoder.output_width),
                                             int(decoder.output_height), 24,
                                             SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        if (sdl_out_of_memory())
            say_out_of_memory(path, facts.width, facts.height, why, why_size);
        else
            snprintf(why, size_t(why_size), "cannot decode %s: %s", path, SDL_GetError());
        jpeg_destroy_decompress(&decoder);
        return nullptr;
    }
    rows_to_rgb(&decoder, surface);
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return surface;
}
