/*
 * Loads flag files made to order and checks what lands in flag_data, then the inputs that must end
 * the program. Loading skips 54 header bytes and takes a 1024-byte colour table and 200x120 pixels
 * in file order, so the pixels start 1078 bytes in. flag_data is shared by the whole process:
 * load_flag and load_flag_from fill it, release_flag gives it up, and tests that load in a loop
 * release it each time round. The failures exit with status 1, so they run in the child process of
 * a death test.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "image/flag.h"
#include "tests/temporary_files.h"
#include "tests/test_flags.h"
#include "vga/host/dac.h"

namespace {

// Neighbours differ along rows and columns, so a shifted picture shows. Values wrap at 256: row
// 119, column 199 gives 556, stored as 44.
uint8_t row_and_column(int row, int column)
{
    return uint8_t(row * 3 + column);
}

class flag_loading : public testing::Test {
protected:
    // Also runs after tests that released the flag themselves, so release_flag has to accept a
    // second call.
    void TearDown() override { release_flag(); }
    std::string folder = temporary_folder();
};

TEST_F(flag_loading, reads_the_colour_table_and_rows_in_file_order)
{
    std::vector<uint8_t> pixels = make_pixels(row_and_column);
    std::string path = write_flag_file(folder, pixels);
    std::string file = read_file(path);
    file.resize(file.size() + 500, '\xAB');  // bytes past the flag are never read
    write_file(path, file);

    load_flag(path.c_str());
    EXPECT_EQ(memcmp(flag_data, file.data() + 54, 1024), 0);
    EXPECT_EQ(memcmp(pixel_block(), pixels.data(), pixels.size()), 0);
}

TEST_F(flag_loading, reads_another_width_as_rows_of_200)
{
    // A 150-wide file: its rows run on into the next, so the picture shears.
    std::vector<uint8_t> narrow(150 * 120);
    for (size_t i = 0; i < narrow.size(); ++i)
        narrow[i] = uint8_t(i / 150);
    load_flag(write_flag_file(folder, narrow).c_str());
    EXPECT_EQ(pixel_block()[0], 0);
    EXPECT_EQ(pixel_block()[199], 1);  // column 199 of row 0 is file row 1
    EXPECT_EQ(pixel_block()[200], 1);
    // Index 89 * 200 + 199 = 17999 is the last of the file's 150 * 120 = 18000 pixels, from file
    // row 119.
    EXPECT_EQ(pixel_block()[89 * 200 + 199], 119);
    EXPECT_EQ(pixel_block()[90 * 200], 0);  // past the file's end
}

TEST_F(flag_loading, leaves_what_a_short_file_lacks_as_zero)
{
    // In turn: nothing, part of the header, the header alone, header and colour table, and ten
    // pixels more.
    const size_t lengths[] = {0, 1, 54, 1078, 1078 + 10};
    for (size_t length : lengths) {
        SCOPED_TRACE(testing::Message() << "a file of " << length << " bytes");
        write_file(folder + "/short.bmp", std::string(length, '\x55'));
        load_flag((folder + "/short.bmp").c_str());
        // The test on length comes first because length - 54 would wrap round to a huge size_t for
        // a shorter file.
        size_t given = length > 54 ? length - 54 : 0;
        for (size_t i = 0; i < flag_data_size; ++i) {
            ASSERT_EQ(flag_data[i], i < given ? 0x55 : 0) << "byte " << i;
        }
        release_flag();
    }
}

TEST_F(flag_loading, programs_the_palette_after_the_read)
{
    // Entry 200 is level 200 - 192 = 8 of the grey ramp; clearing it first means the 8 can only
    // come from this load.
    dac[200][0] = 0;
    load_flag(write_flag_file(folder, make_pixels(row_and_column)).c_str());
    EXPECT_EQ(dac[200][0], 8);
}

// The bytes through a pipe, read end open as a stream, write end closed.
FILE* pipe_of(const std::string& bytes)
{
    int ends[2];
    if (pipe(ends) != 0)
        return nullptr;
    // Smaller than a pipe holds, so written whole before anything reads.
    bool written = write(ends[1], bytes.data(), bytes.size()) == ssize_t(bytes.size());
    // Until the write end is closed, a reader that empties the pipe waits for more and sees no end
    // of file.
    close(ends[1]);
    FILE* stream = written ? fdopen(ends[0], "rb") : nullptr;
    // Once fdopen succeeds the stream owns the descriptor and fclose closes it; otherwise it is
    // still to be closed here.
    if (!stream)
        close(ends[0]);
    return stream;
}

TEST_F(flag_loading, reads_from_a_pipe_as_from_the_file)
{
    std::vector<uint8_t> pixels = make_pixels(row_and_column);
    std::string file = read_file(write_flag_file(folder, pixels));
    const struct {
        const char* what;
        size_t length;  // of the file sent
    } cases[] = {
        {"the whole file", file.size()},
        {"cut inside the pixels", 1078 + 333},
        {"cut inside the headers", 20},
        {"nothing", 0},
    };
    for (const auto& c : cases) {
        FILE* stream = pipe_of(file.substr(0, c.length));
        ASSERT_TRUE(stream) << c.what;
        load_flag_from(stream, "the pipe");
        fclose(stream);
        for (size_t i = 0; i < flag_data_size; ++i) {
            // Adding 54 to i, not taking it from the length, keeps the cases shorter than the
            // header from wrapping.
            uint8_t expected = 54 + i < c.length ? uint8_t(file[54 + i]) : 0;
            ASSERT_EQ(flag_data[i], expected) << c.what << ", byte " << i;
        }
        release_flag();
    }
}

TEST(flag_loading_failure, a_stream_that_cannot_be_read_says_so_by_its_name)
{
    std::string folder = temporary_folder();
    EXPECT_EXIT(
        {
            FILE* stream = fopen(folder.c_str(), "rb");
            if (stream)
                load_flag_from(stream, "standard input");
        },
        testing::ExitedWithCode(1), "cannot read standard input: Is a directory");
}

TEST(flag_loading_failure, missing_file_ends_with_the_reason)
{
    std::string path = temporary_folder() + "/flag.bmp";
    EXPECT_EXIT(load_flag(path.c_str()), testing::ExitedWithCode(1),
                "cannot open .*/flag.bmp: No such file or directory");
}

TEST(flag_loading_failure, a_directory_is_a_read_error_not_a_short_file)
{
    std::string path = temporary_folder() + "/flag.bmp";
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    EXPECT_EXIT(load_flag(path.c_str()), testing::ExitedWithCode(1),
                "cannot read .*/flag.bmp: Is a directory");
}

}  // namespace
