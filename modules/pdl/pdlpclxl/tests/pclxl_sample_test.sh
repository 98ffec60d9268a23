#!/bin/sh
# The PCL XL module through the whole path, as the main job runs it: the main job's machine
# (scripts/sample-printers.sh), the sample document and the letter printed to PCL XL on both
# sample printers with scripts/print-sample.sh, every job read and every page rendered by the
# test-side reader; each page compared block by block with Ghostscript's rendering of the same
# page printed to PDF. (PclXLSamplePages in pclxlpages_test compares the same pages with the
# platform GDI's rendering, drawing by drawing.)
#
#   pclxl_sample_test.sh <build folder>
set -eu
SOURCE=$(cd "$(dirname "$0")/../../../.." && pwd)
. "$SOURCE/tools/tests/sample_machine.sh"

# Blocks of 20 pixels at 100 dpi; a block is off when its mean grey differs by more than 40
# levels. A page may have at most 2 % of its blocks off (Ghostscript draws glyphs of its own
# hinting and anti-aliasing, and dashes and hatches at its own scale).
block=20 limit=40 most_percent=2
for printer in M420DN C750MF; do
  for document in sample letter; do
    if ! "$SOURCE/scripts/print-sample.sh" --printer "$printer" --language pclxl --document "$document" \
      >"$WORK/pclxl.log" 2>&1; then
      cat "$WORK/pclxl.log" >&2
      fail "$printer $document: the PCL XL job did not print, read or render"
      continue
    fi
    pages=$(grep -c "  page: " "$WORK/pclxl.log")
    [ "$pages" -gt 0 ] || fail "$printer $document: no page rendered"
    "$SOURCE/scripts/print-sample.sh" --printer "$printer" --language pdf --document "$document" >"$WORK/pdf.log" 2>&1 ||
      { cat "$WORK/pdf.log" >&2; fail "$printer: the PDF reference did not print"; continue; }
    [ "$(grep -c "  page: " "$WORK/pdf.log")" = "$pages" ] || fail "$printer $document: PDF and PCL XL page counts differ"
    page=1
    while [ "$page" -le "$pages" ]; do
      figures=$("$BUILD/bin/pclxlrender" --compare "$WORK/pages/$printer-pclxl-page-$page.png" \
        "$WORK/pages/$printer-page-$page.png" "$block" "$limit")
      set -- $figures
      echo "$printer $document page $page: $figures"
      [ $(($4 * 100)) -le $(($2 * most_percent)) ] ||
        fail "$printer $document page $page differs from the PDF rendering: $figures"
      page=$((page + 1))
    done
  done
done
# Layout and copies set with zoadmin reach the stream as the page description says: the sheets
# (BeginPage), the page mode of each sheet and the copies of each (EndPage PageCopies). One
# line a case: the zoadmin options (name:value:...; they stay set for the cases after), sheets,
# an attribute every BeginPage carries ("_" for a blank), copies. A booklet on a model without
# booklet duplex is two landscape sheets of two pages each.
printer=M420DN
# The booklet is printed on both sides: the printer's duplex unit is installed for these cases.
"$BUILD/bin/zoadmin" set-setup "$printer" DuplexUnit 1 >/dev/null
while read -r options sheets mode copies; do
  mode=$(echo "$mode" | tr '_' ' ')
  set -- $(echo "$options" | tr ':' ' ')
  while [ $# -gt 0 ]; do
    "$BUILD/bin/zoadmin" set-option "$printer" "$1" "$2"
    shift 2
  done
  # Ghostscript is not asked: only the job's own pages are read.
  if ! "$SOURCE/scripts/print-sample.sh" --printer "$printer" --language pclxl --document sample \
    >"$WORK/options.log" 2>&1; then
    cat "$WORK/options.log" >&2
    fail "$options: the PCL XL job did not print, read or render"
    continue
  fi
  "$BUILD/bin/pclxlrender" --list "$WORK/$printer.pxl" >"$WORK/ops.txt"
  got_sheets=$(grep -c "^BeginPage" "$WORK/ops.txt" || true)
  [ "$got_sheets" = "$sheets" ] || fail "$options: $got_sheets sheets, expected $sheets"
  got_modes=$(grep "^BeginPage" "$WORK/ops.txt" | grep -c "$mode" || true)
  [ "$got_modes" = "$sheets" ] || fail "$options: $got_modes of $got_sheets sheets with $mode"
  got_copies=$(grep -c "^EndPage PageCopies $copies\$" "$WORK/ops.txt" || true)
  [ "$got_copies" = "$sheets" ] || fail "$options: $got_copies of $got_sheets sheets with PageCopies $copies"
done <<CASES
pages-per-sheet:1 3 SimplexPageMode 1
pages-per-sheet:2 2 SimplexPageMode 1
pages-per-sheet:4 1 SimplexPageMode 1
pages-per-sheet:1:booklet:on 2 Orientation_1 1
CASES
[ "$failures" = 0 ] || exit 1
echo "PCL XL sample jobs read, rendered and matched"
