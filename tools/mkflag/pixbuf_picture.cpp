#include "tools/mkflag/pixbuf_picture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

constexpr size_t piece = size_t(1) << 16;

// What the loader has said of the picture: its size, and which rows it has
// filled, for a loader may take a file that ends early for a whole one and
// leave the rest blank.
struct loading {
    uint64_t memory;  // what the picture may take
    int width, height;
    bool too_large;   // for the memory there is: the loader was told to stop
    bool not_ours;    // a format vips reads, or would not: the loader was told to stop
    uint8_t* filled;  // one flag a row, once the size is known
};

// GdkPixbuf's loaders for the formats vips leaves to them; the rest of its
// loaders are not asked, the drawing one least of all.
static const char* const pixbuf_formats[] = {"bmp", "ico", "ani", "tga", "pnm", "xpm", "xbm",
                                             "wbmp", "qtif", "icns"};

static bool left_to_pixbuf(GdkPixbufLoader* loader)
{
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
    gchar* name = format ? gdk_pixbuf_format_get_name(format) : nullptr;
    bool left = false;
    for (const char* known : pixbuf_formats)
        left = left || (name && strcmp(name, known) == 0);
    g_free(name);
    return left;
}

// Stops a picture larger than the memory, before its pixels are asked for.
static void choose_size(GdkPixbufLoader* loader, int width, int height, gpointer data)
{
    auto* state = static_cast<loading*>(data);
    state->width = width;
    state->height = height;
    state->not_ours = !left_to_pixbuf(loader);
    if (state->not_ours || double(width) * height * 4 > double(state->memory)) {
        state->too_large = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);  // a sign to the loader to allocate nothing
    }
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

static bool hand_on(GdkPixbuf* pixbuf, const picture_input* in, flag_resampler* out, char* why,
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
        return say_out_of_memory(in->name, width, height, why, why_size);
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
// waiting for more.
static bool say_failure(GError* error, bool at_close, const loading& state,
                        const picture_input* in, bool* not_a_picture, char* why, int why_size)
{
    bool ours = error && error->domain == GDK_PIXBUF_ERROR;
    const char* message = error ? error->message : "GdkPixbuf cannot read it";
    *not_a_picture = ours && error->code == GDK_PIXBUF_ERROR_UNKNOWN_TYPE;
    if (in->error || in->too_long)
        say_unreadable(in, why, why_size);
    else if (ours && error->code == GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY)
        say_out_of_memory(in->name, state.width, state.height, why, why_size);
    else if (ours && error->code == GDK_PIXBUF_ERROR_FAILED)  // a loader that would not load
        snprintf(why, size_t(why_size), "cannot read %s: %s", in->name, message);
    else if (at_close && ours && error->code == GDK_PIXBUF_ERROR_CORRUPT_IMAGE)
        say_cut_short(in, why, why_size);
    else if (*not_a_picture)
        say_not_a_picture(in, why, why_size);
    else
        say_damaged(in, message, why, why_size);
    if (error)
        g_error_free(error);
    return false;
}

bool read_with_gdk_pixbuf(picture_input* in, uint64_t memory, flag_resampler* out,
                          bool* not_a_picture, char* why, int why_size)
{
    g_log_set_default_handler(keep_quiet, nullptr);
    *not_a_picture = false;
    if (vips_source_rewind(in->source) != 0)
        return say_unreadable(in, why, why_size);
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    loading state = {memory, 0, 0, false, false, nullptr};
    g_signal_connect(loader, "size-prepared", G_CALLBACK(choose_size), &state);
    g_signal_connect(loader, "area-prepared", G_CALLBACK(size_known), &state);
    g_signal_connect(loader, "area-updated", G_CALLBACK(rows_filled), &state);
    static guchar bytes[piece];
    GError* error = nullptr;
    gint64 got;
    bool written = true;
    // Once every row is there the picture has ended: what follows is not read.
    while (written && !all_filled(state) && !state.not_ours
           && (got = vips_source_read(in->source, bytes, sizeof bytes)) > 0) {
        written = gdk_pixbuf_loader_write(loader, bytes, gsize(got), &error);
        state.not_ours = gdk_pixbuf_loader_get_format(loader) && !left_to_pixbuf(loader);
    }
    bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
    state.not_ours = state.not_ours || (gdk_pixbuf_loader_get_format(loader)
                                        && !left_to_pixbuf(loader));
    bool decoded = false;
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (state.not_ours) {
        // A format vips reads, but not this file of it.
        say_damaged(in, error ? error->message : "its format's library cannot read it", why,
                    why_size);
        g_clear_error(&error);
    } else if (state.too_large) {
        say_out_of_memory(in->name, state.width, state.height, why, why_size);
        g_clear_error(&error);
    } else if (!written || !closed || in->error || in->too_long) {
        say_failure(error, written, state, in, not_a_picture, why, why_size);
    } else if (pixbuf && all_filled(state)) {
        decoded = hand_on(pixbuf, in, out, why, why_size);
    } else if (pixbuf && !state.filled) {
        say_out_of_memory(in->name, state.width, state.height, why, why_size);
    } else {
        say_cut_short(in, why, why_size);
    }
    g_object_unref(loader);
    free(state.filled);
    return decoded;
}
