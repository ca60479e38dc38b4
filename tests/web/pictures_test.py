#!/usr/bin/env python3
"""Pictures of one's own given to the web page, in Debian's Chromium,
headless. Each becomes the flag flagwave-mkflag makes of the same file
(PNG, JPEG, GIF, WebP and BMP; of a JPEG it shrinks as it decodes, all but
0.5% of the pixels), waves at once and is offered for download; a file that
is no picture, and a picture larger than the page takes, are refused with
the reason, the larger ones from their headers alone, before anything is
decoded, in every format whose header the page reads, a GIF by its first
frame as well as its screen; a drawing (SVG) is drawn at the flag's size
and cut as its crop cuts; of two pictures given
in quick succession the second waves, however long the first takes.
Usage: pictures_test.py BIN_DIR SOURCE_DIR HELPER_DIR, with the site in
$FLAGWAVE_WEB_SITE or SOURCE_DIR/build-web/site."""

import json
import os
import struct
import subprocess
import sys
import time
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pictures import write_png  # noqa: E402
from web_page import (Frames, check_sequence, expect, frame_log, give_picture,  # noqa: E402
                      made_flag, make_pictures, note_text, run, state, wait_state)

# What the page takes, as its refusals say.
BOUND = "more than 16384 on a side or 67108864 in all"


def png_header(width, height):
    body = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + struct.pack(">I", len(body)) + b"IHDR" + body
            + struct.pack(">I", zlib.crc32(b"IHDR" + body)))


def jpeg_header(width, height, metadata=0):
    """A start of image, metadata bytes of APP1 segments, then a frame header."""
    out = b"\xff\xd8"
    while metadata > 0:
        length = min(metadata, 65533)
        out += b"\xff\xe1" + struct.pack(">H", length + 2) + bytes(length)
        metadata -= length
    return out + b"\xff\xc0" + struct.pack(">HBHHB", 17, 8, height, width, 3) + bytes(9)


def webp_header(width, height):
    chunk = b"VP8X" + struct.pack("<I", 10) + bytes(4) + (width - 1).to_bytes(3, "little") \
        + (height - 1).to_bytes(3, "little")
    return b"RIFF" + struct.pack("<I", 4 + len(chunk)) + b"WEBP" + chunk


def bmp_header(width, height):
    return b"BM" + struct.pack("<IHHIIiiHH", 0, 0, 0, 54, 40, width, -height, 1, 24)


def gif_header(screen, frame, at=(0, 0), comment=0, table=False):
    """A screen, a colour table if asked, comment bytes in a comment
    extension's sub-blocks, then the first frame's descriptor."""
    out = b"GIF89a" + struct.pack("<HHBBB", screen[0], screen[1], 0x80 if table else 0, 0, 0)
    out += bytes(6) if table else b""
    if comment:
        out += b"\x21\xfe"
        while comment > 0:
            length = min(comment, 255)
            out += bytes([length]) + b"c" * length
            comment -= length
        out += b"\0"
    return out + b"\x2c" + struct.pack("<HHHHB", at[0], at[1], frame[0], frame[1], 0) + bytes(8)


# Pictures larger than the page takes, made cheaply: their headers, and no
# pixels a decoder could get far with.
OVERSIZED = (
    ("a PNG of 20000x20000", "big.png", png_header(20000, 20000) + bytes(64), (20000, 20000)),
    ("a PNG of 60000x60000", "huge.png", png_header(60000, 60000) + bytes(64), (60000, 60000)),
    ("a PNG within the side but of too many pixels", "long.png",
     png_header(16384, 4097) + bytes(64), (16384, 4097)),
    ("a PNG one pixel too wide", "wide.png", png_header(16385, 1) + bytes(64), (16385, 1)),
    ("a GIF of 20000x20000", "big.gif", b"GIF89a" + struct.pack("<HH", 20000, 20000) + bytes(8),
     (20000, 20000)),
    ("a GIF of a 1x1 screen whose first frame is 20000x20000", "frame.gif",
     gif_header((1, 1), (20000, 20000)), (20000, 20000)),
    ("a GIF whose small frame lies past the screen's right edge", "placed.gif",
     gif_header((1, 1), (10, 10), at=(16380, 0), table=True), (16390, 10)),
    ("a GIF whose large first frame comes after 128 KiB of comment", "comment.gif",
     gif_header((100, 100), (9000, 9000), comment=131072), (9000, 9000)),
    ("a JPEG of 20000x20000", "big.jpg", jpeg_header(20000, 20000), (20000, 20000)),
    ("a JPEG whose frame header comes after 128 KiB of metadata", "late.jpg",
     jpeg_header(20000, 9000, 131072), (20000, 9000)),
    ("a WebP of 20000x20000", "big.webp", webp_header(20000, 20000), (20000, 20000)),
    ("a BMP of 20000x20000", "big.bmp", bmp_header(20000, 20000), (20000, 20000)),
)


