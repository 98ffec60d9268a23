#!/bin/sh
# The PCL5e print path's cost beside Ghostscript's ljet4 at 600 dpi writing the same pages from
# the driver's PDF, reading it as printed and with its blend modes made Normal: medians of
# paired runs on the given cores, on both sample printers at 1, 10, 100 and 1000 pages unless
# told otherwise (scripts/bench.py says how it measures).
#
#   scripts/pcl5e-bench.sh [--pages 1,10,100,1000] [--runs 5] [--large-runs 3] [--cores 0]
#       [--printers M420DN,C750MF]
exec python3 "$(dirname "$0")/bench.py" --languages pcl5e "$@"
