// What each format's fields say about a file before it is decoded: its
// size, and whether it is whole. The files are built byte by byte.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "tests/mkflag/exif_block.h"
#include "tools/mkflag/picture_probe.h"

static std::string le16(int v) { return {char(v), char(v >> 8)}; }
// A negative value comes out in two's complement, which is how a top-down BMP height is stored:
// -120 gives 88 FF FF FF.
static std::string le32(long v) { return le16(int(v & 0xFFFF)) + le16(int(v >> 16 & 0xFFFF)); }
static std::string be16(int v) { return {char(v >> 8), char(v)}; }
static std::string be32(long v) { return be16(int(v >> 16 & 0xFFFF)) + be16(int(v & 0xFFFF)); }

// The checksums are the filler "crc!", so a case that expects probe_ok also expects the probe not
// to verify them. The header chunk ends at byte 33, so a cut at 40 falls inside the type of IDAT
// and a cut at 20 falls between width and height.
static std::string png(long width, long height, bool ended = true)
{
    // The length is passed because the bytes include zeros, at which a plain C string would end.
    std::string ihdr = be32(width) + be32(height) + std::string("\x08\x06\0\0\0", 5);
    std::string file = std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + ihdr + "crc!";
    file += be32(3) + "IDAT" + "abc" + "crc!";
    return ended ? file + be32(0) + "IEND" + "crc!" : file;
}

// A frame of width by height at (left, top) on a 10x10 logical screen.
static std::string gif(int width, int height, bool ended = true, int left = 0, int top = 0)
{
    std::string file = "GIF89a" + le16(10) + le16(10) + std::string("\x80\0\0", 3);
    file += std::string(6, '\0');                                           // 2-entry colour table
    file += std::string("\x21\xF9\x04\0\0\0\0\0", 8);                       // graphic control
    file += "\x2C" + le16(left) + le16(top) + le16(width) + le16(height) + '\0'; // the frame
    file += std::string("\x02\x02\x4C\x01", 4);                             // code size, one block
    // The zero byte ends the list of data blocks and 3B is the trailer. Without them the file
    // stops while another block is still due.
    return ended ? file + std::string("\0\x3B", 2) : file;
}

static std::string segment(int marker, const std::string& body)
{
    // The length field counts its own two bytes as well as the body, but not the marker.
    return std::string{char(0xFF), char(marker)} + be16(int(body.size()) + 2) + body;
}

// A thumbnail inside APP1 carries markers of its own, end of image included.
static std::string jpeg(int width, int height, bool ended = true, const std::string& exif = "",
                        int components = 1)
{
    std::string file = "\xFF\xD8" + exif + segment(0xE1, "Exif\xFF\xD8\xFF\xD9");
    // A JPEG frame header holds the height before the width, the reverse of the other formats
    // here.
    std::string frame = "\x08" + be16(height) + be16(width) + char(components);
    for (int c = 1; c <= components; ++c)
        frame += std::string{char(c), '\x11', '\0'};
    file += segment(0xC0, frame);
    file += segment(0xDA, std::string("\x01\x01\0\0\x3F\0", 6));
    file += std::string("\x12\xFF\x00\x34\xFF\xD0\x56", 7);  // a stuffed FF and a restart
    return ended ? file + "\xFF\xD9" : file;
}

static std::string bmp(long width, long height, int bits = 8, long rows_given = -1)
{
    // Rows are padded to 4 bytes: 5 pixels of 8 bits give (40 + 31) / 32 * 4 = 8. A width of -5
    // gives 0 by integer division, so the damaged case asks for no pixel bytes instead of a huge
    // string.
    long row_bytes = (width * bits + 31) / 32 * 4;
    // A rows_given of -1 writes as many rows as the height calls for, whatever its sign. Other
    // values let a file hold fewer rows than it declares, such as 119 of 120.
    long rows = rows_given < 0 ? (height < 0 ? -height : height) : rows_given;
    std::string info = le32(40) + le32(width) + le32(height) + le16(1) + le16(bits) + le32(0);
    info += le32(0) + le32(0) + le32(0) + le32(0) + le32(0);
    return "BM" + le32(0) + le32(0) + le32(54) + info + std::string(size_t(row_bytes * rows), 'x');
}

static std::string core_bmp(int width, int height)
{
    // The pixels start at 26, after the 14-byte file header and this 12-byte one, whose width and
    // height have 16 bits each.
    std::string file = "BM" + le32(0) + le32(0) + le32(26) + le32(12);
    return file + le16(width) + le16(height) + le16(1) + le16(24) + std::string(size_t(((width * 24 + 31) / 32 * 4) * height), 'x');
}