# Drawings, which the page draws at the flag's size, each a checkerboard of
# one flag pixel to a square where it is drawn so: drawn at the size it
# says and then scaled, it would be a blur. The bright squares are the
# foreground.
CHECKS = ('<defs><pattern id="c" width="2" height="2" patternUnits="userSpaceOnUse">'
          '<rect width="1" height="1" fill="#fff"/><rect x="1" y="1" width="1" height="1" '
          'fill="#fff"/></pattern></defs>')
DRAWINGS = (
    ("an SVG of 50x30, a flag pixel to each of its quarter pixels", "small.svg",
     '<svg xmlns="http://www.w3.org/2000/svg" width="50" height="30" viewBox="0 0 200 120">'
     + CHECKS + '<rect width="200" height="120" fill="#000"/>'
     '<rect width="200" height="120" fill="url(#c)"/></svg>'),
    ("an SVG of 100x30 whose bright sides the crop cuts off", "wide.svg",
     '<?xml version="1.0"?>\n<!-- wide -->\n<svg xmlns="http://www.w3.org/2000/svg" '
     'width="100" height="30" viewBox="0 0 400 120">' + CHECKS
     + '<rect width="400" height="120" fill="#fff"/>'
     '<rect x="100" width="200" height="120" fill="#000"/>'
     '<rect x="100" width="200" height="120" fill="url(#c)"/></svg>'),
    ("an SVG named as a PNG, sized by its view box alone", "drawing.png",
     '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 120">'
     + CHECKS + '<rect width="200" height="120" fill="#000"/>'
     '<rect width="200" height="120" fill="url(#c)"/></svg>'),
)


def flag_pixels(bmp):
    """The pixel indexes of a flag in the demo's layout, top row first."""
    width, height = struct.unpack("<ii", bmp[18:26])
    offset = struct.unpack("<I", bmp[10:14])[0]
    rows = [bmp[offset + y * width:offset + (y + 1) * width] for y in range(abs(height))]
    return b"".join(rows if height < 0 else rows[::-1])


def folders(site, work):
    return {"missing": None}


def refused(page, path, why):
    page.evaluate("document.getElementById('note').textContent = ''")
    page.set_file("#picture", path)
    note = page.wait_for("document.getElementById('note').textContent.includes(%s) && "
                         "document.getElementById('note').textContent" % json.dumps(why))
    name = os.path.basename(path)
    expect(note, "%s: the page says %r, not %r" % (name, note_text(page), why))
    expect(state(page) == "running", "%s stopped the demo" % name)


