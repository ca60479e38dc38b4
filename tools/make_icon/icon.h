// The menu's icon: a frame's flag cut from the black round it, shown in
// the 4:3 shape the demo gives the screen, centred in a square and brought
// to the icon's size by the area average flagwave-mkflag uses.
#pragma once

#include <stdint.h>

// The flag's widest side fills this share of the icon.
constexpr double icon_fill = 15.0 / 16.0;

// frame: 320x200 palette indices, 0 the black round the flag; palette: 256
// 0xAARRGGBB. Writes size*size pixels of red, green, blue and alpha bytes
// to rgba, not premultiplied; black stays transparent.
void make_icon(const uint8_t* frame, const uint32_t palette[256], int size, uint8_t* rgba);
