#!/usr/bin/env bash
# Draws the application icon for the desktop (data/icons/tintlathe-<size>.png,
# RGBA) in the hicolor sizes: a tinted tile crossed by the graph of a function.
# Plain Python, so the files come out the same on every machine.
# Usage (from anywhere): scripts/make-app-icon.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mkdir -p "$root/data/icons"
python3 - "$root/data/icons" <<'PYTHON'
import math, os, struct, sys, zlib

OUT = sys.argv[1]
SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
GRID = 4  # sub-samples per side

def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))

STOPS = [(0.0, (224, 69, 107)), (0.5, (242, 177, 52)), (1.0, (47, 159, 214))]
DARK = (29, 39, 51)
WHITE = (255, 255, 255)

def gradient(t):
    for (t0, c0), (t1, c1) in zip(STOPS, STOPS[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / (t1 - t0))
    return STOPS[-1][1]

def inside_rounded(x, y, lo, hi, r):
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

def curve(x):
    # A bell from x=48 to 208 on the 256 grid: y and slope.
    t = (x - 128.0) / 80.0
    if abs(t) >= 1:
        return 176.0, 0.0
    return 176.0 - 48.0 * (1 + math.cos(math.pi * t)), 48.0 * math.pi / 80.0 * math.sin(math.pi * t)

def sample(x, y):
    """Colour and coverage of one point on the 256 x 256 design grid."""
    if not inside_rounded(x, y, 16, 240, 40):
        return None
    if not inside_rounded(x, y, 24, 232, 32):
        return DARK
    if (x - 128) ** 2 + (y - 80) ** 2 <= 14 ** 2:
        return DARK
    if 40 <= x <= 216:
        cy, slope = curve(min(max(x, 48), 208))
        if abs(y - cy) / math.sqrt(1 + slope * slope) <= 8:
            return WHITE
    return gradient((x + y) / 512.0)

def draw(size):
    scale = 256.0 / size
    rows = []
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            r = g = b = a = 0.0
            for sj in range(GRID):
                for si in range(GRID):
                    c = sample((i + (si + 0.5) / GRID) * scale, (j + (sj + 0.5) / GRID) * scale)
                    if c is not None:
                        r += c[0]; g += c[1]; b += c[2]; a += 1
            n = GRID * GRID
            if a:
                row += bytes([int(r / a + 0.5), int(g / a + 0.5), int(b / a + 0.5), int(255 * a / n + 0.5)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    raw = b"".join(rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, "tintlathe-%d.png" % size), "wb") as f:
        f.write(png)

for s in SIZES:
    draw(s)
PYTHON
