#!/usr/bin/env python3
"""Writes the seed answers of PolicyAnswers_fuzz and the settings steps of PolicySettings_fuzz
(below) into corpus/ (the input format is described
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


# PolicySettings_fuzz (see its source): steps of [id][kind: 0 get, 1 set][size, 16 bits][bytes].
def get(setting, size):
    return bytes([setting, 0]) + struct.pack("<H", size)


def put(setting, body):
    return bytes([setting, 1]) + struct.pack("<H", len(body)) + body


def utf16(text):
    return text.encode("utf-16-le") + b"\0\0"


SETTINGS_SEEDS = {
    # The port, the conflict action and Windows authentication into blocks smaller than they are.
    "settings-small-blocks": put(7, utf16("84431234567890123456")) + get(7, 2) + put(15, struct.pack("<i", 1)) +
    get(15, 2) + put(17, struct.pack("<i", 1)) + get(17, 1) + get(1, 0) + get(14, 0),
    "settings-texts": put(2, utf16("user")) + put(4, utf16("secret")) + put(6, utf16("policy.example")) +
    get(2, 6) + get(4, 130) + get(6, 4) + get(20, 8) + get(19, 2) + get(11, 644) + get(16, 3),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(folder, exist_ok=True)
    for name, chunks in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"\xff".join(chunks))
    for name, steps in SETTINGS_SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(steps)


if __name__ == "__main__":
    main()
