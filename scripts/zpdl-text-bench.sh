#!/bin/sh
# The cost of text in ZPDL: the letter (text only) printed through the driver to ZPDL beside
# Ghostscript's ps2write and cairo (pdftocairo -ps) writing PostScript of the same pages from
# the driver's PDF: medians of paired runs on the given cores, on M420DN at 100 pages unless
# told otherwise (scripts/bench.py says how it measures).
#
#   scripts/zpdl-text-bench.sh [--pages 100] [--runs 5] [--cores 0] [--printers M420DN]
exec python3 "$(dirname "$0")/bench.py" --languages zpdl --document letter --printers M420DN --pages 100 "$@"
