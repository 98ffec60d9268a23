#!/bin/sh
# Builds the fuzz targets with clang in their own build folder (every target instrumented:
# see ZO_FUZZ in the root CMakeLists.txt) and runs each for FUZZ_SECONDS (default 5) over its
# seed corpus (core/umuipt/printerdata/fuzz/corpus/<target>) and, for the model and font
# readers, the samples the build generates. Fails on the first target that finds a fault;
# its reproducer is left in $FUZZ_BUILD_DIR/fuzz-findings/<target>/.
set -eu
cd "$(dirname "$0")/.."

BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-5}
SRC=core/umuipt/printerdata/fuzz
TARGETS=$(sed -n '/^set(FUZZ_TARGETS/,/)/p' "$SRC/CMakeLists.txt" | tr -d '()' | grep -v '^set\|^$' | tr -s ' \n' ' ')
# Targets of other folders, as folder/target; their seeds are in folder/corpus.
MORE="core/umcore/fuzz/PdevDevMode_fuzz core/umcore/fuzz/EscapeInput_fuzz core/umcore/fuzz/PlugInCmap_fuzz
  core/umcore/fuzz/SpoolReplay_fuzz modules/pdl/pdlzpdl/fuzz/MailboxBins_fuzz modules/pdl/pdlpdf2/fuzz/FontTables_fuzz"

CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZO_FUZZ=ON >/dev/null
# shellcheck disable=SC2086
cmake --build "$BUILD" -j"$(nproc)" --target $TARGETS $(for m in $MORE; do basename "$m"; done)

WORK="$BUILD/fuzz-work"
FINDINGS="$BUILD/fuzz-findings"
rm -rf "$WORK" "$FINDINGS"
mkdir -p "$WORK" "$FINDINGS"
python3 scripts/fuzz_build_seeds.py "$BUILD" "$WORK/seeds"

failed=""
for entry in $TARGETS $MORE; do
  t=$(basename "$entry")
  dir=$SRC
  seeds="$SRC/corpus/$t"
  if [ "$entry" != "$t" ]; then
    dir=$(dirname "$entry")
    seeds="$dir/corpus"
  fi
  mkdir -p "$WORK/$t" "$FINDINGS/$t"
  [ -d "$WORK/seeds/$t" ] && seeds="$seeds $WORK/seeds/$t"
  # shellcheck disable=SC2086
  if "$BUILD/$dir/$t" -max_total_time="$SECONDS_EACH" -max_len=20000 -detect_leaks=0 -rss_limit_mb=2048 \
      -artifact_prefix="$FINDINGS/$t/" "$WORK/$t" $seeds >"$WORK/$t.log" 2>&1; then
    echo "fuzz $t: $(grep -o 'Done [0-9]* runs' "$WORK/$t.log" | tail -1)"
  else
    echo "fuzz $t: FINDING (log $WORK/$t.log, reproducer in $FINDINGS/$t/)"
    grep -m3 -E 'ERROR:|runtime error|SUMMARY' "$WORK/$t.log" || tail -5 "$WORK/$t.log"
    failed="$failed $t"
  fi
done
if [ -n "$failed" ]; then
  echo "fuzz targets with findings:$failed"
  exit 1
fi
