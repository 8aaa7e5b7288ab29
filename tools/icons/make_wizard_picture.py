#!/usr/bin/env python3
"""Renders the installer's welcome and finish picture from its SVG source into the BMP that the
installer's wizard pages take (24 bits, no alpha, 164x314 pixels unless asked otherwise).

    make_wizard_picture.py SOURCE.svg OUTPUT.bmp [WIDTH HEIGHT]
"""
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import RSVG, decode_png  # noqa: E402


def bmp(rows):
    """A bottom-up 24-bit BMP of RGBA rows, laid on white where they are not opaque."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b, a in row:
            line += bytes(((c * a + 255 * (255 - a)) // 255) for c in (b, g, r))
        pixels += line + bytes(stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return head + info + pixels


def main(argv):
    if len(argv) not in (3, 5):
        sys.exit(__doc__)
    width, height = (int(argv[3]), int(argv[4])) if len(argv) == 5 else (164, 314)
    png = subprocess.run([RSVG, "-w", str(width), "-h", str(height), "-f", "png", argv[1]],
                         check=True, stdout=subprocess.PIPE).stdout
    rows = decode_png(png)
    if len(rows) != height or len(rows[0]) != width:
        sys.exit(f"{argv[1]} rendered at {len(rows[0])}x{len(rows)}, not {width}x{height}")
    with open(argv[2] + ".new", "wb") as out:
        out.write(bmp(rows))
    os.replace(argv[2] + ".new", argv[2])


if __name__ == "__main__":
    main(sys.argv)
