#!/usr/bin/env python3
"""Compares two folders of PNG pictures pixel for pixel.

    scripts/compare-pictures.py BEFORE AFTER

Every PNG in BEFORE must exist in AFTER with the same size and the same pixels
(and AFTER must hold no PNG that BEFORE lacks). Prints one line per picture
that differs and a summary; exits 1 when anything differs, 2 on unreadable input.

Files that are byte for byte equal are equal. Otherwise both are decoded (8-bit
grey, RGB, grey with alpha and RGBA, not interlaced: what the framework's PNG
writer produces) and their rows compared, so that two encodings of the same
pixels count as equal. Written here because the machine has no image library
for Python; zlib does the decompression.
"""

import struct
import sys
import zlib
from pathlib import Path

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}


class PngError(Exception):
    pass


def read_png(path):
    """Returns (width, height, channels, list of unfiltered rows as bytes)."""
    data = path.read_bytes()

    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise PngError(f"{path}: not a PNG file")

    pos, header, idat = 8, None, []

    while pos + 8 <= len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        kind = data[pos + 4 : pos + 8]
        body = data[pos + 8 : pos + 8 + length]
        pos += 12 + length

        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break

    if header is None:
        raise PngError(f"{path}: no IHDR")

    width, height, depth, colour, _, _, interlace = header

    if depth != 8 or colour not in CHANNELS or interlace != 0:
        raise PngError(f"{path}: depth {depth}, colour type {colour}, interlace {interlace} not handled")

    channels = CHANNELS[colour]
    stride = width * channels
    raw = zlib.decompress(b"".join(idat))

    if len(raw) != height * (stride + 1):
        raise PngError(f"{path}: image data of {len(raw)} bytes, expected {height * (stride + 1)}")

    rows, previous = [], bytes(stride)

    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1 : start + 1 + stride])

        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + predictor) & 0xFF
        elif kind != 0:
            raise PngError(f"{path}: row {y} has filter {kind}")

        rows.append(bytes(line))
        previous = rows[-1]

    return width, height, channels, rows


def differing_pixels(first, second):
    """How many pixels differ between two decoded pictures of the same shape."""
    (_, _, channels, rows_a), (_, _, _, rows_b) = first, second
    count = 0

    for row_a, row_b in zip(rows_a, rows_b):
        if row_a != row_b:
            count += sum(1 for x in range(0, len(row_a), channels)
                         if row_a[x : x + channels] != row_b[x : x + channels])

    return count


def compare(before_folder, after_folder):
    before = {p.name: p for p in before_folder.glob("*.png")}
    after = {p.name: p for p in after_folder.glob("*.png")}
    problems = []

    for name in sorted(set(before) - set(after)):
        problems.append(f"missing after: {name}")

    for name in sorted(set(after) - set(before)):
        problems.append(f"new after: {name}")

    same = 0

    for name in sorted(set(before) & set(after)):
        if before[name].read_bytes() == after[name].read_bytes():
            same += 1
            continue

        first, second = read_png(before[name]), read_png(after[name])

        if first[:3] != second[:3]:
            problems.append(f"{name}: {first[0]} x {first[1]} ({first[2]} channels) before, "
                            f"{second[0]} x {second[1]} ({second[2]} channels) after")
        elif (count := differing_pixels(first, second)) > 0:
            problems.append(f"{name}: {count} pixels differ")
        else:
            same += 1

    return same, problems


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2

    before_folder, after_folder = Path(sys.argv[1]), Path(sys.argv[2])

    for folder in (before_folder, after_folder):
        if not folder.is_dir():
            print(f"not a folder: {folder}", file=sys.stderr)
            return 2

    try:
        same, problems = compare(before_folder, after_folder)
    except (PngError, zlib.error) as error:
        print(error, file=sys.stderr)
        return 2

    for line in problems:
        print(line)

    print(f"{same} pictures identical, {len(problems)} differences")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
