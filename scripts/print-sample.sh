#!/bin/sh
# Prints a sample document to a sample printer of the main job's machine in an output
# language, then renders each page of the result to PNG (PDF with Ghostscript, PCL XL with the
# test-side PCL XL reader, which also checks the whole job) and prints where the files are. Fails (exit 1) when the printer's port received nothing or when a page of the
# file did not render.
#
#   scripts/print-sample.sh [--printer M420DN] [--language pdf] [--document sample|letter] [--pages n]
#       [--pages-per-sheet 1|2|4|6|9|12|16|25] [--booklet on|off] [--duplex off|long-edge|short-edge]
#       [--copies n] [--pdf-security off|rc4-40|rc4-128|aes-128|aes-256]
#       [--user-password <text>] [--owner-password <text>]
#
# The job options are set on the printer with zoadmin and stay set for the printer's later
# jobs (scripts/sample-printers.sh makes the printers afresh). The passwords reach zoadmin on
# its standard input, never on zoadmin's command line (this script's own command line shows
# them to the machine's process list); an empty text removes one. A secured file is rendered
# with its user password: give --user-password again when the printer already has one.
#
# The machine is the one scripts/sample-printers.sh made ($OUT_DIR/machine, default
# build/main-job/machine). PDF, ZPDL and PCL XL have their modules; the other languages of the
# sample models are refused until theirs are built. The file port writes C:\out\<model>.pdf
# whatever the language. A ZPDL job's PostScript-compatible document is cut out of its job
# envelope into <printer>.ps beside the port's file and rendered from there; a PCL XL job is
# copied to $OUT/<model>.pxl.
set -eu
cd "$(dirname "$0")/.."

BUILD=${BUILD_DIR:-build}
OUT=${OUT_DIR:-$BUILD/main-job}
printer=M420DN language=pdf document=sample pages=""
options="" user_password="" owner_password="" user_given=no owner_given=no

usage() {
  echo "usage: $0 [--printer <name>] [--language pdf|pclxl|pcl5e|zpdl] [--document sample|letter] [--pages <n>]" >&2
  echo "    [--pages-per-sheet <n>] [--booklet on|off] [--duplex off|long-edge|short-edge] [--copies <n>]" >&2
  echo "    [--pdf-security off|rc4-40|rc4-128|aes-128|aes-256] [--user-password <text>] [--owner-password <text>]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage
  case "$1" in
    --printer) printer=$2 ;;
    --language) language=$2 ;;
    --document) document=$2 ;;
    --pages) pages=$2 ;;
    --pages-per-sheet | --booklet | --duplex | --copies | --pdf-security)
      case "$2" in
        "" | *[!A-Za-z0-9-]*) echo "$0: $1 takes a plain value, not '$2'" >&2; exit 2 ;;
      esac
      options="$options ${1#--} $2" ;;
    --user-password) user_password=$2 user_given=yes ;;
    --owner-password) owner_password=$2 owner_given=yes ;;
    *) usage ;;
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
zoadmin set-option "$printer" language "$language"
set -- $options
while [ $# -gt 0 ]; do
  zoadmin set-option "$printer" "$1" "$2"
  shift 2
done
[ "$owner_given" = no ] || printf '%s\n' "$owner_password" | zoadmin set-pdf-password "$printer" owner
[ "$user_given" = no ] || printf '%s\n' "$user_password" | zoadmin set-pdf-password "$printer" user

output="$MACHINE/root/out/$printer.pdf"
rm -f "$output"
set -- --quiet --document "$document"
[ -z "$pages" ] || set -- "$@" --pages "$pages"
"$BUILD/bin/printhost" "$@" "$printer"
if [ ! -s "$output" ]; then
  echo "$0: the printer's port wrote nothing to $output" >&2
  exit 1
fi

if [ "$language" = zpdl ]; then
  # The document between "%!PS-Adobe-3.0" and the end-of-job byte after "%%EOF", with the
  # Tagged Binary Communications quoting undone; %%Pages in its trailer counts the pages.
  document="$MACHINE/root/out/$printer.ps"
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
  echo "$printer: $(realpath "$output") (ZPDL), document $(realpath "$document")"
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
readable="$output"
if qpdf --is-encrypted "$output"; then
  readable="$work/decrypted.pdf"
  if ! qpdf --password-file="$work/password" --decrypt "$output" "$readable" 2>"$work/qpdf.err"; then
    if grep -q "invalid password" "$work/qpdf.err"; then
      echo "$0: $output is secured and does not open with the user password given (--user-password)" >&2
    else
      echo "$0: qpdf cannot read $output:" >&2
      cat "$work/qpdf.err" >&2
    fi
    exit 1
  fi
fi
if ! count=$(qpdf --show-npages "$readable" 2>"$work/qpdf.err"); then
  echo "$0: qpdf cannot read $output:" >&2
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
  [ -s "$pngs/$printer-page-$page.png" ] || { echo "$0: page $page of $output did not render" >&2; missing=1; }
  page=$((page + 1))
done
[ "$missing" = 0 ] || exit 1
echo "$printer: $(realpath "$output")"
page=1
while [ "$page" -le "$count" ]; do
  echo "  page: $pngs/$printer-page-$page.png"
  page=$((page + 1))
done
