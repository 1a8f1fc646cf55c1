#!/usr/bin/env python3
"""Draws confab-host's icon as a 128 by 128 RGBA PNG, with nothing but the standard library.

Two speech bubbles: a blue one with three dots (someone typing) and, overlapping it from
the lower right with a white rim, an orange one with two lines of text. confab-host.svg
draws the same shapes for desktops that take scalable icons.

Run from any folder: python3 host/icons/draw_icon.py
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 128
SUB = 4  # samples per pixel side

BLUE = (47, 111, 214)
ORANGE = (242, 155, 46)
WHITE = (255, 255, 255)


def in_round_rect(x, y, l, t, r, b, rad):
    if x < l or x > r or y < t or y > b:
        return False
    cx = min(max(x, l + rad), r - rad)
    cy = min(max(y, t + rad), b - rad)
    return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (x - q[0]) * (p[1] - q[1]) - (p[0] - q[0]) * (y - q[1])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def in_circle(x, y, cx, cy, rad):
    return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad


def blue_bubble(x, y, grow=0):
    return (in_round_rect(x, y, 8 - grow, 12 - grow, 96 + grow, 78 + grow, 20 + grow)
            or in_triangle(x, y, (22, 70), (46, 70), (16, 98)))


def orange_bubble(x, y, grow=0):
    return (in_round_rect(x, y, 46 - grow, 50 - grow, 120 + grow, 106 + grow, 16 + grow)
            or in_triangle(x, y, (94 - grow, 100), (112 + grow, 100), (116 + grow, 122 + grow)))


def colour_at(x, y):
    """The colour of one sample, or None where the icon is transparent."""
    if orange_bubble(x, y):
        if (in_round_rect(x, y, 60, 70, 106, 79, 4.5)
                or in_round_rect(x, y, 60, 86, 92, 95, 4.5)):
            return WHITE
        return ORANGE
    if orange_bubble(x, y, grow=4):
        return WHITE if blue_bubble(x, y) else None
    if blue_bubble(x, y):
        for cx in (30, 52, 74):
            if in_circle(x, y, cx, 44, 7):
                return WHITE
        return BLUE
    return None


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter: none
        for px in range(SIZE):
            r = g = b = n = 0
            for sy in range(SUB):
                for sx in range(SUB):
                    c = colour_at(px + (sx + 0.5) / SUB, py + (sy + 0.5) / SUB)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        n += 1
            if n == 0:
                row += bytes((0, 0, 0, 0))
            else:
                row += bytes((r // n, g // n, b // n, 255 * n // (SUB * SUB)))
        rows.append(bytes(row))
    return b"".join(rows)


def png(width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    with open(os.path.join(HERE, "confab-host.png"), "wb") as f:
        f.write(png(SIZE, SIZE, render()))
