#!/bin/sh
# The PCL5e module through the whole path, as the main job runs it: the main job's machine
# (scripts/sample-printers.sh), the sample document and the letter printed to PCL5e on both
# sample printers with scripts/print-sample.sh, every job read and every page rendered by the
# test-side reader (each page the whole paper, the job placed as PCL5 places it), each page compared block by
# block with Ghostscript's rendering of the same page printed to PDF.
#
#   pcl5e_sample_test.sh <build folder>
set -eu
SOURCE=$(cd "$(dirname "$0")/../../../.." && pwd)
. "$SOURCE/tools/tests/sample_machine.sh"

# Blocks of 20 pixels at 100 dpi; a block is off when its mean grey differs by more than 40
# levels. A page may have at most 3 % of its blocks off: the printer is monochrome (greys and
# images dithered). The page of images and clipping may have 6 %: its images under raster
# operations are composed by the render filter.
block=20 limit=40
for printer in M420DN C750MF; do
  for document in sample letter; do
    if ! "$SOURCE/scripts/print-sample.sh" --printer "$printer" --language pcl5e --document "$document" \
      >"$WORK/pcl5e.log" 2>&1; then
      cat "$WORK/pcl5e.log" >&2
      fail "$printer $document: the PCL5e job did not print, read or render"
      continue
    fi
    pages=$(grep -c "  page: " "$WORK/pcl5e.log" || true)
    expected=3
    [ "$document" = sample ] || expected=1
    [ "$pages" = "$expected" ] || fail "$printer $document: $pages pages rendered, expected $expected"
    "$SOURCE/scripts/print-sample.sh" --printer "$printer" --language pdf --document "$document" >"$WORK/pdf.log" 2>&1 ||
      { cat "$WORK/pdf.log" >&2; fail "$printer $document: the PDF reference did not print"; continue; }
    page=1
    while [ "$page" -le "$expected" ]; do
      most_percent=3
      [ "$document" = sample ] && [ "$page" = 3 ] && most_percent=6
      figures=$("$BUILD/bin/pclxlrender" --compare "$WORK/pages/$printer-pcl5e-page-$page.png" \
        "$WORK/pages/$printer-page-$page.png" "$block" "$limit")
      set -- $figures
      echo "$printer $document page $page: $figures"
      [ $(($4 * 100)) -le $(($2 * most_percent)) ] ||
        fail "$printer $document page $page differs from the PDF rendering: $figures"
      page=$((page + 1))
    done
  done
done
[ "$failures" = 0 ] || exit 1
echo "PCL5e sample jobs read, rendered and matched"
