#!/bin/sh
# Prints a sample document to a sample printer of the main job's machine in an output
# language, then renders each page of the result to PNG (PDF and ZPDL with Ghostscript, PCL XL
# and PCL5e with the test-side readers pclxlrender and pcl5erender, which also check the whole
# job) and prints where the files are. Fails (exit 1) when the printer's port received nothing
# or when a page of the file did not render; exits with 2, naming the option, on a wrong one.
#
#   scripts/print-sample.sh [--printer M420DN] [--language pdf] [--document sample|letter] [--pages n]
#       [--pages-per-sheet 1|2|4|6|9|12|16|25] [--booklet on|off] [--duplex off|long-edge|short-edge]
#       [--copies n] [--pdf-security off|rc4-40|rc4-128|aes-128|aes-256]
#       [--user-password <text>] [--owner-password <text>]
#
# Every option is checked before anything is changed or printed; a wrong one, one given twice
# and options that do not go together (a booklet with other pages per sheet than 2 or with
# duplex off) are named and the command exits with 2. The job options (pages per sheet, booklet, duplex, copies) are this
# print's only: the print host sets them in the job's DEVMODE through the driver, and the
# printer's own settings stay as they are (zoadmin set-option changes those). The output
# language, the PDF security level and the passwords have no place in a job's DEVMODE: they
# are the printer's setup data, set with zoadmin and kept for its later jobs (the language is
# set on every print; scripts/sample-printers.sh --fresh makes the printers anew). The passwords
# reach zoadmin on its standard input, never on zoadmin's command line (this script's own
# command line shows them to the machine's process list); an empty text removes one. A secured
# file is rendered with its user password: give --user-password again when the printer
# already has one.
#
# The machine is the one scripts/sample-printers.sh made ($OUT_DIR/machine, default
# build/main-job/machine). The sample printers offer PDF, ZPDL, PCL XL and PCL5e. The printer
# prints to a sample file port "<name>_FILE:" that writes C:\out\<name>.prn (as
# scripts/sample-printers.sh makes one per model), the last job whatever its language; right
# after the print this command keeps the job in a file of its language beside the machine:
# $OUT/<printer>.pdf,
# $OUT/<printer>.ps (the PostScript-compatible document cut out of a ZPDL job's envelope),
# $OUT/<printer>.pxl or $OUT/<printer>.pcl, which a later print in another language leaves
# alone.
set -eu
# What it writes (the job kept in a file of its language, the pages rendered from it) is the
# owner's only, as the job's own output file is: a job may carry its passwords and codes.
umask 077
cd "$(dirname "$0")/.."

BUILD=${BUILD_DIR:-build}
OUT=${OUT_DIR:-$BUILD/main-job}
printer=M420DN language=pdf document=sample
user_password="" owner_password="" user_given=no owner_given=no

usage() {
  echo "usage: $0 [--printer <name>] [--language pdf|pclxl|pcl5e|zpdl] [--document sample|letter] [--pages <n>]" >&2
  echo "    [--pages-per-sheet <n>] [--booklet on|off] [--duplex off|long-edge|short-edge] [--copies <n>]" >&2
  echo "    [--pdf-security off|rc4-40|rc4-128|aes-128|aes-256] [--user-password <text>] [--owner-password <text>]" >&2
  exit 2
}
refuse() {
  echo "$0: $*" >&2
  exit 2
}
host_args="" pdf_security="" seen=""
while [ $# -gt 0 ]; do
  case "$1" in
    --printer | --language | --document | --pages | --pages-per-sheet | --booklet | --duplex | --copies | \
      --pdf-security | --user-password | --owner-password) ;;
    *) echo "$0: unknown option '$1'" >&2; usage ;;
  esac
  [ $# -ge 2 ] || refuse "$1 needs a value"
  # An option given twice is refused: which of the two was meant cannot be known.
  case " $seen " in
    *" $1 "*) refuse "$1 is given twice: give it once" ;;
  esac
  seen="$seen $1"
  case "$1" in
    --printer) printer=$2 ;;
    --language) language=$2 ;;
    --document) document=$2 ;;
    --pages | --pages-per-sheet | --booklet | --duplex | --copies)
      case "$2" in
        "" | *[!A-Za-z0-9-]*) refuse "$1 takes a plain value, not '$2'" ;;
      esac
      host_args="$host_args $1 $2" ;;
    --pdf-security) pdf_security=$2 ;;
    --user-password) user_password=$2 user_given=yes ;;
    --owner-password) owner_password=$2 owner_given=yes ;;
  esac
  shift 2
