#!/bin/sh
# The README's sheet commands on the main job's machine (scripts/sample-printers.sh, which
# prints the ZO_STORE and ZO_ROOT they need, with each printer's output language as the main
# job's last print leaves it): uishot writes the sheet's pages as the user sees them, the panel
# beside the sheet, compared with the references in reference/ (ZO_UPDATE_REFERENCES=1 makes
# them anew), or says on standard error why it wrote none; a missing --out folder is made;
# --all writes every page and every dialog its buttons open, with an index page.
#
#   uishot_sheets_test.sh <build folder>
set -eu
BUILD=$(realpath "$1")
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/uishot_sheets_test.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export BUILD_DIR="$BUILD" OUT_DIR="$WORK"
unset ZO_DEBUG ZO_STORE ZO_ROOT ZO_USER ZO_ADMIN 2>/dev/null || true

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$SOURCE/scripts/sample-printers.sh" >"$WORK/setup.log" 2>&1 || { cat "$WORK/setup.log" >&2; exit 1; }
# The machine as the setup printed it, the way a user takes it into the shell.
eval "export $(sed -n 's/^the machine: //p' "$WORK/setup.log")"
[ "$ZO_STORE" = "$WORK/machine/store.db" ] || fail "the setup names the store $ZO_STORE"
zoadmin() { "$BUILD/bin/zoadmin" "$@"; }
# The main job prints the sample in every language, PCL5e last (scripts/main-job.sh): the
# printers keep that language, which their sheets show.
for printer in M420DN C750MF; do zoadmin set-option "$printer" language pcl5e; done

