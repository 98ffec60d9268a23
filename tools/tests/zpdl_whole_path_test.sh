#!/bin/sh
# ZPDL jobs through the whole path, as a user prints them: the main job's machine
# (scripts/sample-printers.sh, which installs VZPSQX64.dll on each sample printer), the
# output language and options set with zoadmin, the sample document and the letter printed by
# the print host program, and scripts/print-sample.sh cutting the PostScript-compatible
# document out of the job and rendering every page with Ghostscript. The DSC page count, the
# copies in the header comments and the sheets of a two-up job are checked in the document;
# ps2pdf and ps2ascii read every document.
#
#   zpdl_whole_path_test.sh <build folder>
set -eu
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
. "$SOURCE/tools/tests/sample_machine.sh"

# pages: the DSC pages of the printer's last document.
pages() { sed -n 's/^%%Pages: \([0-9][0-9]*\)$/\1/p' "$WORK/$1.ps" | tail -n 1; }

for printer in M420DN C750MF; do
  for document in sample letter; do
    if ! "$SOURCE/scripts/print-sample.sh" --printer "$printer" --language zpdl --document "$document" \
      >"$WORK/print.log" 2>&1; then
      cat "$WORK/print.log" >&2
      fail "$printer $document did not print or render"
      continue
    fi
    expected=3
    [ "$document" = letter ] && expected=1
    [ "$(pages "$printer")" = "$expected" ] || fail "$printer $document: $(pages "$printer") pages, $expected expected"
    head -c 14 "$WORK/$printer.ps" | grep -q '^%!PS-Adobe-3.0' || fail "$printer $document: no DSC header"
    # Other readers of PostScript take the document too: ps2pdf makes a PDF of its pages,
    # ps2ascii reads it through.
    if ! ps2pdf "$WORK/$printer.ps" "$WORK/$printer-$document.pdf" >"$WORK/ps2pdf.log" 2>&1; then
      cat "$WORK/ps2pdf.log" >&2
      fail "$printer $document: ps2pdf refused the document"
    fi
    [ "$(gs -q -dNODISPLAY -dNOSAFER -c "($WORK/$printer-$document.pdf) (r) file runpdfbegin pdfpagecount = quit" 2>/dev/null)" = "$expected" ] ||
      fail "$printer $document: the PDF of ps2pdf has not $expected pages"
    ps2ascii "$WORK/$printer.ps" "$WORK/$printer-$document.txt" >"$WORK/ps2ascii.log" 2>&1 ||
      { cat "$WORK/ps2ascii.log" >&2; fail "$printer $document: ps2ascii refused the document"; }
  done
done

# Two copies and two pages a sheet: the three pages go on two sheets (the last one half
# filled, closed at the end of the document), the copies into the header comments.
"$SOURCE/scripts/print-sample.sh" --printer M420DN --language zpdl --pages-per-sheet 2 --copies 2 \
  >"$WORK/print.log" 2>&1 || { cat "$WORK/print.log" >&2; fail "two-up job did not print"; }
[ "$(pages M420DN)" = 2 ] || fail "two-up: $(pages M420DN) sheets, 2 expected"
grep -q '^%%JwCopies: 2$' "$WORK/M420DN.ps" || fail "two-up: no JwCopies 2 in the header"

[ "$failures" = 0 ] || exit 1
echo "zpdl whole path: all checks passed"
