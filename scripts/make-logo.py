#!/usr/bin/env python3
"""Draws the instrument's 180 x 180 RGBA logo: a rounded dark tile with a decaying
kick waveform and a ring, anti-aliased by 4 x 4 supersampling. Standard library only.

    scripts/make-logo.py editor/resources/VuruLogo.png
"""
import math
import struct
import sys
import zlib

SIZE = 180
SUB = 4
TILE = (2, 8, 6)          # near-black green
RING = (102, 245, 154)    # the default accent
WAVE = (184, 255, 208)    # the default secondary colour


def coverage_tile(x, y):
    """Inside a rounded square with a 34 px corner radius."""
    r = 34.0
    cx = min(max(x, r), SIZE - r)
    cy = min(max(y, r), SIZE - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def on_ring(x, y):
    d = math.hypot(x - 90.0, y - 90.0)
    return 70.0 <= d <= 76.0


def on_wave(x, y):
    """A kick: a sine whose pitch falls and whose level decays, drawn 5 px thick."""
    if not 28.0 <= x <= 152.0:
        return False
    t = (x - 28.0) / 124.0
    phase = 2.0 * math.pi * (1.2 * t + 1.6 * (1.0 - math.exp(-4.0 * t)) / 4.0 * 4.0)
    level = math.exp(-3.2 * t)
    wy = 90.0 - 46.0 * level * math.sin(phase)
    return abs(y - wy) <= 2.5 + 1.5 * level


def pixel(px, py):
    acc = [0.0, 0.0, 0.0, 0.0]
    for sy in range(SUB):
        for sx in range(SUB):
            x = px + (sx + 0.5) / SUB
            y = py + (sy + 0.5) / SUB
            if not coverage_tile(x, y):
                continue
            colour = TILE
            if on_ring(x, y):
                colour = RING
            if on_wave(x, y):
                colour = WAVE
            for c in range(3):
                acc[c] += colour[c]
            acc[3] += 255.0
    n = SUB * SUB
    alpha = acc[3] / n
    if alpha == 0.0:
        return (0, 0, 0, 0)
    # Colour channels are straight (not premultiplied), as PNG stores them.
    covered = acc[3] / 255.0
    return tuple(int(round(acc[c] / covered)) for c in range(3)) + (int(round(alpha)),)


def png(width, height, rows):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-logo.py OUTPUT.png")
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row.extend(pixel(x, y))
        rows.append(row)
    with open(sys.argv[1], "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
