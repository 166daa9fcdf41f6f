#!/usr/bin/env python3
"""Writes a linked launcher's own file size into its size stamp.

The launcher holds a 16-byte marker followed by a 4-byte little-endian size
(launcherSizeStamp in packaging/jar_discovery.cpp). This script finds the
marker, which must occur exactly once, and writes the file's length into the
four bytes behind it. The file's length does not change, so the value is
exact, and running the script again writes the same bytes.

Usage: patch_launcher_size.py <executable> [--check]
  --check  only verify that the stamp holds the file's size (exit 1 if not)
"""
import struct
import sys

MARKER = b"jlaunch:size\xa5\x5a\xc3\x3c"


def stamp_offset(data, path):
    at = data.find(MARKER)
    if at < 0:
        sys.exit(f"{path}: size stamp marker not found")
    if data.find(MARKER, at + 1) >= 0:
        sys.exit(f"{path}: size stamp marker occurs more than once")
    if at + len(MARKER) + 4 > len(data):
        sys.exit(f"{path}: size stamp cut off at the end of the file")
    return at + len(MARKER)


def main(argv):
    if len(argv) not in (2, 3) or (len(argv) == 3 and argv[2] != "--check"):
        sys.exit(__doc__)
    path = argv[1]
    with open(path, "r+b") as file:
        data = file.read()
        offset = stamp_offset(data, path)
        size = struct.pack("<I", len(data) & 0xFFFFFFFF)
        if len(argv) == 3:
            if data[offset:offset + 4] != size:
                sys.exit(f"{path}: size stamp is {struct.unpack('<I', data[offset:offset + 4])[0]},"
                         f" file is {len(data)} bytes")
            return
        if data[offset:offset + 4] != size:
            file.seek(offset)
            file.write(size)


if __name__ == "__main__":
    main(sys.argv)
