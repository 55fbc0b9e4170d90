#!/usr/bin/env python3
"""Draws the home screen's images (map markers, the pick-up pin, the service-type icons) into
resources/ at scale 2, with the drawing helpers of scripts/make_resources.py.

Run again after changing a drawing; the images are committed next to this script.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from make_resources import Canvas, GREEN, WHITE  # noqa: E402

ORANGE = (240, 156, 40, 255)
BLUE = (63, 167, 240, 255)
RED = (220, 60, 50, 255)
GREY = (160, 160, 160, 255)
DARK = (60, 60, 70, 255)
PURPLE = (120, 80, 200, 255)


def dot_image(name, size, color, ring=None):
    c = Canvas(size, size)
    r = size / 2
    if ring:
        c.circle(r, r, r - 0.5, ring)
        c.circle(r, r, r * 0.6, color)
    else:
        c.circle(r, r, r - 0.5, color)
    c.png(name)


def car(name, color):
    """A car seen from above, 30 x 40 points: body, windows, and a small shadow."""
    c = Canvas(60, 80)
    c.rect(16, 10, 44, 70, color)
    c.circle(30, 14, 14, color)
    c.circle(30, 66, 14, color)
    c.rect(20, 22, 40, 32, DARK)
    c.rect(20, 52, 40, 58, DARK)
    c.rect(12, 24, 16, 34, DARK)
    c.rect(44, 24, 48, 34, DARK)
    c.rect(12, 50, 16, 60, DARK)
    c.rect(44, 50, 48, 60, DARK)
    c.png(name)


def type_icon(name, color, glyph):
    c = Canvas(56, 56)
    c.circle(28, 28, 27, color)
    glyph(c)
    c.png(name)


def taxi_glyph(c):
    c.rect(16, 24, 40, 36, WHITE)
    c.rect(20, 18, 36, 24, WHITE)
    c.circle(21, 37, 3, WHITE)
    c.circle(35, 37, 3, WHITE)


def vip_glyph(c):
    for i in range(5):
        a = -math.pi / 2 + i * 2 * math.pi / 5
        c.line(28, 28, 28 + 14 * math.cos(a), 28 + 14 * math.sin(a), WHITE, 4)
    c.circle(28, 28, 6, WHITE)


def driver_glyph(c):
    c.circle(28, 21, 7, WHITE)
    c.rect(18, 30, 38, 42, WHITE)


def tag_text():
    """The pin's tag: a rounded white box with an orange border, stretched sideways."""
    w, h = 80, 69
    c = Canvas(w, h)
    r = 12
    for y in range(h):
        for x in range(w):
            cx = min(max(x + 0.5, r), w - r)
            cy = min(max(y + 0.5, r), h - r)
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d <= r:
                c.dot(x, y, ORANGE if d > r - 3 else WHITE)
    c.png("current_location_tag_text@2x.png")


def tag_pointer():
    c = Canvas(34, 48)
    c.rect(15, 0, 19, 40, ORANGE)
    c.circle(17, 42, 6, ORANGE)
    c.circle(17, 42, 3, WHITE)
    c.png("current_location_tag_pointer@2x.png")


def poi_bubble():
    """The nearby place's bubble: a tail on the left, then a rounded white box."""
    w, h = 80, 48
    c = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            inside_box = 12 <= x < w - 2 and 4 <= y < h - 4
            tail = x < 12 and abs(y + 0.5 - h / 2) < (x + 1) * 0.7
            if inside_box or tail:
                c.dot(x, y, (255, 255, 255, 235))
    c.png("near_poi_address@2x.png")


def close_button():
    c = Canvas(56, 56)
    c.circle(28, 28, 26, WHITE, fill=False, width=3)
    c.line(18, 18, 38, 38, WHITE, 3)
    c.line(38, 18, 18, 38, WHITE, 3)
    c.png("bannerno@2x.png")


def plus():
    c = Canvas(56, 56)
    c.rect(25, 8, 31, 48, WHITE)
    c.rect(8, 25, 48, 31, WHITE)
    c.png("quick_start_add@2x.png")


def location_button():
    c = Canvas(70, 70)
    c.circle(35, 35, 34, WHITE)
    c.circle(35, 35, 34, GREY, fill=False, width=2)
    c.circle(35, 35, 12, BLUE, fill=False, width=4)
    c.line(35, 12, 35, 24, BLUE, 4)
    c.line(35, 46, 35, 58, BLUE, 4)
    c.line(12, 35, 24, 35, BLUE, 4)
    c.line(46, 35, 58, 35, BLUE, 4)
    c.png("user_location@2x.png")


def main():
    dot_image("dian@2x.png", 32, (200, 200, 200, 255))
    dot_image("near_poi_dot@2x.png", 20, GREEN, ring=WHITE)
    dot_image("user_annotation@2x.png", 52, BLUE, ring=WHITE)
    dot_image("start_address_icon@2x.png", 36, GREEN, ring=(210, 240, 212, 255))
    car("near_taxi@2x.png", (250, 190, 30, 255))
    car("near_vip_car@2x.png", (40, 40, 48, 255))
    car("near_driver@2x.png", PURPLE)
    type_icon("dache_type_taxi@2x.png", ORANGE, taxi_glyph)
    type_icon("dache_type_vip_car@2x.png", GREEN, vip_glyph)
    type_icon("dache_type_driver@2x.png", PURPLE, driver_glyph)
    tag_text()
    tag_pointer()
    poi_bubble()
    close_button()
    plus()
    location_button()


if __name__ == "__main__":
    main()
