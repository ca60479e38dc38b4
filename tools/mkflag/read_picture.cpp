#include "tools/mkflag/read_picture.h"

#include <math.h>
#include <string.h>
#include <vips/vips.h>

#include <algorithm>
#include <string>

#include "tools/mkflag/picture_input.h"
#include "tools/mkflag/pixbuf_picture.h"

constexpr int shrunk_pixels_a_flag_pixel = 4;  // across and down, at the least, in a shrunk JPEG
constexpr double row_bytes_a_pixel = 64;       // the rows in flight of a picture read in order
constexpr double largest_drawing = 16.0 * flag_pixels;  // pixels drawn of a drawing, at most

static std::string warnings;  // what vips warned of in this reading, a line each
static bool tile_failed;      // whether it warned that a part of the picture was not made

// vips' warnings would reach the error stream. They are kept instead: one
// may say what went wrong where the error says nothing, or that a part of
// the picture could not be made though the reading went on.
static void keep_warning(const gchar*, GLogLevelFlags, const gchar* message, gpointer)
{
    bool tile = strstr(message, "error in tile") != nullptr;
    tile_failed = tile_failed || tile;
    if (!tile && warnings.size() < 1024)
        warnings += std::string(message) + "\n";
}

static void start_vips()
{
    static bool started;
    if (started)
        return;
    started = true;
    VIPS_INIT("flagwave-mkflag");
    g_log_set_default_handler(keep_warning, nullptr);
    vips_cache_set_max(0);
    // The loaders decode in order, one band at a time, and the rows are
    // averaged in order: more workers would cost stacks and buffers, and
    // make a failure's words race the failure.
    vips_concurrency_set(1);
    vips_block_untrusted_set(TRUE);
    // librsvg, which any desktop draws SVG with: what a drawing costs, in
    // time and memory, is held to this program's own bounds.
    vips_operation_block_set("VipsForeignLoadSvg", FALSE);
}

static bool loader_is(const char* loader, const char* name)
{
    return strncmp(loader, name, strlen(name)) == 0;
}

// The bytes a loader holds at once beyond the rows in flight: the
// formats whose library decodes the picture whole, a progressive JPEG's
// coefficients, an interlaced PNG's passes.
static double bytes_held(const char* loader, VipsImage* image)
{
    double pixels = double(image->Xsize) * image->Ysize;
    int interlaced = 0;
    if (vips_image_get_typeof(image, "interlaced"))
        vips_image_get_int(image, "interlaced", &interlaced);
    double sample = double(vips_format_sizeof(image->BandFmt)) * image->Bands;
    if (loader_is(loader, "webpload") || loader_is(loader, "gifload"))
        return pixels * 8;  // the frame and the canvas it is drawn on
    if (loader_is(loader, "heifload"))
        return pixels * (sample + 2);  // the decoded planes, then the pixels
    if (loader_is(loader, "jpegload"))
        return interlaced ? pixels * image->Bands * 2 : 0;
    if (loader_is(loader, "pngload"))
        return interlaced ? pixels * sample : 0;
    return 0;
}

// The largest of JPEG's shrinks on load that leaves every flag pixel
// shrunk_pixels_a_flag_pixel of the picture's along each side.
static int jpeg_shrink(VipsImage* image)
{
    double step = std::min(double(image->Xsize) / flag_width, double(image->Ysize) / flag_height);
    int shrink = 8;
    while (shrink > 1 && step / shrink < shrunk_pixels_a_flag_pixel)
        shrink /= 2;
    return shrink;
}

// The scale that draws a drawing with a pixel to each flag pixel, as the
// fit places it: the cut-off parts of a crop are cut off before drawing.
static double drawing_scale(VipsImage* image, fit_mode fit)
{
    placement place = place_picture(image->Xsize, image->Ysize, fit);
    double scale = 1 / (fit == fit_stretch ? std::min(place.step_x, place.step_y)
                                           : std::max(place.step_x, place.step_y));
    double kept = fit == fit_crop ? double(flag_pixels) * place.step_x * place.step_y
                                  : double(image->Xsize) * image->Ysize;
    return std::min(scale, sqrt(largest_drawing / std::max(kept, 1.0)));
}

// What vips said went wrong, as ours: its warnings are the library's own
// words where there are any, its error vips' summary.
static bool say_failure(const picture_input* in, int64_t width, int64_t height, char* why,
                        int why_size)
{
    std::string said = warnings + vips_error_buffer();
    if (in->error || in->too_long)
        return say_unreadable(in, why, why_size);
    static const char* const cut_words[] = {"truncated", "premature end", "unexpected end",
                                            "end of file", "not enough data", "out of data",
                                            "short read", "not enough image data"};
    for (const char* words : cut_words)
        if (strcasestr(said.c_str(), words))
            return say_cut_short(in, why, why_size);
    for (const char* words : {"out of memory", "memory allocation", "creating thread"})
        if (strcasestr(said.c_str(), words))
            return say_out_of_memory(in->name, width, height, why, why_size);
    // The first line said, less the name of the part that said it.
    size_t start = said.find_first_not_of('\n');
    std::string line = start == std::string::npos ? "" : said.substr(start);
    line = line.substr(0, line.find('\n'));
    size_t colon = line.find(": ");
    if (colon != std::string::npos && colon + 2 < line.size() && line.find(' ') > colon)
        line = line.substr(colon + 2);
    return say_damaged(in, line.empty() ? "its format's library cannot read it" : line.c_str(),
                       why, why_size);
}

