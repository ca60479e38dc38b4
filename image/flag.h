// The flag picture as the demo holds it: the bytes of "flag.bmp" from
// offset 54 on, a 1024-byte colour table followed by the pixel rows.
#pragma once

#include <stdint.h>
#include <stdio.h>

constexpr int16_t flag_width = 200;   // pixels per row
constexpr int16_t flag_height = 120;  // rows

constexpr uint16_t palette_block_size = 1024;  // the file's colour table, never shown
constexpr long flag_file_offset = 54;          // the headers, never read
// The colour table and the pixels, in bytes.
constexpr uint16_t flag_data_size = uint16_t(flag_width * flag_height + palette_block_size);

extern uint8_t* flag_data;  // heap copy of the file, owned by main

// One colour index per pixel, row after row; 0 is background.
inline uint8_t* pixel_block() { return flag_data + palette_block_size; }

// Reads the picture into flag_data and programs the palette. Bytes a short
// file does not supply are 0. A file that cannot be opened or read ends the
// program, saying which.
void load_flag(const char* name);

// load_flag from a stream already open, a pipe or standard input too, at
// its start (the file's first byte); name is what a failure calls it. The
// stream stays open.
void load_flag_from(FILE* stream, const char* name);

void release_flag();
