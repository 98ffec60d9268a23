#!/usr/bin/env python3
"""Writes the seeds of WatermarkOutline_fuzz into corpus/: whole outlines and damaged ones.

An outline is a 32-bit point count n, n points of two 32-bit coordinates and n type bytes
(1 closes a figure)."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(here, exist_ok=True)


def outline(points, types, count=None):
    n = len(points) if count is None else count
    data = struct.pack("<I", n)
    for x, y in points:
        data += struct.pack("<ii", x, y)
    return data + bytes(types)


square = [(-100, -50), (100, -50), (100, 50), (-100, 50)]
seeds = {
    "square": outline(square, [0, 0, 0, 1]),
    "two-figures": outline(square + square, [0, 0, 0, 1, 0, 0, 0, 1]),
    "open-tail": outline(square + [(0, 0)], [0, 0, 0, 1, 0]),
    "count-too-large": outline(square, [0, 0, 0, 1], count=1000),
    "count-wraps": outline(square, [0, 0, 0, 1], count=0x1C71C71D),
    "short-head": b"\x04\x00",
    "empty": outline([], []),
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
