#!/usr/bin/env python3
"""Writes the seeds of PdevDevMode_fuzz into corpus/ beside this script: DEVMODEs whose
private part sits at dmSize, behind an older public part, or nowhere. Each seed is built
from its recipe below."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
TAG = 0x4A775064  # private-record tag


def record(rid, length):
    return (struct.pack("<IHHHHI", TAG, rid, 0, 324, 0, length)).ljust(length, b"\0")


def devmode(public_real, dm_size, private):
    """A public part of public_real bytes (versions and sizes at 64-71) and the private
    part; dmDriverExtra makes dmSize + dmDriverExtra the whole length."""
    public = bytearray(public_real)
    total = public_real + len(private)
    struct.pack_into("<HHHH", public, 64, 0x401, 0x103, dm_size, total - dm_size)
    return bytes(public) + private


def main():
    out = os.path.join(HERE, "corpus")
    os.makedirs(out, exist_ok=True)
    chain = record(1, 2016) + record(50000, 304)
    seeds = {
        "at_dmsize": devmode(220, 220, chain),
        "after_212": devmode(212, 220, chain + b"\0" * 8),
        "after_188": devmode(188, 188, chain),
        "short_settings": devmode(220, 220, record(1, 64)),
        "no_tag": devmode(220, 220, b"\0" * 64),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
