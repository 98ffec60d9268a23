#!/bin/sh
# The memory a job takes in each printer language, on the main job's machine
# (scripts/sample-printers.sh): the print host prints the sample's three pages on M420DN in PDF,
# PCL XL and PCL5e, and the PCL jobs' peak resident memory stays within 16 MiB of the PDF
# job's. The PCL modules draw the page themselves: a page bitmap made and cleared for them
# (5100 x 6600 pixels of 8 bits at 600 dpi, 32 MiB) would put them about 22 MiB above.
#
#   page_surface_memory_test.sh <build folder>
set -eu
BUILD=$(realpath "$1")
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/page_surface_memory_test.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export BUILD_DIR="$BUILD" OUT_DIR="$WORK"
export ZO_STORE="$WORK/machine/store.db" ZO_ROOT="$WORK/machine/root"
unset ZO_DEBUG ZO_TEST_RECORD_PASSTHROUGH ZO_USER ZO_ADMIN 2>/dev/null || true

"$SOURCE/scripts/sample-printers.sh" >"$WORK/setup.log" 2>&1 || { cat "$WORK/setup.log" >&2; exit 1; }

# The peak resident memory in KiB of the print host printing the sample in the language.
peak() {
  "$BUILD/bin/zoadmin" set-option M420DN language "$1" >/dev/null
  python3 - "$BUILD/bin/printhost" <<'PY'
import os, subprocess, sys
child = subprocess.Popen([sys.argv[1], "--quiet", "--document", "sample", "M420DN"], stdout=subprocess.DEVNULL)
_, status, usage = os.wait4(child.pid, 0)
if status != 0:
    sys.exit("the print host failed: status %d" % status)
print(usage.ru_maxrss)
PY
}

failures=0
pdf=$(peak pdf)
for language in pclxl pcl5e; do
  kib=$(peak "$language")
  echo "$language: peak $kib KiB, PDF $pdf KiB"
  [ "$kib" -le $((pdf + 16 * 1024)) ] || {
    echo "FAIL: $language takes $kib KiB at its peak, more than 16 MiB over PDF's $pdf KiB" >&2
    failures=$((failures + 1))
  }
done
[ "$failures" -eq 0 ]
