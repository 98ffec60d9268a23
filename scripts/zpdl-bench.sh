#!/bin/sh
# The cost of printing the sample document to ZPDL through the driver, beside Ghostscript's
# ps2write making PostScript from the same document's PDF (printed through the driver to PDF
# first), in one run: pages per second and bytes per page of each for each page count, then
# the driver's ratios to its peer. Makes a fresh machine with the sample printers in
# $OUT_DIR/machine (default <build>/zpdl-bench) and prints on M420DN. The driver's time is the
# whole print host run (document, driver, module, port); Ghostscript's is its run over the PDF.
#
#   scripts/zpdl-bench.sh [--pages 10,100] [--runs 3] [--printer M420DN]
#
# Needs a build (BUILD_DIR, default build; an optimised one, as scripts/main-job.sh makes) of
# the driver, the sample models, zoadmin and printhost, and gs on the path. Not a test: it
# judges nothing, it prints figures.
set -eu
cd "$(dirname "$0")/.."

BUILD=${BUILD_DIR:-build}
OUT=${OUT_DIR:-$BUILD/zpdl-bench}
pages=10,100 runs=3 printer=M420DN
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || { echo "usage: $0 [--pages n,n,...] [--runs n] [--printer name]" >&2; exit 2; }
  case "$1" in
    --pages) pages=$2 ;;
    --runs) runs=$2 ;;
    --printer) printer=$2 ;;
    *) echo "usage: $0 [--pages n,n,...] [--runs n] [--printer name]" >&2; exit 2 ;;
  esac
  shift 2
done
command -v gs >/dev/null || { echo "$0: gs is not installed" >&2; exit 1; }
for program in "$BUILD/bin/printhost" "$BUILD/bin/zoadmin"; do
  [ -x "$program" ] || { echo "$0: $program is not built" >&2; exit 1; }
done

mkdir -p "$OUT"
OUT=$(realpath "$OUT")
BUILD_DIR=$BUILD OUT_DIR=$OUT scripts/sample-printers.sh >/dev/null
MACHINE="$OUT/machine"
export ZO_STORE="$MACHINE/store.db" ZO_ROOT="$MACHINE/root"
port="$MACHINE/root/out/$printer.prn"
work="$OUT/work"
rm -rf "$work"
mkdir -p "$work"

now() { date +%s%N; }
# best <command...>: the shortest wall time of $runs runs, in nanoseconds.
best() {
  shortest=
  i=0
  while [ "$i" -lt "$runs" ]; do
    t0=$(now)
    "$@" >/dev/null 2>&1 || { echo "$0: failed: $*" >&2; exit 1; }
    t1=$(now)
    t=$((t1 - t0))
    if [ -z "$shortest" ] || [ "$t" -lt "$shortest" ]; then shortest=$t; fi
    i=$((i + 1))
  done
  echo "$shortest"
}

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(git rev-parse --short HEAD 2>/dev/null || echo '?'), best of $runs runs"
printf '%6s  %-28s %10s %12s\n' pages writer 'pages/s' 'bytes/page'
for n in $(echo "$pages" | tr ',' ' '); do
  # The same document as PDF, for Ghostscript.
  "$BUILD/bin/zoadmin" set-option "$printer" language pdf >/dev/null
  "$BUILD/bin/printhost" --quiet --document sample --pages "$n" "$printer" >/dev/null
  cp "$port" "$work/sample-$n.pdf"
  # The driver to ZPDL.
  "$BUILD/bin/zoadmin" set-option "$printer" language zpdl >/dev/null
  zpdl_ns=$(best "$BUILD/bin/printhost" --quiet --document sample --pages "$n" "$printer")
  zpdl_bytes=$(wc -c <"$port")
  # Ghostscript's ps2write from the PDF.
  gs_ns=$(best gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ps2write -sOutputFile="$work/sample-$n.ps" "$work/sample-$n.pdf")
  gs_bytes=$(wc -c <"$work/sample-$n.ps")
  awk -v n="$n" -v zt="$zpdl_ns" -v zb="$zpdl_bytes" -v gt="$gs_ns" -v gb="$gs_bytes" 'BEGIN {
    zps = n / (zt / 1e9); gps = n / (gt / 1e9)
    printf "%6d  %-28s %10.1f %12.0f\n", n, "driver to ZPDL", zps, zb / n
    printf "%6d  %-28s %10.1f %12.0f\n", n, "gs ps2write from the PDF", gps, gb / n
    printf "%6d  %-28s %10.2f %12.2f\n", n, "ratio driver / gs", zps / gps, (zb / n) / (gb / n)
  }'
done
