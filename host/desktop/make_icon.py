#!/usr/bin/env python3
"""Draws the desktop icon (256 x 256) next to this script, with the drawing helpers of
scripts/make_resources.py: a white car on the app's green, its roof light lit. The about page
shows the same icon (resources/make_account_images.py draws it at its size).

Run again after changing the drawing; the icon is committed next to this script.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
import make_resources  # noqa: E402
from make_resources import Canvas, GREEN, WHITE  # noqa: E402

DARK = (40, 48, 56, 255)
YELLOW = (255, 196, 0, 255)
GLASS = (170, 215, 240, 255)


def draw_icon(size):
    """The icon on a canvas of size x size pixels (drawn on a grid of 256)."""
    c = Canvas(size, size)
    k = size / 256

    def box(x0, y0, x1, y1, r, colour):
        c.rounded_rect(x0 * k, y0 * k, x1 * k, y1 * k, r * k, colour)

    def disc(x, y, r, colour):
        c.circle(x * k, y * k, r * k, colour)

    box(8, 8, 248, 248, 48, GREEN)
    box(104, 58, 152, 80, 6, YELLOW)  # roof light
    box(70, 80, 186, 132, 18, WHITE)  # cabin
    box(84, 92, 124, 126, 6, GLASS)
    box(132, 92, 172, 126, 6, GLASS)
    box(40, 124, 216, 180, 20, WHITE)  # body
    disc(60, 142, 9, YELLOW)  # lamps
    disc(196, 142, 9, YELLOW)
    for x in (78, 178):  # wheels
        disc(x, 182, 24, DARK)
        disc(x, 182, 9, WHITE)
    return c


if __name__ == "__main__":
    make_resources.OUT = HERE
    draw_icon(256).png("taxi-passenger.png")
