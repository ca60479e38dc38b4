#include "tests/special_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tests/run_program.h"
#include "tests/temporary_files.h"

struct stand_in {
    std::string path;
    int end = -1;   // what the test reads
    int held = -1;  // a terminal's own side, held so that it never hangs up
    std::thread reader;
    std::mutex guard;  // over bytes
    std::string bytes;
    std::atomic<bool> stopping{false};
};

// Reads whatever comes until told to stop and nothing more is there. With
// no writer a FIFO reads as ended, so an empty read only means "not yet".
static void read_until_stopped(stand_in* device)
{
    char chunk[4096];
    for (;;) {
        ssize_t n = read(device->end, chunk, sizeof chunk);
        if (n > 0) {
            std::lock_guard<std::mutex> hold(device->guard);
            device->bytes.append(chunk, size_t(n));
            continue;
        }
        // Looked at only after a read brings nothing, so bytes written before the stop are still
        // collected. The descriptor has to be non-blocking, or this thread could sit in read and
        // never see the flag.
        if (device->stopping)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

static stand_in* start_reading(stand_in* device)
{
    device->reader = std::thread(read_until_stopped, device);
    return device;
}

stand_in* fifo_stand_in(const std::string& path)
{
    auto* device = new stand_in;
    device->path = path;
    // Opened without blocking, the read end does not wait for a writer, and it is in place before
    // a program opens the path.
    if (mkfifo(path.c_str(), 0666) != 0
        || (device->end = open(path.c_str(), O_RDONLY | O_NONBLOCK)) < 0)
        throw std::runtime_error("cannot make a FIFO at " + path);
    return start_reading(device);
}

stand_in* terminal_stand_in()
{
    auto* device = new stand_in;
    device->end = posix_openpt(O_RDWR | O_NOCTTY);
    // The terminal's other side can be opened by name only after grantpt and unlockpt.
    if (device->end < 0 || grantpt(device->end) != 0 || unlockpt(device->end) != 0)
        throw std::runtime_error("cannot open a pseudo-terminal");
    device->path = ptsname(device->end);
    device->held = open(device->path.c_str(), O_RDWR | O_NOCTTY);
    termios settings;
    if (device->held < 0 || tcgetattr(device->held, &settings) != 0)
        throw std::runtime_error("cannot open " + device->path);
    // Without raw mode the terminal would normally turn a written "\n" into "\r\n", and the bytes
    // collected would not be those the program wrote.
    cfmakeraw(&settings);
    tcsetattr(device->held, TCSANOW, &settings);
    fcntl(device->end, F_SETFL, O_NONBLOCK);
    return start_reading(device);
}

std::string stand_in_path(const stand_in* device)
{
    return device->path;
}

std::string close_stand_in(stand_in* device, size_t expected)
{
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(device->guard);
            if (device->bytes.size() >= expected)
                break;
        }
        // Too few bytes end the wait after 5 seconds without an error; the caller sees the
        // shortfall in the result.
        if (std::chrono::steady_clock::now() > give_up)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    device->stopping = true;
    // After the join no other thread uses end or bytes, so the descriptor can be closed and bytes
    // copied without the lock. Deleting the device with its thread still joinable would end the
    // program.
    device->reader.join();
    close(device->end);
    if (device->held >= 0)
        close(device->held);
    std::string bytes = device->bytes;
    delete device;
    return bytes;
}

bool make_full_device(const std::string& path)
{
    // Device 1, 7 is /dev/full on Linux. The trial open below catches a file system mounted
    // without device support, and the unusable node is then removed.
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        return false;
    int fd = open(path.c_str(), O_WRONLY);
    if (fd < 0) {
        unlink(path.c_str());
        return false;
    }
    close(fd);
    return true;
}

bool full_devices_can_be_made()
{
    static int can = -1;
    if (can < 0) {
        std::string folder = temporary_folder();
        can = make_full_device(folder + "/full");
        remove_folder(folder);
    }
    return can;
}

static std::string fat_mount;  // this process's FAT, while it is mounted

static void unmount_fat()
{
    run_program("fusermount", {"-u", fat_mount}, "/");
}

// The file system's tools, which may be outside a user's PATH.
static std::string system_program(const char* name)
{
    std::string path = std::string("/usr/sbin/") + name;
    return access(path.c_str(), X_OK) == 0 ? path : name;
}

std::string fat_folder()
{
    static bool tried;
    // After a failed try fat_mount is still empty, so later calls return "" without trying again.
    if (tried)
        return fat_mount;
    tried = true;
    if (access("/dev/fuse", R_OK | W_OK) != 0)
        return "";
    std::string folder = temporary_folder(), mount = folder + "/stick";
    struct stat outside, inside;
    if (mkdir(mount.c_str(), 0755) != 0
        || run_program(system_program("mkfs.fat"), {"-C", "fat.img", "4096"}, folder).status != 0
        || run_program("fusefat", {"-o", "rw+", "fat.img", mount}, folder).status != 0)
        return "";
    // A mount point on another device than its parent shows that the mount took effect; with the
    // same st_dev, files would land on the ordinary file system.
    if (stat(folder.c_str(), &outside) != 0 || stat(mount.c_str(), &inside) != 0
        || inside.st_dev == outside.st_dev)
        return "";
    fat_mount = mount;
    atexit(unmount_fat);  // before the folder is removed, which was asked for first
    return fat_mount;
}
