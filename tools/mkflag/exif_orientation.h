// The Orientation tag of an Exif block, which says how a camera's picture
// is to be turned or flipped to be shown the right way up.
#pragma once

#include <stddef.h>
#include <stdint.h>

// body: the block from its TIFF header, or from the "Exif\0\0" that a
// JPEG APP1 segment puts before it. 1 (as stored) when
// there is no such tag or the block makes no sense; otherwise 1 to 8.
int exif_orientation(const uint8_t* body, size_t length);
