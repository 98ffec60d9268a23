#!/bin/sh
# Prints a sample document to a sample printer of the main job's machine in an output
# language, then renders each page of the result to PNG with Ghostscript and prints where
# the files are.
#
#   scripts/print-sample.sh [--printer M420DN] [--language pdf] [--document sample|letter] [--pages n]
#
# The machine is the one scripts/sample-printers.sh made ($OUT_DIR/machine, default
# build/main-job/machine). Only PDF has its module yet; the other languages of the sample
# models are refused until theirs are built.
set -eu
cd "$(dirname "$0")/.."

BUILD=${BUILD_DIR:-build}
OUT=${OUT_DIR:-$BUILD/main-job}
mkdir -p "$OUT"
OUT=$(realpath "$OUT")
MACHINE="$OUT/machine"
printer=M420DN language=pdf document=sample pages=""

usage() {
  echo "usage: $0 [--printer <name>] [--language pdf|pclxl|pcl5e|zpdl] [--document sample|letter] [--pages <n>]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage
  case "$1" in
    --printer) printer=$2 ;;
    --language) language=$2 ;;
    --document) document=$2 ;;
    --pages) pages=$2 ;;
    *) usage ;;
  esac
  shift 2
done

case "$language" in
  pdf) pdl_id=7 extension=pdf ;;
  pclxl | pcl5e | zpdl)
    echo "$0: the $language output module is not built yet: only pdf can be printed now" >&2
    exit 2 ;;
  *)
    echo "$0: unknown output language '$language' (the sample printers offer pdf, pclxl, pcl5e, zpdl)" >&2
    exit 2 ;;
esac
case "$document" in
  sample | letter) ;;
  *) echo "$0: unknown sample document '$document' (there are: sample, letter)" >&2; exit 2 ;;
esac
if [ ! -f "$MACHINE/store.db" ]; then
  echo "$0: no machine in $MACHINE: run scripts/main-job.sh (or scripts/sample-printers.sh) first" >&2
  exit 1
fi

export ZO_STORE="$MACHINE/store.db" ZO_ROOT="$MACHINE/root"
"$BUILD/bin/zoadmin" set-setup "$printer" PdlId "$pdl_id"
output="$MACHINE/root/out/$printer.$extension"
rm -f "$output"
set -- --quiet --document "$document"
[ -z "$pages" ] || set -- "$@" --pages "$pages"
"$BUILD/bin/printhost" "$@" "$printer"
if [ ! -s "$output" ]; then
  echo "$0: the printer's port wrote nothing to $output" >&2
  exit 1
fi

pngs="$OUT/pages"
mkdir -p "$pngs"
rm -f "$pngs/$printer"-page-*.png
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r100 -sOutputFile="$pngs/$printer-page-%d.png" "$output"
echo "$printer: $(realpath "$output")"
for png in "$pngs/$printer"-page-*.png; do echo "  page: $(realpath "$png")"; done
