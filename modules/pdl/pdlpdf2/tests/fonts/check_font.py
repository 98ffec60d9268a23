#!/usr/bin/env python3
# Reads a font program with fontTools, an independent sfnt reader, and prints what the font
# tests compare, one "key=value" line each. Exit code 2 when fontTools cannot read the font.
import sys

from fontTools.ttLib import TTFont


def main(path):
    try:
        font = TTFont(path, lazy=False)
        order = font.getGlyphOrder()
        tables = sorted(t.strip() for t in font.keys() if t != "GlyphOrder" and t.strip("\0"))
        print("version=" + ("OTTO" if font.sfntVersion == "OTTO" else "%08X" % int.from_bytes(
            font.sfntVersion.encode("latin-1"), "big")))
        print("tables=" + ",".join(tables))
        print("glyphs=%d" % len(order))
        if "glyf" in font:
            glyf = font["glyf"]
            filled = []
            for gid, name in enumerate(order):
                g = glyf[name]
                if g.numberOfContours != 0:
                    filled.append(str(gid))
                    if g.isComposite():
                        print("composite=%d:%s" % (gid, ",".join(str(font.getGlyphID(c.glyphName))
                                                                for c in g.components)))
            print("filled=" + ",".join(filled))
            loca = font["loca"]
            offsets = list(loca)
            print("loca_ascending=%d" % all(a <= b for a, b in zip(offsets, offsets[1:])))
        if "CFF " in font:
            cff = font["CFF "].cff
            top = cff[cff.fontNames[0]]
            print("cff_font=" + cff.fontNames[0])
            print("cff_charstrings=%d" % len(top.CharStrings))
        if "post" in font:
            print("post=%s" % font["post"].formatType)
        if "name" in font:
            recs = ["%d:%s" % (r.nameID, r.toUnicode()) for r in font["name"].names]
            print("names=" + ";".join(recs))
        if "cmap" in font:
            best = font["cmap"].getBestCmap() or {}
            print("cmap_A=%s" % (font.getGlyphID(best[0x41]) if 0x41 in best else "-"))
    except Exception as e:  # any failure to read is what the test reports
        print("error=%s: %s" % (type(e).__name__, e))
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
