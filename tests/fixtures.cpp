#include "tests/fixtures.h"

#include <gtest/gtest.h>

#include <ctype.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "image/flag.h"

static std::vector<std::string> folders;  // made by the tests, removed at exit

static void remove_folders()
{
    for (const auto& folder : folders)
        remove_folder(folder);
}

std::string temporary_folder()
{
    // mkdtemp replaces the six X's in place, so after the call pattern holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "flagwave-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    // An empty list means this is the first folder, so the handler is registered just once.
    if (folders.empty())
        atexit(remove_folders);
    folders.push_back(pattern);
    return pattern;
}

void remove_folder(const std::string& path)
{
    // With an error_code, remove_all reports failure without throwing. A folder that a test has
    // already removed can therefore be removed again at exit.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // directory_iterator gives entries in no particular order; sorting lets tests compare against
    // a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

// All that is left in a file from its start.
static std::string read_all(FILE* file)
{
    std::string bytes;
    // The child wrote through a duplicate of this descriptor and shares its offset, which now
    // stands after the output. Without the rewind nothing would be read.
    rewind(file);
    char chunk[4096];
    while (size_t n = fread(chunk, 1, sizeof chunk, file))
        bytes.append(chunk, n);
    fclose(file);
    return bytes;
}

// Writes bytes into the pipe and closes it; a reader that stops early
// just ends the writing.
static void feed_pipe(int end, const std::string& bytes)
{
    // With SIGPIPE ignored, writing to a pipe nobody reads fails with an error instead of killing
    // the test process. The child is forked before this, so the program does not inherit the
    // change.
    struct sigaction ignore = {}, before;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &before);
    for (size_t at = 0; at < bytes.size();) {
        ssize_t n = write(end, bytes.data() + at, bytes.size() - at);
        if (n <= 0)
            break;
        at += size_t(n);
    }
    close(end);
    sigaction(SIGPIPE, &before, nullptr);
}

