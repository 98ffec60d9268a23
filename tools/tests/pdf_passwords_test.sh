#!/bin/sh
# Secured PDF documents through the whole path, as a user makes them: the main job's machine
# (scripts/sample-printers.sh), the security level and both passwords set with zoadmin (the
# passwords on its standard input, stored sealed), the sample document printed by the print
# host program, and the file opened by qpdf, poppler, Ghostscript and MuPDF with the user and
# the owner password and refused by each with a wrong one (qpdf also without one), at each of
# the four levels (AES-256 as revision 6); the layout options set with zoadmin
# (pages per sheet, booklet) in the printed file. Then scripts/print-sample.sh on a
# secured printer: it renders every page with the password, and without it fails instead of
# reporting pages it never rendered. Last, the platform without its system libraries.
#
#   pdf_passwords_test.sh <build folder>
set -eu
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
. "$SOURCE/tools/tests/sample_machine.sh"

printer=M420DN
output="$WORK/machine/root/out/$printer.prn"
user='us(er 1'
owner='Own\er-2'
printf '%s\n' "$owner" | zoadmin set-pdf-password "$printer" owner
printf '%s\n' "$user" | zoadmin set-pdf-password "$printer" user
# The stored value holds neither password in clear, and zoadmin never shows them.
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
zoadmin get-data "$printer" Setup >"$WORK/setup.txt"
if grep -qi -e "$(hex "$user")" -e "$(hex "$owner")" "$WORK/setup.txt"; then fail "a password is stored in clear"; fi
zoadmin get-options "$printer" >"$WORK/options.txt"
grep -q "^pdf-user-password	set$" "$WORK/options.txt" || fail "get-options does not say the user password is set"
if grep -q -e 'us(er' -e 'Own' "$WORK/options.txt"; then fail "get-options shows a password"; fi

for case in "rc4-40 2" "rc4-128 3" "aes-128 4" "aes-256 6"; do
  set -- $case
  level=$1 revision=$2
  zoadmin set-option "$printer" pdf-security "$level"
  rm -f "$output"
  if ! "$BUILD/bin/printhost" --quiet "$printer" >"$WORK/host.log" 2>&1; then
    fail "$level: the print host failed: $(cat "$WORK/host.log")"
    continue
  fi
  if [ ! -s "$output" ]; then
    fail "$level: the print host reported success but the port received nothing"
    continue
  fi
  qpdf --password="$user" --show-encryption "$output" >"$WORK/encryption.txt" 2>&1 ||
    fail "$level: qpdf does not open the file with the user password: $(cat "$WORK/encryption.txt")"
  grep -q "^R = $revision$" "$WORK/encryption.txt" || fail "$level: not revision $revision: $(cat "$WORK/encryption.txt")"
  qpdf --password="$user" --check "$output" >"$WORK/check.txt" 2>&1 ||
    fail "$level: qpdf --check with the user password: $(cat "$WORK/check.txt")"
  grep -q "No syntax or stream encoding errors found" "$WORK/check.txt" || fail "$level: qpdf --check is not clean"
  qpdf --password="$user" --decrypt "$output" "$WORK/decrypted.pdf" >"$WORK/decrypt.txt" 2>&1 ||
    fail "$level: qpdf --decrypt with the user password: $(cat "$WORK/decrypt.txt")"
  qpdf --password="$owner" --check "$output" >/dev/null 2>&1 || fail "$level: the owner password does not open the file"
  # Three more readers find the document's text with either password and refuse a wrong one.
  for role in user owner; do
    if [ "$role" = user ]; then password=$user popplerflag=-upw; else password=$owner popplerflag=-opw; fi
    pdftotext "$popplerflag" "$password" "$output" - 2>/dev/null | grep -q "Sample document" ||
      fail "$level: poppler does not read the text with the $role password"
    gs -q -dSAFER -dBATCH -dNOPAUSE -dPDFSTOPONERROR -sPDFPassword="$password" -sDEVICE=txtwrite \
      -sOutputFile=- "$output" 2>/dev/null | grep -q "Sample document" ||
      fail "$level: Ghostscript does not read the text with the $role password"
    mutool draw -q -F txt -o - -p "$password" "$output" 2>/dev/null | grep -q "Sample document" ||
      fail "$level: MuPDF does not read the text with the $role password"
  done
  if pdfinfo -upw wrong "$output" >/dev/null 2>&1; then fail "$level: poppler opened it with a wrong password"; fi
  # (Ghostscript 10.0 crashes on a wrong password to a revision 6 file, as on one qpdf makes:
  # refused all the same, and with no core file left behind.)
  if (ulimit -c 0; gs -q -dSAFER -dBATCH -dNOPAUSE -dPDFSTOPONERROR -sPDFPassword=wrong -sDEVICE=txtwrite \
    -sOutputFile=- "$output") >"$WORK/gs-wrong.txt" 2>&1 || grep -q "Sample document" "$WORK/gs-wrong.txt"; then
    fail "$level: Ghostscript read it with a wrong password"
  fi
  if mutool info -p wrong "$output" >/dev/null 2>&1; then fail "$level: MuPDF opened it with a wrong password"; fi
  for wrong in "wrong" ""; do
    if qpdf --password="$wrong" --check "$output" >"$WORK/refused.txt" 2>&1; then
      fail "$level: opened with the password '$wrong'"
    fi
    grep -q "invalid password" "$WORK/refused.txt" || fail "$level: '$wrong' not refused as a password: $(cat "$WORK/refused.txt")"
  done
