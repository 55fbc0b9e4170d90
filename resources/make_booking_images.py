#!/usr/bin/env python3
"""Draws the booking screens' images (address shortcuts, place search, order confirmation,
VIP classes) into resources/ at scale 2, with the drawing helpers of scripts/make_resources.py.

Run again after changing a drawing; the images are committed next to this script.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from make_resources import Canvas, BLACK, GREEN, WHITE  # noqa: E402

ORANGE = (240, 120, 40, 255)
GREY = (150, 150, 150, 255)
LIGHT = (215, 215, 215, 255)


def ringed_dot(name, size, color):
    c = Canvas(size, size)
    r = size / 2
    c.circle(r, r, r - 0.5, color)
    c.circle(r, r, r * 0.45, WHITE)
    c.png(name)


def route_strip():
    """Start above, destination below, dots between: 20 x 68 points."""
    c = Canvas(40, 136)
    c.circle(20, 12, 10, GREEN)
    c.circle(20, 12, 4, WHITE)
    for y in range(32, 108, 12):
        c.circle(20, y, 2.5, LIGHT)
    c.circle(20, 124, 10, ORANGE)
    c.circle(20, 124, 4, WHITE)
    c.png("start_to_end_address_icon@2x.png")


def magnifier(name, color, size=40):
    c = Canvas(size, size)
    s = size / 40
    c.circle(17 * s, 17 * s, 11 * s, color, fill=False, width=3 * s)
    c.line(25 * s, 25 * s, 35 * s, 35 * s, color, 4 * s)
    c.png(name)


def notice():
    c = Canvas(24, 24)
    c.circle(12, 12, 11, (163, 163, 163, 255))
    c.rect(11, 10, 13, 19, WHITE)
    c.rect(11, 5, 13, 7, WHITE)
    c.png("notice_icon@2x.png")


def close_grey():
    c = Canvas(80, 80)
    c.circle(40, 40, 36, GREY, fill=False, width=3)
    c.line(27, 27, 53, 53, GREY, 4)
    c.line(53, 27, 27, 53, GREY, 4)
    c.png("no@2x.png")


def round_background(name, color):
    c = Canvas(140, 140)
    c.circle(70, 70, 69, color)
    c.png(name)


def house(c, color, s, ox, oy):
    c.line(ox + 4 * s, oy + 18 * s, ox + 20 * s, oy + 4 * s, color, 3 * s)
    c.line(ox + 20 * s, oy + 4 * s, ox + 36 * s, oy + 18 * s, color, 3 * s)
    c.rect(ox + 9 * s, oy + 18 * s, ox + 31 * s, oy + 36 * s, color)
    c.rect(ox + 17 * s, oy + 25 * s, ox + 23 * s, oy + 36 * s, (0, 0, 0, 0))


def briefcase(c, color, s, ox, oy):
    c.rect(ox + 4 * s, oy + 12 * s, ox + 36 * s, oy + 34 * s, color)
    c.rect(ox + 14 * s, oy + 6 * s, ox + 26 * s, oy + 9 * s, color)
    c.rect(ox + 14 * s, oy + 6 * s, ox + 16 * s, oy + 12 * s, color)
    c.rect(ox + 24 * s, oy + 6 * s, ox + 26 * s, oy + 12 * s, color)
    c.rect(ox + 4 * s, oy + 20 * s, ox + 36 * s, oy + 22 * s, (0, 0, 0, 0))


def star(c, color, s, ox, oy):
    c.circle(ox + 20 * s, oy + 20 * s, 14 * s, color, fill=False, width=3 * s)
    c.circle(ox + 20 * s, oy + 20 * s, 5 * s, color)


def glyph(name, draw, color, size):
    c = Canvas(size, size)
    draw(c, color, size / 40, 0, 0)
    c.png(name)


def car_side(name, roof):
    """A car from the side, black (drawn as a template, the button tints it): 28 x 20 points."""
    c = Canvas(56, 40)
    c.rect(4, 18, 52, 30, BLACK)
    c.rect(14 + (4 if roof == 0 else 0), 8, 42 - (4 if roof == 2 else 0), 18, BLACK)
    if roof == 1:
        c.rect(8, 12, 14, 18, BLACK)
    c.circle(15, 31, 6, BLACK)
    c.circle(41, 31, 6, BLACK)
    c.circle(15, 31, 2.5, (0, 0, 0, 0))
    c.circle(41, 31, 2.5, (0, 0, 0, 0))
    c.png(name)


def main():
    ringed_dot("end_address_icon@2x.png", 36, ORANGE)
    ringed_dot("begin@2x.png", 28, GREEN)
    ringed_dot("end@2x.png", 28, ORANGE)
    route_strip()
    magnifier("search@2x.png", GREY)
    notice()
    close_grey()
    round_background("bgaddressgreenbtn@2x.png", GREEN)
    round_background("bgaddressbtn@2x.png", LIGHT)
    glyph("icon_home_big@2x.png", house, WHITE, 100)
    glyph("icon_work_big@2x.png", briefcase, WHITE, 100)
    glyph("icon_other_big@2x.png", star, WHITE, 100)
    glyph("address_icon_home@2x.png", house, GREEN, 40)
    glyph("address_icon_bussiness@2x.png", briefcase, GREEN, 40)
    glyph("address_icon_common@2x.png", star, GREEN, 40)
    car_side("vip_car_normal@2x.png", 0)
    car_side("vip_car_bussiness@2x.png", 1)
    car_side("vip_car_luxury@2x.png", 2)


if __name__ == "__main__":
    main()