// Each band of rows as it is made, handed to the resampler.
static int take_rows(VipsRegion* region, VipsRect* area, void* data)
{
    auto* out = static_cast<flag_resampler*>(data);
    for (int y = area->top; y < area->top + area->height; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(VIPS_REGION_ADDR(region, area->left, y));
        if (region->im->Bands == 4)
            resample_row(out, y, row);
        else
            resample_rgb_row(out, y, row);
    }
    return 0;
}

// The picture as 8-bit sRGB, with alpha where it has one.
static VipsImage* as_srgb(VipsImage* image, VipsObject* scope)
{
    VipsImage** steps = reinterpret_cast<VipsImage**>(vips_object_local_array(scope, 3));
    if (vips_colourspace(image, &steps[0], VIPS_INTERPRETATION_sRGB, nullptr))
        return nullptr;
    image = steps[0];
    if (image->BandFmt != VIPS_FORMAT_UCHAR) {
        if (vips_cast_uchar(image, &steps[1], nullptr))
            return nullptr;
        image = steps[1];
    }
    if (image->Bands > 4) {
        if (vips_extract_band(image, &steps[2], 0, "n", 4, nullptr))
            return nullptr;
        image = steps[2];
    }
    return image;
}

// The picture's loading again, with what its format offers for its size.
static VipsImage* load_for_flag(picture_input* in, const char* loader, VipsImage* header,
                                fit_mode fit)
{
    if (loader_is(loader, "jpegload") && jpeg_shrink(header) > 1)
        return vips_source_rewind(in->source) ? nullptr : vips_image_new_from_source(
            in->source, "", "access", VIPS_ACCESS_SEQUENTIAL, "fail_on", VIPS_FAIL_ON_ERROR,
            "shrink", jpeg_shrink(header), nullptr);
    if (loader_is(loader, "svgload"))
        return vips_source_rewind(in->source) ? nullptr : vips_image_new_from_source(
            in->source, "", "access", VIPS_ACCESS_SEQUENTIAL, "fail_on", VIPS_FAIL_ON_ERROR,
            "scale", drawing_scale(header, fit), nullptr);
    g_object_ref(header);
    return header;
}

// A drawing cut to what the crop keeps, so that the rest is never drawn.
static VipsImage* cropped_drawing(VipsImage* image, fit_mode fit, VipsObject* scope)
{
    if (fit != fit_crop)
        return image;
    placement place = place_picture(image->Xsize, image->Ysize, fit);
    int width = std::max(1, std::min(image->Xsize, int(lround(flag_width * place.step_x))));
    int height = std::max(1, std::min(image->Ysize, int(lround(flag_height * place.step_y))));
    VipsImage** cut = reinterpret_cast<VipsImage**>(vips_object_local_array(scope, 1));
    if (vips_crop(image, &cut[0], (image->Xsize - width) / 2, (image->Ysize - height) / 2, width,
                  height, nullptr))
        return nullptr;
    return cut[0];
}

static bool read_with_vips(picture_input* in, const char* loader, fit_mode fit, uint64_t memory,
                           flag_resampler* out, char* why, int why_size)
{
    VipsImage* header = vips_image_new_from_source(in->source, "", "access",
                                                   VIPS_ACCESS_SEQUENTIAL, "fail_on",
                                                   VIPS_FAIL_ON_ERROR, nullptr);
    if (!header)
        return say_failure(in, 0, 0, why, why_size);
    int64_t width = header->Xsize, height = header->Ysize;
    if (bytes_held(loader, header) + row_bytes_a_pixel * double(width) > double(memory)) {
        g_object_unref(header);
        return say_out_of_memory(in->name, width, height, why, why_size);
    }
    VipsImage* loaded = load_for_flag(in, loader, header, fit);
    g_object_unref(header);
    if (!loaded)
        return say_failure(in, width, height, why, why_size);
    VipsObject* scope = VIPS_OBJECT(vips_image_new());
    VipsImage* image = as_srgb(loaded, scope);
    bool drawing = loader_is(loader, "svgload");
    if (image && drawing)
        image = cropped_drawing(image, fit, scope);
    int orientation = vips_image_get_orientation(loaded);
    if (drawing && fit == fit_crop)
        out->fit = fit_stretch;  // already cut to the flag's shape
    bool read = image && start_resample(out, image->Xsize, image->Ysize, orientation);
    read = read && vips_sink_disc(image, take_rows, out) == 0;
    // A row that could not be made is left black, the loader going on.
    if (read && tile_failed) {
        vips_error_clear();
        read = false;
    }
    if (!read)
        say_failure(in, width, height, why, why_size);
    g_object_unref(scope);
    g_object_unref(loaded);
    return read;
}

bool read_picture(const char* path, fit_mode fit, uint64_t memory, flag_samples* samples,
                  char* why, int why_size)
{
    start_vips();
    warnings.clear();
    tile_failed = false;
    picture_input in;
    if (!open_picture_input(&in, path, why, why_size))
        return false;
    static flag_resampler resampler;
    resampler.fit = fit;
    // Some loaders' tests read a line to its end, which a stream need not have.
    in.sniffing = true;
    const char* loader = vips_foreign_find_load_source(in.source);
    in.sniffing = false;
    // vips names the loader by its type; its nickname ("jpegload_source")
    // is what says the format.
    if (loader && vips_nickname_find(g_type_from_name(loader)))
        loader = vips_nickname_find(g_type_from_name(loader));
    bool read;
    if (loader) {
        read = read_with_vips(&in, loader, fit, memory, &resampler, why, why_size);
    } else {
        vips_error_clear();
        bool not_a_picture;
        read = read_with_gdk_pixbuf(&in, memory, &resampler, &not_a_picture, why, why_size);
    }
    close_picture_input(&in);
    vips_error_clear();
    if (read)
        finish_resample(&resampler, samples);
    return read;
}
