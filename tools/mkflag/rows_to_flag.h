// flagwave-mkflag's conversion with its defaults, for a caller that has
// decoded the picture itself and hands it over a row at a time.
#pragma once

#include <stdint.h>

#include "tools/common/flag_bmp.h"
#include "tools/mkflag/resample.h"
#include "tools/mkflag/two_tone.h"

// The flag of rows, shown as stored: its pixels (0 for background) and the
// file the demo reads.
two_tone_result make_flag_of_rows(const row_source* rows, uint8_t pixels[flag_pixels],
                                  uint8_t file[flag_file_size]);

// What was made, as one line: the threshold and the share of foreground,
// and a warning when the flag has one tone only.
void describe_flag(const two_tone_result* result, char* line, int size);