done

# The layout options zoadmin sets reach the driver: the three pages on one sheet, then as a
# booklet on the two sides of one folded sheet.
zoadmin set-option "$printer" pdf-security off
# The booklet is printed on both sides: the printer's duplex unit is installed for it.
zoadmin set-setup "$printer" DuplexUnit 1 >/dev/null
for case in "pages-per-sheet 4 1" "booklet on 2"; do
  set -- $case
  zoadmin set-option "$printer" "$1" "$2"
  rm -f "$output"
  "$BUILD/bin/printhost" --quiet "$printer" >"$WORK/host.log" 2>&1 || fail "$1 $2: $(cat "$WORK/host.log")"
  sides=$(qpdf --show-npages "$output" 2>&1) || true
  [ "$sides" = "$3" ] || fail "$1 $2: $sides sides, not $3"
done
zoadmin set-option "$printer" booklet off
zoadmin set-option "$printer" pages-per-sheet 1
zoadmin set-option "$printer" duplex off

# The main job's print command on the secured printer: every page rendered with the password.
"$SOURCE/scripts/print-sample.sh" --printer "$printer" --pdf-security aes-256 --user-password "$user" \
  >"$WORK/sample.txt" 2>&1 || fail "print-sample.sh with the password: $(cat "$WORK/sample.txt")"
pages=$(grep -c "^  page: " "$WORK/sample.txt" || true)
[ "$pages" = 3 ] || fail "print-sample.sh names $pages pages, not 3: $(cat "$WORK/sample.txt")"
grep "^  page: " "$WORK/sample.txt" | while read -r _ png; do
  [ -s "$png" ] || echo "FAIL: print-sample.sh names $png, which is not there" >&2
done >"$WORK/missing.txt" 2>&1
[ ! -s "$WORK/missing.txt" ] || fail "$(cat "$WORK/missing.txt")"
# Without the password the pages cannot be rendered: the command fails and names no page.
if "$SOURCE/scripts/print-sample.sh" --printer "$printer" >"$WORK/sample.txt" 2>&1; then
  fail "print-sample.sh reported success without the password: $(cat "$WORK/sample.txt")"
fi
if grep -q "page: " "$WORK/sample.txt"; then fail "print-sample.sh names pages it did not render"; fi
grep -q "does not open with the user password" "$WORK/sample.txt" || fail "no reason given: $(cat "$WORK/sample.txt")"

# The platform library alone, without the system libraries built beside it: the needed one
# (BCrypt.dll, for AES) is reported without debug output, the optional one (ClusApi.dll) is
# not reported at all. (The programs find the platform library through their run path, which
# LD_LIBRARY_PATH overrides.)
if readelf -d "$BUILD/bin/printhost" | grep -q RUNPATH; then
  mkdir -p "$WORK/bare/system"
  cp "$BUILD/lib/libplatform.so" "$WORK/bare/"
  zoadmin set-option "$printer" pdf-security aes-256
  LD_LIBRARY_PATH="$WORK/bare" "$BUILD/bin/printhost" --quiet "$printer" >"$WORK/bare.txt" 2>&1 || true
  grep -q "the system library BCrypt.dll is missing from $WORK/bare/system" "$WORK/bare.txt" ||
    fail "a missing BCrypt.dll is not reported: $(cat "$WORK/bare.txt")"
  if grep -qi "clusapi" "$WORK/bare.txt"; then fail "the optional ClusApi.dll is reported: $(cat "$WORK/bare.txt")"; fi
fi

[ "$failures" = 0 ] || exit 1
echo "secured PDF documents at four levels open with the user password and refuse a wrong one"
