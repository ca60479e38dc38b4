#include "vga/input_file.h"

#include <fcntl.h>
#include <unistd.h>

FILE* open_input_file(const char* name)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever if
    // none comes, with the screen already taken and no key heard.
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    FILE* file = fdopen(fd, "rb");
    if (!file)
        close(fd);
    return file;
}
