#!/bin/sh
# The cost of printing the sample document to PCL XL through the driver, beside Ghostscript's
# PCL XL devices writing the same pages from the driver's PDF of the same document, in one run
# on one core: pages per second (by wall time and by CPU time) and bytes per page, then the
# driver's ratios to Ghostscript. The grey model M420DN is measured beside pxlmono, the colour
# model C750MF beside pxlcolor, both at 600 dpi. Every program runs pinned to one core
# (taskset); each figure is the best of the runs. Makes a fresh machine with the sample
# printers in $OUT_DIR/machine (default <build>/pclxl-bench).
#
#   scripts/pclxl-bench.sh [--pages 300] [--runs 3] [--core 0]
#
# Needs a build (BUILD_DIR, default build) of the driver, the sample models, zoadmin and
# printhost, and gs, taskset and /usr/bin/time. Not a test: it judges nothing, it prints
# figures.
set -eu
cd "$(dirname "$0")/.."

BUILD=${BUILD_DIR:-build}
OUT=${OUT_DIR:-$BUILD/pclxl-bench}
pages=300 runs=3 core=0
usage() {
  echo "usage: $0 [--pages n] [--runs n] [--core n]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage
  case "$2" in "" | *[!0-9]*) usage ;; esac
  case "$1" in
    --pages) pages=$2 ;;
    --runs) runs=$2 ;;
    --core) core=$2 ;;
    *) usage ;;
  esac
  shift 2
done
[ "$pages" -gt 0 ] && [ "$runs" -gt 0 ] || usage
for tool in gs taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is not installed" >&2; exit 1; }
done
for program in "$BUILD/bin/printhost" "$BUILD/bin/zoadmin"; do
  [ -x "$program" ] || { echo "$0: $program is not built" >&2; exit 1; }
done

mkdir -p "$OUT"
OUT=$(realpath "$OUT")
BUILD_DIR=$BUILD OUT_DIR=$OUT scripts/sample-printers.sh >/dev/null
MACHINE="$OUT/machine"
export ZO_STORE="$MACHINE/store.db" ZO_ROOT="$MACHINE/root"
work="$OUT/work"
rm -rf "$work"
mkdir -p "$work"

# Runs a command pinned to the core $runs times; prints the best wall and the best CPU
# (user + system) seconds.
best_of() {
  best_wall="" best_cpu=""
  i=0
  while [ "$i" -lt "$runs" ]; do
    /usr/bin/time -f "%e %U %S" -o "$work/time" taskset -c "$core" "$@" >/dev/null 2>"$work/err" ||
      { cat "$work/err" >&2; echo "$0: $1 failed" >&2; exit 1; }
    set -- "$@"
    read -r wall user sys <"$work/time"
    cpu=$(echo "$user $sys" | awk '{ printf "%.3f", $1 + $2 }')
    best_wall=$(echo "$wall ${best_wall:-$wall}" | awk '{ print ($1 < $2 ? $1 : $2) }')
    best_cpu=$(echo "$cpu ${best_cpu:-$cpu}" | awk '{ print ($1 < $2 ? $1 : $2) }')
    i=$((i + 1))
  done
  echo "$best_wall $best_cpu"
}

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), core $core of $(nproc), $(git rev-parse --short HEAD 2>/dev/null || echo '?'), gs $(gs --version)"
echo "sample document, $pages pages, best of $runs runs"
printf '%-8s %-26s %9s %9s %11s\n' printer writer "pages/s" "CPU p/s" "bytes/page"
for pair in M420DN:pxlmono C750MF:pxlcolor; do
  printer=${pair%%:*} device=${pair#*:}
  port="$MACHINE/root/out/$printer.prn"
  # The same document to PDF first: Ghostscript's input.
  "$BUILD/bin/zoadmin" set-option "$printer" language pdf >/dev/null
  "$BUILD/bin/printhost" --quiet --pages "$pages" "$printer" >/dev/null
  cp "$port" "$work/$printer.pdf"

  "$BUILD/bin/zoadmin" set-option "$printer" language pclxl >/dev/null
  set -- $(best_of "$BUILD/bin/printhost" --quiet --pages "$pages" "$printer")
  driver_wall=$1 driver_cpu=$2
  driver_bytes=$(wc -c <"$port")

  set -- $(best_of gs -q -dSAFER -dBATCH -dNOPAUSE -r600 -sDEVICE="$device" -sOutputFile="$work/$printer-gs.pxl" \
    "$work/$printer.pdf")
  gs_wall=$1 gs_cpu=$2
  gs_bytes=$(wc -c <"$work/$printer-gs.pxl")

  awk -v p="$printer" -v d="$device" -v n="$pages" -v dw="$driver_wall" -v dc="$driver_cpu" -v db="$driver_bytes" \
    -v gw="$gs_wall" -v gc="$gs_cpu" -v gb="$gs_bytes" 'BEGIN {
      printf "%-8s %-26s %9.1f %9.1f %11.0f\n", p, "driver (VZXLQX64)", n / dw, n / dc, db / n
      printf "%-8s %-26s %9.1f %9.1f %11.0f\n", p, "gs -sDEVICE=" d " (PDF)", n / gw, n / gc, gb / n
      printf "%-8s driver / gs: %.2f x the pages per second (%.2f x by CPU), %.2f x the bytes per page\n",
        p, gw / dw, gc / dc, db / gb
    }'
done
