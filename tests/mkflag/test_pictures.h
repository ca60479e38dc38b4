// Small generated pictures saved in every format flagwave-mkflag reads,
// a private folder for them, and a way to run the real program there.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

struct rgba {
    uint8_t r, g, b, a;
};

constexpr rgba black = {0, 0, 0, 255};
constexpr rgba white = {255, 255, 255, 255};

struct picture {
    int width, height;
    std::vector<rgba> pixels;  // row-major, top row first
};

picture draw_picture(int width, int height, const std::function<rgba(int x, int y)>& colour);

enum saved_as { as_png, as_jpeg, as_bmp32, as_bmp24, as_tga, as_tga_top_down, as_tga_rle, as_gif };

// GIF keeps only black, white and a transparent colour (alpha below 128),
// and gets a second frame, the first one inverted, so that taking the
// wrong frame shows.
void save_picture(const picture& image, saved_as format, const std::string& path);

// Marks a JPEG file with an Exif orientation, 1 to 8.
void add_orientation(const std::string& jpeg_path, int orientation);

// A new empty folder under the system's temporary one.
std::string make_temp_folder();
void remove_folder(const std::string& path);  // and everything in it
std::vector<std::string> names_in(const std::string& folder);  // sorted

// A GoogleTest fixture with a fresh temporary folder, removed after it.
template <class Base>
class in_temp_folder : public Base {
protected:
    void SetUp() override { folder = make_temp_folder(); }
    void TearDown() override { remove_folder(folder); }
    std::string folder;
};

struct run_result {
    int status;  // exit status, or -1 if it did not exit
    std::string out, err;
};

// Runs flagwave-mkflag with these arguments in folder.
run_result run_mkflag(const std::vector<std::string>& arguments, const std::string& folder);

// A test case's description as a name GoogleTest takes: letters, digits, _.
std::string case_name(const char* what);

std::string read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::string& bytes);
