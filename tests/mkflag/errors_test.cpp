// What flagwave-mkflag refuses: each bad input or output with its message
// and status 1, each bad command line with the usage and status 2; and in
// every case nothing written, not even a temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/mkflag/test_pictures.h"

static std::string be32(long v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG that is all header: enough to be refused by its size.
static std::string png_header(long width, long height)
{
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(width) + be32(height)
         + std::string("\x08\x06\0\0\0", 5) + "crc!";
}

static std::string cut(const std::string& bytes)
{
    return bytes.substr(0, bytes.size() * 2 / 3);
}

static picture small()
{
    return draw_picture(40, 24, [](int x, int y) { return (x + y) % 3 ? white : black; });
}

// A picture saved in a format, read back as bytes.
static std::string saved(saved_as format, const std::string& folder)
{
    std::string path = folder + "/scratch";
    save_picture(small(), format, path);
    std::string bytes = read_bytes(path);
    remove(path.c_str());
    return bytes;
}

struct error_case {
    const char* what;
    std::function<void(const std::string& folder)> set_up;
    std::vector<std::string> arguments;
    int status;
    const char* message;  // in what it prints on the error stream
    std::vector<std::string> left;  // the folder's names afterwards
};

static std::function<void(const std::string&)> file(const char* name,
                                                    std::function<std::string(const std::string&)> bytes)
{
    return [name, bytes](const std::string& folder) { write_bytes(folder + "/" + name, bytes(folder)); };
}

static std::string damaged_png(const std::string& folder)
{
    std::string bytes = saved(as_png, folder);
    bytes[bytes.size() - 20] ^= 0x55;  // in the image data: its checksum fails
    return bytes;
}

static const error_case cases[] = {
    {"a missing picture", nullptr, {"missing.png"}, 1,
     "flagwave-mkflag: cannot read missing.png: No such file or directory\n", {}},
    {"a folder for a picture", [](const std::string& f) { mkdir((f + "/pictures").c_str(), 0777); },
     {"pictures"}, 1, "flagwave-mkflag: cannot read pictures: Is a directory\n", {"pictures"}},
    {"an empty file", file("empty.png", [](const std::string&) { return ""; }), {"empty.png"}, 1,
     "flagwave-mkflag: empty.png is empty\n", {"empty.png"}},
    {"not a picture", file("notes.png", [](const std::string&) { return "flags of the world\n"; }),
     {"notes.png"}, 1, "flagwave-mkflag: notes.png is not a PNG, JPEG, GIF, BMP or TGA picture\n",
     {"notes.png"}},
    {"a cut PNG", file("cut.png", [](const std::string& f) { return cut(saved(as_png, f)); }),
     {"cut.png"}, 1, "flagwave-mkflag: cut.png is cut short: the picture in it is not whole\n",
     {"cut.png"}},
    {"a cut JPEG", file("cut.jpg", [](const std::string& f) { return cut(saved(as_jpeg, f)); }),
     {"cut.jpg"}, 1, "cut.jpg is cut short", {"cut.jpg"}},
    {"a cut GIF", file("cut.gif", [](const std::string& f) { return cut(saved(as_gif, f).substr(0, 60)); }),
     {"cut.gif"}, 1, "cut.gif is cut short", {"cut.gif"}},
    {"a cut BMP", file("cut.bmp", [](const std::string& f) { return cut(saved(as_bmp24, f)); }),
     {"cut.bmp"}, 1, "cut.bmp is cut short", {"cut.bmp"}},
    {"a cut TGA", file("cut.tga", [](const std::string& f) { return cut(saved(as_tga_rle, f)); }),
     {"cut.tga"}, 1, "cut.tga is cut short", {"cut.tga"}},
    {"a PNG whose data is damaged", file("bad.png", damaged_png), {"bad.png"}, 1,
     "flagwave-mkflag: bad.png is damaged: ", {"bad.png"}},
    // Found by fuzzing: well formed, but its LZW data made SDL_image's own
    // GIF decoder write through a null pointer.
    {"a GIF whose picture data is defective",
     file("lzw.gif", [](const std::string&) { return read_bytes(SOURCE_DIR "/tests/mkflag/regressions/defective-lzw.gif"); }),
     {"lzw.gif"}, 1, "flagwave-mkflag: lzw.gif is damaged: Image is defective, decoding aborted\n",
     {"lzw.gif"}},
    {"a GIF with stray bytes between its blocks",
     file("stray.gif", [](const std::string& f) {
         std::string bytes = saved(as_gif, f);
         return bytes.insert(bytes.find('\x2C'), "junk");
     }),
     {"stray.gif"}, 1, "flagwave-mkflag: stray.gif is damaged: its GIF headers make no sense\n",
     {"stray.gif"}},
    {"a picture too wide", file("wide.png", [](const std::string&) { return png_header(16385, 10); }),
     {"wide.png"}, 1,
     "flagwave-mkflag: wide.png is too large: 16385x10 pixels, and the most taken is 16384 on a side\n",
     {"wide.png"}},
    {"a picture of no pixels", file("none.png", [](const std::string&) { return png_header(0, 10); }),
     {"none.png"}, 1, "flagwave-mkflag: none.png has no pixels: it is 0x10\n", {"none.png"}},
    {"a flag that is there already",
     [](const std::string& f) { save_picture(small(), as_png, f + "/in.png"); write_bytes(f + "/flag.bmp", "mine"); },
     {"in.png"}, 1, "flagwave-mkflag: flag.bmp already exists: give --force to replace it\n",
     {"flag.bmp", "in.png"}},
    {"a preview that is there already",
     [](const std::string& f) { save_picture(small(), as_png, f + "/in.png"); write_bytes(f + "/p.png", "mine"); },
     {"in.png", "--preview", "p.png"}, 1,
     "flagwave-mkflag: p.png already exists: give --force to replace it\n", {"in.png", "p.png"}},
    {"a folder for the flag",
     [](const std::string& f) { save_picture(small(), as_png, f + "/in.png"); mkdir((f + "/out").c_str(), 0777); },
     {"in.png", "-o", "out", "--force"}, 1, "flagwave-mkflag: cannot write out: Is a directory\n",
     {"in.png", "out"}},
    {"a flag in a missing folder",
     [](const std::string& f) { save_picture(small(), as_png, f + "/in.png"); },
     {"in.png", "-o", "nowhere/flag.bmp"}, 1,
     "flagwave-mkflag: cannot write nowhere/flag.bmp: No such file or directory\n", {"in.png"}},
    {"a preview in a missing folder: the flag is not kept",
     [](const std::string& f) { save_picture(small(), as_png, f + "/in.png"); },
     {"in.png", "--preview", "nowhere/p.png"}, 1,
     "flagwave-mkflag: cannot write nowhere/p.png: No such file or directory; flag.bmp was not kept either\n",
     {"in.png"}},
    {"no picture", nullptr, {}, 2, "flagwave-mkflag: no picture given\nusage: ", {}},
    {"two pictures", nullptr, {"a.png", "b.png"}, 2, "one picture at a time", {}},
    {"an unknown option", nullptr, {"a.png", "--colour"}, 2,
     "flagwave-mkflag: unknown option \"--colour\"\nusage: ", {}},
    {"a threshold out of range", nullptr, {"a.png", "--threshold", "300"}, 2,
     "--threshold takes 0 to 255, not \"300\"\nusage: ", {}},
    {"an unknown fit", nullptr, {"a.png", "--fit", "zoom"}, 2, "--fit takes crop, stretch or pad", {}},
    {"an output with no name", nullptr, {"a.png", "-o"}, 2, "-o needs a value\nusage: ", {}},
};

static void PrintTo(const error_case& c, std::ostream* out)
{
    *out << c.what;
}

class mkflag_errors : public in_temp_folder<testing::TestWithParam<error_case>> {};

TEST_P(mkflag_errors, refuses_with_its_message_and_writes_nothing)
{
    const error_case& c = GetParam();
    if (c.set_up)
        c.set_up(folder);
    std::string before = read_bytes(folder + "/flag.bmp") + read_bytes(folder + "/p.png");
    run_result run = run_mkflag(c.arguments, folder);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(names_in(folder), c.left);
    EXPECT_EQ(read_bytes(folder + "/flag.bmp") + read_bytes(folder + "/p.png"), before);
}

INSTANTIATE_TEST_SUITE_P(cases, mkflag_errors, testing::ValuesIn(cases),
                         [](const auto& param_info) { return case_name(param_info.param.what); });

TEST(mkflag_help, prints_the_usage_and_succeeds)
{
    std::string folder = make_temp_folder();
    run_result run = run_mkflag({"--help"}, folder);
    remove_folder(folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("usage: flagwave-mkflag INPUT", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
}
