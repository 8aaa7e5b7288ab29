#!/usr/bin/env python3
"""Renders the program's pictures and icons from their SVG sources at every size they are used.

    make_pictures.py SOURCE_FOLDER OUTPUT_FOLDER [--preview]
    make_pictures.py --list

SOURCE_FOLDER is resources/pictures: main/, checks/ and play/ hold one SVG per picture, named
"<index>-<what>.svg"; an index without a file stays a clear picture. icons/ holds the program and
tray icons. Every SVG is rendered by rsvg-convert (Debian's librsvg2-bin) at each size, so no size
is a scaled copy of another.

Each list is rendered at the sizes the program's rules can pick for it (see LISTS); the icons
have a frame for the small icon at every scale from 100 to 300 %.

Writes, per picture list and size, "<LIST><SIZE>.qvp": the pictures one after another in one
strip, packed (see pack_strip; ui/PictureStrip.cpp reads it), "pictures.rc" that embeds them, and
MAINICON.ico / ZTRAYSTOP.ico. With --preview, also "<LIST><SIZE>.png" strips on a light and a dark
ground, for looking at them. --list prints the names of the files it writes (without previews).
"""
import os
import struct
import subprocess
import sys
import zlib

# name, source folder, picture count, sizes: only those a rule can pick. ilMain by the scale
# factor (MainPictureSize, and the edit dialog's AlarmFormPictureSize), ilChecks by the scale
# factor and the mode (CheckPictureSize), ilPlay by the floating window's buttons' room
# (floating::ChoosePictureList).
LISTS = (
    ("ILMAIN", "main", 33, (16, 24, 32)),
    ("ILCHECKS", "checks", 7, (16, 24, 32, 48)),
    ("ILPLAY", "play", 12, (10, 16, 24, 32)),
)
# The small icon (tray, title bar) at 100, 125, 150, 175, 200, 250 and 300 %; the program's icon
# also as the large icon at 100, 125, 150 and 200 % and at 256 pixels, which Windows scales down
# for the other sizes.
SMALL_ICON = (16, 20, 24, 28, 32, 40, 48)
ICONS = (("MAINICON", tuple(sorted(set(SMALL_ICON) | {64, 256}))), ("ZTRAYSTOP", SMALL_ICON))
RSVG = os.environ.get("QUORVANT_RSVG_CONVERT", "rsvg-convert")


def render(svg, size):
    """Rows (top first) of (r, g, b, a) tuples, straight alpha."""
    png = subprocess.run([RSVG, "-w", str(size), "-h", str(size), "-f", "png", svg],
                         check=True, stdout=subprocess.PIPE).stdout
    return png, decode_png(png)


def decode_png(data):
    """Rows of (r, g, b, a) of an 8-bit RGBA or RGB (opaque) PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, bpp = 8, bytearray(), 0, 0, 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace != 0:
                raise ValueError("expected 8-bit RGBA or RGB, not interlaced")
            bpp = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(bytes(idat))
    stride = width * bpp
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        if bpp == 4:
            rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        else:
            rows.append([tuple(line[x * 3:x * 3 + 3]) + (255,) for x in range(width)])
        previous = line
    return rows


def sources(folder):
    found = {}
    for name in os.listdir(folder):
        if name.endswith(".svg"):
            found[int(name.split("-", 1)[0])] = os.path.join(folder, name)
    return found


def pack_strip(pictures, size):
    """"QVPS", version 2, count, size (16-bit each), then the pixels of picture 0, 1, ... rows top
    first, each B, G, R, A (straight alpha; a clear pixel all zero), as one raw deflate stream."""
    pixels = bytearray()
    for rows in pictures:
        for row in rows:
            for r, g, b, a in row:
                pixels += bytes((b, g, r, a)) if a else b"\0\0\0\0"
    packer = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    body = packer.compress(bytes(pixels)) + packer.flush()
    return b"QVPS" + struct.pack("<HHHH", 2, len(pictures), size, 0) + body


def png_file(rows):
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for px in row:
            raw += bytes(px)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def preview(pictures, size):
    """The strip twice, on a light and on a dark ground, with a gap around each picture."""
    gap = 4
    width = len(pictures) * (size + gap) + gap
    rows = []
    for ground in ((255, 255, 255), (32, 32, 32)):
        for y in range(size + 2 * gap):
            row = [ground + (255,)] * width
            if gap <= y < gap + size:
                for n, pic in enumerate(pictures):
                    for x in range(size):
                        r, g, b, a = pic[y - gap][x]
                        k = a / 255.0
                        row[gap + n * (size + gap) + x] = tuple(
                            round(c * k + bg * (1 - k)) for c, bg in zip((r, g, b), ground)) + (255,)
            rows.append(row)
    return png_file(rows)


def bmp_entry(rows):
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        for r, g, b, a in row:
            pixels += bytes((b, g, r, a))
    mask = bytes(((size + 31) // 32) * 4 * size)  # the alpha channel decides
    return header + bytes(pixels) + mask


def ico_file(svg, sizes):
    images = []
    for size in sizes:
        png, rows = render(svg, size)
        images.append((size, png if size >= 256 else bmp_entry(rows)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    return bytes(out)


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def outputs():
    """The files main writes, previews aside."""
    names = [f"{name}{size}.qvp" for name, _, _, sizes in LISTS for size in sizes]
    return names + ["pictures.rc"] + [f"{name}.ico" for name, _ in ICONS]


def resource_script():
    lines = ["// The picture lists, one packed strip per list and size, written by",
             "// tools/icons/make_pictures.py and read by ui/Pictures_win.cpp."]
    for name, _, _, sizes in LISTS:
        lines += [f'{name}{size} RCDATA "{name}{size}.qvp"' for size in sizes]
    return ("\n".join(lines) + "\n").encode()


def main():
    if sys.argv[1:] == ["--list"]:
        print(";".join(outputs()))
        return
    args = [a for a in sys.argv[1:] if a != "--preview"]
    if len(args) != 2:
        sys.exit(__doc__)
    source, output = args
    os.makedirs(output, exist_ok=True)
    for name, folder, count, sizes in LISTS:
        found = sources(os.path.join(source, folder))
        if max(found) >= count:
            sys.exit(f"{folder}: picture {max(found)} beyond the list's {count}")
        for size in sizes:
            clear = [[(0, 0, 0, 0)] * size for _ in range(size)]
            pictures = [render(found[i], size)[1] if i in found else clear for i in range(count)]
            write(os.path.join(output, f"{name}{size}.qvp"), pack_strip(pictures, size))
            if "--preview" in sys.argv:
                write(os.path.join(output, f"{name}{size}.png"), preview(pictures, size))
    write(os.path.join(output, "pictures.rc"), resource_script())
    for name, sizes in ICONS:
        write(os.path.join(output, f"{name}.ico"), ico_file(os.path.join(source, "icons", f"{name}.svg"), sizes))


if __name__ == "__main__":
    main()
