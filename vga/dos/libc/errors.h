// DOS's error codes as errno values.
#pragma once

#include <stdint.h>

void set_errno_from_dos(uint16_t dos_error);
