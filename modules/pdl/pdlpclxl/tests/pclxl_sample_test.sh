#!/bin/sh
# The PCL XL module through the whole path, as the main job runs it: the main job's machine
# (scripts/sample-printers.sh), the sample document and the letter printed to PCL XL on both
# sample printers with scripts/print-sample.sh, every job read and every page rendered by the
# test-side reader; each drawing page compared block by block with Ghostscript's rendering of
# the same page printed to PDF. Text is drawn by the text writer, so the text-only first page
# of the sample is checked only for reading and rendering.
#
#   pclxl_sample_test.sh <build folder>
set -eu
BUILD=$(realpath "$1")
SOURCE=$(cd "$(dirname "$0")/../../../.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/pclxl_sample_test.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export BUILD_DIR="$BUILD" OUT_DIR="$WORK"
unset ZO_DEBUG ZO_TEST_RECORD_PASSTHROUGH ZO_USER ZO_ADMIN 2>/dev/null || true

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$SOURCE/scripts/sample-printers.sh" >"$WORK/setup.log" 2>&1 || { cat "$WORK/setup.log" >&2; exit 1; }

# Blocks of 20 pixels at 100 dpi; a block is off when its mean grey differs by more than 40
# levels. A drawing page may have at most 2 % of its blocks off (the page title is text).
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
    [ "$document" = sample ] || continue
    "$SOURCE/scripts/print-sample.sh" --printer "$printer" --language pdf --document "$document" >"$WORK/pdf.log" 2>&1 ||
      { cat "$WORK/pdf.log" >&2; fail "$printer: the PDF reference did not print"; continue; }
    for page in 2 3; do
      figures=$("$BUILD/bin/pclxlrender" --compare "$WORK/pages/$printer-pclxl-page-$page.png" \
        "$WORK/pages/$printer-page-$page.png" "$block" "$limit")
      set -- $figures
      echo "$printer page $page: $figures"
      [ $(($4 * 100)) -le $(($2 * most_percent)) ] || fail "$printer page $page differs from the PDF rendering: $figures"
    done
  done
done
[ "$failures" = 0 ] || exit 1
echo "PCL XL sample jobs read, rendered and matched"
