#!/usr/bin/env python3
"""Draws the app's own simple images into resources/ (standard library only).

Run again after changing a drawing; the images are committed next to this script.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c, width=2.0):
        for y in range(self.h):
            for x in range(self.w):
                px, py = x + 0.5, y + 0.5
                dx, dy = x1 - x0, y1 - y0
                t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy or 1)))
                if math.hypot(px - (x0 + t * dx), py - (y0 + t * dy)) <= width / 2:
                    self.dot(x, y, c)

    def circle(self, cx, cy, r, c, fill=True, width=2.0):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if (fill and d <= r) or (not fill and abs(d - r) <= width / 2):
                    self.dot(x, y, c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.dot(x, y, c)

    def lines(self, segments, c, width=2.0):
        """Each (x0, y0, x1, y1) as a line."""
        for x0, y0, x1, y1 in segments:
            self.line(x0, y0, x1, y1, c, width)

    def rounded_rect(self, x0, y0, x1, y1, r, c):
        self.rect(x0 + r, y0, x1 - r, y1, c)
        self.rect(x0, y0 + r, x1, y1 - r, c)
        for cx, cy in [(x0 + r, y0 + r), (x1 - r, y0 + r), (x0 + r, y1 - r), (x1 - r, y1 - r)]:
            self.circle(cx, cy, r, c)

    def png(self, name):
        raw = b"".join(b"\0" + b"".join(struct.pack("4B", *p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


def gif(name, frames, palette):
    """Frames are lists of rows of palette indices; index 0 is transparent."""
    w, h = len(frames[0][0]), len(frames[0])
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF2, 0, 0))
    for c in palette + [(0, 0, 0)] * (8 - len(palette)):
        out += bytes(c)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for frame in frames:
        out += b"\x21\xF9\x04\x09\x19\x00\x00\x00"  # 0.25 s, transparent index 0
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        out += bytes([3]) + lzw([i for row in frame for i in row], 3)
    out += b"\x3B"
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(out)


def lzw(indices, min_size):
    # Plain codes with a clear code before each one keeps the table from growing: simple and valid.
    clear, end = 1 << min_size, (1 << min_size) + 1
    size = min_size + 1
    bits, nbits, data = 0, 0, bytearray()
    for code in [c for i in indices for c in (clear, i)] + [end]:
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits & 0xFF)
    blocks = bytearray()
    for i in range(0, len(data), 255):
        part = data[i:i + 255]
        blocks += bytes([len(part)]) + part
    return bytes(blocks) + b"\x00"


# The colours every drawing script shares (the app's green among them).
WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)
GREEN = (34, 168, 44, 255)


def main():
    os.makedirs(OUT, exist_ok=True)
    # Back arrow for the green bar: a white chevron, 30 x 30 points at 2x.
    c = Canvas(60, 60)
    c.line(38, 12, 20, 30, WHITE, 5)
    c.line(20, 30, 38, 48, WHITE, 5)
    c.png("back@2x.png")
    # The bar's user button: a head and shoulders, 25 x 25 points.
    c = Canvas(50, 50)
    c.circle(25, 17, 9, WHITE, fill=False, width=3)
    c.circle(25, 48, 17, WHITE, fill=False, width=3)
    c.rect(0, 47, 50, 50, (0, 0, 0, 0))
    c.png("nav_button_user@2x.png")
    # The bar's gift button: a box with a ribbon.
    c = Canvas(50, 50)
    c.lines([(8, 20, 42, 20), (8, 20, 8, 44), (42, 20, 42, 44), (8, 44, 42, 44), (25, 20, 25, 44),
             (25, 20, 15, 10), (25, 20, 35, 10)], WHITE, 3)
    c.png("nav_button_gift@2x.png")
    # Key pad: hide-keyboard chevron and delete key (drawn black, tinted by the app).
    c = Canvas(88, 88)
    c.rect(14, 14, 74, 50, (0, 0, 0, 0))
    for y in range(18, 50, 10):
        for x in range(18, 72, 12):
            c.rect(x, y, x + 7, y + 6, BLACK)
    c.line(30, 62, 44, 74, BLACK, 4)
    c.line(44, 74, 58, 62, BLACK, 4)
    c.png("updownkeyboard@2x.png")
    c = Canvas(60, 60)
    c.lines([(20, 14, 52, 14), (52, 14, 52, 46), (52, 46, 20, 46), (20, 46, 6, 30), (6, 30, 20, 14),
             (28, 22, 44, 38), (44, 22, 28, 38)], BLACK, 3)
    c.png("keboarddelete@2x.png")
    # Check marks, on and off.
    c = Canvas(40, 40)
    c.circle(20, 20, 17, GREEN)
    c.line(11, 20, 18, 27, WHITE, 4)
    c.line(18, 27, 30, 14, WHITE, 4)
    c.png("check_on@2x.png")
    c = Canvas(40, 40)
    c.circle(20, 20, 17, (180, 180, 180, 255), fill=False, width=2)
    c.png("check_off@2x.png")
    # The loading animation: eight dots, one brighter in each frame.
    size, frames = 50, []
    for f in range(8):
        rows = [[0] * size for _ in range(size)]
        for k in range(8):
            a = k * math.pi / 4
            cx, cy = 25 + 16 * math.cos(a), 25 + 16 * math.sin(a)
            for y in range(size):
                for x in range(size):
                    if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= 4.5:
                        rows[y][x] = 1 if k == f else 2
        frames.append(rows)
    gif("loading.gif", frames, [(0, 0, 0), (34, 168, 44), (200, 200, 200)])


if __name__ == "__main__":
    main()
