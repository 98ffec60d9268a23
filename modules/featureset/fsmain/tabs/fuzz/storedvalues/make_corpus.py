#!/usr/bin/env python3
"""Writes the seeds of SheetStoredValues_fuzz into corpus/ (the input format is described in
SheetStoredValues_fuzz.cpp; the names are its kNames table, read from the source, so a seed
names a value by its place in the table). Each seed opens one sheet, so that the fuzz smoke
stays short: a seed plants one hostile form under every name at once, and the seeds together
give each name every form (the values read before the sheet has pages apart) (empty, one byte, wrong type, cut, lengthened, huge, all bits set,
without its terminator and of odd UTF-16 length), in both printers' document and device sheets.

Usage: make_corpus.py [folder]   (default: corpus/ beside this script)
"""
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Header bit 0: the colour printer; bit 1: the device sheet; bit 2: press a push button; bit 3:
# a standard user's sheet.
COLOUR, DEVICE, PRESS, STANDARD = 1, 2, 4, 8
# Form: store in bits 0-1 (3: the name's own), shape in bits 2-4, type in bits 5-7.
OWN = 3
AS_GIVEN, EMPTY, ONE_BYTE, CUT, LONGER, HUGE, OVERLAID, OPEN_ENDED = range(8)
REG_NONE, REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ, REG_QWORD, REG_DWORD_BE = range(8)


def names():
    source = open(os.path.join(HERE, "SheetStoredValues_fuzz.cpp"), encoding="utf-8").read()
    table = source[source.index("constexpr Name kNames[] = {"):]
    table = table[:table.index("};")]
    return [(m.group(1), m.group(2)) for m in re.finditer(r'\{"((?:[^"\\]|\\.)*)", k\w+, Kind::(\w+), \d+\}', table)]


# The values read before the sheet has pages: the module records, the setup data and the values
# that choose the sheet's form. A hostile one of them leaves a sheet without pages (or none), so
# their seeds are apart from those of the values the pages read.
STRUCTURAL = re.compile(r"^(FeatureSet\d|PDL\d|Render\d|Setup|Debug|QvTabOptions|QvQPDefault|UniversalDriverInstalled|"
                        r"UniversalMDXFile)$")


def entry(index, shape, type_, body=b"", store=OWN):
    return bytes([index, store | shape << 2 | type_ << 5]) + struct.pack("<H", len(body)) + body


def utf16(text):
    return text.encode("utf-16-le")


def seed(header, page, button, per_name, structural=False):
    out = bytes([header, page, button])
    for index, (name, kind) in enumerate(names()):
        if bool(STRUCTURAL.match(name)) == structural:
            out += per_name(index, kind)
    return out


SEEDS = {
    # The values read before the pages: absent records, records one byte short or without their
    # terminating zeros, record fields and flags with every bit set.
    "modules-empty": seed(0, 0, 0, lambda i, k: entry(i, EMPTY, REG_BINARY), True),
    "modules-cut": seed(COLOUR | DEVICE, 0, 0, lambda i, k: entry(i, CUT, REG_BINARY), True),
    "modules-open-ended": seed(COLOUR, 0, 0, lambda i, k: entry(i, OPEN_ENDED, REG_BINARY, b"Z"), True),
    "modules-all-bits": seed(DEVICE, 0, 0, lambda i, k: entry(i, OVERLAID, REG_BINARY, b"\xff" * 8), True),
    # The values the pages and their dialogs read, the sheet's own values left as they are:
    # No bytes under any name, as either type a reader might expect.
    "empty": seed(0, 0, 0, lambda i, k: entry(i, EMPTY, REG_BINARY if k == "Record" else REG_DWORD)),
    # One byte where a number, a text or a record is read.
    "one-byte": seed(COLOUR | STANDARD, 0, 0, lambda i, k: entry(i, ONE_BYTE, REG_DWORD if k == "Dword" else REG_BINARY, b"\x01")),
    # Numbers stored as texts, texts as numbers, records as texts.
    "wrong-type": seed(DEVICE | STANDARD, 0, 0, lambda i, k: entry(
        i, AS_GIVEN, REG_DWORD if k == "Text" else REG_SZ,
        struct.pack("<I", 7) if k == "Text" else utf16("1\0"))),
    # Texts and records without their terminating zeros, one odd byte behind: odd UTF-16 lengths.
    "open-ended": seed(STANDARD, 0, 0, lambda i, k: entry(i, OPEN_ENDED, REG_SZ if k == "Text" else REG_BINARY, b"Z")),
    # The well-formed value one byte short, with the Layout page's push button pressed.
    "cut": seed(STANDARD | PRESS, 1, 0, lambda i, k: entry(i, CUT, REG_DWORD if k == "Dword" else REG_BINARY)),
    # The well-formed value with five bytes more.
    "longer": seed(COLOUR | PRESS, 1, 0, lambda i, k: entry(i, LONGER, REG_BINARY, b"\x05\x04\x03\x02\x01")),
    # 64 KiB of 0x0A under every name.
    "huge": seed(COLOUR | STANDARD, 0, 0, lambda i, k: entry(i, HUGE, REG_BINARY, b"\x0a")),
    # Counts, sizes and the first bytes of records with every bit set.
    "all-bits": seed(COLOUR, 0, 0, lambda i, k: entry(i, OVERLAID, REG_DWORD if k == "Dword" else REG_BINARY,
                                                       b"\xff\xff\xff\xff")),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "corpus")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
