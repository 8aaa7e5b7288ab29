#!/usr/bin/env python3
"""Draws the program's two icons and writes them as .ico files.

    make_icons.py OUTPUT_FOLDER

MAINICON.ico: a blue clock face with white hands (the program and the tray while a timer runs).
ZTRAYSTOP.ico: the same clock in grey (the tray while no timer is enabled).
Pure standard library: shapes are sampled 4 x 4 per pixel for smooth edges; the small sizes are
32-bit bitmaps, the 256-pixel picture a PNG.
"""
import math
import os
import struct
import sys
import zlib

SMALL_SIZES = (16, 20, 24, 32, 48)
SAMPLES = 4


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def draw(size, face):
    """RGBA rows, top first, values 0-255."""
    white = (255, 255, 255)
    c = size / 2.0
    r_outer = size * 0.47
    r_face = size * 0.40
    hand_w = max(size * 0.045, 0.9)
    # Hands at ten past ten, in units of the face radius.
    hands = [(math.radians(-60), 0.55), (math.radians(60), 0.78)]
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = x + (sx + 0.5) / SAMPLES
                    py = y + (sy + 0.5) / SAMPLES
                    d = math.hypot(px - c, py - c)
                    if d > r_outer:
                        continue
                    colour = white if d > r_face else face
                    if d <= r_face:
                        for angle, length in hands:
                            ex = c + math.sin(angle) * r_face * length
                            ey = c - math.cos(angle) * r_face * length
                            if segment_distance(px, py, c, c, ex, ey) <= hand_w:
                                colour = white
                        if d <= hand_w * 1.4:
                            colour = white
                    acc[0] += colour[0]
                    acc[1] += colour[1]
                    acc[2] += colour[2]
                    acc[3] += 255
            n = SAMPLES * SAMPLES
            a = acc[3] / n
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                k = 255.0 / acc[3]
                row.append((round(acc[0] * k), round(acc[1] * k), round(acc[2] * k), round(a)))
        rows.append(row)
    return rows


def bmp_entry(rows):
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        for r, g, b, a in row:
            pixels += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytes(mask_stride * size)  # the alpha channel decides
    return header + bytes(pixels) + mask


def png_entry(rows):
    size = len(rows)
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def write_ico(path, face, with_large):
    images = [(s, bmp_entry(draw(s, face))) for s in SMALL_SIZES]
    if with_large:
        images.append((256, png_entry(draw(256, face))))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(out)
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_ico(os.path.join(folder, "MAINICON.ico"), (30, 120, 220), True)
    write_ico(os.path.join(folder, "ZTRAYSTOP.ico"), (140, 140, 140), False)


if __name__ == "__main__":
    main()
