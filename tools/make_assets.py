#!/usr/bin/env python3
"""Makes the program's embedded files in src/assets/.

    python3 tools/make_assets.py              # rewrite every asset
    python3 tools/make_assets.py --preview D  # also write PNG previews to D

The pictures, the icon, the window definition and the two sound effects are
computed here from integers and the math module, so every run gives the same
bytes. The fourteen name recordings are spoken by espeak-ng and resampled by
sox; those tools may not give bit-identical output across versions or
machines. That is acceptable only because the generated files are committed:
a build never runs this script and needs no audio tools.
"""

import argparse
import math
import os
import struct
import subprocess
import tempfile
import zlib

ASSET_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "assets")

# ---------------------------------------------------------------------------
# Small helpers

def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def gradient(stops, t):
    """Colour at t along (position, colour) stops sorted by position."""
    t = clamp(t)
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / (p1 - p0) if p1 > p0 else 0.0)
    return stops[-1][1]


def byte(v):
    return int(clamp(round(v), 0, 255))


class Image:
    """RGBA picture, channels 0..255 as floats, alpha 0..1."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * w for _ in range(h)]

    def over_black(self, x, y):
        r, g, b, a = self.px[y][x]
        return (r * a, g * a, b * a)


# ---------------------------------------------------------------------------
# Our pixel font: 5 by 7 cells ("I" 3 wide); cells drawn as squares whose
# outer corners are rounded, so scaled-up letters look bold but not blocky.

FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    " ": ["...", "...", "...", "...", "...", "...", "..."],
}


def _cell_filled(rows, i, j):
    return 0 <= j < len(rows) and 0 <= i < len(rows[0]) and rows[j][i] == "#"


def _glyph_hit(rows, fx, fy, radius, bridge=0.9, fillet=0.3):
    """Whether a point in cell units lies inside the glyph: filled cells with
    their free outer corners rounded, and in the empty cells the corner
    between two filled neighbours at right angles chamfered in, which also
    joins cells that touch only diagonally into one stroke."""
    i, j = math.floor(fx), math.floor(fy)
    u, v = fx - i, fy - j
    filled = _cell_filled
    if not filled(rows, i, j):
        for dx in (-1, 1):
            for dy in (-1, 1):
                if filled(rows, i + dx, j) and filled(rows, i, j + dy):
                    a = u if dx < 0 else 1 - u
                    b = v if dy < 0 else 1 - v
                    if a + b < (fillet if filled(rows, i + dx, j + dy) else bridge):
                        return True
        return False
    for dx in (-1, 1):
        for dy in (-1, 1):
            if filled(rows, i + dx, j) or filled(rows, i, j + dy) or filled(rows, i + dx, j + dy):
                continue
            du = (u - radius) if dx < 0 else (1 - radius - u)
            dv = (v - radius) if dy < 0 else (1 - radius - v)
            if du < 0 and dv < 0 and du * du + dv * dv > radius * radius:
                return False
    return True


def text_coverage(text, cell_w, cell_h, gap, ss=4, radius=0.6):
    """Coverage (0..1) of a text in our font: returns (width, height, rows)."""
    glyphs = [FONT[ch] for ch in text]
    widths = [len(g[0]) * cell_w for g in glyphs]
    w = sum(widths) + gap * (len(glyphs) - 1)
    h = 7 * cell_h
    cov = [[0.0] * w for _ in range(h)]
    x0 = 0
    for rows, gw in zip(glyphs, widths):
        for y in range(h):
            for x in range(gw):
                hits = 0
                for sy in range(ss):
                    for sx in range(ss):
                        fx = (x + (sx + 0.5) / ss) / cell_w
                        fy = (y + (sy + 0.5) / ss) / cell_h
                        hits += _glyph_hit(rows, fx, fy, radius)
                cov[y][x0 + x] = hits / (ss * ss)
        x0 += gw + gap
    return w, h, cov


def distance_outside(inside, w, h):
    """Approximate Euclidean distance of each point to the nearest inside point
    (3-4 chamfer, in pixels); 0 inside."""
    big = 10 ** 6
    d = [[0 if inside[y][x] else big for x in range(w)] for y in range(h)]
    fwd = ((-1, -1, 4), (0, -1, 3), (1, -1, 4), (-1, 0, 3))
    bwd = ((1, 1, 4), (0, 1, 3), (-1, 1, 4), (1, 0, 3))
    for y in range(h):
        for x in range(w):
            for dx, dy, c in fwd:
                xx, yy = x + dx, y + dy
                if 0 <= xx < w and 0 <= yy < h and d[yy][xx] + c < d[y][x]:
                    d[y][x] = d[yy][xx] + c
    for y in range(h - 1, -1, -1):
        for x in range(w - 1, -1, -1):
            for dx, dy, c in bwd:
                xx, yy = x + dx, y + dy
                if 0 <= xx < w and 0 <= yy < h and d[yy][xx] + c < d[y][x]:
                    d[y][x] = d[yy][xx] + c
    return [[v / 3.0 for v in row] for row in d]


def paste_sparkle(img, cx, cy, arm, colour, tag_layer=None, tag=0):
    """A four-pointed star, brightest in the middle, added over the picture."""
    for y in range(cy - arm, cy + arm + 1):
        for x in range(cx - arm, cx + arm + 1):
            if not (0 <= x < img.w and 0 <= y < img.h):
                continue
            dx, dy = abs(x - cx), abs(y - cy)
            if dx == 0 or dy == 0:
                k = 1.0 - max(dx, dy) / (arm + 1.0)
            elif dx == dy and dx <= arm // 3:
                k = 0.55 * (1.0 - dx / (arm / 3.0 + 1.0))
            else:
                continue
            r, g, b, a = img.px[y][x]
            base = (r * a, g * a, b * a)
            c = tuple(max(p, q * k) for p, q in zip(base, colour))
            img.px[y][x] = (c[0], c[1], c[2], 1.0)
            if tag_layer is not None:
                tag_layer[y][x] = tag


# ---------------------------------------------------------------------------
# The two moving pictures (":binpics")

TITLE_W, TITLE_H = 312, 64
START_W, START_H = 83, 40

# Marsh-light colours shared by the title, the start plate, the icon and the
# banner.
FACE_LEFT = [(0.0, (250, 255, 225)), (0.35, (150, 250, 170)), (0.7, (40, 205, 140)), (1.0, (20, 120, 150))]
FACE_RIGHT = [(0.0, (230, 255, 255)), (0.35, (120, 235, 235)), (0.7, (40, 170, 210)), (1.0, (60, 80, 190))]
GLOW = (60, 255, 170)
SPARKLE = (235, 255, 250)

TAG_OUTLINE, TAG_GLOW, TAG_FACE, TAG_SPARKLE = 1, 2, 3, 4
TAG_RIM, TAG_PLATE, TAG_TEXT, TAG_SHADOW = 5, 6, 7, 8


def lettering(text, w, h, cell_w, cell_h, gap, glow_reach, glow_peak):
    """Text in our font with a bevelled gradient face, a one-pixel black
    outline and a soft glow, centred in a w by h picture; also a layer of
    tags (which part each point belongs to, 0 where nothing is drawn)."""
    tw, th, cov = text_coverage(text, cell_w, cell_h, gap)
    ox, oy = (w - tw) // 2, (h - th) // 2
    full = [[0.0] * w for _ in range(h)]
    for y in range(th):
        for x in range(tw):
            full[oy + y][ox + x] = cov[y][x]
    inside = [[c >= 0.5 for c in row] for row in full]
    dist = distance_outside(inside, w, h)
    img = Image(w, h)
    tags = [[0] * w for _ in range(h)]

    def ins(x, y):
        return 0 <= x < w and 0 <= y < h and inside[y][x]

    for y in range(h):
        for x in range(w):
            if inside[y][x]:
                t = (y - oy) / (th - 1)
                s = clamp((x - ox) / (tw - 1))
                c = mix(gradient(FACE_LEFT, t), gradient(FACE_RIGHT, t), s)
                if not ins(x - 1, y - 1) or not ins(x, y - 1):
                    c = mix(c, (255, 255, 255), 0.45)
                elif not ins(x + 1, y + 1) or not ins(x, y + 1):
                    c = mix(c, (0, 0, 0), 0.45)
                img.px[y][x] = (c[0], c[1], c[2], 1.0)
                tags[y][x] = TAG_FACE
            elif dist[y][x] <= 1.4:
                img.px[y][x] = (0.0, 0.0, 0.0, 1.0)
                tags[y][x] = TAG_OUTLINE
            elif dist[y][x] <= glow_reach:
                k = glow_peak * math.exp(-(dist[y][x] - 1.4) / (glow_reach / 3.2))
                s = clamp((x - ox) / (tw - 1))
                g = mix(GLOW, (70, 220, 255), s)
                if max(g) * k >= 6:
                    img.px[y][x] = (g[0] * k, g[1] * k, g[2] * k, 1.0)
                    tags[y][x] = TAG_GLOW
    return img, tags, (ox, oy, tw, th)


def make_title():
    img, tags, (ox, oy, tw, th) = lettering("GLIMMERFEN", TITLE_W, TITLE_H, 5, 6, 5, 9.0, 0.5)
    # A few glints on the letters' corners: the "glimmer".
    for cx, cy, arm in ((ox + 3, oy + 2, 6), (ox + 72, oy - 2, 5), (ox + tw - 4, oy + th - 3, 6)):
        paste_sparkle(img, cx, cy, arm, SPARKLE, tags, TAG_SPARKLE)
    return img, tags


def rounded_rect_coverage(w, h, x0, y0, x1, y1, radius, ss=4):
    cov = [[0.0] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            hits = 0
            for sy in range(ss):
                for sx in range(ss):
                    px, py = x + (sx + 0.5) / ss, y + (sy + 0.5) / ss
                    if not (x0 <= px <= x1 and y0 <= py <= y1):
                        continue
                    cx = clamp(px, x0 + radius, x1 - radius)
                    cy = clamp(py, y0 + radius, y1 - radius)
                    if (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius:
                        hits += 1
            cov[y][x] = hits / (ss * ss)
    return cov


def make_start():
    w, h = START_W, START_H
    outer = rounded_rect_coverage(w, h, 0.5, 0.5, w - 0.5, h - 0.5, 11.0)
    inner = rounded_rect_coverage(w, h, 2.5, 2.5, w - 2.5, h - 2.5, 9.0)
    img = Image(w, h)
    tags = [[0] * w for _ in range(h)]
    for y in range(h):
        t = y / (h - 1)
        rim = gradient([(0.0, (200, 255, 225)), (0.5, (70, 200, 150)), (1.0, (20, 90, 90))], t)
        body = gradient([(0.0, (60, 175, 130)), (0.45, (25, 120, 100)), (1.0, (8, 45, 55))], t)
        if t < 0.42:  # the gloss on the upper half of the plate
            body = mix(body, (255, 255, 255), 0.22 * (1 - t / 0.42))
        for x in range(w):
            o, i = outer[y][x], inner[y][x]
            if o < 0.25:
                continue
            c = mix(rim, body, i) if i > 0 else tuple(v * o for v in rim)
            img.px[y][x] = (c[0], c[1], c[2], 1.0)
            tags[y][x] = TAG_PLATE if i >= 0.5 else TAG_RIM
    tw, th, cov = text_coverage("START", 2, 2, 2)
    ox, oy = (w - tw) // 2, (h - th) // 2
    for y in range(th):
        for x in range(tw):
            if cov[y][x] >= 0.5:
                sx, sy = ox + x + 1, oy + y + 1
                if tags[sy][sx] != TAG_TEXT:
                    img.px[sy][sx] = (0.0, 0.0, 0.0, 1.0)
                    tags[sy][sx] = TAG_SHADOW
    for y in range(th):
        for x in range(tw):
            if cov[y][x] >= 0.5:
                c = gradient([(0.0, (255, 255, 240)), (1.0, (185, 255, 205))], y / (th - 1))
                img.px[oy + y][ox + x] = (c[0], c[1], c[2], 1.0)
                tags[oy + y][ox + x] = TAG_TEXT
    return img, tags


# Points that are not drawn: both forms the reader treats alike (0 and
# negative, including bit 31 alone), in a fixed pattern.
NOT_DRAWN = (0, -1, 0, -0x80000000, 0, -0x01234567)


def picture_values(img, tags):
    values = []
    for y in range(img.h):
        for x in range(img.w):
            tag = tags[y][x]
            if tag == 0:
                values.append(NOT_DRAWN[(x + 2 * y) % len(NOT_DRAWN)])
            else:
                r, g, b = (byte(v) for v in img.over_black(x, y))
                # The top byte carries the part's tag: the reader ignores it,
                # and it keeps pure black (outline, shadow) positive.
                values.append((tag << 24) | (b << 16) | (g << 8) | r)
    return values


def binpics_bytes(title, start):
    values = picture_values(*title) + picture_values(*start)
    assert len(values) == TITLE_W * TITLE_H + START_W * START_H
    return struct.pack("<%di" % len(values), *values)


# ---------------------------------------------------------------------------
# The emblem: a glowing gem, for the icon and the banner

GEM_FACETS = [
    # (points in unit square, colour), crown first, then pavilion
    (((0.08, 0.40), (0.30, 0.22), (0.28, 0.40)), (70, 215, 160)),
    (((0.30, 0.22), (0.50, 0.40), (0.28, 0.40)), (150, 250, 200)),
    (((0.30, 0.22), (0.70, 0.22), (0.50, 0.40)), (225, 255, 240)),
    (((0.70, 0.22), (0.72, 0.40), (0.50, 0.40)), (110, 235, 215)),
    (((0.70, 0.22), (0.92, 0.40), (0.72, 0.40)), (40, 160, 170)),
    (((0.08, 0.40), (0.28, 0.40), (0.50, 0.92)), (35, 170, 125)),
    (((0.28, 0.40), (0.50, 0.40), (0.50, 0.92)), (90, 225, 165)),
    (((0.50, 0.40), (0.72, 0.40), (0.50, 0.92)), (40, 185, 190)),
    (((0.72, 0.40), (0.92, 0.40), (0.50, 0.92)), (20, 95, 125)),
]


def _in_triangle(p, a, b, c):
    def side(p1, p2, p3):
        return (p1[0] - p3[0]) * (p2[1] - p3[1]) - (p2[0] - p3[0]) * (p1[1] - p3[1])
    d1, d2, d3 = side(p, a, b), side(p, b, c), side(p, c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def _box_blur(grid, w, h, r):
    out = [[0.0] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            s, n = 0.0, 0
            for yy in range(max(0, y - r), min(h, y + r + 1)):
                row = grid[yy]
                for xx in range(max(0, x - r), min(w, x + r + 1)):
                    s += row[xx]
                    n += 1
            out[y][x] = s / ((2 * r + 1) ** 2)
    return out


def make_gem(size, glow=True, sparkle=True):
    ss = 8 if size <= 16 else 4
    img = Image(size, size)
    cov = [[0.0] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            acc = [0.0, 0.0, 0.0]
            hits = 0
            for sy in range(ss):
                for sx in range(ss):
                    p = ((x + (sx + 0.5) / ss) / size, (y + (sy + 0.5) / ss) / size)
                    for pts, col in GEM_FACETS:
                        if _in_triangle(p, *pts):
                            acc = [a + c for a, c in zip(acc, col)]
                            hits += 1
                            break
            if hits:
                cov[y][x] = hits / (ss * ss)
                img.px[y][x] = (acc[0] / hits, acc[1] / hits, acc[2] / hits, cov[y][x])
    if glow:
        r = max(1, size // 12)
        halo = _box_blur(_box_blur(cov, size, size, r), size, size, r)
        for y in range(size):
            for x in range(size):
                ga = clamp(halo[y][x] * 1.6) * 0.8
                r0, g0, b0, a0 = img.px[y][x]
                a = a0 + (1 - a0) * ga
                if a <= 0:
                    continue
                c = [(cg * a0 + gl * ga * (1 - a0)) / a for cg, gl in zip((r0, g0, b0), GLOW)]
                img.px[y][x] = (c[0], c[1], c[2], a)
    if sparkle:
        cx, cy, arm = round(size * 0.74), round(size * 0.2), max(2, size // 8)
        for y in range(cy - arm, cy + arm + 1):
            for x in range(cx - arm, cx + arm + 1):
                if not (0 <= x < size and 0 <= y < size):
                    continue
                dx, dy = abs(x - cx), abs(y - cy)
                if dx and dy:
                    continue
                k = 1.0 - max(dx, dy) / (arm + 1.0)
                r0, g0, b0, a0 = img.px[y][x]
                a = a0 + (1 - a0) * k
                c = [(cc * a0 * (1 - k) + s * k) / a for cc, s in zip((r0, g0, b0), SPARKLE)]
                img.px[y][x] = (c[0], c[1], c[2], a)
    return img


# ---------------------------------------------------------------------------
# 256-colour palettes (median cut), deterministic

def median_cut(counts, n):
    """A palette of at most n colours for a {colour: count} table."""
    colours = sorted(counts)
    if len(colours) <= n:
        return colours
    boxes = [colours]
    while len(boxes) < n:
        best, best_key = None, None
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            spread = max(max(c[k] for c in box) - min(c[k] for c in box) for k in range(3))
            key = (spread * sum(counts[c] for c in box), -i)
            if best_key is None or key > best_key:
                best, best_key = i, key
        if best is None:
            break
        box = boxes.pop(best)
        ranges = [max(c[k] for c in box) - min(c[k] for c in box) for k in range(3)]
        ch = ranges.index(max(ranges))
        box.sort(key=lambda c: (c[ch], c))
        total, run, cut = sum(counts[c] for c in box), 0, 1
        for j, c in enumerate(box):
            run += counts[c]
            if run * 2 >= total:
                cut = min(max(j + 1, 1), len(box) - 1)
                break
        boxes[best:best] = [box[:cut], box[cut:]]
    palette = []
    for box in boxes:
        wsum = sum(counts[c] for c in box)
        palette.append(tuple(round(sum(c[k] * counts[c] for c in box) / wsum) for k in range(3)))
    return palette


def indexed(pixels):
    """Palette (black first, 256 entries) and indices for rows of RGB bytes;
    None in a row stands for a transparent point (index 0)."""
    counts = {}
    for row in pixels:
        for c in row:
            if c is not None:
                counts[c] = counts.get(c, 0) + 1
    palette = [(0, 0, 0)] + [c for c in median_cut(counts, 255)]
    palette += [(0, 0, 0)] * (256 - len(palette))
    cache = {}

    def nearest(c):
        if c not in cache:
            cache[c] = min(range(256), key=lambda i: (sum((a - b) ** 2 for a, b in zip(c, palette[i])), i))
        return cache[c]

    return palette, [[0 if c is None else nearest(c) for c in row] for row in pixels]


# ---------------------------------------------------------------------------
# The icon file (":icons" and the program file's own icon)

ICON_SIZES = (16, 32, 64)
ICON_DEPTHS = (8, 24, 32)


def _row_pad(n):
    return (-n) % 4


def icon_image(img, bpp):
    size = img.w
    opaque = [[img.px[y][x][3] >= (0.5 if bpp != 32 else 1 / 255) for x in range(size)] for y in range(size)]
    xor = bytearray()
    palette_bytes = b""
    if bpp == 8:
        rgb = [[tuple(byte(v) for v in img.over_black(x, y)) if opaque[y][x] else None for x in range(size)]
               for y in range(size)]
        palette, idx = indexed(rgb)
        palette_bytes = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
        for y in range(size - 1, -1, -1):
            xor += bytes(idx[y]) + b"\0" * _row_pad(size)
    else:
        for y in range(size - 1, -1, -1):
            row = bytearray()
            for x in range(size):
                r, g, b, a = img.px[y][x]
                if bpp == 24:
                    r, g, b = img.over_black(x, y) if opaque[y][x] else (0, 0, 0)
                    row += bytes((byte(b), byte(g), byte(r)))
                else:
                    ab = byte(a * 255)
                    row += bytes((byte(b), byte(g), byte(r), ab)) if ab else b"\0\0\0\0"
            xor += row + b"\0" * _row_pad(len(row))
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        bits = bytearray((size + 7) // 8)
        for x in range(size):
            if not opaque[y][x]:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits + b"\0" * _row_pad(len(bits))
    body = xor + mask
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bpp, 0, len(body), 0, 0, 0, 0)
    return header + palette_bytes + bytes(body)


def icon_file(gems):
    images = [(s, d, icon_image(gems[s], d)) for d in ICON_DEPTHS for s in ICON_SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, d, data in images:
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, d, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, _, data in images)


# ---------------------------------------------------------------------------
# The banner (":{1}", the picture of img1)

BANNER_W, BANNER_H = 236, 114


def make_banner():
    w, h = BANNER_W, BANNER_H
    img = Image(w, h)

    def put(x, y, c):
        if 0 <= x < w and 0 <= y < h:
            img.px[y][x] = (c[0], c[1], c[2], 1.0)

    # Double frame with diamonds in its corners.
    for inset, col in ((2, (25, 110, 95)), (5, (60, 190, 150))):
        for x in range(inset + 3, w - inset - 3):
            put(x, inset, col)
            put(x, h - 1 - inset, col)
        for y in range(inset + 3, h - inset - 3):
            put(inset, y, col)
            put(w - 1 - inset, y, col)
    for cx, cy in ((5, 5), (w - 6, 5), (5, h - 6), (w - 6, h - 6)):
        for dy in range(-4, 5):
            for dx in range(-4, 5):
                d = abs(dx) + abs(dy)
                if d <= 4:
                    put(cx + dx, cy + dy, (0, 0, 0) if d <= 1 else mix((200, 255, 225), (40, 160, 130), d / 4))
    # The gem at the top, with fading filigree either side of it.
    gem = make_gem(30, glow=True, sparkle=True)
    gx, gy = (w - 30) // 2, 9
    for y in range(30):
        for x in range(30):
            r, g, b, a = gem.px[y][x]
            if a > 0:
                img.px[gy + y][gx + x] = (r, g, b, a)
    line_y = gy + 13
    for side in (-1, 1):
        for k in range(86):
            x = w // 2 + side * (19 + k)
            fade = 1.0 - k / 90.0
            put(x, line_y, mix((0, 0, 0), (110, 235, 190), fade))
            if k % 14 == 6:
                for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
                    put(x + dx, line_y + dy, mix((0, 0, 0), (60, 200, 160), fade))
                put(x, line_y, mix((0, 0, 0), (235, 255, 245), fade))
    # The words, lettered like the title.
    text, ttags, _ = lettering("MOD LAUNCHER", w - 14, 34, 3, 3, 3, 5.0, 0.45)
    for y in range(34):
        for x in range(w - 14):
            if ttags[y][x]:
                img.px[52 + y - 6][7 + x] = text.px[y][x]
    # A short rule under the words, a diamond in its middle.
    rule_y = 90
    for k in range(-70, 71):
        fade = 1.0 - abs(k) / 74.0
        put(w // 2 + k, rule_y, mix((0, 0, 0), (70, 210, 170), fade))
    for dy in range(-3, 4):
        for dx in range(-3, 4):
            if abs(dx) + abs(dy) <= 3:
                put(w // 2 + dx, rule_y + dy, mix((235, 255, 245), (60, 200, 160), (abs(dx) + abs(dy)) / 3))
    return img


def bmp8_bytes(img):
    rgb = [[tuple(byte(v) for v in img.over_black(x, y)) for x in range(img.w)] for y in range(img.h)]
    palette, idx = indexed(rgb)
    stride = img.w + _row_pad(img.w)
    pixels = b"".join(bytes(idx[y]) + b"\0" * _row_pad(img.w) for y in range(img.h - 1, -1, -1))
    offset = 14 + 40 + 1024
    out = struct.pack("<2sIHHI", b"BM", offset + stride * img.h, 0, 0, offset)
    out += struct.pack("<IiiHHIIiiII", 40, img.w, img.h, 1, 8, 0, stride * img.h, 2835, 2835, 0, 0)
    out += b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return out + pixels


# ---------------------------------------------------------------------------
# Sounds

def wav_bytes(channels, rate, samples):
    """A canonical 44-byte-header WAV of 16-bit samples (channels interleaved)."""
    data = struct.pack("<%dh" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * 2, channels * 2, 16)
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt
            + b"data" + struct.pack("<I", len(data)) + data)


def to_pcm(left, right, peak):
    """Interleaved 16-bit samples, scaled so the loudest sample is `peak`."""
    top = max(max(abs(v) for v in left), max(abs(v) for v in right)) or 1.0
    k = peak * 32767 / top
    out = []
    for a, b in zip(left, right):
        out.append(int(round(a * k)))
        out.append(int(round(b * k)))
    return out


class Noise:
    """A small linear congruential generator: the same noise on every run."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def power_up(frames=24200, rate=11025):
    """A rising tone over a band of noise whose pitch sweeps up: the start."""
    left, right = [0.0] * frames, [0.0] * frames
    noise = Noise(12345)
    low = band = 0.0
    phase_l = phase_r = 0.0
    dur = frames / rate
    for n in range(frames):
        t = n / rate
        u = t / dur
        env = math.sin(math.pi * min(1.0, t / 1.5) / 2) ** 2 * (1.0 - clamp((t - 1.45) / (dur - 1.45))) ** 2
        sweep = 1.0 - math.exp(-3.0 * u)
        f = 160.0 * (1400.0 / 160.0) ** clamp(sweep / 0.95)
        wobble = 1.0 + 0.012 * math.sin(2 * math.pi * 7.0 * t)
        phase_l += 2 * math.pi * f * wobble / rate
        phase_r += 2 * math.pi * f * wobble * 1.004 / rate
        tone_l = sum(math.sin(k * phase_l) / k for k in (1, 2, 3) if k * f < 5000)
        tone_r = sum(math.sin(k * phase_r) / k for k in (1, 2, 3) if k * f < 5000)
        # State-variable band pass over white noise, its centre sweeping up
        # (kept below a quarter of the rate, where this filter stays stable).
        fc = 300.0 + 2200.0 * sweep
        g = 2 * math.sin(math.pi * fc / rate)
        low += g * band
        high = noise.next() - low - 0.5 * band
        band += g * high
        whoosh = band * 0.9
        pan = 0.15 + 0.7 * u
        left[n] = env * (0.55 * tone_l + whoosh * math.cos(pan * math.pi / 2))
        right[n] = env * (0.55 * tone_r + whoosh * math.sin(pan * math.pi / 2))
    return wav_bytes(2, rate, to_pcm(left, right, 0.7))


