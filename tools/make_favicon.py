#!/usr/bin/env python3
"""Draws Oche's dartboard icon and writes it as a Windows icon file.

The icon holds a 32x32 and a 16x16 image, each a 32-bit BGRA bitmap with an
alpha channel, which every browser reads. Each pixel is sampled on a grid of
sub-pixels so that the rings and segment edges come out smooth. The output is
the same byte for byte on every run, so the committed file can be rebuilt:

    tools/make_favicon.py resources/favicon.ico
"""

import math
import struct
import sys

# Clockwise from the right, as on a board hung with 20 at the top.
BOARD_ORDER = [6, 10, 15, 2, 17, 3, 19, 7, 16, 8, 11, 14, 9, 12, 5, 20, 1, 18, 4, 13]

SURROUND = (34, 34, 34)
DARK = (26, 26, 26)
LIGHT = (243, 230, 192)
RED = (215, 38, 43)
GREEN = (30, 138, 60)

# Radii as fractions of the icon's half width. The rings are wider than on a
# real board, or they would vanish at 16 pixels.
BULL = 0.10
OUTER_BULL = 0.20
TRIPLE = (0.46, 0.58)
DOUBLE = (0.76, 0.90)
EDGE = 0.985

SUBSAMPLES = 8


def board_colour(x, y, segmented):
    """The colour at (x, y), in half widths from the centre (y downwards), or
    None outside the board. Without segments the board is plain rings: at 16
    pixels twenty segments blur into brown."""
    r = math.hypot(x, y)
    if r > EDGE:
        return None
    if r > DOUBLE[1]:
        return SURROUND
    if r <= BULL or (r <= OUTER_BULL and not segmented):
        return RED
    if r <= OUTER_BULL:
        return GREEN
    if not segmented:
        if TRIPLE[0] <= r <= TRIPLE[1]:
            return GREEN
        if DOUBLE[0] <= r <= DOUBLE[1]:
            return RED
        return LIGHT
    angle = math.atan2(y, x)  # clockwise on screen, 0 at the right
    position = int(math.floor(angle / (math.pi / 10) + 0.5)) % 20
    dark = position % 2 == 1  # the 20, at position 15, is dark
    if TRIPLE[0] <= r <= TRIPLE[1] or DOUBLE[0] <= r <= DOUBLE[1]:
        return RED if dark else GREEN
    return DARK if dark else LIGHT


def render(size):
    """Rows of (b, g, r, a) pixels, top row first."""
    segmented = size >= 24
    rows = []
    half = size / 2.0
    for row in range(size):
        pixels = []
        for column in range(size):
            red = green = blue = covered = 0
            for sy in range(SUBSAMPLES):
                for sx in range(SUBSAMPLES):
                    x = (column + (sx + 0.5) / SUBSAMPLES - half) / half
                    y = (row + (sy + 0.5) / SUBSAMPLES - half) / half
                    colour = board_colour(x, y, segmented)
                    if colour is None:
                        continue
                    red += colour[0]
                    green += colour[1]
                    blue += colour[2]
                    covered += 1
            if covered == 0:
                pixels.append((0, 0, 0, 0))
                continue
            alpha = round(255 * covered / (SUBSAMPLES * SUBSAMPLES))
            pixels.append((round(blue / covered), round(green / covered), round(red / covered), alpha))
        rows.append(pixels)
    return rows


def bitmap(size):
    """One icon image: the bitmap header, the pixels bottom row first, and an
    all-clear AND mask (the alpha channel decides transparency)."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes(pixel) for row in reversed(render(size)) for pixel in row)
    mask_row = ((size + 31) // 32) * 4
    return header + pixels + bytes(mask_row * size)


def icon(sizes):
    images = [bitmap(size) for size in sizes]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + b"".join(images)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_favicon.py OUTPUT.ico")
    with open(sys.argv[1], "wb") as output:
        output.write(icon([32, 16]))


if __name__ == "__main__":
    main()
