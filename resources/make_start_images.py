#!/usr/bin/env python3
"""Draws the start-up screens' images (the launch image, the side menu's icons and avatar, the
row arrow) into resources/ at scale 2, with the drawing helpers of scripts/make_resources.py.

Run again after changing a drawing; the images are committed next to this script.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from make_resources import Canvas, GREEN, WHITE  # noqa: E402

LIGHT_GREEN = (120, 205, 120, 255)
GREY = (170, 170, 175, 255)
LIGHT = (225, 225, 230, 255)


def arrow():
    c = Canvas(20, 40)
    c.line(6, 8, 15, 20, GREY, 2.5)
    c.line(15, 20, 6, 32, GREY, 2.5)
    c.png("next@2x.png")


def launch_image():
    c = Canvas(750, 1334)
    c.rect(0, 0, 750, 1334, GREEN)
    c.rect(0, 900, 750, 1334, LIGHT_GREEN)
    # A car on the road: body, cabin, wheels.
    c.rect(235, 560, 515, 660, WHITE)
    c.rect(300, 500, 450, 560, WHITE)
    c.circle(300, 665, 34, (40, 40, 48, 255))
    c.circle(450, 665, 34, (40, 40, 48, 255))
    c.circle(300, 665, 14, GREY)
    c.circle(450, 665, 14, GREY)
    c.rect(0, 700, 750, 712, WHITE)
    c.png("gudeimage@2x.png")


def icon(name, draw):
    c = Canvas(36, 36)
    draw(c)
    c.png(name + "@2x.png")


def recharge(c):
    c.circle(18, 18, 15, WHITE, fill=False, width=2.5)
    c.line(12, 10, 18, 17, WHITE, 2.5)
    c.line(24, 10, 18, 17, WHITE, 2.5)
    c.line(18, 17, 18, 28, WHITE, 2.5)
    c.line(12, 19, 24, 19, WHITE, 2)
    c.line(12, 24, 24, 24, WHITE, 2)


def coupon(c):
    c.rect(3, 9, 33, 27, WHITE)
    c.circle(3, 18, 4, (0, 0, 0, 0))
    c.circle(33, 18, 4, (0, 0, 0, 0))
    c.line(22, 11, 22, 25, (9, 9, 26, 255), 1.5)


def trips(c):
    for y in (9, 18, 27):
        c.circle(7, y, 2.5, WHITE)
        c.line(13, y, 31, y, WHITE, 2.5)


def mall(c):
    c.rect(6, 13, 30, 32, WHITE)
    c.circle(18, 12, 7, WHITE, fill=False, width=2.5)


def bell(c):
    c.circle(18, 16, 10, WHITE)
    c.rect(8, 16, 28, 26, WHITE)
    c.rect(5, 26, 31, 28, WHITE)
    c.circle(18, 31, 3, WHITE)


def about(c):
    c.circle(18, 18, 15, WHITE, fill=False, width=2.5)
    c.circle(18, 11, 2.5, WHITE)
    c.line(18, 16, 18, 27, WHITE, 3)


def avatar():
    c = Canvas(80, 80)
    c.circle(40, 40, 39, LIGHT)
    c.png("bguser@2x.png")
    c = Canvas(60, 60)
    c.circle(30, 20, 11, GREY)
    c.circle(30, 54, 22, GREY)
    c.rect(0, 56, 60, 60, (0, 0, 0, 0))
    c.png("people@2x.png")


def main():
    arrow()
    launch_image()
    icon("iconfont-icon02", recharge)
    icon("iconfont-youhuiquan (3)", coupon)
    icon("iconfont-jiedanjilumian", trips)
    icon("iconfont-shangcheng (2)", mall)
    icon("iconfont-lingdanghover", bell)
    icon("iconfont-guanyu (1)", about)
    avatar()


if __name__ == "__main__":
    main()
