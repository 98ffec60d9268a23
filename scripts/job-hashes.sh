#!/bin/sh
# Prints the sample and the letter documents in each output language on both sample printers
# of a machine made anew, with a fixed clock, and writes one line per job: printer, language,
# document, job options and the SHA-256 of the bytes the printer's port received. Two builds'
# lists compare their jobs byte for byte (diff the two outputs). Duplex jobs are printed as
# well, long edge on each printer: where a printer refuses one, its line says "refused".
# BUILD_DIR (default build) is the build, OUT_DIR (default <build>/job-hashes) the folder of
# its machine, removed and made anew. A PDF file's font subset tags and file identifier are
# random for each file: they are set aside (the streams decoded by qpdf, the tags and the
# identifier replaced by one text) before the hash; the other languages' jobs name the print
# host's path in their PJL APP comment, which differs between two builds' folders: it is
# replaced by one text too.
#
#   scripts/job-hashes.sh > hashes.txt
set -eu
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
OUT=${OUT_DIR:-$BUILD/job-hashes}
export BUILD_DIR="$BUILD" OUT_DIR="$OUT" ZO_FIXED_TIME=2026-01-02T03:04:05Z
scripts/sample-printers.sh --fresh >/dev/null
MACHINE=$(realpath "$OUT")/machine
for printer in M420DN C750MF; do
  for language in pdf zpdl pclxl pcl5e; do
    for document in sample letter; do
      for options in "" "--duplex long-edge"; do
        # shellcheck disable=SC2086  # options holds plain words only
        if scripts/print-sample.sh --printer "$printer" --language "$language" --document "$document" $options \
          >/dev/null 2>&1; then
          job="$MACHINE/root/out/$printer.prn"
          if [ "$language" = pdf ]; then
            qpdf --qdf --object-streams=disable --decode-level=all "$job" "$OUT/job.qdf" || true
            hash=$(python3 -c 'import hashlib, re, sys
d = re.sub(rb"/ID \[[^]]*\]", b"/ID []", re.sub(rb"QV[A-Z]{4}\+", b"QVxxxx+", open(sys.argv[1], "rb").read()))
print(hashlib.sha256(d).hexdigest())' "$OUT/job.qdf")
          else
            hash=$(python3 -c 'import hashlib, re, sys
d = re.sub(rb"[A-Z]:\\[^\";]*\\printhost", b"PRINTHOST", open(sys.argv[1], "rb").read())
print(hashlib.sha256(d).hexdigest())' "$job")
          fi
        else
          hash="refused (exit $?)"
        fi
        printf '%s\t%s\t%s\t%s\t%s\n' "$printer" "$language" "$document" "${options:-default}" "$hash"
      done
    done
  done
done
