#!/usr/bin/env python3
"""Writes the seeds of ProfileExport_fuzz into corpus/: whole export files and damaged ones.

A file is a 144-byte header ("QVP\\0", driver version, language, i16 count, model) and per
profile a 700-byte entry header (name, icon, colour, comment, four block lengths, model) with
its scalar, blob, item and setup blocks; an item record is a 268-byte head (name, type, size)
and its data."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(here, exist_ok=True)


def header(count):
    return b"QVP\0" + bytes(4) + struct.pack("<HHhH", 0x0100, 9, count, 0) + b"M420DN".ljust(128, b"\0")


def item(name, data, type_=3):
    return name.encode().ljust(260, b"\0") + struct.pack("<II", type_, len(data)) + data


def entry(name, scalars=b"", blobs=b"", items=b"", setup=None, lengths=None):
    setup = item("_Setup", b"") if setup is None else setup
    blocks = [scalars, blobs, items, setup]
    lens = lengths or [len(b) for b in blocks]
    head = name.encode().ljust(32, b"\0") + struct.pack("<iI", 0, 0) + b"comment".ljust(512, b"\0")
    head += struct.pack("<IIIII", 0, *lens) + b"M420DN".ljust(128, b"\0")
    return head + b"".join(blocks)


poster = struct.pack("<IHHHHI", 0x4A775064, 50000, 0, 324, 0, 304) + struct.pack("<iiiI", 0, 0, 0, 0x00020002)
poster += bytes(4) + b"1-3".ljust(260, b"\0") + struct.pack("<II", 0, 4)
seeds = {
    "empty": header(0),
    "one": header(1) + entry("Duplex", struct.pack("<II", 15, 2) + struct.pack("<II", 7, 9),
                             struct.pack("<II", 19, 6) + "A5\0".encode("utf-16-le"),
                             item("JwCPSCount", struct.pack("<I", 1), 4)),
    "poster": header(1) + entry("Poster", blobs=struct.pack("<II", 201, len(poster)) + poster),
    "printer-value": header(1) + entry("Bad", items=item("FeatureSet3", bytes(160))),
    "count-lies": header(3) + entry("One"),
    "length-past-end": header(1) + entry("Cut", lengths=[8, 0, 0, 0]),
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
