// The orientation an Exif block gives, in either byte order, with or
// without the "Exif\0\0" that JPEG puts before it; a block that makes no
// sense is taken as the picture shown as stored.
#include <gtest/gtest.h>

#include <string>

#include "tests/mkflag/exif_block.h"
#include "tools/mkflag/exif_orientation.h"

// The segment's content, after its marker and length.
static std::string body(const std::string& segment)
{
    return segment.substr(4);
}

static std::string far_directory()
{
    std::string exif = body(exif_segment(6, true));
    exif.replace(10, 4, "\x7F\xFF\xFF\xF0");  // after "Exif\0\0", "MM" and 42
    return exif;
}

struct exif_case {
    const char* what;
    std::string block;
    int orientation;
};

static const exif_case cases[] = {
    {"turned, in Motorola order", body(exif_segment(6, true)), 6},
    {"flipped, in Intel order", body(exif_segment(2, false)), 2},
    {"as a WebP or PNG holds it, from the TIFF header", body(exif_segment(8, true)).substr(6), 8},
    {"an orientation out of range", body(exif_segment(9, false)), 1},
    {"a directory that lies outside the block", far_directory(), 1},
    {"cut inside its directory", body(exif_segment(6, true)).substr(0, 20), 1},
    {"not Exif at all", "http://ns.adobe.com/xap/1.0/", 1},
};

TEST(exif_orientation, each_block_gives_its_orientation_or_none)
{
    for (const exif_case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.block.data());
        EXPECT_EQ(exif_orientation(bytes, c.block.size()), c.orientation);
    }
}