def checks(browser, page, server, bin_dir, site, work, keep_dir):
    page.navigate(server.base + "missing/")
    wait_state(page, "failed", "without flag.bmp")
    pictures = make_pictures(work, bin_dir)
    waving, previous = None, None
    for name, picture, flag in pictures:
        frame_log(page)
        give_picture(page, picture)
        wait_state(page, "running", "with the %s picture" % name)
        with open(flag, "rb") as made:
            expected = made.read()
        got = made_flag(page)
        expect(got == expected, "the %s picture made another flag than flagwave-mkflag's (%s)" % (
            name, "none" if got is None else "%d bytes" % len(got)))
        time.sleep(0.4)
        log = frame_log(page)
        # The frames the last run drew before it made way: of the same
        # flag, those before the phase went back to the start.
        from_start = True
        if expected == previous:
            phases = [waving.phase_of.get(crc) for _, crc in log]
            starts = [i for i in range(1, len(log)) if phases[i] != (phases[i - 1] + 30) % 360]
            log, from_start = (log[starts[-1]:], True) if starts else (log, False)
        while waving and expected != previous and log and log[0][1] in waving.phase_of:
            log.pop(0)
        waving, previous = Frames(bin_dir, flag, work, name), expected
        check_sequence(log, waving, "the %s picture" % name, from_start)

    # A JPEG large enough for flagwave-mkflag to shrink it as it decodes,
    # which the browser does not: at most 0.5% of the flag's pixels apart.
    large = os.path.join(work, "large.jpg")
    subprocess.run(["convert", pictures[0][1], "-resize", "3200x1920!", "-strip", "-quality", "92",
                    large], check=True)
    subprocess.run([os.path.join(bin_dir, "flagwave-mkflag"), large, "-o", large + ".bmp"],
                   check=True, stdout=subprocess.DEVNULL)
    give_picture(page, large)
    with open(large + ".bmp", "rb") as made:
        expected = flag_pixels(made.read())
    got = flag_pixels(made_flag(page))
    apart = sum(a != b for a, b in zip(got, expected))
    print("a JPEG shrunk on load: %d of the flag's %d pixels apart" % (apart, len(expected)))
    expect(len(got) == len(expected) and apart <= len(expected) // 200, "a JPEG shrunk on load: "
           "%d of the flag's %d pixels are not flagwave-mkflag's" % (apart, len(expected)))

    # Files that make no flag: the page says why and the flag waves on.
    notes = os.path.join(work, "notes.png")
    with open(notes, "w") as out:
        out.write("not a picture\n")
    refused(page, notes, "cannot read notes.png")
    decodings = page.evaluate("test_decodings")
    for what, name, data, (width, height) in OVERSIZED:
        path = os.path.join(work, name)
        with open(path, "wb") as out:
            out.write(data)
        refused(page, path, "cannot read %s: the picture is %dx%d pixels, %s" % (
            name, width, height, BOUND))
        expect(page.evaluate("test_decodings") == decodings, "%s was decoded before it was "
               "refused" % what)

    # Drawings: drawn at the flag's size, cut as the crop cuts.
    checkerboard = bytes((x + y + 1) % 2 for y in range(120) for x in range(200))
    for what, name, text in DRAWINGS:
        path = os.path.join(work, name)
        with open(path, "w") as out:
            out.write(text)
        give_picture(page, path)
        expect(note_text(page).startswith(name + ": made flag.bmp"), "%s: the page says %r" % (
            what, note_text(page)))
        got = flag_pixels(made_flag(page))
        wrong = sum(a != b for a, b in zip(got, checkerboard))
        expect(len(got) == len(checkerboard) and wrong == 0, "%s: %d of the flag's pixels are "
               "not the checkerboard" % (what, wrong))
    broken = os.path.join(work, "broken.svg")
    with open(broken, "w") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg"><rect width="5"')
    refused(page, broken, "cannot read broken.svg: the browser cannot draw it")

    # As wide as the page takes: made into a flag.
    widest = os.path.join(work, "widest.png")
    write_png(widest, 16384, 1, bytes(16384 * 3), False)
    give_picture(page, widest)
    expect(note_text(page).startswith("widest.png: made flag.bmp"), "a picture as wide as the "
           "page takes: the page says %r" % note_text(page))

    # Two quick choices, the first slow to decode: the second is the one made.
    (_, slow, _), (name, quick, flag) = pictures[0], pictures[1]
    page.evaluate("test_decode_delays = [1500]")
    page.set_file("#picture", slow)
    give_picture(page, quick)
    wait_state(page, "running", "after two quick choices")
    with open(flag, "rb") as made:
        expected = made.read()
    chosen = Frames(bin_dir, flag, work, name)
    time.sleep(2)
    expect(made_flag(page) == expected, "after two quick choices the first one's flag is offered")
    frame_log(page)
    time.sleep(0.4)
    check_sequence(frame_log(page), chosen, "after two quick choices", False)
    expect(note_text(page).startswith("holed.png"), "after two quick choices the page says %r"
           % note_text(page))


if __name__ == "__main__":
    sys.exit(run(__doc__, sys.argv, folders, checks))
