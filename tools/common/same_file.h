// Whether two names lead to one file, whatever the names and links: a tool
// must not write over the file it reads.
#pragma once

// True if both exist and are the same file, by device and inode.
bool same_file(const char* a, const char* b);