run_result run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder, const std::string* input)
{
    // Output goes to files, not pipes, so a program that prints a lot cannot block while the
    // parent is still busy feeding it input.
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    int pipe_ends[2] = {-1, -1};
    // Close-on-exec drops the child's copy of the writing end. If the program kept it, it would
    // never see the end of its own input. The copies dup2 makes do not carry the flag.
    if (!out || !err || (input && pipe2(pipe_ends, O_CLOEXEC) != 0))
        throw std::runtime_error("cannot make files for a program's input and output");
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        int in = input ? pipe_ends[0] : open("/dev/null", O_RDONLY);
        // _exit skips the exit handlers inherited from the parent, which would otherwise delete
        // the test's folders from the child. Status 127 thus covers a failed chdir as well as a
        // program that cannot be started.
        if (in < 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        dup2(in, 0);
        dup2(fileno(out), 1);
        dup2(fileno(err), 2);
        // The folder has already been changed, so a relative program path with a slash is resolved
        // against folder, not the test's own directory.
        execvp(program.c_str(), argv.data());
        _exit(127);
    }
    if (input) {
        // The parent must give up its reading end first; while it stayed open, writing to a
        // program that had already ended could fill the pipe and block for good.
        close(pipe_ends[0]);
        feed_pipe(pipe_ends[1], *input);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        status = -1;
    // An exit with 3 gives 3, and an end by signal 11 gives 139. A failed fork or wait gives -1.
    int code = status == -1 ? -1
             : WIFEXITED(status) ? WEXITSTATUS(status)
             : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    return {code, read_all(out), read_all(err)};
}

// A run of other characters becomes one underscore, with none at either end: "a FIFO, no -f"
// becomes "a_FIFO_no_f". Text without letters or digits gives an empty name.
std::string case_name(const char* what)
{
    std::string name;
    for (const char* c = what; *c; ++c) {
        // isalnum is undefined for negative values, which a plain char may hold, hence the cast.
        bool word = isalnum(uint8_t(*c));
        if (word)
            name += *c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

std::string write_flag_file(const std::string& folder, const std::vector<uint8_t>& pixels,
                            const char* name)
{
    std::string bytes(54 + 1024, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The table's bytes wrap at 256: entry 37 is 259, stored as 3. The pixels begin after it, at
    // byte 1078.
    for (int i = 0; i < 1024; ++i)
        bytes[size_t(54 + i)] = char(i * 7);
    bytes.append(pixels.begin(), pixels.end());
    std::string path = folder + "/" + name;
    write_file(path, bytes);
    return path;
}

std::vector<uint8_t> make_pixels(uint8_t (*rule)(int row, int column))
{
    std::vector<uint8_t> pixels(size_t(flag_width * flag_height));
    for (int r = 0; r < flag_height; ++r)
        for (int c = 0; c < flag_width; ++c)
            pixels[size_t(r * flag_width + c)] = rule(r, c);
    return pixels;
}

void use_flag(const std::vector<uint8_t>& pixels)
{
    // Whatever flag_data held is released first, so it must be null or come from malloc or calloc.
    // Bytes outside the copied pixels stay zero.
    free(flag_data);
    flag_data = static_cast<uint8_t*>(calloc(flag_data_size, 1));
    memcpy(pixel_block(), pixels.data(), pixels.size());
}

rgb_bytes vga_colour(int index)
{
    // Adding 31 before dividing by 63 rounds to the nearest value. Index 100 is level 36 of the
    // second ramp: (9180 + 31) / 63 is 146, giving {0, 146, 0}.
    auto v = uint8_t((index % 64 * 255 + 31) / 63);
    switch (index / 64) {
    case 0: return {v, 0, 0};
    case 1: return {0, v, 0};
    case 2: return {0, 0, v};
    default: return {v, v, v};
    }
}

// path, end and held are set before the reader starts and need no lock; bytes is shared while it
// runs. The thread keeps a pointer to the object, which must outlive it.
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
    // Without O_NONBLOCK this open would wait for a writer. Having a reader in place also lets the
    // program's own open for writing return at once.
    if (mkfifo(path.c_str(), 0666) != 0
        || (device->end = open(path.c_str(), O_RDONLY | O_NONBLOCK)) < 0)
        throw std::runtime_error("cannot make a FIFO at " + path);
    return start_reading(device);
}

stand_in* terminal_stand_in()
{
    auto* device = new stand_in;
    device->end = posix_openpt(O_RDWR | O_NOCTTY);
    if (device->end < 0 || grantpt(device->end) != 0 || unlockpt(device->end) != 0)
        throw std::runtime_error("cannot open a pseudo-terminal");
    device->path = ptsname(device->end);
    device->held = open(device->path.c_str(), O_RDWR | O_NOCTTY);
    termios settings;
    if (device->held < 0 || tcgetattr(device->held, &settings) != 0)
        throw std::runtime_error("cannot open " + device->path);
    // The settings belong to the terminal, not to this descriptor, so they also hold when the
    // program opens the path. Otherwise a newline could arrive as carriage return and newline.
    cfmakeraw(&settings);
    tcsetattr(device->held, TCSANOW, &settings);
    // A blocking read would keep the reader from noticing stopping, and the join would hang.
    fcntl(device->end, F_SETFL, O_NONBLOCK);
    return start_reading(device);
}

std::string stand_in_path(const stand_in* device)
{
    return device->path;
}

// Expecting 0 bytes skips the wait. Anything more than expected that the reader has gathered is
// returned too, so a test can notice surplus output.
std::string close_stand_in(stand_in* device, size_t expected)
{
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(device->guard);
            if (device->bytes.size() >= expected)
                break;
        }
        if (std::chrono::steady_clock::now() > give_up)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    device->stopping = true;
    // Joining comes before closing and deleting because the thread uses both the descriptor and
    // the object. After it, bytes can be read without the lock.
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
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        return false;
    // On a file system mounted without device support mknod may succeed and only the open fail, so
    // the node is tried and removed again if useless.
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
    // -1 means not tried yet; afterwards the answer, 0 or 1, is kept for the whole process.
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
    // The bare name is left for run_program to look up on PATH.
    return access(path.c_str(), X_OK) == 0 ? path : name;
}

std::string fat_folder()
{
    // One attempt is made per process. After a failure fat_mount stays empty, so later calls
    // return "" without trying again.
    static bool tried;
    if (tried)
        return fat_mount;
    tried = true;
    if (access("/dev/fuse", R_OK | W_OK) != 0)
        return "";
    std::string folder = temporary_folder(), mount = folder + "/stick";
    struct stat outside, inside;
    // The image is created in folder, where both tools run, with 4096 blocks of 1024 bytes, or 4
    // MiB.
    if (mkdir(mount.c_str(), 0755) != 0
        || run_program(system_program("mkfs.fat"), {"-C", "fat.img", "4096"}, folder).status != 0
        || run_program("fusefat", {"-o", "rw+", "fat.img", mount}, folder).status != 0)
        return "";
    // A mounted file system has a device number of its own; the same number inside and outside
    // means nothing was mounted.
    if (stat(folder.c_str(), &outside) != 0 || stat(mount.c_str(), &inside) != 0
        || inside.st_dev == outside.st_dev)
        return "";
    fat_mount = mount;
    atexit(unmount_fat);  // before the folder is removed, which was asked for first
    return fat_mount;
}

std::string link_target(const std::string& path)
{
    char target[4096];
    ssize_t length = readlink(path.c_str(), target, sizeof target);
    // readlink adds no terminating zero, so the string is built from the returned length.
    return length < 0 ? "(not a link)" : std::string(target, size_t(length));
}

constexpr uid_t nobody = 65534;

void write_file_to_replace(const std::string& path)
{
    write_file(path, "an older file");
    // 0604 differs from the 0644 a new file usually gets under umask 022, so a replacement that
    // lost the old mode shows up. Only root may give a file away.
    if (chmod(path.c_str(), 0604) != 0 || (geteuid() == 0 && chown(path.c_str(), nobody, nobody) != 0))
        throw std::runtime_error("cannot set the mode and owner of " + path);
}

void expect_kept(const std::string& path)
{
    struct stat info;
    // ASSERT_EQ returns from here on failure, so info is not examined unfilled.
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    // The mask drops the file type: 0100604 becomes 0604.
    EXPECT_EQ(info.st_mode & 07777, 0604u) << path;
    EXPECT_EQ(info.st_uid, geteuid() == 0 ? nobody : geteuid()) << path;
}
