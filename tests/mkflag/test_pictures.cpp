#include "tests/mkflag/test_pictures.h"

#include "tests/mkflag/exif_block.h"

#include <SDL.h>
#include <SDL_image.h>
#include <ctype.h>
#include <fcntl.h>
#include <gif_lib.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

picture draw_picture(int width, int height, const std::function<rgba(int x, int y)>& colour)
{
    picture image = {width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(colour(x, y));
    return image;
}

static void save_with_sdl(const picture& image, saved_as format, const std::string& path)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<rgba*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    int failed = -1;
    if (format == as_png) {
        failed = IMG_SavePNG(surface, path.c_str());
    } else if (format == as_jpeg) {
        failed = IMG_SaveJPG(surface, path.c_str(), 95);
    } else if (format == as_bmp32) {
        failed = SDL_SaveBMP(surface, path.c_str());
    } else {
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
        failed = SDL_SaveBMP(rgb, path.c_str());
        SDL_FreeSurface(rgb);
    }
    SDL_FreeSurface(surface);
    if (failed)
        throw std::runtime_error("cannot save " + path + ": " + SDL_GetError());
}

static std::string le16(int value)
{
    return {char(value & 0xFF), char(value >> 8 & 0xFF)};
}

// 32-bit BGRA; bottom row first unless top_down; in raw packets of up to
// 128 pixels if run_length.
static void save_tga(const picture& image, bool top_down, bool run_length, const std::string& path)
{
    std::string file = {0, 0, char(run_length ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    file += le16(image.width) + le16(image.height);
    file += {32, char(8 | (top_down ? 0x20 : 0))};
    for (int row = 0; row < image.height; ++row) {
        int y = top_down ? row : image.height - 1 - row;
        for (int x = 0; x < image.width; ++x) {
            if (run_length && x % 128 == 0)
                file += char(std::min(127, image.width - x - 1));
            const rgba& p = image.pixels[size_t(y * image.width + x)];
            file += {char(p.b), char(p.g), char(p.r), char(p.a)};
        }
    }
    write_bytes(path, file);
}

static void save_gif(const picture& image, const std::string& path)
{
    constexpr int transparent = 2;  // white, but transparent
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    GifColorType colours[4] = {{0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    bool written = gif && EGifPutScreenDesc(gif, image.width, image.height, 2, 0, map) == GIF_OK;
    GraphicsControlBlock control = {};
    control.TransparentColor = transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    std::vector<GifPixelType> row(size_t(image.width));
    for (int frame = 0; frame < 2 && written; ++frame) {
        written = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK
               && EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, nullptr) == GIF_OK;
        for (int y = 0; y < image.height && written; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const rgba& p = image.pixels[size_t(y * image.width + x)];
                row[size_t(x)] = GifPixelType(p.a < 128 ? transparent : (p.r > 127) != frame);
            }
            written = EGifPutLine(gif, row.data(), image.width) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    if (!gif || EGifCloseFile(gif, &error) != GIF_OK || !written)
        throw std::runtime_error("cannot save " + path);
}

void save_picture(const picture& image, saved_as format, const std::string& path)
{
    switch (format) {
    case as_tga:
    case as_tga_top_down:
    case as_tga_rle:
        save_tga(image, format == as_tga_top_down, format == as_tga_rle, path);
        break;
    case as_gif:
        save_gif(image, path);
        break;
    default:
        save_with_sdl(image, format, path);
    }
}

void add_orientation(const std::string& jpeg_path, int orientation)
{
    std::string file = read_bytes(jpeg_path);
    write_bytes(jpeg_path, file.substr(0, 2) + exif_segment(orientation, orientation % 2) + file.substr(2));
}

std::string make_temp_folder()
{
    std::string pattern = std::filesystem::temp_directory_path() / "mkflag-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

void remove_folder(const std::string& path)
{
    std::filesystem::remove_all(path);
}

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

run_result run_mkflag(const std::vector<std::string>& arguments, const std::string& folder)
{
    std::string out_path = folder + "/../" + std::filesystem::path(folder).filename().string() + ".out";
    std::string err_path = out_path + ".err";
    pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv = {const_cast<char*>(MKFLAG_PATH)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        execv(MKFLAG_PATH, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    run_result result = {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_bytes(out_path),
                         read_bytes(err_path)};
    unlink(out_path.c_str());
    unlink(err_path.c_str());
    return result;
}

std::string case_name(const char* what)
{
    std::string name;
    for (const char* c = what; *c; ++c) {
        bool word = isalnum(uint8_t(*c));
        if (word)
            name += *c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

std::string read_bytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void write_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}
