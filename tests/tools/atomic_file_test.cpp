// The tools' atomic writer, once for every kind of place an output can be
// named: what lands where, what is refused and why, what is left as it
// was, and never a scratch file left beside it. The tools' own tests
// check only how each uses it.
#include <gtest/gtest.h>

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/special_files.h"
#include "tests/temporary_files.h"
#include "tools/common/atomic_file.h"

namespace {

// Larger than a stream's buffer, so that it goes out in several writes.
std::string contents()
{
    std::string bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += char(i * 7 + i / 256);
    return bytes;
}

struct target_case {
    const char* what;
    // Makes the place in folder, and gives the name to write, from folder.
    std::function<std::string(const std::string& folder)> set_up;
    bool replace;
    int error;            // errno expected, 0 for a file written
    const char* written;  // where the bytes land, from folder; null for a stand-in or an error
    std::vector<std::string> left;  // every name in folder afterwards
    std::function<void(const std::string& folder)> still = nullptr;  // what must still hold
    stand_in* (*device)(const std::string& folder) = nullptr;  // written to instead of a name
    bool on_fat = false;            // folder is on a FAT file system
    bool (*runs_here)() = nullptr;  // false where the row cannot be set up
};

void PrintTo(const target_case& c, std::ostream* out)
{
    *out << c.what;
}

std::function<std::string(const std::string&)> name(const char* path)
{
    return [path](const std::string&) { return std::string(path); };
}

void make_link(const std::string& folder, const char* target, const char* at)
{
    ASSERT_EQ(symlink(target, (folder + "/" + at).c_str()), 0);
}

void make_folder_in(const std::string& folder, const char* name)
{
    ASSERT_EQ(mkdir((folder + "/" + name).c_str(), 0777), 0);
}

// The longest name the folder's file system takes, in bytes.
std::string longest_name(const std::string& folder, int extra = 0)
{
    long most = pathconf(folder.c_str(), _PC_NAME_MAX);
    return std::string(size_t(most - 4 + extra), 'n') + ".bmp";
}

mode_t new_file_mode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool fat_here()
{
    return !fat_folder().empty();
}

const target_case target_cases[] = {
    {"a new file appears whole, with the mode a new file gets", name("out.bmp"), false, 0,
     "out.bmp", {"out.bmp"},
     [](const std::string& f) {
         struct stat info;
         ASSERT_EQ(stat((f + "/out.bmp").c_str(), &info), 0);
         EXPECT_EQ(info.st_mode & 07777, new_file_mode());
     }},
    {"a file there already is kept without replace",
     [](const std::string& f) { write_file(f + "/out.bmp", "mine"); return "out.bmp"; }, false,
     EEXIST, nullptr, {"out.bmp"},
     [](const std::string& f) { EXPECT_EQ(read_file(f + "/out.bmp"), "mine"); }},
    {"a file replaced keeps its permissions, and its owner where that may be kept",
     [](const std::string& f) { write_file_to_replace(f + "/out.bmp"); return "out.bmp"; }, true,
     0, "out.bmp", {"out.bmp"}, [](const std::string& f) { expect_kept(f + "/out.bmp"); }},
    {"a link is followed, and stays a link, with nothing left beside its file",
     [](const std::string& f) {
         make_folder_in(f, "real");
         write_file(f + "/real/out.bmp", "an older file");
         make_link(f, "real/out.bmp", "out.bmp");
         return "out.bmp";
     },
     true, 0, "real/out.bmp", {"out.bmp", "real"},
     [](const std::string& f) {
         EXPECT_EQ(link_target(f + "/out.bmp"), "real/out.bmp");
         EXPECT_EQ(names_in(f + "/real"), std::vector<std::string>{"out.bmp"});
     }},
    {"a link to nothing yet makes the file it names",
     [](const std::string& f) {
         make_folder_in(f, "real");
         make_link(f, "real/new.bmp", "out.bmp");
         return "out.bmp";
     },
     false, 0, "real/new.bmp", {"out.bmp", "real"},
     [](const std::string& f) { EXPECT_EQ(link_target(f + "/out.bmp"), "real/new.bmp"); }},
    {"a relative link is read from the link's own folder",
     [](const std::string& f) {
         make_folder_in(f, "links");
         make_folder_in(f, "real");
         make_link(f, "../real/out.bmp", "links/out.bmp");
         return "links/out.bmp";
     },
     false, 0, "real/out.bmp", {"links", "real"},
     [](const std::string& f) {
         EXPECT_EQ(names_in(f + "/links"), std::vector<std::string>{"out.bmp"});
         EXPECT_EQ(names_in(f + "/real"), std::vector<std::string>{"out.bmp"});
     }},
    {"a FIFO is written into, and stays a FIFO", nullptr, false, 0, nullptr, {"pipe"},
     [](const std::string& f) {
         struct stat info;
         ASSERT_EQ(lstat((f + "/pipe").c_str(), &info), 0);
         EXPECT_TRUE(S_ISFIFO(info.st_mode));
     },
     [](const std::string& f) { return fifo_stand_in(f + "/pipe"); }},
    {"a terminal is written into", nullptr, false, 0, nullptr, {}, nullptr,
     [](const std::string&) { return terminal_stand_in(); }},
    {"a device that is full says so, and stays a device",
     [](const std::string& f) { make_full_device(f + "/full"); return "full"; }, false, ENOSPC,
     nullptr, {"full"},
     [](const std::string& f) {
         struct stat info;
         ASSERT_EQ(lstat((f + "/full").c_str(), &info), 0);
         EXPECT_TRUE(S_ISCHR(info.st_mode)) << "full is no longer a device";
     },
     nullptr, false, full_devices_can_be_made},
    {"a folder is refused", [](const std::string& f) { make_folder_in(f, "out"); return "out"; },
     true, EISDIR, nullptr, {"out"}},
    {"a missing folder is refused", name("nowhere/out.bmp"), true, ENOENT, nullptr, {}},
    {"a link in a loop is refused",
     [](const std::string& f) { make_link(f, "out.bmp", "out.bmp"); return "out.bmp"; }, true,
     ELOOP, nullptr, {"out.bmp"}},
    {"a name as long as the file system takes is written",
     [](const std::string& f) { return longest_name(f); }, false, 0, nullptr, {}},
    {"a name one byte longer is refused by the file system",
     [](const std::string& f) { return longest_name(f, 1); }, false, ENAMETOOLONG, nullptr, {}},
    {"a new file on FAT, which has no hard links", name("FLAG.BMP"), false, 0, "FLAG.BMP",
     {"FLAG.BMP"}, nullptr, nullptr, true, fat_here},
    {"a file on FAT is kept without replace, whatever the case of its name",
     [](const std::string& f) { write_file(f + "/FLAG.BMP", "mine"); return "flag.bmp"; }, false,
     EEXIST, nullptr, {"FLAG.BMP"},
     [](const std::string& f) { EXPECT_EQ(read_file(f + "/FLAG.BMP"), "mine"); }, nullptr, true,
     fat_here},
    {"a file on FAT is replaced with replace",
     [](const std::string& f) { write_file(f + "/FLAG.BMP", "mine"); return "FLAG.BMP"; }, true, 0,
     "FLAG.BMP", {"FLAG.BMP"}, nullptr, nullptr, true, fat_here},
    {"a name on FAT as long as it takes is written",
     [](const std::string& f) { return longest_name(f); }, false, 0, nullptr, {}, nullptr,
     nullptr, true, fat_here},
};

// A folder of its own for each row, on FAT where the row says so.
std::string row_folder(bool on_fat, const std::string& local)
{
    if (!on_fat)
        return local;
    std::string pattern = fat_folder() + "/row-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder on FAT");
    return pattern;
}

