#!/bin/sh
# The cost of printing the sample document to PCL5e through the driver on one core, beside
# Ghostscript's ljet4 device writing PCL from the PDF the driver prints of the same document,
# in one run: pages per second (CPU time), bytes per page and the driver's ratios to
# Ghostscript for each page count. Makes a fresh machine with the sample printers in
# $OUT_DIR/machine (default <build>/pcl5e-bench) and prints on M420DN at its 600 dpi.
#
#   scripts/pcl5e-bench.sh [--pages 3,30,300] [--runs 3] [--printer M420DN]
#
# Needs a build (BUILD_DIR, default build; an optimised one, as scripts/main-job.sh makes) of
# the driver, the sample models, zoadmin and printhost, and gs and taskset on the path. Not a
# test: it judges nothing, it prints figures.
set -eu
cd "$(dirname "$0")/.."

BUILD=${BUILD_DIR:-build}
OUT=${OUT_DIR:-$BUILD/pcl5e-bench}
pages=3,30,300 runs=3 printer=M420DN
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
for tool in gs taskset python3; do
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
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, one used, $(git rev-parse --short HEAD 2>/dev/null || echo '?')"

# Runs a command on core 0 "runs" times; prints the least CPU seconds (user + system) of the
# command and its children.
cpu_seconds() {
  python3 - "$runs" "$@" <<'PY'
import resource, subprocess, sys
runs, command = int(sys.argv[1]), sys.argv[2:]
best = None
for _ in range(runs):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(["taskset", "-c", "0"] + command, check=True, stdout=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    spent = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    best = spent if best is None else min(best, spent)
print(f"{best:.4f}")
PY
}

output="$MACHINE/root/out/$printer.prn"
printf '%8s  %22s  %22s  %12s\n' pages "driver pages/s  B/page" "ljet4 pages/s  B/page" "speed  size"
for n in $(echo "$pages" | tr ',' ' '); do
  "$BUILD/bin/zoadmin" set-option "$printer" language pdf >/dev/null
  "$BUILD/bin/printhost" --quiet --document sample --pages "$n" "$printer" >/dev/null
  cp "$output" "$work/sample-$n.pdf"
  "$BUILD/bin/zoadmin" set-option "$printer" language pcl5e >/dev/null
  driver=$(cpu_seconds "$BUILD/bin/printhost" --quiet --document sample --pages "$n" "$printer")
  driver_bytes=$(wc -c <"$output")
  gs_cpu=$(cpu_seconds gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ljet4 -r600 -sOutputFile="$work/gs-$n.pcl" \
    "$work/sample-$n.pdf")
  gs_bytes=$(wc -c <"$work/gs-$n.pcl")
  python3 - "$n" "$driver" "$driver_bytes" "$gs_cpu" "$gs_bytes" <<'PY'
import sys
n, d, db, g, gb = int(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5])
dr, gr = n / max(d, 1e-6), n / max(g, 1e-6)
print(f"{n:8d}  {dr:13.1f} {db / n:8.0f}  {gr:13.1f} {gb / n:8.0f}  {dr / gr:5.2f}x {db / gb:5.2f}x")
PY
done
echo "speed: the driver's pages per second over ljet4's (above 1: faster); size: its bytes per page"
echo "over ljet4's (below 1: smaller). The driver's time includes the print host's document playback."
