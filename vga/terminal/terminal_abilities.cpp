/*
 * Turns the locale's character set and COLORTERM into the glyphs and colour depth to draw with;
 * the other abilities keep the struct's defaults.
 */
#include "vga/terminal/terminal_abilities.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

glyph_set glyphs_for_codeset(const char* codeset)
{
    bool utf8 = codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
    return utf8 ? glyphs_blocks : glyphs_spaces;
}

colour_depth depth_for_colorterm(const char* colorterm)
{
    if (!colorterm)
        return colours_256;
    bool full = strcasecmp(colorterm, "truecolor") == 0 || strcasecmp(colorterm, "24bit") == 0;
    return full ? colours_24bit : colours_256;
}

static glyph_set glyphs_for_locale()
{
    char before[256] = "C";
    const char* current = setlocale(LC_CTYPE, nullptr);
    // Copied, since the next setlocale may overwrite the string it returned.
    if (current && strlen(current) < sizeof before)
        strcpy(before, current);
    // nl_langinfo tells of the locale in force, so the environment's is set just for this
    // question.
    glyph_set glyphs = setlocale(LC_CTYPE, "") ? glyphs_for_codeset(nl_langinfo(CODESET))
                                               : glyphs_spaces;
    setlocale(LC_CTYPE, before);
    return glyphs;
}

terminal_abilities abilities_from_environment()
{
    return {depth_for_colorterm(getenv("COLORTERM")), glyphs_for_locale()};
}
