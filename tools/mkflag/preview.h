// The preview: the first frame the demo will show of a flag file, drawn
// by its own loader and renderer, saved as a 320x200 indexed PNG.
#pragma once

// False, with the reason in why, if it cannot be written; with replace
// false, an existing file is such a reason.
bool write_preview(const char* flag_path, const char* png_path, bool replace, char* why,
                   int why_size);
