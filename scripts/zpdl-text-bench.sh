#!/bin/sh
# The cost of text in ZPDL: the letter (text only) printed through the driver to ZPDL, in each
# of its font forms, beside Ghostscript (ps2write) and cairo (pdftocairo -ps) writing
# PostScript of the same pages from the driver's PDF file of them, in one run: seconds per
# page, bytes per page and the driver's ratio to each peer. Makes a fresh machine with the
# sample printers in $OUT_DIR/machine (default <build>/zpdl-bench) and prints on M420DN.
#
#   scripts/zpdl-text-bench.sh [--pages 100]
#
# Needs a build (BUILD_DIR, default build) of the driver, the sample models, zoadmin and
# printhost, and gs and pdftocairo on the path. Not a test: it judges nothing, it prints figures.
set -eu
cd "$(dirname "$0")/.."

BUILD=${BUILD_DIR:-build}
OUT=${OUT_DIR:-$BUILD/zpdl-bench}
pages=100
while [ $# -gt 0 ]; do
  case "$1" in
    --pages) [ $# -ge 2 ] || exit 2; pages=$2; shift 2 ;;
    *) echo "usage: $0 [--pages n]" >&2; exit 2 ;;
  esac
done
case "$pages" in "" | *[!0-9]*) echo "$0: --pages takes a number" >&2; exit 2 ;; esac
for tool in gs pdftocairo; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is not installed" >&2; exit 1; }
done
mkdir -p "$OUT"
OUT=$(realpath "$OUT")
BUILD_DIR=$BUILD OUT_DIR=$OUT scripts/sample-printers.sh >/dev/null
MACHINE="$OUT/machine"
export ZO_STORE="$MACHINE/store.db" ZO_ROOT="$MACHINE/root"
printer=M420DN
file="$MACHINE/root/out/$printer.prn"

# Seconds of wall time a command takes (its output discarded).
seconds() {
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$start $end" | awk '{ printf "%.3f", $2 - $1 }'
}
print() {
  seconds "$BUILD/bin/printhost" --quiet --document letter --pages "$pages" "$printer"
}

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(git rev-parse --short HEAD 2>/dev/null || echo '?'), letter of $pages pages"
"$BUILD/bin/zoadmin" set-option "$printer" language pdf >/dev/null
pdf_time=$(print)
cp "$file" "$OUT/letter.pdf"
gs_time=$(seconds gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ps2write -sOutputFile="$OUT/letter-gs.ps" "$OUT/letter.pdf")
cairo_time=$(seconds pdftocairo -ps "$OUT/letter.pdf" "$OUT/letter-cairo.ps")
"$BUILD/bin/zoadmin" set-option "$printer" language zpdl >/dev/null
zpdl_time=$(print)
zpdl_bytes=$(wc -c <"$file")
printf '%-32s %10s %12s\n' "writer" "s/page" "bytes/page"
printf '%-32s %10.5f %12d\n' "driver, ZPDL (Type 1)" "$(echo "$zpdl_time $pages" | awk '{ print $1 / $2 }')" $((zpdl_bytes / pages))
printf '%-32s %10.5f %12d\n' "driver, PDF (the peers' input)" "$(echo "$pdf_time $pages" | awk '{ print $1 / $2 }')" $(($(wc -c <"$OUT/letter.pdf") / pages))
printf '%-32s %10.5f %12d\n' "Ghostscript ps2write" "$(echo "$gs_time $pages" | awk '{ print $1 / $2 }')" $(($(wc -c <"$OUT/letter-gs.ps") / pages))
printf '%-32s %10.5f %12d\n' "cairo (pdftocairo -ps)" "$(echo "$cairo_time $pages" | awk '{ print $1 / $2 }')" $(($(wc -c <"$OUT/letter-cairo.ps") / pages))
echo "$zpdl_time $gs_time $cairo_time" | awk '{ printf "driver time / Ghostscript: %.2f, / cairo: %.2f\n", $1 / $2, $1 / $3 }'
echo "$zpdl_bytes $(wc -c <"$OUT/letter-gs.ps") $(wc -c <"$OUT/letter-cairo.ps")" |
  awk '{ printf "driver bytes / Ghostscript: %.2f, / cairo: %.2f\n", $1 / $2, $1 / $3 }'
