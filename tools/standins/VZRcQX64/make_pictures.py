#!/usr/bin/env python3
"""Makes the stand-in resource module's pictures from pictures.txt, the icons by icons.py.

Usage: make_pictures.py <pictures.txt> <output folder> <resource script fragment>
Writes bitmap<id>.bmp and png<id>.png into the folder and one resource statement a picture
into the fragment, which the module's resource script includes.
"""
import struct
import sys
import zlib

from icons import GLYPHS, ICONS

MAGENTA = (255, 0, 255)


MARK_TEXT = "ZEMBRIA ORLO"


def mark_pixels(width, height, colour):
    """The maker's mark: its name in the colour, underlined, on the background, centred
    across the top third of the picture at the largest whole scale that band holds. The about
    box writes the product's name, version and copyright over the rest, and fills its frame
    around a smaller picture with the colour of pixel (10, 10): the mark leaves that pixel to
    the background, its top 11 rows kept clear when the picture is tall enough."""
    text_width = len(MARK_TEXT) * 6 - 1
    if text_width + 2 > width or height < 11:
        sys.exit("make_pictures.py: a mark needs at least %d x 11 pixels" % (text_width + 2))
    band = max(11, height // 3)
    margin = 11 if band >= 11 + 9 + 2 else 0
    k = max(1, min((width - 2) // text_width, (band - margin - 2) // 9))
    left, top = (width - text_width * k) // 2, margin + (band - margin - 9 * k) // 2
    rows = [[None] * width for _ in range(height)]
    for n, letter in enumerate(MARK_TEXT):
        for y, line in enumerate(GLYPHS[letter]):
            for x, cell in enumerate(line):
                if cell == "#":
                    for dy in range(k):
                        for dx in range(k):
                            rows[top + y * k + dy][left + (n * 6 + x) * k + dx] = colour
    for x in range(left, left + text_width * k):
        for dy in range(k):
            rows[top + 8 * k + dy][x] = colour
    return rows


def logo_pixels(width, height, colour):
    """The about box's logo: the maker's mark, and two bands in the colour under the texts the
    box writes in white (the product's name at 0.41 of the height, 14 points; the copyright
    lines from 0.53 of the height plus 45 pixels to the bottom), the edition line between them
    written in black on the background."""
    rows = mark_pixels(width, height, colour)
    title, edition = int(0.41 * height), int(0.53 * height)
    for top, bottom in ((title - 2, edition - 1), (edition + 43, height)):
        for y in range(max(0, top), min(height, bottom)):
            rows[y] = [colour] * width
    return rows


def hue_pixel(hue, lightness):
    """The fully saturated colour of a hue (degrees) at a lightness of 0 to 1, as bytes."""
    import colorsys
    r, g, b = colorsys.hls_to_rgb((hue % 360) / 360.0, lightness, 1.0)
    return (int(round(r * 255)), int(round(g * 255)), int(round(b * 255)))


def sample_pixels(width, height, colour):
    """A colour sample: the hue circle from left to right, dark at the top to light further
    down, over a grey ramp from black to white in the bottom quarter, in a one-pixel frame of
    the colour."""
    rows = []
    band = height * 3 // 4
    for y in range(height):
        row = []
        for x in range(width):
            if x == 0 or y == 0 or x == width - 1 or y == height - 1:
                row.append(colour)
            elif y < band:
                row.append(hue_pixel(360.0 * x / width, 0.2 + 0.6 * y / max(band - 1, 1)))
            else:
                v = int(round(255.0 * x / (width - 1)))
                row.append((v, v, v))
        rows.append(row)
    return rows


def scene_pixels(width, height, colour):
    """A landscape: a sky from white to the colour, a sun, hills; grey when the colour is."""
    grey = colour[0] == colour[1] == colour[2]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            t = y / max(height - 1, 1)
            sky = tuple(int(255 + (c - 255) * t) for c in colour)
            hill = height * (0.62 + 0.12 * ((x * 7 // max(width, 1)) % 3) / 2)
            sun = (x - width * 0.7) ** 2 + (y - height * 0.25) ** 2 <= (min(width, height) * 0.12) ** 2
            if y > hill:
                p = (60, 140, 60)
            elif sun:
                p = (250, 200, 40)
            else:
                p = sky
            if grey:
                v = (p[0] * 30 + p[1] * 59 + p[2] * 11) // 100
                p = (v, v, v)
            row.append(p)
        rows.append(row)
    return rows


def sign_pixels(width, height, shape):
    """The summary list's 11 x 11 signs on white: a dot, a box with a plus or a minus."""
    rows = [[(255, 255, 255)] * width for _ in range(height)]
    cx, cy = width // 2, height // 2
    if shape == "dot":
        for y in range(cy - 1, cy + 2):
            for x in range(cx - 1, cx + 2):
                rows[y][x] = (96, 96, 96)
        return rows
    for i in range(1, width - 1):
        rows[1][i] = rows[height - 2][i] = (96, 96, 96)
    for i in range(1, height - 1):
        rows[i][1] = rows[i][width - 2] = (96, 96, 96)
    for x in range(3, width - 3):
        rows[cy][x] = (0, 0, 0)
    if shape == "plus":
        for y in range(3, height - 3):
            rows[y][cx] = (0, 0, 0)
    return rows


def shape_pixels(width, height, shape, colour, scale):
    """Rows of (r, g, b) or None (background) for the shape."""
    name, _, variant = shape.partition(":")
    if name in ICONS:
        return ICONS[name](width, height, colour, variant)
    if shape == "fill":
        return [[colour] * width for _ in range(height)]
    if shape == "mark":
        return mark_pixels(width, height, colour)
    if shape == "logo":
        return logo_pixels(width, height, colour)
    if shape == "sample":
        return sample_pixels(width, height, colour)
    if shape == "scene":
        return scene_pixels(width, height, colour)
    if shape in ("dot", "plus", "minus"):
        return sign_pixels(width, height, shape)
    cx, cy = (width - 1) / 2.0, (height - 1) / 2.0
    rx, ry = (width / 2.0 - 2) * scale, (height / 2.0 - 2) * scale
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            dx, dy = (x - cx) / max(rx, 1), (y - cy) / max(ry, 1)
            if shape == "disc":
                d = dx * dx + dy * dy
                inside, edge = d <= 1.0, d > 0.72
            elif shape == "box":
                d = max(abs(dx), abs(dy))
                inside, edge = d <= 1.0, d > 0.84
            else:  # bar: a wide band across the middle
                d = max(abs(dx), abs(dy) * 2)
                inside, edge = d <= 1.0, d > 0.84
            row.append(((0, 0, 0) if edge else colour) if inside else None)
        rows.append(row)
    return rows


def bmp(rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for p in row:
            r, g, b = p if p else MAGENTA
            line += bytes((b, g, r))
        data += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def png(rows):
    height, width = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for p in row:
            raw += bytes((*p, 255)) if p else b"\0\0\0\0"

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def main():
    table, folder, fragment = sys.argv[1:4]
    # A picture of a later line replaces the one an earlier run made with the same id and kind.
    statements = {}
    for line in open(table, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        ids, kind, width, height, shape, colour = line.split()
        first, _, last = ids.partition("-")
        first, last = int(first), int(last or first)
        colour = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
        for n, pid in enumerate(range(first, last + 1)):
            scale = 1.0 - 0.5 * n / max(last - first, 1) if last > first else 1.0
            rows = shape_pixels(int(width), int(height), shape, colour, scale)
            if kind == "BITMAP":
                name = "bitmap%d.bmp" % pid
                body = bmp(rows)
            elif kind == "PNGS":
                name = "png%d.png" % pid
                body = png(rows)
            else:
                sys.exit("make_pictures.py: unknown kind " + kind)
            with open(folder + "/" + name, "wb") as out:
                out.write(body)
            statements[(kind, pid)] = '%d %s "%s/%s"' % (pid, kind, folder, name)
    with open(fragment, "w", encoding="utf-8") as out:
        out.write("// Made by make_pictures.py from pictures.txt.\n")
        out.write("\n".join(statements.values()) + "\n")


main()
