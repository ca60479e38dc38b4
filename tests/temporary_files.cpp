/*
 * Makes and removes the tests' folders, and reads, writes and inspects the files in them. Each
 * folder made is added to a list that one exit handler walks, so a folder its test did not remove
 * is cleaned up at a normal exit.
 */
#include "tests/temporary_files.h"

#include <gtest/gtest.h>

#include <ctype.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

static std::vector<std::string> folders;  // made by the tests, removed at exit

static void remove_folders()
{
    for (const auto& folder : folders)
        remove_folder(folder);
}

std::string temporary_folder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "flagwave-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    // Registered with the first folder only. Exit handlers run in reverse order, so one registered
    // after a call to this function runs before the folders are removed.
    if (folders.empty())
        atexit(remove_folders);
    folders.push_back(pattern);
    return pattern;
}

void remove_folder(const std::string& path)
{
    std::error_code ignored;
    // This overload reports errors through the code and does not throw. A folder its test already
    // removed is simply not there when the exit handler comes to it.
    std::filesystem::remove_all(path, ignored);
}

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // directory_iterator promises no order, so the names are sorted to compare equal from run to
    // run.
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

std::string case_name(const char* what)
{
    std::string name;
    for (const char* c = what; *c; ++c) {
        // The cast keeps negative char values out of isalnum, where they are undefined. A run of
        // other characters becomes one underscore, with none at either end: "two keys, (again)"
        // gives two_keys_again.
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

std::string link_target(const std::string& path)
{
    char target[4096];
    ssize_t length = readlink(path.c_str(), target, sizeof target);
    // readlink adds no terminating null, so the length it returns must bound the string.
    return length < 0 ? "(not a link)" : std::string(target, size_t(length));
}

constexpr uid_t nobody = 65534;

void write_file_to_replace(const std::string& path)
{
    write_file(path, "an older file");
    // Mode 0604 gives others a right the group lacks, which a newly created file would not get
    // under a usual umask such as 022. Only root can give the file away, so other users keep it as
    // their own.
    if (chmod(path.c_str(), 0604) != 0 || (geteuid() == 0 && chown(path.c_str(), nobody, nobody) != 0))
        throw std::runtime_error("cannot set the mode and owner of " + path);
}

void expect_kept(const std::string& path)
{
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    EXPECT_EQ(info.st_mode & 07777, 0604u) << path;
    EXPECT_EQ(info.st_uid, geteuid() == 0 ? nobody : geteuid()) << path;
}
