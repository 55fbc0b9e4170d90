#!/usr/bin/env python3
"""Draws the account screens' images (the common addresses' marks, the log-out button, the app's
icon on the about page) into resources/ at scale 2, with the drawing helpers of
scripts/make_resources.py, the address glyphs of make_booking_images.py and the desktop icon's
drawing.

Run again after changing a drawing; the images are committed next to this script.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "scripts"))
sys.path.insert(0, os.path.join(HERE, "..", "host", "desktop"))
from make_resources import Canvas, GREEN  # noqa: E402
from make_booking_images import briefcase, glyph, house, star  # noqa: E402
from make_icon import draw_icon  # noqa: E402

RED = (230, 70, 60, 255)


def logout_button():
    # the button's own size on a 375-point screen (355 x 50 points), so nothing is stretched
    c = Canvas(710, 100)
    c.rounded_rect(0, 0, 710, 100, 10, RED)
    c.png("zhuxiao@2x.png")


def about_icon():
    draw_icon(90).png("icon@2x.png")


if __name__ == "__main__":
    glyph("house@2x.png", house, GREEN, 40)
    glyph("work@2x.png", briefcase, GREEN, 40)
    glyph("common@2x.png", star, GREEN, 40)
    logout_button()
    about_icon()
