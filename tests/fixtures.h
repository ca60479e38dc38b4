// Small files and frames for the tests.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed at exit.
std::string temporary_folder();

// A flag file as the demo reads it: 54 header bytes (here "BM" and zeros),
// a colour table, then the rows as given, width bytes each.
std::string write_flag_file(const std::string& folder, const std::vector<uint8_t>& pixels,
                            const char* name = "flag.bmp");

// 200x120 indices made by rule(row, column).
std::vector<uint8_t> make_pixels(uint8_t (*rule)(int row, int column));

// Fills flag_data with these 200x120 indices, as load_flag would.
void use_flag(const std::vector<uint8_t>& pixels);

std::vector<uint8_t> read_file(const std::string& path);
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);
