#!/usr/bin/env python3
"""Seeds of the model and font readers' fuzz targets from the samples a build generates
(their recipes are the readable model and font sources of the repository):
usage: fuzz_build_seeds.py <build folder> <output folder>. Each seed is shaped as its target's
input: ModelChain_fuzz takes 9 option bytes before a compiled model file,
UniversalModelConverter_fuzz a u16 index length, the index file and the model pool,
DeviceFonts_fuzz a font description file as it is. Beside each sample goes a copy with one
field damaged the way a fault once found by fuzzing needed it. The damaged-chain targets
(TicketDamagedChain_fuzz, SheetDamagedChain_fuzz) get private chains with a record of each
of the driver's kinds shorter than its layout at the end of the DEVMODE, written in the
record language of damagedchains::ChainFromBytes (printerdata/tests/support/DamagedChains.h)."""
import glob
import os
import struct
import sys


# Font description file (printerdata/DeviceFontFile.h): font entry offsets from byte 40; an
# entry's stored metrics at the entry's offset + its u32 at +4; the character-set list, 16
# bytes, behind the 184 fixed bytes of the metrics.
FDF_ENTRY_OFFSETS, FDF_ENTRY_METRICS, FDF_FIXED_METRICS, FDF_CHARSET_LIST = 40, 4, 184, 16
DEFAULT_CHARSET = 1


def list_without_end(fdf):
    if len(fdf) < FDF_ENTRY_OFFSETS + 4:
        return None
    entry = struct.unpack_from("<I", fdf, FDF_ENTRY_OFFSETS)[0]
    if entry + FDF_ENTRY_METRICS + 4 > len(fdf):
        return None
    at = entry + struct.unpack_from("<I", fdf, entry + FDF_ENTRY_METRICS)[0] + FDF_FIXED_METRICS
    if at + FDF_CHARSET_LIST > len(fdf):
        return None
    out = bytearray(fdf)
    for k in range(at, at + FDF_CHARSET_LIST):
        if out[k] == DEFAULT_CHARSET:
            out[k] = 0
    return bytes(out)


# Universal model pool (printerdata/UniversalFilesLayout.h, UniversalModelLayout.h): u32 block
# mask at 4, directory of 20-byte entries from 12 (u32 type, u16 count, ..., u32 start at
# +12); a font-file table item (type 11) holds u32 length, u16 count at 4, then 6-byte
# entries from 8 (u16 value, u32 text offset).
POOL_MASK, POOL_DIRECTORY, DIRECTORY_ENTRY, DIRECTORY_START = 4, 12, 20, 12
TYPE_FONT_FILES, TEXT_ENTRIES, TEXT_OFFSET = 11, 8, 2


def text_offset_zero(pool):
    if len(pool) < POOL_DIRECTORY:
        return None
    blocks = bin(struct.unpack_from("<I", pool, POOL_MASK)[0]).count("1")
    for i in range(blocks):
        at = POOL_DIRECTORY + DIRECTORY_ENTRY * i
        if at + DIRECTORY_ENTRY > len(pool):
            return None
        kind, count = struct.unpack_from("<IH", pool, at)
        start = struct.unpack_from("<I", pool, at + DIRECTORY_START)[0]
        item = start
        field = item + TEXT_ENTRIES + TEXT_OFFSET
        if kind == TYPE_FONT_FILES and count and field + 4 <= len(pool):
            if struct.unpack_from("<H", pool, item + 4)[0] == 0:
                return None
            out = bytearray(pool)
            struct.pack_into("<I", out, field, 0)
            return bytes(out)
    return None


# The record language of damagedchains::ChainFromBytes: four bytes a record (kind, length
# choice, u16 length) and, unless the kind's bit 7 takes the DEVMODE's own record, up to 48
# data bytes. Kinds: 0 driver settings (2016 bytes), 1 watermark (300), 2 poster (304),
# 3 security watermark (204), 4 and 5 records without a layout. The private part is 9216 bytes.
CHAIN_SETTINGS, CHAIN_WATERMARK, CHAIN_POSTER, CHAIN_SECURITY, CHAIN_OWN = 0, 1, 2, 3, 0x80
CHAIN_LAYOUT, CHAIN_GIVEN = 0, 3
SETTINGS_SIZE, PRIVATE_SIZE, POSTER_LAYOUT_DATA = 2016, 9216, 12  # the poster's +28 in its data
TICKET = (b'<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework" '
          b'xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords" '
          b'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" '
          b'xmlns:zo="http://schemas.zembria-orlo.com/printers/QvDriver/v_1_0_" version="1">'
          b'<psf:Feature name="psk:PagePoster"><psf:Option name="psk:Four"><psf:ScoredProperty name="psk:SheetsPerPage">'
          b'<psf:Value xsi:type="xsd:integer">4</psf:Value></psf:ScoredProperty></psf:Option>'
          b'<psf:Feature name="zo:PrintFormat"><psf:Option name="zo:PosterAndProof"/></psf:Feature>'
          b'<psf:Feature name="zo:CropMarks"><psf:Option name="psk:On"/></psf:Feature></psf:Feature>'
          b'<psf:ParameterInit name="zo:PagePosterOverlapEdgesSize"><psf:Value xsi:type="xsd:integer">120</psf:Value>'
          b'</psf:ParameterInit><psf:Feature name="psk:PageWatermark"><psf:Option name="psk:Text"/>'
          b'<psf:Feature name="zo:PrintOnCover"><psf:Option name="psk:On"/></psf:Feature></psf:Feature>'
          b'</psf:PrintTicket>')


