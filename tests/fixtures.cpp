#include "tests/fixtures.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "image/flag.h"

static std::vector<std::string> folders;  // made by the tests, removed at exit

static void remove_folders()
{
    for (const auto& folder : folders)
        std::filesystem::remove_all(folder);
}

std::string temporary_folder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "flagwave-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        abort();
    if (folders.empty())
        atexit(remove_folders);
    folders.push_back(pattern);
    return pattern;
}

std::string write_flag_file(const std::string& folder, const std::vector<uint8_t>& pixels,
                            const char* name)
{
    std::vector<uint8_t> bytes(54 + 1024, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    for (int i = 0; i < 1024; ++i)
        bytes[size_t(54 + i)] = uint8_t(i * 7);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    std::string path = folder + "/" + name;
    write_file(path, bytes);
    return path;
}

std::vector<uint8_t> make_pixels(uint8_t (*rule)(int row, int column))
{
    std::vector<uint8_t> pixels(size_t(default_flag_width * default_flag_height));
    for (int r = 0; r < default_flag_height; ++r)
        for (int c = 0; c < default_flag_width; ++c)
            pixels[size_t(r * default_flag_width + c)] = rule(r, c);
    return pixels;
}

void use_flag(const std::vector<uint8_t>& pixels)
{
    free(flag_data);
    flag_data = static_cast<uint8_t*>(calloc(flag_data_size, 1));
    memcpy(pixel_block(), pixels.data(), pixels.size());
}

std::vector<uint8_t> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
