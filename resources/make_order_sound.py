#!/usr/bin/env python3
"""Writes order72830.mp3: the short two-note chime played at start-up.

The file holds 16-bit mono PCM in a RIFF/WAVE container; the name keeps the one the app looks
up. Players detect the format from the content, and the headless sound service reads the
length from the WAVE header.
"""
import math
import struct
import sys

RATE = 16000
NOTES = [(880.0, 0.18), (1318.5, 0.32)]  # A5 then E6, in seconds


def samples():
    for freq, length in NOTES:
        count = int(RATE * length)
        for i in range(count):
            t = i / RATE
            # Short attack, exponential decay: a soft bell rather than a click.
            envelope = min(1.0, i / (0.005 * RATE)) * math.exp(-5.0 * t / length)
            yield int(12000 * envelope * math.sin(2 * math.pi * freq * t))


def main(path):
    data = b"".join(struct.pack("<h", s) for s in samples())
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "order72830.mp3")
