#!/usr/bin/env python3
"""Draws the settings screen's pictures: the language flags and the icons of the sound, vibration and
music switches, the switched-off cross and the language panel's arrow. Plain shapes in the shared
palette, a dark outline, 4x4 supersampled edges; the output is the same on every run.

Usage: python3 content/Settings/make_settings_art.py
"""
import math
import os
import struct
import zlib

here = os.path.dirname(os.path.abspath(__file__))
OUTLINE = (18, 16, 19, 255)
WHITE = (250, 250, 246, 255)
RED = (220, 48, 52, 255)
BLUE = (40, 92, 200, 255)
YELLOW = (250, 196, 40, 255)
GREEN = (70, 170, 80, 255)
GREY = (200, 200, 204, 255)


def write_png(path, w, h, pixels):
    rows = b"".join(b"\x00" + bytes(c for px in pixels[y * w:(y + 1) * w] for c in px) for y in range(h))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def render(w, h, shade):
    """shade(x, y) -> RGBA or None, sampled 4x4 per pixel (top-left origin) and averaged."""
    out = []
    for py in range(h):
        for px in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    c = shade(px + (sx + 0.5) / 4, py + (sy + 0.5) / 4)
                    if c is not None:
                        a = c[3] / 255.0
                        acc[0] += c[0] * a
                        acc[1] += c[1] * a
                        acc[2] += c[2] * a
                        acc[3] += a
            if acc[3] == 0:
                out.append((0, 0, 0, 0))
            else:
                out.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                            round(255 * acc[3] / 16)))
    return out


def rounded_box(x, y, w, h, r):
    """Signed distance to a rounded rectangle (negative inside)."""
    qx = abs(x - w / 2) - (w / 2 - r)
    qy = abs(y - h / 2) - (h / 2 - r)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def flag(name, inner):
    w, h = 96, 64
    def shade(x, y):
        d = rounded_box(x, y, w, h, 12)
        if d > 0:
            return None
        if d > -3.5:
            return OUTLINE
        return inner(x, y)
    write_png(os.path.join(here, "Flags", name + ".png"), w, h, render(w, h, shade))


def icon(name, inner, background=YELLOW):
    s = 96
    def shade(x, y):
        d = math.hypot(x - s / 2, y - s / 2) - (s / 2 - 1)
        if d > 0:
            return None
        if d > -3.5:
            return OUTLINE
        c = inner(x, y)
        return c if c is not None else background
    write_png(os.path.join(here, "Icons", name + ".png"), s, s, render(s, s, shade))


# English: a red cross on white.
flag("English", lambda x, y: RED if abs(x - 48) < 8 or abs(y - 32) < 8 else WHITE)
# Russian: white, blue and red stripes.
flag("Russian", lambda x, y: WHITE if y < 64 / 3 else (BLUE if y < 128 / 3 else RED))


def speaker(x, y):
    if 24 <= x <= 38 and 38 <= y <= 58:
        return OUTLINE
    if 38 <= x <= 54 and abs(y - 48) <= (x - 38) * 1.1 + 10:
        return OUTLINE
    r = math.hypot(x - 54, y - 48)
    if x > 58 and (abs(r - 14) < 2.5 or abs(r - 24) < 2.5) and abs(y - 48) < (x - 54) * 0.9:
        return OUTLINE
    return None


def phone(x, y):
    d = rounded_box(x - 34, y - 20, 28, 56, 5)
    if d <= 0:
        return OUTLINE if d > -3 or (abs(x - 48) < 3 and abs(y - 68) < 2) else WHITE
    for side in (-1, 1):
        gx = 48 + side * 22
        if abs(x - gx - side * 2 * math.sin(y / 4)) < 2 and 32 < y < 64:
            return OUTLINE
    return None


def note(x, y):
    if math.hypot((x - 38) / 1.3, y - 62) < 9 or math.hypot((x - 62) / 1.3, y - 56) < 9:
        return OUTLINE
    if 43 <= x <= 47 and 28 <= y <= 62 or 67 <= x <= 71 and 22 <= y <= 56:
        return OUTLINE
    if 43 <= x <= 71 and abs(y - (28 - (x - 43) * 6 / 24)) < 4:
        return OUTLINE
    return None


icon("Sound", speaker)
icon("Vibro", phone, GREEN)
icon("Music", note, BLUE)


def cross(x, y):
    s = 96
    d = math.hypot(x - s / 2, y - s / 2)
    if d > s / 2 - 1:
        return None
    a = abs((x - 48) - (y - 48)) / math.sqrt(2)
    b = abs((x - 48) + (y - 48)) / math.sqrt(2)
    if min(a, b) < 6 and d < 40:
        return RED
    return None


write_png(os.path.join(here, "Icons", "Off.png"), 96, 96, render(96, 96, cross))


def arrow(x, y):
    # A downward triangle with the outline colour (turned by the panel while it slides).
    if y < 12 or y > 36:
        return None
    half = (36 - y) * 0.9
    return OUTLINE if abs(x - 24) <= half else None


write_png(os.path.join(here, "Icons", "Arrow.png"), 48, 48, render(48, 48, arrow))
print("make_settings_art: %d files" % sum(len(f) for _, _, f in os.walk(here) if True))