done

case "$language" in
  pdf | zpdl | pclxl | pcl5e) ;;
  *)
    echo "$0: unknown output language '$language' (the sample printers offer pdf, pclxl, pcl5e, zpdl)" >&2
    exit 2 ;;
esac
case "$document" in
  sample | letter) ;;
  *) echo "$0: unknown sample document '$document' (there are: sample, letter)" >&2; exit 2 ;;
esac
mkdir -p "$OUT"
OUT=$(realpath "$OUT")
MACHINE="$OUT/machine"
if [ ! -f "$MACHINE/store.db" ]; then
  echo "$0: no machine in $MACHINE: run scripts/main-job.sh (or scripts/sample-printers.sh) first" >&2
  exit 1
fi

export ZO_STORE="$MACHINE/store.db" ZO_ROOT="$MACHINE/root"
zoadmin() { "$BUILD/bin/zoadmin" "$@"; }
# Everything is checked first, by the tools that take it, before anything changes.
# shellcheck disable=SC2086  # host_args holds plain words only
"$BUILD/bin/printhost" --check --document "$document" $host_args "$printer" || exit 2
# check: runs a zoadmin check, refusing with the option's name and zoadmin's reason.
check() {
  option=$1
  shift
  why=$("$@" 2>&1) || refuse "$option: $(printf '%s\n' "$why" | sed -n '1s/^zoadmin: //p')"
}
[ -z "$pdf_security" ] || check --pdf-security zoadmin check-option pdf-security "$pdf_security"
[ "$owner_given" = no ] || printf '%s\n' "$owner_password" | check --owner-password zoadmin check-pdf-password
[ "$user_given" = no ] || printf '%s\n' "$user_password" | check --user-password zoadmin check-pdf-password
if [ "$user_given" = yes ] && [ "$owner_given" = yes ] && [ -n "$user_password" ] &&
  [ "$user_password" = "$owner_password" ]; then
  refuse "--user-password and --owner-password must be different"
fi
zoadmin get-options "$printer" >/dev/null || exit 1
# The printer's port, from its line of zoadmin list-printers: a sample port "<name>_FILE:"
# whose file is C:\out\<name>.prn.
line=$(zoadmin list-printers | p="$printer" awk -F '\t' '$1 == ENVIRON["p"]')
port=$(printf '%s\n' "$line" | cut -f 3 | sed -n 's/^port=\([A-Za-z0-9-][A-Za-z0-9_-]*\)_FILE:$/\1/p')
if [ -z "$port" ]; then
  echo "$0: $printer does not print to a sample file port (<name>_FILE:, as scripts/sample-printers.sh makes them):" \
    "$(printf '%s\n' "$line" | cut -f 3)" >&2
  exit 1
fi

# The printer's settings: the passwords first (the one that is refused changes nothing).
[ "$owner_given" = no ] || printf '%s\n' "$owner_password" | zoadmin set-pdf-password "$printer" owner
[ "$user_given" = no ] || printf '%s\n' "$user_password" | zoadmin set-pdf-password "$printer" user
[ -z "$pdf_security" ] || zoadmin set-option "$printer" pdf-security "$pdf_security"
zoadmin set-option "$printer" language "$language"

output="$MACHINE/root/out/$port.prn"
rm -f "$output"
# shellcheck disable=SC2086
"$BUILD/bin/printhost" --quiet --document "$document" $host_args "$printer"
if [ ! -s "$output" ]; then
  echo "$0: the printer's port wrote nothing to $output" >&2
  exit 1
fi

if [ "$language" = zpdl ]; then
  # The document between "%!PS-Adobe-3.0" and the end-of-job byte after "%%EOF", with the
  # Tagged Binary Communications quoting undone; %%Pages in its trailer counts the pages.
  document="$OUT/$printer.ps"
  python3 - "$output" "$document" <<'PY'
import sys
job = open(sys.argv[1], "rb").read()
start = job.find(b"%!PS-Adobe-3.0")
end = job.find(b"%%EOF\n\x04", start)
if start < 0 or end < 0:
    sys.exit("no complete PostScript document in " + sys.argv[1])
