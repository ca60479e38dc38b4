// Where opening a file never waits, as on DOS: fopen as it is.
#include "vga/input_file.h"

FILE* open_input_file(const char* name)
{
    return fopen(name, "rb");
}
