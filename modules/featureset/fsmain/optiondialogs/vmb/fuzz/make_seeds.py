#!/usr/bin/env python3
"""Writes the seeds of MailboxFiles_fuzz into the folder given: the first byte of each chooses
the form (0 the list file, 1 the CSV), the rest is the file."""
import os
import struct
import sys


def list_file(entries, count=None):
    head = b"VMBLIST" + bytes(9) + struct.pack("<i", len(entries) if count is None else count)
    body = b"".join(n.ljust(32, b"\0")[:32] + t.ljust(32, b"\0")[:32] for n, t in entries)
    return head + body


def csv(entries, count=None):
    lines = [b"Driver,", b"Title,", b"", b"", b"Virtual MailBoxes:," + str(len(entries) if count is None else count).encode(),
             b"Mailbox Name,Virtual Output Tray"]
    lines += [b"\"'" + n.replace(b'"', b'""') + b"\",\"'" + t + b"\"" for n, t in entries]
    return b"".join(line + b"\r\n" for line in lines)


SEEDS = {
    "list-two": b"\0" + list_file([(b"Sales", b"1-3"), (b"Desk", b"7")]),
    "list-lying-count": b"\0" + list_file([(b"Sales", b"1-3")], count=3),
    "list-empty": b"\0" + list_file([]),
    "csv-two": b"\1" + csv([(b'Sales "East"', b"1,3,5-12"), (b"Desk", b"12-")]),
    "csv-lying-count": b"\1" + csv([(b"Sales", b"1")], count=9),
    "csv-open-quote": b"\1" + csv([], count=1) + b"\"'open,\"'1\r\n",
}

if __name__ == "__main__":
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
