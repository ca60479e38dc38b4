// An Exif APP1 segment that carries an Orientation tag, in either byte order,
// after another tag so that the search through the directory shows.
#pragma once

#include <string>

inline std::string exif_segment(int orientation, bool big_endian)
{
    auto n16 = [big_endian](int v) {
        return big_endian ? std::string{char(v >> 8), char(v)} : std::string{char(v), char(v >> 8)};
    };
    auto n32 = [&](long v) {
        return big_endian ? n16(int(v >> 16)) + n16(int(v & 0xFFFF)) : n16(int(v & 0xFFFF)) + n16(int(v >> 16));
    };
    std::string tiff = std::string(big_endian ? "MM" : "II") + n16(42) + n32(8) + n16(2);
    tiff += n16(0x010F) + n16(2) + n32(4) + "Cam";  // Make, a 4-byte string in place
    tiff += std::string(1, '\0');
    tiff += n16(0x0112) + n16(3) + n32(1) + n16(orientation) + n16(0);
    tiff += n32(0);  // no next directory
    std::string body = std::string("Exif\0\0", 6) + tiff;
    int length = int(body.size()) + 2;
    return std::string{char(0xFF), char(0xE1), char(length >> 8), char(length)} + body;
}
