#!/usr/bin/env python3
"""Writes the pictures made to exhaust memory or time: make_hostile.py FOLDER."""
import base64
import struct
import sys
import zlib

folder = sys.argv[1]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, rows, bits=1, extra=b""):
    header = struct.pack(">IIBBBBB", width, height, bits, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def write(name, data):
    with open(f"{folder}/{name}", "wb") as out:
        out.write(data)


# A 30000x30000 black PNG, one bit a pixel, inside a drawing of 100x100.
side = 30000
row = b"\0" + bytes((side + 7) // 8)
inner = png(side, side, row * side)
write("embedded.svg", b'<svg xmlns="http://www.w3.org/2000/svg" '
      b'xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">'
      b'<image width="100" height="100" xlink:href="data:image/png;base64,'
      + base64.b64encode(inner) + b'"/></svg>')

# An 8-bit BMP of 16000x16000, run-length coded: runs of 255, each row ended.
side = 16000
runs = b"".join(bytes([min(255, side - x), 1]) for x in range(0, side, 255)) + b"\0\0"
pixels = runs * side + b"\0\1"
palette = b"\0\0\0\0\xff\xff\xff\0"
info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 8, 1, len(pixels), 2835, 2835, 2, 0)
write("rle.bmp", b"BM" + struct.pack("<IHHI", 14 + 40 + 8 + len(pixels), 0, 0, 14 + 40 + 8)
      + info + palette + pixels)

# A GIF whose screen is 1x1 and whose first frame is 20000x20000: one
# code of clear and one of end, the rest never drawn.
write("frame.gif", b"GIF89a" + struct.pack("<HHBBB", 1, 1, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff"
      + b"\x2c" + struct.pack("<HHHHB", 0, 0, 20000, 20000, 0) + b"\x02\x02\x4c\x01\0\x3b")

# Turbulence of 100000 octaves, and 2000 blurs one after the other.
write("turbulence.svg", b'<svg xmlns="http://www.w3.org/2000/svg" width="200" height="120">'
      b'<filter id="f"><feTurbulence baseFrequency="0.05" numOctaves="100000"/></filter>'
      b'<rect width="200" height="120" filter="url(#f)"/></svg>')
blurs = b"".join(b'<feGaussianBlur stdDeviation="9" result="b%d"/>' % i for i in range(2000))
write("blurs.svg", b'<svg xmlns="http://www.w3.org/2000/svg" width="2000" height="1200">'
      b'<filter id="f">' + blurs + b'</filter>'
      b'<rect width="2000" height="1200" fill="#fff" filter="url(#f)"/></svg>')

# A 1x1 PNG with 999 compressed text chunks, each 8 MB of text when undone.
text = chunk(b"zTXt", b"note\0\0" + zlib.compress(b"a" * 8000000, 9))
write("texts.png", png(1, 1, b"\0\0", extra=text * 999))

# Small sound pictures to follow with zeros on standard input.
write("small.svg", b'<svg xmlns="http://www.w3.org/2000/svg" width="40" height="24">'
      b'<rect width="20" height="12" fill="#fff"/></svg>')
info = struct.pack("<IiiHHIIiiII", 40, 40, 24, 1, 24, 0, 120 * 24, 2835, 2835, 0, 0)
write("small.bmp", b"BM" + struct.pack("<IHHI", 54 + 120 * 24, 0, 0, 54) + info
      + bytes(120 * 24))


def segment(marker, data):
    return bytes([0xFF, marker]) + struct.pack(">H", len(data) + 2) + data


# A 1x1 grey baseline JPEG: every quantizer 1, one Huffman code each for
# a DC difference of 0 and for the end of the block, the two of them
# coded in the first two bits of the scan and the rest filled with ones.
def jpeg(extra=b""):
    return (b"\xff\xd8" + segment(0xE0, b"JFIF\0\1\1\0\0\1\0\1\0\0") + extra
            + segment(0xDB, b"\0" + bytes([1]) * 64)
            + segment(0xC0, b"\x08\0\1\0\1\1\1\x11\0")
            + segment(0xC4, b"\x00" + bytes([1] + [0] * 15) + b"\0")
            + segment(0xC4, b"\x10" + bytes([1] + [0] * 15) + b"\0")
            + segment(0xDA, b"\1\1\0\0\x3f\0") + b"\x3f" + b"\xff\xd9")


# 400 MB of comments, more than the cgroup holds as a stream's start is
# held, and 2000 colour profile blocks as large as a segment holds, in a
# 1x1 JPEG.
write("comments.jpg", jpeg(segment(0xFE, b"c" * 65533) * 6400))
write("profiles.jpg", jpeg(b"".join(segment(0xE2, b"ICC_PROFILE\0" + bytes([i % 255 + 1, 255])
                                             + b"p" * 65519) for i in range(2000))))
# 4000 XMP blocks as large as a segment holds: 260 MB that a loader holds whole.
write("xmp.jpg", jpeg(segment(0xE1, b"http://ns.adobe.com/xap/1.0/\0" + b"x" * 65504) * 4000))
write("small.jpg", jpeg())
