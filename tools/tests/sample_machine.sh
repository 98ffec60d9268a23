# Sourced by the whole-path shell tests, after `set -eu` and with SOURCE set to the source
# tree, the test's build folder being the script's first argument: makes the main job's
# machine of the sample printers (scripts/sample-printers.sh) in a work folder of the test's
# own, removed at exit. Sets BUILD, WORK, BUILD_DIR, OUT_DIR, ZO_STORE and ZO_ROOT, clears the
# driver's other settings, and gives fail() (counts the failures in $failures) and zoadmin()
# (the build's administration tool).
BUILD=$(realpath "$1")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/$(basename "$0" .sh).XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export BUILD_DIR="$BUILD" OUT_DIR="$WORK"
export ZO_STORE="$WORK/machine/store.db" ZO_ROOT="$WORK/machine/root"
unset ZO_DEBUG ZO_TEST_RECORD_PASSTHROUGH ZO_USER ZO_ADMIN 2>/dev/null || true

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
zoadmin() { "$BUILD/bin/zoadmin" "$@"; }

"$SOURCE/scripts/sample-printers.sh" >"$WORK/setup.log" 2>&1 || { cat "$WORK/setup.log" >&2; exit 1; }
