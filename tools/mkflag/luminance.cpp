/*
 * Converts between 8-bit sRGB values and linear light, and builds fixed-point luminance tables on
 * first use, kept for later calls. fixed_luminance weighs the values that decode put in the linear
 * table; luminance_level goes back through encode.
 */
#include "tools/mkflag/luminance.h"

#include <math.h>

// Rec. 709 primaries, the same as sRGB's.
constexpr double red_weight = 0.2126, green_weight = 0.7152, blue_weight = 0.0722;

static double decode(int value)
{
    double v = value / 255.0;
    // Values up to 10 (10 / 255 = 0.0392) take the straight part, 11 and above the curve.
    return v <= 0.04045 ? v / 12.92 : pow((v + 0.055) / 1.055, 2.4);
}

static double encode(double linear)
{
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * pow(linear, 1 / 2.4) - 0.055;
}

static double linear[256];  // each 8-bit sRGB value in linear light, once filled
static bool linear_filled;  // whether it is

static const double* linear_values()
{
    if (!linear_filled) {
        for (int i = 0; i < 256; ++i)
            linear[i] = decode(i);
        linear_filled = true;
    }
    return linear;
}

uint8_t luminance_level(double linear_value)
{
    // The half rounds to nearest: linear 0.5 encodes to about 0.735, giving 188.
    double level = encode(linear_value) * 255 + 0.5;
    return uint8_t(level < 0 ? 0 : level > 255 ? 255 : level);
}

static luminance_parts parts;  // fixed_luminance's tables, once filled
static bool parts_filled;      // whether they are

const luminance_parts& fixed_luminance()
{
    if (!parts_filled) {
        const double* values = linear_values();
        for (int i = 0; i < 256; ++i) {
            // Each part is rounded by itself; white's still add up to luminance_one: 891709 +
            // 2999766 + 302829 = 4194304.
            parts.red[i] = uint32_t(lround(red_weight * values[i] * luminance_one));
            parts.green[i] = uint32_t(lround(green_weight * values[i] * luminance_one));
            parts.blue[i] = uint32_t(lround(blue_weight * values[i] * luminance_one));
        }
        parts_filled = true;
    }
    return parts;
}
