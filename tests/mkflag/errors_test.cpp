// What flagwave-mkflag refuses: each bad input or output with its message
// and status 1, a bad command line with the usage and status 2 (what each
// is refused for is in tests/tools/command_line_test); and in every case
// nothing written, not even a temporary file, and whatever was there left
// as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/mkflag/test_pictures.h"
#include "tests/run_program.h"
#include "tests/special_files.h"
#include "tests/temporary_files.h"

constexpr int memory_limit_mb = 64;  // room for the tool, not for a large picture held whole

// Four bytes, lowest first, as BMP headers store numbers: 40 becomes 28 00 00 00. The braces build
// the string from a list of characters, so zero bytes are kept.
static std::string le32(long v)
{
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// The same with the highest byte first, as PNG stores its lengths, sizes and checksums: 13 becomes
// 00 00 00 0D.
static std::string be32(long v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG that is all header, its checksum right: the rest never comes.
static std::string png_header(long width, long height)
{
    // Eight bits a channel and colour type 6, which is RGBA, then three zero bytes for
    // compression, filter and interlace. The length 5 has to be given, because a plain literal
    // would end at its first zero byte.
    std::string chunk = "IHDR" + be32(width) + be32(height) + std::string("\x08\x06\0\0\0", 5);
    uLong sum = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), uInt(chunk.size()));
    // The checksum covers the chunk's type and data but not its length, so the length is added
    // afterwards. In all 8 + 4 + 17 + 4 = 33 bytes.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + chunk + be32(long(sum));
}

// Keeps the first two thirds, rounded down, so 100 bytes become 66. The start of the file
// survives, and with it the bytes a format is known by.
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
    std::string bytes = read_file(path);
    // The scratch file must go: the test compares every name in the folder with the row's list,
    // and this one is in none of them.
    remove(path.c_str());
    return bytes;
}

// One row of the table. Rows are filled in by position, so a new field belongs at the end with a
// default, or the existing rows would shift. A null set_up means that the folder starts empty.
struct error_case {
    const char* what;
    std::function<void(const std::string& folder)> set_up;
    std::vector<std::string> arguments;
    int status;
    const char* message;  // in what it prints on the error stream
    std::vector<std::string> left;  // the folder's names afterwards
    std::function<void(const std::string& folder)> still = nullptr;  // what must still hold
    bool (*runs_here)() = nullptr;  // false where the row cannot be set up
    bool memory_limited = false;    // run with memory_limit_mb of address space
    bool output_a_terminal = false; // its output stream a terminal, not a file
};

// Makes a set_up step that writes one file. The bytes are produced only when the step runs, since
// they may need the folder to save a picture in. The name is kept as a pointer, so it has to
// outlive the table, as a literal does.
static std::function<void(const std::string&)> file(const char* name,
                                                    std::function<std::string(const std::string&)> bytes)
{
    return [name, bytes](const std::string& folder) { write_file(folder + "/" + name, bytes(folder)); };
}

static std::string damaged_png(const std::string& folder)
{
    std::string bytes = saved(as_png, folder);
    // A PNG ends with a 12-byte IEND chunk, and the 4 bytes before it are the checksum of the
    // chunk ahead. The 20th byte from the end is therefore still in that chunk's data, and the
    // stored checksum no longer fits.
    bytes[bytes.size() - 20] ^= 0x55;  // in the image data: its checksum fails
    return bytes;
}

static void with_picture(const std::string& folder)
{
    save_picture(small(), as_png, folder + "/in.png");
}

static void make_link(const std::string& target, const std::string& at)
{
    if (symlink(target.c_str(), at.c_str()) != 0)
        throw std::runtime_error("cannot make a link at " + at);
}

// That name in the folder is still a link to target.
static std::function<void(const std::string&)> still_a_link(const char* name, const char* target)
{
    return [name, target](const std::string& folder) {
        // Looks at the link itself and not at what it leads to, so a link replaced by a plain file
        // is noticed even if the contents agree.
        EXPECT_EQ(link_target(folder + "/" + name), target);
    };
}

