#!/usr/bin/env python3
"""Seeds of DevModeToTicket_fuzz (see its source for the input's form): the printer's own
DEVMODE handed over whole, cut to 1000 bytes, to its public part, to 53 bytes, and with its
public size set below and above what it is. Writes corpus/devmode-*; run from anywhere."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
DEVMODE_BYTES = 9436
DM_SIZE_OFFSET = 68  # DEVMODEW.dmSize


def seed(name, colour, given, edits=()):
    data = bytes([1 if colour else 0]) + struct.pack("<H", given)
    for offset, value in edits:
        data += struct.pack("<HB", offset, value)
    with open(os.path.join(HERE, "corpus", "devmode-" + name), "wb") as out:
        out.write(data)


for colour in (False, True):
    kind = "colour" if colour else "mono"
    seed(kind + "-whole", colour, DEVMODE_BYTES)
    seed(kind + "-1000", colour, 1000)
    seed(kind + "-public", colour, 220)
    seed(kind + "-53", colour, 53)
    seed(kind + "-public-100", colour, DEVMODE_BYTES, [(DM_SIZE_OFFSET, 100), (DM_SIZE_OFFSET + 1, 0)])
    seed(kind + "-public-4000", colour, DEVMODE_BYTES, [(DM_SIZE_OFFSET, 0xA0), (DM_SIZE_OFFSET + 1, 0x0F)])
