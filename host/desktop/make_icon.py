#!/usr/bin/env python3
"""Draws the desktop icon (256 x 256) next to this script, with the drawing helpers of
scripts/make_resources.py: a white car on the app's green, its roof light lit.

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


def icon():
    c = Canvas(256, 256)
    c.rounded_rect(8, 8, 248, 248, 48, GREEN)
    c.rounded_rect(104, 58, 152, 80, 6, YELLOW)  # roof light
    c.rounded_rect(70, 80, 186, 132, 18, WHITE)  # cabin
    c.rounded_rect(84, 92, 124, 126, 6, GLASS)
    c.rounded_rect(132, 92, 172, 126, 6, GLASS)
    c.rounded_rect(40, 124, 216, 180, 20, WHITE)  # body
    c.circle(60, 142, 9, YELLOW)  # lamps
    c.circle(196, 142, 9, YELLOW)
    for x in (78, 178):  # wheels
        c.circle(x, 182, 24, DARK)
        c.circle(x, 182, 9, WHITE)
    c.png("taxi-passenger.png")


if __name__ == "__main__":
    make_resources.OUT = HERE
    icon()