def chain_record(kind, choice, length=0, data=b""):
    return struct.pack("<BBH", kind, choice, length) + data


def short_record_at_the_end(kind, length, data=b""):
    """The DEVMODE's own settings record, a second one filling the part, and a record of the
    kind of length bytes ending the private part."""
    filler = PRIVATE_SIZE - SETTINGS_SIZE - length
    return (chain_record(CHAIN_OWN | CHAIN_SETTINGS, CHAIN_LAYOUT) +
            chain_record(CHAIN_OWN | CHAIN_SETTINGS, CHAIN_GIVEN, filler) + chain_record(kind, CHAIN_GIVEN, length, data))


def damaged_chains():
    poster = bytearray(16)
    struct.pack_into("<I", poster, POSTER_LAYOUT_DATA, 0x00020002)
    yield "poster-32-at-the-end", short_record_at_the_end(CHAIN_POSTER, 32, bytes(poster))
    yield "poster-303-at-the-end", short_record_at_the_end(CHAIN_POSTER, 303, bytes(poster) + bytes(32))
    yield "watermark-24-at-the-end", short_record_at_the_end(CHAIN_WATERMARK, 24, bytes(8))
    yield "security-16-at-the-end", short_record_at_the_end(CHAIN_SECURITY, 16)
    yield "settings-short", chain_record(CHAIN_OWN | CHAIN_SETTINGS, 1) + chain_record(CHAIN_POSTER, CHAIN_LAYOUT)
    yield "every-kind-one-short", (chain_record(CHAIN_OWN | CHAIN_SETTINGS, CHAIN_LAYOUT) +
                                   b"".join(chain_record(k, 1) for k in (CHAIN_WATERMARK, CHAIN_POSTER, CHAIN_SECURITY)))


def main(build, out):
    models = os.path.join(build, "models")

    def write(target, name, data):
        os.makedirs(os.path.join(out, target), exist_ok=True)
        with open(os.path.join(out, target, name), "wb") as f:
            f.write(data)

    def read(path):
        with open(path, "rb") as f:
            return f.read()

    for path in glob.glob(os.path.join(models, "*.MDX")):
        write("ModelChain_fuzz", os.path.basename(path), bytes(9) + read(path))
    for path in glob.glob(os.path.join(models, "*.fdf")):
        write("DeviceFonts_fuzz", os.path.basename(path), read(path))
        # The same file with its first font's character-set list left without its
        # DEFAULT_CHARSET end: the converted list would be walked past its block.
        damaged = list_without_end(read(path))
        if damaged:
            write("DeviceFonts_fuzz", os.path.basename(path) + "-list-without-end", damaged)
    for index in glob.glob(os.path.join(models, "*.BIN")):
        pool = index[:-4] + ".MDU"
        if os.path.exists(pool) and os.path.getsize(index) < 0x10000:
            data = read(index)
            head = struct.pack("<H", len(data)) + data
            write("UniversalModelConverter_fuzz", os.path.basename(pool), head + read(pool))
            # The pool with the first text of its first font-file table at offset 0 (inside the
            # table's head): the text would be copied over the record's length.
            damaged = text_offset_zero(read(pool))
            if damaged:
                write("UniversalModelConverter_fuzz", os.path.basename(pool) + "-text-offset-0", head + damaged)
    # Private chains with short records: behind a ticket for the ticket reader, behind the
    # sheet target's action byte (every page visited, the poster switched on, the Layout
    # tab reset, OK) for the sheet.
    for name, chain in damaged_chains():
        write("TicketDamagedChain_fuzz", name, TICKET + b"\0" + chain)
        write("SheetDamagedChain_fuzz", name, bytes([0x0F]) + chain)
    # The PDF fonts' table readers: the installed test fonts, cut to the fuzz run's input size
    # (the cut tables exercise the damaged-font paths from the first run on).
    for path in ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                 "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                 "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"]:
        if os.path.exists(path):
            write("FontTables_fuzz", os.path.basename(path), read(path)[:20000])


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
