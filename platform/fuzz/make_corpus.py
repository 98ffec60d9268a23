#!/usr/bin/env python3
"""Writes the seeds of DialogTemplate_fuzz into corpus/ beside this script: standard and
extended dialog templates with ordinal and named menus, classes and titles, fonts, items of
ordinal and named classes and creation data. Each seed is built from its recipe below."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
DS_SETFONT = 0x40
STYLE = 0x80C00000 | 0x10  # WS_POPUP | WS_CAPTION | DS_NOFAILCREATE


def text(s):
    return s.encode("utf-16-le") + b"\0\0"


def field(v):
    """An sz_Or_Ord: None, an ordinal (int) or a text (str)."""
    if v is None:
        return b"\0\0"
    if isinstance(v, int):
        return struct.pack("<HH", 0xFFFF, v)
    return text(v)


def template(extended, items, menu=None, cls=None, title="Advanced", face="MS Shell Dlg"):
    style = STYLE | (DS_SETFONT if face is not None else 0)
    if extended:
        b = struct.pack("<HHIII", 1, 0xFFFF, 0, 0, style)
    else:
        b = struct.pack("<II", style, 0)
    b += struct.pack("<Hhhhh", len(items), 0, 0, 120, 70)
    b += field(menu) + field(cls) + text(title)
    if face is not None:
        b += struct.pack("<H", 8) + (struct.pack("<HBB", 400, 0, 0) if extended else b"") + text(face)
    for n, (icls, ititle, creation) in enumerate(items):
        b += b"\0" * (-len(b) % 4)
        if extended:
            b += struct.pack("<IIIhhhhI", 0, 0, 0x50000000, 10 + 50 * n, 50, 45, 14, 1 + n)
        else:
            b += struct.pack("<IIhhhhH", 0x50000000, 0, 10 + 50 * n, 50, 45, 14, 1 + n)
        b += field(icls) + field(ititle)
        if creation:
            b += struct.pack("<H", len(creation) + (0 if extended else 2)) + creation
        else:
            b += b"\0\0"
    return b


def main():
    out = os.path.join(HERE, "corpus")
    os.makedirs(out, exist_ok=True)
    buttons = [(0x80, "OK", b""), (0x80, "Cancel", b"")]
    seeds = {
        "plain_buttons": template(False, buttons),
        "plain_named_menu_class": template(False, buttons, menu="MENU1", cls="ZoClass", face=None),
        "plain_ordinal_title_creation": template(False, [(0x82, 7, b""), ("ZoClass", "x", b"\1\2\3\4")], menu=5),
        "extended_buttons": template(True, buttons, menu=3),
        "extended_named_creation": template(True, [("#12a", "a", b"\9\8\7"), (0x81, "", b"")], menu="M"),
        "extended_no_items": template(True, [], title="", face="Tahoma"),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
