// Where the 320x200 picture goes in a window of any size: at 4:3, as a VGA
// monitor stretched it, as large as fits, centred, with black bars around.
#pragma once

constexpr int aspect_width = 4;
constexpr int aspect_height = 3;

struct picture_rect {
    int x, y, w, h;
};

// The picture's place in an output of width by height pixels.
picture_rect fit_picture(int width, int height);
