#!/usr/bin/env python3
"""Draws the program's icon and figure and synthesises its two sounds.

Standard library only. The outputs are committed, so a build never runs this; run it again after
changing a drawing or a sound:

    python3 resources/assets/generate/generate_assets.py [--preview DIR]

--preview also writes enlarged copies of every picture to DIR for looking at them.
"""

import argparse
import math
import os
import random
import struct
import wave
import zlib

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# The sixteen colours of the classic 4-bit palette; the small icons use nothing else.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


# --- file writers --------------------------------------------------------------------------------

def _png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png_rgb(path, pixels):
    """pixels: rows of (r, g, b) tuples."""
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)
    _write_png(path, width, height, 8, 2, raw, b"")


def write_png_indexed(path, indices, palette, bit_depth):
    """indices: rows of palette indices, packed bit_depth bits per pixel."""
    height, width = len(indices), len(indices[0])
    per_byte = 8 // bit_depth
    raw = bytearray()
    for row in indices:
        raw.append(0)
        for start in range(0, width, per_byte):
            byte = 0
            for i in range(per_byte):
                value = row[start + i] if start + i < width else 0
                byte |= value << (8 - bit_depth * (i + 1))
            raw.append(byte)
    plte = _png_chunk(b"PLTE", bytes(c for rgb in palette for c in rgb))
    _write_png(path, width, height, bit_depth, 3, bytes(raw), plte)


def _write_png(path, width, height, bit_depth, colour_type, raw, extra):
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + _png_chunk(b"IHDR", header) + extra +
            _png_chunk(b"IDAT", zlib.compress(raw, 9)) + _png_chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(data)


def write_bmp_8bit(path, indices, palette):
    """A bottom-up 8-bit BMP with a 256-entry palette (unused entries black)."""
    height, width = len(indices), len(indices[0])
    stride = (width + 3) & ~3
    used = len(palette)
    palette = list(palette) + [(0, 0, 0)] * (256 - used)
    colour_table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    pixel_data = b"".join(bytes(row) + b"\x00" * (stride - width) for row in reversed(indices))
    offset = 14 + 40 + len(colour_table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixel_data), 2835, 2835,
                       256, used)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixel_data), 0, 0, offset)
    with open(path, "wb") as out:
        out.write(file_header + info + colour_table + pixel_data)


def write_wav_mono16(path, samples, rate):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, round(s * 32767)))) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(frames)


# --- shapes: each takes a point (x right, y down) and says whether it is inside -----------------

def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def polygon(points):
    def inside(x, y):
        hit = False
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit
    return inside


