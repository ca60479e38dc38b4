// Brightness as Rec. 709 weighs it, in linear light, and the 0 to 255
// scale the threshold is given on: sRGB-encoded, so that a grey pixel of
// value v has level v.
#pragma once

#include <stdint.h>

// A linear luminance as a level from 0 to 255.
uint8_t luminance_level(double linear);

// The same luminance in fixed point, white about luminance_one: each
// primary's part of each 8-bit value, so that a pixel's luminance is three
// look-ups and two adds.
constexpr uint32_t luminance_one = uint32_t(1) << 22;
struct luminance_parts {
    uint32_t red[256], green[256], blue[256];
};
const luminance_parts& fixed_luminance();