quoted, out, i = job[start:end + 6], bytearray(), 0
while i < len(quoted):
    if quoted[i] == 1 and i + 1 < len(quoted):
        if quoted[i + 1] != 0x4D:
            out.append(quoted[i + 1] ^ 0x40)
        i += 2
        continue
    out.append(quoted[i])
    i += 1
open(sys.argv[2], "wb").write(out)
PY
  count=$(sed -n 's/^%%Pages: \([0-9][0-9]*\)$/\1/p' "$document" | tail -n 1)
  [ -n "$count" ] || { echo "$0: $document has no page count in its trailer" >&2; exit 1; }
  pngs="$OUT/pages"
  mkdir -p "$pngs"
  rm -f "$pngs/$printer"-zpdl-page-*.png
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r100 -sOutputFile="$pngs/$printer-zpdl-page-%d.png" "$document"
  missing=0
  page=1
  while [ "$page" -le "$count" ]; do
    [ -s "$pngs/$printer-zpdl-page-$page.png" ] || { echo "$0: page $page of $document did not render" >&2; missing=1; }
    page=$((page + 1))
  done
  [ "$missing" = 0 ] || exit 1
  echo "$printer: $document (the document of the ZPDL job)"
  page=1
  while [ "$page" -le "$count" ]; do
    echo "  page: $pngs/$printer-zpdl-page-$page.png"
    page=$((page + 1))
  done
  exit 0
fi

if [ "$language" = pclxl ]; then
  job="$OUT/$printer.pxl"
  cp "$output" "$job"
  pngs="$OUT/pages"
  mkdir -p "$pngs"
  rm -f "$pngs/$printer"-pclxl-page-*.png
  if ! list=$("$BUILD/bin/pclxlrender" "$job" "$pngs/$printer-pclxl" 100); then
    echo "$0: the PCL XL job $job did not read or render" >&2
    exit 1
  fi
  echo "$printer: $job"
  for png in $list; do echo "  page: $png"; done
  exit 0
fi

if [ "$language" = pcl5e ]; then
  job="$OUT/$printer.pcl"
  cp "$output" "$job"
  pngs="$OUT/pages"
  mkdir -p "$pngs"
  rm -f "$pngs/$printer"-pcl5e-page-*.png
  if ! list=$("$BUILD/bin/pcl5erender" "$job" "$pngs/$printer-pcl5e" 100); then
    echo "$0: the PCL5e job $job did not read or render" >&2
    exit 1
  fi
  echo "$printer: $job"
  for png in $list; do echo "  page: $png"; done
  exit 0
fi

# A secured file is opened with its user password (from a file only this user reads, never
# on a command line) and rendered from a decrypted copy; qpdf counts the pages to expect.
work=$(mktemp -d "$OUT/.print-sample.XXXXXX")
trap 'rm -rf "$work"' EXIT
(umask 077; printf '%s\n' "$user_password" >"$work/password")
job="$OUT/$printer.pdf"
cp "$output" "$job"
readable="$job"
if qpdf --is-encrypted "$job"; then
  readable="$work/decrypted.pdf"
  if ! qpdf --password-file="$work/password" --decrypt "$job" "$readable" 2>"$work/qpdf.err"; then
    if grep -q "invalid password" "$work/qpdf.err"; then
      echo "$0: $job is secured and does not open with the user password given (--user-password)" >&2
    else
      echo "$0: qpdf cannot read $job:" >&2
      cat "$work/qpdf.err" >&2
    fi
    exit 1
  fi
fi
if ! count=$(qpdf --show-npages "$readable" 2>"$work/qpdf.err"); then
  echo "$0: qpdf cannot read $job:" >&2
  cat "$work/qpdf.err" >&2
  exit 1
fi

pngs="$OUT/pages"
mkdir -p "$pngs"
rm -f "$pngs/$printer"-page-*.png
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r100 -sOutputFile="$pngs/$printer-page-%d.png" "$readable"
missing=0
page=1
while [ "$page" -le "$count" ]; do
  [ -s "$pngs/$printer-page-$page.png" ] || { echo "$0: page $page of $job did not render" >&2; missing=1; }
  page=$((page + 1))
done
[ "$missing" = 0 ] || exit 1
echo "$printer: $job"
page=1
while [ "$page" -le "$count" ]; do
  echo "  page: $pngs/$printer-page-$page.png"
  page=$((page + 1))
done
