// Brightness as Rec. 709 weighs it, in linear light, and the 0 to 255
// scale the threshold is given on: sRGB-encoded, so that a grey pixel of
// value v has level v.
#pragma once

#include <stdint.h>

// A colour's luminance in linear light, 0 to 1.
double linear_luminance(uint8_t red, uint8_t green, uint8_t blue);

// A linear luminance as a level from 0 to 255.
uint8_t luminance_level(double linear);
