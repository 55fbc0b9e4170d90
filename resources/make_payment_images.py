#!/usr/bin/env python3
"""Draws the payment screens' images (the payment rows' marks, the coupon and voucher marks, the
chosen-row tick, the top-up result's tick) into resources/ at scale 2, with the drawing helpers of scripts/make_resources.py.

Run again after changing a drawing; the images are committed next to this script.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from make_resources import Canvas, GREEN, WHITE  # noqa: E402

WECHAT_GREEN = (26, 173, 25, 255)
ALIPAY_BLUE = (0, 160, 233, 255)
ORANGE = (245, 150, 40, 255)
RED = (228, 60, 50, 255)
GREY = (185, 185, 185, 255)
UNION_RED = (220, 30, 40, 255)
UNION_BLUE = (0, 80, 160, 255)
UNION_GREEN = (0, 130, 110, 255)


def balance():
    # a wallet with a coin
    c = Canvas(60, 60)
    c.rounded_rect(6, 14, 54, 48, 6, ORANGE)
    c.rect(34, 24, 54, 38, (255, 205, 120, 255))
    c.circle(42, 31, 4, WHITE)
    c.png("freemoney@2x.png")


def alipay():
    c = Canvas(60, 60)
    c.rounded_rect(4, 4, 56, 56, 10, ALIPAY_BLUE)
    c.line(17, 20, 43, 20, WHITE, 4)
    c.line(30, 14, 30, 30, WHITE, 4)
    c.line(16, 30, 44, 30, WHITE, 4)
    c.line(38, 30, 18, 46, WHITE, 4)
    c.line(24, 36, 44, 46, WHITE, 4)
    c.png("iconfont_zhifubao_top@2x.png")


def wechat():
    c = Canvas(60, 60)
    c.circle(30, 30, 27, WECHAT_GREEN)
    c.circle(25, 27, 12, WHITE)
    c.circle(37, 35, 10, WHITE)
    c.circle(21, 25, 2, WECHAT_GREEN)
    c.circle(29, 25, 2, WECHAT_GREEN)
    c.circle(34, 35, 2, WECHAT_GREEN)
    c.circle(40, 35, 2, WECHAT_GREEN)
    c.png("iconfont_weixin_top@2x.png")


def unionpay():
    c = Canvas(60, 60)
    for i, colour in enumerate([UNION_RED, UNION_BLUE, UNION_GREEN]):
        x = 6 + i * 16
        for y in range(12, 48):
            shift = (48 - y) // 6
            c.rect(x + shift, y, x + shift + 18, y + 1, colour)
    c.png("iconfont_yinlian_top@2x.png")


def ticket(name, colour):
    c = Canvas(60, 60)
    c.rounded_rect(4, 14, 56, 46, 5, colour)
    c.circle(4, 30, 6, (0, 0, 0, 0))
    c.circle(56, 30, 6, (0, 0, 0, 0))
    for y in range(18, 44, 6):
        c.rect(40, y, 42, y + 3, WHITE)
    c.line(16, 24, 22, 30, WHITE, 3)
    c.line(28, 24, 22, 30, WHITE, 3)
    c.line(22, 30, 22, 38, WHITE, 3)
    c.line(16, 32, 28, 32, WHITE, 2)
    c.png(name)


def tick():
    c = Canvas(40, 40)
    c.line(6, 21, 16, 31, GREEN, 5)
    c.line(16, 31, 34, 10, GREEN, 5)
    c.png("iconfont_gou_top@2x.png")


def done():
    # the top-up result: a white tick on a green disc
    c = Canvas(100, 100)
    c.circle(50, 50, 46, GREEN)
    c.line(28, 52, 44, 68, WHITE, 8)
    c.line(44, 68, 73, 35, WHITE, 8)
    c.png("iconfontduigou@2x.png")


if __name__ == "__main__":
    balance()
    alipay()
    wechat()
    unionpay()
    ticket("banlance@2x.png", ORANGE)
    ticket("daijinjuan@2x.png", RED)
    ticket("nobanlance@2x.png", GREY)
    tick()
    done()