// A plain picture of 4096x4096, sound, but larger than the memory a
// limited run leaves for a format whose library holds the picture whole.
static std::function<void(const std::string&)> large(const char* name, saved_as format)
{
    return [name, format](const std::string& folder) {
        // At three bytes a pixel this is 4096 * 4096 * 3 bytes, or 48 MiB, out of the 64 MB that
        // the program and its libraries have to share.
        picture plain = draw_picture(4096, 4096, [](int, int) { return white; });
        save_picture(plain, format, folder + "/" + name);
    };
}

// This and the one below take no arguments because runs_here is a plain function pointer. The
// question is put when the test runs, not when the table is built.
static bool heif_saves()
{
    return can_save(as_heif);
}

static bool avif_saves()
{
    return can_save(as_avif);
}

// A lossless WebP damaged where its pixel data starts: its signature
// byte. Damage further on may still decode, as other pixels.
static std::string spoilt_webp(const std::string& folder)
{
    std::string bytes = saved(as_webp, folder);
    size_t data = bytes.find("VP8L");
    if (data == std::string::npos)
        throw std::runtime_error("the WebP is not lossless");
    // After the four letters of the chunk's name come four bytes of length, so the signature is 8
    // bytes on. The exclusive or always changes it: 2F becomes 75.
    bytes[data + 8] = char(bytes[data + 8] ^ 0x5A);
    return bytes;
}

static bool limited_runs_work()
{
    return memory_limits_work(memory_limit_mb);
}

