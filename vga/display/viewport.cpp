#include "vga/display/viewport.h"

picture_rect fit_picture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {0, 0, 0, 0};
    picture_rect rect;
    if (long(width) * aspect_height > long(height) * aspect_width) {
        rect.h = height;
        rect.w = int(long(height) * aspect_width / aspect_height);
    } else {
        rect.w = width;
        rect.h = int(long(width) * aspect_height / aspect_width);
    }
    rect.x = (width - rect.w) / 2;
    rect.y = (height - rect.h) / 2;
    return rect;
}
