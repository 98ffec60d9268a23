#!/usr/bin/env python3
"""Writes the seeds of ColourList_fuzz: a 32-bit count, then stored 104-byte entries."""
import os
import struct
import sys


def entry(preset_id, stride=104):
    body = struct.pack("<iiiii", preset_id, 3, 1, 0, -30) + struct.pack("<12f", *([1.5] * 12))
    body += struct.pack("<6f", 0, 48.6667, 97.3334, 146.0001, 194.6668, 243.3335)
    return body + b"\0" * (stride - len(body))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "two": struct.pack("<I", 2) + entry(1) + entry(2),
        "short": struct.pack("<I", 5) + entry(1) + entry(2),
        "stride": struct.pack("<I", 2) + entry(1, 120) + entry(2, 120),
        "negative": struct.pack("<I", 3) + entry(7) + entry(-1) + entry(8),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name + ".bin"), "wb") as out:
            out.write(data)


main()
