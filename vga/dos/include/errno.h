// Error numbers as the runtime reports DOS's error codes.
#pragma once

extern int errno;  // reason for the last failed call

#define ENOENT 2
#define EIO 5
#define EBADF 9
#define ENOMEM 12
#define EACCES 13
#define EINVAL 22
#define EMFILE 24