def union(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


def minus(shape, cut):
    return lambda x, y: shape(x, y) and not cut(x, y)


def capsule_distance(ax, ay, bx, by, radius):
    """Signed distance to a line segment thickened by radius."""
    def distance(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - radius
    return distance


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


# --- the icon: a grey hooded face with red eyes on a black ground -------------------------------
# Drawn in unit coordinates, so every size shares one drawing.

HOOD = union(
    ellipse(0.5, 0.52, 0.38, 0.42),
    polygon([(0.5, 0.04), (0.30, 0.22), (0.70, 0.22)]),
    polygon([(0.16, 0.62), (0.84, 0.62), (0.98, 1.01), (0.02, 1.01)]))
HOOD_OPENING = union(ellipse(0.5, 0.56, 0.23, 0.29),
                     polygon([(0.32, 0.78), (0.68, 0.78), (0.62, 1.01), (0.38, 1.01)]))
FACE = minus(ellipse(0.5, 0.60, 0.175, 0.25), ellipse(0.5, 0.30, 0.30, 0.155))
BROW_SHADOW = ellipse(0.5, 0.405, 0.20, 0.105)
SOCKETS = union(ellipse(0.405, 0.545, 0.075, 0.05), ellipse(0.595, 0.545, 0.075, 0.05))
EYES = union(polygon([(0.35, 0.525), (0.455, 0.545), (0.44, 0.57), (0.37, 0.56)]),
             polygon([(0.65, 0.525), (0.545, 0.545), (0.56, 0.57), (0.63, 0.56)]))
MOUTH = polygon([(0.44, 0.735), (0.56, 0.735), (0.55, 0.755), (0.45, 0.755)])
NOSE = polygon([(0.49, 0.58), (0.51, 0.58), (0.525, 0.665), (0.475, 0.665)])
HOOD_RIM = minus(ellipse(0.5, 0.56, 0.27, 0.33), ellipse(0.5, 0.56, 0.23, 0.29))


def icon_colour(x, y, shaded):
    """The colour at a point; shaded adds the gradients the large icons can show."""
    black = (0.0, 0.0, 0.0)
    if not HOOD(x, y):
        return black
    if HOOD_OPENING(x, y):
        if FACE(x, y):
            if EYES(x, y):
                glow = 1.0 - min(1.0, math.hypot(x - (0.4 if x < 0.5 else 0.6), y - 0.548) / 0.06)
                return mix((150.0, 0.0, 0.0), (255.0, 70.0, 50.0), glow) if shaded else (255.0, 0, 0)
            if SOCKETS(x, y) or MOUTH(x, y):
                return black
            if BROW_SHADOW(x, y) or NOSE(x, y):
                return (110.0, 110.0, 110.0) if shaded else (128.0, 128.0, 128.0)
            if shaded:
                return mix((205.0, 205.0, 205.0), (150.0, 150.0, 150.0), (y - 0.45) / 0.4)
            return (192.0, 192.0, 192.0)
        return black
    if shaded:
        light = 1.0 - min(1.0, math.hypot(x - 0.35, y - 0.2) / 0.9)
        base = mix((70.0, 70.0, 72.0), (165.0, 165.0, 168.0), light)
        return mix(base, (190.0, 190.0, 192.0), 0.5) if HOOD_RIM(x, y) else base
    return (192.0, 192.0, 192.0) if HOOD_RIM(x, y) else (128.0, 128.0, 128.0)


def render(size, colour, samples):
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    total = [t + v for t, v in zip(total, c)]
            row.append(tuple(t / (samples * samples) for t in total))
        rows.append(row)
    return rows


def nearest(palette, rgb):
    return min(range(len(palette)), key=lambda i: sum((p - c) ** 2 for p, c in zip(palette[i], rgb)))


def eye_coverage(size, px, py, samples=6):
    hits = sum(EYES((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
               for sy in range(samples) for sx in range(samples))
    return hits / (samples * samples)


# At 16 x 16 the face is set pixel by pixel: drawn down from the outline it loses its eyes.
# K black, D dark grey, L light grey, R red.
ICON_16 = """
KKKKKKKDDKKKKKKK
KKKKKKDDDDKKKKKK
KKKKKDDDDDDKKKKK
KKKKDDDDDDDDKKKK
KKKDDDLLLLDDDKKK
KKKDDLKKKKLDDKKK
KKDDLKKKKKKLDDKK
KKDDKKDDDDKKDDKK
KKDDKRRLLRRKDDKK
KKDDKKLLLLKKDDKK
KKDDKKLDDLKKDDKK
KDDDKKLLLLKKDDDK
KDDDDKLKKLKDDDDK
KDDDDKKLLKKDDDDK
DDDDDDKKKKDDDDDD
DDDDDDDKKDDDDDDD
"""
ICON_16_COLOURS = {"K": 0, "D": 8, "L": 7, "R": 9}


def small_icon(size):
    """Quantised to the 16 colours; an eye pixel stays red even when the eye covers little of it."""
    if size == 16:
        return [[ICON_16_COLOURS[c] for c in line] for line in ICON_16.split()]
    rows = render(size, lambda x, y: icon_colour(x, y, shaded=False), 4)
    indices = []
    for py, row in enumerate(rows):
        line = []
        for px, rgb in enumerate(row):
            line.append(9 if eye_coverage(size, px, py) >= 0.2 else nearest(VGA16, rgb))
        indices.append(line)
    return indices


def large_icon(size):
    rows = render(size, lambda x, y: icon_colour(x, y, shaded=True), 4)
    return [[tuple(int(round(c)) for c in rgb) for rgb in row] for row in rows]


# --- the figure: a man with raised arms and legs apart inside a grey hexagon --------------------

FIGURE_WIDTH, FIGURE_HEIGHT = 53, 61
FIGURE_PALETTE = [(255, 255, 255), (221, 221, 221), (227, 227, 227), (234, 234, 234),
                  (241, 241, 241)]
WHITE, HEX_GREY, OUTLINE_FAINT, OUTLINE_LIGHT, OUTLINE_BRIGHT = range(5)

HEXAGON = polygon([(26.5, 0.5), (51.5, 15.0), (51.5, 46.0), (26.5, 60.5), (1.5, 46.0), (1.5, 15.0)])
FIGURE_PARTS = [
    lambda x, y: math.hypot(x - 26.5, y - 11.5) - 4.6,           # head
    capsule_distance(26.5, 19.5, 26.5, 33.0, 4.2),               # trunk
    capsule_distance(23.0, 20.5, 12.5, 11.0, 1.9),                # arms, raised to the sides
    capsule_distance(30.0, 20.5, 40.5, 11.0, 1.9),
    capsule_distance(24.5, 34.0, 16.5, 50.5, 2.3),               # legs, apart
    capsule_distance(28.5, 34.0, 36.5, 50.5, 2.3),
]


def figure_indices():
    samples = 5
    rows = []
    for py in range(FIGURE_HEIGHT):
        row = []
        for px in range(FIGURE_WIDTH):
            inside_hex = outline = 0
            for sy in range(samples):
                for sx in range(samples):
                    x, y = px + (sx + 0.5) / samples, py + (sy + 0.5) / samples
                    inside_hex += HEXAGON(x, y)
                    outline += abs(min(part(x, y) for part in FIGURE_PARTS)) <= 0.55
            n = samples * samples
            cover = outline / n
            if cover >= 0.6:
                row.append(WHITE)
            elif cover >= 0.4:
                row.append(OUTLINE_BRIGHT)
            elif cover >= 0.22:
                row.append(OUTLINE_LIGHT)
            elif cover >= 0.08:
                row.append(OUTLINE_FAINT)
            else:
                row.append(HEX_GREY if inside_hex * 2 >= n else WHITE)
        rows.append(row)
    return rows


# --- sounds ---------------------------------------------------------------------------------------

RATE = 22050


def fade_out(samples, seconds):
    n = min(len(samples), int(seconds * RATE))
    for i in range(n):
        samples[len(samples) - n + i] *= 1.0 - (i + 1) / n
    return samples


def normalise(samples, peak):
    top = max(abs(s) for s in samples)
    return [s * peak / top for s in samples]


def click_sound():
    """A dry tick: a few milliseconds of bright noise over a damped knock."""
    rng = random.Random(7)
    out = []
    for i in range(int(0.045 * RATE)):
        t = i / RATE
        tick = math.exp(-t / 0.0025) * (0.55 * rng.uniform(-1, 1) + 0.45 * math.sin(2 * math.pi * 3200 * t))
        knock = 0.5 * math.exp(-t / 0.009) * math.sin(2 * math.pi * 700 * t)
        out.append(tick + knock)
    return fade_out(normalise(out, 0.7), 0.01)


def boom_sound():
    """A blast: a noise crack that darkens into rumble, over a falling low thump."""
    rng = random.Random(1955)
    out = []
    low = 0.0
    low2 = 0.0
    phase = 0.0
    duration = 1.5
    for i in range(int(duration * RATE)):
        t = i / RATE
        # The noise filter closes as the blast dies away: a crack first, then rumble.
        cutoff = 200.0 + 3800.0 * math.exp(-t / 0.08)
        alpha = 1.0 - math.exp(-2 * math.pi * cutoff / RATE)
        low += alpha * (rng.uniform(-1, 1) - low)
        low2 += alpha * (low - low2)
        attack = min(1.0, t / 0.004)
        noise = attack * math.exp(-t / 0.38) * low2 * 3.0
        phase += 2 * math.pi * (35.0 + 70.0 * math.exp(-t / 0.12)) / RATE
        thump = attack * math.exp(-t / 0.28) * math.sin(phase)
        crackle = 0.0
        if t < 0.5 and rng.random() < 0.004:
            crackle = rng.uniform(-0.6, 0.6) * (1.0 - t / 0.5)
        out.append(noise + 0.8 * thump + crackle)
    return fade_out(normalise(out, 0.9), 0.15)


# --- main -----------------------------------------------------------------------------------------

def enlarge(rows, factor):
    return [[px for px in row for _ in range(factor)] for row in rows for _ in range(factor)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", help="also write enlarged pictures to this folder")
    args = parser.parse_args()

    icons = os.path.join(ASSETS, "icons")
    sounds = os.path.join(ASSETS, "sounds")
    os.makedirs(icons, exist_ok=True)
    os.makedirs(sounds, exist_ok=True)
    previews = []

    for size in (16, 32):
        indices = small_icon(size)
        write_png_indexed(os.path.join(icons, "tarvex-%d.png" % size), indices, VGA16, 4)
        previews.append(("tarvex-%d" % size, [[VGA16[i] for i in row] for row in indices], 256 // size))
    for size in (48, 64, 128):
        pixels = large_icon(size)
        write_png_rgb(os.path.join(icons, "tarvex-%d.png" % size), pixels)
        previews.append(("tarvex-%d" % size, pixels, max(1, 256 // size)))

    figure = figure_indices()
    write_bmp_8bit(os.path.join(ASSETS, "figure.bmp"), figure, FIGURE_PALETTE)
    previews.append(("figure", [[FIGURE_PALETTE[i] for i in row] for row in figure], 6))

    write_wav_mono16(os.path.join(sounds, "click.wav"), click_sound(), RATE)
    write_wav_mono16(os.path.join(sounds, "BOOM.wav"), boom_sound(), RATE)

    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        for name, pixels, factor in previews:
            write_png_rgb(os.path.join(args.preview, name + ".png"), enlarge(pixels, factor))


if __name__ == "__main__":
    main()