class atomic_targets : public in_temporary_folder<testing::TestWithParam<target_case>> {};

TEST_P(atomic_targets, land_where_the_name_leads_or_fail_leaving_all_as_it_was)
{
    const target_case& c = GetParam();
    if (c.runs_here && !c.runs_here())
        GTEST_SKIP() << "this machine cannot set the case up (devices, or FAT through FUSE)";
    std::string place = row_folder(c.on_fat, folder);
    std::string given = c.set_up ? c.set_up(place) : "";
    stand_in* device = c.device ? c.device(place) : nullptr;
    std::string path = device ? stand_in_path(device) : place + "/" + given;
    std::string bytes = contents();

    atomic_file file;
    errno = 0;
    bool written = write_atomic(&file, path.c_str(), bytes.data(), bytes.size(), c.replace)
                && commit_atomic(&file);
    int error = written ? 0 : errno;
    std::string got = device ? close_stand_in(device, bytes.size())
                    : c.written ? read_file(place + "/" + c.written)
                    : error ? "" : read_file(path);  // a device that is full reads as endless zeros
    EXPECT_EQ(error, c.error) << strerror(error);
    if (c.error == 0) {
        EXPECT_TRUE(got == bytes) << got.size() << " bytes, not the " << bytes.size() << " written";
    }
    std::vector<std::string> left = c.left;
    if (c.error == 0 && !c.device && !c.written)
        left = {given};
    EXPECT_EQ(names_in(place), left);
    if (c.still)
        c.still(place);
}

INSTANTIATE_TEST_SUITE_P(cases, atomic_targets, testing::ValuesIn(target_cases),
                         [](const auto& param_info) { return case_name(param_info.param.what); });

// Another program makes the file after the writer has looked and before
// it puts its own there: without replace, that file must stay, and the
// commit fail as if it had been there all along.
struct race_case {
    const char* what;
    bool on_fat;
};

void PrintTo(const race_case& c, std::ostream* out)
{
    *out << c.what;
}

const race_case race_cases[] = {
    {"on a file system with hard links and renameat2", false},
    {"on FAT, which has neither", true},
};

class atomic_race : public in_temporary_folder<testing::TestWithParam<race_case>> {};

TEST_P(atomic_race, leaves_a_file_that_came_meanwhile_alone)
{
    const race_case& c = GetParam();
    if (c.on_fat && !fat_here())
        GTEST_SKIP() << "no FAT through FUSE here";
    std::string place = row_folder(c.on_fat, folder);
    std::string path = place + "/FLAG.BMP", bytes = contents();
    atomic_file file;
    ASSERT_TRUE(open_atomic(&file, path.c_str(), false)) << strerror(errno);
    ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), file.stream), bytes.size());
    ASSERT_TRUE(finish_atomic(&file)) << strerror(errno);
    write_file(path, "another program's");

    errno = 0;
    EXPECT_FALSE(commit_atomic(&file));
    EXPECT_EQ(errno, EEXIST) << strerror(errno);
    EXPECT_EQ(read_file(path), "another program's");
    EXPECT_EQ(names_in(place), std::vector<std::string>{"FLAG.BMP"});
}

INSTANTIATE_TEST_SUITE_P(cases, atomic_race, testing::ValuesIn(race_cases),
                         [](const auto& param_info) { return case_name(param_info.param.what); });

}  // namespace
