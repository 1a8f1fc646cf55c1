#!/usr/bin/env python3
"""Draws the project's two bitmaps as palette PNGs, with nothing but the standard library.

member-icons.png (bitmap 401): 32 by 16, 8 bits per pixel, two 16 by 16 faces side by
side: image 0 a round smiling face under a gold crown (host), image 1 the same face
without it (member). White background, dark outline. The member list masks pure black,
so the outline is a near-black that stays visible.

toolbox.png (bitmap 1): 16 by 15, 16 colours: a speech bubble with three dots.

Run from any folder: python3 resources/images/draw_icons.py
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

FACE = [
    "...KKKK...",
    ".KKYYYYKK.",
    ".KYYYYYYK.",
    "KYYKYYKYYK",
    "KYYKYYKYYK",
    "KYYYYYYYYK",
    "KYKYYYYKYK",
    ".KYKKKKYK.",
    ".KKYYYYKK.",
    "...KKKK...",
]

CROWN = [
    "K...KK...K",
    "KK.KGGK.KK",
    "KGKGGGGKGK",
    "KGGGRRGGGK",
    "KGGGGGGGGK",
    "KKKKKKKKKK",
]

MEMBER_COLOURS = {
    ".": (255, 255, 255),  # background
    "K": (24, 24, 24),  # outline, eyes, mouth
    "Y": (255, 232, 110),  # face
    "G": (230, 170, 20),  # gold
    "R": (210, 30, 40),  # jewel
}

BUBBLE = [
    "................",
    "................",
    "..KKKKKKKKKKKK..",
    ".KWWWWWWWWWWWWK.",
    ".KWWWWWWWWWWWWK.",
    ".KWBBWWBBWWBBWK.",
    ".KWBBWWBBWWBBWK.",
    ".KWWWWWWWWWWWWK.",
    ".KWWWWWWWWWWWWK.",
    "..KKKWWKKKKKKK..",
    "....KWK.........",
    "....KK..........",
    "....K...........",
    "................",
    "................",
]

# The classic 16-colour palette; the picture uses four of them.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
TOOLBOX_INDEX = {".": 7, "K": 0, "W": 15, "B": 4}


def member_face(crowned):
    grid = [["."] * 16 for _ in range(16)]
    for y, row in enumerate(FACE):
        for x, c in enumerate(row):
            if c != ".":
                grid[6 + y][3 + x] = c
    if crowned:
        for y, row in enumerate(CROWN):
            for x, c in enumerate(row):
                if c != ".":
                    grid[y][3 + x] = c
    return grid


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def palette_png(width, height, bit_depth, palette, rows):
    """rows: lists of palette indices."""
    raw = bytearray()
    per_byte = 8 // bit_depth
    for row in rows:
        raw.append(0)  # no filter
        if bit_depth == 8:
            raw.extend(row)
        else:
            for i in range(0, width, per_byte):
                byte = 0
                for j in range(per_byte):
                    value = row[i + j] if i + j < width else 0
                    byte |= value << (8 - bit_depth * (j + 1))
                raw.append(byte)
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bit_depth, 3, 0, 0, 0))
    out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    out += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    out += chunk(b"IEND", b"")
    return out


def draw_member_icons():
    keys = list(MEMBER_COLOURS)
    palette = [MEMBER_COLOURS[k] for k in keys]
    host = member_face(True)
    member = member_face(False)
    rows = [[keys.index(c) for c in host[y] + member[y]] for y in range(16)]
    return palette_png(32, 16, 8, palette, rows)


def draw_toolbox():
    assert len(BUBBLE) == 15 and all(len(r) == 16 for r in BUBBLE)
    rows = [[TOOLBOX_INDEX[c] for c in r] for r in BUBBLE]
    return palette_png(16, 15, 4, VGA16, rows)


def main():
    for name, data in (("member-icons.png", draw_member_icons()), ("toolbox.png", draw_toolbox())):
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
