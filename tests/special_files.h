// Special files where a program expects a plain one: stand-ins for devices
// (a FIFO, a pseudo-terminal), a device like /dev/full, and a folder on a
// FAT file system.
#pragma once

#include <stddef.h>

#include <string>

// Something that is not a file, for a program to write to: what it writes
// is read as it comes, as at the other end of a pipe or a terminal, so the
// program never waits. A real device is never handed to a program that
// might replace it.
struct stand_in;

// A FIFO made at path.
stand_in* fifo_stand_in(const std::string& path);
// A pseudo-terminal in raw mode, so that bytes pass as they are.
stand_in* terminal_stand_in();
// What the program is to be told to write to.
std::string stand_in_path(const stand_in* device);
// All that was written to it, once at least expected bytes have come or a
// few seconds have passed; the stand-in is closed and freed.
std::string close_stand_in(stand_in* device, size_t expected);

// A character device like /dev/full, whose every write fails with "No
// space left on device", made at path; false where this user may not make
// devices or the folder's file system will not open them.
bool make_full_device(const std::string& path);
// Whether make_full_device works here.
bool full_devices_can_be_made();

// A folder on a FAT file system of its own, mounted through FUSE for this
// process and unmounted at its exit: no hard links, no modes, no case in
// names, as on a USB stick. "" where it cannot be had (no /dev/fuse, no
// fusefat or mkfs.fat, or no leave to mount).
std::string fat_folder();