// Messages are looked for within the error output, so a row may give only the part that is the
// tool's own and stop where a library's wording begins. File names are relative because the tool
// runs inside the test's folder. The last list names everything left there, including what set_up
// made.
static const error_case cases[] = {
    {"a missing picture", nullptr, {"missing.png"}, 1,
     "flagwave-mkflag: cannot read missing.png: No such file or directory\n", {}},
    {"a folder for a picture", [](const std::string& f) { mkdir((f + "/pictures").c_str(), 0777); },
     {"pictures"}, 1, "flagwave-mkflag: cannot read pictures: Is a directory\n", {"pictures"}},
    {"an empty file", file("empty.png", [](const std::string&) { return ""; }), {"empty.png"}, 1,
     "flagwave-mkflag: empty.png is empty\n", {"empty.png"}},
    {"not a picture", file("notes.png", [](const std::string&) { return "flags of the world\n"; }),
     {"notes.png"}, 1, "flagwave-mkflag: notes.png is not a picture in a format flagwave-mkflag"
     " reads (PNG, JPEG, GIF, WebP, HEIF, AVIF, TIFF, BMP, TGA, SVG, ...)\n", {"notes.png"}},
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
    // libwebp and libtiff do not tell a file cut short from a damaged one.
    {"a cut WebP", file("cut.webp", [](const std::string& f) { return cut(saved(as_webp, f)); }),
     {"cut.webp"}, 1, "cut.webp is damaged: ", {"cut.webp"}},
    {"a cut TIFF", file("cut.tiff", [](const std::string& f) { return cut(saved(as_tiff, f)); }),
     {"cut.tiff"}, 1, "cut.tiff is damaged: ", {"cut.tiff"}},
    {"a cut HEIF", file("cut.heic", [](const std::string& f) { return cut(saved(as_heif, f)); }),
     {"cut.heic"}, 1, "cut.heic is cut short", {"cut.heic"}, nullptr, heif_saves},
    {"a cut AVIF", file("cut.avif", [](const std::string& f) { return cut(saved(as_avif, f)); }),
     {"cut.avif"}, 1, "cut.avif is cut short", {"cut.avif"}, nullptr, avif_saves},
    {"a cut SVG", file("cut.svg", [](const std::string& f) { return cut(saved(as_svg, f)); }),
     {"cut.svg"}, 1, "cut.svg is cut short", {"cut.svg"}},
    {"a cut picture through a pipe", nullptr,
     {"-c", "printf '\\211PNG\\r\\n\\032\\n\\0\\0\\0\\rIHDR' | \"$0\" -", MKFLAG_PATH}, 1,
     "flagwave-mkflag: standard input is cut short: the picture in it is not whole\n", {}},
    {"a PNG whose data is damaged", file("bad.png", damaged_png), {"bad.png"}, 1,
     "flagwave-mkflag: bad.png is damaged: ", {"bad.png"}},
    {"a WebP whose data is damaged", file("bad.webp", spoilt_webp), {"bad.webp"}, 1,
     "flagwave-mkflag: bad.webp is damaged: ", {"bad.webp"}},
    {"a HEIF that is only its file type",
     file("bare.heic", [](const std::string& f) {
         std::string bytes = saved(as_heif, f);
         // A box starts with its length in four bytes, highest first; for one shorter than 256
         // bytes the fourth holds it all, so 00 00 00 18 keeps 24 bytes. The cast to uint8_t stops
         // a length of 128 or more from turning negative where char is signed.
         return bytes.substr(0, size_t(uint8_t(bytes[3])));  // the ftyp box, whole
     }),
     {"bare.heic"}, 1, "flagwave-mkflag: bare.heic is damaged: ", {"bare.heic"}, nullptr,
     heif_saves},
    {"an SVG that is not well formed",
     file("bad.svg", [](const std::string&) {
         // The closing tag does not match the opening one. The text does run to its end, so the
         // expected message is damage and not a file cut short.
         return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\"></svgg>\n";
     }),
     {"bad.svg"}, 1, "flagwave-mkflag: bad.svg is damaged: ", {"bad.svg"}},
    {"a GIF with stray bytes between its blocks",
     file("stray.gif", [](const std::string& f) {
         std::string bytes = saved(as_gif, f);
         // An image block in a GIF starts with the byte 2C. The four letters go in front of the
         // first such byte, where a reader expects a block to begin.
         return bytes.insert(bytes.find('\x2C'), "junk");
     }),
     {"stray.gif"}, 1, "flagwave-mkflag: stray.gif is damaged: ", {"stray.gif"}},
    {"a PNG that claims 60000x60000 pixels in 33 bytes, none of them",
     file("huge.png", [](const std::string&) { return png_header(60000, 60000); }), {"huge.png"},
     1, "flagwave-mkflag: huge.png is cut short: the picture in it is not whole\n", {"huge.png"}},
    {"a picture of no pixels", file("none.png", [](const std::string&) { return png_header(0, 10); }),
     {"none.png"}, 1, "flagwave-mkflag: none.png is damaged: Image width is zero in IHDR\n",
     {"none.png"}},
    {"a terminal for standard input",
     [](const std::string& f) {
         // Static, so the terminal outlives this function: the link made below has to lead to an
         // open one when the tool is started later.
         static stand_in* terminal = terminal_stand_in();  // open while the tests run
         make_link(stand_in_path(terminal), f + "/tty");
     },
     {"-c", "exec \"$0\" - <tty", MKFLAG_PATH}, 1,
     "flagwave-mkflag: cannot read standard input: it is a terminal; name a picture, or pipe one"
     " in\n", {"tty"}},
    {"nothing on standard input", nullptr, {"-"}, 1, "flagwave-mkflag: standard input is empty\n",
     {}},
    {"an endless device for a picture", nullptr, {"/dev/zero"}, 1,
     "flagwave-mkflag: /dev/zero is not a picture in a format flagwave-mkflag reads", {}},
    {"a BMP that claims more pixels than this machine has memory for",
     file("huge.bmp", [](const std::string&) {
         // A 40-byte BMP header: its own length, width and height, one plane, 24 bits a pixel, and
         // 24 bytes of zeros to fill it up.
         std::string info = le32(40) + le32(100000) + le32(100000) + std::string("\x01\0\x18\0", 4)
                          + std::string(24, '\0');
         // The pixels start at 54, after the 14 bytes of file header and the 40 above. Only 100
         // bytes follow, while 100000 by 100000 pixels of three bytes would take 30 GB, so the
         // refusal has to come from the claimed size.
         return "BM" + le32(0) + le32(0) + le32(54) + info + std::string(100, '\0');
     }),
     {"huge.bmp"}, 1, "flagwave-mkflag: not enough memory to read huge.bmp (100000×100000)\n",
     {"huge.bmp"}},
    {"a BMP, held whole, with too little memory for it", large("big.bmp", as_bmp24),
     {"big.bmp"}, 1, "flagwave-mkflag: not enough memory to read big.bmp (4096×4096)\n",
     {"big.bmp"}, nullptr, limited_runs_work, true},
    {"a flag that is there already",
     [](const std::string& f) { with_picture(f); write_file(f + "/flag.bmp", "mine"); },
     {"in.png"}, 1, "flagwave-mkflag: flag.bmp already exists: give --force to replace it\n",
     {"flag.bmp", "in.png"}},
    {"a link to a flag that is there already",
     [](const std::string& f) {
         // The flag's name is a link to another file here. The row expects the link, the file
         // behind it and its contents all to be as they were.
         with_picture(f);
         write_file(f + "/mine.bmp", "mine");
         make_link("mine.bmp", f + "/flag.bmp");
     },
     {"in.png"}, 1, "flagwave-mkflag: flag.bmp already exists: give --force to replace it\n",
     {"flag.bmp", "in.png", "mine.bmp"}, still_a_link("flag.bmp", "mine.bmp")},
    {"a preview that is there already",
     [](const std::string& f) { with_picture(f); write_file(f + "/p.png", "mine"); },
     {"in.png", "--preview", "p.png"}, 1,
     "flagwave-mkflag: p.png already exists: give --force to replace it\n", {"in.png", "p.png"}},
    {"a flag over the picture, even with --force", with_picture, {"in.png", "-o", "in.png", "--force"},
     1, "flagwave-mkflag: cannot write in.png: it is the picture being read\n", {"in.png"}},
    {"a flag over the picture by way of a link",
     [](const std::string& f) { with_picture(f); make_link("in.png", f + "/flag.bmp"); },
     {"in.png", "--force"}, 1, "flagwave-mkflag: cannot write flag.bmp: it is the picture being read\n",
     {"flag.bmp", "in.png"}, still_a_link("flag.bmp", "in.png")},
    {"a flag over the picture by another name",
     [](const std::string& f) {
         with_picture(f);
         // A hard link is the same file under a second name, with no link to follow. Comparing
         // paths cannot reveal it; the identity of the file itself has to be compared.
         if (link((f + "/in.png").c_str(), (f + "/flag.bmp").c_str()) != 0)
             throw std::runtime_error("cannot make a hard link at " + f + "/flag.bmp");
     },
     {"in.png", "--force"}, 1, "flagwave-mkflag: cannot write flag.bmp: it is the picture being read\n",
     {"flag.bmp", "in.png"}},
    {"a preview over the picture", with_picture, {"in.png", "--preview", "in.png", "--force"}, 1,
     "flagwave-mkflag: cannot write in.png: it is the picture being read\n", {"in.png"}},
    {"a preview that is the flag by way of a link",
     [](const std::string& f) {
         // With --force the files already there are no reason to refuse, so what is left is that
         // both outputs lead to one file.
         with_picture(f);
         write_file(f + "/flag.bmp", "mine");
         make_link("flag.bmp", f + "/p.png");
     },
     {"in.png", "--preview", "p.png", "--force"}, 1,
     "flagwave-mkflag: cannot write p.png: it is flag.bmp too, and the preview and the flag cannot"
     " be the same file\n",
     {"flag.bmp", "in.png", "p.png"}, still_a_link("p.png", "flag.bmp")},
    {"a folder for the flag",
     [](const std::string& f) { with_picture(f); mkdir((f + "/out").c_str(), 0777); },
     {"in.png", "-o", "out", "--force"}, 1, "flagwave-mkflag: cannot write out: Is a directory\n",
     {"in.png", "out"}},
    {"a flag in a missing folder", with_picture, {"in.png", "-o", "nowhere/flag.bmp"}, 1,
     "flagwave-mkflag: cannot write nowhere/flag.bmp: No such file or directory\n", {"in.png"}},
    {"a preview that is a link to the flag not made yet",
     [](const std::string& f) { with_picture(f); make_link("flag.bmp", f + "/p.png"); },
     {"in.png", "--preview", "p.png"}, 1,
     "flagwave-mkflag: cannot write p.png: it is flag.bmp too, and the preview and the flag cannot"
     " be the same file\n",
     {"in.png", "p.png"}, still_a_link("p.png", "flag.bmp")},
    {"a preview that is a link to the flag not made yet, even with --force",
     [](const std::string& f) { with_picture(f); make_link("flag.bmp", f + "/p.png"); },
     {"in.png", "--preview", "p.png", "--force"}, 1,
     "flagwave-mkflag: cannot write p.png: it is flag.bmp too, and the preview and the flag cannot"
     " be the same file\n",
     {"in.png", "p.png"}, still_a_link("p.png", "flag.bmp")},
    {"a preview of the flag's own name", with_picture, {"in.png", "--preview", "./flag.bmp"}, 1,
     "flagwave-mkflag: cannot write ./flag.bmp: it is flag.bmp too, and the preview and the flag"
     " cannot be the same file\n",
     {"in.png"}},
    {"the flag and the preview both on the output stream, by two names", with_picture,
     {"in.png", "-o", "-", "--preview", "/dev/stdout"}, 1,
     "flagwave-mkflag: cannot write /dev/stdout: it is standard output too, and the preview and"
     " the flag cannot be the same file\n",
     {"in.png"}},
    {"the flag to the output stream where that is a terminal", with_picture, {"in.png", "-o", "-"},
     1, "flagwave-mkflag: will not write to a terminal: send the standard output to a file or a"
     " pipe\n",
     {"in.png"}, nullptr, nullptr, false, true},
    {"a preview in a missing folder: the flag is not written either", with_picture,
     {"in.png", "--preview", "nowhere/p.png"}, 1,
     "flagwave-mkflag: cannot write nowhere/p.png: No such file or directory; flag.bmp was not"
     " written either\n",
     {"in.png"}},
    {"a bad command line", nullptr, {"a.png", "--colour"}, 2,
     "flagwave-mkflag: unknown option \"--colour\"\nusage: ", {}},
};

