#!/usr/bin/env python3
"""Writes the seeds of DrawingRecords_fuzz into corpus/ beside this script: drawing-record
streams of small documents as the PDEV writes them (a document record, then clip, fill, stroke
and property records), each preceded by the byte the target takes as the buffer size
(64 + 512 x byte). Besides sound streams, the damaged records the fuzzing of the whole print
path found: path blocks claiming more points than they hold, a chain without a last block, a
damaged clip path, a head claiming about 4 GB, and dash arrays beyond the int32 range."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MAGIC = 0x4A774864
BEGIN, CLOSE, LAST = 0x10, 0x80, 0x100


def record(rtype, body, claimed=None):
    length = 12 + len(body) if claimed is None else claimed
    out = struct.pack("<IIBBH", MAGIC, length, rtype, 0, 0) + body
    return out + b"\0" * (-len(out) % 4)


def document():
    return record(1, b"".ljust(524, b"\0"))


def block(flags, points, count=None):
    n = len(points) if count is None else count
    return struct.pack("<II", flags, n) + b"".join(struct.pack("<ii", x, y) for x, y in points)


def square(x, y, side, flags=BEGIN | CLOSE | LAST):
    return block(flags, [(x, y), (x + side, y), (x + side, y + side), (x, y + side)])


def fill_path(blocks, clip=0):
    # bounds, target -1 (the page), clip, brush 0, brush origin, curves, fill mode 2, mix
    fixed = struct.pack("<iiii", 0, 0, 2000, 2000) + struct.pack("<iiI", -1, clip, 0) + struct.pack("<ii", 0, 0)
    return record(25, fixed + struct.pack("<III", 0, 2, 0x0D0D) + blocks)


def stroke_path(blocks, dashes=b"", pen_style=0, width=1.0, width_scale=1.0):
    style_offset = 80 + len(blocks) if dashes else 0
    fixed = struct.pack("<iiii", 0, 0, 2000, 2000) + struct.pack("<iiI", -1, 0, 0) + struct.pack("<ii", 0, 0)
    fixed += struct.pack("<IIfffIII", 0, pen_style, width, width_scale, 10.0, 3, 0x0D0D, style_offset)
    return record(26, fixed + blocks + dashes)


def clip_path(clip_id, blocks):
    # id, bounds, data bytes, curves, 512, path form
    body = struct.pack("<iiiii", clip_id, 0, 0, 2000, 2000) + struct.pack("<IIII", len(blocks), 0, 512, 2)
    return record(6, body + blocks)


def longs(*values):
    return b"".join(struct.pack("<i", v) for v in values)


def floats(*values):
    return b"".join(struct.pack("<f", v) for v in values)


GEOMETRIC = 0x10000


def streams():
    """The page's records of each seed (name -> (buffer-size byte, records)), without the
    document record: the print path's target (tools/printhost/fuzz) takes them as they are."""
    line = block(BEGIN | LAST, [(100, 1200), (1900, 1200)])
    return {
        "drawing_sound": (255, clip_path(7, square(0, 0, 1600 * 16)) + fill_path(square(100, 100, 800), clip=7)
                          + stroke_path(line, longs(6, 3))),
        "drawing_split_records": (0, fill_path(square(100, 100, 800)) + stroke_path(square(200, 200, 400),
                                                                                   longs(2, 1, 1, 1))),
        # The last block claims 1000 points and holds 4.
        "drawing_count_beyond": (255, fill_path(block(BEGIN | CLOSE | LAST, [(0, 0), (10, 0), (10, 10), (0, 10)],
                                                      count=1000))),
        # A count of 2^32 - 1: PCL XL once tried to allocate 16 GB for its point list.
        "drawing_huge_count": (255, stroke_path(block(BEGIN | LAST, [(0, 0), (10, 0)], count=0xFFFFFFFF))),
        "drawing_no_last": (255, stroke_path(square(100, 100, 500, BEGIN | CLOSE) + square(700, 100, 500, BEGIN | CLOSE))),
        "drawing_clip_damaged": (255, clip_path(9, block(BEGIN | CLOSE | LAST, [(0, 0), (160, 0)], count=0x10000000))
                                 + fill_path(square(100, 100, 800), clip=9)),
        # A property record whose head claims about 4 GB.
        "drawing_huge_head": (255, record(11, struct.pack("<I", 101) + b"\1" * 16, claimed=0xF0000000)),
        # Cosmetic dashes whose pixels and scaled values leave the int32 range, and geometric
        # ones scaled by a huge width scale.
        "drawing_huge_dashes": (255, stroke_path(line, longs(0x7FFFFFFF, -0x80000000, 5))
                                + stroke_path(line, floats(3.0e38, float("nan"), 1.0), pen_style=GEOMETRIC, width=4.0,
                                              width_scale=1.0e30)),
    }


def main():
    out = os.path.join(HERE, "corpus")
    os.makedirs(out, exist_ok=True)
    for name, (step, records) in streams().items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(bytes([step]) + document() + records)


if __name__ == "__main__":
    main()
