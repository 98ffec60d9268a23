#!/usr/bin/env python3
"""Writes the seeds of PrintPath_fuzz into corpus/ beside this script: the page records of the
drawing-record stream's seeds (core/umcore/fuzz/make_drawing_corpus.py: sound records and the
damaged path, clip, head and dash records), once for each output language, each preceded by
the two bytes the target takes: the language (0 PDF, 1 ZPDL, 2 PCL XL, 3 PCL5e) and the buffer
size (64 + 512 x byte). The target supplies the document record itself."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "core", "umcore", "fuzz"))
import make_drawing_corpus  # noqa: E402

LANGUAGES = ["pdf", "zpdl", "pclxl", "pcl5e"]


def main():
    out = os.path.join(HERE, "corpus")
    os.makedirs(out, exist_ok=True)
    for name, (step, records) in make_drawing_corpus.streams().items():
        for index, language in enumerate(LANGUAGES):
            with open(os.path.join(out, f"{name}_{language}"), "wb") as f:
                f.write(bytes([index, step]) + records)


if __name__ == "__main__":
    main()
