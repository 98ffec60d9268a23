#!/usr/bin/env python3
"""Writes the seeds of AdminListFiles_fuzz into the folder given: the first byte of each chooses
the reader (0 the code list file, 1 the code CSV, 2 the user list file, 3 the user CSV, 4 a
stored value; +0x80 the nine-digit, long-ID model), the rest is the input."""
import os
import struct
import sys


def head(count):
    return b"MGMTCODE" + bytes(8) + struct.pack("<i", count)


def code_file(entries, count=None):
    body = b"".join(c.ljust(9, b"\0") + d.ljust(33, b"\0") for c, d in entries)
    return head(len(entries) if count is None else count) + body


def user_file(entries, width=16, count=None):
    body = b"".join(i.ljust(width, b"\0") + p.ljust(64, b"\0") + n.ljust(128, b"\0") for i, p, n in entries)
    return head(len(entries) if count is None else count) + body


def csv(kind, columns, rows, count=None):
    lines = [b"Driver,", b"Title,", b"", b"", kind + b"," + str(len(rows) if count is None else count).encode(), columns]
    lines += [b",".join(b"\"'" + v.replace(b'"', b'""') + b"\"" for v in row) for row in rows]
    return b"".join(line + b"\r\n" for line in lines)


def value(entries):
    return b"".join(c.ljust(9, b"\0") + d.ljust(47, b"\0") for c, d in entries)


SEEDS = {
    "codes-two": b"\0" + code_file([(b"1234", b"Sales"), (b"7654321", b"Desk")]),
    "codes-lying-count": b"\0" + code_file([(b"1234", b"Sales")], count=3),
    "codes-csv": b"\1" + csv(b"Management Codes:", b"Description,Code", [(b'Sales "East"', b"1234"), (b"a,b", b"4321")]),
    "codes-csv-open-quote": b"\1" + csv(b"Management Codes:", b"Description,Code", [], count=1) + b"\"'open,\"'1\r\n",
    "users-file": b"\2" + user_file([(b"100", b"", b"alice")]),
    "users-file-long": b"\x82" + user_file([(b"\xc3\xa9t\xc3\xa9", b"", b"bob")], width=64),
    "users-csv": b"\3" + csv(b"User ID:", b"UserName,UserID,Password", [(b"alice", b"100", b"")]),
    "value-two": b"\x84\x02" + value([(b"12345678", b"Sales"), (b"1", b"")]),
}

if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "corpus"
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
