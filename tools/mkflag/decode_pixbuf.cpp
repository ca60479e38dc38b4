// The other formats through GdkPixbuf's loaders, which a desktop's viewer
// uses: BMP, TGA, ICO, PNM, XPM, SVG and whatever else is installed. The
// loader holds the picture whole. A drawing is drawn at a size that gives
// each flag pixel many pixels to average, as a photo of it would.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "tools/mkflag/decoders.h"

constexpr double drawn_pixels_a_flag_pixel = 8;  // across and down, at the least
constexpr double largest_drawing = 8192;         // pixels on a side
constexpr size_t piece = size_t(1) << 16;

// What the loader has said of the picture: its size, whether it is drawn,
// and which rows it has filled, for a loader may take a file that ends
// early for a whole one and leave the rest blank.
struct loading {
    picture_input* in;
    int width, height;
    bool scalable;
    bool too_large;   // for the memory there is: the loader was told to stop
    uint8_t* filled;  // one flag a row, once the size is known
};

// Draws a scalable picture large enough, whatever its own size and the fit.
static void choose_size(GdkPixbufLoader* loader, int width, int height, gpointer data)
{
    auto* state = static_cast<loading*>(data);
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
    state->width = width;
    state->height = height;
    state->scalable = format && gdk_pixbuf_format_is_scalable(format);
    char unused[1];
    if (!state->scalable
        && !memory_allows(state->in, width, height, double(width) * height * 4, unused, 1)) {
        state->too_large = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);  // a sign to the loader to allocate nothing
        return;
    }
    if (!state->scalable || width <= 0 || height <= 0)
        return;
    double step_x = double(width) / flag_width, step_y = double(height) / flag_height;
    double scale = drawn_pixels_a_flag_pixel / std::min(step_x, step_y);
    scale = std::min(scale, largest_drawing / std::max(width, height));
    gdk_pixbuf_loader_set_size(loader, std::max(1, int(width * scale + 0.5)),
                               std::max(1, int(height * scale + 0.5)));
}

// The size as it will be decoded, and room to mark its rows.
static void size_known(GdkPixbufLoader* loader, gpointer data)
{
    auto* state = static_cast<loading*>(data);
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    state->width = gdk_pixbuf_get_width(pixbuf);
    state->height = gdk_pixbuf_get_height(pixbuf);
    free(state->filled);
    state->filled = static_cast<uint8_t*>(calloc(size_t(state->height), 1));
}

static void rows_filled(GdkPixbufLoader*, int, int y, int, int height, gpointer data)
{
    auto* state = static_cast<loading*>(data);
    for (int row = std::max(0, y); state->filled && row < y + height && row < state->height; ++row)
        state->filled[row] = 1;
}

static bool all_filled(const loading& state)
{
    return state.filled && memchr(state.filled, 0, size_t(state.height)) == nullptr;
}

// GLib's warnings from the loaders would reach the error stream.
static void keep_quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

static int orientation_of(GdkPixbuf* pixbuf)
{
    const gchar* orientation = gdk_pixbuf_get_option(pixbuf, "orientation");
    return orientation ? atoi(orientation) : 1;
}

static bool hand_on(GdkPixbuf* pixbuf, picture_input* in, flag_resampler* out, char* why,
                    int why_size)
{
    int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels != (alpha ? 4 : 3))
        return say_damaged(in, "GdkPixbuf gave its pixels in a form not known here", why, why_size);
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
    auto* row = static_cast<uint8_t*>(malloc(size_t(width) * 4));
    if (!row || !start_resample(out, width, height, orientation_of(pixbuf))) {
        free(row);
        return say_out_of_memory(in, width, height, why, why_size);
    }
    for (int y = 0; y < height; ++y) {
        const guint8* from = pixels + size_t(y) * size_t(stride);
        for (int x = 0; x < width; ++x, from += channels) {
            memcpy(row + size_t(x) * 4, from, 3);
            row[size_t(x) * 4 + 3] = alpha ? from[3] : 255;
        }
        resample_row(out, y, row);
    }
    free(row);
    return true;
}

// What the loader said went wrong, as ours. A loader reads as the bytes
// come, so a failure at the close, once all of them are taken, is one
// waiting for more; a drawing is read only at the close, and its XML
// parser says when the data ended too soon.
static bool say_failure(GError* error, bool at_close, const loading& state, picture_input* in,
                        bool* not_a_picture, char* why, int why_size)
{
    bool ours = error && error->domain == GDK_PIXBUF_ERROR;
    const char* message = error ? error->message : "GdkPixbuf cannot read it";
    *not_a_picture = ours && error->code == GDK_PIXBUF_ERROR_UNKNOWN_TYPE;
    if (in->error)
        say_unreadable(in, in->error, why, why_size);
    else if (ours && error->code == GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY)
        say_out_of_memory(in, state.width, state.height, why, why_size);
    else if (ours && error->code == GDK_PIXBUF_ERROR_FAILED)  // a loader that would not load
        snprintf(why, size_t(why_size), "cannot read %s: %s", in->name, message);
    else if (at_close && (state.scalable ? strstr(message, "Premature end of data") != nullptr
                                         : ours && error->code == GDK_PIXBUF_ERROR_CORRUPT_IMAGE))
        say_cut_short(in, why, why_size);
    else if (!*not_a_picture)
        say_damaged(in, message, why, why_size);
    size_t length = strlen(why);
    while (length > 0 && (why[length - 1] == '\n' || why[length - 1] == ' '))
        why[--length] = '\0';  // librsvg ends its messages with a new line
    if (error)
        g_error_free(error);
    return false;
}

bool decode_with_gdk_pixbuf(picture_input* in, flag_resampler* out, bool* not_a_picture,
                            char* why, int why_size)
{
    g_log_set_default_handler(keep_quiet, nullptr);
    *not_a_picture = false;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    loading state = {in, 0, 0, false, false, nullptr};
    g_signal_connect(loader, "size-prepared", G_CALLBACK(choose_size), &state);
    g_signal_connect(loader, "area-prepared", G_CALLBACK(size_known), &state);
    g_signal_connect(loader, "area-updated", G_CALLBACK(rows_filled), &state);
    static guchar bytes[piece];
    GError* error = nullptr;
    size_t got;
    bool written = true;
    while (written && (got = read_input(in, bytes, sizeof bytes)) > 0)
        written = gdk_pixbuf_loader_write(loader, bytes, got, &error);
    bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);  // known once a loader took it
    state.scalable = format && gdk_pixbuf_format_is_scalable(format);
    bool decoded = false;
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (state.too_large) {
        say_out_of_memory(in, state.width, state.height, why, why_size);
        g_clear_error(&error);
    } else if (!written || !closed || in->error) {
        say_failure(error, written, state, in, not_a_picture, why, why_size);
    } else if (pixbuf && all_filled(state)) {
        decoded = hand_on(pixbuf, in, out, why, why_size);
    } else if (pixbuf && !state.filled) {
        say_out_of_memory(in, state.width, state.height, why, why_size);
    } else {
        say_cut_short(in, why, why_size);
    }
    g_object_unref(loader);
    free(state.filled);
    return decoded;
}
