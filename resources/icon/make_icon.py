#!/usr/bin/env python3
"""Draws the Orinthal icon, a small spiral galaxy on an oval of night sky
(dark, so the light galaxy stands out on a white ground and the oval's edge
on a black one) on a transparent ground, and writes every file made from it:

  resources/win32/orinthal.ico        16, 24, 32, 48 and 64 px as 32-bit
                                      BGRA bitmaps, 256 px as PNG
  resources/icon/hicolor/<n>.png      the same picture for the Linux icon
                                      theme: 16, 24, 32, 48, 64, 128, 256 px

The picture is the description in draw_icon() below, evaluated at each
size with 8x8 (up to 32 px) or 4x4 samples per pixel, so every size is
drawn, not scaled.
Standard library only; the output is the same bytes on every run.

    python3 resources/icon/make_icon.py [<top of the source tree>]
"""
import math
import os
import struct
import sys
import zlib

ICO_SIZES = (16, 24, 32, 48, 64, 256)
THEME_SIZES = (16, 24, 32, 48, 64, 128, 256)
def samples(size):
    """Per pixel and axis: more where a pixel covers more of the picture."""
    return 8 if size <= 32 else 4

# The galaxy: a tilted disc with a warm core and two blue-white arms that wind
# out logarithmically, and a few bright knots along the arms. Coordinates are
# in the unit square's frame, -1..1 from edge to edge.
TILT = math.radians(-28)   # turn of the disc's long axis
FLATTEN = 0.62             # minor / major axis of the tilted disc
WIND = 2.3                 # radians of arm per e-fold of radius
ARM_WIDTH = 0.42           # radians, Gaussian width of an arm across itself
SKY = (0.02, 0.03, 0.10)   # the oval behind the galaxy
SKY_EDGE = (1.00, 1.06)    # r where the oval starts to fade and where it ends
CORE = (1.00, 0.86, 0.58)
ARMS = (0.62, 0.76, 1.00)
KNOTS = [  # (radius, which arm, offset in radians, brightness)
    (0.34, 0, 0.05, 0.9), (0.55, 0, -0.08, 0.8), (0.74, 0, 0.10, 0.6),
    (0.40, 1, -0.06, 0.8), (0.62, 1, 0.07, 0.7), (0.80, 1, -0.02, 0.5),
]


def arm_angle(radius, arm):
    return WIND * math.log(max(radius, 1e-6) / 0.12) + arm * math.pi


# Worked out once rather than for every sample: the same values either way.
COS_TILT, SIN_TILT = math.cos(TILT), math.sin(TILT)
KNOT_PLACES = [(radius * math.cos(arm_angle(radius, arm) + offset),
                radius * math.sin(arm_angle(radius, arm) + offset), bright)
               for radius, arm, offset, bright in KNOTS]


def draw_sky(r):
    """Alpha of the dark oval at r in the disc's frame."""
    inner, outer = SKY_EDGE
    if r <= inner:
        return 1.0
    if r >= outer:
        return 0.0
    t = (outer - r) / (outer - inner)
    return t * t * (3 - 2 * t)


def draw_icon(x, y):
    """Colour (r, g, b, a), each 0..1, of the picture at (x, y): the galaxy
    over the sky."""
    gr, gg, gb, ga = draw_galaxy(x, y)
    c, s = COS_TILT, SIN_TILT
    u = c * x + s * y
    v = (-s * x + c * y) / FLATTEN
    sky = draw_sky(math.hypot(u, v) / 0.92)
    alpha = ga + sky * (1 - ga)
    if alpha <= 0.0:
        return 0.0, 0.0, 0.0, 0.0
    return tuple((g * ga + k * sky * (1 - ga)) / alpha for g, k in zip((gr, gg, gb), SKY)) + (alpha,)


def draw_galaxy(x, y):
    """Colour (r, g, b, a), each 0..1, of the galaxy alone at (x, y)."""
    # Into the disc's own frame: undo the tilt, then the flattening.
    c, s = COS_TILT, SIN_TILT
    u = c * x + s * y
    v = (-s * x + c * y) / FLATTEN
    r = math.hypot(u, v) / 0.92
    theta = math.atan2(v, u)

    core = 1.6 * math.exp(-(r / 0.15) ** 2)
    disc = 0.32 * math.exp(-r / 0.30) * math.exp(-(r / 0.95) ** 8)
    arms = 0.0
    for arm in (0, 1):
        d = (theta - arm_angle(r, arm) + math.pi) % (2 * math.pi) - math.pi
        arms = max(arms, math.exp(-(d / ARM_WIDTH) ** 2))
    arms *= 0.95 * math.exp(-(r / 0.82) ** 6) * min(1.0, r / 0.10)
    knots = 0.0
    ru, rv = r * math.cos(theta), r * math.sin(theta)
    for ku, kv, bright in KNOT_PLACES:
        knots += bright * math.exp(-((ru - ku) ** 2 + (rv - kv) ** 2) / 0.0016)

    light = core + disc + arms + knots
    alpha = min(1.0, 1.35 * light)
    if alpha <= 0.0:
        return 0.0, 0.0, 0.0, 0.0
    warm = core + 0.5 * disc
    cool = arms + knots + 0.5 * disc
    total = warm + cool
    colour = [(warm * w + cool * k) / total for w, k in zip(CORE, ARMS)]
    # Bright parts run towards white.
    white = min(1.0, light) ** 2 * 0.25
    return tuple(min(1.0, ch * (1 - white) + white) for ch in colour) + (alpha,)


def render(size):
    """Rows of (r, g, b, a) bytes, top row first, straight alpha."""
    n = samples(size)
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    x = ((px + (sx + 0.5) / n) / size) * 2 - 1
                    y = ((py + (sy + 0.5) / n) / size) * 2 - 1
                    r, g, b, a = draw_icon(x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3] / (n * n)
            if a < 0.5 / 255:
                row += bytes(4)
                continue
            rgb = [min(255, round(255 * ch / acc[3])) for ch in acc[:3]]
            row += bytes(rgb + [round(255 * a)])
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def dib(size, rows):
    """A 32-bit icon image: header, BGRA rows bottom-up, then the AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):
        for i in range(0, len(row), 4):
            r, g, b, a = row[i:i + 4]
            pixels += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for px in range(size):
            if row[px * 4 + 3] == 0:  # fully transparent: masked out
                bits[px // 8] |= 0x80 >> (px % 8)
        mask += bits
    return header + bytes(pixels) + bytes(mask)


def ico(images):
    """images: [(size, bytes)], written in the order given."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, blob in images:
        dimension = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dimension, dimension, 0, 0, 1, 32, len(blob), offset + len(data))
        data += blob
    return out + entries + data


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = path + ".new"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)  # whole or not at all
    print("wrote", path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    top = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", ".."))
    pictures = {size: render(size) for size in sorted(set(ICO_SIZES) | set(THEME_SIZES))}
    images = [(size, png(size, pictures[size]) if size >= 256 else dib(size, pictures[size])) for size in ICO_SIZES]
    write(os.path.join(top, "resources", "win32", "orinthal.ico"), ico(images))
    for size in THEME_SIZES:
        write(os.path.join(top, "resources", "icon", "hicolor", f"{size}.png"), png(size, pictures[size]))


if __name__ == "__main__":
    main()
