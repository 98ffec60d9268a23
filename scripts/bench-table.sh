#!/bin/sh
# The whole table of the print paths' costs: every output language on both sample printers at
# 1, 10, 100 and 1000 pages beside its peers (scripts/bench.py), the eight tasks shared among
# the given cores. With four cores it takes about twenty minutes (21 on a machine running 30
# processes on 15 cores).
#
#   scripts/bench-table.sh [--cores 0-3] [--runs 5] [--large-runs 3]
exec python3 "$(dirname "$0")/bench.py" --languages pdf,pclxl,pcl5e,zpdl --printers M420DN,C750MF \
  --pages 1,10,100,1000 "$@"
