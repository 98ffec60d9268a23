#!/bin/sh
# The README's sheet commands on the main job's machine (scripts/sample-printers.sh, which
# prints the ZO_STORE and ZO_ROOT they need): uishot writes the sheet's pages, compared with
# the references in reference/ (ZO_UPDATE_REFERENCES=1 makes them anew), or says on standard
# error why it wrote none; a missing --out folder is named before anything is shown.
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

if "$BUILD/bin/uishot" --module "$BUILD/standins/VZRcQX64.dll" --dialog 1143 --out "$WORK/missing" 2>"$WORK/err.txt"; then
  fail "a missing --out folder accepted"
fi
grep -q "uishot: the --out folder $WORK/missing does not exist" "$WORK/err.txt" ||
  fail "a missing --out folder is not named: $(cat "$WORK/err.txt")"

[ "$failures" = 0 ] || exit 1
echo "uishot: the sheets of the sample printers shown or their absence explained"