def crystal_pad(frames=271872, rate=16000):
    """A soft chord with glass-like chimes ringing over it, fading in and out."""
    left, right = [0.0] * frames, [0.0] * frames
    dur = frames / rate
    # The pad: A major with an added ninth, each note two slightly detuned
    # voices, one leaning left and one right.
    pad = (220.0, 277.18, 329.63, 493.88)
    for i, f in enumerate(pad):
        for detune, side in ((0.997, 0.0), (1.003, 1.0)):
            w = 2 * math.pi * f * detune / rate
            lfo = 2 * math.pi * (0.11 + 0.03 * i) / rate
            amp = 0.16 / (1 + 0.3 * i)
            gl, gr = math.cos(side * math.pi / 2 * 0.6 + 0.3), math.sin(side * math.pi / 2 * 0.6 + 0.3)
            for n in range(frames):
                t = n / rate
                env = clamp(t / 3.0) * clamp((dur - t) / 4.0)
                v = amp * env * (0.75 + 0.25 * math.sin(lfo * n + i)) * (math.sin(w * n) + 0.2 * math.sin(2 * w * n))
                left[n] += v * gl
                right[n] += v * gr
    # The chimes: inharmonic partials that die away, struck in a slow
    # pentatonic figure across the stereo field.
    notes = (880.0, 1108.73, 1318.51, 1479.98, 1760.0, 1975.53, 2217.46)
    figure = (0, 2, 4, 3, 5, 1, 6, 4, 2, 5, 3, 6, 0, 4)
    partials = ((1.0, 1.0, 1.6), (2.76, 0.45, 0.9), (5.40, 0.22, 0.5), (8.93, 0.1, 0.3))
    for k, step in enumerate(figure):
        start = 1.2 + k * 1.05
        f = notes[step]
        pan = 0.5 + 0.4 * math.sin(k * 1.7)
        gl, gr = math.cos(pan * math.pi / 2), math.sin(pan * math.pi / 2)
        vel = 0.18 * (0.8 + 0.2 * math.cos(k * 2.3))
        n0 = int(start * rate)
        for ratio, a, decay in partials:
            if f * ratio >= rate / 2 - 500:
                continue
            w = 2 * math.pi * f * ratio / rate
            span = min(frames - n0, int(decay * 9 * rate))
            for m in range(span):
                t = m / rate
                v = vel * a * math.exp(-t / decay) * min(1.0, t * 400.0) * math.sin(w * m)
                left[n0 + m] += v * gl
                right[n0 + m] += v * gr
    for n in range(frames):  # fade the tail fully out
        t = n / rate
        g = clamp((dur - t) / 2.5)
        left[n] *= g
        right[n] *= g
    return wav_bytes(2, rate, to_pcm(left, right, 0.45))


