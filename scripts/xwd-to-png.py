#!/usr/bin/env python3
"""Converts an X window dump (the framebuffer file Xvfb keeps with -fbdir) to PNG,
and optionally checks that it shows a horizontal run of one colour. Standard
library only.

    scripts/xwd-to-png.py Xvfb_screen0 screen.png [--expect-run RRGGBB MIN_LENGTH]

Exit status 1 when the expected run is missing.
"""
import argparse
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version = fields[0], fields[1]
    if version != 7:
        sys.exit(f"{path}: not an XWD version 7 file")
    width, height = fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    ncolours = fields[19]
    if bits_per_pixel != 32:
        sys.exit(f"{path}: {bits_per_pixel} bits per pixel; start Xvfb with a 24-bit screen")
    offset = header_size + 12 * ncolours
    order = "<" if byte_order == 0 else ">"
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * 4]
        pixels = struct.unpack(f"{order}{width}I", line)
        rows.append(bytes(b for p in pixels for b in ((p >> 16) & 255, (p >> 8) & 255, p & 255)))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def longest_run(width, rows, colour, tolerance=3):
    best = (0, 0, 0)
    for y, row in enumerate(rows):
        run = 0
        for x in range(width):
            r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            if abs(r - colour[0]) <= tolerance and abs(g - colour[1]) <= tolerance and abs(b - colour[2]) <= tolerance:
                run += 1
                if run > best[0]:
                    best = (run, x - run + 1, y)
            else:
                run = 0
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("xwd")
    parser.add_argument("png")
    parser.add_argument("--expect-run", nargs=2, metavar=("RRGGBB", "MIN_LENGTH"))
    args = parser.parse_args()

    width, height, rows = read_xwd(args.xwd)
    write_png(args.png, width, height, rows)
    print(f"{args.png}: {width} x {height}")

    if args.expect_run:
        colour = bytes.fromhex(args.expect_run[0])
        length, x, y = longest_run(width, rows, colour)
        print(f"longest run of #{args.expect_run[0]}: {length} px at ({x}, {y})")
        if length < int(args.expect_run[1]):
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
