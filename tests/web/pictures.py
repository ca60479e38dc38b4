"""The pictures the browser test reads and writes, with nothing but the
standard library: 8-bit PNGs in and out, and flags in the demo's layout."""

import struct
import zlib

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}  # PNG colour type: bytes a pixel


def _chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def _unfilter(raw, width, height, bpp):
    stride = width * bpp
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        row = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                row[i] = (row[i] + row[i - bpp]) & 255
        elif kind == 2:
            row = bytearray((a + b) & 255 for a, b in zip(row, previous))
        elif kind == 3:
            for i in range(stride):
                left = row[i - bpp] if i >= bpp else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = row[i - bpp] if i >= bpp else 0
                b = previous[i]
                c = previous[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif kind != 0:
            raise ValueError("bad PNG filter %d" % kind)
        rows.append(row)
        previous = row
    return b"".join(rows)


def read_png_rgb(data):
    """(width, height, RGB bytes) of an 8-bit, non-interlaced PNG."""
    header, palette, compressed = None, None, []
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            compressed.append(body)
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or interlace or colour not in CHANNELS:
        raise ValueError("a PNG this reader does not take")
    bpp = CHANNELS[colour]
    pixels = _unfilter(zlib.decompress(b"".join(compressed)), width, height, bpp)
    if colour == 3:
        rgb = palette + bytes(768 - len(palette))
        pixels = b"".join(rgb[p * 3:p * 3 + 3] for p in pixels)
    elif colour == 6:
        pixels = bytes(b for i, b in enumerate(pixels) if i % 4 != 3)
    elif colour in (0, 4):
        pixels = bytes(g for g in pixels[::bpp] for _ in range(3))
    return width, height, pixels


def write_png(path, width, height, pixels, alpha):
    """A plain PNG: 8-bit RGB or RGBA, no colour profile, gamma or sRGB chunk."""
    bpp = 4 if alpha else 3
    raw = b"".join(b"\0" + pixels[y * width * bpp:(y + 1) * width * bpp] for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2,
                                             0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def write_flag(path, pixel):
    """A 200x120 8-bit BMP, rows top first; pixel(column, row) is its index."""
    width, height = 200, 120
    header = b"BM" + struct.pack("<IIIIiiHHIIiiII", 1078 + width * height, 0, 1078, 40, width,
                                 -height, 1, 8, 0, width * height, 2835, 2835, 256, 0)
    table = bytes([0, 0, 128, 0, 128, 128, 128, 0]) + bytes(1016)
    body = bytes(pixel(x, y) for y in range(height) for x in range(width))
    with open(path, "wb") as out:
        out.write(header + table + body)
