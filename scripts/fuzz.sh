#!/bin/sh
# The instrumented build: clang with AddressSanitizer, UndefinedBehaviorSanitizer and
# libFuzzer's coverage on the product's code (see ZO_FUZZ in the root CMakeLists.txt; test code
# is not instrumented), in a build folder of its own, with warnings as errors. It builds the
# fuzz targets and the print path's test programs, runs those tests there (the CTest label
# "sanitizer"; see SANITIZER_TESTS below: the test command, which builds the whole tree in this
# folder and runs every test there itself, turns them off), then each fuzz target for
# FUZZ_SECONDS (default 1) or FUZZ_RUNS inputs (default 5000), whichever ends first (every target
# replays its seeds, then mutates for the rest), over its
# seed corpus (core/umuipt/printerdata/fuzz/corpus/<target>) and, for the model and font
# readers, the samples the build generates. Fails when a test fails or a target finds a fault;
# the reproducer is left in $FUZZ_BUILD_DIR/fuzz-findings/<target>/. JOBS (default: all cores)
# is the number of parallel jobs.
set -eu
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
. scripts/stage-cost.sh

BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
# The template machines and shared driver files of the tests and the print path's fuzz target,
# and the tests' caches: removed when the script ends, whether it passes or not.
stage_at_exit 'rm -rf "$BUILD/test-machines"'
SECONDS_EACH=${FUZZ_SECONDS:-1}
RUNS_EACH=${FUZZ_RUNS:-5000}
SRC=core/umuipt/printerdata/fuzz
TARGETS=$(sed -n '/^set(FUZZ_TARGETS/,/)/p' "$SRC/CMakeLists.txt" | tr -d '()' | grep -v '^set\|^$' | tr -s ' \n' ' ')
# Targets of other folders, as folder/target; their seeds are in folder/corpus.
MORE="core/umcore/fuzz/PdevDevMode_fuzz core/umcore/fuzz/EscapeInput_fuzz core/umcore/fuzz/PlugInCmap_fuzz
  core/umcore/fuzz/SpoolReplay_fuzz core/umcore/fuzz/DrawingRecords_fuzz tools/printhost/fuzz/PrintPath_fuzz
  modules/pdl/pdlzpdl/fuzz/MailboxBins_fuzz modules/pdl/pdlzpdl/fuzz/charstring/Type1Charstring_fuzz
  modules/pdl/pdlpdf2/fuzz/FontTables_fuzz
  modules/qvpolicymgr/fuzz/PolicyAnswers_fuzz modules/qvpolicymgr/fuzz/PolicySettings_fuzz
  modules/featureset/fsmain/xmlgui/fuzz/GuiXml_fuzz modules/featureset/fsmain/xmlgui/fuzz/GuiReader_fuzz
  modules/featureset/fsmain/colour/fuzz/ColourList_fuzz
  platform/fuzz/DialogTemplate_fuzz
  core/umuipt/printschema/fuzz/PrintTicket_fuzz core/umuipt/printschema/fuzz/TicketToDevMode_fuzz
  core/umuipt/printschema/fuzz/DevModeToTicket_fuzz core/umuipt/printschema/fuzz/TicketDamagedChain_fuzz
  modules/featureset/fsmain/tabs/fuzz/SheetDamagedChain_fuzz
  modules/featureset/fsmain/tabs/fuzz/storedvalues/SheetStoredValues_fuzz
  modules/featureset/fsmain/optiondialogs/vmb/fuzz/MailboxFiles_fuzz
  modules/featureset/fsmain/admin/fuzz/AdminListFiles_fuzz modules/watermark/fuzz/WatermarkOutline_fuzz
  modules/featureset/fsmain/settingsapi/fuzz/ModelReader_fuzz modules/profile/fuzz/ProfileExport_fuzz
  tools/standins/zeZuzudevu2/fuzz/SnmpAnswer_fuzz"

# The print path's tests under the sanitizers: "on" (the default) fails the run when one
# fails, "report" runs them and lists the failures without failing, "off" builds and runs none.
SANITIZER_TESTS=${SANITIZER_TESTS:-on}

# The configuration "instrumented" of CMakePresets.json: the product's code at -O1 with line
# tables only (the sanitizers' reports name files and lines; unoptimised, the sanitized
# platform and libraries took twice the tests' time), test code at -O0, a unity build linked
# with lld, as scripts/test.sh makes. CTest runs each program's tests in
# batches of 16, one process a batch: the start of an instrumented process (its shadow memory,
# the instrumented libraries) costs more than most tests.
stage_begin "instrumented configure"
cmake --preset instrumented -B "$BUILD" -DCMAKE_UNITY_BUILD_BATCH_SIZE="${UNITY_BATCH:-16}" >/dev/null
SANITIZER_TARGET=""
[ "$SANITIZER_TESTS" = off ] || SANITIZER_TARGET=zo_sanitizer_tests
stage_begin "instrumented build"
# shellcheck disable=SC2086
cmake --build "$BUILD" -j"$JOBS" --target $TARGETS $(for m in $MORE; do basename "$m"; done) $SANITIZER_TARGET

sanitizer_failed=""
if [ -n "$SANITIZER_TARGET" ]; then
  stage_begin "sanitizer tests"
  # Leaks are not looked for (the fuzz targets do not either); undefined behaviour stops the
  # program with its stack.
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$BUILD" -L sanitizer --output-on-failure -j"$JOBS" --timeout 600 || sanitizer_failed=yes
  if [ -n "$sanitizer_failed" ] && [ "$SANITIZER_TESTS" = report ]; then
    echo "tests that failed under the sanitizers: listed above (SANITIZER_TESTS=report: the run goes on)"
    sanitizer_failed=""
  fi
fi

stage_begin "fuzz smoke"
# The targets run in the tests' environment (their fonts and caches), as CTest runs the tests.
. "$BUILD/test-environment.sh"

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
  # A target whose seeds are all generated has no corpus folder of its own.
  [ -d "$seeds" ] || seeds=""
  [ -d "$WORK/seeds/$t" ] && seeds="$seeds $WORK/seeds/$t"
  # shellcheck disable=SC2086
  if "$BUILD/$dir/$t" -max_total_time="$SECONDS_EACH" -runs="$RUNS_EACH" -max_len=20000 -detect_leaks=0 -rss_limit_mb=2048 \
      -artifact_prefix="$FINDINGS/$t/" "$WORK/$t" $seeds >"$WORK/$t.log" 2>&1; then
    echo "fuzz $t: $(grep -o 'Done [0-9]* runs' "$WORK/$t.log" | tail -1)"
  else
    echo "fuzz $t: FINDING (log $WORK/$t.log, reproducer in $FINDINGS/$t/)"
    grep -m3 -E 'ERROR:|runtime error|SUMMARY' "$WORK/$t.log" || tail -5 "$WORK/$t.log"
    failed="$failed $t"
  fi
done
stage_end
[ -z "$sanitizer_failed" ] || echo "tests that failed under the sanitizers: listed above"
[ -z "$failed" ] || echo "fuzz targets with findings:$failed"
[ -z "$sanitizer_failed$failed" ] || exit 1