ui="$ZO_ROOT/Windows/System32/spool/drivers/x64/3/VZUUQX64.dll"
mkdir "$WORK/sheets"
# Printer properties always open: the printing system's General page, then the driver's
# pages, under "<printer> Properties"; each page matches its reference picture. Printing
# preferences show the driver's pages (the Basic tab first), each matching its reference.
for printer in M420DN C750MF; do
  rm -f "$WORK/sheets"/*
  if ! "$BUILD/bin/uishot" --module "$ui" --sheet device --printer "$printer" --out "$WORK/sheets" \
    --compare "$SOURCE/tools/tests/reference" >"$WORK/out.txt" 2>"$WORK/err.txt"; then
    fail "$printer: the device sheet: $(cat "$WORK/out.txt" "$WORK/err.txt")"
  fi
  grep -q "/page-1.png$" "$WORK/out.txt" || fail "$printer: the device sheet wrote no page: $(cat "$WORK/out.txt")"
  rm -f "$WORK/sheets"/*
  if ! "$BUILD/bin/uishot" --module "$ui" --sheet document --printer "$printer" --out "$WORK/sheets" \
    --compare "$SOURCE/tools/tests/reference" >"$WORK/out.txt" 2>"$WORK/err.txt"; then
    fail "$printer: the document sheet: $(cat "$WORK/out.txt" "$WORK/err.txt")"
  fi
  grep -q "/page-1.png$" "$WORK/out.txt" || fail "$printer: the document sheet wrote no page: $(cat "$WORK/out.txt")"
done

# Printing preferences in German, Japanese and Hebrew (the machine's language): every page in
# the language's texts, matching the references of reference/<language>/.
for language in de:0x407 ja:0x411 he:0x40D; do
  for printer in M420DN C750MF; do
    rm -f "$WORK/sheets"/*
    if ! ZO_LANGID=${language#*:} "$BUILD/bin/uishot" --module "$ui" --sheet document --printer "$printer" \
      --out "$WORK/sheets" --compare "$SOURCE/tools/tests/reference/${language%%:*}" >"$WORK/out.txt" 2>"$WORK/err.txt"; then
      fail "$printer in ${language%%:*}: the document sheet: $(cat "$WORK/out.txt" "$WORK/err.txt")"
    fi
  done
done

# Without --module the sheet is the printer's own driver's, found as the printing system finds it.
rm -f "$WORK/sheets"/*
"$BUILD/bin/uishot" --sheet device --printer M420DN --out "$WORK/sheets" >"$WORK/out.txt" 2>"$WORK/err.txt" ||
  fail "the device sheet without --module: $(cat "$WORK/out.txt" "$WORK/err.txt")"
grep -q "/page-1.png$" "$WORK/out.txt" || fail "the device sheet without --module wrote no page"

# A missing --out folder is made, with the folders above it; one that cannot be (a file stands
# in its place) is named before anything is shown.
"$BUILD/bin/uishot" --module "$BUILD/standins/VZRcQX64.dll" --dialog 1143 --out "$WORK/missing/ui" \
  >"$WORK/out.txt" 2>"$WORK/err.txt" || fail "a missing --out folder: $(cat "$WORK/err.txt")"
[ -s "$WORK/missing/ui/dialog-1143.png" ] || fail "a missing --out folder got no picture: $(cat "$WORK/out.txt")"
: >"$WORK/file"
if "$BUILD/bin/uishot" --module "$BUILD/standins/VZRcQX64.dll" --dialog 1143 --out "$WORK/file/ui" 2>"$WORK/err.txt"; then
  fail "an --out folder below a file accepted"
fi
grep -q "uishot: the --out folder $WORK/file/ui cannot be made" "$WORK/err.txt" ||
  fail "an --out folder that cannot be made is not named: $(cat "$WORK/err.txt")"

# --all on one printer in one right-to-left language (the README's --all does both printers
# in English and Hebrew): every page and every dialog a page's button opens, over the sheet,
# each matching its reference, and the index page showing each picture written.
"$BUILD/bin/uishot" --all --printer C750MF --language 0x40D --out "$WORK/all" \
  --compare "$SOURCE/tools/tests/reference" >"$WORK/out.txt" 2>"$WORK/err.txt" ||
  fail "--all: $(cat "$WORK/err.txt")"
for picture in C750MF-document-page-4 C750MF-device-page-1 C750MF-document-page-1-button-1339 \
  C750MF-document-page-4-button-3018; do
  grep -qx "$WORK/all/he/$picture.png" "$WORK/out.txt" || fail "--all wrote no $picture: $(cat "$WORK/out.txt")"
done
grep -qx "$WORK/all/index.html" "$WORK/out.txt" || fail "--all wrote no index page"
sed -n 's|^'"$WORK"'/all/||p' "$WORK/out.txt" | grep -v '^index.html$' | sort >"$WORK/written.txt"
# The page read by Python's HTML parser: the pictures its img elements show.
python3 - "$WORK/all/index.html" >"$WORK/shown.txt" <<'PY' || fail "the index page does not read as HTML"
import html.parser, sys
class Images(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.sources = []
    def handle_starttag(self, tag, attrs):
        if tag == "img":
            self.sources.append(dict(attrs)["src"])
page = Images()
page.feed(open(sys.argv[1], encoding="utf-8").read())
print("\n".join(sorted(page.sources)))
PY
cmp -s "$WORK/written.txt" "$WORK/shown.txt" ||
  fail "the index page does not show the pictures written: $(diff "$WORK/written.txt" "$WORK/shown.txt")"

# --apply presses OK only after a script that did all it says: a script that fails after a
# change (4 pages per sheet on the Layout tab, then a control that is not there) cancels the
# sheet and stores nothing; the same change without the failure is stored.
zoadmin get-options M420DN >"$WORK/options.before"
printf 'page 1\nclick 1338\nselect 1128 1\n' >"$WORK/four-up.txt"
{ cat "$WORK/four-up.txt"; echo "click 99999"; } >"$WORK/four-up-failing.txt"
rm -f "$WORK/sheets"/*
if "$BUILD/bin/uishot" --sheet document --printer M420DN --script "$WORK/four-up-failing.txt" --apply \
  --out "$WORK/sheets" >"$WORK/out.txt" 2>"$WORK/err.txt"; then
  fail "a failed script's run succeeded"
fi
grep -q "four-up-failing.txt:4: click 99999: no control with that id" "$WORK/err.txt" ||
  fail "the failed action is not named: $(cat "$WORK/err.txt")"
grep -q "uishot: the script failed: the sheet was cancelled, nothing stored" "$WORK/err.txt" ||
  fail "the cancel is not said: $(cat "$WORK/err.txt")"
zoadmin get-options M420DN | cmp -s - "$WORK/options.before" ||
  fail "a failed script's changes were stored: $(zoadmin get-options M420DN | grep pages-per-sheet)"
"$BUILD/bin/uishot" --sheet document --printer M420DN --script "$WORK/four-up.txt" --apply --out "$WORK/sheets" \
  >"$WORK/out.txt" 2>"$WORK/err.txt" || fail "the script's run failed: $(cat "$WORK/err.txt")"
zoadmin get-options M420DN | grep -qx "pages-per-sheet	4" || fail "--apply stored no change: $(zoadmin get-options M420DN)"

# A printer the machine lacks is said in words, with the code.
if "$BUILD/bin/uishot" --sheet document --printer Nowhere --out "$WORK/sheets" 2>"$WORK/err.txt"; then
  fail "a printer the machine lacks accepted"
fi
grep -qx "uishot: cannot open the printer Nowhere: no such printer, or an invalid printer name (error 1801)" "$WORK/err.txt" ||
  fail "a printer the machine lacks: $(cat "$WORK/err.txt")"

# --help says how to use it, on standard output.
"$BUILD/bin/uishot" --help >"$WORK/out.txt" 2>"$WORK/err.txt" || fail "uishot --help failed: $(cat "$WORK/err.txt")"
grep -q "^usage: uishot --module" "$WORK/out.txt" && [ ! -s "$WORK/err.txt" ] ||
  fail "uishot --help: $(cat "$WORK/out.txt" "$WORK/err.txt")"

[ "$failures" = 0 ] || exit 1
echo "uishot: the sheets of the sample printers shown or their absence explained"
