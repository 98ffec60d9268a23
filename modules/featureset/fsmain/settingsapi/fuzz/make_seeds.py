#!/usr/bin/env python3
"""Writes the seeds of ModelReader_fuzz into the folder given (python3 make_seeds.py corpus).

The records follow the compiled model file's layout (ModelRecordLayout.h): a 12-byte head
(category, item, length, the tag "JwMd"), little-endian fields behind it."""
import os
import struct
import sys

TAG = 0x4A774D64


def record(category, item, length, fields):
    body = bytearray(length)
    struct.pack_into("<HHII", body, 0, category, item, length, TAG)
    for offset, fmt, value in fields:
        struct.pack_into(fmt, body, offset, value)
    return bytes(body)


def model(flags):
    return record(1, 0, 440, [(174, "<H", 1), (190, "<I", flags)])


def chain(finisher_number):
    return b"".join([
        model(0x2001),
        record(3, 0, 50, [(12, "<H", 100), (16, "<H", 9), (24, "<H", 2100), (26, "<H", 2970)]),
        record(4, 0, 22, [(14, "<H", 257)]),
        record(5, 0, 42, [(14, "<H", 7), (28, "<H", 4320), (32, "<H", 2970)]),
        record(6, 0, 24, [(14, "<H", 1)]),
        record(6, 1, 24, [(14, "<H", 2), (16, "<H", finisher_number), (22, "<H", 1)]),
        record(8, 0, 24, [(12, "<I", 4), (20, "<I", 2)]),
        record(16, 0, 36, [(13, "<B", 1)]),
        record(16, 1, 36, [(18, "<B", 1), (20, "<H", 2)]),
    ])


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    head = b"*LanguageLevel: \"2\"\r\n".ljust(32, b"\0")
    times = bytes(16)
    seeds = {
        "lang-head.mdx": head + times + chain(1),
        "no-head.mdx": times + chain(1),
        "finisher-past-list.mdx": times + chain(9),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
