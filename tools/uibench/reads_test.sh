#!/bin/sh
# The store reads of the sample printers' sheets (per open, per page activation, the values
# read more than once) against the figures kept in sample-reads.txt. Fails when a figure
# changes or an open reads a value twice without a reason; after a change has been looked at,
# ZO_UPDATE_REFERENCES=1 writes the new figures.
#
#   tools/uibench/reads_test.sh <build folder>
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=$(mktemp "${TMPDIR:-/tmp}/uibench-reads.XXXXXX")
trap 'rm -f "$OUT"' EXIT
status=0
sh "$HERE/uibench.sh" "$1" --runs 2 --reads-only >"$OUT" || status=$?
if [ "${ZO_UPDATE_REFERENCES:-}" = 1 ] && [ "$status" = 0 ]; then
  cp "$OUT" "$HERE/sample-reads.txt"
  echo "wrote $HERE/sample-reads.txt"
  exit 0
fi
if ! diff -u "$HERE/sample-reads.txt" "$OUT"; then
  echo "the sheets' store reads differ from tools/uibench/sample-reads.txt (ZO_UPDATE_REFERENCES=1 writes them)" >&2
  status=1
fi
exit "$status"
