#!/usr/bin/env python3
"""Seeds of the model and font readers' fuzz targets from the samples a build generates
(their recipes are the readable model and font sources of the repository):
usage: fuzz_build_seeds.py <build folder> <output folder>. Each seed is shaped as its target's
input: ModelChain_fuzz takes 9 option bytes before a compiled model file,
UniversalModelConverter_fuzz a u16 index length, the index file and the model pool,
DeviceFonts_fuzz a font description file as it is."""
import glob
import os
import struct
import sys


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
    for index in glob.glob(os.path.join(models, "*.BIN")):
        pool = index[:-4] + ".MDU"
        if os.path.exists(pool) and os.path.getsize(index) < 0x10000:
            data = read(index)
            write("UniversalModelConverter_fuzz", os.path.basename(pool), struct.pack("<H", len(data)) + data + read(pool))
    # The PDF fonts' table readers: the installed test fonts, cut to the fuzz run's input size
    # (the cut tables exercise the damaged-font paths from the first run on).
    for path in ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                 "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                 "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"]:
        if os.path.exists(path):
            write("FontTables_fuzz", os.path.basename(path), read(path)[:20000])


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
