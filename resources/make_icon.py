#!/usr/bin/env python3
"""Draws the launcher's default icon and writes it as a Windows .ico file.

Usage: make_icon.py OUTPUT [--sizes 16,32,48] [--colour RRGGBB] [--bitmaps]

The picture: a rounded square in the background colour holding a white
arrow that points up and to the right, the launch of an application. Each
size is drawn from the same shapes with 4x4 supersampling and stored as a
PNG image with an alpha channel, which Windows reads in icons from Vista on
(the oldest version the launchers' manifest lists) and which keeps the
launcher small: the flat picture compresses to a few hundred bytes a size.
With --bitmaps the images are 32-bit bitmaps with the AND mask instead, as
every Windows version reads them, at several times the size. The output is
the same for the same arguments, byte for byte.
"""
import argparse
import struct
import zlib


SUPERSAMPLING = 4


def inside_rounded_square(x, y):
    """(x, y) in the unit square; the square inset by 1/32 with corners of radius 3/16."""
    inset, radius = 1 / 32, 3 / 16
    low, high = inset + radius, 1 - inset - radius
    cx, cy = min(max(x, low), high), min(max(y, low), high)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 and inset <= x <= 1 - inset and inset <= y <= 1 - inset


def inside_arrow(x, y):
    """An arrow from the lower left to the upper right: a shaft and a triangular head (y grows downward)."""
    # Coordinates along the arrow's direction (u) and across it (v).
    u = (x - 0.25 + (0.75 - y)) / 2 ** 0.5
    v = (x - 0.25 - (0.75 - y)) / 2 ** 0.5
    length = 0.5 * 2 ** 0.5
    head = 0.3
    if 0 <= u <= length - head and abs(v) <= 0.07:
        return True
    return length - head <= u <= length and abs(v) <= (length - u) * 0.75


def pixel(x, y, size, background):
    """The BGRA value of one pixel, as the fraction of its subsamples inside each shape."""
    square = arrow = 0
    for sy in range(SUPERSAMPLING):
        for sx in range(SUPERSAMPLING):
            fx = (x + (sx + 0.5) / SUPERSAMPLING) / size
            fy = (y + (sy + 0.5) / SUPERSAMPLING) / size
            if inside_rounded_square(fx, fy):
                square += 1
                if inside_arrow(fx, fy):
                    arrow += 1
    total = SUPERSAMPLING * SUPERSAMPLING
    if square == 0:
        return (0, 0, 0, 0)
    white = arrow / square
    red, green, blue = (round(c + (255 - c) * white) for c in background)
    return (blue, green, red, round(255 * square / total))


def bitmap(size, background):
    """One icon image: BITMAPINFOHEADER, bottom-up BGRA rows, then the 1-bit AND mask."""
    rows = [[pixel(x, y, size, background) for x in range(size)] for y in range(size)]
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes(channel for px in row for channel in px) for row in reversed(rows))
    mask_row_bytes = (size + 31) // 32 * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_row_bytes)
        for x, px in enumerate(row):
            if px[3] == 0:  # fully transparent: the AND mask keeps the screen
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def png(size, background):
    """One icon image as a PNG file: 8-bit RGBA rows, top-down."""
    raw = b""
    for y in range(size):
        raw += b"\0" + b"".join(bytes((r, g, b, a)) for b, g, r, a in
                                  (pixel(x, y, size, background) for x in range(size)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def icon_file(sizes, background, bitmaps):
    images = [bitmap(size, background) if bitmaps else png(size, background) for size in sizes]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for size, image in zip(sizes, images):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + entries + b"".join(images)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--sizes", default="16,32,48", help="comma-separated sizes in pixels, at most 256")
    parser.add_argument("--colour", default="1f5fa8", help="the background as RRGGBB")
    parser.add_argument("--bitmaps", action="store_true", help="bitmap images instead of PNG")
    args = parser.parse_args()
    sizes = [int(size) for size in args.sizes.split(",")]
    if any(not 1 <= size <= 256 for size in sizes):
        parser.error("sizes run from 1 to 256")
    background = tuple(int(args.colour[i:i + 2], 16) for i in (0, 2, 4))
    with open(args.output, "wb") as file:
        file.write(icon_file(sizes, background, args.bitmaps))


if __name__ == "__main__":
    main()
