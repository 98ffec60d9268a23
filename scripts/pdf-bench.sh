#!/bin/sh
# The cost of printing the sample document to PDF through the driver, beside Ghostscript's
# pdfwrite and cairo (pdftocairo -pdf) writing the same pages, in one run: pages per second,
# CPU and wall time per page, bytes per page and peak memory for each page count, then the
# driver's ratios to its peers. Makes a fresh machine with the sample printers in
# $OUT_DIR/machine (default <build>/pdf-bench) and prints on M420DN.
#
#   scripts/pdf-bench.sh [--pages 10,100,1000] [--runs 3] [--printer M420DN]
#
# Needs a build (BUILD_DIR, default build; an optimised one, as scripts/main-job.sh makes) of
# the driver, the sample models, zoadmin, printhost and printhost_pdf_compare, and gs and
# pdftocairo on the path. Not a test: it judges nothing, it prints figures.
set -eu
cd "$(dirname "$0")/.."

BUILD=${BUILD_DIR:-build}
OUT=${OUT_DIR:-$BUILD/pdf-bench}
pages=10,100,1000 runs=3 printer=M420DN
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
for tool in gs pdftocairo; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is not installed" >&2; exit 1; }
done
for program in "$BUILD/bin/printhost" "$BUILD/bin/printhost_pdf_compare" "$BUILD/bin/zoadmin"; do
  [ -x "$program" ] || { echo "$0: $program is not built" >&2; exit 1; }
done

mkdir -p "$OUT"
OUT=$(realpath "$OUT")
BUILD_DIR=$BUILD OUT_DIR=$OUT scripts/sample-printers.sh >/dev/null
MACHINE="$OUT/machine"
export ZO_STORE="$MACHINE/store.db" ZO_ROOT="$MACHINE/root"
"$BUILD/bin/zoadmin" set-option "$printer" language pdf >/dev/null
work="$OUT/work"
rm -rf "$work"
mkdir -p "$work"
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(git rev-parse --short HEAD 2>/dev/null || echo '?')"
"$BUILD/bin/printhost_pdf_compare" --printhost "$BUILD/bin/printhost" --printer "$printer" \
  --output "$MACHINE/root/out/$printer.prn" --pages "$pages" --runs "$runs" --work "$work"