// GoogleTest finds this by its argument's type, so it has to stay in the same namespace as
// error_case. Without it a failing row would be printed as raw bytes.
static void PrintTo(const error_case& c, std::ostream* out)
{
    *out << c.what;
}

class mkflag_errors : public in_temporary_folder<testing::TestWithParam<error_case>> {};

TEST_P(mkflag_errors, refuses_with_its_message_and_writes_nothing)
{
    const error_case& c = GetParam();
    // Comes before set_up, which for such a row could itself fail, for instance by saving a
    // picture in a format that cannot be written here.
    if (c.runs_here && !c.runs_here())
        GTEST_SKIP() << "this machine cannot set the case up (devices, or a memory limit)";
    if (c.set_up)
        c.set_up(folder);
    // Read after set_up, which may have made these files, and before the tool runs. These are the
    // default name of the flag and the preview name used by most rows that have one, and reading
    // follows links.
    std::string before = read_file(folder + "/flag.bmp") + read_file(folder + "/p.png");
    std::vector<std::string> arguments = c.arguments;
    std::string program = MKFLAG_PATH;
    if (c.memory_limited)
        arguments = within_memory(memory_limit_mb, program, arguments, &program);
    // The shell takes the word after the script as "$0", which is why such rows carry MKFLAG_PATH
    // as their last argument. Looking at the first argument relies on each row having at least
    // one.
    if (arguments[0] == "-c")  // a row that runs the tool through the shell, as "$0"
        program = "sh";
    stand_in* terminal = nullptr;
    if (c.output_a_terminal) {
        terminal = terminal_stand_in();
        std::string to_terminal = "exec \"$0\" \"$@\" > " + stand_in_path(terminal);
        // The tool's path goes in as "$0" and the row's own arguments follow as "$@". This must be
        // done before program becomes the shell, or the shell would run itself. With exec the
        // status that comes back is the tool's own.
        arguments.insert(arguments.begin(), {"-c", to_terminal, program});
        program = "sh";
    }
    run_result run = run_program(program, arguments, folder);
    if (terminal)
        run.out = close_stand_in(terminal, 0);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    // The whole folder is compared, so a temporary file left behind fails the row as surely as a
    // finished flag would.
    EXPECT_EQ(names_in(folder), c.left);
    EXPECT_EQ(read_file(folder + "/flag.bmp") + read_file(folder + "/p.png"), before);
    if (c.still)
        c.still(folder);
}

// The description becomes the test's name, and GoogleTest wants names within a suite to be
// distinct, so two rows must not share a description.
INSTANTIATE_TEST_SUITE_P(cases, mkflag_errors, testing::ValuesIn(cases),
                         [](const auto& param_info) { return case_name(param_info.param.what); });
