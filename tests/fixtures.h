// What the tests share: temporary folders (and a GoogleTest fixture that
// gives each test one of its own), files read and written whole, a real
// program run with its status and output, test-case names, and flag files
// made to order.
#pragma once

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder. Whatever is left of
// it is removed at exit.
std::string temporary_folder();
void remove_folder(const std::string& path);  // and everything in it
std::vector<std::string> names_in(const std::string& folder);  // sorted

// A GoogleTest fixture with a fresh temporary folder, removed after it.
template <class Base>
class in_temporary_folder : public Base {
protected:
    void SetUp() override { folder = temporary_folder(); }
    void TearDown() override { remove_folder(folder); }
    std::string folder;
};

// A file's bytes, or "" if it cannot be read.
std::string read_file(const std::string& path);
// Throws std::runtime_error if the file cannot be written.
void write_file(const std::string& path, const std::string& bytes);

struct run_result {
    int status;  // exit status, 128 + the signal that ended it, or -1
    std::string out, err;
};

// Runs program (looked up on PATH if it has no slash) with these arguments
// in folder, and waits for it. Its input comes through a pipe with the
// bytes of input, or from /dev/null without.
run_result run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder, const std::string* input = nullptr);

// A test case's description as a name GoogleTest takes: letters, digits, _.
std::string case_name(const char* what);

// A flag file as the demo reads it: 54 header bytes (here "BM" and zeros),
// a colour table, then the rows as given, width bytes each.
std::string write_flag_file(const std::string& folder, const std::vector<uint8_t>& pixels,
                            const char* name = "flag.bmp");

// 200x120 indices made by rule(row, column).
std::vector<uint8_t> make_pixels(uint8_t (*rule)(int row, int column));

// Fills flag_data with these 200x120 indices, as load_flag would.
void use_flag(const std::vector<uint8_t>& pixels);

// The demo's palette as a VGA shows it, worked out here from its ramps:
// 64 levels each of red, green, blue and grey, each 6-bit level v made 8
// bits as (v * 255 + 31) / 63.
using rgb_bytes = std::array<uint8_t, 3>;
rgb_bytes vga_colour(int index);

// Something that is not a file, for a program to write to: what it writes
// is read as it comes, as at the other end of a pipe or a terminal, so the
// program never waits. A real device is never handed to a program that
// might replace it.
struct stand_in;

// A FIFO made at path.
stand_in* fifo_stand_in(const std::string& path);
// A pseudo-terminal in raw mode, so that bytes pass as they are.
stand_in* terminal_stand_in();
// What the program is to be told to write to.
std::string stand_in_path(const stand_in* device);
// All that was written to it, once at least expected bytes have come or a
// few seconds have passed; the stand-in is closed and freed.
std::string close_stand_in(stand_in* device, size_t expected);

// A character device like /dev/full, whose every write fails with "No
// space left on device", made at path; false where this user may not make
// devices or the folder's file system will not open them.
bool make_full_device(const std::string& path);
// Whether make_full_device works here.
bool full_devices_can_be_made();

// A folder on a FAT file system of its own, mounted through FUSE for this
// process and unmounted at its exit: no hard links, no modes, no case in
// names, as on a USB stick. "" where it cannot be had (no /dev/fuse, no
// fusefat or mkfs.fat, or no leave to mount).
std::string fat_folder();

// Where the link at path leads, or "(not a link)".
std::string link_target(const std::string& path);

// An older file for a program to replace: mode 0604 and, where this user
// may give it away, owned by nobody (65534); expect_kept checks that the
// file now at path still has both.
void write_file_to_replace(const std::string& path);
void expect_kept(const std::string& path);
