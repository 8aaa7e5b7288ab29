#!/usr/bin/python3
"""Builds the program's digit font "a_Digits": seven-segment digits 0-9, the separators
":" "." "/" "-", and a space, all digits on one advance width so running times do not jitter.

    /usr/bin/python3 make_digits_font.py OUTPUT.ttf

Needs Debian's python3-fontforge (the python3 on PATH may be another one without it). To look at
the result: convert -font OUTPUT.ttf -pointsize 72 label:"12:34:56 31.12.2025" sample.png
"""
import os
import sys

# Fixed timestamps in the font's tables, so the same sources always give the same file.
os.environ.setdefault("SOURCE_DATE_EPOCH", "1704067200")

import fontforge  # noqa: E402  (must come after SOURCE_DATE_EPOCH)

FAMILY = "a_Digits"
EM = 1000
ASCENT, DESCENT = 800, 200

DIGIT_ADVANCE = 600
LEFT, RIGHT = 80, 520      # outer edges of the digit cell
BOTTOM, TOP = 0, 720       # baseline to the top of the digits
THICK = 84                 # segment thickness
GAP = 12                   # clearance between neighbouring segments

H = THICK / 2
XL, XR = LEFT + H, RIGHT - H        # centre lines of the vertical segments
YB, YM, YT = BOTTOM + H, (BOTTOM + TOP) / 2, TOP - H  # centre lines of the horizontal segments

# Segment letters as usual: a top, b upper right, c lower right, d bottom, e lower left,
# f upper left, g middle.
DIGIT_SEGMENTS = {
    "0": "abcdef",
    "1": "bc",
    "2": "abged",
    "3": "abgcd",
    "4": "fgbc",
    "5": "afgcd",
    "6": "afgedc",
    "7": "abc",
    "8": "abcdefg",
    "9": "abcdfg",
}


def horizontal(y, x0, x1):
    """A bevelled bar along y from centre x0 to centre x1."""
    a, b = x0 + GAP, x1 - GAP
    return [(a, y), (a + H, y + H), (b - H, y + H), (b, y), (b - H, y - H), (a + H, y - H)]


def vertical(x, y0, y1):
    """A bevelled bar along x from centre y0 (lower) to centre y1 (upper)."""
    a, b = y0 + GAP, y1 - GAP
    return [(x, a), (x - H, a + H), (x - H, b - H), (x, b), (x + H, b - H), (x + H, a + H)]


SEGMENTS = {
    "a": horizontal(YT, XL, XR),
    "b": vertical(XR, YM, YT),
    "c": vertical(XR, YB, YM),
    "d": horizontal(YB, XL, XR),
    "e": vertical(XL, YB, YM),
    "f": vertical(XL, YM, YT),
    "g": horizontal(YM, XL, XR),
}


def square(cx, cy, side):
    s = side / 2
    return [(cx - s, cy - s), (cx - s, cy + s), (cx + s, cy + s), (cx + s, cy - s)]


def draw(glyph, contours, advance):
    pen = glyph.glyphPen()
    for points in contours:
        pen.moveTo(tuple(round(v) for v in points[0]))
        for p in points[1:]:
            pen.lineTo(tuple(round(v) for v in p))
        pen.closePath()
    pen = None
    glyph.width = advance
    glyph.correctDirection()


def build(path):
    font = fontforge.font()
    font.encoding = "UnicodeBmp"
    font.em = EM
    font.ascent, font.descent = ASCENT, DESCENT
    font.familyname = FAMILY
    font.fontname = FAMILY
    font.fullname = FAMILY
    font.weight = "Regular"
    font.version = "1.0"
    font.copyright = "Copyright Marrowick. Drawn for Quorvant by its own generator."
    font.appendSFNTName("English (US)", "SubFamily", "Regular")
    font.appendSFNTName("English (US)", "UniqueID", FAMILY + " 1.0")

    # Windows clips outside the win ascent/descent; Latin-1 code page so GDI offers ANSI text.
    font.os2_winascent_add = False
    font.os2_windescent_add = False
    font.os2_winascent, font.os2_windescent = ASCENT, DESCENT
    font.hhea_ascent_add = False
    font.hhea_descent_add = False
    font.hhea_ascent, font.hhea_descent = ASCENT, -DESCENT
    font.os2_typoascent_add = False
    font.os2_typodescent_add = False
    font.os2_typoascent, font.os2_typodescent, font.os2_typolinegap = ASCENT, -DESCENT, 0
    font.os2_codepages = (1, 0)
    font.os2_unicoderanges = (1, 0, 0, 0)
    font.os2_weight = 400
    font.os2_family_class = 0

    notdef = font.createChar(-1, ".notdef")
    draw(notdef, [[(LEFT, BOTTOM), (LEFT, TOP), (RIGHT, TOP), (RIGHT, BOTTOM)],
                  [(LEFT + THICK, BOTTOM + THICK), (RIGHT - THICK, BOTTOM + THICK),
                   (RIGHT - THICK, TOP - THICK), (LEFT + THICK, TOP - THICK)]], DIGIT_ADVANCE)

    for ch, segs in DIGIT_SEGMENTS.items():
        draw(font.createChar(ord(ch), "zero one two three four five six seven eight nine".split()[int(ch)]),
             [SEGMENTS[s] for s in segs], DIGIT_ADVANCE)

    dot = THICK + 8
    sep_advance = 300
    draw(font.createChar(ord(":"), "colon"),
         [square(sep_advance / 2, YM - 150, dot), square(sep_advance / 2, YM + 150, dot)], sep_advance)
    draw(font.createChar(ord("."), "period"), [square(sep_advance / 2, BOTTOM + dot / 2, dot)], sep_advance)
    # The slash leans like a segment joining the lower left to the upper right of a narrow cell.
    slash_advance = 400
    sl, sr = 60, slash_advance - 60
    w = THICK * 1.15
    draw(font.createChar(ord("/"), "slash"),
         [[(sl, BOTTOM), (sl + w, BOTTOM), (sr, TOP), (sr - w, TOP)]], slash_advance)
    minus_advance = 450
    draw(font.createChar(ord("-"), "hyphen"),
         [horizontal(YM, 40 + H, minus_advance - 40 - H)], minus_advance)
    space = font.createChar(ord(" "), "space")
    space.width = DIGIT_ADVANCE

    for g in font.glyphs():
        g.removeOverlap()
        g.round()
    font.generate(path)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build(sys.argv[1])
