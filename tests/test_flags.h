// Flags made to order: 200x120 indices made by a rule, handed to the demo
// as load_flag would, or written as a file for it to read.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// A flag file as the demo reads it: 54 header bytes (here "BM" and zeros),
// a colour table, then the rows as given, width bytes each.
std::string write_flag_file(const std::string& folder, const std::vector<uint8_t>& pixels,
                            const char* name = "flag.bmp");

// 200x120 indices made by rule(row, column).
std::vector<uint8_t> make_pixels(uint8_t (*rule)(int row, int column));

// Fills flag_data with these 200x120 indices, as load_flag would.
void use_flag(const std::vector<uint8_t>& pixels);
