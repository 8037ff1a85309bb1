#!/usr/bin/env python3
"""Turns the program's XPM artwork into the files a Windows resource script takes.

  xpm_art.py ico IN.xpm OUT.ico   an icon of 32-bit pixels with its transparency mask, at the
                                  picture's own size and, for a 32 x 32 picture, also at
                                  16 x 16 (every other pixel) for title bars
  xpm_art.py bmp IN.xpm OUT.bmp   a 24-bit bitmap; a transparent pixel becomes white

Only what the artwork uses is read: one character per pixel, colours "c #RRGGBB" or
"c None".
"""
import re
import struct
import sys


def read_xpm(path):
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="ascii").read())
    width, height, colours, per_pixel = (int(v) for v in strings[0].split()[:4])
    if per_pixel != 1:
        sys.exit(f"{path}: only one character per pixel is read")
    palette = {}
    for line in strings[1:1 + colours]:
        key, rest = line[0], line[1:].split()
        value = rest[rest.index("c") + 1]
        palette[key] = None if value.lower() == "none" else (
            int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16))
    rows = strings[1 + colours:1 + colours + height]
    if len(rows) != height or any(len(row) != width for row in rows):
        sys.exit(f"{path}: the rows do not match {width} x {height}")
    return [[palette[c] for c in row] for row in rows]


def icon_image(pixels):
    """One icon image: header, BGRA pixels and AND mask, both bottom-up."""
    height, width = len(pixels), len(pixels[0])
    colour = b"".join(
        struct.pack("BBBB", p[2], p[1], p[0], 255) if p else b"\0\0\0\0"
        for row in reversed(pixels) for p in row)
    mask_stride = (width + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    return header + colour + bytes(mask)


def write_ico(pixels, out):
    sizes = [pixels]
    if len(pixels) == 32 and len(pixels[0]) == 32:
        sizes.append([row[::2] for row in pixels[::2]])
    images = [icon_image(p) for p in sizes]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for p, image in zip(sizes, images):
        data += struct.pack("<BBBBHHII", len(p[0]) % 256, len(p) % 256, 0, 0, 1, 32,
                            len(image), offset)
        offset += len(image)
    out.write(data + b"".join(images))


def write_bmp(pixels, out):
    height, width = len(pixels), len(pixels[0])
    stride = (width * 3 + 3) // 4 * 4
    body = bytearray()
    for row in reversed(pixels):
        line = b"".join(struct.pack("BBB", *reversed(p or (255, 255, 255))) for p in row)
        body += line + bytes(stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 0, 0, 0, 0)
    out.write(struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(body), 0, 0, 14 + len(info)))
    out.write(info + bytes(body))


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("ico", "bmp"):
        sys.exit(__doc__)
    pixels = read_xpm(sys.argv[2])
    with open(sys.argv[3], "wb") as out:
        (write_ico if sys.argv[1] == "ico" else write_bmp)(pixels, out)


if __name__ == "__main__":
    main()
