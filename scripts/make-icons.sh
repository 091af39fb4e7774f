#!/usr/bin/env bash
# Draws the program's icons into Resource/ICONS/ (RGBA PNG, transparent
# background). The drawing is plain Python with no third-party modules, so the
# files come out byte-for-byte the same on every machine.
# Usage (from anywhere): scripts/make-icons.sh [--sheet FILE]
#   --sheet FILE  also writes every icon enlarged four times on one sheet, to
#                 look at them side by side.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sheet=""
if [[ $# -ge 1 ]]; then
    if [[ "$1" != "--sheet" || $# -ne 2 ]]; then
        echo "usage: $0 [--sheet FILE]" >&2
        exit 2
    fi
    # A relative path given on the command line means relative to where we were.
    sheet="$2"
    [[ "$sheet" == /* ]] || sheet="$PWD/$sheet"
fi
mkdir -p "$root/Resource/ICONS"

python3 - "$root/Resource/ICONS" "$sheet" <<'PYTHON'
import math
import os
import struct
import sys
import zlib

OUT_DIR = sys.argv[1]
SHEET = sys.argv[2]

# Samples per pixel along each axis (anti-aliasing).
SS = 4

# One palette for all icons: dark outlines, flat fills.
INK = (38, 50, 56)
PAPER = (250, 250, 250)
PAPER_FOLD = (207, 216, 220)
GREY = (176, 190, 197)
FOLDER_BACK = (230, 160, 40)
FOLDER_FRONT = (255, 204, 90)
BLUE = (30, 136, 229)
BLUE_DARK = (21, 101, 192)
SKY = (144, 202, 249)
GLASS = (227, 242, 253)
GREEN = (67, 160, 71)
GREEN_DARK = (46, 125, 50)
SUN = (255, 193, 7)
RED = (229, 57, 53)
FILM = (69, 90, 100)
FILM_BACK = (120, 144, 156)
WOOD = (255, 224, 178)


# ---- shapes: functions of a point, true inside ---------------------------

def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse_ring(cx, cy, rx, ry, width):
    def inside(x, y):
        outer = ((x - cx) / (rx + width / 2)) ** 2 + ((y - cy) / (ry + width / 2)) ** 2
        inner = ((x - cx) / (rx - width / 2)) ** 2 + ((y - cy) / (ry - width / 2)) ** 2
        return outer <= 1.0 and inner > 1.0
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            if (ay > y) != (by > y):
                if x < ax + (y - ay) * (bx - ax) / (by - ay):
                    result = not result
        return result
    return inside


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def line(ax, ay, bx, by, width):
    return lambda x, y: segment_distance(x, y, ax, ay, bx, by) <= width / 2


def outline(points, width):
    """The closed polygon's edges as a stroke with round joins."""
    n = len(points)
    edges = [(points[i], points[(i + 1) % n]) for i in range(n)]
    return lambda x, y: any(segment_distance(x, y, a[0], a[1], b[0], b[1]) <= width / 2 for a, b in edges)


def capsule_ring(ax, ay, bx, by, r_outer, r_inner):
    """A chain link: the band between two rounded outlines around a segment."""
    def inside(x, y):
        d = segment_distance(x, y, ax, ay, bx, by)
        return r_inner < d <= r_outer
    return inside


def arc(cx, cy, radius, start, end, width):
    """A band along a circle from angle start to end (degrees, y downwards,
    increasing clockwise), with round ends."""
    sweep = (end - start) % 360
    half = width / 2
    ends = [(cx + radius * math.cos(math.radians(a)), cy + radius * math.sin(math.radians(a)))
            for a in (start, end)]

    def inside(x, y):
        angle = math.degrees(math.atan2(y - cy, x - cx))
        if (angle - start) % 360 <= sweep:
            return abs(math.hypot(x - cx, y - cy) - radius) <= half
        return any(math.hypot(x - ex, y - ey) <= half for ex, ey in ends)
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


# ---- canvas ---------------------------------------------------------------

class Canvas:
    def __init__(self, size):
        self.size = size
        # Premultiplied red, green, blue, alpha in 0..1.
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]
        self.offset = (0.0, 0.0)
        self.scale = 1.0

    def place(self, offset=(0.0, 0.0), scale=1.0):
        """Later shapes are drawn at scale and then moved by offset."""
        self.offset = offset
        self.scale = scale

    def fill(self, shape, color, opacity=1.0):
        ox, oy = self.offset
        k = self.scale
        red, green, blue = (c / 255.0 for c in color)
        steps = [(s + 0.5) / SS for s in range(SS)]
        for py in range(self.size):
            for px in range(self.size):
                hits = 0
                for sy in steps:
                    y = (py + sy - oy) / k
                    for sx in steps:
                        if shape((px + sx - ox) / k, y):
                            hits += 1
                if hits == 0:
                    continue
                a = opacity * hits / (SS * SS)
                p = self.pixels[py * self.size + px]
                p[0] = red * a + p[0] * (1 - a)
                p[1] = green * a + p[1] * (1 - a)
                p[2] = blue * a + p[2] * (1 - a)
                p[3] = a + p[3] * (1 - a)

    def rgba(self):
        """Rows of straight (not premultiplied) RGBA bytes. Transparent pixels
        carry the outline colour, so a resampler that averages colour without
        looking at alpha does not darken or lighten the edges much."""
        rows = []
        for py in range(self.size):
            row = bytearray()
            for px in range(self.size):
                r, g, b, a = self.pixels[py * self.size + px]
                alpha = int(round(a * 255))
                if alpha == 0:
                    row += bytes(INK) + b"\x00"
                else:
                    row += bytes(min(255, int(round(c / a * 255))) for c in (r, g, b)) + bytes([alpha])
            rows.append(bytes(row))
        return rows


def write_png(path, width, height, rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + row for row in rows)
    data = (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


# ---- shared drawings (32 x 32 design grid unless said otherwise) ---------

def outlined(c, points, color, width=1.0):
    c.fill(polygon(points), color)
    c.fill(outline(points, width), INK)


def box(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def badge(c, cx, cy, color):
    c.fill(circle(cx, cy, 7.5), INK)
    c.fill(circle(cx, cy, 6.5), color)


def folder(c):
    outlined(c, [(2.5, 6.5), (11.5, 6.5), (14, 9.5), (27.5, 9.5), (27.5, 26.5), (2.5, 26.5)], FOLDER_BACK)
    outlined(c, box(5.5, 11.5, 24.5, 24), PAPER)
    outlined(c, [(2.5, 26.5), (6.5, 14.5), (30.5, 14.5), (26.5, 26.5)], FOLDER_FRONT)


def floppy(c):
    outlined(c, [(4.5, 4.5), (24.5, 4.5), (27.5, 7.5), (27.5, 27.5), (4.5, 27.5)], BLUE)
    outlined(c, box(9.5, 4.5, 21.5, 12.5), GREY)
    c.fill(rect(17, 6, 20, 11), INK)
    outlined(c, box(8.5, 16.5, 23.5, 27.5), PAPER)
    c.fill(rect(11, 19.5, 21, 20.5), GREY)
    c.fill(rect(11, 22.5, 21, 23.5), GREY)


def film_frame(c, x0, y0, body, window):
    """A frame of film 17 x 14 with sprocket holes above and below."""
    outlined(c, box(x0, y0, x0 + 17, y0 + 14), body)
    for i in range(4):
        hx = x0 + 2 + i * 4
        c.fill(rect(hx, y0 + 1, hx + 2, y0 + 3), PAPER)
        c.fill(rect(hx, y0 + 11, hx + 2, y0 + 13), PAPER)
    if window is not None:
        c.fill(rect(x0 + 1.5, y0 + 4, x0 + 15.5, y0 + 10), window)


def picture_window(c, x0, y0):
    """The little landscape inside the front film frame."""
    c.fill(rect(x0 + 1.5, y0 + 4, x0 + 15.5, y0 + 10), SKY)
    c.fill(polygon([(x0 + 1.5, y0 + 10), (x0 + 6, y0 + 5.5), (x0 + 10, y0 + 10)]), GREEN)
    c.fill(polygon([(x0 + 7, y0 + 10), (x0 + 11.5, y0 + 6.5), (x0 + 15.5, y0 + 10)]), GREEN_DARK)
    c.fill(circle(x0 + 12.5, y0 + 6, 1.4), SUN)


def chain_link(c, ax, ay, bx, by):
    c.fill(capsule_ring(ax, ay, bx, by, 4.2, 1.9), INK)


# ---- the icons ------------------------------------------------------------

def icon_new(c):
    page = [(4.5, 2.5), (17.5, 2.5), (23.5, 8.5), (23.5, 28.5), (4.5, 28.5)]
    outlined(c, page, PAPER)
    outlined(c, [(17.5, 2.5), (17.5, 8.5), (23.5, 8.5)], PAPER_FOLD)
    badge(c, 24, 24, GREEN)
    c.fill(rect(20, 23, 28, 25), PAPER)
    c.fill(rect(23, 20, 25, 28), PAPER)


def icon_open(c):
    folder(c)


def icon_open_digit(digit):
    def draw(c):
        folder(c)
        badge(c, 24, 24, BLUE)
        if digit == 0:
            c.fill(ellipse_ring(24, 24, 2.3, 3.6, 1.8), PAPER)
        else:
            c.fill(line(24.5, 20, 24.5, 28, 1.9), PAPER)
            c.fill(line(24.5, 20.3, 22, 22.2, 1.7), PAPER)
    return draw


def icon_refresh(c):
    cx, cy, radius = 16, 16, 9.5
    start, end = -40, 235
    # The arrow head at the end of the sweep, pointing clockwise.
    a = math.radians(end)
    px, py = cx + radius * math.cos(a), cy + radius * math.sin(a)
    nx, ny = math.cos(a), math.sin(a)       # outwards
    tx, ty = -math.sin(a), math.cos(a)      # along the sweep
    head = [(px + nx * 6.5, py + ny * 6.5), (px + tx * 7.5, py + ty * 7.5), (px - nx * 6.5, py - ny * 6.5)]
    c.fill(union(arc(cx, cy, radius, start, end, 6.0), polygon(head), outline(head, 2.0)), INK)
    c.fill(union(arc(cx, cy, radius, start, end, 4.0), polygon(head)), GREEN)


def icon_save(c):
    floppy(c)


def icon_save_as(c):
    c.place((0, 0), 0.8)
    floppy(c)
    c.place()
    # A pencil across the lower right corner, tip towards the disk.
    ax, ay, tip_x, tip_y = 30.0, 13.0, 15.0, 28.0
    length = math.hypot(tip_x - ax, tip_y - ay)
    ux, uy = (tip_x - ax) / length, (tip_y - ay) / length
    vx, vy = -uy * 2.6, ux * 2.6

    def at(t, side):
        return (ax + ux * t + vx * side, ay + uy * t + vy * side)
    body_end = length - 5.5
    eraser = [at(0, 1), at(3.5, 1), at(3.5, -1), at(0, -1)]
    body = [at(3.5, 1), at(body_end, 1), at(body_end, -1), at(3.5, -1)]
    tip = [at(body_end, 1), (tip_x, tip_y), at(body_end, -1)]
    whole = [at(0, 1), at(body_end, 1), (tip_x, tip_y), at(body_end, -1), at(0, -1)]
    c.fill(polygon(eraser), RED)
    c.fill(polygon(body), SUN)
    c.fill(polygon(tip), WOOD)
    c.fill(polygon([at(length - 2.2, 0.42), (tip_x, tip_y), at(length - 2.2, -0.42)]), INK)
    c.fill(outline(whole, 1.0), INK)
    c.fill(line(*at(3.5, 1), *at(3.5, -1), 1.0), INK)


def icon_image_sequence(c):
    film_frame(c, 12.5, 2.5, FILM_BACK, GREY)
    film_frame(c, 8.5, 8.5, FILM_BACK, GREY)
    film_frame(c, 4.5, 14.5, FILM, None)
    picture_window(c, 4.5, 14.5)


def icon_save_sequence(c):
    film_frame(c, 9.5, 2.5, FILM_BACK, GREY)
    film_frame(c, 5.5, 8.5, FILM, None)
    picture_window(c, 5.5, 8.5)
    c.place((14.5, 14.5), 0.55)
    floppy(c)
    c.place()


def icon_image(c):
    frame = box(2.5, 5.5, 29.5, 26.5)
    c.fill(polygon(frame), SKY)
    c.fill(circle(22, 12, 3.2), SUN)
    c.fill(polygon([(3, 26.5), (11, 14), (18, 24), (21, 19.5), (29, 26.5)]), GREEN)
    c.fill(polygon([(14, 26.5), (21, 19.5), (29, 26.5)]), GREEN_DARK)
    c.fill(outline(frame, 1.0), INK)


def icon_table(c):
    outlined(c, box(3.5, 5.5, 28.5, 26.5), PAPER)
    c.fill(rect(4, 6, 28, 10.5), BLUE)
    for y in (14.5, 18.5, 22.5):
        c.fill(rect(4, y - 0.5, 28, y + 0.5), GREY)
    for x in (11.5, 20):
        c.fill(rect(x - 0.5, 10.5, x + 0.5, 26), GREY)
    c.fill(rect(4, 10, 28, 11), INK)


# 24 x 24
def icon_linked(c):
    chain_link(c, 5.5, 18.5, 10, 14)
    chain_link(c, 14, 10, 18.5, 5.5)


def icon_unlinked(c):
    chain_link(c, 4.5, 19.5, 7.5, 16.5)
    chain_link(c, 16.5, 7.5, 19.5, 4.5)
    for ax, ay, bx, by in ((11, 2.5, 11, 5.5), (13, 18.5, 13, 21.5),
                           (2.5, 11, 5.5, 11), (18.5, 13, 21.5, 13),
                           (6.5, 6.5, 8.5, 8.5), (15.5, 15.5, 17.5, 17.5)):
        c.fill(line(ax, ay, bx, by, 1.6), RED)


# 48 x 48
def icon_search(c):
    c.fill(circle(19, 19, 12), GLASS)
    c.fill(minus(circle(19, 19, 14.5), circle(19, 19, 10.5)), INK)
    c.fill(arc(19, 19, 7, 190, 260, 2.4), PAPER)
    c.fill(line(30, 30, 42, 42, 7.5), INK)


ICONS = [
    ("New.png", 32, icon_new),
    ("OpenFile.png", 32, icon_open),
    ("OpenFile0.png", 32, icon_open_digit(0)),
    ("OpenFile1.png", 32, icon_open_digit(1)),
    ("Refresh.png", 32, icon_refresh),
    ("SaveFile.png", 32, icon_save),
    ("SaveFileAs.png", 32, icon_save_as),
    ("ImgSequence.png", 32, icon_image_sequence),
    ("SaveSequence.png", 32, icon_save_sequence),
    ("Image.png", 32, icon_image),
    ("Table.png", 32, icon_table),
    ("Linked.png", 24, icon_linked),
    ("UnLinked.png", 24, icon_unlinked),
    ("Search.png", 48, icon_search),
]

drawn = []
for name, size, draw in ICONS:
    canvas = Canvas(size)
    draw(canvas)
    rows = canvas.rgba()
    write_png(os.path.join(OUT_DIR, name), size, size, rows)
    drawn.append((name, size, rows))
    print(name)

if SHEET:
    # Each icon enlarged four times in the middle of its own cell, on a
    # checkerboard so that transparency shows.
    zoom, cell, columns = 4, 208, 5
    lines = (len(drawn) + columns - 1) // columns
    width, height = cell * columns, cell * lines
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            shade = 236 if ((x // 8) + (y // 8)) % 2 == 0 else 212
            pixels += bytes((shade, shade, shade, 255))
    for index, (name, size, rows) in enumerate(drawn):
        left = (index % columns) * cell + (cell - size * zoom) // 2
        top = (index // columns) * cell + (cell - size * zoom) // 2
        for y in range(size * zoom):
            row = rows[y // zoom]
            for x in range(size * zoom):
                r, g, b, a = row[(x // zoom) * 4:(x // zoom) * 4 + 4]
                at = ((top + y) * width + left + x) * 4
                for i, value in enumerate((r, g, b)):
                    pixels[at + i] = (value * a + pixels[at + i] * (255 - a)) // 255
    write_png(SHEET, width, height, [bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height)])
    print(SHEET)
PYTHON
