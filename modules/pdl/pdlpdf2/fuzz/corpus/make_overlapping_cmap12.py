#!/usr/bin/env python3
"""Writes overlapping-cmap12: an sfnt file whose only table is a 'cmap' with one format-12
subtable (platform 3, encoding 10) whose groups overlap: 'A' -> glyph 50, 'A' again -> glyph
60, 'a' -> glyph 60, and the surrogates D900-D9FF -> glyphs 7-262. 'A' is the first group's,
so glyph 60's character is 'a', not 'A'; and no surrogate is ever a glyph's character."""
import os
import struct

groups = [(0x41, 0x41, 50), (0x41, 0x41, 60), (0x61, 0x61, 60), (0xD900, 0xD9FF, 7)]
sub = struct.pack(">HHIII", 12, 0, 16 + 12 * len(groups), 0, len(groups))
sub += b"".join(struct.pack(">III", *g) for g in groups)
cmap = struct.pack(">HH", 0, 1) + struct.pack(">HHI", 3, 10, 12) + sub
offset = 12 + 16
font = struct.pack(">IHHHH", 0x00010000, 1, 16, 0, 0)
font += b"cmap" + struct.pack(">III", 0, offset, len(cmap)) + cmap
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "overlapping-cmap12"), "wb") as f:
    f.write(font)
