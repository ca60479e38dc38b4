// A test's own files: temporary folders (and a GoogleTest fixture that
// gives each test one, with names for a table's rows), files read and
// written whole, link targets, and files to replace that remember their
// mode and owner.
#pragma once

#include <string>
#include <vector>

// A fresh folder under the system's temporary folder. Whatever is left of
// it is removed at exit.
std::string temporary_folder();
void remove_folder(const std::string& path);  // and everything in it
std::vector<std::string> names_in(const std::string& folder);  // sorted

// A GoogleTest fixture with a fresh temporary folder, removed after it.
template <class Base>
class in_temporary_folder : public Base {
protected:
    void SetUp() override { folder = temporary_folder(); }
    void TearDown() override { remove_folder(folder); }
    std::string folder;
};

// A test case's description as a name GoogleTest takes: letters, digits, _.
std::string case_name(const char* what);

// A file's bytes, or "" if it cannot be read.
std::string read_file(const std::string& path);
// Throws std::runtime_error if the file cannot be written.
void write_file(const std::string& path, const std::string& bytes);

// Where the link at path leads, or "(not a link)".
std::string link_target(const std::string& path);

// An older file for a program to replace: mode 0604 and, where this user
// may give it away, owned by nobody (65534); expect_kept checks that the
// file now at path still has both.
void write_file_to_replace(const std::string& path);
void expect_kept(const std::string& path);