static std::string tga(int type, int width, int height, const std::string& pixels)
{
    // The type is the third byte of an 18-byte header. TGA has no signature at the start, which is
    // why the cases depend on the file name too.
    std::string file = {0, 0, char(type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return file + le16(width) + le16(height) + std::string("\x18\x00", 2) + pixels;
}

static std::string far_directory()
{
    std::string exif = exif_segment(6, true);
    // Four bytes replace four, so the segment's length stays true and only the directory offset is
    // wrong. It lies far beyond the 65535 bytes a segment can declare.
    exif.replace(14, 4, be32(0x7FFFFFF0));  // after the segment's marker, length and "Exif\0\0MM", 42
    return exif;
}

struct probe_case {
    const char* what;
    std::string bytes;
    const char* name;
    probe_status status;
    picture_format format;
    // The width decides for both: 5 by 0 has its height of 0 checked, while a width of 0 skips the
    // two.
    int64_t width, height;  // checked when not 0
    int orientation = 1;
    int components = 0;  // checked when not 0
};

// The size limits are tested from both sides: 16384 is the longest side allowed, and 4096 * 4096 =
// 16777216 the most pixels, so 16384x1024 passes and 4096x4097 does not. A GIF's size covers both
// screen and frame: a 7x3 frame at (8, 9) gives 15x12. The run-length TGA packets hold 6 repeated,
// 3 raw and 3 repeated pixels, the 12 of a 4x3 picture; without the last packet it is cut short.
static const probe_case cases[] = {
    {"PNG", png(300, 200), "a.png", probe_ok, format_png, 300, 200},
    {"PNG without IEND", png(300, 200, false), "a.png", probe_cut_short, format_png, 300, 200},
    {"PNG cut inside a chunk", png(300, 200).substr(0, 40), "a.png", probe_cut_short, format_png, 0, 0},
    {"PNG cut inside its header", png(300, 200).substr(0, 20), "a.png", probe_cut_short, format_png, 0, 0},
    {"PNG whose first chunk is not IHDR",
     std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IDAT" + std::string(17, '\0'), "a.png",
     probe_damaged, format_png, 0, 0},
    {"PNG too wide", png(16385, 1, false), "a.png", probe_too_large, format_png, 16385, 1},
    {"PNG of the longest side", png(16384, 1024), "a.png", probe_ok, format_png, 16384, 1024},
    {"PNG of the most pixels", png(4096, 4096), "a.png", probe_ok, format_png, 4096, 4096},
    {"PNG of a row too many", png(4096, 4097), "a.png", probe_too_large, format_png, 4096, 4097},
    {"PNG of the longest sides", png(16384, 16384), "a.png", probe_too_large, format_png, 16384, 16384},
    {"PNG of no height", png(5, 0), "a.png", probe_no_pixels, format_png, 5, 0},
    {"GIF: its screen's size, which holds the first frame", gif(7, 3), "a.gif", probe_ok, format_gif,
     10, 10},
    {"GIF whose frame runs off its screen", gif(7, 3, true, 8, 9), "a.gif", probe_ok, format_gif, 15, 12},
    {"GIF whose frame has no pixels", gif(0, 3), "a.gif", probe_no_pixels, format_gif, 0, 3},
    {"GIF cut in the frame's data", gif(7, 3, false), "a.gif", probe_cut_short, format_gif, 10, 10},
    {"GIF with no frame", "GIF87a" + le16(1) + le16(1) + std::string("\0\0\0\x3B", 4), "a.gif",
     probe_damaged, format_gif, 0, 0},
    {"GIF too tall", gif(1, 20000), "a.gif", probe_too_large, format_gif, 10, 20000},
    {"GIF placed too far down", gif(1, 1, true, 0, 65535), "a.gif", probe_too_large, format_gif, 10, 65536},
    {"JPEG past a thumbnail", jpeg(200, 120), "a.jpg", probe_ok, format_jpeg, 200, 120, 1, 1},
    {"JPEG in CMYK", jpeg(200, 120, true, "", 4), "a.jpg", probe_ok, format_jpeg, 200, 120, 1, 4},
    {"JPEG of too many pixels", jpeg(8192, 2049), "a.jpg", probe_too_large, format_jpeg, 8192, 2049},
    {"JPEG with no end of image", jpeg(200, 120, false), "a.jpg", probe_cut_short, format_jpeg, 200, 120},
    {"JPEG cut before its frame", jpeg(200, 120).substr(0, 14), "a.jpg", probe_cut_short, format_jpeg, 0, 0},
    {"JPEG too large", jpeg(16385, 10), "a.jpg", probe_too_large, format_jpeg, 16385, 10},
    {"JPEG of no height", jpeg(10, 0), "a.jpg", probe_no_pixels, format_jpeg, 10, 0},
    {"JPEG turned, in Motorola order", jpeg(200, 120, true, exif_segment(6, true)), "a.jpg",
     probe_ok, format_jpeg, 200, 120, 6},
    {"JPEG flipped, in Intel order", jpeg(200, 120, true, exif_segment(2, false)), "a.jpg",
     probe_ok, format_jpeg, 200, 120, 2},
    {"JPEG with an orientation out of range", jpeg(200, 120, true, exif_segment(9, false)),
     "a.jpg", probe_ok, format_jpeg, 200, 120, 1},
    {"JPEG whose Exif directory lies outside it", jpeg(200, 120, true, far_directory()), "a.jpg",
     probe_ok, format_jpeg, 200, 120, 1},
    {"JPEG scan before frame", "\xFF\xD8" + segment(0xDA, "x") + "\xFF\xD9", "a.jpg", probe_damaged,
     format_jpeg, 0, 0},
    {"BMP bottom-up", bmp(200, 120), "a.bmp", probe_ok, format_bmp, 200, 120},
    {"BMP top-down", bmp(200, -120), "a.bmp", probe_ok, format_bmp, 200, 120},
    {"BMP missing rows", bmp(200, 120, 8, 119), "a.bmp", probe_cut_short, format_bmp, 200, 120},
    {"BMP with an OS/2 header", core_bmp(30, 20), "a.bmp", probe_ok, format_bmp, 30, 20},
    {"BMP of negative width", bmp(-5, 5), "a.bmp", probe_damaged, format_bmp, 0, 0},
    {"BMP of 0 bits a pixel", bmp(5, 5, 0), "a.bmp", probe_damaged, format_bmp, 5, 5},
    {"BMP too tall", bmp(1, -16385, 8, 0), "a.bmp", probe_too_large, format_bmp, 1, 16385},
    {"TGA", tga(2, 4, 3, std::string(36, 'x')), "a.TGA", probe_ok, format_tga, 4, 3},
    {"TGA missing a pixel", tga(2, 4, 3, std::string(33, 'x')), "a.tga", probe_cut_short, format_tga, 4, 3},
    {"TGA in run-length packets", tga(10, 4, 3, std::string("\x85xyz\x02") + std::string(9, 'p') + "\x82xyz"),
     "a.tga", probe_ok, format_tga, 4, 3},
    {"TGA whose packets stop early", tga(10, 4, 3, std::string("\x85xyz\x02") + std::string(9, 'p')),
     "a.tga", probe_cut_short, format_tga, 4, 3},
    {"TGA too wide", tga(2, 20000, 1, ""), "a.tga", probe_too_large, format_tga, 20000, 1},
    {"TGA of an unknown type", tga(5, 4, 3, std::string(36, 'x')), "a.tga", probe_unknown, format_tga, 0, 0},
    {"TGA not named so", tga(2, 4, 3, std::string(36, 'x')), "a.png", probe_unknown, format_tga, 0, 0},
    {"text", "hello, flag", "a.png", probe_unknown, format_png, 0, 0},
};

TEST(picture_probe, each_file_shows_its_size_and_whether_it_is_whole)
{
    for (const probe_case& c : cases) {
        SCOPED_TRACE(c.what);
        FILE* file = tmpfile();
        ASSERT_NE(file, nullptr);
        fwrite(c.bytes.data(), 1, c.bytes.size(), file);
        // C requires a flush or a seek between writing a stream and reading it. The position is
        // still at the end here, so the probe has to find the start itself.
        fflush(file);
        picture_facts facts = {};
        EXPECT_EQ(probe_picture(file, c.name, &facts), c.status);
        // An unknown file has no format to compare, and the one in its table row is a filler.
        if (c.status != probe_unknown) {
            EXPECT_EQ(facts.format, c.format);
        }
        if (c.width) {
            EXPECT_EQ(facts.width, c.width);
            EXPECT_EQ(facts.height, c.height);
        }
        // With the default of 1, this also checks that pictures without a usable Exif orientation
        // are reported as upright.
        if (c.status == probe_ok) {
            EXPECT_EQ(facts.orientation, c.orientation);
        }
        if (c.components) {
            EXPECT_EQ(facts.components, c.components);
        }
        fclose(file);
    }
}
