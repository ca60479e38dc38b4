// Whether the terminal can be sent the block characters: only where the
// locale's character set is UTF-8. Elsewhere (LC_ALL=C, say) they would
// arrive as bytes it cannot draw.
#pragma once

#include "vga/terminal/half_blocks.h"

// glyphs_blocks for "UTF-8" in any spelling, glyphs_spaces for any other
// character set or none.
glyph_set glyphs_for_codeset(const char* codeset);

// The same for the character set the environment's locale names. The
// program's own locale is left as it was.
glyph_set glyphs_for_locale();
