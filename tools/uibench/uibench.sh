#!/bin/sh
# Makes a machine with the sample printers (scripts/sample-printers.sh, in a folder of its own)
# and runs uibench on their sheets with the printers' own user-interface library.
#
#   tools/uibench/uibench.sh <build folder> [--runs N]
set -eu
BUILD=$(realpath "$1")
shift
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/uibench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export BUILD_DIR="$BUILD" OUT_DIR="$WORK"
unset ZO_DEBUG ZO_STORE ZO_ROOT ZO_USER ZO_ADMIN 2>/dev/null || true
"$SOURCE/scripts/sample-printers.sh" >"$WORK/setup.log" 2>&1 || { cat "$WORK/setup.log" >&2; exit 1; }
eval "export $(sed -n 's/^the machine: //p' "$WORK/setup.log")"
"$BUILD/bin/uibench" --module "$ZO_ROOT/Windows/System32/spool/drivers/x64/3/VZUUQX64.dll" \
  --printer M420DN --printer C750MF "$@"