# The name recordings: each name with its exact sample bytes (1 channel,
# 11,025 Hz, 16 bits).
NAME_SAMPLE_BYTES = (
    ("Orvel", 61334), ("Tamsel", 61058), ("Hadrel", 62470), ("Wembrick", 63138),
    ("Zubbazog", 73514), ("Tobran", 59202), ("Varsk", 74868), ("Fennard", 74868),
    ("Brixander", 82108), ("Odrim", 73552), ("Jaskel", 79474), ("Aveq", 70920),
    ("Ruko", 76184), ("Oxa", 72236),
)
NAME_RATE = 11025
NAME_LEAD_IN = 0.25  # seconds of silence before the voice


def spoken_name(name, sample_bytes):
    """espeak-ng speaks the name; sox makes it 11,025 Hz mono 16-bit raw;
    then silence pads (or a cut trims) it to the exact length."""
    with tempfile.TemporaryDirectory() as tmp:
        speech, raw = os.path.join(tmp, "speech.wav"), os.path.join(tmp, "speech.raw")
        subprocess.run(["espeak-ng", "-v", "en-us", "-s", "125", "-p", "42", "-w", speech, name], check=True)
        subprocess.run(["sox", "-D", "-V1", speech, "-t", "raw", "-r", str(NAME_RATE), "-e", "signed-integer",
                        "-b", "16", "-c", "1", "-L", raw, "norm", "-3"], check=True)
        with open(raw, "rb") as f:
            voice = f.read()
    lead = b"\0\0" * int(NAME_LEAD_IN * NAME_RATE)
    data = (lead + voice)[:sample_bytes]
    data += b"\0" * (sample_bytes - len(data))
    samples = struct.unpack("<%dh" % (len(data) // 2), data)
    return wav_bytes(1, NAME_RATE, list(samples))


# ---------------------------------------------------------------------------
# The window definition

FORM_SIZE = 358

# The list box's left and top are not given: the layout of every pass centres
# the list from its width and height before it is ever shown. The controls'
# text colours are set on every pass too; the hosts paint the controls on
# black, like the window.
FORM_LINES = (
    'form frm1 caption="Glimmerfen" width=800 height=600 back=000000',
    "listbox ListNames width=200 height=120 visible=0",
    "label JKPaths left=8 top=16 width=680 height=18",
    "button BrowseJK caption=Browse... left=696 top=12 width=96 height=26",
    "label lbl1 left=8 top=52 width=440 height=110",
    "image img1 picture=:{1} left=556 top=52 width=236 height=114",
    "timer tmr1 enabled=0",
)


def form_definition():
    """The lines, then a comment line of dashes that brings the text to its
    fixed size (none when the lines fill it exactly)."""
    body = "".join(line + "\n" for line in FORM_LINES)
    room = FORM_SIZE - len(body)
    if room < 0 or room == 1:
        raise SystemExit("the window definition cannot be made %d bytes (lines: %d)" % (FORM_SIZE, len(body)))
    if room:
        body += "#" + "-" * (room - 2) + "\n"
    return body.encode("ascii")


# ---------------------------------------------------------------------------
# Previews (PNG), to look at the pictures while drawing them

def png_bytes(w, h, rgb_rows):
    raw = b"".join(b"\0" + bytes(v for c in row for v in c) for row in rgb_rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_previews(folder, title, start, banner, gems):
    os.makedirs(folder, exist_ok=True)
    scale = 3

    def blow_up(img, tags, checker):
        rows = []
        for y in range(img.h):
            row = []
            for x in range(img.w):
                if tags is not None and not tags[y][x] and checker:
                    c = (40, 40, 48) if (x // 4 + y // 4) % 2 else (24, 24, 30)
                else:
                    c = tuple(byte(v) for v in img.over_black(x, y))
                row += [c] * scale
            rows += [row] * scale
        return rows

    for name, (img, tags) in (("title", title), ("start", start)):
        for checker in (False, True):
            rows = blow_up(img, tags, checker)
            path = os.path.join(folder, "%s%s.png" % (name, "_transparent" if checker else ""))
            with open(path, "wb") as f:
                f.write(png_bytes(img.w * scale, img.h * scale, rows))
    # The settled front screen: title centred and ending at mid-height, start
    # plate at its lower-right target, the controls as outlines.
    W, H = 800, 600
    screen = [[(0, 0, 0)] * W for _ in range(H)]

    def blit(img, tags, x0, y0):
        for y in range(img.h):
            for x in range(img.w):
                if (tags is None and img.px[y][x][3] > 0) or (tags is not None and tags[y][x]):
                    if 0 <= x0 + x < W and 0 <= y0 + y < H:
                        screen[y0 + y][x0 + x] = tuple(byte(v) for v in img.over_black(x, y))

    blit(*title, W // 2 - 156, H // 2 - 64)
    blit(*start, W - 128, H - 96)
    blit(banner, None, 556, 52)
    for line in FORM_LINES[2:5]:
        words = dict(wd.split("=", 1) for wd in line.split()[2:] if "=" in wd)
        x0, y0, x1, y1 = (int(words["left"]), int(words["top"]),
                          int(words["left"]) + int(words["width"]) - 1, int(words["top"]) + int(words["height"]) - 1)
        for x in range(x0, x1 + 1):
            screen[y0][x] = screen[y1][x] = (90, 90, 90)
        for y in range(y0, y1 + 1):
            screen[y][x0] = screen[y][x1] = (90, 90, 90)
    with open(os.path.join(folder, "screen.png"), "wb") as f:
        f.write(png_bytes(W, H, screen))
    rows = blow_up(banner, None, False)
    with open(os.path.join(folder, "banner.png"), "wb") as f:
        f.write(png_bytes(banner.w * scale, banner.h * scale, rows))
    # Icons at 4x over a mid grey, so the glow and the mask show.
    strip_h = 64 * 4
    strip = [[(96, 96, 104)] * ((16 + 32 + 64) * 4 + 40) for _ in range(strip_h)]
    x0 = 10
    for s in ICON_SIZES:
        k = 4
        for y in range(s * k):
            for x in range(s * k):
                r, g, b, a = gems[s].px[y // k][x // k]
                bg = strip[y][x0 + x]
                strip[y][x0 + x] = tuple(byte(c * a + q * (1 - a)) for c, q in zip((r, g, b), bg))
        x0 += s * k + 10
    with open(os.path.join(folder, "icons.png"), "wb") as f:
        f.write(png_bytes(len(strip[0]), strip_h, strip))


# ---------------------------------------------------------------------------

def write(name, data):
    with open(os.path.join(ASSET_DIR, name), "wb") as f:
        f.write(data)
    print("%-24s %9d bytes" % (name, len(data)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--preview", metavar="DIR", help="also write PNG previews into DIR")
    parser.add_argument("--no-sound", action="store_true", help="leave the WAV files as they are")
    args = parser.parse_args()

    title, start = make_title(), make_start()
    banner = make_banner()
    gems = {s: make_gem(s) for s in ICON_SIZES}
    write("binpics.bin", binpics_bytes(title, start))
    write("icons.ico", icon_file(gems))
    write("img1.bmp", bmp8_bytes(banner))
    write("frm1.def", form_definition())
    if not args.no_sound:
        write("thrmlpu2.wav", power_up())
        write("Crystal103_FH3.wav", crystal_pad())
        for name, size in NAME_SAMPLE_BYTES:
            write("NAMES_%s.wav" % name, spoken_name(name, size))
    if args.preview:
        write_previews(args.preview, title, start, banner, gems)


if __name__ == "__main__":
    main()
