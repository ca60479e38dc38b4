/*
 * Turns a rule into pixels and passes them on in one of two ways: as a file on disk, or through
 * the global flag_data, which each use_flag call replaces.
 */
#include "tests/test_flags.h"

#include <stdlib.h>
#include <string.h>

#include "image/flag.h"
#include "tests/temporary_files.h"

std::string write_flag_file(const std::string& folder, const std::vector<uint8_t>& pixels,
                            const char* name)
{
    // 1024 bytes hold a table of 256 colours at four bytes each.
    std::string bytes(54 + 1024, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    for (int i = 0; i < 1024; ++i)
        bytes[size_t(54 + i)] = char(i * 7);
    bytes.append(pixels.begin(), pixels.end());
    std::string path = folder + "/" + name;
    write_file(path, bytes);
    return path;
}

std::vector<uint8_t> make_pixels(uint8_t (*rule)(int row, int column))
{
    std::vector<uint8_t> pixels(size_t(flag_width * flag_height));
    for (int r = 0; r < flag_height; ++r)
        for (int c = 0; c < flag_width; ++c)
            pixels[size_t(r * flag_width + c)] = rule(r, c);
    return pixels;
}

void use_flag(const std::vector<uint8_t>& pixels)
{
    // Freeing null does nothing, so the first call needs no special case.
    free(flag_data);
    flag_data = static_cast<uint8_t*>(calloc(flag_data_size, 1));
    memcpy(pixel_block(), pixels.data(), pixels.size());
}
