#!/usr/bin/env python3
"""Draws the trip screens' images (driver card, message bubble, called-car marker, waiting ring,
finish buttons) into resources/ at scale 2, with the drawing helpers of scripts/make_resources.py.

Run again after changing a drawing; the images are committed next to this script.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from make_resources import Canvas, GREEN, WHITE  # noqa: E402

LIGHT_GREEN = (57, 180, 74, 255)
ORANGE = (240, 156, 40, 255)
GREY = (190, 190, 190, 255)
DARK = (60, 60, 70, 255)
BUBBLE = (50, 50, 60, 235)
BLUE = (63, 140, 220, 255)


def driver_avatar():
    c = Canvas(140, 140)
    c.circle(70, 70, 70, GREY)
    c.circle(70, 55, 26, WHITE)
    c.circle(70, 130, 46, WHITE)
    c.png("driver_avatar@2x.png")


def call_button_icon():
    c = Canvas(88, 88)
    c.circle(44, 44, 43, GREEN)
    # a handset: two ear pieces joined by a bent grip
    c.line(30, 30, 58, 58, WHITE, 9)
    c.circle(28, 30, 8, WHITE)
    c.circle(58, 60, 8, WHITE)
    c.png("call_button_icon@2x.png")


def speak_button_icon():
    c = Canvas(40, 35)
    c.rect(4, 12, 14, 24, GREEN)
    for y in range(35):
        for x in range(14, 24):
            if abs(y - 17.5) <= 4 + (x - 14) * 1.2:
                c.dot(x, y, GREEN)
    c.circle(24, 17.5, 10, GREEN, fill=False, width=2.5)
    c.circle(24, 17.5, 16, GREEN, fill=False, width=2.5)
    c.png("speak_button_icon@2x.png")


def message_border():
    # A bubble with a pointer on the left; stretched right of its 30-point left cap.
    c = Canvas(120, 98)
    fill = (244, 248, 244, 255)
    edge = (200, 210, 200, 255)
    for y in range(98):
        for x in range(120):
            inside = 16 <= x <= 118 and 2 <= y <= 95
            if inside:
                c.dot(x, y, edge if (x in (16, 118) or y in (2, 95)) else fill)
    for y in range(36, 62):
        half = 13 - abs(y - 49)
        for x in range(16 - half, 17):
            c.dot(x, y, fill)
        c.dot(16 - half, y, edge)
    c.png("message_border@2x.png")


def car_bubble_half(name, left):
    # 60 points high: a dark rounded band; the right half carries the pointer at the bottom.
    c = Canvas(80, 120)
    r = 16
    for y in range(0, 104):
        for x in range(80):
            xx = x if left else 79 - x
            if xx < r and y < r and math.hypot(xx - r, y - r) > r:
                continue
            if xx < r and y > 103 - r and math.hypot(xx - r, y - (103 - r)) > r:
                continue
            c.dot(x, y, BUBBLE)
    for y in range(104, 120):
        half = 119 - y
        for x in range(80):
            xx = x if left else 79 - x
            if xx >= 80 - half * 0.9:
                c.dot(x, y, BUBBLE)
    c.png(name)


def car_annotation():
    c = Canvas(46, 38)
    c.rect(6, 12, 40, 30, BLUE)
    c.rect(12, 4, 34, 14, BLUE)
    c.rect(15, 7, 31, 13, WHITE)
    c.circle(13, 31, 5, DARK)
    c.circle(33, 31, 5, DARK)
    c.png("waiting_on_car_annotation@2x.png")


def waiting_circle():
    c = Canvas(212, 212)
    for y in range(212):
        for x in range(212):
            d = math.hypot(x + 0.5 - 106, y + 0.5 - 106)
            if 96 <= d <= 104:
                angle = (math.atan2(y + 0.5 - 106, x + 0.5 - 106) + math.pi) / (2 * math.pi)
                alpha = int(40 + 215 * angle)
                c.dot(x, y, (LIGHT_GREEN[0], LIGHT_GREEN[1], LIGHT_GREEN[2], alpha))
    c.circle(106, 8, 8, LIGHT_GREEN)
    c.png("waiting_animation_circle@2x.png")


def round_button(name, color, glyph):
    c = Canvas(144, 144)
    c.circle(72, 72, 71, color)
    glyph(c)
    c.png(name)


def tick_glyph(c):
    c.line(42, 74, 64, 96, WHITE, 10)
    c.line(64, 96, 104, 50, WHITE, 10)


def home_glyph(c):
    c.line(40, 74, 72, 44, WHITE, 8)
    c.line(72, 44, 104, 74, WHITE, 8)
    c.rect(50, 72, 94, 102, WHITE)
    c.rect(66, 84, 78, 102, ORANGE)


def main():
    driver_avatar()
    call_button_icon()
    speak_button_icon()
    message_border()
    car_bubble_half("waiting_on_car_left@2x.png", True)
    car_bubble_half("waiting_on_car_right@2x.png", False)
    car_annotation()
    waiting_circle()
    round_button("Group8@2x.png", GREEN, tick_glyph)
    round_button("GroupCopy@2x.png", ORANGE, home_glyph)


if __name__ == "__main__":
    main()
