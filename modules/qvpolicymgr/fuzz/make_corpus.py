#!/usr/bin/env python3
"""Writes the seed answers of PolicyAnswers_fuzz into corpus/ (the input format is described
in PolicyAnswers_fuzz.cpp: one chunk a name, separated by 0xFF; the first byte of a chunk
picks the answer: 0 absent, 1 the bytes with their own size, 2 a size from the next four
bytes, 3 a failing result from the next byte).

Usage: make_corpus.py [folder]   (default: corpus/ beside this script)
"""
import os
import struct
import sys


def chunk(kind, body=b""):
    return bytes([kind]) + body


SEEDS = {
    "all-policies": [chunk(1, b"tok\0"), chunk(1, b"ON\0"), chunk(1, b"off\0"), chunk(1, b"PV.On\0"),
                     chunk(1, b"PV.Off\0"), chunk(1, b"PV.16.Pages\0"), chunk(1, b"DR.x.3\0"), chunk(1, b"PV.On\0"),
                     chunk(1, b"PV.On\0")],
    "absent-token": [chunk(0), chunk(1, b"ON\0")],
    "unterminated": [chunk(1, b"tok\0"), chunk(1, b"ONON")],
    "wrong-size": [chunk(1, b"tok\0"), chunk(2, struct.pack("<i", 40) + b"ON\0")],
    "negative-size": [chunk(2, struct.pack("<i", -3))],
    "failing-read": [chunk(1, b"tok\0"), chunk(1, b"ON\0"), chunk(3, b"\x00")],
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(folder, exist_ok=True)
    for name, chunks in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"\xff".join(chunks))


if __name__ == "__main__":
    main()
