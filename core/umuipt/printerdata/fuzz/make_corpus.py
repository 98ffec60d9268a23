#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into corpus/<target>/ beside this script.

Each seed is built here from its recipe, field by field, in the input layout its target's
header comment describes. Run it again after changing a recipe; the files are kept in the
repository so a run needs no build step. The targets over the sample models and font files
(ModelChain_fuzz, UniversalModelConverter_fuzz, DeviceFonts_fuzz) also get the build's
generated samples as seeds at run time (scripts/fuzz.sh); their seeds here are small.
"""
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
TAG = 0x4A775064  # kDevmodeRecordTag
PUBLIC_W, PUBLIC_A, PRIVATE_FULL = 220, 156, 9216
SETTINGS_SIZE, SETTINGS_VERSION = 2016, 324


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def record(rid, sub, length, version=SETTINGS_VERSION, body=b""):
    """A private record: tag, id, sub-id, version, 0, length; then body, zero-padded."""
    head = u32(TAG) + u16(rid) + u16(sub) + u16(version) + u16(0) + u32(length)
    return (head + body).ljust(length, b"\0")[:length]


def devmode(records, ansi=False, extra=None, public=None):
    """A DEVMODE of the driver's form: the public part (name, versions, sizes, fields),
    then the records, the private part zero-padded to extra bytes."""
    public = public or (PUBLIC_A if ansi else PUBLIC_W)
    chain = b"".join(records)
    extra = len(chain) if extra is None else extra
    name = b"Fuzz".ljust(32, b"\0") if ansi else "Fuzz".encode("utf-16-le").ljust(64, b"\0")
    head = name + u16(0x401) + u16(0x103) + u16(public) + u16(extra) + u32(0x1845F03)
    # orientation 1, paper 9 (A4), copies 1, print quality 600
    head += u16(1) + u16(9) + u16(0) + u16(0) + u16(100) + u16(1) + u16(7) + u16(600)
    return head.ljust(public, b"\0") + chain.ljust(extra, b"\0")[:extra]


DUPLEX_BINDING_AT = 66  # DriverSettingsFields::DuplexBinding


def settings(binding=2):
    """A settings record (1, 0) of the full size that validates: duplex binding 2 (long
    edge) or 3, every other field 0."""
    rec = bytearray(record(1, 0, SETTINGS_SIZE))
    rec[DUPLEX_BINDING_AT:DUPLEX_BINDING_AT + 2] = u16(binding)
    return bytes(rec)


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def devmode_seeds():
    full = devmode([settings(), record(50000, 0, 304)], extra=PRIVATE_FULL)
    poster_first = devmode([record(50000, 0, 304), settings()], extra=PRIVATE_FULL)
    short_last = devmode([record(50000, 0, 304), record(1, 0, 16)], extra=320)
    tiny_records = devmode([record(7, 0, 16), record(8, 0, 1), record(1, 0, 15)], extra=64)
    no_private = devmode([], extra=0)
    # Full size, the chain filled by a poster record up to a short (1, 0) at its end.
    short_at_end = devmode([record(50000, 0, PRIVATE_FULL - 32), record(1, 0, 16)], extra=PRIVATE_FULL)
    binding3 = devmode([settings(3)], extra=PRIVATE_FULL)
    return {"full-short-settings-at-end": short_at_end, "binding-3": binding3,"full": full, "poster-first": poster_first, "short-settings-last": short_last,
            "tiny-records": tiny_records, "no-private-part": no_private}


def main():
    shutil.rmtree(os.path.join(HERE, "corpus"), ignore_errors=True)
    wide = devmode_seeds()
    ansi = {
        "full": devmode([settings(), record(50000, 0, 304)], ansi=True, extra=PRIVATE_FULL),
        "claims-more": devmode([settings()], ansi=True, extra=PRIVATE_FULL)[:400],
        "short-settings-last": devmode([record(50000, 0, 304), record(1, 0, 16)], ansi=True, extra=320),
        "huge-sizes": devmode([], ansi=True, extra=0xFFFF, public=0xFFFF)[:200],
    }
    for name, dm in ansi.items():
        # delete (1, 0), then expand
        write("DevModeAnsi_fuzz", name, bytes([3]) + u16(1) + u16(0) + dm)
        write("DevModeAnsi_fuzz", name + "-store-only", bytes([0]) + u16(1) + u16(0) + dm)
    for name, dm in wide.items():
        write("DevModeMerge_fuzz", name, bytes([0x21]) + dm)
        write("DevModeSnapshot_fuzz", name, bytes([0]) + dm)
        write("DevModeSnapshot_fuzz", name + "-flat-ansi", bytes([3]) + dm)
        write("PrinterDefaultDevMode_fuzz", name, u16(2 * (PUBLIC_W + PRIVATE_FULL) - 1) + dm)
        write("UniversalAdjust_fuzz", name, u16(999) + u16(3) + bytes([1]) + u16(0x1010) + dm)
        write("SettingsValidation_fuzz", name, bytes([0]) + dm)
        write("SettingsValidation_fuzz", name + "-ansi-kind", bytes([2]) + dm)
        write("RecordWalkers_fuzz", name, bytes([0]) + u16(1) + u16(0) + dm)
        write("PrivateRecordChain_fuzz", name, bytes([0]) + u16(1) + u16(0) + dm)
    # Patches of the printer's own record: none; duplex binding 3; custom paper numbers with
    # a paper index out of range (offsets of DriverSettingsFields, see its layout header).
    write("SettingsValidation_fuzz", "own-record", bytes([4]))
    write("SettingsValidation_fuzz", "own-record-ansi-kind", bytes([6]))
    write("SettingsValidation_fuzz", "own-record-binding-3", bytes([4]) + u16(DUPLEX_BINDING_AT) + bytes([3]))
    write("DevModeSnapshot_fuzz", "empty-value", bytes([0]))
    write("DevModeSnapshot_fuzz", "head-claims-more", bytes([0]) + wide["full"][:300])
    write("PrinterDefaultDevMode_fuzz", "no-records-large-current",
          u16(2 * (PUBLIC_W + PRIVATE_FULL) - 1) + devmode([], extra=0))
    write("RecordWalkers_fuzz", "ansi-tiny", bytes([1]) + u16(8) + u16(0) +
          devmode([record(7, 0, 16), record(8, 0, 1)], ansi=True, extra=48))

    # Watermarks: a 408-byte entry is name, text (UTF-16, 40 each), text id, face (40 ANSI),
    # colour, colour name (38 UTF-16), colour id, size, style, then the rest zero.
    def mark(name, length=408):
        body = name.encode("utf-16-le").ljust(80, b"\0") + name.upper().encode("utf-16-le").ljust(80, b"\0")
        body += u32(0) + b"Arial".ljust(40, b"\0") + u32(0xC0C0C0) + b"\0" * 76 + u32(1870) + u32(72) + u32(0)
        return body.ljust(length, b"\0")[:length]

    printer300 = mark("Draft", 300) + mark("Copy", 300)
    user408 = mark("Mine") + mark("Yours")
    write("WatermarkList_fuzz", "printer-300-user-408", bytes([2, 2]) + u16(len(printer300)) + printer300 + user408)
    printer408 = mark("Draft") + mark("Confidential")
    write("WatermarkList_fuzz", "printer-408-no-user", bytes([2, 0]) + u16(len(printer408)) + printer408)
    write("WatermarkList_fuzz", "nothing-stored", bytes([0, 0, 0, 0]))

    # Version data: VS_FIXEDFILEINFO (signature 0xFEEF04BD, version 1.0), one translation
    # (0x0409, 1200), then string records; the second value holds a NUL.
    def text(table, name, value):
        n, v = name.encode("utf-16-le"), value.encode("utf-16-le")
        rec = u32(table) + u16(len(name)) + u16(len(value)) + n + b"\0\0" + v + b"\0\0"
        return rec.ljust((len(rec) + 3) & ~3, b"\0")

    fixed = u32(0xFEEF04BD) + u32(0x10000) + b"\0" * 44
    strings = [text(0x040904B0, "CompanyName", "Zembria"), text(0x040904B0, "FileDescription", "Fuzz\0Hidden"),
               text(0x040904B0, "FileVersion", "4.2.0.0"), text(0x040904E4, "ProductName", "Orlo")]
    write("VersionInfo_fuzz", "value-with-nul",
          fixed + u32(1) + u32(len(strings)) + u32(0x04B00409) + b"".join(strings))
    write("VersionInfo_fuzz", "fixed-only", fixed + u32(0) + u32(0))

    # Bitmaps: BITMAPINFOHEADER (40 bytes), colour table, rows padded to 4 bytes.
    def bitmap(width, height, bpp, colours=0, compression=0):
        table = colours or (1 << bpp if bpp <= 8 else 0)
        stride = ((width * bpp + 31) // 32) * 4
        head = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, compression, stride * abs(height), 0, 0, table, 0)
        palette = b"".join(u32(i * 0x010101) for i in range(table))
        return head + palette + bytes((i * 37) & 0xFF for i in range(stride * abs(height)))

    for bpp in (1, 4, 8, 16, 24, 32):
        write("ResourceBitmap_fuzz", "bpp%d" % bpp, bytes([0]) + bitmap(5, 3, bpp))
        write("ResourceBitmap_fuzz", "bpp%d-dib-stretched" % bpp, bytes([5]) + bitmap(5, 3, bpp))
    write("ResourceBitmap_fuzz", "top-down-mono", bytes([2]) + bitmap(9, -4, 1))

    # Printer data: type index (kTypes order), then the value.
    write("PrinterDataA_fuzz", "empty-string", bytes([0]))
    write("PrinterDataA_fuzz", "string", bytes([0]) + "Fuzz".encode("utf-16-le") + b"\0\0")
    write("PrinterDataA_fuzz", "odd-string", bytes([1]) + b"abc")
    write("PrinterDataA_fuzz", "multi", bytes([2]) + "a\0bc\0\0".encode("utf-16-le"))
    write("PrinterDataA_fuzz", "dword", bytes([4]) + u32(7))
    write("PrinterDataA_fuzz", "binary", bytes([3]) + bytes(range(16)))

    # Device capabilities: each list index asked without a DEVMODE (u8 list choice in the
    # target's order, u8 flags); the file dependencies answer no entries.
    lists = ["papers", "paper-sizes", "bins", "bin-names", "resolutions", "file-dependencies", "paper-names",
             "personalities", "media-ready", "pages-per-sheet", "media-type-names", "media-types", "output-bins"]
    for n, name in enumerate(lists):
        write("DeviceCapabilities_fuzz", name, bytes([n, 0]))
    write("DeviceCapabilities_fuzz", "papers-with-devmode", bytes([0, 1]) + wide["full"])

    # Custom paper list: u8 form (bit 0 wide) and code page choice, u32 count, the stored
    # entries (narrow: name[32], width, length, unit, selected; wide: UTF-16 name[32], the same).
    def narrow_entry(name, w, l, unit, selected=0):
        return name.encode("cp1252").ljust(32, b"\0")[:32] + u32(w) + u32(l) + u32(unit) + u32(selected)

    def wide_entry(name, w, l, unit, selected=0):
        return name.encode("utf-16-le").ljust(64, b"\0")[:64] + u32(w) + u32(l) + u32(unit) + u32(selected)

    two = narrow_entry("Card", 4000, 6000, 0) + narrow_entry("Banner", 2100, 9000, 2, 1)
    write("CustomPaperList_fuzz", "narrow-two", bytes([2]) + u32(2) + two)
    write("CustomPaperList_fuzz", "narrow-counted-beyond", bytes([2]) + u32(7) + two)
    write("CustomPaperList_fuzz", "narrow-part-entry", bytes([6]) + u32(2) + two[:70])
    write("CustomPaperList_fuzz", "narrow-unterminated", bytes([6]) + u32(1) + b"\xe4" * 32 + u32(1) * 4)
    write("CustomPaperList_fuzz", "wide-two", bytes([1]) + u32(2) + wide_entry("Th\u1ebb", 4000, 6000, 0)
          + wide_entry("Gi\u1ea5y", 1016, 1524, 2, 1))
    write("CustomPaperList_fuzz", "wide-twenty-five", bytes([1]) + u32(25) + wide_entry("W", 1, 2, 0) * 25)

    # User-box lists: u8 reader (0 the printer values, 1 a list file, 2 a CSV) and code page.
    def box_entry(number, name, user, shared):
        return (name.encode("utf-16-le").ljust(130, b"\0") + user.encode("utf-16-le").ljust(258, b"\0")
                + number.encode().ljust(5, b"\0") + bytes(17) + bytes([0, shared, 0, 0]))

    def box_file_entry(number, name, user, shared, check, password):
        return (number.encode().ljust(5, b"\0") + name.encode("cp1252").ljust(65, b"\0")
                + user.encode("cp1252").ljust(129, b"\0") + shared.ljust(2, b"\0") + check.ljust(2, b"\0")
                + password.ljust(17, b"\0"))

    boxes = box_entry("0003", "Plans", "ann", 1) + box_entry("0010", "Contracts", "bob", 0)
    write("UserBoxList_fuzz", "values-two", bytes([0]) + u32(2) + boxes)
    write("UserBoxList_fuzz", "values-counted-beyond", bytes([0]) + u32(40) + boxes)
    head = b"UBOXLIST".ljust(16, b"\0")
    write("UserBoxList_fuzz", "file-two", bytes([1]) + head + u32(2) + box_file_entry("0003", "Plans", "ann", b"1", b"0", b"pw")
          + box_file_entry("0010", "Caf\u00e9", "", b"0", b"0", b""))
    write("UserBoxList_fuzz", "file-cut", bytes([1]) + head + u32(3) + box_file_entry("0003", "a", "", b"1", b"0", b"")[:100])
    csv_head = (b"d,\r\nt,\r\n\r\n\r\nUser Boxes:,2\r\n"
                b"Box number,Box Name,Box User name,Box SHARED Check,Box PWD Check,Box PWD\r\n")
    write("UserBoxList_fuzz", "csv-two", bytes([2]) + csv_head + b"\"'7\",\"'A\"\"B\",\"'ann\",\"'1\",\"'0\",\"'pw\"\r\n"
          + b"12,b,,0,1\r\n")
    write("UserBoxList_fuzz", "csv-extra-line", bytes([2]) + csv_head + b"1,a,,0,0,\r\n2,b,,0,0,\r\n\r\n")

    # Model readers: a model list of two lines; an empty compiled file; an index of size 0.
    write("ModelListFile_fuzz", "two-lines", b"M420DN,Zembria M420DN,1\r\nC750MF,Zembria C750MF,2\r\n")
    write("ModelChain_fuzz", "empty-file", bytes(9))
    write("UniversalModelConverter_fuzz", "empty-index", u16(0))
    write("DeviceFonts_fuzz", "empty", b"")


if __name__ == "__main__":
    main()
