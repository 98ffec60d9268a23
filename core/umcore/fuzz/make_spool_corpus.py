#!/usr/bin/env python3
"""Writes the seeds of SpoolReplay_fuzz into corpus/ beside this script: spool files as the
user driver writes them (document node, document entry, per page its node, page start,
record entries and page end; the last node linked to the file's end), each preceded by the
byte the target takes as the job entry's page count."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MAGIC = 0x4A774864


def record(rtype, body):
    length = 12 + len(body)
    return struct.pack("<IIBBH", MAGIC, length, rtype, 0, 0) + body


def paint(x):
    # bounds, target -1, clip 0, brush colour, brush origin, mix
    return record(28, struct.pack("<iiiiiiIiiI", x, x, x + 10, x + 10, -1, 0, 0x00FF00, 0, 0, 0x0D0D))


def entry(kind, data=b""):
    return struct.pack("<H6xQI4x", kind, 0, len(data)) + data


def node(index, nxt, end, region, flags):
    return struct.pack("<IIIIIIII", index, nxt & 0xFFFFFFFF, nxt >> 32, end & 0xFFFFFFFF, end >> 32,
                       region & 0xFFFFFFFF, region >> 32, flags)


def spool_file(pages, between=False):
    document = record(1, b"".ljust(524, b"\0"))
    out = bytearray(node(0, 0, 0, 0, 1)) + entry(7, document)
    nodes = [0]
    previous_end = 0
    for page in range(1, pages + 1):
        if between and page == pages:
            out += entry(6, paint(page * 3))
        at = len(out)
        prologue = 1 if at != previous_end else 0
        nodes.append(at)
        out += node(page, 0, 0, previous_end, 0)
        out += entry(5) + entry(6, paint(page)) + entry(3)
        previous_end = len(out)
        out[at:at + 32] = node(page, 0, previous_end, struct.unpack_from("<I", out, at + 20)[0], prologue)
    for i, at in enumerate(nodes):
        index, _, _, end_lo, end_hi, reg_lo, reg_hi, flags = struct.unpack_from("<IIIIIIII", out, at)
        nxt = nodes[i + 1] if i + 1 < len(nodes) else len(out)
        out[at:at + 32] = node(index, nxt, end_lo | end_hi << 32, reg_lo | reg_hi << 32, flags)
    return bytes([pages]) + bytes(out)


def main():
    out = os.path.join(HERE, "corpus")
    os.makedirs(out, exist_ok=True)
    seeds = {
        "spool_one_page": spool_file(1),
        "spool_three_pages": spool_file(3),
        "spool_prologue": spool_file(3, between=True),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
